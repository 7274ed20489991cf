#pragma once

// A measurement as one line of comma-separated values, the same for the program's recording
// and for any command-line program that writes measurements: what each column holds and its
// unit are named in the header line.

#include "monitor/Measurement.h"

#include <chrono>
#include <string>

namespace dazov {

// The header line, ending in a newline.
const std::string &MeasurementCsvHeader();
// One line, ending in a newline: milliseconds since the recording began, the wall-clock time
// (local, ISO 8601 with milliseconds and offset), then the decoded words as they came. An
// analog minimum of 1023 is the sensor's reset memory. The measuring window's start and end
// come last: they were added later, and readers of older files keep their columns.
std::string MeasurementCsvRow(const Measurement &m, long long msSinceStart,
                              std::chrono::system_clock::time_point wallClock);
// "2026-12-17T18:58:00.123+01:00"
std::string IsoLocalTime(std::chrono::system_clock::time_point t);

} // namespace dazov
