#include "serial/EventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace dazov {

namespace {

struct PumpState
{
    std::vector<std::unique_ptr<QTimer>> guards; // one wake-up timer per pump depth
    int depth = 0;
};

PumpState &P()
{
    static auto *state = new PumpState;
    return *state;
}

} // namespace

int ProcessSystemEvents()
{
    return ProcessSystemEventsFor(0.001);
}

int ProcessSystemEventsFor(double maxWaitSeconds)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!QCoreApplication::instance() || !dispatcher)
        return 0;
    // One waiting pass: it runs what is pending without blocking, and otherwise blocks until
    // the next event or the guard timer. A look without waiting first would cost every reply
    // a second pass. A coarse timer may fire late enough to miss a time limit, hence a precise
    // one.
    auto &state = P();
    const int depth = state.depth;
    if (static_cast<int>(state.guards.size()) <= depth) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        state.guards.push_back(std::move(timer));
    }
    QTimer *guard = state.guards[depth].get();
    constexpr double longestGuardMs = 24.0 * 3600.0 * 1000.0;
    double guardMs = std::ceil(maxWaitSeconds * 1000.0);
    if (!(guardMs >= 1.0)) // also a limit that is not a number
        guardMs = 1.0;
    guardMs = std::min(guardMs, longestGuardMs);
    ++state.depth;
    guard->start(static_cast<int>(guardMs));
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    guard->stop();
    --state.depth;
    return 0;
}

} // namespace dazov
