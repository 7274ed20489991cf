#pragma once

namespace dazov {

// Has the sensor take its current measured value as the set-point, then reads the RAM set
// back so the panel shows the set-point the sensor now uses.
int CC_ButtonTeach(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace dazov
