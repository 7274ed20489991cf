#pragma once

#include "link/Frame.h"
#include "monitor/Measurement.h"

namespace dazov {

// 0 while a loop runs, 1 otherwise. Written by monitor; other folders end a loop with
// StopLoops.
extern int stop_flag;

// Asks the running loop to end: the run loop at once, the video loop at the end of its pass.
void StopLoops();
bool LoopRuns();
// A loop's answered run request: the measurement goes to every subscriber.
void TakeMeasurement(const Words &reply, MeasuredBy loop);
// Polls measurement frames one after the other until stop_flag is set; commands asked for
// meanwhile get the line between two of them. Each measurement reaches the subscribers once
// the next request is on its way, or at once when a command waits or the loop ends.
void PushRUN();
// The main panel's graph place shows the strip chart, as while the run loop runs.
void ShowStripChartInsteadOfVideo();
// The three main-panel controls that are dimmed while a loop runs (never Stop).
void DimLoopLockedControls(int dimmed);

int CC_BTNRun(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
int CC_BTNStop(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);

} // namespace dazov
