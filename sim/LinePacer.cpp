/*
 * Queues bytes with absolute due times and hands them out in order; take doesn't look at the due
 * times and leaves that to its caller.
 */
#include "LinePacer.h"

#include <algorithm>

namespace vantrel::sim {

LinePacer::LinePacer(std::chrono::nanoseconds byteTime)
    : m_byteTime(byteTime)
{}

MonoTime LinePacer::enqueue(std::span<const Byte> bytes, MonoTime earliestStart)
{
    // A busy line delays the start, so pieces never overlap: free at 5 ms, asked for 3 ms, it
    // starts at 5 ms.
    m_lineFreeAt = std::max(m_lineFreeAt, earliestStart);
    for (const Byte value : bytes) {
        m_lineFreeAt += m_byteTime;
        m_queue.push_back({value, m_lineFreeAt, false});
    }
    if (!bytes.empty())
        m_queue.back().endsPiece = true;
    return m_lineFreeAt;
}

bool LinePacer::idle() const
{
    return m_queue.empty();
}

std::vector<Byte> LinePacer::take(std::size_t count)
{
    std::vector<Byte> taken;
    for (; count > 0 && !m_queue.empty(); --count) {
        taken.push_back(m_queue.front().value);
        m_queue.pop_front();
    }
    return taken;
}

} // namespace vantrel::sim
