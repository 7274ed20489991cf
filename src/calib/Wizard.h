#pragma once

// The two-object calibration wizard on the popup panel: pick an object, watch its pixel
// count, accept it with its known size, fit the line. Its state is written by calib.

#include <cstdint>

namespace dazov {

extern double pixel[2];  // captured pixel counts of object 1 and object 2
extern double umeter[2]; // their sizes in micrometres, as typed
extern uint16_t flagstep1;
extern uint16_t flagstep2;
extern double slopeval; // fitted line, micrometres per pixel
extern double interval; // and micrometres at pixel 0
extern double zarray[2];
extern double mse;

// The sensor is in calibration: both objects may be picked.
void OpenWizard();
// Every wizard control dimmed, both boxes unticked, no object captured.
void CloseWizard();

int CC_CheckStep1(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CC_CheckStep2(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CC_ButtonAcceptObject1(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int CC_ButtonAcceptObject2(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int CC_ButtonDoFit(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace dazov
