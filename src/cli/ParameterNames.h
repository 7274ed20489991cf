#pragma once

// How a parameter word is named and read on the command line: its name as the program's
// variables call it, its unit, and its value in that unit.

#include "params/ParameterLimits.h"

#include <string>

namespace dazov {

const char *ParameterName(ParameterWord word);
// "-" for a word without a unit (a mode, a code, a level on the 0..1023 scale).
const char *ParameterUnit(ParameterWord word);
// The word in its unit: the calibration line's words as µm/px and µm, any other as it is.
std::string ParameterValueText(ParameterWord word, uint16_t value);

} // namespace dazov
