#pragma once

#include "monitor/VideoLine.h"

#include <cstdint>

namespace dazov {

// Draws adcbuf over the positions; a sample no block has brought yet is a gap in the curve,
// not a dark pixel.
void PlotVIDEOCurve(const uint16_t *samples, const double *positions);

int CC_NUMVideoThreshold(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);

} // namespace dazov
