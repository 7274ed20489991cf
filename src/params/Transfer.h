#pragma once

#include "ui/UserInterface.h"

namespace dazov {

constexpr int RAM = 1;
constexpr int EEPROM = 2;
constexpr int DATFILE = 3;

// Written by params; app and monitor set RAM through SelectRamTarget.
extern int target;
extern char file_name[MAX_PATHNAME_LEN];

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
