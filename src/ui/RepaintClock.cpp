/*
 * Gathers controls that want a repaint in one list and flushes them together, when a single-shot
 * timer fires or a caller gets there first. paintLater() queues a control once and starts the
 * timer if idle; flushAll() stops it, takes the list and calls each flushPaint(). A destroyed
 * control leaves the waiting list and is blanked in the current pass.
 */
#include "ui/RepaintClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace dazov {

namespace {

std::vector<DeferredPaint *> &Scheduled()
{
    static auto *scheduled = new std::vector<DeferredPaint *>;
    return *scheduled;
}

// The flushes under way, so that a control destroyed meanwhile is skipped.
std::vector<DeferredPaint *> *flushing = nullptr;

QElapsedTimer &SinceLastPass()
{
    static QElapsedTimer since;
    return since;
}

QTimer &Clock()
{
    static QTimer *clock = [] {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(DeferredPaint::IntervalMs);
        QObject::connect(timer, &QTimer::timeout, [] { DeferredPaint::flushAll(); });
        return timer;
    }();
    return *clock;
}

} // namespace

DeferredPaint::~DeferredPaint()
{
    // Nulled rather than erased, since erasing would invalidate the iterators of the loop in
    // flushAll().
    if (flushing)
        std::replace(flushing->begin(), flushing->end(), this,
                     static_cast<DeferredPaint *>(nullptr));
    if (!mScheduled)
        return;
    auto &scheduled = Scheduled();
    scheduled.erase(std::remove(scheduled.begin(), scheduled.end(), this), scheduled.end());
}

void DeferredPaint::paintLater()
{
    if (mScheduled)
        return;
    mScheduled = true;
    Scheduled().push_back(this);
    if (!Clock().isActive())
        Clock().start();
}

void DeferredPaint::flushIfDue()
{
    if (Scheduled().empty())
        return;
    const QElapsedTimer &since = SinceLastPass();
    // Before the first pass the timer is invalid, so waiting work is flushed at once.
    if (!since.isValid() || since.elapsed() >= IntervalMs)
        flushAll();
}

void DeferredPaint::flushAll()
{
    Clock().stop();
    SinceLastPass().start();
    // Taken first: a flush may schedule again, for the next tick.
    std::vector<DeferredPaint *> due;
    due.swap(Scheduled());
    // Cleared before any flush runs; otherwise a paintLater() made inside flushPaint() would
    // return early and be lost.
    for (DeferredPaint *paint : due)
        paint->mScheduled = false;
    std::vector<DeferredPaint *> *outer = std::exchange(flushing, &due);
    for (DeferredPaint *paint : due) {
        if (paint)
            paint->flushPaint();
    }
    flushing = outer;
}

} // namespace dazov
