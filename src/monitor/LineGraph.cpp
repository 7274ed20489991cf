/*
 * Draws the line graph as coloured rectangles in pixel coordinates with three cursors: 1 for the
 * position, 2 and 3 for the begin and end of the evaluation window. Each full redraw deletes the
 * old plots before adding new ones. A measurement redraw takes edges and teach values from the
 * Measurement, but the mode and window from the shared parameter variables. The two edit callbacks
 * correct an entry against that window and move their cursor without redrawing the bars.
 */
#include "monitor/LineGraph.h"

#include "link/Identification.h"
#include "monitor/EvaluatedPosition.h"
#include "monitor/Measurement.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "ui/UserInterface.h"

#include <cstdint>

namespace dazov {

constexpr int EDGE_RED = VAL_RED;
constexpr int BACKGROUND_GREY = 0xA0A0A0;
constexpr double CURSOR_HEIGHT = 0.75;
constexpr double EDIT_CURSOR_HEIGHT = 1.0;

static void ShowIndicators(const Measurement &m)
{
    SetCtrlVal(pHandle, "ShowLedge", m.Ledge);
    SetCtrlVal(pHandle, "ShowRedge", m.Redge);
    SetCtrlVal(pHandle, "ShowMvalue", m.Mvalue);
    SetCtrlVal(pHandle, "ShowMvalue2", m.Mvalue);
    SetCtrlVal(pHandle, "ShowUmValue", unsigned(m.umValue));
    SetCtrlVal(pHandle, "ShowTVal", m.tVal);
    SetCtrlVal(pHandle, "ShowTTol", m.tTol);
    SetCtrlVal(pHandle, "ShowAnaMax", m.anaMax);
    SetCtrlVal(pHandle, "ShowAnaMin", ShownAnaMin(m));

    // A ticked box makes its field follow the measurement; once unticked, the field keeps the last
    // value written here.
    int ticked = 0;
    GetCtrlVal(pPopup, "CheckStep1", &ticked);
    if (ticked == 1)
        SetCtrlVal(pPopup, "ShowPixObject1", m.Mvalue);
    GetCtrlVal(pPopup, "CheckStep2", &ticked);
    if (ticked == 1)
        SetCtrlVal(pPopup, "ShowPixObject2", m.Mvalue);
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

void DrawInitialLineGraph()
{
    DeleteGraphPlot(pHandle, "LineGraph", -1, VAL_DELAYED_DRAW);
    SetGraphCursor(pHandle, "LineGraph", 1, tVal, EDIT_CURSOR_HEIGHT);
    SetGraphCursor(pHandle, "LineGraph", 2, eBeg, EDIT_CURSOR_HEIGHT);
    SetGraphCursor(pHandle, "LineGraph", 3, eEnd, EDIT_CURSOR_HEIGHT);
    DrawBar(int(tVal) - int(tTol), int(tVal) + int(tTol), 0.0, 0.25, TEACH_GREEN);
}

void DrawParameterLineGraph()
{
    // For the restricted sensor the axis stops at pix2, though the grey background still spans
    // ccdmaxpixel.
    const int lastPixel = ccdtype == RESTRICTED_SENSOR ? pix2 : ccdmaxpixel;
    SetAxisScalingMode(pHandle, "LineGraph", VAL_XAXIS, VAL_MANUAL, 1.0, lastPixel);
    SetGraphCursor(pHandle, "LineGraph", 2, eBeg, CURSOR_HEIGHT);
    SetGraphCursor(pHandle, "LineGraph", 3, eEnd, CURSOR_HEIGHT);
    // The grey background hides whatever was drawn before, so drop it rather than let the
    // graph collect a pair of rectangles with every Get.
    DeleteGraphPlot(pHandle, "LineGraph", -1, VAL_DELAYED_DRAW);
    PlotRectangle(pHandle, "LineGraph", 0.0, 0.0, ccdmaxpixel, 1.0, BACKGROUND_GREY,
                  BACKGROUND_GREY);
    DrawBar(int(tVal) - int(tTol), int(tVal) + int(tTol), 0.0, 0.25, TEACH_GREEN);
}

void PlotVIDEOBarGraph(const Measurement &m)
{
    const uint16_t evaluated = EvaluatedPosition(eMode, m.Ledge, m.Redge);
    ShowIndicators(m);
    SetAxisScalingMode(pHandle, "LineGraph", VAL_XAXIS, VAL_MANUAL, 1.0, pixE);
    SetGraphCursor(pHandle, "LineGraph", 2, eBeg, CURSOR_HEIGHT);
    SetGraphCursor(pHandle, "LineGraph", 3, eEnd, CURSOR_HEIGHT);
    DeleteGraphPlot(pHandle, "LineGraph", -1, VAL_DELAYED_DRAW);

    // Keeps the cursor inside the window even when an edge is missing: a left edge of 0 in mode 0
    // with pixB 200 gives 200.
    const int p = ClampedPosition(evaluated, pixB, pixE, ccdmaxpixel);
    SetGraphCursor(pHandle, "LineGraph", 1, p, CURSOR_HEIGHT);

    // With one edge, mvstart below mvend colours from the edge to pixE, otherwise from pixel 1 to
    // the edge. Any other count colours both outer sides: edges 300 and 700 with pixE 1024 give
    // 1..300 and 700..1024.
    if (m.edcnt == 1 && m.mvstart < m.mvend) {
        DrawBar(m.Ledge, pixE, 0.25, 1.0, EDGE_RED);
    } else if (m.edcnt == 1) {
        DrawBar(1, m.Ledge, 0.25, 1.0, EDGE_RED);
    } else {
        DrawBar(1, m.Ledge, 0.25, 1.0, EDGE_RED);
        DrawBar(m.Redge, pixE, 0.25, 1.0, EDGE_RED);
    }

    // Here tVal acts as a width centred on p, with a tolerance window at each end: p 500, tVal 200
    // and tTol 20 give 390..410 and 590..610. Without edges there is no centre to place them
    // around. In the other modes tVal is itself a position.
    if (eMode == 2) {
        if (m.edcnt == 0)
            return;
        const int h = m.tVal / 2;
        const int t = m.tTol / 2;
        DrawTeachWindow(p - h - t, p - h + t);
        DrawBar(p + h - t, p + h + t, 0.0, 0.35, TEACH_GREEN);
    } else {
        DrawTeachWindow(int(m.tVal) - int(m.tTol), int(m.tVal) + int(m.tTol));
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
        SetWindowBegin(v);
    }
    // Tested after the lower bound, so this one wins: with pixE 800 an entry of 900 becomes 799,
    // while 800 itself passes.
    if (v > pixE) {
        v = pixE > 0 ? uint16_t(pixE - 1) : 0; // no wrap below the first pixel
        SetWindowBegin(v);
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
        SetWindowEnd(v);
    }
    if (v < pixB) {
        // At 0xFFFF the addition would wrap to 0, so pixB is taken unchanged.
        v = pixB < 0xFFFF ? uint16_t(pixB + 1) : pixB;
        SetWindowEnd(v);
    }
    SetCtrlVal(panel, control, v);
    SetGraphCursor(pHandle, "LineGraph", 3, v, EDIT_CURSOR_HEIGHT);
    return 0;
}

} // namespace dazov
