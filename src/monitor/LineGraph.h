#pragma once

namespace dazov {

// Redraws the line graph (edges, teach windows, cursors) and the measurement indicators.
void PlotVIDEOBarGraph();

int CC_NEDITEdgeLeft(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CC_NEDITEdgeRight(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);

} // namespace dazov
