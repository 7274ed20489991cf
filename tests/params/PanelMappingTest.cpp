/*
 * Checks the conversion between the parameter variables and the panel controls: SetPanelValues
 * limits the variables and shows them, GetPanelValues reads the controls back into the variables.
 * The tests set one side, call the mapping and look at the other side, including what is drawn in
 * the graphs. The variables are globals shared by the tests, so the fixture sets them anew before
 * each one. The plain conversion from a double to a 16-bit word is tested on its own, without
 * panels.
 */
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "link/Identification.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/VideoArrays.h"
#include "params/WordConversion.h"
#include "ui/GraphControl.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QDoubleSpinBox>

using namespace dazov;

namespace {

class PanelMappingTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        LoadProgramPanels();
        InitVars();
    }

    static double Shown(int panel, ControlName control)
    {
        // Starts from -1, so that a call that leaves the value alone does not pass as a shown 0.
        double value = -1;
        GetCtrlVal(panel, control, &value);
        return value;
    }
};

} // namespace

TEST_F(PanelMappingTest, LimitsReplaceOutOfRangeValues)
{
    // The limits are not plain clamping: power 1001 falls back to 500, not to 1000, while vThd
    // 1000 is cut to 950. Edge and pixel positions depend on ccdmaxpixel, hence the cases with a
    // 512-pixel line.
    const struct
    {
        const char *name;
        uint16_t *variable;
        uint16_t maxPixel;
        uint16_t given;
        uint16_t expected;
        const char *control; // shows the limited value; nullptr when none does
    } cases[] = {
        {"power", &power, 1024, 1001, 500, "SetPower"},
        {"power kept", &power, 1024, 1000, 1000, "SetPower"},
        {"rs232Mode", &rs232Mode, 1024, 2, 0, "SetRs232Mode"},
        {"vThd high", &vThd, 1024, 1000, 950, "NUMVideoThreshold"},
        {"vThd low", &vThd, 1024, 20, 50, "NUMVideoThreshold"},
        {"anaMode", &anaMode, 1024, 6, 0, "SetAnaMode"},
        {"polarity", &polarity, 1024, 5, 1, "SetPolarity"},
        {"eMode 4 stays", &eMode, 1024, 4, 4, "SetEMode"},
        {"eMode 7", &eMode, 1024, 7, 4, "SetEMode"},
        {"eBeg past line", &eBeg, 512, 600, 1, "NEDITEdgeLeft"},
        {"eBeg 0 stays", &eBeg, 512, 0, 0, "NEDITEdgeLeft"},
        {"eEnd past line", &eEnd, 512, 600, 512, "NEDITEdgeRight"},
        {"eEnd 0", &eEnd, 512, 0, 1, "NEDITEdgeRight"},
        {"tVal", &tVal, 1024, 1025, 512, "NEDITTeach"},
        {"tTol", &tTol, 1024, 600, 128, "NEDITTolerance"},
        {"eHardware", &eHardware, 1024, 9, 3, "SetEHardware"},
        {"slope", &slope, 1024, 65000, 64000, nullptr},
        {"intersect", &intersect, 1024, 30000, 20000, nullptr},
        {"pixB", &pixB, 512, 513, 1, nullptr},
        {"pixE", &pixE, 512, 600, 512, nullptr},
        {"para11 has no limit", &para11, 1024, 65535, 65535, nullptr},
    };
    for (const auto &c : cases) {
        // The variables are global, so each case starts afresh. The line length is set afterwards,
        // so that InitVars cannot overwrite it.
        InitVars();
        ccdmaxpixel = c.maxPixel;
        *c.variable = c.given;
        SetPanelValues();
        EXPECT_EQ(*c.variable, c.expected) << c.name;
        if (c.control) {
            EXPECT_EQ(Shown(pHandle, ControlName::Unchecked(c.control)), c.expected) << c.name;
        }
    }
}

// The curve must be filled after limiting; otherwise it would lie at 20 while the threshold in
// force is 50.
TEST_F(PanelMappingTest, ThresholdLineFollowsTheLimitedThreshold)
{
    vThd = 20;
    SetPanelValues();
    auto *video = qobject_cast<GraphControl *>(ControlWidget(pHandle, "VideoGraph"));
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->curveCount(), 2);
    for (uint16_t value : thdArray)
        ASSERT_EQ(value, 50);
}

// The slope shows as word / 128 and the intercept as word - 10000: 4200 gives 32.8125 and 9950
// gives -50. Both results are exact in a double, so reading them back loses nothing to truncation.
TEST_F(PanelMappingTest, CalibrationWordsShowAsSlopeAndIntercept)
{
    const struct
    {
        uint16_t slopeWord, interceptWord;
        double slopeShown, interceptShown;
    } cases[] = {
        {4200, 9950, 32.8125, -50.0},
        {64000, 20000, 500.0, 10000.0},
        {4201, 0, 32.8203125, -10000.0},
        {65535, 65535, 500.0, 10000.0}, // limited first
    };
    for (const auto &c : cases) {
        slope = c.slopeWord;
        intersect = c.interceptWord;
        SetPanelValues();
        EXPECT_DOUBLE_EQ(Shown(pPopup, "SetSlope"), c.slopeShown) << c.slopeWord;
        EXPECT_DOUBLE_EQ(Shown(pPopup, "SetIntersect"), c.interceptShown) << c.interceptWord;
        // What is shown reads back as the same words.
        GetPanelValues();
        EXPECT_EQ(slope, std::min<uint16_t>(c.slopeWord, 64000));
        EXPECT_EQ(intersect, std::min<uint16_t>(c.interceptWord, 20000));
    }
}

// The way back is slope * 128 and intercept + 10000, cut to whole words: 1/3 gives 42.67 and so
// 42. GetPanelValues applies no limits: 65535 passes here, while SetPanelValues would cut it.
TEST_F(PanelMappingTest, TypedCalibrationIsTruncatedNotRounded)
{
    const struct
    {
        double slopeTyped, interceptTyped;
        uint16_t slopeWord, interceptWord;
    } cases[] = {
        {32.82, -50.5, 4200, 9949}, // 4200.96 and 9949.5
        {0.0078125, -10000.0, 1, 0},
        {511.9921875, 55535.0, 65535, 65535},
        {1.0 / 3.0, 0.9, 42, 10000},
    };
    for (const auto &c : cases) {
        SetCtrlVal(pPopup, "SetSlope", c.slopeTyped);
        SetCtrlVal(pPopup, "SetIntersect", c.interceptTyped);
        GetPanelValues();
        EXPECT_EQ(slope, c.slopeWord) << c.slopeTyped;
        EXPECT_EQ(intersect, c.interceptWord) << c.interceptTyped;
    }
}

// The fraction is dropped first, then the value is taken modulo 65536: -0.9 gives 0, -1 wraps to
// 65535, and 3e9 leaves 24064. The last two cases of the table exceed a signed 32-bit integer.
TEST(WordConversion, TruncatesTowardZeroKeepingTheLowSixteenBits)
{
    const struct
    {
        double x;
        uint16_t word;
    } cases[] = {
        {4200.96, 4200}, {-1.0, 65535},     {-0.9, 0},    {9949.5, 9949},    {65536.0, 0},
        {65537.7, 1},    {-65537.0, 65535}, {3e9, 24064}, {2147483648.5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToWord(c.x), c.word) << c.x;
    EXPECT_EQ(FloatToWord(-10001.0 + 10000.0), 65535);
}

TEST_F(PanelMappingTest, RestrictedSensorShiftsTheSamplePositions)
{
    ccdtype = RESTRICTED_SENSOR;
    ccdmaxpixel = 1280;
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        xArray[i] = 5.0 * i;
    // Samples lie 5 pixels apart, so a start at pixel 100 moves the positions by 100 / 5 = 20
    // samples and leaves the first 20 at zero.
    SetCtrlVal(pPopup, "NEDITPixBeg", 100);
    SetCtrlVal(pPopup, "NEDITPixEnd", 0);
    GetPanelValues();
    EXPECT_EQ(para15, 100);
    EXPECT_EQ(para16, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(xSArray[i], 0.0) << i;
    for (int i = 20; i < VIDEO_SAMPLES; ++i)
        EXPECT_EQ(xSArray[i], xArray[i - 20]) << i;

    SetPanelValues();
    EXPECT_EQ(Shown(pPopup, "NEDITPixEnd"), 0);
    // The end stays shown as 0, yet the line runs to 1024 although ccdmaxpixel is 1280.
    EXPECT_EQ(pix2, 1024);
    auto *line = qobject_cast<GraphControl *>(ControlWidget(pHandle, "LineGraph"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->xAxis->range().lower, 1.0);
    EXPECT_EQ(line->xAxis->range().upper, 1024.0);
}

TEST_F(PanelMappingTest, Para11ComesFromTheControlOfTheSensorType)
{
    // Different values in the two controls reveal a read or write that goes to the wrong one.
    SetCtrlVal(pPopup, "SetPara11", 11);
    SetCtrlVal(pPopup, "SetPara11B", 22);
    ccdtype = 1;
    GetPanelValues();
    EXPECT_EQ(para11, 11);
    ccdtype = SENSOR_WITH_PARA11B;
    GetPanelValues();
    EXPECT_EQ(para11, 22);
    para11 = 33;
    SetPanelValues();
    EXPECT_EQ(Shown(pPopup, "SetPara11B"), 33);
    EXPECT_EQ(Shown(pPopup, "SetPara11"), 11);
}

TEST_F(PanelMappingTest, TeachWindowIsDrawnAsComputedEvenLeftOfZero)
{
    tVal = 50;
    tTol = 100;
    SetPanelValues();
    auto *line = qobject_cast<GraphControl *>(ControlWidget(pHandle, "LineGraph"));
    ASSERT_NE(line, nullptr);
    const QList<QRectF> rectangles = line->rectangles();
    ASSERT_EQ(rectangles.size(), 2);
    // The window is tVal - tTol to tVal + tTol, so 50 - 100 = -50. Kept in an unsigned 16-bit
    // word, the left edge would be 65486.
    EXPECT_EQ(rectangles[1].left(), -50.0);
    EXPECT_EQ(rectangles[1].right(), 150.0);
    double x = 0, y = 0;
    GetGraphCursor(pHandle, "LineGraph", 3, &x, &y);
    EXPECT_EQ(x, eEnd);
    EXPECT_EQ(y, 0.75);
}
