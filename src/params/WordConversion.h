#pragma once

#include <cstdint>

namespace dazov {

// x truncated toward zero, low 16 bits (a negative x gives its two's complement).
uint16_t FloatToWord(double x);
float SlopeFromWord(uint16_t word);
float InterceptFromWord(uint16_t word);

} // namespace dazov
