/*
 * Turns a measurement into one line of text, ending in a line break for JSON. CSV goes to the
 * recording's own functions, while JSON is formatted here.
 */
#include "cli/MeasurementRows.h"

#include "monitor/MeasurementCsv.h"

#include <cstdio>

namespace dazov::cli {

std::string HeaderRow(RowFormat format)
{
    // The empty string lets callers write the header without asking for the format.
    return format == RowFormat::Json ? std::string() : MeasurementCsvHeader();
}

std::string MeasurementRow(RowFormat format, const RowTime &time, const Measurement &m)
{
    if (format == RowFormat::Csv)
        return MeasurementCsvRow(m, time.msSinceStart, time.wallClock);
    char row[512];
    // The casts match each argument to its format letter, as snprintf cannot convert them itself.
    std::snprintf(row, sizeof row,
                  "{\"ms\":%lld,\"time\":\"%s\",\"left_edge_px\":%u,\"right_edge_px\":%u,"
                  "\"value_px\":%u,\"value_um\":%lu,\"set_point_px\":%u,\"tolerance_px\":%u,"
                  "\"edge_count\":%u,\"analog_max\":%u,\"analog_min\":%u}\n",
                  time.msSinceStart, IsoLocalTime(time.wallClock).c_str(), unsigned(m.Ledge),
                  unsigned(m.Redge), unsigned(m.Mvalue), static_cast<unsigned long>(m.umValue),
                  unsigned(m.tVal), unsigned(m.tTol), unsigned(m.edcnt), unsigned(m.anaMax),
                  unsigned(m.anaMin));
    return row;
}

} // namespace dazov::cli
