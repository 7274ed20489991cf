#pragma once

#include <cstdint>

namespace dazov {

// Asks the sensor for its hardware words and applies them as below; the result of
// GetHARDWAREInfo.
int IdentifySensor();
// What an identified sensor changes in the program: its pixel range, the sample positions
// of the video line, the popup's sensor description and controls, and the analog-output
// controls its board has. previousPixB and previousType are the first pixel and the sensor
// type before the sensor was asked.
void ApplyHardwareInfo(uint16_t previousPixB, uint16_t previousType);

} // namespace dazov
