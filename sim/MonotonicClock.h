#pragma once

#include <chrono>
#include <ctime>

namespace vantrel::sim {

// Nanoseconds on CLOCK_MONOTONIC, so deadlines can go straight to clock_nanosleep.
using MonoTime = std::chrono::nanoseconds;

MonoTime monotonicNow();
timespec toPosixTime(std::chrono::nanoseconds time);
void sleepUntil(MonoTime deadline);

} // namespace vantrel::sim
