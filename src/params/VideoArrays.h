#pragma once

// Where the video samples sit on the pixel line and the threshold line drawn over them.
// Written by params (threshold, restricted window) and by app when the sensor is identified.

#include <cstdint>

namespace dazov {

constexpr int VIDEO_SAMPLES = 256;

extern uint16_t thdArray[VIDEO_SAMPLES];
extern double xArray[VIDEO_SAMPLES];
extern double xSArray[VIDEO_SAMPLES];

// Every point of the threshold line at this level.
void FillThreshold(uint16_t threshold);

} // namespace dazov
