#pragma once

// The video loop: one measurement exchange per pass, then the CCD's video line read as raw
// blocks with the receive notification removed, drawn with the threshold line.

#include "monitor/VideoLine.h"

namespace dazov {

// Runs passes until stop_flag is set, then undims the controls.
void PushVIDEO();

int CC_BTNVideo(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);

} // namespace dazov
