#pragma once

#include "Frames.h"
#include "MonotonicClock.h"

#include <deque>
#include <span>
#include <vector>

namespace vantrel::sim {

// 19200 baud, 8N1: ten bits on the wire per byte.
constexpr std::chrono::nanoseconds SerialByteTime{520833};

// The sensor's transmit line: each byte leaves one byte time after the previous
// one, deadlines are absolute so timing errors never add up. With a zero byte
// time every byte of a reply is due at once.
class LinePacer
{
public:
    explicit LinePacer(std::chrono::nanoseconds byteTime);

    void enqueue(std::span<const Byte> bytes, MonoTime earliestStart);
    bool idle() const;
    MonoTime nextDue() const;
    std::vector<Byte> takeDue(MonoTime now);

private:
    struct ScheduledByte
    {
        Byte value;
        MonoTime due;
    };

    std::chrono::nanoseconds m_byteTime;
    std::deque<ScheduledByte> m_queue;
    MonoTime m_lineFreeAt{};
};

} // namespace vantrel::sim
