#include "ProgramFixture.h"

#include "link/Identification.h"
#include "link/LinkState.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"
#include "params/VideoArrays.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QWidget>

using namespace dazov;

using StartupTest = ProgramTest;

TEST_F(StartupTest, WithoutSensorVariablesHoldThePanelsStartValues)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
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
    EXPECT_EQ(xArray[255], 1020.0);
    EXPECT_EQ(thdArray[0], 512);
    EXPECT_TRUE(PanelWidget(pHandle)->isVisible());
    EXPECT_FALSE(PanelWidget(pPopup)->isVisible());
}
