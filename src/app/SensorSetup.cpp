/*
 * Adapts the program to the sensor that answered. IdentifySensor asks for the hardware words and,
 * on success, ApplyHardwareInfo sets the pixel range, the graph's axis and the sample positions,
 * then lets ApplySensorType set up the popup and finally dims or frees the analog-output controls
 * by board type. The steps share the globals ccdtype, ccdmaxpixel and pcbtype, and the earlier
 * first pixel and type are passed along because the new answer may replace them.
 */
#include "app/SensorSetup.h"

#include "link/Identification.h"
#include "link/SensorTypes.h"
#include "params/ArrayOps.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/VideoArrays.h"
#include "ui/UserInterface.h"

#include <initializer_list>

namespace dazov {

constexpr uint16_t BOARD_WITH_ANALOG_OUTPUT = 100;
constexpr uint16_t BOARD_WITHOUT_ANALOG_OUTPUT = 400;

static void FillSamplePositions(uint16_t previousPixB)
{
    // Each step is the pixel count divided by 256, so 1024 pixels give 4 and sample 10 stands at
    // pixel 40. An unlisted count is replaced by 256 with step 1.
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
        // The division drops the remainder: a first pixel of 12 gives a shift of 2, and one below
        // 5 gives none, so xSArray stays a plain copy.
        const int s = previousPixB / 5;
        if (s > 0)
            Shift(xArray, VIDEO_SAMPLES, s, xSArray);
    }
}

static void SetVisibility(int panel, ControlName control, Visibility visibility)
{
    // Unchanged leaves the control as an earlier sensor type set it.
    if (visibility != Visibility::Unchanged)
        SetCtrlAttribute(panel, control, ATTR_VISIBLE, visibility == Visibility::Shown);
}

// The panel's window is read into the parameters only while the sensor is known to have
// one. A sensor that has just turned out to have one takes the window the panel shows,
// instead of none at all.
static void TakeRestrictedWindowFromPanel()
{
    GetCtrlVal(pPopup, "NEDITPixBeg", &pix1);
    GetCtrlVal(pPopup, "NEDITPixEnd", &pix2);
    TakeRestrictedWindow();
}

static void ApplySensorType(uint16_t previousType)
{
    const SensorType *sensor = FindSensorType(ccdtype, ccdresolution);
    // An unknown type and resolution leave the popup as it is.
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
        SetPixelRange(sensor->first, sensor->last);
        break;
    case PixelLimits::RestrictedWindow:
        // Only on a change of type; otherwise the panel's window would replace the one in the
        // parameters at every identification.
        if (previousType != ccdtype)
            TakeRestrictedWindowFromPanel();
        SetPixelRange(para15, para16);
        break;
    }
}

static void DimAnalogOutput(int dimmed)
{
    SetCtrlAttribute(pPopup, "SetPara11", ATTR_DIMMED, dimmed);
    for (ControlName control :
         ControlNames{"SetAnaMode", "AnaAuxControl", "ShowAnaMax", "ShowAnaMin"})
        SetCtrlAttribute(pHandle, control, ATTR_DIMMED, dimmed);
}

int IdentifySensor()
{
    // Read before the sensor is asked, as its answer may overwrite both globals.
    const uint16_t previousPixB = pixB;
    const uint16_t previousType = ccdtype;
    const int result = GetHARDWAREInfo();
    if (result == 1)
        ApplyHardwareInfo(previousPixB, previousType);
    return result;
}

void ApplyHardwareInfo(uint16_t previousPixB, uint16_t previousType)
{
    FitPixelRangeToSensor();
    SetAxisScalingMode(pHandle, "VideoGraph", VAL_XAXIS, VAL_MANUAL, 1.0, ccdmaxpixel);
    FillSamplePositions(previousPixB);
    ApplySensorType(previousType);

    // Other board types leave the dimming alone.
    if (pcbtype == BOARD_WITH_ANALOG_OUTPUT) {
        DimAnalogOutput(0);
    } else if (pcbtype == BOARD_WITHOUT_ANALOG_OUTPUT) {
        DimAnalogOutput(1);
        SetCtrlAttribute(pHandle, "SetRs232Mode", ATTR_DIMMED, 1);
    }
}

} // namespace dazov
