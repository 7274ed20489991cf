#pragma once

// One clock paces the repaints of the controls a loop may change thousands of times a
// second: whatever changed within one tick is painted together, in one pass, and the event
// loop wakes once for all of it. Ten pictures a second are as many as a reading needs (an
// operator reads a number that changes at most a few times a second, and a chart scrolls
// smoothly enough), and painting is most of what a measuring program costs. The tick is long enough
// that a paced reply begins to arrive before it, so the paint can ride on that wake-up instead
// (FlushDueReplots while the frame arrives).

namespace dazov {

class DeferredPaint
{
public:
    DeferredPaint() = default;
    DeferredPaint(const DeferredPaint &) = delete;
    DeferredPaint &operator=(const DeferredPaint &) = delete;
    virtual ~DeferredPaint();

    // Runs every flush scheduled so far, now.
    static void flushAll();
    // The same, unless the last pass is less than a tick ago: then the clock's tick or a
    // later call does it.
    static void flushIfDue();

    static constexpr int IntervalMs = 100;

protected:
    // Has flushPaint() run at the next tick of the clock.
    void paintLater();
    // Brings the control up to date and asks for its repaint.
    virtual void flushPaint() = 0;

private:
    bool mScheduled = false;
};

} // namespace dazov
