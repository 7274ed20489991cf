/*
 * Checks the state right after start-up without a usable port, and the cost of filling the port
 * selector. The first test needs the whole start-up, because the variables take their values from
 * the panels during it. The second loads the panels alone and compares times measured on the same
 * machine.
 */
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"
#include "params/VideoArrays.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QWidget>
#include <string>
#include <vector>

using namespace dazov;

using StartupTest = ProgramTest;

TEST_F(StartupTest, WithoutSensorVariablesHoldThePanelsStartValues)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    // The variables are copied into the table here, after the start-up; built earlier, it would
    // hold their old contents.
    const struct
    {
        const char *name;
        uint16_t value;
        uint16_t expected;
    } cases[] = {
        {"power", power, 500},   {"rs232Mode", rs232Mode, 0},    {"vThd", vThd, 512},
        {"anaMode", anaMode, 0}, {"polarity", polarity, 1},      {"eMode", eMode, 1},
        {"eBeg", eBeg, 1},       {"eEnd", eEnd, 1024},           {"tVal", tVal, 512},
        {"tTol", tTol, 100},     {"para11", para11, 0},          {"eHardware", eHardware, 1},
        {"slope", slope, 4200},  {"intersect", intersect, 9950}, {"pixB", pixB, 1},
        {"pixE", pixE, 1024},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_EQ(com, 1);
    EXPECT_EQ(target, RAM);
    EXPECT_EQ(stop_flag, 1);
    // The last of the samples at a step of 4: 255 * 4 = 1020, as for 1024 pixels.
    EXPECT_EQ(xArray[255], 1020.0);
    EXPECT_EQ(thdArray[0], 512);
    EXPECT_TRUE(PanelWidget(pHandle)->isVisible());
    EXPECT_FALSE(PanelWidget(pPopup)->isVisible());
}

// The selector shows each port's description: looking the system over for each port in turn
// would take 300 looks.
TEST_F(StartupTest, ThreeHundredPortsAreOfferedAfterOneLookAtTheSystem)
{
    std::vector<std::string> ports;
    for (int i = 0; i < 300; ++i)
        ports.push_back("/dev/vantrel-no-such-port" + std::to_string(i));
    SetPortList(ports);
    LoadProgramPanels();
    const double lookStart = Timer();
    // The list itself is not used; the call is timed as the unit for the limit below.
    DefaultPortList();
    const double oneLook = Timer() - lookStart;

    const double fillStart = Timer();
    FillPortSelector();
    const double fill = Timer() - fillStart;
    int offered = 0;
    GetNumListItems(pHandle, "DropDCom", &offered);
    EXPECT_EQ(offered, 300);
    // The limit is far below the 300 looks of a search per port. The fixed quarter second leaves
    // room for the filling itself when a look is very quick.
    EXPECT_LT(fill, 30 * oneLook + 0.25) << "one look takes " << oneLook << " s";
}
