/*
 * Reads and sleeps on one clock, with times held as nanosecond counts.
 */
#include "MonotonicClock.h"

#include <cerrno>

namespace vantrel::sim {

timespec toPosixTime(std::chrono::nanoseconds time)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    // 1.5 s splits into 1 s and 500000000 ns.
    return {static_cast<time_t>(seconds.count()), static_cast<long>((time - seconds).count())};
}

MonoTime monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void sleepUntil(MonoTime deadline)
{
    const timespec until = toPosixTime(deadline);
    // The deadline is absolute, so sleeping again after a signal doesn't lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace vantrel::sim
