#include "LinePacer.h"

#include <algorithm>

namespace vantrel::sim {

LinePacer::LinePacer(std::chrono::nanoseconds byteTime)
    : m_byteTime(byteTime)
{}

void LinePacer::enqueue(std::span<const Byte> bytes, MonoTime earliestStart)
{
    m_lineFreeAt = std::max(m_lineFreeAt, earliestStart);
    for (const Byte value : bytes) {
        m_lineFreeAt += m_byteTime;
        m_queue.push_back({value, m_lineFreeAt});
    }
}

bool LinePacer::idle() const
{
    return m_queue.empty();
}

MonoTime LinePacer::nextDue() const
{
    return m_queue.front().due;
}

std::vector<Byte> LinePacer::takeDue(MonoTime now)
{
    std::vector<Byte> due;
    while (!m_queue.empty() && m_queue.front().due <= now) {
        due.push_back(m_queue.front().value);
        m_queue.pop_front();
    }
    return due;
}

} // namespace vantrel::sim
