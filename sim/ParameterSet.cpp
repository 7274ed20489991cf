/*
 * Builds the settings that a new sensor holds in both its RAM and EEPROM sets; only the two range
 * ends depend on the pixel count.
 */
#include "ParameterSet.h"

namespace vantrel::sim {

ParameterSet defaultParameterSet(Word pixels)
{
    ParameterSet set{};
    set[Param::Power] = 500;
    set[Param::Rs232Mode] = 0;
    set[Param::VideoThreshold] = 512;
    set[Param::AnalogMode] = 0;
    set[Param::Polarity] = 1;
    set[Param::EvaluationMode] = 1;
    set[Param::EvaluationBegin] = 1;
    // This range and the one from PixelBegin to PixelEnd both start at 1, so 512 pixels give 1 to
    // 512.
    set[Param::EvaluationEnd] = pixels;
    set[Param::TeachValue] = 512;
    set[Param::Tolerance] = 100;
    set[Param::Para11] = 0;
    set[Param::EvaluationHardware] = 1;
    set[Param::Slope] = 4200;
    set[Param::Intersect] = 9950;
    set[Param::PixelBegin] = 1;
    set[Param::PixelEnd] = pixels;
    return set;
}

} // namespace vantrel::sim
