/*
 * Turns a measurement into one line of text, under a header that names the columns in the same
 * order. Header and row must change together. The reader compares a file's header with this one,
 * so renaming or moving one of the first eleven columns would make it refuse earlier recordings.
 */
#include "monitor/MeasurementCsv.h"

#include <cstdio>
#include <ctime>

namespace dazov {

const std::string &MeasurementCsvHeader()
{
    static const std::string header =
        "time (ms),wall clock (ISO 8601),left edge (px),right edge (px),value (px),"
        "value (\u00b5m),set-point (px),tolerance (px),edge count,analog max (digits),"
        "analog min (digits),measuring window start (px),measuring window end (px)\n";
    return header;
}

std::string IsoLocalTime(std::chrono::system_clock::time_point t)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(t);
    const long long ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // The sign is printed apart from the digits, so the offset is made positive first: -12600
    // seconds are -210 minutes, printed as -03:30.
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[48];
    std::snprintf(text, sizeof text, "%s.%03lld%c%02ld:%02ld", date, ms < 0 ? ms + 1000 : ms,
                  offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

std::string MeasurementCsvRow(const Measurement &m, long long msSinceStart,
                              std::chrono::system_clock::time_point wallClock)
{
    char values[128];
    // Ten words of up to 5 digits, one value of up to 10, ten commas and the newline make at most
    // 71 characters.
    std::snprintf(values, sizeof values, "%u,%u,%u,%lu,%u,%u,%u,%u,%u,%u,%u\n", unsigned(m.Ledge),
                  unsigned(m.Redge), unsigned(m.Mvalue), static_cast<unsigned long>(m.umValue),
                  unsigned(m.tVal), unsigned(m.tTol), unsigned(m.edcnt), unsigned(m.anaMax),
                  unsigned(m.anaMin), unsigned(m.mvstart), unsigned(m.mvend));
    return std::to_string(msSinceStart) + ',' + IsoLocalTime(wallClock) + ',' + values;
}

} // namespace dazov
