// RunUserInterface / QuitUserInterface: re-entrancy and quitting from nested callbacks.

#include "UiTestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

using namespace dazov;
using namespace uitest;

namespace {

class EventLoop : public PanelsTest
{
};

// A callback that waits in a ProcessSystemEvents loop sees a second callback run inside it.
TEST_F(EventLoop, CallbackRunsInsideAnotherCallbacksWaitLoop)
{
    const int cmd = Id("BTNCmd");
    const int check = Id("CHECK");
    bool flag = false;
    std::vector<std::string> trace;
    Hook() = [&](const Event &e) {
        if (e.control == cmd && e.event == EVENT_COMMIT) {
            trace.push_back("outer start");
            QTimer::singleShot(20, [&] { Widget<QCheckBox>("CHECK")->click(); });
            const bool seen = PumpUntil([&] { return flag; }, 2000);
            trace.push_back(seen ? "outer saw flag" : "outer timed out");
        } else if (e.control == check && e.event == EVENT_COMMIT) {
            trace.push_back("inner");
            flag = true;
            // The inner callback may itself wait on the pump.
            PumpUntil([] { return false; }, 5);
        }
    };
    Widget<QPushButton>("BTNCmd")->click();
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner", "outer saw flag"}));
}

TEST_F(EventLoop, QuitFromNestedCallbackReturnsAfterTheOuterCallback)
{
    const int cmd = Id("BTNCmd");
    const int check = Id("CHECK");
    std::vector<std::string> trace;
    Hook() = [&](const Event &e) {
        if (e.control == cmd && e.event == EVENT_COMMIT) {
            trace.push_back("outer start");
            QTimer::singleShot(10, [&] { Widget<QCheckBox>("CHECK")->click(); });
            // Keep pumping after the quit: the loop must wait for this callback.
            PumpUntil([&] { return trace.size() >= 2; }, 2000);
            PumpUntil([] { return false; }, 50);
            trace.push_back("outer end");
        } else if (e.control == check && e.event == EVENT_COMMIT) {
            trace.push_back("quit");
            EXPECT_EQ(QuitUserInterface(7), 0);
        }
    };
    QTimer::singleShot(0, [&] { Widget<QPushButton>("BTNCmd")->click(); });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] { QuitUserInterface(-99); });
    failsafe.start(5000);
    const int code = RunUserInterface();
    trace.push_back("run returned");
    EXPECT_EQ(code, 7);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"outer start", "quit", "outer end", "run returned"}));
}

TEST_F(EventLoop, QuitFromPanelCloseEndsTheLoop)
{
    Show(main);
    Hook() = [&](const Event &e) {
        if (e.control == 0 && e.event == EVENT_CLOSE)
            QuitUserInterface(0);
    };
    QTimer::singleShot(10, [&] { PanelWidget(main)->close(); });
    EXPECT_EQ(RunUserInterface(), 0);
    EXPECT_TRUE(PanelWidget(main)->isVisible());
}

TEST(EventLoopQuit, QuitBeforeTheLoopRunsMakesItReturnAtOnce)
{
    EXPECT_EQ(QuitUserInterface(5), 0); // e.g. a close during start-up's waits
    EXPECT_EQ(RunUserInterface(), 5);
    // Only once: the next loop runs until it is asked to quit.
    QTimer::singleShot(20, [] { QuitUserInterface(6); });
    EXPECT_EQ(RunUserInterface(), 6);
}

} // namespace
