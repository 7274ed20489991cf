#include "ui/StripChartControl.h"

#include <algorithm>

namespace dazov {

namespace {
QColor DefaultTraceColor(int index)
{
    static const QColor colors[] = {QColor(220, 0, 0),   QColor(0, 150, 0),   QColor(0, 70, 230),
                                    QColor(200, 0, 200), QColor(0, 160, 160), QColor(230, 130, 0),
                                    QColor(90, 90, 90),  QColor(130, 70, 0)};
    return colors[index % (sizeof colors / sizeof colors[0])];
}
} // namespace

StripChartControl::StripChartControl(QWidget *parent)
    : PlotWidget(parent)
{
    for (int t = 0; t < MaxTraces; ++t)
        mColors[t] = DefaultTraceColor(t);
    rebuild(1, 100);
}

int StripChartControl::setNumTraces(int traces)
{
    if (traces < 1 || traces > MaxTraces)
        return UIE_BAD_VALUE;
    if (traces != mTraces)
        rebuild(traces, mCapacity);
    return 0;
}

int StripChartControl::setPointsPerScreen(int points)
{
    if (points < 2 || points > MaxPoints)
        return UIE_BAD_VALUE;
    if (points != mCapacity)
        rebuild(mTraces, points);
    return 0;
}

int StripChartControl::setScrollMode(int mode)
{
    if (mode != VAL_CONTINUOUS && mode != VAL_SWEEP)
        return UIE_BAD_VALUE;
    if (mode != mMode) {
        mMode = mode;
        refreshGraphs();
    }
    return 0;
}

int StripChartControl::setTraceColor(int trace, QColor color)
{
    if (trace < 1 || trace > MaxTraces)
        return UIE_BAD_VALUE;
    if (mColors[trace - 1] == color)
        return 0;
    mColors[trace - 1] = color;
    if (trace <= mTraces) {
        mGraphs[trace - 1]->setPen(QPen(color, 1));
        requestReplot();
    }
    return 0;
}

QColor StripChartControl::traceColor(int trace) const
{
    if (trace < 1 || trace > MaxTraces)
        return {};
    return mColors[trace - 1];
}

void StripChartControl::rebuild(int traces, int capacity)
{
    // Keep the newest points of each trace when only the capacity changes.
    std::vector<double> ring(static_cast<size_t>(traces) * capacity);
    int count = 0;
    if (traces == mTraces) {
        count = std::min(mCount, capacity);
        const int skip = mCount - count;
        for (int t = 0; t < traces; ++t) {
            for (int i = 0; i < count; ++i) {
                const int from = mCount < mCapacity ? skip + i : (mHead + skip + i) % mCapacity;
                ring[static_cast<size_t>(t) * capacity + i] =
                    mRing[static_cast<size_t>(t) * mCapacity + from];
            }
        }
    }
    mRing.swap(ring);
    mCount = count;
    mHead = count % capacity;
    mCapacity = capacity;

    while (static_cast<int>(mGraphs.size()) > traces) {
        removeGraph(mGraphs.back());
        mGraphs.pop_back();
    }
    while (static_cast<int>(mGraphs.size()) < traces) {
        QCPGraph *graph = addGraph(xAxis, yAxis);
        graph->setAntialiased(false);
        graph->setAdaptiveSampling(true);
        graph->setPen(QPen(mColors[mGraphs.size()], 1));
        mGraphs.push_back(graph);
    }
    mTraces = traces;
    for (QCPGraph *graph : mGraphs)
        graph->data()->clear();
    updateXRange();
    refreshGraphs();
}

void StripChartControl::updateXRange()
{
    xAxis->setRange(0.0, static_cast<double>(mCapacity - 1));
}

int StripChartControl::slotOf(int i) const
{
    if (mMode == VAL_SWEEP || mCount < mCapacity)
        return i;
    return (mHead + i) % mCapacity;
}

void StripChartControl::refreshGraphs()
{
    for (int t = 0; t < mTraces; ++t) {
        const double *ring = mRing.data() + static_cast<size_t>(t) * mCapacity;
        auto data = mGraphs[t]->data();
        if (data->size() == mCount) {
            auto it = data->begin();
            for (int i = 0; i < mCount; ++i, ++it)
                it->value = ring[slotOf(i)];
        } else {
            data->clear();
            for (int i = 0; i < mCount; ++i)
                data->add(QCPGraphData(i, ring[slotOf(i)]));
        }
    }
    requestReplot();
}

int StripChartControl::plot(const double *values, int count)
{
    if (count < 0 || (count > 0 && !values))
        return UIE_BAD_VALUE;
    const int runs = count / mTraces;
    if (runs == 0)
        return 0;
    // Only the last `capacity` runs can stay; the ones before only move the head along.
    const int first = std::max(0, runs - mCapacity);
    mHead = static_cast<int>((static_cast<long long>(mHead) + first) % mCapacity);
    mCount = std::min(mCapacity, mCount + first);
    for (int r = first; r < runs; ++r) {
        const double *run = values + static_cast<size_t>(r) * mTraces;
        for (int t = 0; t < mTraces; ++t)
            mRing[static_cast<size_t>(t) * mCapacity + mHead] = run[t];
        mHead = mHead + 1 == mCapacity ? 0 : mHead + 1;
        if (mCount < mCapacity)
            ++mCount;
    }
    refreshGraphs();
    return 0;
}

void StripChartControl::clear()
{
    mCount = 0;
    mHead = 0;
    refreshGraphs();
}

QVector<double> StripChartControl::tracePoints(int trace) const
{
    QVector<double> points;
    if (trace < 1 || trace > mTraces)
        return points;
    const double *ring = mRing.data() + static_cast<size_t>(trace - 1) * mCapacity;
    points.reserve(mCount);
    for (int i = 0; i < mCount; ++i)
        points.append(ring[mCount < mCapacity ? i : (mHead + i) % mCapacity]);
    return points;
}

QVector<double> StripChartControl::shownPoints(int trace) const
{
    QVector<double> points;
    if (trace < 1 || trace > mTraces)
        return points;
    const auto data = mGraphs[trace - 1]->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        points.append(it->value);
    return points;
}

QString StripChartControl::csvData() const
{
    if (mCount == 0)
        return {};
    QStringList columns = property("dataColumns").toString().split(QLatin1Char(','));
    if (columns.size() != mTraces + 1) {
        columns = QStringList{QStringLiteral("point")};
        for (int t = 1; t <= mTraces; ++t)
            columns << QStringLiteral("trace %1").arg(t);
    }
    std::vector<QVector<double>> traces;
    for (int t = 1; t <= mTraces; ++t)
        traces.push_back(tracePoints(t));
    QString text = columns.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int i = 0; i < mCount; ++i) {
        text += QString::number(i + 1);
        for (const auto &trace : traces)
            text += QLatin1Char(',') + QString::number(trace[i], 'g', 10);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace dazov
