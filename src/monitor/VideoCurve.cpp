#include "monitor/VideoCurve.h"

#include "link/Identification.h"
#include "params/Panels.h"
#include "params/VideoArrays.h"
#include "ui/UserInterface.h"

#include <bitset>
#include <cmath>

namespace dazov {

uint16_t adcbuf[VIDEO_SAMPLES];
static std::bitset<VIDEO_SAMPLES> arrived;

constexpr int CURVE_COLOR = VAL_RED;
constexpr int THRESHOLD_COLOR = VAL_DK_GREEN;

const double *VideoPositions()
{
    return ccdtype == RESTRICTED_SENSOR ? xSArray : xArray;
}

void MarkSamplesArrived(int first, int count)
{
    for (int i = first; i < first + count && i < VIDEO_SAMPLES; ++i)
        arrived.set(std::size_t(i));
}

void ForgetVideoLine()
{
    arrived.reset();
}

void PlotVIDEOCurve(const uint16_t *samples, const double *positions)
{
    double shown[VIDEO_SAMPLES];
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        shown[i] = arrived[std::size_t(i)] ? samples[i] : std::nan("");
    SetAxisScalingMode(pHandle, "VideoGraph", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1023.0);
    DeleteGraphPlot(pHandle, "VideoGraph", -1, VAL_IMMEDIATE_DRAW);
    PlotXY(pHandle, "VideoGraph", positions, shown, VIDEO_SAMPLES, CURVE_COLOR);
    PlotXY(pHandle, "VideoGraph", positions, thdArray, VIDEO_SAMPLES, THRESHOLD_COLOR);
}

int CC_NUMVideoThreshold(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    uint16_t threshold = 0;
    GetCtrlVal(panel, control, &threshold);
    FillThreshold(threshold);
    PlotVIDEOCurve(adcbuf, VideoPositions());
    return 0;
}

} // namespace dazov
