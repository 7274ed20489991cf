#include "ProgramFixture.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "monitor/RunLoop.h"
#include "params/Packet.h"
#include "params/Panels.h"
#include "params/Transfer.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>

using namespace dazov;

namespace {

class RunLoopTest : public ProgramTest
{
protected:
    static bool Dimmed(const char *control) { return !widget(pHandle, control)->isEnabled(); }

    // Runs the loop from its button; `during` runs inside the loop once frames flow.
    void runWith(const std::function<void()> &during, double after = 0.3)
    {
        QTimer::singleShot(int(after * 1000), [&] {
            lockedWhileRunning =
                Dimmed("BTNRun") && Dimmed("BTNVideo") && Dimmed("BTNGet") && !Dimmed("BTNStop");
            framesWhileRunning = count(ORD_RUN);
            during();
        });
        const double start = Timer();
        click(pHandle, "BTNRun");
        loopSeconds = Timer() - start;
    }

    int count(int order) const
    {
        const auto orders = sensor->receivedOrders();
        return int(std::count(orders.begin(), orders.end(), order));
    }

    bool lockedWhileRunning = false;
    int framesWhileRunning = 0;
    double loopSeconds = 0;
};

} // namespace

TEST_F(RunLoopTest, StopEndsALoopThatFollowsTheSensor)
{
    StartProgram();
    click(pHandle, "RBTEeprom");
    runWith([] { click(pHandle, "BTNStop"); });

    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_GT(framesWhileRunning, 3);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(Dimmed("BTNRun") || Dimmed("BTNVideo") || Dimmed("BTNGet"));
    EXPECT_TRUE(widget(pHandle, "StripChart")->isVisible());
    EXPECT_FALSE(widget(pHandle, "VideoGraph")->isVisible());
    EXPECT_EQ(target, RAM);
    int ram = 0;
    GetCtrlVal(pHandle, "RBTRam", &ram);
    EXPECT_EQ(ram, 1);
    EXPECT_EQ(statusText(), "Line Ok!");
    int shown = -1;
    GetCtrlVal(pHandle, "ShowMvalue", &shown);
    EXPECT_EQ(shown, Mvalue);
    EXPECT_GT(Mvalue, 0);
}

TEST_F(RunLoopTest, EscapeStopsTheLoop)
{
    StartProgram();
    runWith([] { QTest::keyClick(PanelWidget(pHandle), Qt::Key_Escape); });
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(Dimmed("BTNRun"));
}

TEST_F(RunLoopTest, StopWithARequestOutstandingDropsTheReply)
{
    StartProgram({"--delay", "400"});
    runWith([] { click(pHandle, "BTNStop"); }, 0.1);
    EXPECT_LT(loopSeconds, 0.4);
    EXPECT_EQ(rx_flag, 0);
    EXPECT_EQ(graphrefresh, 0);
    EXPECT_FALSE(Dimmed("BTNRun"));
}

TEST_F(RunLoopTest, SilentSensorEndsTheLoopAfterItsTimeLimit)
{
    StartProgram({"--silent"});
    const double start = Timer();
    click(pHandle, "BTNRun");
    EXPECT_GE(Timer() - start, TIMEOUT);
    EXPECT_EQ(statusText(), "Timeout RS232-Line!");
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(Dimmed("BTNRun"));
    EXPECT_TRUE(widget(pHandle, "StripChart")->isVisible());
}

TEST_F(RunLoopTest, ClosingThePopupEndsTheLoop)
{
    StartProgram();
    click(pHandle, "TOGGBTN_ParaII");
    ASSERT_TRUE(PanelWidget(pPopup)->isVisible());
    runWith([] { PanelWidget(pPopup)->close(); });
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(PanelWidget(pPopup)->isVisible());
    int toggle = -1;
    GetCtrlVal(pHandle, "TOGGBTN_ParaII", &toggle);
    EXPECT_EQ(toggle, 0);
    EXPECT_FALSE(Dimmed("BTNRun"));
}

TEST_F(RunLoopTest, ChoosingAnotherPortEndsTheLoopAndConnectsThere)
{
    SimulatedSensor second;
    sensor = std::make_unique<SimulatedSensor>();
    StartProgramOnPorts({sensor->device(), second.device()});
    runWith([] {
        auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_Down);
    });
    EXPECT_EQ(com, 2);
    EXPECT_EQ(stop_flag, 1);
    const auto orders = second.receivedOrders();
    ASSERT_GE(orders.size(), 4u);
    EXPECT_EQ(orders[0], ORD_ECHO);
}

TEST_F(RunLoopTest, AnExchangeNestedInTheLoopLeavesItRunning)
{
    StartProgram();
    int runsBefore = 0;
    int runsAfterNested = 0;
    runWith([&] {
        PushGET(RAM);
        runsBefore = count(ORD_RUN);
        QTimer::singleShot(300, [&] {
            runsAfterNested = count(ORD_RUN) - runsBefore;
            click(pHandle, "BTNStop");
        });
    });
    EXPECT_GT(runsAfterNested, 3);
    EXPECT_EQ(count(ORD_GET_RAM), 2); // start-up and the nested one
}
