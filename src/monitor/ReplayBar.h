#pragma once

// The main panel's replay bar: opens a recording and plays it through the indicators, the
// line graph and the strip chart, at its pace or faster, or row by row, with the row shown
// last beside it. A replay never starts while the sensor is in use (Run, Video or a command),
// and pauses as soon as it is: what the panels show is then the sensor's again.

namespace dazov {

int CC_ReplayOpen(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CC_ReplayPlay(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CC_ReplayStep(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CC_ReplaySpeed(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
// Ends a replay and forgets its recording, before the panels go.
void CloseReplay();

} // namespace dazov
