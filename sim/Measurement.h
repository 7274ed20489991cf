#pragma once

#include "ParameterSet.h"

#include <cstdint>
#include <vector>

namespace vantrel::sim {

// Pixel numbers count from 1; 0 means "no such edge".
struct Measurement
{
    Word leftEdge = 0;
    Word rightEdge = 0;
    Word edgeCount = 0;
    Word value = 0;
    Word rangeStart = 0;
    Word rangeEnd = 0;
    Word pixelDelta = 0;
    std::uint32_t micrometres = 0;
};

Measurement measure(const std::vector<Word> &line, const ParameterSet &set);

} // namespace vantrel::sim
