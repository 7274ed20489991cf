#pragma once

// Base of the graph and strip-chart controls: a QCustomPlot whose repaints are coalesced.
// Every change calls requestReplot(); the replot follows at the next tick of the repaint
// clock, with every other control changed meanwhile, so a loop may feed thousands of frames
// a second. A replot only schedules a paint, which draws the plot's layers straight into the
// window.

#include "ui/RepaintClock.h"

#include <qcustomplot.h>

namespace dazov {

class PlotWidget : public QCustomPlot, public DeferredPaint
{
    Q_OBJECT
public:
    explicit PlotWidget(QWidget *parent = nullptr);
    ~PlotWidget() override;

    // axis: VAL_XAXIS or VAL_LEFT_YAXIS; mode: VAL_MANUAL (range min..max, min < max) or
    // VAL_AUTOSCALE. 0, or a negative UIE_ code (the previous range is kept).
    int setAxisScaling(int axis, int mode, double min, double max);

    // Marks the widget changed; a replot follows within a tick of the repaint clock.
    void requestReplot();
    // Replots now if a change is pending (always when force is set): prepares the plot and
    // has it painted at the next event pump, or at once when forced.
    void flushReplot(bool force = false);
    bool replotPending() const { return mDirty; }
    // Replots done since creation (for tests and benchmarks).
    int replotCount() const { return mReplots; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Called before each replot; the default applies autoscaling over the plottables.
    virtual void prepareReplot();
    void flushPaint() override { flushReplot(); }
    bool autoScaleX() const { return mAutoX; }
    bool autoScaleY() const { return mAutoY; }

private:
    bool mDirty = false;
    bool mAutoX = false;
    bool mAutoY = false;
    int mReplots = 0;
};

} // namespace dazov
