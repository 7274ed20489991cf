#pragma once

// The values a parameter set may hold on the panels. An out-of-range word is replaced by a
// fixed substitute, not clipped, except where the substitute is the bound itself.

#include "link/Frame.h"

#include <cstdint>

namespace dazov {

enum ParameterWord {
    W_POWER,
    W_RS232_MODE,
    W_THRESHOLD,
    W_ANA_MODE,
    W_POLARITY,
    W_EMODE,
    W_EBEG,
    W_EEND,
    W_TVAL,
    W_TTOL,
    W_PARA11,
    W_EHARDWARE,
    W_SLOPE,
    W_INTERSECT,
    W_PIXB,
    W_PIXE,
};

// The calibration line's largest words: 500 µm/px and 10000 µm.
constexpr uint16_t MAX_SLOPE_WORD = 64000;
constexpr uint16_t MAX_INTERCEPT_WORD = 20000;

// Words in packet order; pixel bounds follow the sensor's pixel count.
void LimitParameterWords(Words &words, uint16_t pixelCount);

} // namespace dazov
