#pragma once

#include "params/VideoArrays.h"

#include <cstdint>

namespace dazov {

// The latest video line, 0..1023 per sample. Written by monitor's video reads.
extern uint16_t adcbuf[VIDEO_SAMPLES];

// Samples first .. first + count - 1 of adcbuf now hold bytes the sensor sent.
void MarkSamplesArrived(int first, int count);
// A new sensor: none of adcbuf is its line.
void ForgetVideoLine();
// Draws adcbuf over the positions; a sample no block has brought yet is a gap in the curve,
// not a dark pixel.
void PlotVIDEOCurve(const uint16_t *samples, const double *positions);
// xSArray for the 1280-pixel sensor with its restricted window, xArray otherwise.
const double *VideoPositions();

int CC_NUMVideoThreshold(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);

} // namespace dazov
