#include "cli/MeasurementRows.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace dazov::cli {

std::string WallTimeNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", int(ms));
    return text;
}

std::string HeaderRow(RowFormat format)
{
    if (format == RowFormat::Json)
        return {};
    return "time since start [ms],wall time [ISO 8601],left edge [px],right edge [px],"
           "value [px],value [µm],set-point [px],tolerance [px],edge count,analog max,"
           "analog min\n";
}

std::string MeasurementRow(RowFormat format, const RowTime &time, const Measurement &m)
{
    const char *pattern = format == RowFormat::Csv
                              ? "%.0f,%s,%u,%u,%u,%lu,%u,%u,%u,%u,%u\n"
                              : "{\"ms\":%.0f,\"time\":\"%s\",\"left_edge_px\":%u,"
                                "\"right_edge_px\":%u,\"value_px\":%u,\"value_um\":%lu,"
                                "\"set_point_px\":%u,\"tolerance_px\":%u,\"edge_count\":%u,"
                                "\"analog_max\":%u,\"analog_min\":%u}\n";
    char row[512];
    std::snprintf(row, sizeof row, pattern, time.msSinceStart, time.wallTime.c_str(),
                  unsigned(m.Ledge), unsigned(m.Redge), unsigned(m.Mvalue),
                  static_cast<unsigned long>(m.umValue), unsigned(m.tVal), unsigned(m.tTol),
                  unsigned(m.edcnt), unsigned(m.anaMax), unsigned(ShownAnaMin(m)));
    return row;
}

} // namespace dazov::cli
