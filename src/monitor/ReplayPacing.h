#pragma once

// When the rows of a recording are due while it is replayed at some multiple of its pace.

#include "monitor/RecordingFile.h"

#include <cstddef>
#include <vector>

namespace dazov {

// Playing started with row `from` shown `elapsed` seconds ago at `speed` times the recorded
// pace: the last row due by now (`from` itself at least).
std::size_t DueRow(const std::vector<RecordedMeasurement> &rows, std::size_t from, double speed,
                   double elapsed);

} // namespace dazov
