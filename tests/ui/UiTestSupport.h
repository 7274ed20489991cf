#pragma once

// Shared pieces of the ui tests: fixture paths, the fixture panels' control names, an event
// log filled by the test callbacks, and a fixture that loads both panels of
// fixtures/panels.uir.

#include "FixturePanelNames.h" // written by the build from fixtures/panels.uir
#include "serial/EventPump.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace uitest {

inline std::string Fixture(const char *name)
{
    return std::string(UI_FIXTURE_DIR) + "/" + name;
}

// Never defined: a name the fixture panels do not have stops the compilation here.
void NotAControlOfTheFixturePanels();

// A control of fixtures/panels.uir. The ui layer checks names against the program's panel
// file; these are checked against the fixture file instead, as the tests compile.
class FixtureControl
{
public:
    consteval FixtureControl(const char *name)
        : name_(name)
    {
        if (!dazov::panelnames::IsListed(fixturefile::controls, name))
            NotAControlOfTheFixturePanels();
    }
    constexpr operator dazov::Ctrl() const { return dazov::ControlName::Unchecked(name_); }
    constexpr const char *c_str() const { return name_; }

private:
    const char *name_;
};

inline std::ostream &operator<<(std::ostream &out, FixtureControl control)
{
    return out << control.c_str();
}

// For the ui layer's calls: SetCtrlVal(main, "NUM"_fixture, 1).
consteval FixtureControl operator""_fixture(const char *name, std::size_t)
{
    return FixtureControl(name);
}

struct Event
{
    int panel;
    int control; // 0 for panel events
    int event;
    bool operator==(const Event &) const = default;
};

// Every test callback appends here, then runs the hook if one is set.
inline std::vector<Event> &Log()
{
    static std::vector<Event> log;
    return log;
}
inline std::function<void(const Event &)> &Hook()
{
    static std::function<void(const Event &)> hook;
    return hook;
}

inline int RecordCtrl(int panel, int control, int event, void *, int, int)
{
    Log().push_back({panel, control, event});
    if (Hook())
        Hook()(Log().back());
    return 0;
}

inline int RecordPanel(int panel, int event, void *, int, int)
{
    Log().push_back({panel, 0, event});
    if (Hook())
        Hook()(Log().back());
    return 0;
}

// Events of one control, in order.
inline std::vector<int> EventsOf(int panel, int control)
{
    std::vector<int> events;
    for (const Event &e : Log()) {
        if (e.panel == panel && e.control == control)
            events.push_back(e.event);
    }
    return events;
}

// Pumps events until cond() or the time limit.
inline bool PumpUntil(const std::function<bool()> &cond, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        dazov::ProcessSystemEvents();
    }
    return true;
}

// Registers the recorder for every control of the fixture, loads both panels.
class PanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's callbacks, not the program's.
        for (const char *name :
             {"CC_BTNCmd", "CC_TOGGLE", "CC_RING", "CC_NUM", "CC_DNUM", "CC_NUMInd", "CC_RADIO",
              "CC_CHECK", "CC_TEXTInd", "CC_LABEL", "CC_BTNPop", "CC_CHECK2", "CC_NUM2"})
            dazov::RegisterCtrlCallback(dazov::CtrlCallbackName::Unchecked(name), RecordCtrl);
        dazov::RegisterPanelCallback("CC_PANEL", RecordPanel);
        dazov::RegisterPanelCallback("CC_POPUP", RecordPanel);
        Log().clear();
        Hook() = nullptr;
        main = dazov::LoadPanel(0, Fixture("panels.uir").c_str(), 1);
        popup = dazov::LoadPanel(0, Fixture("panels.uir").c_str(), 2);
        ASSERT_GT(main, 0);
        ASSERT_GT(popup, 0);
    }
    void TearDown() override
    {
        Hook() = nullptr;
        dazov::DiscardPanel(main);
        dazov::DiscardPanel(popup);
    }

    // Shows the main panel and waits until it is exposed.
    void Show(int panel);
    int Id(FixtureControl name, int panel = 0) const;

    template <class W> W *Widget(FixtureControl name, int panel = 0) const
    {
        return qobject_cast<W *>(dazov::ControlWidget(panel ? panel : main, name));
    }

    int main = -1;
    int popup = -1;
};

// Pixels of exactly this colour in a picture of the widget.
int PixelsOf(QWidget *widget, QColor colour);

} // namespace uitest
