#pragma once

#include "Frames.h"
#include "MonotonicClock.h"
#include "NoiseSource.h"

#include <chrono>
#include <optional>
#include <vector>

namespace vantrel::sim {

class Sensor;

struct ChatterSettings
{
    std::optional<std::chrono::milliseconds> unsolicitedEvery;
    std::optional<std::chrono::milliseconds> noiseEvery;
    std::optional<std::chrono::milliseconds> syncNoiseEvery;
};

// What the sensor sends without being asked: its last measurement again, bursts
// of noise, and bursts of noise behind a reply header, each on its own period.
// The line loop asks for them only while its transmit line is free, so they fall
// between replies, never into one.
class IdleChatter
{
public:
    IdleChatter(const ChatterSettings &settings, const Sensor &sensor, MonoTime start);

    // Sync noise names the order of the last command answered.
    void noteAnswered(Word order) { m_lastAnswered = order; }
    std::optional<MonoTime> nextDue() const;
    // At most one piece at a time; its period starts again now.
    std::optional<std::vector<Byte>> takeDue(MonoTime now);

private:
    struct Schedule
    {
        std::chrono::milliseconds period;
        MonoTime due;
    };

    static std::optional<Schedule> scheduleFor(std::optional<std::chrono::milliseconds> period,
                                               MonoTime start);
    static bool takeIfDue(std::optional<Schedule> &schedule, MonoTime now);
    std::vector<Byte> syncNoiseBurst();

    const Sensor &m_sensor;
    std::optional<Schedule> m_unsolicited;
    std::optional<Schedule> m_noise;
    std::optional<Schedule> m_syncNoise;
    NoiseSource m_noiseSource;
    NoiseSource m_syncNoiseSource;
    Word m_lastAnswered = Word(Order::Run);
};

} // namespace vantrel::sim
