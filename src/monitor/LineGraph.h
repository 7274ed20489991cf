#pragma once

// The line graph: the CCD line as a bar graph with the edges, the evaluated position, the
// teach window and the evaluation window's cursors. All its drawing is here.

#include "monitor/Measurement.h"
#include "ui/UserInterface.h"

namespace dazov {

constexpr int TEACH_GREEN = VAL_GREEN;

// The graph before any sensor was heard: the teach window and the cursors at their start.
void DrawInitialLineGraph();
// The graph as the parameter set describes it: grey line, teach window, window cursors.
void DrawParameterLineGraph();
// Redraws the graph and the measurement indicators from a measurement.
void PlotVIDEOBarGraph(const Measurement &m);

int CC_NEDITEdgeLeft(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CC_NEDITEdgeRight(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);

} // namespace dazov
