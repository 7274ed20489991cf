#pragma once

// The strip chart: a number of traces that each keep their last `points per screen` points.
// The chart shows them with x = point index on the screen, newest point at the right once
// the screen is full (continuous scrolling), or overwriting the oldest point in place
// (sweep). The history lives in fixed ring buffers; feeding points allocates nothing.

#include "ui/PlotWidget.h"
#include "ui/UserInterface.h"

#include <QColor>
#include <QVector>

#include <array>
#include <vector>

namespace dazov {

class StripChartControl : public PlotWidget
{
    Q_OBJECT
public:
    explicit StripChartControl(QWidget *parent = nullptr);

    // Each returns 0 or a negative UIE_ code; setting the current value changes nothing.
    // A new number of traces clears the history; a new number of points keeps the newest.
    int setNumTraces(int traces);
    int numTraces() const { return mTraces; }
    int setPointsPerScreen(int points);
    int pointsPerScreen() const { return mCapacity; }
    int setScrollMode(int mode); // VAL_CONTINUOUS or VAL_SWEEP
    int scrollMode() const { return mMode; }
    // trace from 1 to MaxTraces: a colour may be set before the trace exists, and a trace
    // keeps its colour when the number of traces changes.
    int setTraceColor(int trace, QColor color);
    QColor traceColor(int trace) const;

    // values: count / numTraces runs, each one point of every trace (trace 1 first), oldest
    // run first.
    int plot(const double *values, int count);
    void clear();

    // The history, oldest first: one row per point, one column per trace, named by the
    // dynamic property `dataColumns` ("point,first trace,...") or "point,trace 1,...".
    QString csvData() const override;

    // For tests: the points kept for a trace (from 1), oldest first, and the values the
    // chart's graph holds, left to right.
    int pointCount() const { return mCount; }
    QVector<double> tracePoints(int trace) const;
    QVector<double> shownPoints(int trace) const;

    static constexpr int MaxTraces = 64;
    static constexpr int MaxPoints = 100000;

private:
    void rebuild(int traces, int capacity);
    void refreshGraphs();
    void updateXRange();
    // Slot holding the i-th point shown, left to right.
    int slotOf(int i) const;

    int mTraces = 0;
    int mCapacity = 0;
    int mMode = VAL_CONTINUOUS;
    std::vector<double> mRing; // trace-major: trace t at [t * mCapacity, (t+1) * mCapacity)
    int mCount = 0;            // points kept per trace
    int mHead = 0;             // slot of the next point
    std::vector<QCPGraph *> mGraphs;
    std::array<QColor, MaxTraces> mColors;
};

} // namespace dazov
