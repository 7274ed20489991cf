#pragma once

// The calibration line as the sensor holds it: slope word = micrometres per pixel x 128,
// intercept word = micrometres + 10000, both unsigned 16-bit.

#include <cstdint>

namespace dazov {

constexpr double MAX_SLOPE = 512.0; // exclusive: 128 x 512 no longer fits a word
constexpr double MIN_INTERCEPT = -10000.0;
constexpr double MAX_INTERCEPT = 55535.0;

struct LineWords
{
    uint16_t slope;
    uint16_t intercept;
};

// True when the words can hold the line: a finite slope in 0 .. below 512 µm/px and a finite
// intercept in -10000 .. 55535 µm. Anything else would wrap into a wrong line.
bool LineFitsWords(double slopeUm, double interceptUm);
// The words of a line, each truncated toward zero.
LineWords EncodeLine(double slopeUm, double interceptUm);

} // namespace dazov
