#pragma once

// The calibration line as the sensor holds it: slope word = micrometres per pixel x 128,
// intercept word = micrometres + 10000, both unsigned 16-bit.

#include <cstdint>

namespace dazov {

// The line the parameter set holds unchanged: a larger word would be limited by the next Get
// and Send, and a negative one would wrap.
constexpr double MIN_SLOPE = 0.0;
constexpr double MAX_SLOPE = 500.0;
constexpr double MIN_INTERCEPT = -10000.0;
constexpr double MAX_INTERCEPT = 10000.0;

struct LineWords
{
    uint16_t slope;
    uint16_t intercept;
};

// A finite slope whose word is 0 to 64000 (0 to 500 µm/px).
bool SlopeFitsParameterSet(double slopeUm);
// A finite intercept whose word is 0 to 20000 (-10000 to 10000 µm).
bool InterceptFitsParameterSet(double interceptUm);
// The words of a line, each truncated toward zero.
LineWords EncodeLine(double slopeUm, double interceptUm);

} // namespace dazov
