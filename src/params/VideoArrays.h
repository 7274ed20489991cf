#pragma once

#include <cstdint>

namespace dazov {

constexpr int VIDEO_SAMPLES = 256;

extern uint16_t adcbuf[VIDEO_SAMPLES];
extern uint16_t thdArray[VIDEO_SAMPLES];
extern double xArray[VIDEO_SAMPLES];
extern double xSArray[VIDEO_SAMPLES];

} // namespace dazov
