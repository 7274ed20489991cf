#include "link/Identification.h"

#include "app/AppState.h"
#include "app/StatusLine.h"
#include "link/Connection.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/SensorTypes.h"
#include "link/SerialLine.h"
#include "link/Waits.h"
#include "monitor/ArrayOps.h"
#include "monitor/VideoArrays.h"
#include "params/ParamVars.h"
#include "ui/UserInterface.h"

namespace dazov {

uint16_t ccdtype;
uint16_t ccdmaxpixel;
uint16_t ccdresolution;
uint16_t pcbtype;
char szVersion[FIRMWARE_LEN + 1];

constexpr uint16_t BOARD_WITH_ANALOG_OUTPUT = 100;
constexpr uint16_t BOARD_WITHOUT_ANALOG_OUTPUT = 400;
constexpr uint16_t WORDWISE_FIRMWARE_BOARD = 0;

static void FillSamplePositions(uint16_t previousPixB)
{
    int step = 1;
    switch (ccdmaxpixel) {
    case 512:
        step = 2;
        break;
    case 768:
        step = 3;
        break;
    case 1024:
        step = 4;
        break;
    case 1280:
        step = 5;
        break;
    case 1536:
        step = 6;
        break;
    default:
        ccdmaxpixel = 256;
        break;
    }
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        xArray[i] = double(step * i);
    if (step == 5) {
        Copy1D(xArray, VIDEO_SAMPLES, xSArray);
        const int s = previousPixB / 5;
        if (s > 0)
            Shift(xArray, VIDEO_SAMPLES, s, xSArray);
    }
}

static void SetVisibility(int panel, const char *control, Visibility visibility)
{
    if (visibility != Visibility::Unchanged)
        SetCtrlAttribute(panel, control, ATTR_VISIBLE, visibility == Visibility::Shown);
}

static void ApplySensorType()
{
    const SensorType *sensor = FindSensorType(ccdtype, ccdresolution);
    if (!sensor)
        return;
    ReplaceTextBoxLine(pPopup, "TEXTBOXSensorInfo", 0, sensor->line0);
    ReplaceTextBoxLine(pPopup, "TEXTBOXSensorInfo", 1, sensor->line1);
    SetVisibility(pPopup, "SetPara11", sensor->para11);
    SetVisibility(pPopup, "NEDITPixBeg", sensor->pixelWindow);
    SetVisibility(pPopup, "NEDITPixEnd", sensor->pixelWindow);
    if (sensor->showPara11B)
        SetCtrlAttribute(pPopup, "SetPara11B", ATTR_VISIBLE, 1);
    if (sensor->fixStripChartAxis)
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, ccdmaxpixel);
    switch (sensor->limits) {
    case PixelLimits::Unchanged:
        break;
    case PixelLimits::Fixed:
        pixB = sensor->first;
        pixE = sensor->last;
        break;
    case PixelLimits::RestrictedWindow:
        pixB = para15;
        pixE = para16;
        break;
    }
}

static void DimAnalogOutput(int dimmed)
{
    SetCtrlAttribute(pPopup, "SetPara11", ATTR_DIMMED, dimmed);
    for (const char *control : {"SetAnaMode", "AnaAuxControl", "ShowAnaMax", "ShowAnaMin"})
        SetCtrlAttribute(pHandle, control, ATTR_DIMMED, dimmed);
}

int GetHARDWAREInfo()
{
    const uint16_t previousPixB = pixB;
    SendCommand(com, ORD_HARDWARE);
    if (!AwaitReply(TIMEOUT, LimitTest::Exceeded)) {
        SetSzStatus("Timeout-RS-232...");
        return 0;
    }
    ccdtype = WordAt(szReadBuf, 4);
    ccdmaxpixel = WordAt(szReadBuf, 6);
    ccdresolution = WordAt(szReadBuf, 8);
    pcbtype = WordAt(szReadBuf, 10);
    if (WordAt(szReadBuf, 2) != ORD_HARDWARE)
        return 0;

    if (ccdtype != RESTRICTED_SENSOR)
        pixE = ccdmaxpixel;
    SetAxisScalingMode(pHandle, "VideoGraph", VAL_XAXIS, VAL_MANUAL, 1.0, ccdmaxpixel);
    FillSamplePositions(previousPixB);
    ApplySensorType();

    if (pcbtype == BOARD_WITH_ANALOG_OUTPUT) {
        DimAnalogOutput(0);
    } else if (pcbtype == BOARD_WITHOUT_ANALOG_OUTPUT) {
        DimAnalogOutput(1);
        SetCtrlAttribute(pHandle, "SetRs232Mode", ATTR_DIMMED, 1);
    }
    return 1;
}

// The sensor's text must not smuggle control characters onto the status line.
static char Printable(unsigned char c)
{
    if (c < 0x20 || c == 0x7F)
        return ' ';
    return c < 0x80 ? char(c) : '?';
}

static void TakeFirmwareText()
{
    int length = 0;
    if (pcbtype == WORDWISE_FIRMWARE_BOARD) {
        // One character per word, from its low byte.
        for (int k = 0; k < FIRMWARE_LEN / 2; ++k) {
            const unsigned char c = szReadBuf[2 * k + 1];
            if (c == 0)
                break;
            szVersion[length++] = Printable(c);
        }
        szVersion[length] = '\0';
        SetSzStatus(szVersion);
        return;
    }
    char text[FIRMWARE_LEN + 1];
    for (; length < FIRMWARE_LEN && szReadBuf[length] != 0; ++length)
        text[length] = Printable(szReadBuf[length]);
    text[length] = '\0';
    SetSzStatus(text);
}

int GetVERSIONInfo()
{
    RemoveReceiveNotification();
    SendCommand(com, ORD_VERSION);
    ShowStatus("Waiting for firmware info ...");

    szVersion[0] = '\0';
    const int waiting =
        PollBlock(FIRMWARE_LEN, FIRMWARE_TIMEOUT, false, "Timeout - reading firmware info!");
    if (nBytesR == FIRMWARE_LEN)
        TakeFirmwareText();

    InstallReceiveNotification();
    FlushInQ(com);
    FlushOutQ(com);
    rx_flag = 0;
    ShowSzStatus();
    return waiting;
}

} // namespace dazov
