#pragma once

// Clearing the analog output's max/min memory.

#include <functional>

namespace dazov {

// True when the sensor answered the reset in time; `onWritten` runs once the request went
// out.
bool ResetAnalogMemory(const std::function<void(bool written)> &onWritten);

} // namespace dazov
