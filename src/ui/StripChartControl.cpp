/*
 * Keeps the last points of each trace in ring buffers and copies them into the plot's graphs only
 * when they are drawn or read. Both plot() overloads end in add(), which writes the rings and
 * calls pointsChanged() to mark the graphs as behind and ask for a replot. prepareReplot(),
 * shownPoints() and shownKeys() then call bringGraphsUpToDate(), which takes the time axis or the
 * index axis from mTimed. The layout of the rings depends on mTraces and mCapacity, so these
 * change only in rebuild(), which the constructor calls before a graph can be read.
 */
#include "ui/StripChartControl.h"

#include "ui/CachingTicker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dazov {

namespace {

// Tick labels of seconds before the newest point: "-4 s" ... "0".
class SecondsTicker : public CachingTicker
{
protected:
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar,
                         int precision) override
    {
        if (tick == 0.0)
            return QStringLiteral("0");
        return QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision) +
               QStringLiteral(" s");
    }
};

// A legend entry that measures its text once: laying out the plot asks for its size with
// every paint, and shaping the text again each time cost more than drawing the curves.
class KeptSizeLegendItem : public QCPPlottableLegendItem
{
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    QSize minimumOuterSizeHint() const override
    {
        // Name and font form the key: a renamed trace or a changed font is measured again.
        const auto key = std::make_pair(mPlottable->name(), getFont());
        if (!mKept || mKey != key) {
            mSize = QCPPlottableLegendItem::minimumOuterSizeHint();
            mKey = key;
            mKept = true;
        }
        return mSize;
    }

private:
    mutable bool mKept = false;
    mutable std::pair<QString, QFont> mKey;
    mutable QSize mSize;
};

// The smallest span at or above `seconds` that reads at a glance: 1, 1.5, 2, 3, 4, 5, 6 or 8
// times a power of ten.
double ReadableSpan(double seconds)
{
    // Needs seconds above zero, which updateTimeSpan() checks, as the logarithm is not finite
    // otherwise. For 25 the power is 10; 10, 15 and 20 fall short, so the result is 30.
    const double power = std::pow(10.0, std::floor(std::log10(seconds)));
    for (double m : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0}) {
        // The tolerance lets a value that rounding put just above a step, such as 4.0000000001,
        // stay at 4 instead of going to 5.
        if (m * power >= seconds * (1.0 - 1e-9))
            return m * power;
    }
    // Reached above 8 times the power: 9 gives 10.
    return 10.0 * power;
}

QColor DefaultTraceColor(int index)
{
    static const QColor colors[] = {QColor(220, 0, 0),   QColor(0, 150, 0),   QColor(0, 70, 230),
                                    QColor(200, 0, 200), QColor(0, 160, 160), QColor(230, 130, 0),
                                    QColor(90, 90, 90),  QColor(130, 70, 0)};
    // The eight colours repeat, so index 8 has the colour of index 0 again.
    return colors[index % (sizeof colors / sizeof colors[0])];
}
} // namespace

StripChartControl::StripChartControl(QWidget *parent)
    : PlotWidget(parent)
{
    for (int t = 0; t < MaxTraces; ++t)
        mColors[t] = DefaultTraceColor(t);
    // The plot's own ticker is held so that updateXRange() can put it back when the chart leaves
    // the time axis.
    mIndexTicker = xAxis->ticker();
    mSecondsTicker.reset(new SecondsTicker);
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
        // The rings stay as they are; slotOf() now reads them in another order, so the graphs must
        // be filled again.
        pointsChanged();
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
    // A trace beyond mTraces has no graph yet; rebuild() gives it the stored colour through
    // tracePen() when it adds one.
    if (trace <= mTraces) {
        mGraphs[trace - 1]->setPen(tracePen(trace - 1));
        requestReplot();
    }
    return 0;
}

int StripChartControl::setTraceDashed(int trace, bool dashed)
{
    if (trace < 1 || trace > MaxTraces)
        return UIE_BAD_VALUE;
    mDashed[trace - 1] = dashed;
    if (trace <= mTraces) {
        mGraphs[trace - 1]->setPen(tracePen(trace - 1));
        requestReplot();
    }
    return 0;
}

QPen StripChartControl::tracePen(int index) const
{
    return QPen(mColors[index], 1, mDashed[index] ? Qt::DashLine : Qt::SolidLine);
}

QColor StripChartControl::traceColor(int trace) const
{
    if (trace < 1 || trace > MaxTraces)
        return {};
    return mColors[trace - 1];
}

// Moves the kept points into rings of the new shape, oldest at slot 0. Going from 100 points per
// screen to 50 with 80 kept skips the oldest 30. With a different number of traces nothing is
// copied and the history starts empty.
void StripChartControl::rebuild(int traces, int capacity)
{
    // Keep the newest points of each trace when only the capacity changes.
    std::vector<double> ring(static_cast<size_t>(traces) * capacity);
    std::vector<double> times(capacity, std::numeric_limits<double>::quiet_NaN());
    int count = 0;
    if (traces == mTraces) {
        count = std::min(mCount, capacity);
        const int skip = mCount - count;
        for (int i = 0; i < count; ++i) {
            // keptSlot() and mRing still use the old capacity and head here, so those members may
            // only be replaced after this loop.
            const int from = keptSlot(skip + i);
            for (int t = 0; t < traces; ++t)
                ring[static_cast<size_t>(t) * capacity + i] =
                    mRing[static_cast<size_t>(t) * mCapacity + from];
            times[i] = mTimes[from];
        }
    }
    mRing.swap(ring);
    mTimes.swap(times);
    // Reserved here so that updateTimeSpan() can collect its intervals without allocating while
    // points come in.
    mIntervals.reserve(capacity);
    mCount = count;
    mTimed = mTimed && count > 0;
    // A full ring gets its head at slot 0, where the oldest point now lies; otherwise the head is
    // the first free slot.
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
        // The size is still the new graph's index, as the graph is appended only afterwards.
        graph->setPen(tracePen(static_cast<int>(mGraphs.size())));
        mGraphs.push_back(graph);
    }
    mTraces = traces;
    applyTraceNames();
    for (QCPGraph *graph : mGraphs)
        graph->data()->clear();
    pointsChanged();
}

void StripChartControl::setTraceNames(const QStringList &names)
{
    mNames = names;
    // Above the plot, so that it never hides a curve.
    if (legend->layout() != plotLayout()) {
        // Done on the first call only: the new row 0 pushes the plot down, and the tiny stretch
        // factor leaves nearly all spare height to it.
        plotLayout()->insertRow(0);
        plotLayout()->addElement(0, 0, legend);
        plotLayout()->setRowStretchFactor(0, 0.001);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        legend->setBorderPen(Qt::NoPen);
        legend->setBrush(Qt::NoBrush);
        legend->setMargins(QMargins(4, 0, 4, 0));
        legend->setColumnSpacing(12);
    }
    applyTraceNames();
}

void StripChartControl::applyTraceNames()
{
    // Entries are built anew from mGraphs, so rebuild() must have matched mGraphs and mTraces
    // before it calls this.
    legend->clearItems();
    for (int t = 0; t < mTraces; ++t) {
        const QString name = t < mNames.size() ? mNames[t].trimmed() : QString();
        mGraphs[t]->setName(name);
        if (!name.isEmpty())
            legend->addItem(new KeptSizeLegendItem(legend, mGraphs[t]));
    }
    legend->setVisible(legend->itemCount() > 0);
    requestReplot();
}

void StripChartControl::updateXRange() const
{
    if (mTimed) {
        xAxis->setTicker(mSecondsTicker);
        xAxis->setRange(-mTimeSpan, 0.0);
    } else {
        xAxis->setTicker(mIndexTicker);
        xAxis->setRange(0.0, static_cast<double>(mCapacity - 1));
    }
}

// While the ring is filling, point i is in slot i. Once it is full, mHead is the oldest slot: with
// capacity 5 and head 2 the order is 2, 3, 4, 0, 1. Sweep reads the slots as they lie, so new
// points replace old ones in place.
int StripChartControl::slotOf(int i) const
{
    if (mMode == VAL_SWEEP || mCount < mCapacity)
        return i;
    return (mHead + i) % mCapacity;
}

int StripChartControl::keptSlot(int i) const
{
    return mCount < mCapacity ? i : (mHead + i) % mCapacity;
}

// Walks back from the newest point until a time breaks the rule: times 0, 1, 2, 10, 11 give 2, as
// 10 is more than TimeBreak after 2.
int StripChartControl::timedStretch() const
{
    if (mCount == 0)
        return 0;
    double later = mTimes[keptSlot(mCount - 1)];
    int stretch = 1;
    for (int i = mCount - 2; i >= 0; --i) {
        const double t = mTimes[keptSlot(i)];
        // Written so that a point without a time ends the stretch too.
        if (!(t <= later && later - t <= TimeBreak))
            break;
        later = t;
        ++stretch;
    }
    return stretch;
}

void StripChartControl::updateTimeSpan(int stretch) const
{
    if (stretch < 2)
        return;
    // The pace is the median interval, which a short break or a late reply does not move.
    mIntervals.clear();
    for (int i = mCount - stretch + 1; i < mCount; ++i)
        mIntervals.push_back(mTimes[keptSlot(i)] - mTimes[keptSlot(i - 1)]);
    // nth_element puts the median in its place without a full sort; with an even number of
    // intervals it is the upper of the middle two.
    const auto middle = mIntervals.begin() + std::ptrdiff_t(mIntervals.size() / 2);
    std::nth_element(mIntervals.begin(), middle, mIntervals.end());
    // 100 points at 0.1 s need 9.9 s, which becomes a span of 10. That span then stays until the
    // need rises above 10 or falls below 5.
    const double needed = *middle * (mCapacity - 1);
    // A span that still fits the pace is kept, so that the axis does not jitter.
    if (needed > 0.0 && (needed > mTimeSpan || needed < 0.5 * mTimeSpan))
        mTimeSpan = ReadableSpan(needed);
}

void StripChartControl::pointsChanged()
{
    mGraphsBehind = true;
    requestReplot();
}

void StripChartControl::prepareReplot()
{
    bringGraphsUpToDate();
    PlotWidget::prepareReplot();
}

void StripChartControl::bringGraphsUpToDate() const
{
    if (!mGraphsBehind)
        return;
    mGraphsBehind = false;
    if (mTimed) {
        const int stretch = timedStretch();
        // The span must be settled before updateXRange() sets the axis from it.
        updateTimeSpan(stretch);
        updateXRange();
        const int first = mCount - stretch;
        // mTimed is true only with at least one point kept, so this slot exists.
        const double newest = mTimes[keptSlot(mCount - 1)];
        for (int t = 0; t < mTraces; ++t) {
            const double *ring = mRing.data() + static_cast<size_t>(t) * mCapacity;
            auto data = mGraphs[t]->data();
            // A steady stretch overwrites its entries in place. New entries get equal zero keys,
            // which keep the container sorted until the real keys are written.
            if (data->size() != stretch) {
                data->clear();
                for (int i = first; i < mCount; ++i)
                    data->add(QCPGraphData(0.0, 0.0));
            }
            auto it = data->begin();
            for (int i = first; i < mCount; ++i, ++it) {
                const int slot = keptSlot(i);
                // Times do not fall within a stretch, so the keys rise to 0 in the order the
                // container needs: 12, 12.5, 13 become -1, -0.5, 0.
                it->key = mTimes[slot] - newest;
                it->value = ring[slot];
            }
        }
        return;
    }
    updateXRange();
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
}

int StripChartControl::plot(const double *values, int count)
{
    return add(values, count, nullptr);
}

int StripChartControl::plot(const double *values, int count, const double *times)
{
    // Missing times are refused once there is a whole run to store; a smaller count is left to
    // add() and its own checks.
    if (!times && count >= mTraces)
        return UIE_BAD_VALUE;
    return add(values, count, times);
}

int StripChartControl::add(const double *values, int count, const double *times)
{
    if (count < 0 || (count > 0 && !values))
        return UIE_BAD_VALUE;
    // Values after the last whole run are dropped: 8 values for 3 traces make 2 runs and leave 2
    // unused.
    const int runs = count / mTraces;
    if (runs == 0)
        return 0;
    // Only the last `capacity` runs can stay; the ones before only move the head along.
    const int first = std::max(0, runs - mCapacity);
    // With capacity 100 and 250 runs, 150 are skipped and the head moves on 50 slots. The 100 runs
    // stored next then fill every slot.
    mHead = static_cast<int>((static_cast<long long>(mHead) + first) % mCapacity);
    mCount = std::min(mCapacity, mCount + first);
    for (int r = first; r < runs; ++r) {
        const double *run = values + static_cast<size_t>(r) * mTraces;
        for (int t = 0; t < mTraces; ++t)
            mRing[static_cast<size_t>(t) * mCapacity + mHead] = run[t];
        // NaN replaces the time of the slot's former point, so an untimed point cannot pass for a
        // timed one.
        mTimes[mHead] = times ? times[r] : std::numeric_limits<double>::quiet_NaN();
        mHead = mHead + 1 == mCapacity ? 0 : mHead + 1;
        if (mCount < mCapacity)
            ++mCount;
    }
    // The last run alone decides the axis; an earlier run without a time merely ends the stretch.
    mTimed = times && std::isfinite(times[runs - 1]);
    pointsChanged();
    return 0;
}

void StripChartControl::clear()
{
    mCount = 0;
    // Must return to 0, because a ring that is not full is read from slot 0. The old values may
    // stay, as none is read while mCount is 0.
    mHead = 0;
    mTimed = false;
    pointsChanged();
}

QVector<double> StripChartControl::tracePoints(int trace) const
{
    QVector<double> points;
    if (trace < 1 || trace > mTraces)
        return points;
    const double *ring = mRing.data() + static_cast<size_t>(trace - 1) * mCapacity;
    points.reserve(mCount);
    for (int i = 0; i < mCount; ++i)
        points.append(ring[keptSlot(i)]);
    return points;
}

QVector<double> StripChartControl::shownPoints(int trace) const
{
    QVector<double> points;
    if (trace < 1 || trace > mTraces)
        return points;
    // The graphs may lag behind the last plot() until the next paint, so they are filled before
    // being read.
    bringGraphsUpToDate();
    const auto data = mGraphs[trace - 1]->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        points.append(it->value);
    return points;
}

QVector<double> StripChartControl::shownKeys() const
{
    QVector<double> keys;
    bringGraphsUpToDate();
    const auto data = mGraphs.front()->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        keys.append(it->key);
    return keys;
}

QString StripChartControl::csvData() const
{
    if (mCount == 0)
        return {};
    QStringList columns = property("dataColumns").toString().split(QLatin1Char(','));
    // Two traces need three names, the first column's included; any other number falls back to the
    // default headings.
    if (columns.size() != mTraces + 1) {
        columns = QStringList{QStringLiteral("point")};
        for (int t = 1; t <= mTraces; ++t)
            columns << QStringLiteral("trace %1").arg(t);
    }
    // On a time axis only the points drawn, each at its x value.
    std::vector<QVector<double>> traces;
    for (int t = 1; t <= mTraces; ++t)
        traces.push_back(mTimed ? shownPoints(t) : tracePoints(t));
    const QVector<double> keys = mTimed ? shownKeys() : QVector<double>();
    QString text = columns.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int i = 0; i < traces.front().size(); ++i) {
        text += mTimed ? QString::number(keys[i], 'f', 3) : QString::number(i + 1);
        for (const auto &trace : traces)
            text += QLatin1Char(',') + QString::number(trace[i], 'g', 10);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace dazov
