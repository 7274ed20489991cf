#include "IdleChatter.h"

#include "Sensor.h"

#include <algorithm>

namespace vantrel::sim {

IdleChatter::IdleChatter(const ChatterSettings &settings, const Sensor &sensor, MonoTime start)
    : m_sensor(sensor)
    , m_unsolicited(scheduleFor(settings.unsolicitedEvery, start))
    , m_noise(scheduleFor(settings.noiseEvery, start))
    , m_syncNoise(scheduleFor(settings.syncNoiseEvery, start))
{}

std::optional<MonoTime> IdleChatter::nextDue() const
{
    std::optional<MonoTime> due;
    for (const auto &schedule : {m_unsolicited, m_noise, m_syncNoise}) {
        if (schedule)
            due = std::min(due.value_or(MonoTime::max()), schedule->due);
    }
    return due;
}

std::optional<std::vector<Byte>> IdleChatter::takeDue(MonoTime now)
{
    if (takeIfDue(m_unsolicited, now))
        return m_sensor.repeatMeasurement().bytes;
    if (takeIfDue(m_noise, now))
        return m_noiseSource.burst();
    if (takeIfDue(m_syncNoise, now))
        return syncNoiseBurst();
    return std::nullopt;
}

// A reply header that leads into garbage, so that a reader which trusts the
// sync word alone takes noise for a frame.
std::vector<Byte> IdleChatter::syncNoiseBurst()
{
    std::vector<Byte> bytes;
    appendWord(bytes, ReplySync);
    appendWord(bytes, m_lastAnswered);
    const std::vector<Byte> garbage = m_syncNoiseSource.burst();
    bytes.insert(bytes.end(), garbage.begin(), garbage.end());
    return bytes;
}

std::optional<IdleChatter::Schedule>
IdleChatter::scheduleFor(std::optional<std::chrono::milliseconds> period, MonoTime start)
{
    if (!period)
        return std::nullopt;
    return Schedule{*period, start + *period};
}

bool IdleChatter::takeIfDue(std::optional<Schedule> &schedule, MonoTime now)
{
    if (!schedule || schedule->due > now)
        return false;
    // Counted from now rather than from the missed due time, so that a long
    // reply is not followed by a catch-up flood.
    schedule->due = now + schedule->period;
    return true;
}

} // namespace vantrel::sim
