// Strip chart: the last N points per trace, in order, fed in chunks of any size.

#include "UiTestSupport.h"

#include "ui/StripChartControl.h"

using namespace dazov;
using namespace uitest;

namespace {

// The tests drive the chart through the panel calls and then read the control widget directly to
// see what it stored and what it drew. The panel is loaded afresh for each test, so a test sets
// its own trace count, points per screen and scroll mode before feeding.
class Strip : public PanelsTest
{
protected:
    StripChartControl *s() const { return Widget<StripChartControl>("STRIP"); }
    // The x range the chart draws with: it is worked out when the chart is drawn.
    QCPRange drawnXRange() const
    {
        s()->flushReplot();
        return s()->xAxis->range();
    }

    // Feeds runs first .. first + n - 1; trace t of run r has the value 100 * t + r.
    void Feed(int first, int n)
    {
        // The values are interleaved run by run, one per trace: with two traces, Feed(3, 2) sends
        // 3, 103, 4, 104.
        std::vector<double> values;
        for (int r = first; r < first + n; ++r) {
            for (int t = 0; t < traces; ++t)
                values.push_back(100.0 * t + r);
        }
        // A failed ASSERT leaves only Feed, not the test that called it, so the checks after the
        // call still run.
        ASSERT_EQ(
            PlotStripChart(main, "STRIP"_fixture, values.data(), static_cast<int>(values.size())),
            0);
    }
    // Traces count from 1 here, as in tracePoints(), while Feed counts them from 0, hence the
    // trace - 1. Both ends are included: Expected(2, 22, 29) is 122 to 129.
    QVector<double> Expected(int trace, int first, int last) const
    {
        QVector<double> v;
        for (int r = first; r <= last; ++r)
            v.append(100.0 * (trace - 1) + r);
        return v;
    }

    // Must match the ATTR_NUM_TRACES the chart has when Feed runs; otherwise the values are split
    // into the wrong runs.
    int traces = 5;
};

TEST_F(Strip, KeepsTheLastPointsPerTraceInOrder)
{
    EXPECT_EQ(SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, traces), 0);
    EXPECT_EQ(SetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, 10), 0);
    EXPECT_EQ(SetCtrlAttribute(main, "STRIP"_fixture, ATTR_SCROLL_MODE, VAL_CONTINUOUS), 0);
    Feed(0, 4);
    EXPECT_EQ(s()->tracePoints(1), Expected(1, 0, 3));
    EXPECT_EQ(s()->shownPoints(5), Expected(5, 0, 3));
    int run = 4;
    // The totals become 5, 8, 15, 16, 41 and 43 runs. The chunk of 7 crosses the limit of 10
    // points, and the chunk of 25 is longer than the whole screen, so only its own tail 31 to 40
    // may remain.
    for (int chunk : {1, 3, 7, 1, 25, 2}) {
        Feed(run, chunk);
        run += chunk;
        for (int t = 1; t <= traces; ++t) {
            EXPECT_EQ(s()->tracePoints(t), Expected(t, std::max(0, run - 10), run - 1)) << t;
            EXPECT_EQ(s()->shownPoints(t), Expected(t, std::max(0, run - 10), run - 1)) << t;
        }
    }
    EXPECT_EQ(drawnXRange(), QCPRange(0, 9)); // newest point at the right edge
    int v = 0;
    EXPECT_EQ(GetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, &v), 0);
    EXPECT_EQ(v, 10);
}

TEST_F(Strip, IncompleteRunsAndBadInputAreIgnored)
{
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, 2);
    traces = 2;
    const double values[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(PlotStripChart(main, "STRIP"_fixture, values, 5), 0); // two runs, the 5 is dropped
    EXPECT_EQ(s()->tracePoints(1), (QVector<double>{1, 3}));
    EXPECT_EQ(s()->tracePoints(2), (QVector<double>{2, 4}));
    // From here on only the sign of the result matters: null data, a negative count, no traces, an
    // unknown scroll mode and a control of another kind must each give a negative code.
    EXPECT_LT(PlotStripChart(main, "STRIP"_fixture, nullptr, 2), 0);
    EXPECT_LT(PlotStripChart(main, "STRIP"_fixture, values, -1), 0);
    EXPECT_LT(SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, 0), 0);
    EXPECT_LT(SetCtrlAttribute(main, "STRIP"_fixture, ATTR_SCROLL_MODE, 9), 0);
    EXPECT_LT(PlotStripChart(main, "GRAPH"_fixture, values, 2), 0);
}

TEST_F(Strip, FewerPointsPerScreenKeepTheNewest)
{
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, traces);
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, 20);
    Feed(0, 30);
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, 8);
    // At 20 points the chart held runs 10 to 29; cutting it to 8 must drop the oldest, leaving 22
    // to 29.
    EXPECT_EQ(s()->tracePoints(2), Expected(2, 22, 29));
    Feed(30, 3);
    // The smaller limit also holds for later points: three more runs push out 22 to 24.
    EXPECT_EQ(s()->tracePoints(2), Expected(2, 25, 32));
}

TEST_F(Strip, SweepOverwritesInPlace)
{
    traces = 1;
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, 1);
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, 4);
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_SCROLL_MODE, VAL_SWEEP);
    Feed(0, 6);
    // The stored points stay in order of arrival whatever the scroll mode.
    EXPECT_EQ(s()->tracePoints(1), (QVector<double>{2, 3, 4, 5}));
    // On the screen run r stands at place r % 4, so runs 4 and 5 have replaced 0 and 1 while 2 and
    // 3 are still to be overwritten.
    EXPECT_EQ(s()->shownPoints(1), (QVector<double>{4, 5, 2, 3}));
}

TEST_F(Strip, PointsWithTimesStandAtTheirSecondsBeforeTheNewest)
{
    traces = 2;
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, traces);
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, 11);
    const double values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // One time per run, not per value: ten values on two traces make five runs. Two runs share
    // 10.2, and the last comes late.
    const double times[] = {10.0, 10.1, 10.2, 10.2, 10.5};
    ASSERT_EQ(PlotStripChartAtTimes(main, "STRIP"_fixture, values, 10, times), 0);
    EXPECT_TRUE(s()->showsTime());
    QVector<double> keys;
    // Subtracted here rather than written as literals, because the keys are compared exactly and
    // 10.1 - 10.5 need not equal -0.4 in binary.
    for (double t : times)
        keys.append(t - 10.5);
    EXPECT_EQ(s()->shownKeys(), keys);
    EXPECT_EQ(s()->shownPoints(2), (QVector<double>{2, 4, 6, 8, 10}));
    // Ten intervals at the pace of the median interval, 0.1 s: the late point does not move it.
    EXPECT_EQ(drawnXRange(), QCPRange(-1, 0));
    // A slower pace widens the axis to a readable span.
    const double slower[] = {10.65, 10.8};
    ASSERT_EQ(PlotStripChartAtTimes(main, "STRIP"_fixture, values, 4, slower), 0);
    // The intervals are now 0, 0.1, 0.1, 0.15, 0.15 and 0.3 s.
    EXPECT_EQ(drawnXRange(), QCPRange(-1.5, 0));
    // The keys are counted from the new newest time, 10.8, so the first point moves from -0.5 to
    // -0.8.
    EXPECT_EQ(s()->csvData(), QStringLiteral("point,trace 1,trace 2\n-0.800,1,2\n-0.700,3,4\n"
                                             "-0.600,5,6\n-0.600,7,8\n-0.300,9,10\n"
                                             "-0.150,1,2\n0.000,3,4\n"));

    EXPECT_LT(PlotStripChartAtTimes(main, "STRIP"_fixture, values, 10, nullptr), 0);
    // Clearing also forgets the times, so the axis counts points again: 11 points span 0 to 10.
    s()->clear();
    EXPECT_FALSE(s()->showsTime());
    EXPECT_EQ(drawnXRange(), QCPRange(0, 10));
}

TEST_F(Strip, TraceColoursAndAxis)
{
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, 3);
    EXPECT_EQ(SetTraceAttribute(main, "STRIP"_fixture, 2, ATTR_TRACE_COLOR, VAL_RED), 0);
    EXPECT_EQ(s()->traceColor(2), QColor(Qt::red));
    // Trace numbers start at 1, so 0 is refused.
    EXPECT_LT(SetTraceAttribute(main, "STRIP"_fixture, 0, ATTR_TRACE_COLOR, VAL_RED), 0);
    // The number of traces belongs to the chart and cannot be set through a single trace.
    EXPECT_LT(SetTraceAttribute(main, "STRIP"_fixture, 1, ATTR_NUM_TRACES, 2), 0);
    // A colour set before its trace exists is the trace's colour once it does.
    EXPECT_EQ(SetTraceAttribute(main, "STRIP"_fixture, 5, ATTR_TRACE_COLOR, VAL_DK_GREEN), 0);
    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, 5);
    EXPECT_EQ(s()->traceColor(5), QColor(0x00, 0x80, 0x00));
    // The plot's graphs count from 0, so trace 5 is graph 4.
    EXPECT_EQ(s()->graph(4)->pen().color(), QColor(0x00, 0x80, 0x00));
    // Going from 3 to 5 traces must not reset the colours already given.
    EXPECT_EQ(s()->traceColor(2), QColor(Qt::red));
    EXPECT_EQ(SetAxisScalingMode(main, "STRIP"_fixture, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 512), 0);
    EXPECT_EQ(s()->yAxis->range(), QCPRange(0, 512));
}

} // namespace
