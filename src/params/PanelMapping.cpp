#include "params/PanelMapping.h"

#include "app/AppState.h"
#include "link/Identification.h"
#include "monitor/ArrayOps.h"
#include "monitor/VideoArrays.h"
#include "monitor/VideoCurve.h"
#include "params/ParamVars.h"
#include "params/WordConversion.h"
#include "ui/UserInterface.h"

namespace dazov {

constexpr int BACKGROUND_GREY = 0xA0A0A0;
constexpr int TEACH_GREEN = VAL_GREEN;

static const char *Para11Control()
{
    return ccdtype == SENSOR_WITH_PARA11B ? "SetPara11B" : "SetPara11";
}

// The restricted window starts pix1 pixels in: the samples sit pix1 / 5 places later.
static void ShiftRestrictedPositions()
{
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
    slope = FloatToWord(double(slopeShown) * 128.0);
    intersect = FloatToWord(double(interceptShown) + 10000.0);
}

static void LimitParameters()
{
    if (power > 1000)
        power = 500;
    if (rs232Mode > 1)
        rs232Mode = 0;
    if (vThd > 950)
        vThd = 950;
    if (vThd < 50)
        vThd = 50;
    if (anaMode > 5)
        anaMode = 0;
    if (polarity > 1)
        polarity = 1;
    if (eMode > 3)
        eMode = 4;
    if (eBeg > ccdmaxpixel)
        eBeg = 1;
    if (eEnd > ccdmaxpixel)
        eEnd = ccdmaxpixel;
    if (eEnd == 0)
        eEnd = 1;
    if (tVal > 1024)
        tVal = 512;
    if (tTol > 512)
        tTol = 128;
    if (eHardware > 3)
        eHardware = 3;
    if (slope > 64000)
        slope = 64000;
    if (intersect > 20000)
        intersect = 20000;
    if (pixB > ccdmaxpixel)
        pixB = 1;
    if (pixE > ccdmaxpixel)
        pixE = ccdmaxpixel;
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

    for (uint16_t &value : thdArray)
        value = vThd;

    if (ccdtype == RESTRICTED_SENSOR) {
        pix1 = para15;
        pix2 = para16;
        SetCtrlVal(pPopup, "NEDITPixBeg", pix1);
        SetCtrlVal(pPopup, "NEDITPixEnd", pix2);
        ShiftRestrictedPositions();
        PlotVIDEOCurve(adcbuf, xSArray);
        if (pix2 == 0)
            pix2 = 1024;
        SetAxisScalingMode(pHandle, "LineGraph", VAL_XAXIS, VAL_MANUAL, 1.0, pix2);
    } else {
        PlotVIDEOCurve(adcbuf, xArray);
        SetAxisScalingMode(pHandle, "LineGraph", VAL_XAXIS, VAL_MANUAL, 1.0, ccdmaxpixel);
    }

    SetGraphCursor(pHandle, "LineGraph", 2, eBeg, 0.75);
    SetGraphCursor(pHandle, "LineGraph", 3, eEnd, 0.75);

    // The grey background hides whatever was drawn before, so drop it rather than let the
    // graph collect a pair of rectangles with every Get.
    DeleteGraphPlot(pHandle, "LineGraph", -1, VAL_DELAYED_DRAW);
    PlotRectangle(pHandle, "LineGraph", 0.0, 0.0, ccdmaxpixel, 1.0, BACKGROUND_GREY,
                  BACKGROUND_GREY);
    const int left = int(tVal) - int(tTol);
    const int right = int(tVal) + int(tTol);
    PlotRectangle(pHandle, "LineGraph", left, 0.0, right, 0.25, TEACH_GREEN, TEACH_GREEN);
}

} // namespace dazov
