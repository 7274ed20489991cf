#pragma once

// The strip chart: a number of traces that each keep their last `points per screen` points.
// The chart shows them with x = point index on the screen, newest point at the right once
// the screen is full (continuous scrolling), or overwriting the oldest point in place
// (sweep). The history lives in fixed ring buffers; feeding points allocates nothing.
//
// Points fed with their times are shown against time instead: x is seconds before the
// newest point, which stands at 0 on the right edge. Only the newest stretch of points
// whose times follow on one another is drawn: a point later than the one after it (a new
// clock, a replay starting), or more than TimeBreak before it (a new run after a pause),
// ends the stretch, since its place on this axis would mean nothing. The axis spans the
// time the whole screen of points takes at the stretch's pace (its median interval), rounded
// up to a readable value, and keeps that span while the pace stays about the same; points
// before a short break may lie beyond its left edge.
//
// Traces named by the dynamic property `traceNames` ("first trace,second,...") appear in a
// legend above the plot, in their colours; a trace with an empty name does not. The traces
// listed in `dashedTraces` ("5" or "2,3") are drawn dashed.

#include "ui/PlotWidget.h"
#include "ui/UserInterface.h"

#include <QColor>
#include <QStringList>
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
    // A dashed trace stays apart from a trace of the same colour, in the legend too.
    int setTraceDashed(int trace, bool dashed);

    // values: count / numTraces runs, each one point of every trace (trace 1 first), oldest
    // run first.
    int plot(const double *values, int count);
    // The same with the time of each run, in seconds on any clock.
    int plot(const double *values, int count, const double *times);
    void clear();

    // Names the traces in the legend, trace 1 first; an empty name keeps a trace out of it.
    void setTraceNames(const QStringList &names);

    // What the chart shows, oldest first: one row per point, one column per trace, named by
    // the dynamic property `dataColumns` ("point,first trace,...") or "point,trace 1,...".
    // The first column is the point's number, or its x value on a time axis.
    QString csvData() const override;

    // For tests: the points kept for a trace (from 1), oldest first, the values the chart's
    // graph holds, left to right, and their x values.
    int pointCount() const { return mCount; }
    QVector<double> tracePoints(int trace) const;
    QVector<double> shownPoints(int trace) const;
    QVector<double> shownKeys() const;
    bool showsTime() const { return mTimed; }

    static constexpr int MaxTraces = 64;
    static constexpr int MaxPoints = 100000;
    static constexpr double TimeBreak = 2.0;

protected:
    void prepareReplot() override;

private:
    void rebuild(int traces, int capacity);
    // The points changed: the graphs are brought up to date when they are drawn or read, so
    // that a chart fed faster than it is painted does not lay out every point it is fed.
    void pointsChanged();
    void bringGraphsUpToDate() const;
    void updateXRange() const;
    // Slot holding the i-th point shown, left to right.
    int slotOf(int i) const;
    // Slot holding the i-th point kept, oldest first.
    int keptSlot(int i) const;
    void applyTraceNames();
    QPen tracePen(int index) const;
    // The number of newest points drawn against time.
    int timedStretch() const;
    void updateTimeSpan(int stretch) const;
    int add(const double *values, int count, const double *times);

    int mTraces = 0;
    int mCapacity = 0;
    int mMode = VAL_CONTINUOUS;
    std::vector<double> mRing;      // trace-major: trace t at [t * mCapacity, (t+1) * mCapacity)
    std::vector<double> mTimes;     // the time of the point in each slot
    bool mTimed = false;            // the newest point came with its time
    mutable double mTimeSpan = 4.0; // seconds the time axis spans
    mutable std::vector<double> mIntervals; // between the points drawn, to find their pace
    mutable bool mGraphsBehind = false;     // the graphs do not show the latest points yet
    int mCount = 0;                         // points kept per trace
    int mHead = 0;                          // slot of the next point
    std::vector<QCPGraph *> mGraphs;
    std::array<QColor, MaxTraces> mColors;
    std::array<bool, MaxTraces> mDashed{};
    QStringList mNames;
    QSharedPointer<QCPAxisTicker> mIndexTicker;
    QSharedPointer<QCPAxisTicker> mSecondsTicker;
};

} // namespace dazov
