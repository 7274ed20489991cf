#pragma once

#include "Frames.h"
#include "MonotonicClock.h"

#include <deque>
#include <optional>
#include <span>

namespace vantrel::sim {

struct ReceivedFrame
{
    std::array<Byte, FrameBytes> bytes;
    MonoTime complete;
};

// Cuts the incoming byte stream into command frames. A pty hands over a whole
// write at once, so each byte is given the time its last bit would have arrived
// on a real line; a frame is complete when its last byte has.
class FrameAssembler
{
public:
    FrameAssembler(std::chrono::nanoseconds byteTime, std::chrono::nanoseconds idleLimit);

    void receive(std::span<const Byte> bytes, MonoTime readTime);
    std::optional<MonoTime> nextCompletion() const;
    std::optional<ReceivedFrame> takeFrame(MonoTime now);

private:
    void dropUntilHeader();

    struct ArrivedByte
    {
        Byte value;
        MonoTime arrived;
    };

    std::chrono::nanoseconds m_byteTime;
    std::chrono::nanoseconds m_idleLimit;
    std::deque<ArrivedByte> m_pending;
    MonoTime m_lineBusyUntil{};
    MonoTime m_lastRead{};
};

} // namespace vantrel::sim
