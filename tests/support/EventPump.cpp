#include "EventPump.h"

#include "serial/EventPump.h"
#include "serial/SerialLine.h"

#include <algorithm>
#include <ctime>

namespace dazov::testsupport {

namespace {

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

void PumpEventsFor(double seconds)
{
    PumpEventsUntil([] { return false; }, seconds);
}

bool PumpEventsUntil(const std::function<bool()> &done, double timeLimit)
{
    const double deadline = Timer() + timeLimit;
    while (!done()) {
        const double left = deadline - Timer();
        if (left <= 0)
            return false;
        // Short slices: done() may turn true without an event (a flag set by a callback
        // that itself ran inside a nested pump).
        ProcessSystemEventsFor(std::min(left, 0.01));
    }
    return true;
}

double CpuShareWhilePumping(double seconds)
{
    const double cpuStart = ProcessCpuSeconds();
    const double wallStart = Timer();
    PumpEventsFor(seconds);
    return (ProcessCpuSeconds() - cpuStart) / (Timer() - wallStart);
}

} // namespace dazov::testsupport
