#pragma once

// One clock paces the repaints of the controls a loop may change thousands of times a
// second: whatever changed within one tick is painted together, in one pass, and the event
// loop wakes once for all of it. Thirty pictures a second are as smooth as a reading needs;
// the tick is also long enough that a paced reply begins to arrive before it, so the paint
// can ride on that wake-up instead (FlushPendingReplots while the frame arrives).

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

    static constexpr int IntervalMs = 33;

protected:
    // Has flushPaint() run at the next tick of the clock.
    void paintLater();
    // Brings the control up to date and asks for its repaint.
    virtual void flushPaint() = 0;

private:
    bool mScheduled = false;
};

} // namespace dazov
