#include "FrameAssembler.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

// Sync word 00 55 and the high byte of an order word, which is always zero.
constexpr std::array<Byte, 3> FrameHeader{0x00, 0x55, 0x00};

} // namespace

FrameAssembler::FrameAssembler(std::chrono::nanoseconds byteTime,
                               std::chrono::nanoseconds idleLimit)
    : m_byteTime(byteTime)
    , m_idleLimit(idleLimit)
{}

void FrameAssembler::receive(std::span<const Byte> bytes, MonoTime readTime)
{
    // A sender that stopped in mid-frame has given up on it; its next frame
    // must not be glued onto the remains.
    if (readTime - m_lastRead > m_idleLimit)
        m_pending.clear();
    m_lastRead = readTime;

    for (const Byte value : bytes) {
        m_lineBusyUntil = std::max(m_lineBusyUntil, readTime) + m_byteTime;
        m_pending.push_back({value, m_lineBusyUntil});
    }
    dropUntilHeader();
}

std::optional<MonoTime> FrameAssembler::nextCompletion() const
{
    if (m_pending.size() < FrameBytes)
        return std::nullopt;
    return m_pending[FrameBytes - 1].arrived;
}

std::optional<ReceivedFrame> FrameAssembler::takeFrame(MonoTime now)
{
    const auto completion = nextCompletion();
    if (!completion || *completion > now)
        return std::nullopt;

    ReceivedFrame frame{{}, *completion};
    for (Byte &byte : frame.bytes) {
        byte = m_pending.front().value;
        m_pending.pop_front();
    }
    dropUntilHeader();
    return frame;
}

void FrameAssembler::dropUntilHeader()
{
    const auto headerMismatch = [this] {
        const std::size_t checked = std::min(m_pending.size(), FrameHeader.size());
        for (std::size_t i = 0; i < checked; ++i) {
            if (m_pending[i].value != FrameHeader[i])
                return true;
        }
        return false;
    };
    while (!m_pending.empty() && headerMismatch())
        m_pending.pop_front();
}

} // namespace vantrel::sim
