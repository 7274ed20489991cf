#pragma once

#include "params/ParameterTransfer.h"
#include "ui/UserInterface.h"

namespace dazov {

// Written by params; app and monitor set RAM through SelectRamTarget.
extern int target;
extern char file_name[MAX_PATHNAME_LEN];

// Reads the set from the sensor into the variables (not from a file: that is loaded before)
// and shows it on the panels; a set received is the unedited one.
void PushGET(int t);
// Ticks RBTRam, unticks the others and makes RAM the target.
void SelectRamTarget();

int CC_RBTRam(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
int CC_RBTEeprom(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CC_RBTFile(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int CC_BTNGet(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
int CC_BTNSend(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);

} // namespace dazov
