#pragma once

// Records every measurement the loops publish (not those replayed from a recording), one line each,
// to a file of comma-separated values (monitor/MeasurementCsv.h). Lines are written out twice a
// second, so a recording costs the loop no system call per measurement and loses at most the last
// half second when the program dies. A write that fails, or a file that is deleted meanwhile, ends
// the recording: nothing else would tell the operator that the file no longer grows.

#include "monitor/Measurement.h"

#include <functional>
#include <memory>
#include <string>

namespace dazov {

class PeriodicCall;

class MeasurementRecorder
{
public:
    struct Events
    {
        // After lines were written out: how many the file holds.
        std::function<void(long long rows)> written;
        // The recording ended on its own: why, e.g. "No space left on device".
        std::function<void(const std::string &why)> failed;
    };

    explicit MeasurementRecorder(Events events = {});
    ~MeasurementRecorder();
    MeasurementRecorder(const MeasurementRecorder &) = delete;
    MeasurementRecorder &operator=(const MeasurementRecorder &) = delete;

    // Makes the file, replacing one of that name, with its header line, and records from now
    // on. False, with failure(), when it cannot be made.
    bool start(const std::string &path);
    // Writes out what is pending and closes the file; false, with failure(), when the last
    // lines could not be written.
    bool stop();
    bool recording() const { return m_file >= 0; }
    long long rowsWritten() const { return m_written; }
    const std::string &failure() const { return m_failure; }

private:
    void take(const Measurement &m);
    bool writeOut();
    void fail(const std::string &why);
    void close();

    Events m_events;
    int m_file = -1;
    SubscriptionId m_subscription = 0;
    std::unique_ptr<PeriodicCall> m_writeOut;
    double m_start = 0.0;
    std::string m_pending;
    long long m_pendingRows = 0;
    long long m_written = 0;
    std::string m_failure;
};

} // namespace dazov
