/*
 * Starts the program against simulated sensors with chosen type, optics, pixel count, board and
 * firmware, and checks what identification makes of them. The results are read in two places: the
 * global parameter variables and arrays, and the widgets of the main panel and popup. Tests that
 * go through several sensors call TearDown after each one, and the framework calls it once more
 * after the test body, so it has to bear repeated calls. The last tests cover firmware replies
 * that are too long or too short.
 */
#include "ProgramFixture.h"

#include "app/SensorSetup.h"
#include "app/Startup.h"
#include "link/Connection.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/VideoArrays.h"
#include "serial/SerialLine.h"
#include "ui/GraphControl.h"
#include "ui/QtPanels.h"
#include "ui/StripChartControl.h"
#include "ui/UserInterface.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>

using namespace dazov;

namespace {

using SensorSetupTest = ProgramTest;

std::string TextBoxLine(int line)
{
    char text[128] = {};
    GetTextBoxLine(pPopup, "TEXTBOXSensorInfo", line, text, sizeof text);
    return text;
}

// Asks for the control's own hidden flag. isVisible would also be false whenever the panel around
// it is not shown, as with a popup that was never opened.
bool Visible(int panel, ControlName control)
{
    return !ControlWidget(panel, control)->isHidden();
}

bool Dimmed(int panel, ControlName control)
{
    return !ControlWidget(panel, control)->isEnabled();
}

bool Contains(const std::vector<std::string> &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The second description line expected for an unknown type: blanks that overwrite the former text.
const std::string spaces37(37, ' ');
const char *const keep = nullptr; // the description stays as it was

} // namespace

TEST_F(SensorSetupTest, EverySensorTypeGetsItsDescriptionControlsAndLimits)
{
    // One row per identification. pixB is 7 beforehand, so a 7 in the result means that the type
    // leaves it alone. The step is normally the pixel count divided by 256, for example 1536 / 256
    // = 6. The last row is the exception: 2048 pixels give a last pixel of 256 and a step of 1.
    const struct
    {
        const char *type, *optics, *pixels;
        uint16_t pixBBefore;
        const char *line0, *line1;
        int para11, window, para11B; // 1 shown, 0 hidden, -1 as before
        uint16_t pixB, pixE, maxPixel;
        double step;
        bool stripAxis;
    } cases[] = {
        {"1", "30", "1024", 7, "CCD-SENSOR:1024 pixel; 3.0µm res.;",
         "opt.-lense, 3.0mm working range", 1, 0, -1, 7, 1024, 1024, 4, false},
        {"1", "31", "1024", 7, "CCD-SENSOR:1024 pixel; 7.8µm pixel-pitch;", "8.0mm working range",
         1, 0, -1, 7, 1024, 1024, 4, false},
        {"2", "750", "1024", 7, "CCD-SENSOR:1024 pixel; 25µm pixel-pitch;",
         "opt.-lense, 75mm working range", 1, 0, -1, 7, 1024, 1024, 4, false},
        {"2", "350", "1024", 7, "CCD-SENSOR:1024 pixel; 25µm pixel-pitch;",
         "opt.-lense, 35mm working range", 1, 0, -1, 7, 1024, 1024, 4, false},
        {"2", "250", "1024", 7, "CCD-SENSOR:1024 pixel; 25µm pixel-pitch;", "25,4mm working range",
         1, 0, -1, 7, 1024, 1024, 4, false},
        {"2", "500", "1024", 7, keep, keep, -1, -1, -1, 7, 1024, 1024, 4, false},
        {"3", "0", "512", 7, "CCD-SENSOR:512 pixel; 25µm pixel-pitch;", "12,8mm working range", 1,
         0, -1, 1, 512, 512, 2, true},
        {"4", "0", "512", 7, "CCD-SENSOR:512 pixel; 12,5µm pixel-pitch;", "6,4mm working range", 0,
         0, -1, 1, 512, 512, 2, true},
        {"101", "0", "256", 7, "CCD-SENSOR:256 pixel; 63.5µm pixel-pitch;", "16mm working range", 0,
         0, -1, 1, 256, 256, 1, false},
        {"102", "0", "768", 7, "CCD-SENSOR:768 pixel; 63.5µm pixel-pitch;", "48,8mm working range",
         0, 0, 1, 1, 768, 768, 3, false},
        {"103", "0", "1280", 7, "CCD-SENSOR:1280 pixel; 63.5µm pixel-pitch;",
         "75mm working range - restricted", 0, 1, -1, 100, 900, 1280, 5, false},
        {"104", "0", "1536", 7, "CCD-SENSOR:1536 pixel; 63.5µm pixel-pitch;",
         "97,5mm working range", 0, 0, -1, 1, 1536, 1536, 6, false},
        {"77", "0", "1024", 7, "CCD-SENSOR: no information avialable!", spaces37.c_str(), 0, -1, -1,
         1, 1024, 1024, 4, false},
        {"1", "30", "2048", 7, "CCD-SENSOR:1024 pixel; 3.0µm res.;",
         "opt.-lense, 3.0mm working range", 1, 0, -1, 7, 2048, 256, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("type ") + c.type + " optics " + c.optics + " pixels " + c.pixels);
        StartProgram({"--type", c.type, "--optics", c.optics, "--pixels", c.pixels});
        // Identify once more from a known state, so that what stays unchanged shows.
        ReplaceTextBoxLine(pPopup, "TEXTBOXSensorInfo", 0, "before 0");
        ReplaceTextBoxLine(pPopup, "TEXTBOXSensorInfo", 1, "before 1");
        for (ControlName control :
             ControlNames{"SetPara11", "NEDITPixBeg", "NEDITPixEnd", "SetPara11B"})
            SetCtrlAttribute(pPopup, control, ATTR_VISIBLE, 0);
        // A range of 0 to 1 matches no sensor, so an axis that identification did not touch can be
        // recognised below.
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1.0);
        pixB = c.pixBBefore;
        pixE = 9;
        // These two match the pixel window expected for type 103, 100 to 900. The other rows
        // expect values that do not follow them.
        para15 = 100;
        para16 = 900;
        ccdmaxpixel = 1024;

        ASSERT_EQ(IdentifySensor(), 1);
        // A null description means that the marker text written above must still be there.
        EXPECT_EQ(TextBoxLine(0), c.line0 ? c.line0 : "before 0");
        EXPECT_EQ(TextBoxLine(1), c.line1 ? c.line1 : "before 1");
        // The controls were hidden above, so "as before" (-1) also means hidden, and 1 alone
        // compares as shown.
        EXPECT_EQ(Visible(pPopup, "SetPara11"), c.para11 == 1);
        EXPECT_EQ(Visible(pPopup, "NEDITPixBeg"), c.window == 1);
        EXPECT_EQ(Visible(pPopup, "NEDITPixEnd"), c.window == 1);
        EXPECT_EQ(Visible(pPopup, "SetPara11B"), c.para11B == 1);
        EXPECT_EQ(pixB, c.pixB);
        EXPECT_EQ(pixE, c.pixE);
        EXPECT_EQ(ccdmaxpixel, c.maxPixel);
        EXPECT_EQ(xArray[1], c.step);
        EXPECT_EQ(xArray[255], 255 * c.step);
        auto *video = qobject_cast<GraphControl *>(widget(pHandle, "VideoGraph"));
        EXPECT_EQ(video->xAxis->range().upper, std::stod(c.pixels));
        auto *strip = qobject_cast<StripChartControl *>(widget(pHandle, "StripChart"));
        // Types 3 and 4 are the ones that rescale the strip chart, to their 512 pixels; elsewhere
        // the marker limit of 1.0 remains.
        EXPECT_EQ(strip->yAxis->range().upper, c.stripAxis ? double(c.maxPixel) : 1.0);
        // Ends this program instance so that the next row starts from a fresh one.
        TearDown();
    }
}

// The shift is the first pixel divided by the step of 5, without remainder: 4 gives 0, 100 gives
// 20, 1279 gives 255. 1280 would give 256 and 5000 would give 1000; for both, no shift is
// expected. With 100, samples 0 to 19 are 0.0, sample 20 is 0.0 as the new origin, and sample 21
// is 5.0.
TEST_F(SensorSetupTest, RestrictedSensorShiftsByThePreviousFirstPixel)
{
    const struct
    {
        uint16_t pixB;
        int shift;
    } cases[] = {{4, 0}, {100, 20}, {1279, 255}, {1280, 0}, {5000, 0}};
    StartProgram({"--type", "103"});
    for (const auto &c : cases) {
        // Set anew for each case, because identification reads the old value and may then replace
        // it.
        pixB = c.pixB;
        // No expected value is negative, so an element that was not written shows up.
        std::fill(std::begin(xSArray), std::end(xSArray), -1.0);
        ASSERT_EQ(IdentifySensor(), 1);
        for (int i = 0; i < VIDEO_SAMPLES; ++i)
            ASSERT_EQ(xSArray[i], i < c.shift ? 0.0 : 5.0 * (i - c.shift)) << c.pixB << " " << i;
    }
}

// A frame of another code is no identification: its words would limit every later parameter
// set to a sensor that is not there.
TEST_F(SensorSetupTest, WrongOrderWordIdentifiesNothing)
{
    StartProgram({"--hw-order", "11", "--type", "104"});
    EXPECT_TRUE(Contains(statusHistory(), "Error reading HARDWARE-info!"));
    // Type 104 with its 1536 pixels is what the rejected frame carried, so none of it may have
    // reached the variables or the text box.
    EXPECT_NE(ccdtype, 104);
    EXPECT_NE(ccdmaxpixel, 1536);
    EXPECT_NE(TextBoxLine(0), "CCD-SENSOR:1536 pixel; 63.5µm pixel-pitch;");
}

TEST_F(SensorSetupTest, BoardTypesDimTheAnalogOutput)
{
    SimulatedSensor withAnalogOutput({"--board", "100"});
    sensor = std::make_unique<SimulatedSensor>(std::vector<std::string>{"--board", "400"});
    // Ports are numbered from 1 in the order of this list: board 400 is port 1 and board 100 is
    // port 2.
    StartProgramOnPorts({sensor->device(), withAnalogOutput.device()});
    const ControlName analog[] = {"SetAnaMode", "AnaAuxControl", "ShowAnaMax", "ShowAnaMin"};
    for (ControlName control : analog)
        EXPECT_TRUE(Dimmed(pHandle, control)) << control;
    EXPECT_TRUE(Dimmed(pPopup, "SetPara11"));
    EXPECT_TRUE(Dimmed(pHandle, "SetRs232Mode"));
    EXPECT_FALSE(Dimmed(pHandle, "ButtonReset")); // not an analog-output control

    // The port has to be closed while com still names it; after the assignment, the number refers
    // to the other sensor.
    CloseCom(com);
    com = 2;
    InitRS232(com);
    for (ControlName control : analog)
        EXPECT_FALSE(Dimmed(pHandle, control)) << control;
    EXPECT_FALSE(Dimmed(pPopup, "SetPara11"));
    EXPECT_TRUE(Dimmed(pHandle, "SetRs232Mode"));
}

TEST_F(SensorSetupTest, PopupInputsShowAndHideWithTheirOwnLabels)
{
    const struct
    {
        ControlName input;
        const char *label;
    } inputs[] = {
        {"SetPara11", "Parameter 11"},         {"SetPara11B", "Parameter 11 (768 pixel)"},
        {"SetSlope", "Calibration slope"},     {"SetIntersect", "Calibration intercept"},
        {"NEDITPixBeg", "Pixel window begin"}, {"NEDITPixEnd", "Pixel window end"},
    };
    for (const char *type : {"1", "102", "103"}) {
        SCOPED_TRACE(std::string("type ") + type);
        StartProgram({"--type", type});
        QWidget *popup = PanelWidget(pPopup);
        // Unlike the tests above, this one asks for isVisible and for positions, which need the
        // popup on screen and laid out.
        DisplayPanel(pPopup);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        const auto labels = popup->findChildren<QLabel *>();
        int shown = 0;
        for (const auto &in : inputs) {
            QWidget *input = widget(pPopup, in.input);
            // A label is tied to its input by Qt's buddy link, so the match does not depend on
            // text or position.
            const auto label = std::find_if(labels.begin(), labels.end(),
                                            [input](QLabel *l) { return l->buddy() == input; });
            ASSERT_NE(label, labels.end()) << in.input << " has no label";
            EXPECT_EQ((*label)->text().toStdString(), in.label);
            EXPECT_EQ((*label)->isVisible(), input->isVisible()) << in.input;
            if (!input->isVisible())
                continue;
            ++shown;
            // On the input's own row.
            const QRect row(input->mapTo(popup, QPoint(0, 0)), input->size());
            const int labelMiddle = (*label)->mapTo(popup, (*label)->rect().center()).y();
            EXPECT_TRUE(labelMiddle > row.top() && labelMiddle < row.bottom()) << in.input;
        }
        // Type 102 shows SetPara11B, SetSlope and SetIntersect, which makes three. Type 103 shows
        // the two pixel window inputs instead of a parameter 11 input, which makes four.
        EXPECT_EQ(shown, std::string(type) == "103" ? 4 : 3);
        TearDown();
    }
}

TEST_F(SensorSetupTest, FirmwareTextPerBoardType)
{
    // Each control character is shown as one blank. In the third row the bytes 07 and 1b follow a
    // real blank, so three blanks stand before "[2J", and the escape sequence is left as plain
    // text.
    const struct
    {
        std::vector<std::string> options;
        std::string shown;
    } cases[] = {
        {{"--board", "0", "--firmware", "V2.3"}, "V2.3"},
        {{"--board", "100", "--firmware", "V2.3"}, "V2.3"},
        {{"--board", "400", "--firmware", "FW 7.1 \x07\x1b[2J"}, "FW 7.1   [2J"},
        {{"--board", "0", "--firmware", "\x01Z"}, " Z"},
    };
    for (const auto &c : cases) {
        StartProgram(c.options);
        EXPECT_EQ(statusText(), c.shown) << c.options[1];
        TearDown();
    }
}

TEST_F(SensorSetupTest, OversizedFirmwareReplyShowsNoTextAndNoError)
{
    StartProgram({"--version-bytes", "80"});
    // The text from the step before is still the latest, so the long reply was dropped without a
    // word.
    EXPECT_EQ(statusText(), "Parameter-frame received! - Line Ok!");
    EXPECT_FALSE(Contains(statusHistory(), "Error reading firmware-info!"));
}

TEST_F(SensorSetupTest, ShortFirmwareReplyTimesOut)
{
    // Goes through the start-up step by step, so that the clock starts after the panels are loaded
    // and measures the wait itself.
    sensor = std::make_unique<SimulatedSensor>(std::vector<std::string>{"--short-blocks", "40"});
    SetPortList({sensor->device()});
    LoadProgramPanels();
    const double start = Timer();
    PrepareMainPanel();
    EXPECT_GE(Timer() - start, FIRMWARE_TIMEOUT);
    EXPECT_TRUE(Contains(statusHistory(), "Timeout - reading firmware info!"));
    // The timeout text comes first and remains in the history; the general error replaces it on
    // the status line.
    EXPECT_EQ(statusText(), "Error reading firmware-info!");
}
