#pragma once

// Putting the sensor into calibration, taking it out again, and storing the fitted line in
// its RAM. oldMode is written by calib.

#include <cstdint>
#include <optional>

namespace dazov {

enum { CAL_STOP = 0, CAL_ACTIVATE = 1, CAL_STORE = 2 };

// The evaluation mode to go back to when the calibration ends; none while the sensor is not
// in calibration.
extern std::optional<uint16_t> oldMode;

// Starts the wizard and, when no loop runs, the run loop it watches; returns when that loop
// ends.
int CC_ActivateCalibration(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int CC_DiscardCalibration(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int CC_ButtonSaveCalValues(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);

} // namespace dazov
