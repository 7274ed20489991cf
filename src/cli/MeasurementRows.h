#pragma once

// A measurement as one row of text: the recording's CSV line (monitor/MeasurementCsv.h), or
// one JSON object per line with the same values under names.

#include "monitor/Measurement.h"

#include <chrono>
#include <string>

namespace dazov::cli {

enum class RowFormat { Csv, Json };

struct RowTime
{
    long long msSinceStart = 0;
    std::chrono::system_clock::time_point wallClock;
};

// Empty for JSON, which names every value in its row.
std::string HeaderRow(RowFormat format);
std::string MeasurementRow(RowFormat format, const RowTime &time, const Measurement &m);

} // namespace dazov::cli
