/*
 * Redraws the video graph from nothing: samples and threshold line over the same positions, on a
 * fixed value axis. A threshold edit refills the threshold line and redraws with the samples
 * already held, without a new read from the sensor.
 */
#include "monitor/VideoCurve.h"

#include "params/Panels.h"
#include "params/VideoArrays.h"
#include "ui/UserInterface.h"

#include <cmath>

namespace dazov {

constexpr int CURVE_COLOR = VAL_RED;
constexpr int THRESHOLD_COLOR = VAL_DK_GREEN;

void PlotVIDEOCurve(const uint16_t *samples, const double *positions)
{
    double shown[VIDEO_SAMPLES];
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        shown[i] = SampleArrived(i) ? samples[i] : std::nan("");
    SetAxisScalingMode(pHandle, "VideoGraph", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1023.0);
    // -1 deletes every plot; otherwise each redraw would pile two more onto the graph.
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
