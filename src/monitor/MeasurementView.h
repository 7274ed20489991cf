#pragma once

// The panels as consumers of measurements: the indicators and the line graph show every
// measurement, the strip chart those of the run loop and of a replay. The sensor's set-point
// and tolerance reported with each measurement it answered now become the parameter set's, so
// the run requests carry them.

#include "monitor/Measurement.h"

namespace dazov {

// Subscribes the set-point echo and the panels' drawing, in that order, at start.
void SubscribePanelsToMeasurements();
// The measurement the panels showed last; nullptr before the first.
const Measurement *ShownMeasurement();

} // namespace dazov
