#include "monitor/MeasurementRecorder.h"

#include "monitor/MeasurementCsv.h"
#include "serial/PeriodicCall.h"
#include "serial/SerialLine.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dazov {

namespace {

constexpr double WRITE_OUT_INTERVAL = 0.5;
// Beyond this much the lines go out at once (about 700 lines: only an unpaced line fills it
// within the interval).
constexpr std::size_t PENDING_LIMIT = 64 * 1024;

// errno, or 0 when everything was written.
int WriteAll(int file, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(file, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += std::size_t(written);
    }
    return 0;
}

} // namespace

MeasurementRecorder::MeasurementRecorder(Events events)
    : m_events(std::move(events))
{}

MeasurementRecorder::~MeasurementRecorder()
{
    if (recording())
        stop();
}

bool MeasurementRecorder::start(const std::string &path)
{
    if (recording())
        stop();
    m_failure.clear();
    m_pending.clear();
    m_pendingRows = 0;
    m_written = 0;
    m_file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (m_file < 0) {
        m_failure = std::strerror(errno);
        return false;
    }
    // Goes out with the first lines, so that a full disk is met where every later line would
    // meet it.
    m_pending = MeasurementCsvHeader();
    m_start = Timer();
    // A replayed measurement is already in a recording, and was not measured now.
    m_subscription = SubscribeToMeasurements([this](const Measurement &m, MeasuredBy by) {
        if (by != MeasuredBy::Replay)
            take(m);
    });
    m_writeOut = std::make_unique<PeriodicCall>(WRITE_OUT_INTERVAL, [this] { writeOut(); });
    return true;
}

bool MeasurementRecorder::stop()
{
    if (!recording())
        return m_failure.empty();
    const bool written = writeOut();
    if (recording())
        close();
    return written;
}

void MeasurementRecorder::take(const Measurement &m)
{
    const auto ms = static_cast<long long>(std::llround((Timer() - m_start) * 1000.0));
    m_pending += MeasurementCsvRow(m, ms, std::chrono::system_clock::now());
    ++m_pendingRows;
    if (m_pending.size() >= PENDING_LIMIT)
        writeOut();
}

bool MeasurementRecorder::writeOut()
{
    // A file deleted, or on a medium taken away, would take every line without complaint.
    struct stat status
    {
    };
    if (fstat(m_file, &status) != 0) {
        fail(std::strerror(errno));
        return false;
    }
    if (status.st_nlink == 0) {
        fail("the file was deleted");
        return false;
    }
    if (m_pending.empty())
        return true;
    if (const int error = WriteAll(m_file, m_pending)) {
        fail(std::strerror(error));
        return false;
    }
    m_written += m_pendingRows;
    m_pending.clear();
    m_pendingRows = 0;
    if (m_events.written)
        m_events.written(m_written);
    return true;
}

void MeasurementRecorder::fail(const std::string &why)
{
    m_failure = why;
    close();
    if (m_events.failed)
        m_events.failed(why);
}

void MeasurementRecorder::close()
{
    UnsubscribeFromMeasurements(m_subscription);
    m_subscription = 0;
    m_writeOut.reset();
    ::close(m_file);
    m_file = -1;
    m_pending.clear();
    m_pendingRows = 0;
}

} // namespace dazov
