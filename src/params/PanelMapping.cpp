/*
 * Carries the parameters between the variables and the controls of two panels. Reading converts
 * slope and intercept to their word form; writing first limits the variables, so that the controls
 * show the limited values, and only then marks unsent edits and redraws the graphs. For the
 * restricted sensor both directions also carry the pixel window and rebuild the shifted positions
 * in xSArray, which therefore follow each change of pix1.
 */
#include "params/PanelMapping.h"

#include "link/Identification.h"
#include "params/ArrayOps.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterLimits.h"
#include "params/ParameterSet.h"
#include "params/UnsentEdits.h"
#include "params/VideoArrays.h"
#include "params/WordConversion.h"
#include "ui/UserInterface.h"

namespace dazov {

// Null until the program installs a redraw, so it is tested before the call.
static ParameterViewRedraw redrawParameterView;

void SetParameterViewRedraw(ParameterViewRedraw redraw)
{
    redrawParameterView = redraw;
}

// One variable, two controls: reading and writing must both pick by sensor type, or a value would
// land in the control the other does not use.
static ControlName Para11Control()
{
    return ccdtype == SENSOR_WITH_PARA11B ? ControlName("SetPara11B") : ControlName("SetPara11");
}

// The restricted window starts pix1 pixels in: the samples sit pix1 / 5 places later.
static void ShiftRestrictedPositions()
{
    // Whole places only: pix1 = 53 shifts by 10, and the first 10 positions become 0.0.
    const int s = pix1 / 5;
    if (s > 0)
        Shift(xArray, VIDEO_SAMPLES, s, xSArray);
    else
        Copy1D(xArray, VIDEO_SAMPLES, xSArray);
}

void GetPanelValues()
{
    GetCtrlVal(pHandle, "SetPower", &power);
    GetCtrlVal(pHandle, "SetRs232Mode", &rs232Mode);
    GetCtrlVal(pHandle, "NUMVideoThreshold", &vThd);
    GetCtrlVal(pHandle, "SetAnaMode", &anaMode);
    GetCtrlVal(pHandle, "SetPolarity", &polarity);
    GetCtrlVal(pHandle, "SetEMode", &eMode);
    GetCtrlVal(pHandle, "NEDITEdgeLeft", &eBeg);
    GetCtrlVal(pHandle, "NEDITEdgeRight", &eEnd);
    GetCtrlVal(pHandle, "NEDITTeach", &tVal);
    GetCtrlVal(pHandle, "NEDITTolerance", &tTol);
    GetCtrlVal(pHandle, "SetEHardware", &eHardware);

    if (ccdtype == RESTRICTED_SENSOR) {
        GetCtrlVal(pPopup, "NEDITPixBeg", &pix1);
        GetCtrlVal(pPopup, "NEDITPixEnd", &pix2);
        para15 = pix1;
        para16 = pix2;
        ShiftRestrictedPositions();
    }
    GetCtrlVal(pPopup, Para11Control(), &para11);

    float slopeShown = 0.0f;
    float interceptShown = 0.0f;
    GetCtrlVal(pPopup, "SetSlope", &slopeShown);
    GetCtrlVal(pPopup, "SetIntersect", &interceptShown);
    // The slope word counts in 1/128: 1.5 becomes 192.
    slope = FloatToWord(double(slopeShown) * 128.0);
    // The offset of 10000 keeps negative intercepts within an unsigned word: -200 becomes 9800.
    intersect = FloatToWord(double(interceptShown) + 10000.0);
}

static void LimitParameters()
{
    SetCurrentParameters(LimitedParameters(CurrentParameters(), ccdmaxpixel));
}

static void ShowParameters()
{
    SetCtrlVal(pHandle, "SetPower", power);
    SetCtrlVal(pHandle, "SetRs232Mode", rs232Mode);
    SetCtrlVal(pHandle, "NUMVideoThreshold", vThd);
    SetCtrlVal(pHandle, "SetAnaMode", anaMode);
    SetCtrlVal(pHandle, "SetPolarity", polarity);
    SetCtrlVal(pHandle, "SetEMode", eMode);
    SetCtrlVal(pHandle, "NEDITEdgeLeft", eBeg);
    SetCtrlVal(pHandle, "NEDITEdgeRight", eEnd);
    // ShowTTol and ShowTVal only display; GetPanelValues reads the tolerance and set-point from
    // NEDITTolerance and NEDITTeach.
    SetCtrlVal(pHandle, "ShowTTol", tTol);
    SetCtrlVal(pHandle, "ShowTVal", tVal);
    SetCtrlVal(pHandle, "NEDITTeach", tVal);
    SetCtrlVal(pHandle, "NEDITTolerance", tTol);
    SetCtrlVal(pHandle, "SetEHardware", eHardware);

    SetCtrlVal(pPopup, "SetSlope", double(SlopeFromWord(slope)));
    SetCtrlVal(pPopup, "SetIntersect", double(InterceptFromWord(intersect)));
    SetCtrlVal(pPopup, Para11Control(), para11);
}

void SetPanelValues()
{
    LimitParameters();
    ShowParameters();

    FillThreshold(vThd);
    if (ccdtype == RESTRICTED_SENSOR) {
        // Taken after limiting, so that the window shown and the shift both use the limited
        // values.
        pix1 = para15;
        pix2 = para16;
        SetCtrlVal(pPopup, "NEDITPixBeg", pix1);
        SetCtrlVal(pPopup, "NEDITPixEnd", pix2);
        ShiftRestrictedPositions();
        // An end of 0 is replaced by 1024 in the variable only: the control has already been
        // written and keeps showing 0.
        if (pix2 == 0)
            pix2 = 1024;
    }
    MarkUnsentParameters();
    if (redrawParameterView)
        redrawParameterView();
}

} // namespace dazov
