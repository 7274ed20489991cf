// The event pump: waiting without spinning, and delivery of socket notifications and
// timers inside it.

#include "serial/EventPump.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

using namespace dazov;

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(EventPump, IdlePumpReturnsWithinAFewMilliseconds)
{
    for (int i = 0; i < 5; ++i)
        ProcessSystemEvents(); // drain whatever is pending
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ProcessSystemEvents();
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        EXPECT_LT(ms, 25.0); // ~1 ms; generous for loaded CI machines
    }
}

TEST(EventPump, IdlePumpingDoesNotSpin)
{
    const double cpu0 = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    long calls = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
        ProcessSystemEvents();
        ++calls;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpu0;
    EXPECT_LT(cpu, 0.3 * wall) << "cpu " << cpu << " s over " << wall << " s, " << calls
                               << " calls";
    RecordProperty("cpu_share_percent", std::to_string(100 * cpu / wall));
    RecordProperty("calls", std::to_string(calls));
    EXPECT_GT(calls, 30);   // it waited about a millisecond per call, not much longer
    EXPECT_LT(calls, 3000); // and did not return at once
}

TEST(EventPump, SocketNotificationIsDeliveredInsideThePump)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
    int fired = 0;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char c;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
        ++fired;
    });
    ProcessSystemEvents();
    EXPECT_EQ(fired, 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    for (int i = 0; i < 5 && fired == 0; ++i)
        ProcessSystemEvents();
    EXPECT_EQ(fired, 1);
    close(fds[0]);
    close(fds[1]);
}

TEST(EventPump, TimerFiresOnTimeWhilePumping)
{
    bool fired = false;
    QTimer::singleShot(30, Qt::PreciseTimer, [&] { fired = true; });
    const auto start = std::chrono::steady_clock::now();
    while (!fired && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
        ProcessSystemEvents();
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(fired);
    EXPECT_GE(ms, 29.0);
    EXPECT_LT(ms, 250.0);
}

// A bounded pump sleeps through a quiet line until its limit, without spinning, and returns
// as soon as something happens.
TEST(EventPump, BoundedPumpSleepsUntilTheLimitOrTheNextEvent)
{
    using Clock = std::chrono::steady_clock;
    const double cpuBefore = CpuSeconds();
    auto start = Clock::now();
    int calls = 0;
    for (double left = 0.3; left > 0; ++calls) {
        ProcessSystemEventsFor(left);
        left = 0.3 - std::chrono::duration<double>(Clock::now() - start).count();
    }
    EXPECT_LT(calls, 20); // a millisecond's pump would have come back ~300 times
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.1);

    bool fired = false;
    QTimer::singleShot(20, Qt::PreciseTimer, [&] { fired = true; });
    start = Clock::now();
    while (!fired && Clock::now() - start < std::chrono::seconds(5))
        ProcessSystemEventsFor(5.0);
    EXPECT_TRUE(fired);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

} // namespace
