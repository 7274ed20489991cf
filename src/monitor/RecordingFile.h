#pragma once

// A recording read back from its file of comma-separated values (monitor/MeasurementCsv.h)
// so it can be replayed. The file comes from outside: lines that are not sound rows are left
// out and counted, the first of them with its line number and what was wrong; a file that is
// no recording, too large to be one, or without a single sound row is refused as a whole.
// Recordings made before the measuring window's columns existed read with the window as 0.

#include "monitor/Measurement.h"

#include <istream>
#include <string>
#include <vector>

namespace dazov {

struct RecordedMeasurement
{
    double takenAt = 0.0; // seconds since the recording began
    Measurement m;

    bool operator==(const RecordedMeasurement &) const = default;
};

struct Recording
{
    std::vector<RecordedMeasurement> rows;
    // Why the file cannot be replayed at all; empty when rows holds at least one row.
    std::string refusal;
    long long linesLeftOut = 0;
    long long firstLeftOutLine = 0; // counted from 1, the header being line 1
    std::string firstLeftOutWhy;
};

// Larger files are refused before they are read.
constexpr long long RECORDING_MAX_BYTES = 256LL * 1024 * 1024;

Recording ReadRecording(const std::string &path);
Recording ReadRecording(std::istream &in);

} // namespace dazov
