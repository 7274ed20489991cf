/*
 * Works out from the queue's due times when bytes are handed over and how many go together.
 * takeWrite asks nextWrite for the moment and, once that has passed, removes as many bytes as
 * writeLength allows. The queue belongs to the LinePacer; a Delivery holds only its settings.
 */
#include "Delivery.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

using Schedule = std::deque<LinePacer::ScheduledByte>;

// Every piece ends with a marked byte, so a queue that is not empty has one.
Schedule::const_iterator firstPieceEnd(const Schedule &queue)
{
    return std::ranges::find_if(queue, &LinePacer::ScheduledByte::endsPiece);
}

// Stops at the first byte not yet due, so it relies on the queue being in order of due time.
std::size_t countDueBy(const Schedule &queue, MonoTime time)
{
    const auto notYetDue = [time](const LinePacer::ScheduledByte &byte) { return byte.due > time; };
    return std::size_t(std::ranges::find_if(queue, notYetDue) - queue.begin());
}

} // namespace

Delivery::Delivery(const DeliverySettings &settings)
    : m_settings(settings)
{}

std::optional<MonoTime> Delivery::nextWrite(const LinePacer &line) const
{
    const auto &queue = line.scheduled();
    if (queue.empty())
        return std::nullopt;
    switch (m_settings.mode) {
    case DeliveryMode::Bytes:
        return queue.front().due;
    case DeliveryMode::Burst:
        return firstPieceEnd(queue)->due;
    case DeliveryMode::UsbPackets: {
        // The timeout runs from the oldest byte waiting; a packet that fills sooner leaves sooner.
        // This mode needs packetBytes to be at least 1.
        const MonoTime timeout = queue.front().due + m_settings.packetTimeout;
        if (queue.size() < m_settings.packetBytes)
            return timeout;
        return std::min(timeout, queue[m_settings.packetBytes - 1].due);
    }
    }
    return std::nullopt;
}

std::optional<std::vector<Byte>> Delivery::takeWrite(LinePacer &line, MonoTime now) const
{
    const auto writeTime = nextWrite(line);
    if (!writeTime || *writeTime > now)
        return std::nullopt;
    return line.take(writeLength(line, *writeTime, now));
}

std::size_t Delivery::writeLength(const LinePacer &line, MonoTime writeTime, MonoTime now) const
{
    const auto &queue = line.scheduled();
    switch (m_settings.mode) {
    case DeliveryMode::Bytes:
        // Counts up to now, so a late call hands over in one write all that has come due.
        return countDueBy(queue, now);
    case DeliveryMode::Burst:
        // The added 1 includes the marked byte itself.
        return std::size_t(firstPieceEnd(queue) - queue.begin()) + 1;
    case DeliveryMode::UsbPackets:
        // The packet holds what had arrived when it left, even if the loop is late.
        return std::min(countDueBy(queue, writeTime), m_settings.packetBytes);
    }
    return 0;
}

} // namespace vantrel::sim
