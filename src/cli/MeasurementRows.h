#pragma once

// A measurement as one row of text: CSV with a header row, or one JSON object per line.

#include "monitor/Measurement.h"

#include <string>

namespace dazov::cli {

enum class RowFormat { Csv, Json };

struct RowTime
{
    double msSinceStart = 0.0;
    std::string wallTime; // ISO 8601, UTC, milliseconds
};

// The current wall time in ISO 8601, UTC, with milliseconds.
std::string WallTimeNow();
// Empty for JSON, which names every value in its row.
std::string HeaderRow(RowFormat format);
std::string MeasurementRow(RowFormat format, const RowTime &time, const Measurement &m);

} // namespace dazov::cli
