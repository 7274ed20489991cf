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
    struct ScheduledByte
    {
        Byte value;
        MonoTime due;
        bool endsPiece; // the last byte of what one enqueue() put on the line
    };

    explicit LinePacer(std::chrono::nanoseconds byteTime);

    // Returns when the line is free again, after the last of these bytes.
    MonoTime enqueue(std::span<const Byte> bytes, MonoTime earliestStart);
    bool idle() const;
    const std::deque<ScheduledByte> &scheduled() const { return m_queue; }
    std::vector<Byte> take(std::size_t count);

private:
    std::chrono::nanoseconds m_byteTime;
    std::deque<ScheduledByte> m_queue;
    MonoTime m_lineFreeAt{};
};

} // namespace vantrel::sim
