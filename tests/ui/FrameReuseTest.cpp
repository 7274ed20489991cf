// The run loop redraws the line graph, the indicators and the strip chart with every
// measurement: no replot and no reallocation per frame. What a frame costs in time is
// bench/draw-bench's business.

#include "UiTestSupport.h"

#include "ui/GraphControl.h"
#include "ui/StripChartControl.h"

using namespace dazov;
using namespace uitest;

namespace {

// Runs one fixed round of drawing calls over and over and checks that the widgets recycle what
// they hold. Frame() stands for one measurement, and the history array carries the strip chart's
// values from round to round. Baselines are taken only after a warm-up and a flush, so that
// whatever the first rounds create or leave pending is not counted against the later ones.
class Frames : public PanelsTest
{
protected:
    void Frame(int i)
    {
        // The previous frame's plots go first, otherwise each frame would add three more
        // rectangles.
        DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_DELAYED_DRAW);
        // The right edge moves between 300 and 306, so successive frames differ and a replot could
        // not be skipped for want of change.
        PlotRectangle(main, "GRAPH"_fixture, 1, 0.25, 300 + i % 7, 1.0, VAL_RED, VAL_RED);
        PlotRectangle(main, "GRAPH"_fixture, 700, 0.25, 1024, 1.0, VAL_RED, VAL_RED);
        PlotRectangle(main, "GRAPH"_fixture, 490, 0, 510, 0.35, VAL_GREEN, VAL_GREEN);
        SetGraphCursor(main, "GRAPH"_fixture, 1, 500 + i % 5, 0.75);
        SetGraphCursor(main, "GRAPH"_fixture, 2, 20, 0.75);
        SetGraphCursor(main, "GRAPH"_fixture, 3, 1000, 0.75);
        for (FixtureControl indicator : {"NUMInd"_fixture, "NUM"_fixture, "DNUM"_fixture})
            SetCtrlVal(main, indicator, 100 + i % 3);
        SetCtrlVal(main, "TEXTInd"_fixture, i % 10);
        SetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, 101);
        SetCtrlAttribute(main, "STRIP"_fixture, ATTR_SCROLL_MODE, VAL_CONTINUOUS);
        for (int t = 1; t <= 5; ++t)
            SetTraceAttribute(main, "STRIP"_fixture, t, ATTR_TRACE_COLOR,
                              t == 4 ? VAL_RED : VAL_GREEN);
        SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, 5);
        SetAxisScalingMode(main, "STRIP"_fixture, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1024.0);
        for (double &v : history)
            v += 1;
        PlotStripChart(main, "STRIP"_fixture, history, 5);
    }

    // One value per trace, raised by 1 each frame and never reset: after the 700 frames below they
    // are 701 to 705, still inside the 0 to 1024 axis.
    double history[5] = {1, 2, 3, 4, 5};
};

TEST_F(Frames, AFrameReplotsNothingAndReusesItsItems)
{
    // 200 frames exceed the 101 points per screen, so the traces are full before the baselines are
    // read.
    for (int i = 0; i < 200; ++i)
        Frame(i); // steady state
    auto *graph = Widget<GraphControl>("GRAPH");
    auto *strip = Widget<StripChartControl>("STRIP");
    FlushPendingReplots();
    const int graphReplots = graph->replotCount();
    const int stripReplots = strip->replotCount();
    // Only the address is kept. Should the container move its points to other storage, the
    // comparison at the end would differ.
    const auto *stripData = &*strip->graph(0)->data()->constBegin();
    const int items = graph->itemCount();

    for (int i = 0; i < 500; ++i)
        Frame(i);

    EXPECT_EQ(graph->replotCount(), graphReplots);
    EXPECT_EQ(strip->replotCount(), stripReplots);
    EXPECT_EQ(graph->itemCount(), items);                          // items reused
    EXPECT_EQ(&*strip->graph(0)->data()->constBegin(), stripData); // data not reallocated
    EXPECT_EQ(strip->tracePoints(1).size(), 101);
    EXPECT_EQ(graph->rectangleCount(), 3);
}

TEST_F(Frames, CurvesReuseTheirData)
{
    double x[256], y[256];
    for (int i = 0; i < 256; ++i) {
        x[i] = 4 * i;
        y[i] = i % 17;
    }
    auto *graph = Widget<GraphControl>("GRAPH");
    const int first = PlotXY(main, "GRAPH"_fixture, x, y, 256, VAL_RED);
    ASSERT_GT(first, 0);
    // The baseline is read after one curve was plotted and deleted, so it already includes
    // whatever object the graph keeps for reuse.
    DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_DELAYED_DRAW);
    const int plottables = graph->plottableCount();
    for (int i = 0; i < 100; ++i) {
        DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_DELAYED_DRAW);
        EXPECT_GT(PlotXY(main, "GRAPH"_fixture, x, y, 256, VAL_RED), 0);
    }
    EXPECT_EQ(graph->plottableCount(), plottables);
    EXPECT_EQ(graph->curveCount(), 1);
}

} // namespace
