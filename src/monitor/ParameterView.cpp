/*
 * Redraws the video curve from adcbuf, then the parameter line graph.
 */
#include "monitor/ParameterView.h"

#include "monitor/LineGraph.h"
#include "monitor/VideoCurve.h"

namespace dazov {

void RedrawParameterView()
{
    PlotVIDEOCurve(adcbuf, VideoPositions());
    DrawParameterLineGraph();
}

} // namespace dazov
