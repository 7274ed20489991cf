#include "monitor/StripChart.h"

#include "link/Identification.h"
#include "monitor/Measurement.h"
#include "monitor/StripZoom.h"
#include "params/ArrayOps.h"
#include "params/Panels.h"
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

static uint16_t AnalogOutputValue(const Measurement &m)
{
    switch (anaMode) {
    case 0:
        return m.Mvalue;
    case 1:
    case 3:
        return m.anaMax;
    case 2:
    case 4:
        return ShownAnaMin(m);
    default:
        return 0;
    }
}

void PlotRAWGraph(const Measurement &m)
{
    const uint16_t analog = AnalogOutputValue(m);
    Shift(arrayNORM, HISTORY, -STRIP_TRACES, arrayNORM);

    int hi = int(m.tVal) + int(m.tTol);
    int lo = int(m.tVal) - int(m.tTol);
    const int mid = m.tVal;

    const ValueRange zoomed = StripZoomRange(m.tVal, m.tTol, m.Mvalue);
    if (hi > LINE_TOP)
        hi = LINE_TOP;
    if (lo < 1)
        lo = 1;

    arrayNORM[NEWEST] = hi;
    arrayNORM[NEWEST + 1] = lo;
    arrayNORM[NEWEST + 2] = mid;
    arrayNORM[NEWEST + 3] = m.Mvalue;
    arrayNORM[NEWEST + 4] = analog;

    SetCtrlAttribute(pHandle, "StripChart", ATTR_POINTS_PER_SCREEN, POINTS_PER_SCREEN);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_SCROLL_MODE, VAL_CONTINUOUS);
    int zoom = 0;
    GetCtrlVal(pHandle, "StripZoom", &zoom);
    // An empty zoom range is refused by the chart, which then keeps its previous range.
    if (zoom == 0)
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, ccdmaxpixel);
    else
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, zoomed.low,
                           zoomed.high);
    for (int trace = 0; trace < STRIP_TRACES; ++trace)
        SetTraceAttribute(pHandle, "StripChart", trace + 1, ATTR_TRACE_COLOR, traceColors[trace]);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_NUM_TRACES, STRIP_TRACES);
    PlotStripChart(pHandle, "StripChart", arrayNORM, HISTORY);
}

} // namespace dazov
