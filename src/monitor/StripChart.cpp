#include "monitor/StripChart.h"

#include "app/AppState.h"
#include "link/Identification.h"
#include "monitor/ArrayOps.h"
#include "monitor/Measurement.h"
#include "params/ParamVars.h"
#include "ui/UserInterface.h"

#include <cstdint>

namespace dazov {

double arrayNORM[STRIP_TRACES * STRIP_SAMPLES];

constexpr int HISTORY = STRIP_TRACES * STRIP_SAMPLES;
constexpr int NEWEST = HISTORY - STRIP_TRACES;
constexpr int POINTS_PER_SCREEN = STRIP_SAMPLES + 1;
constexpr int LINE_TOP = 1023;

static const int traceColors[STRIP_TRACES] = {0x008000, 0x008000, VAL_BLACK, VAL_RED, VAL_RED};

static uint16_t AnalogOutputValue()
{
    switch (anaMode) {
    case 0:
        return Mvalue;
    case 1:
    case 3:
        return anaMax;
    case 2:
    case 4:
        return anaMin == 1023 ? 1 : anaMin;
    default:
        return 0;
    }
}

void PlotRAWGraph()
{
    const uint16_t analog = AnalogOutputValue();
    Shift(arrayNORM, HISTORY, -STRIP_TRACES, arrayNORM);

    int hi = int(tVal) + int(tTol);
    int lo = int(tVal) - int(tTol);
    const int mid = tVal;

    // Zoom around the set-point, widened to keep the measured value in view.
    int low, high;
    if (tTol < 10) {
        low = int(tVal) - 40;
        high = int(tVal) + 40;
        if (Mvalue > high)
            high = Mvalue + 20;
        if (Mvalue < low)
            low = Mvalue - 20;
    } else {
        low = int(tVal) - 4 * int(tTol);
        high = int(tVal) + 4 * int(tTol);
        if (Mvalue > high)
            high = Mvalue + 50;
        if (Mvalue < low)
            low = Mvalue - 50;
    }
    if (hi > LINE_TOP)
        hi = LINE_TOP;
    if (lo < 1)
        lo = 1;
    if (high > LINE_TOP)
        high = LINE_TOP;
    if (low < 1)
        low = 1;

    arrayNORM[NEWEST] = hi;
    arrayNORM[NEWEST + 1] = lo;
    arrayNORM[NEWEST + 2] = mid;
    arrayNORM[NEWEST + 3] = Mvalue;
    arrayNORM[NEWEST + 4] = analog;

    SetCtrlAttribute(pHandle, "StripChart", ATTR_POINTS_PER_SCREEN, POINTS_PER_SCREEN);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_SCROLL_MODE, VAL_CONTINUOUS);
    int zoom = 0;
    GetCtrlVal(pHandle, "StripZoom", &zoom);
    // An empty zoom range is refused by the chart, which then keeps its previous range.
    if (zoom == 0)
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, ccdmaxpixel);
    else
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, low, high);
    for (int trace = 0; trace < STRIP_TRACES; ++trace)
        SetTraceAttribute(pHandle, "StripChart", trace + 1, ATTR_TRACE_COLOR, traceColors[trace]);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_NUM_TRACES, STRIP_TRACES);
    PlotStripChart(pHandle, "StripChart", arrayNORM, HISTORY);
}

} // namespace dazov
