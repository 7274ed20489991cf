#pragma once

#include "monitor/Measurement.h"

namespace dazov {

constexpr int STRIP_TRACES = 5;
constexpr int STRIP_SAMPLES = 100;

// The history the strip chart shows: STRIP_SAMPLES samples of STRIP_TRACES values each,
// interleaved by trace, oldest first. It outlives a run: the next one continues it.
extern double arrayNORM[STRIP_TRACES * STRIP_SAMPLES];

// Adds the latest measurement to the history and hands the history to the chart.
void PlotRAWGraph(const Measurement &m);

} // namespace dazov
