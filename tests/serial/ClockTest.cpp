/*
 * Checks that Delay blocks for at least the time asked without running the event loop: a queued
 * call must stay undelivered until events are processed afterwards.
 */
#include "serial/SerialLine.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace dazov::serialtest {
namespace {

TEST(Clock, DelayWaitsWithoutPumpingEvents)
{
    bool delivered = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
    const double start = Timer();
    Delay(0.05);
    EXPECT_GE(Timer() - start, 0.05);
    EXPECT_FALSE(delivered);

    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);
}

} // namespace
} // namespace dazov::serialtest
