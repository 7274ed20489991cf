#pragma once

namespace dazov {

// Clears the max/min memory of the sensor's analog output.
int CC_ButtonReset(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace dazov
