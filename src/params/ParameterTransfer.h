#pragma once

// The parameter set to and from the sensor's RAM or EEPROM, as values: no panel is involved.

#include "link/Exchange.h"
#include "params/ParameterSet.h"

namespace dazov {

constexpr int RAM = 1;
constexpr int EEPROM = 2;
constexpr int DATFILE = 3;

struct ParameterRead
{
    Outcome outcome = Outcome::TimedOut;
    ParameterSet set; // the sensor's set when answered
};

// Asks for the set in RAM or EEPROM. The request carries `packet` (the sensor looks only at
// the code); `onWritten` runs once the request went out, with whether all of it did.
ParameterRead ReadSensorParameters(int target, const ParameterSet &packet,
                                   const std::function<void(bool written)> &onWritten = {});
// Writes the set to RAM or EEPROM; the sensor does not answer. True when all of it went out.
bool WriteSensorParameters(int target, const ParameterSet &set);

} // namespace dazov
