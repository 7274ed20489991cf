#include "monitor/VideoCurve.h"

#include "link/Identification.h"
#include "params/Panels.h"
#include "params/VideoArrays.h"
#include "ui/UserInterface.h"

namespace dazov {

uint16_t adcbuf[VIDEO_SAMPLES];

constexpr int CURVE_COLOR = VAL_RED;
constexpr int THRESHOLD_COLOR = VAL_DK_GREEN;

const double *VideoPositions()
{
    return ccdtype == RESTRICTED_SENSOR ? xSArray : xArray;
}

void PlotVIDEOCurve(const uint16_t *samples, const double *positions)
{
    SetAxisScalingMode(pHandle, "VideoGraph", VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1023.0);
    DeleteGraphPlot(pHandle, "VideoGraph", -1, VAL_IMMEDIATE_DRAW);
    PlotXY(pHandle, "VideoGraph", positions, samples, VIDEO_SAMPLES, CURVE_COLOR);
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
