#pragma once

#include "monitor/Measurement.h"

namespace dazov {

constexpr int STRIP_TRACES = 5;
constexpr int STRIP_SAMPLES = 100;

// The history the strip chart shows: STRIP_SAMPLES samples of STRIP_TRACES values each,
// interleaved by trace, oldest first. It outlives a run: the next one continues it.
extern double arrayNORM[STRIP_TRACES * STRIP_SAMPLES];
// When each sample of the history was taken, in seconds, oldest first; NaN before the first
// measurements.
extern double stripTimes[STRIP_SAMPLES];

// Adds the latest measurement, taken at `takenAt` seconds, to the history and hands the
// history to the chart, unless the chart is paused.
void PlotRAWGraph(const Measurement &m, double takenAt);

// The main panel's pause switch: while it is on, the chart keeps its picture and the history
// goes on taking every measurement; switched off, the chart shows the history at once.
int CC_StripPause(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);

} // namespace dazov
