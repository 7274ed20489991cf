#include "monitor/LineGraph.h"

#include "app/AppState.h"
#include "link/Identification.h"
#include "monitor/Measurement.h"
#include "params/ParamVars.h"
#include "ui/UserInterface.h"

#include <cstdint>

namespace dazov {

constexpr int EDGE_RED = VAL_RED;
constexpr int TEACH_GREEN = VAL_GREEN;
constexpr double CURSOR_HEIGHT = 0.75;
constexpr double EDIT_CURSOR_HEIGHT = 1.0;

static uint16_t EvaluatedPosition()
{
    switch (eMode) {
    case 0:
        return Ledge;
    case 1:
        return Redge;
    default:
        return Ledge == 0 || Redge == 0 ? 1 : uint16_t((Ledge + Redge) / 2);
    }
}

static void ShowIndicators()
{
    SetCtrlVal(pHandle, "ShowLedge", Ledge);
    SetCtrlVal(pHandle, "ShowRedge", Redge);
    SetCtrlVal(pHandle, "ShowMvalue", Mvalue);
    SetCtrlVal(pHandle, "ShowMvalue2", Mvalue);
    SetCtrlVal(pHandle, "ShowUmValue", unsigned(umValue));
    SetCtrlVal(pHandle, "ShowTVal", tVal);
    SetCtrlVal(pHandle, "ShowTTol", tTol);
    SetCtrlVal(pHandle, "ShowAnaMax", anaMax);
    if (anaMin == 1023)
        anaMin = 1;
    SetCtrlVal(pHandle, "ShowAnaMin", anaMin);

    int ticked = 0;
    GetCtrlVal(pPopup, "CheckStep1", &ticked);
    if (ticked == 1)
        SetCtrlVal(pPopup, "ShowPixObject1", Mvalue);
    GetCtrlVal(pPopup, "CheckStep2", &ticked);
    if (ticked == 1)
        SetCtrlVal(pPopup, "ShowPixObject2", Mvalue);
}

static uint16_t Clamped(uint16_t position)
{
    if (position < pixB)
        position = pixB;
    if (position > pixE)
        position = pixE;
    if (position == 0)
        position = 1;
    if (position > ccdmaxpixel)
        position = ccdmaxpixel;
    return position;
}

static void DrawBar(int x1, int x2, double y1, double y2, int color)
{
    PlotRectangle(pHandle, "LineGraph", x1, y1, x2, y2, color, color);
}

// Windows at the left end start at pixel 1 and those past the line end at 1024.
static void DrawTeachWindow(int left, int right)
{
    DrawBar(left < 0 ? 1 : left, right > 1023 ? 1024 : right, 0.0, 0.35, TEACH_GREEN);
}

void PlotVIDEOBarGraph()
{
    const uint16_t evaluated = EvaluatedPosition();
    ShowIndicators();
    if (ccdtype != RESTRICTED_SENSOR)
        pixE = ccdmaxpixel;
    SetAxisScalingMode(pHandle, "LineGraph", VAL_XAXIS, VAL_MANUAL, 1.0, pixE);
    SetGraphCursor(pHandle, "LineGraph", 2, eBeg, CURSOR_HEIGHT);
    SetGraphCursor(pHandle, "LineGraph", 3, eEnd, CURSOR_HEIGHT);
    DeleteGraphPlot(pHandle, "LineGraph", -1, VAL_DELAYED_DRAW);

    const int p = Clamped(evaluated);
    SetGraphCursor(pHandle, "LineGraph", 1, p, CURSOR_HEIGHT);

    if (edcnt == 1 && mvstart < mvend) {
        DrawBar(Ledge, pixE, 0.25, 1.0, EDGE_RED);
    } else if (edcnt == 1) {
        DrawBar(1, Ledge, 0.25, 1.0, EDGE_RED);
    } else {
        DrawBar(1, Ledge, 0.25, 1.0, EDGE_RED);
        DrawBar(Redge, pixE, 0.25, 1.0, EDGE_RED);
    }

    if (eMode == 2) {
        if (edcnt == 0)
            return;
        const int h = tVal / 2;
        const int t = tTol / 2;
        DrawTeachWindow(p - h - t, p - h + t);
        DrawBar(p + h - t, p + h + t, 0.0, 0.35, TEACH_GREEN);
    } else {
        DrawTeachWindow(int(tVal) - int(tTol), int(tVal) + int(tTol));
    }
}

int CC_NEDITEdgeLeft(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    uint16_t v = 0;
    GetCtrlVal(panel, control, &v);
    if (v < pixB) {
        v = pixB;
        eBeg = v;
    }
    if (v > pixE) {
        v = pixE > 0 ? uint16_t(pixE - 1) : 0; // no wrap below the first pixel
        eBeg = v;
    }
    SetCtrlVal(panel, control, v);
    SetGraphCursor(pHandle, "LineGraph", 2, v, EDIT_CURSOR_HEIGHT);
    return 0;
}

int CC_NEDITEdgeRight(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    uint16_t v = 0;
    GetCtrlVal(panel, control, &v);
    if (v > pixE) {
        v = pixE;
        eEnd = v;
    }
    if (v < pixB) {
        v = pixB < 0xFFFF ? uint16_t(pixB + 1) : pixB;
        eEnd = v;
    }
    SetCtrlVal(panel, control, v);
    SetGraphCursor(pHandle, "LineGraph", 3, v, EDIT_CURSOR_HEIGHT);
    return 0;
}

} // namespace dazov
