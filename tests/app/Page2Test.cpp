// Page 2 over the main panel: it stays above it and on the screen, leaves the status line, Run
// and Stop in sight, repeats the status line, and every key of the main panel works while
// page 2 has the focus.

#include "ProgramFixture.h"

#include "link/LineTurns.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "ui/QtPanels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <ostream>

using namespace dazov;

namespace {

// openPage2 works through pHandle and pPopup, so one of the StartProgram calls has to come before
// it. An ASSERT that fails inside it ends only the helper; the calling test goes on to its next
// line.
class Page2Test : public ProgramTest
{
protected:
    // Page 2 shown by its toggle, active, with the focus in the size of object 1.
    void openPage2()
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(PanelWidget(pHandle)));
        click(pHandle, "TOGGBTN_ParaII");
        QWidget *page = PanelWidget(pPopup);
        ASSERT_TRUE(page->isVisible());
        QApplication::setActiveWindow(page);
        // Qt reports a focus widget only while one of the program's windows is active, so the
        // activation is waited for before the focus is set and checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        widget(pPopup, "SetUmeter1")->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget(pPopup, "SetUmeter1"));
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The key goes to whatever widget holds the focus, as it would from a keyboard, so an Alt
        // key reaches the main panel only if page 2 passes it on. Some widget must have the focus
        // when this is called.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

QRect OnScreen(QWidget *w)
{
    // Global coordinates, because the result is compared with the frame of another top-level
    // window.
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

TEST_F(Page2Test, StaysAboveTheMainPanelOnScreenClearOfStatusLineRunAndStop)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    openPage2();
    QWidget *page = PanelWidget(pPopup);
    QWidget *main = PanelWidget(pHandle);
    // The transient parent is what asks the window manager to keep page 2 above the main panel;
    // the test checks this relation and not the actual stacking.
    EXPECT_EQ(page->windowHandle()->transientParent(), main->windowHandle());

    // frameGeometry includes the title bar and borders, which could cover a button or leave the
    // screen even where the client area does not.
    const QRect placed = page->frameGeometry();
    EXPECT_TRUE(main->screen()->availableGeometry().contains(placed));
    for (ControlName name : ControlNames{"StatusText", "BTNRun", "BTNStop"})
        EXPECT_FALSE(placed.intersects(OnScreen(widget(pHandle, name)))) << name;
}

TEST_F(Page2Test, ItsStatusLineAnswersWhatIsDoneOnIt)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    openPage2();
    click(pPopup, "ActivateCalibration"); // nothing answers
    char onPage2[256] = {};
    GetCtrlVal(pPopup, "StatusTextPopup", onPage2, sizeof onPage2);
    EXPECT_STREQ(onPage2, "Timeout-RS-232...");
    EXPECT_EQ(statusText(), onPage2);
}

class Page2Size : public Page2Test, public testing::WithParamInterface<const char *>
{
};

// 1366 x 768 at 1.5 times scaling: the screen holds 910 x 512 of the panels' pixels.
TEST_P(Page2Size, AtItsSmallestFitsA1366x768ScreenScaledOneAndAHalfTimes)
{
    StartProgram({"--type", GetParam()});
    const QSize smallest = PanelWidget(pPopup)->minimumSizeHint();
    // Multiplying first keeps the integer division useful: 1366 * 2 = 2732, and 2732 / 3 = 910.
    // With 2 / 3 taken first the limit would be 0.
    EXPECT_LE(smallest.width(), 1366 * 2 / 3);
    EXPECT_LE(smallest.height(), 768 * 2 / 3);
}

// The sensor types decide which rows page 2 shows.
INSTANTIATE_TEST_SUITE_P(SensorTypes, Page2Size, testing::Values("1", "102", "103"));

struct OneShotKey
{
    const char *name;
    Qt::Key key;
    ControlName button; // on the main panel
};

// GoogleTest finds this by argument lookup, so it has to stay in the struct's namespace; without
// it a failure would show the parameter as raw bytes.
void PrintTo(const OneShotKey &k, std::ostream *os)
{
    *os << k.name;
}

class Page2Keys : public Page2Test, public testing::WithParamInterface<OneShotKey>
{
};

TEST_P(Page2Keys, PressTheirMainPanelButtonFromPage2)
{
    const OneShotKey &k = GetParam();
    StartProgram();
    openPage2();
    auto *button = qobject_cast<QAbstractButton *>(widget(pHandle, k.button));
    QSignalSpy pressed(button, &QAbstractButton::pressed);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    press(k.key, Qt::AltModifier);
    // The press must have happened by the time the key event returns. The click may follow later
    // from the event loop, so it is waited for, together with the end of the line work it starts.
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_TRUE(pumpUntil([&] { return clicked.count() == 1 && !LineWorkPending(); }));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, Page2Keys,
                         testing::Values(OneShotKey{"alt_g_get", Qt::Key_G, "BTNGet"},
                                         OneShotKey{"alt_s_send", Qt::Key_S, "BTNSend"},
                                         OneShotKey{"alt_t_teach", Qt::Key_T, "ButtonTeach"},
                                         OneShotKey{"alt_m_reset", Qt::Key_M, "ButtonReset"},
                                         OneShotKey{"alt_u_pause", Qt::Key_U, "StripPause"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Page2Test, AltPFromPage2HidesItAndSwitchesTheToggleOff)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    openPage2();
    press(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(pumpUntil([] { return !PanelWidget(pPopup)->isVisible(); }));
    // Starting from -1 means that a read which stores nothing cannot pass for the expected 0.
    int toggle = -1;
    GetCtrlVal(pHandle, "TOGGBTN_ParaII", &toggle);
    EXPECT_EQ(toggle, 0);
}

struct LoopKeys
{
    const char *name;
    Qt::Key start; // with Alt
    Qt::Key stop;
    Qt::KeyboardModifiers stopModifiers;
};

void PrintTo(const LoopKeys &k, std::ostream *os)
{
    *os << k.name;
}

class Page2LoopKeys : public Page2Test, public testing::WithParamInterface<LoopKeys>
{
};

// The loop may run inside the handling of the start key, in which case press does not return until
// it has ended. The stop key therefore comes from a timer that ticks every 10 ms and waits for
// LoopRuns.
TEST_P(Page2LoopKeys, StartAndStopTheLoopFromPage2)
{
    const LoopKeys &k = GetParam();
    StartProgram();
    openPage2();
    bool stopPressed = false;
    QTimer whileLooping;
    QObject::connect(&whileLooping, &QTimer::timeout, [&] {
        if (!LoopRuns() || stopPressed)
            return;
        // Set before the key is sent, because handling the key can let the timer tick again while
        // the loop still runs, and that would send a second stop key.
        stopPressed = true;
        EXPECT_TRUE(PanelWidget(pPopup)->isAncestorOf(QApplication::focusWidget()));
        press(k.stop, k.stopModifiers);
    });
    whileLooping.start(10);
    press(k.start, Qt::AltModifier);
    // Covers both courses: if press returned only after the loop, this holds at once; if it
    // returned early, the timer goes on ticking in here until the stop key has worked.
    EXPECT_TRUE(pumpUntil([&] { return stopPressed && !LoopRuns(); }));
    whileLooping.stop();
    EXPECT_TRUE(stopPressed) << "no loop came up";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Page2LoopKeys,
    testing::Values(LoopKeys{"run_then_esc", Qt::Key_R, Qt::Key_Escape, Qt::NoModifier},
                    LoopKeys{"run_then_alt_o", Qt::Key_R, Qt::Key_O, Qt::AltModifier},
                    LoopKeys{"video_then_esc", Qt::Key_V, Qt::Key_Escape, Qt::NoModifier}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
