#pragma once

#include "Frames.h"

namespace vantrel::sim {

// Positions of the sensor's settings inside a 16-word parameter set.
namespace Param {
enum : std::size_t {
    Power,
    Rs232Mode,
    VideoThreshold,
    AnalogMode,
    Polarity,
    EvaluationMode,
    EvaluationBegin,
    EvaluationEnd,
    TeachValue,
    Tolerance,
    Para11,
    EvaluationHardware,
    Slope,
    Intersect,
    PixelBegin,
    PixelEnd,
};
} // namespace Param

using ParameterSet = Payload;

ParameterSet defaultParameterSet(Word pixels);

} // namespace vantrel::sim
