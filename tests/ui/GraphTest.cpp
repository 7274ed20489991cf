// Graph: curves, rectangles, cursors, axis ranges, and the coalesced replot.

#include "UiTestSupport.h"

#include "ui/GraphControl.h"

#include <QImage>

#include <functional>

using namespace dazov;
using namespace uitest;

namespace {

// Checks a graph control in two ways: through the panel functions, reading the result back from
// the widget, and by looking at the pixels it paints. Drawing calls with VAL_DELAYED_DRAW only
// leave a replot pending, so a test that looks at autoscaled ranges or pixels must flush or pump
// events first, while VAL_IMMEDIATE_DRAW replots within the call. The last test works on bare
// controls without a panel and compares whole pictures.
class Graph : public PanelsTest
{
protected:
    GraphControl *g() const { return Widget<GraphControl>("GRAPH"); }
};

TEST_F(Graph, PlotsAndRectanglesAreCountedAndDeleted)
{
    const double x[4] = {0, 1, 2, 3};
    const double y[4] = {0.5, 0.25, 1, 0};
    // 16-bit samples go through PlotXY as well; the fourth one must come back as the point (3,
    // 40).
    const uint16_t yu[4] = {10, 20, 30, 40};
    const int curve = PlotXY(main, "GRAPH"_fixture, x, y, 4, VAL_RED);
    const int curveU = PlotXY(main, "GRAPH"_fixture, x, yu, 4, VAL_GREEN);
    // The corners are given right to left (5, then 2), and the two colours differ so that the
    // check on plotColor() shows it reports the last one.
    const int rect = PlotRectangle(main, "GRAPH"_fixture, 5, 0.25, 2, 1.0, VAL_RED, VAL_DK_GREEN);
    EXPECT_GT(curve, 0);
    EXPECT_GT(curveU, 0);
    EXPECT_GT(rect, 0);
    EXPECT_NE(curve, rect);
    EXPECT_EQ(g()->plotCount(), 3);
    EXPECT_EQ(g()->curveCount(), 2);
    EXPECT_EQ(g()->rectangleCount(), 1);
    // As given, not normalized: left() is x1 and right() is x2.
    EXPECT_EQ(g()->rectangles().value(0), QRectF(QPointF(5, 0.25), QPointF(2, 1.0)));
    EXPECT_EQ(g()->rectangles().value(0).left(), 5);
    EXPECT_EQ(g()->rectangles().value(0).right(), 2);
    EXPECT_EQ(g()->plotColor(rect), QColor(0x00, 0x80, 0x00));
    const QVector<QPointF> points = g()->curvePoints(curveU);
    ASSERT_EQ(points.size(), 4);
    EXPECT_EQ(points[3], QPointF(3, 40));
    EXPECT_EQ(g()->plotColor(curve), QColor(Qt::red));

    EXPECT_EQ(DeleteGraphPlot(main, "GRAPH"_fixture, curve, VAL_DELAYED_DRAW), 0);
    EXPECT_EQ(g()->plotCount(), 2);
    // A handle is dead once its plot is deleted, so a second deletion is refused and leaves the
    // other two plots alone.
    EXPECT_EQ(DeleteGraphPlot(main, "GRAPH"_fixture, curve, VAL_DELAYED_DRAW), UIE_BAD_VALUE);
    EXPECT_EQ(DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(g()->plotCount(), 0);
    EXPECT_EQ(g()->rectangles().size(), 0);
    EXPECT_EQ(PlotXY(main, "NUM"_fixture, x, y, 4, VAL_RED), UIE_NOT_SUPPORTED);
}

TEST_F(Graph, DeletingAllPlotsKeepsTheCursors)
{
    EXPECT_EQ(SetGraphCursor(main, "GRAPH"_fixture, 1, 100, 1.0), 0);
    EXPECT_EQ(SetGraphCursor(main, "GRAPH"_fixture, 2, 20, 0.75), 0);
    EXPECT_EQ(SetGraphCursor(main, "GRAPH"_fixture, 3, 900, 0.75), 0);
    // Cursors are numbered 1 to 3; the numbers on either side, 4 and 0, are refused.
    EXPECT_EQ(SetGraphCursor(main, "GRAPH"_fixture, 4, 1, 1), UIE_BAD_VALUE);
    EXPECT_EQ(SetGraphCursor(main, "GRAPH"_fixture, 0, 1, 1), UIE_BAD_VALUE);
    // Gives the deletion below something to remove, so that it is not tried on an empty graph.
    PlotRectangle(main, "GRAPH"_fixture, 0, 0, 10, 0.35, VAL_GREEN, VAL_GREEN);
    EXPECT_EQ(DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_DELAYED_DRAW), 0);
    EXPECT_EQ(g()->cursorCount(), 3);
    double x = 0, y = 0;
    EXPECT_EQ(GetGraphCursor(main, "GRAPH"_fixture, 2, &x, &y), 0);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0.75);
    EXPECT_EQ(GetGraphCursor(main, "GRAPH"_fixture, 3, &x, &y), 0);
    EXPECT_EQ(x, 900);
}

TEST_F(Graph, ManualAxisRangeAndInvalidRangeRefused)
{
    EXPECT_EQ(SetAxisScalingMode(main, "GRAPH"_fixture, VAL_XAXIS, VAL_MANUAL, 0, 1024), 0);
    EXPECT_EQ(SetAxisScalingMode(main, "GRAPH"_fixture, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 1), 0);
    EXPECT_EQ(g()->xAxis->range(), QCPRange(0, 1024));
    EXPECT_EQ(g()->yAxis->range(), QCPRange(0, 1));
    // An empty range (5 to 5) and a reversed one (10 to 2) are both refused, and the check that
    // follows shows that the earlier range survives a refusal.
    EXPECT_LT(SetAxisScalingMode(main, "GRAPH"_fixture, VAL_XAXIS, VAL_MANUAL, 5, 5), 0);
    EXPECT_LT(SetAxisScalingMode(main, "GRAPH"_fixture, VAL_XAXIS, VAL_MANUAL, 10, 2), 0);
    EXPECT_EQ(g()->xAxis->range(), QCPRange(0, 1024));
    EXPECT_LT(SetAxisScalingMode(main, "GRAPH"_fixture, 7, VAL_MANUAL, 0, 1), 0);
}

TEST_F(Graph, AxesAutoscaleOverPlotsRectanglesAndCursorsUntilFixed)
{
    // The x values are reversed, yet the axis must run from 100 to 300: autoscaling has to take
    // the smaller and larger value, not left and right as stored.
    PlotRectangle(main, "GRAPH"_fixture, 300, 0.25, 100, 1.0, VAL_RED, VAL_RED);
    // Cursors take part in autoscaling too, so all three are parked inside the rectangle, where
    // they cannot widen the range.
    for (int cursor = 1; cursor <= 3; ++cursor)
        SetGraphCursor(main, "GRAPH"_fixture, cursor, 150, 0.5);
    FlushPendingReplots();
    EXPECT_EQ(g()->xAxis->range(), QCPRange(100, 300));
    EXPECT_EQ(g()->yAxis->range(), QCPRange(0.25, 1.0));
    // The curve spans x 0 to 1000 and y -1 to 0. Joined with the rectangle's 100 to 300 and 0.25
    // to 1, that gives 0 to 1000 and -1 to 1.
    const double x[2] = {0, 1000};
    const double y[2] = {-1, 0};
    PlotXY(main, "GRAPH"_fixture, x, y, 2, VAL_BLUE_HEADER);
    FlushPendingReplots();
    EXPECT_EQ(g()->xAxis->range(), QCPRange(0, 1000));
    EXPECT_EQ(g()->yAxis->range(), QCPRange(-1, 1.0));

    // Only x is fixed. The next rectangle reaches x 3000 and y 2, so x must stay at 1 to 1024
    // while the top of y rises from 1 to 2.
    SetAxisScalingMode(main, "GRAPH"_fixture, VAL_XAXIS, VAL_MANUAL, 1, 1024);
    PlotRectangle(main, "GRAPH"_fixture, 2000, 0, 3000, 2, VAL_RED, VAL_RED);
    FlushPendingReplots();
    EXPECT_EQ(g()->xAxis->range(), QCPRange(1, 1024)); // fixed now
    EXPECT_EQ(g()->yAxis->range(), QCPRange(-1, 2.0)); // still autoscaling
}

TEST_F(Graph, FormMayFixTheRanges)
{
    // No call has touched the chart before this, so its range can only come from loading the
    // panel.
    auto *strip = Widget<QCustomPlot>("STRIP"); // yMinimum 0, yMaximum 512 in the form
    EXPECT_EQ(strip->yAxis->range(), QCPRange(0, 512));
    int points = 0;
    EXPECT_EQ(GetCtrlAttribute(main, "STRIP"_fixture, ATTR_POINTS_PER_SCREEN, &points), 0);
    EXPECT_EQ(points, 50);
}

TEST_F(Graph, ManyFramesReplotOnlyAFewTimes)
{
    // Showing the panel causes replots of its own; they are flushed here so that they fall before
    // the baseline count.
    Show(main);
    FlushPendingReplots();
    const int before = g()->replotCount();
    for (int frame = 0; frame < 2000; ++frame) {
        DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_DELAYED_DRAW);
        PlotRectangle(main, "GRAPH"_fixture, frame % 100, 0.25, frame % 100 + 5, 1, VAL_RED,
                      VAL_RED);
        PlotRectangle(main, "GRAPH"_fixture, 400, 0, 420, 0.35, VAL_GREEN, VAL_GREEN);
        SetGraphCursor(main, "GRAPH"_fixture, 1, frame % 1024, 0.75);
    }
    // The loop never returns to the event loop, so the count must match exactly: 2000 frames have
    // left a single pending request.
    EXPECT_EQ(g()->replotCount(), before); // nothing redrawn inside the loop
    EXPECT_TRUE(g()->replotPending());
    EXPECT_TRUE(PumpUntil([&] { return !g()->replotPending(); }, 500));
    const int afterPump = g()->replotCount();
    EXPECT_GE(afterPump, before + 1);
    EXPECT_LE(afterPump, before + 2); // (a late resize of the shown panel may add one)
    EXPECT_EQ(g()->rectangleCount(), 2);
    // Removed rectangles are reused, not piled up.
    EXPECT_LE(g()->itemCount(), 2 + 2 * 3);

    // An immediate draw replots inside the call: exactly one more replot, and nothing left pending
    // afterwards.
    DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_IMMEDIATE_DRAW);
    EXPECT_EQ(g()->replotCount(), afterPump + 1);
    EXPECT_FALSE(g()->replotPending());
}

// The plot paints its layers straight into the window, over its own background.
TEST_F(Graph, PaintingShowsWhatIsPlottedAndNothingOnceDeleted)
{
    Show(main);
    const QColor red = Qt::red;
    // With fixed axes the bar takes 40% of the width and 60% of the height. Autoscaling would
    // stretch the axes to fit the bar itself.
    SetAxisScalingMode(main, "GRAPH"_fixture, VAL_XAXIS, VAL_MANUAL, 0, 100);
    SetAxisScalingMode(main, "GRAPH"_fixture, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 1);
    PlotRectangle(main, "GRAPH"_fixture, 20, 0.2, 60, 0.8, VAL_RED, VAL_RED);
    FlushPendingReplots();
    EXPECT_GT(PixelsOf(g(), red), 1000);
    EXPECT_GT(PixelsOf(g(), Qt::white), 1000); // the margins around the axes

    // The rectangle may live on as a hidden item for reuse; no red pixel at all shows that such an
    // item is not painted. The draw is immediate, so no flush is needed.
    DeleteGraphPlot(main, "GRAPH"_fixture, -1, VAL_IMMEDIATE_DRAW);
    EXPECT_EQ(PixelsOf(g(), red), 0);
}

// A later plot paints over the earlier ones, also when it takes over the hidden item of a
// deleted plot. Each case draws on a graph of its own, from nothing.
TEST_F(Graph, LaterPlotsPaintOverEarlierOnes)
{
    const double x[2] = {0, 100};
    const double y[2] = {0.5, 0.5};
    const QColor grey(0x80, 0x80, 0x80);
    // Each case draws on its own panel and names the colour expected at two points: one where
    // plots overlap, and one at (20, 0.75), where only a full-size background can reach.
    const struct
    {
        const char *name;
        std::function<void(int panel)> draw;
        double atX, atY;
        QColor expected;
        QColor beside; // at (20, 0.75)
    } cases[] = {
        {"a window on a background, drawn again as a Get does",
         [](int panel) {
             // The second round draws on items left hidden by the first. If they were handed out
             // in the wrong order, the grey background would end up over the green window.
             for (int round = 0; round < 2; ++round) {
                 DeleteGraphPlot(panel, "GRAPH"_fixture, -1, VAL_DELAYED_DRAW);
                 PlotRectangle(panel, "GRAPH"_fixture, 0, 0, 100, 1, VAL_GRAY, VAL_GRAY);
                 PlotRectangle(panel, "GRAPH"_fixture, 40, 0, 60, 0.25, VAL_GREEN, VAL_GREEN);
             }
         },
         50, 0.125, Qt::green, grey},
        {"a bar drawn after one plot was deleted",
         [](int panel) {
             // Deleting the background frees an item older than the green one. Should the red bar
             // take it over, it must still come out on top at (50, 0.125), where both bars lie.
             // The other point turns white, as the grey is gone.
             const int first =
                 PlotRectangle(panel, "GRAPH"_fixture, 0, 0, 100, 1, VAL_GRAY, VAL_GRAY);
             PlotRectangle(panel, "GRAPH"_fixture, 40, 0, 60, 0.25, VAL_GREEN, VAL_GREEN);
             DeleteGraphPlot(panel, "GRAPH"_fixture, first, VAL_DELAYED_DRAW);
             PlotRectangle(panel, "GRAPH"_fixture, 45, 0, 55, 1, VAL_RED, VAL_RED);
         },
         50, 0.125, Qt::red, Qt::white},
        {"a curve drawn again over a background",
         [&x, &y](int panel) {
             // The curve is plotted before the background in the first round and after it in the
             // second. An object that was once the lowest must therefore be painted last, so that
             // (50, 0.5) shows the line.
             for (int round = 0; round < 2; ++round) {
                 DeleteGraphPlot(panel, "GRAPH"_fixture, -1, VAL_DELAYED_DRAW);
                 if (round == 0)
                     PlotXY(panel, "GRAPH"_fixture, x, y, 2, VAL_RED); // its item is made first
                 PlotRectangle(panel, "GRAPH"_fixture, 0, 0, 100, 1, VAL_GRAY, VAL_GRAY);
                 if (round == 1)
                     PlotXY(panel, "GRAPH"_fixture, x, y, 2, VAL_RED);
             }
         },
         50, 0.5, Qt::red, grey},
    };
    for (const auto &c : cases) {
        const int panel = LoadPanel(0, Fixture("panels.uir").c_str(), 1);
        ASSERT_GT(panel, 0);
        Show(panel);
        auto *graph = qobject_cast<GraphControl *>(ControlWidget(panel, "GRAPH"_fixture));
        // The cases give their coordinates on axes of 0 to 100 by 0 to 1, so the ranges are fixed
        // before anything is drawn; autoscaling would move the points looked at.
        SetAxisScalingMode(panel, "GRAPH"_fixture, VAL_XAXIS, VAL_MANUAL, 0, 100);
        SetAxisScalingMode(panel, "GRAPH"_fixture, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 1);
        c.draw(panel);
        FlushPendingReplots();
        // The pending replot has to be done before this grab, and the axes must have their final
        // layout before coordinates are turned into pixels.
        const QImage image = graph->grab().toImage();
        const QPoint at(int(graph->xAxis->coordToPixel(c.atX)),
                        int(graph->yAxis->coordToPixel(c.atY)));
        const QPoint beside(int(graph->xAxis->coordToPixel(20)),
                            int(graph->yAxis->coordToPixel(0.75)));
        // Comparing the colours as #rrggbb text leaves alpha out and makes a failure readable.
        EXPECT_EQ(image.pixelColor(at).name().toStdString(), c.expected.name().toStdString())
            << c.name;
        EXPECT_EQ(image.pixelColor(beside).name().toStdString(), c.beside.name().toStdString())
            << c.name;
        DiscardPanel(panel);
    }
}

} // namespace

// Over a kept frame only the data are drawn, laid out as when the frame was drawn. A plot that
// went through other ranges (wider tick labels move its axes) must show its data where a plot
// drawn afresh in the same state does.
TEST(GraphFrame, DataOverAKeptFrameLieWhereAFreshPlotPutsThem)
{
    // The bar scales with the axis: 0.2 to 0.8 for a top of 1, 20000 to 80000 for 100000. It fills
    // the same share of the axes each time, so two pictures of one size differ only through the
    // tick labels and the layout they cause.
    const auto showBar = [](GraphControl &graph, double top) {
        graph.setAxisScaling(VAL_XAXIS, VAL_MANUAL, 0, 100);
        graph.setAxisScaling(VAL_LEFT_YAXIS, VAL_MANUAL, 0, top);
        graph.deletePlot(-1, VAL_DELAYED_DRAW);
        graph.plotRectangle(20, 0.2 * top, 60, 0.8 * top, Qt::red, Qt::red);
        return graph.picture();
    };
    // The reference picture comes from a new control with no earlier ranges, which therefore
    // cannot have a frame left over from another state.
    const auto drawnAfresh = [&showBar](QSize size, double top) {
        GraphControl fresh;
        fresh.resize(size);
        fresh.show();
        return showBar(fresh, top);
    };
    GraphControl changed;
    changed.resize(320, 160);
    changed.show();
    showBar(changed, 1);
    showBar(changed, 1); // the frame is kept
    const QImage wide = showBar(changed, 100000);
    // Guards the test itself: if wide and narrow labels gave the same layout, the comparisons
    // below would prove nothing.
    ASSERT_NE(wide, drawnAfresh(changed.size(), 1)) << "the wider labels must move the axes";
    EXPECT_EQ(wide, drawnAfresh(changed.size(), 100000));
    // Goes back from wide labels to narrow ones, so a frame kept from the 100000 range would show
    // up as a difference.
    EXPECT_EQ(showBar(changed, 1), drawnAfresh(changed.size(), 1));
    // A new size moves the axes too, though the ranges stay the same; a frame kept at 320 by 160
    // must not be used for it.
    changed.resize(400, 200);
    EXPECT_EQ(showBar(changed, 1), drawnAfresh(changed.size(), 1));
}
