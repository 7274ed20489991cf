/*
 * Checks the path from reply words to what the operator sees on the line graph: decoding into a
 * Measurement, then cursors, bars, windows and indicators. It also covers the way back, where
 * typed edges and thresholds move the graph and in some cases the parameters. The panels and
 * parameter variables are globals; the fixture loads and initialises them before each test, and
 * table rows set again what they depend on.
 */
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "monitor/LineGraph.h"
#include "monitor/Measurement.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "params/VideoArrays.h"
#include "ui/GraphControl.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>

using namespace dazov;

namespace {

class LineGraphTest : public ProgramTest
{
protected:
    // The panels must be loaded before the graph can be looked up by name. A failed assertion here
    // keeps the test body from running, so the tests use graph without checking it.
    void SetUp() override
    {
        LoadProgramPanels();
        InitVars();
        graph = qobject_cast<GraphControl *>(ControlWidget(pHandle, "LineGraph"));
        ASSERT_NE(graph, nullptr);
    }

    double cursorX(int cursor) const
    {
        // -1 lies off the line, so it cannot pass for one of the expected positions.
        double x = -1, y = -1;
        GetGraphCursor(pHandle, "LineGraph", cursor, &x, &y);
        return x;
    }

    // The red bars and green windows drawn, as (left, right) pairs.
    std::vector<std::pair<double, double>> drawn(double bottom) const
    {
        // The lower side tells the kinds apart: 0.25 for bars, 0.0 for windows. Both numbers are
        // exact in binary, so == is enough. The spans keep their drawing order, which the table
        // compares as well.
        std::vector<std::pair<double, double>> spans;
        for (const QRectF &r : graph->rectangles())
            if (std::min(r.top(), r.bottom()) == bottom)
                spans.emplace_back(r.left(), r.right());
        return spans;
    }

    // Goes through real key events so that the control's own handling runs. Selecting everything
    // makes the text replace the old value, and Return commits it. A failed assertion leaves this
    // helper but not the calling test.
    static void TypeInto(ControlName control, const char *text)
    {
        auto *box = qobject_cast<QAbstractSpinBox *>(ControlWidget(pHandle, control));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    GraphControl *graph = nullptr;
};

using Spans = std::vector<std::pair<double, double>>;

} // namespace

TEST(MeasurementRecord, DecodesTheReplyWordsAndWritesNoParameter)
{
    Words words;
    // Each word holds 100 plus its index, so an expected 107 shows that edcnt comes from word 7.
    for (int i = 0; i < PNUM; ++i)
        words[i] = uint16_t(100 + i);
    // Word 3 is the low half and word 4 the high half: 0 and 1 give 65536.
    words[3] = 0;
    words[4] = 1;
    // tVal and tTol exist both as globals and as fields of the record; decoding must fill the
    // fields and leave these values alone.
    tVal = 5;
    tTol = 6;
    pixB = 7;
    pixE = 8;
    const Measurement m = DecodeMeasurement(words);
    EXPECT_EQ(m.Ledge, 100);
    EXPECT_EQ(m.Redge, 101);
    EXPECT_EQ(m.Mvalue, 102);
    EXPECT_EQ(m.umValue, 65536u);
    EXPECT_EQ(m.tVal, 105);
    EXPECT_EQ(m.tTol, 106);
    EXPECT_EQ(m.edcnt, 107);
    EXPECT_EQ(m.mvstart, 108);
    EXPECT_EQ(m.mvend, 109);
    EXPECT_EQ(m.pixdelta, 110);
    EXPECT_EQ(m.anaMax, 111);
    EXPECT_EQ(m.anaMin, 112);
    EXPECT_EQ(m.in0, 113);
    EXPECT_EQ(tVal, 5);
    EXPECT_EQ(tTol, 6);
    EXPECT_EQ(pixB, 7);
    EXPECT_EQ(pixE, 8);
}

// In modes 0, 1, 3 and 4 the window is tVal plus and minus tTol, cut at the line's ends: 10 and 20
// give 1 to 30. In mode 2 two windows lie half of tVal from the evaluated position, each half of
// tTol to either side: 400 with 201 and 21 gives 290 to 310 and 490 to 510. With an edge count of
// 0 no window is drawn.
TEST_F(LineGraphTest, EvaluatedPositionEdgeBarsAndTeachWindows)
{
    const struct
    {
        const char *name;
        uint16_t eMode, Ledge, Redge, edcnt, mvstart, mvend, tVal, tTol, pixB;
        double cursor;
        Spans bars, windows;
    } cases[] = {
        {"left edge", 0, 300, 700, 2, 0, 0, 10, 20, 1, 300, {{1, 300}, {700, 1024}}, {{1, 30}}},
        {"right edge",
         1,
         300,
         700,
         2,
         0,
         0,
         1000,
         50,
         1,
         700,
         {{1, 300}, {700, 1024}},
         {{950, 1024}}},
        {"midpoint",
         2,
         300,
         501,
         2,
         0,
         0,
         201,
         21,
         1,
         400,
         {{1, 300}, {501, 1024}},
         {{290, 310}, {490, 510}}},
        {"two windows",
         2,
         400,
         600,
         2,
         0,
         0,
         201,
         21,
         1,
         500,
         {{1, 400}, {600, 1024}},
         {{390, 410}, {590, 610}}},
        {"no edge, no window", 2, 300, 700, 0, 0, 0, 512, 100, 1, 500, {{1, 300}, {700, 1024}}, {}},
        {"left edge missing",
         2,
         0,
         700,
         1,
         5,
         1,
         512,
         100,
         40,
         40,
         {{1, 0}},
         {{1, -166}, {246, 346}}},
        {"one edge, object right", 3, 300, 0, 1, 1, 2, 512, 100, 1, 1, {{300, 1024}}, {{412, 612}}},
        {"one edge, object left", 4, 300, 0, 1, 2, 2, 512, 100, 1, 1, {{1, 300}}, {{412, 612}}},
    };
    for (const auto &c : cases) {
        // The mode and pixB are read while the measurement is drawn, so they must be in place
        // before TakeMeasurement. With the left edge missing the position would be 1, and pixB 40
        // raises it to 40.
        eMode = c.eMode;
        Words reply{};
        reply[0] = c.Ledge;
        reply[1] = c.Redge;
        reply[5] = c.tVal;
        reply[6] = c.tTol;
        reply[7] = c.edcnt;
        reply[8] = c.mvstart;
        reply[9] = c.mvend;
        pixB = c.pixB;
        pixE = 333; // every measurement puts the line's end back
        TakeMeasurement(reply, MeasuredBy::VideoLoop);
        EXPECT_EQ(pixE, ccdmaxpixel) << c.name;
        // Unlike decoding alone, taking a measurement does carry its set-point into the parameter.
        EXPECT_EQ(tVal, c.tVal) << c.name;
        EXPECT_EQ(cursorX(1), c.cursor) << c.name;
        EXPECT_EQ(drawn(0.25), c.bars) << c.name;
        EXPECT_EQ(drawn(0.0), c.windows) << c.name;
        EXPECT_EQ(graph->xAxis->range().upper, ccdmaxpixel) << c.name;
    }
}

TEST_F(LineGraphTest, IndicatorsFollowTheRecord)
{
    Measurement m;
    m.Mvalue = 432;
    // More than 16 bits hold, so a value narrowed on its way to the indicator would show.
    m.umValue = 70000;
    m.anaMin = 1023;
    // The check boxes decide which object display gets the value, so they are set before plotting:
    // the first shows 432, the second stays at 0.
    SetCtrlVal(pPopup, "CheckStep1", 1);
    SetCtrlVal(pPopup, "CheckStep2", 0);
    PlotVIDEOBarGraph(m);
    double shown = 0;
    GetCtrlVal(pHandle, "ShowUmValue", &shown);
    EXPECT_EQ(shown, 70000);
    int value = 0;
    GetCtrlVal(pHandle, "ShowAnaMin", &value);
    EXPECT_EQ(value, 1);
    GetCtrlVal(pPopup, "ShowPixObject1", &value);
    EXPECT_EQ(value, 432);
    GetCtrlVal(pPopup, "ShowPixObject2", &value);
    EXPECT_EQ(value, 0);
}

// An entry beyond a limit is corrected, and the corrected number reaches control, cursor and
// variable: 2000 on the left becomes 1023. The two entries shown as typed, 1024 on the left and
// 500 on the right, move the cursor and leave the variable at 5.
TEST_F(LineGraphTest, EdgeEditsClampToThePixelRange)
{
    const struct
    {
        ControlName control;
        const char *typed;
        int shown;
        uint16_t *variable;
        int variableAfter;
        int cursor;
    } cases[] = {
        {"NEDITEdgeLeft", "2000", 1023, &eBeg, 1023, 2},
        {"NEDITEdgeLeft", "1024", 1024, &eBeg, 5, 2},
        {"NEDITEdgeLeft", "0", 1, &eBeg, 1, 2},
        {"NEDITEdgeRight", "0", 2, &eEnd, 2, 3},
        {"NEDITEdgeRight", "3000", 1024, &eEnd, 1024, 3},
        {"NEDITEdgeRight", "500", 500, &eEnd, 5, 3},
    };
    for (const auto &c : cases) {
        // The rows share these globals, so each starts from the full line and from 5, which no row
        // expects as a written result.
        pixB = 1;
        pixE = 1024;
        *c.variable = 5;
        TypeInto(c.control, c.typed);
        int shown = -1;
        GetCtrlVal(pHandle, c.control, &shown);
        EXPECT_EQ(shown, c.shown) << c.control << " " << c.typed;
        EXPECT_EQ(*c.variable, c.variableAfter) << c.control << " " << c.typed;
        EXPECT_EQ(cursorX(c.cursor), c.shown) << c.control << " " << c.typed;
    }
}

TEST_F(LineGraphTest, ThresholdEditMovesTheLineNotTheParameter)
{
    TypeInto("NUMVideoThreshold", "300");
    // ASSERT stops at the first wrong element instead of reporting each one of the array.
    for (uint16_t value : thdArray)
        ASSERT_EQ(value, 300);
    EXPECT_EQ(vThd, 512);
    auto *video = qobject_cast<GraphControl *>(ControlWidget(pHandle, "VideoGraph"));
    ASSERT_NE(video, nullptr);
    // Curves are numbered from 1 and the threshold is the second, so the count is checked before
    // its points are asked for.
    ASSERT_EQ(video->curveCount(), 2);
    for (const QPointF &point : video->curvePoints(2))
        ASSERT_EQ(point.y(), 300.0);
}
