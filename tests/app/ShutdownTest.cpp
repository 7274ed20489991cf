#include "ProgramFixture.h"

#include "app/Startup.h"
#include "app/StatusLine.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"

#include <QTimer>
#include <QWidget>

using namespace dazov;

TEST(Shutdown, ClosingTheMainPanelEndsWithZeroAndClosesThePort)
{
    SimulatedSensor sensor;
    SetPortList({sensor.device()});
    bool portWasOpen = false;
    QTimer::singleShot(300, [&] {
        portWasOpen = GetInQLen(com) >= 0;
        PanelWidget(pHandle)->close();
    });
    char name[] = "vantrel-dazov";
    char *argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(WinMain(argc, argv), 0);
    EXPECT_TRUE(portWasOpen);
    EXPECT_LT(GetInQLen(com), 0);
    EXPECT_EQ(stop_flag, 1);
}

TEST(Shutdown, ClosingTheMainPanelInsideAWaitEndsAfterTheWait)
{
    SimulatedSensor sensor({"--silent"});
    SetPortList({sensor.device()});
    // The close arrives during the start-up's line check, before the event loop runs.
    QTimer::singleShot(200, [] { PanelWidget(pHandle)->close(); });
    char name[] = "vantrel-dazov";
    char *argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(WinMain(argc, argv), 0);
    EXPECT_STREQ(szStatus, "Timeout-RS-232...");
}
