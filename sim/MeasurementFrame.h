#pragma once

#include "Measurement.h"

namespace vantrel::sim {

// Positions of the results inside the reply to ORD_RUN.
namespace MeasuredWord {
enum : std::size_t {
    LeftEdge,
    RightEdge,
    Value,
    MicrometresLow,
    MicrometresHigh,
    TeachValue,
    Tolerance,
    EdgeCount,
    RangeStart,
    RangeEnd,
    PixelDelta,
    AnalogMax,
    AnalogMin,
    DigitalInput,
};
} // namespace MeasuredWord

struct AnalogMemory
{
    Word max;
    Word min;
};

Payload measurementPayload(const Measurement &measurement, const ParameterSet &ram,
                           AnalogMemory analog);

} // namespace vantrel::sim
