#include "LineLoop.h"

#include "Sensor.h"
#include "Shutdown.h"
#include "Trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace vantrel::sim {

namespace {

using namespace std::chrono_literals;

// A frame left unfinished this long is abandoned by its sender.
constexpr auto PartialFrameIdleLimit = 100ms;
// The last stretch before a deadline is slept with clock_nanosleep, which wakes
// more precisely than poll.
constexpr auto PreciseSleepSpan = 250us;

std::chrono::nanoseconds byteTime(const LoopSettings &settings)
{
    return settings.paced ? SerialByteTime : 0ns;
}

} // namespace

LineLoop::LineLoop(int master, Sensor &sensor, const LoopSettings &settings, Trace *trace,
                   Trace *replyTrace)
    : m_master(master)
    , m_sensor(sensor)
    , m_settings(settings)
    , m_trace(trace)
    , m_replyTrace(replyTrace)
    , m_assembler(byteTime(settings), PartialFrameIdleLimit)
    , m_pacer(byteTime(settings))
    , m_delivery(settings.delivery)
    , m_chatter(settings.chatter, sensor, monotonicNow())
{}

LoopEnd LineLoop::run()
{
    while (!shutdownRequested()) {
        const MonoTime now = monotonicNow();
        answerCompleteFrames(now);
        chatWhileIdle(now);
        transmitDue(now);
        if (m_lineFailed)
            return LoopEnd::LineFailure;
        if (answeredEnough() && m_pacer.idle())
            return LoopEnd::Hangup;
        waitUntil(nextDeadline());
    }
    return LoopEnd::Shutdown;
}

void LineLoop::answerCompleteFrames(MonoTime now)
{
    while (!answeredEnough()) {
        const auto frame = m_assembler.takeFrame(now);
        if (!frame)
            return;
        if (m_trace)
            m_trace->record(frame->bytes);
        // The adapter hands each byte back as it goes out: the echo ends with the command,
        // before any reply could.
        if (m_settings.localEcho)
            m_pacer.enqueue(frame->bytes, frame->complete - FrameBytes * byteTime(m_settings));

        const Word order = readWord(frame->bytes, 2);
        auto reply = m_sensor.handle(order, payloadOf(frame->bytes));
        if (!reply || m_settings.silent)
            continue;
        applyFaults(*reply, order, m_settings.faults);
        if (m_replyTrace)
            m_replyTrace->record(reply->bytes);
        ++m_answered;
        m_chatter.noteAnswered(order);
        sendReply(reply->bytes, frame->complete + replyDelay());
    }
}

void LineLoop::sendReply(const std::vector<Byte> &reply, MonoTime start)
{
    for (const LinePiece &piece : replyOnTheLine(reply, m_answered, m_settings.lineFaults))
        start = m_pacer.enqueue(piece.bytes, start + piece.pause);
}

void LineLoop::chatWhileIdle(MonoTime now)
{
    // Chatter waits for a free line instead of queueing behind a reply, so a
    // long or delayed reply is followed by one piece of it, not by all it missed.
    if (answeredEnough() || !m_pacer.idle())
        return;
    if (const auto bytes = m_chatter.takeDue(now))
        m_pacer.enqueue(*bytes, now);
}

void LineLoop::transmitDue(MonoTime now)
{
    while (const auto bytes = m_delivery.takeWrite(m_pacer, now))
        write(*bytes);
}

void LineLoop::write(const std::vector<Byte> &bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(m_master, bytes.data() + written, bytes.size() - written);
        if (result > 0) {
            written += std::size_t(result);
        } else if (result < 0 && errno == EINTR) {
            continue;
        } else {
            // Nobody drains the port: like a line without a listener, the bytes are lost.
            return;
        }
    }
}

void LineLoop::waitUntil(std::optional<MonoTime> deadline)
{
    const MonoTime now = monotonicNow();
    if (deadline && *deadline <= now)
        return;
    if (deadline && *deadline - now <= PreciseSleepSpan) {
        sleepUntil(*deadline);
        readInput();
        return;
    }

    pollfd watched{m_master, POLLIN, 0};
    const auto timeout = toPosixTime(deadline ? *deadline - now - PreciseSleepSpan : 0ns);
    const int ready = ppoll(&watched, 1, deadline ? &timeout : nullptr, signalMaskWhileWaiting());
    if (ready > 0)
        readInput();
}

void LineLoop::readInput()
{
    std::array<Byte, 4096> buffer{};
    for (;;) {
        const ssize_t count = ::read(m_master, buffer.data(), buffer.size());
        if (count > 0) {
            m_assembler.receive(std::span(buffer.data(), std::size_t(count)), monotonicNow());
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            m_lineFailed = count == 0 || errno != EAGAIN;
            return;
        }
    }
}

std::optional<MonoTime> LineLoop::nextDeadline() const
{
    std::optional<MonoTime> deadline;
    if (!answeredEnough())
        deadline = m_assembler.nextCompletion();
    if (!m_pacer.idle())
        deadline = std::min(deadline.value_or(MonoTime::max()), *m_delivery.nextWrite(m_pacer));
    else if (const auto chatter = m_chatter.nextDue(); chatter && !answeredEnough())
        deadline = std::min(deadline.value_or(MonoTime::max()), *chatter);
    return deadline;
}

bool LineLoop::answeredEnough() const
{
    return m_settings.hangupAfter && m_answered >= *m_settings.hangupAfter;
}

// m_answered already counts the reply being queued, so it is that reply's number.
std::chrono::milliseconds LineLoop::replyDelay() const
{
    const auto &late = m_settings.lateReply;
    if (late && late->exchange == m_answered)
        return m_settings.delay + late->delay;
    return m_settings.delay;
}

} // namespace vantrel::sim
