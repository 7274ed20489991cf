#pragma once

// The layer's inner state: loaded panels with their control tables, the callback registry
// and the dispatch of events to callbacks. Internal to src/ui.

#include "ui/UserInterface.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dazov::uiimpl {

enum class Kind {
    Other,
    Label,
    LineEdit,
    SpinBox,
    DoubleSpinBox,
    NumericIndicator,
    Combo,
    PushButton, // any QAbstractButton but check boxes and radio buttons
    CheckBox,
    RadioButton,
    PlainText,
    Graph,
    StripChart,
    Frame,
};

Kind KindOf(const QWidget *widget);

struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept
    {
        return std::hash<std::string_view>{}(s);
    }
};
template <class T> using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

struct Control
{
    QPointer<QWidget> widget;
    Kind kind = Kind::Other;
    CtrlCallback callback = nullptr;
    int valueBase = 0;     // rings: value of item 0 when items carry no data
    int decimals = -1;     // text indicators: digits after the point for doubles, -1 = %g
    bool autoSize = false; // created by NewCtrl: sized to its content
};

// A name looked up before, by the address of the caller's text.
struct NameLookup
{
    const char *text = nullptr;
    const std::string *name = nullptr; // the key in Panel::ids, which only grows
    int id = -1;
};

struct Panel
{
    QPointer<QWidget> widget;
    std::vector<Control> controls; // control id = index + 1
    NameMap<int> ids;
    static constexpr int RecentLookupBits = 6;
    std::array<NameLookup, 1 << RecentLookupBits> recentLookups;
    PanelCallback callback = nullptr;
    bool placeOverOwner = false; // floating, not yet shown: DisplayPanel places it first
};

// Panels. Handles start at 1 and are never reused.
Panel *FindPanel(int handle);
int AddPanel(std::unique_ptr<Panel> panel);
std::unique_ptr<Panel> TakePanel(int handle);
std::vector<int> PanelHandles();

// Adds a control to a panel's table; returns its id.
int AddControl(Panel &panel, QWidget *widget, Kind kind);

// Resolves a control; nullptr (with *error set to a UIE_ code) when the panel or the control
// does not exist. The returned pointer is valid until the next change of the panel table.
Control *FindControl(int panel, const Ctrl &ctrl, int *error, int *id = nullptr);

CtrlCallback LookupCtrlCallback(std::string_view name);
PanelCallback LookupPanelCallback(std::string_view name);

// Calls the callback of a control or panel, if it (still) has one.
void DispatchCtrlEvent(int panel, int control, int event);
void DispatchPanelEvent(int panel, int event);
// How many callbacks are running (nested) right now.
int DispatchDepth();

} // namespace dazov::uiimpl
