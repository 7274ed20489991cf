/*
 * Each measurement becomes one five-value sample at the end of a rolling history, which first
 * moves up by one sample and so drops its oldest. The whole history is then handed to the chart
 * again. While the chart is paused, the history and the zoom range are still updated, so that
 * resuming can draw at once. The zoom range comes from the newest measurement alone and is empty
 * until there is one, so the history must not be drawn earlier.
 */
#include "monitor/StripChart.h"

#include "link/Identification.h"
#include "monitor/Measurement.h"
#include "monitor/StripZoom.h"
#include "params/ArrayOps.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace dazov {

double arrayNORM[STRIP_TRACES * STRIP_SAMPLES];
double stripTimes[STRIP_SAMPLES];

constexpr int HISTORY = STRIP_TRACES * STRIP_SAMPLES;
// Index 495, where the newest sample's first value goes; its other four follow.
constexpr int NEWEST = HISTORY - STRIP_TRACES;
constexpr int POINTS_PER_SCREEN = STRIP_SAMPLES + 1;
constexpr int LINE_TOP = 1023;

// In the order the values are stored: upper and lower limit, set-point, measured value, analog
// output.
static const int traceColors[STRIP_TRACES] = {0x008000, 0x008000, VAL_BLACK, VAL_RED, VAL_RED};

// The y range for the newest sample with the zoom switched on.
static std::optional<ValueRange> newestZoom;

// No sample has a time before the first measurement.
[[maybe_unused]] static const bool stripTimesUnknown = [] {
    std::fill(std::begin(stripTimes), std::end(stripTimes),
              std::numeric_limits<double>::quiet_NaN());
    return true;
}();

// The value plotted as the analog output depends on anaMode; a mode outside 0..4 plots as 0.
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

// newestZoom must hold a range here, since it is dereferenced whenever the zoom is on.
static void ShowHistory()
{
    SetCtrlAttribute(pHandle, "StripChart", ATTR_POINTS_PER_SCREEN, POINTS_PER_SCREEN);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_SCROLL_MODE, VAL_CONTINUOUS);
    int zoom = 0;
    GetCtrlVal(pHandle, "StripZoom", &zoom);
    // An empty zoom range is refused by the chart, which then keeps its previous range.
    if (zoom == 0)
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, ccdmaxpixel);
    else
        SetAxisScalingMode(pHandle, "StripChart", VAL_LEFT_YAXIS, VAL_MANUAL, newestZoom->low,
                           newestZoom->high);
    for (int trace = 0; trace < STRIP_TRACES; ++trace)
        SetTraceAttribute(pHandle, "StripChart", trace + 1, ATTR_TRACE_COLOR, traceColors[trace]);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_NUM_TRACES, STRIP_TRACES);
    PlotStripChartAtTimes(pHandle, "StripChart", arrayNORM, HISTORY, stripTimes);
}

static bool Paused()
{
    int paused = 0;
    GetCtrlVal(pHandle, "StripPause", &paused);
    return paused != 0;
}

void PlotRAWGraph(const Measurement &m, double takenAt)
{
    const uint16_t analog = AnalogOutputValue(m);
    // One sample is five places in the interleaved array but one in stripTimes. Both arrays must
    // move together to keep values and times paired.
    Shift(arrayNORM, HISTORY, -STRIP_TRACES, arrayNORM);
    Shift(stripTimes, STRIP_SAMPLES, -1, stripTimes);

    // Computed as int because a tolerance larger than the set-point gives a negative lower limit:
    // 20 and 30 give -10, which is then raised to 1.
    int hi = int(m.tVal) + int(m.tTol);
    int lo = int(m.tVal) - int(m.tTol);
    const int mid = m.tVal;

    newestZoom = StripZoomRange(m.tVal, m.tTol, m.Mvalue);
    if (hi > LINE_TOP)
        hi = LINE_TOP;
    if (lo < 1)
        lo = 1;

    arrayNORM[NEWEST] = hi;
    arrayNORM[NEWEST + 1] = lo;
    arrayNORM[NEWEST + 2] = mid;
    arrayNORM[NEWEST + 3] = m.Mvalue;
    arrayNORM[NEWEST + 4] = analog;
    stripTimes[STRIP_SAMPLES - 1] = takenAt;

    if (!Paused())
        ShowHistory();
}

int CC_StripPause(int, int, int event, void *, int, int)
{
    // The chart keeps one point more than the history, which after a pause is from before it.
    if (event == EVENT_COMMIT && !Paused() && newestZoom) {
        ClearStripChart(pHandle, "StripChart");
        ShowHistory();
    }
    return 0;
}

} // namespace dazov
