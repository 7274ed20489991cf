#pragma once

// The parameter set as a value: the sixteen words in packet order, and the program's current
// set, the parameter variables, taken as such a value and given back.

#include "link/Frame.h"
#include "params/ParameterLimits.h"
#include "params/WordFile.h"

#include <string>

namespace dazov {

struct ParameterSet
{
    Words words{};

    uint16_t operator[](ParameterWord word) const { return words[word]; }
    uint16_t &operator[](ParameterWord word) { return words[word]; }
    bool operator==(const ParameterSet &) const = default;
};

ParameterSet CurrentParameters();
void SetCurrentParameters(const ParameterSet &set);
// Every word as the panels can hold it; the pixel bounds follow the sensor's pixel count.
ParameterSet LimitedParameters(ParameterSet set, uint16_t pixelCount);

struct ParameterFile
{
    WordFileRead result = WordFileRead::Unreadable;
    ParameterSet set; // only when the result is Ok
};

ParameterFile ReadParameterFile(const char *path);
bool WriteParameterFile(const char *path, const ParameterSet &set);
// What WriteParameterFile writes, for another destination.
std::string ParameterFileText(const ParameterSet &set);

} // namespace dazov
