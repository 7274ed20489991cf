#include "EventPump.h"

#include "link/SerialLine.h"

#include <QCoreApplication>
#include <QTimer>

#include <ctime>

namespace dazov::linktest {

namespace {

class GuardTimer
{
public:
    GuardTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(1);
    }

private:
    QTimer m_timer;
};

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
    const GuardTimer guard;
    const double deadline = Timer() + timeLimit;
    while (!done()) {
        if (Timer() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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

bool InQLenReaches(int port, int count, double timeLimit)
{
    const double deadline = Timer() + timeLimit;
    while (GetInQLen(port) < count) {
        if (Timer() >= deadline)
            return false;
        Delay(0.001);
    }
    return true;
}

} // namespace dazov::linktest
