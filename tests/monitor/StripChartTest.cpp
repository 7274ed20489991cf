/*
 * Checks what the strip chart shows when measurements reach it through PlotRAWGraph or
 * PublishMeasurement. Both calls feed a global history, arrayNORM for the values and stripTimes
 * for the times, and the tests compare it with the chart's points, ranges, ticks and legend. Since
 * that history outlives a test, the fixture clears it before the first measurement. StripZoom,
 * anaMode and ccdmaxpixel are set outside the measurement and must be in place before the call
 * that plots.
 */
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "link/Identification.h"
#include "monitor/Measurement.h"
#include "monitor/RunLoop.h"
#include "monitor/StripChart.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "ui/QtPanels.h"
#include "ui/StripChartControl.h"
#include "ui/UserInterface.h"

#include <cmath>

using namespace dazov;

namespace {

class StripChartTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        LoadProgramPanels();
        InitVars();
        chart = qobject_cast<StripChartControl *>(ControlWidget(pHandle, "StripChart"));
        ASSERT_NE(chart, nullptr);
        std::fill(std::begin(arrayNORM), std::end(arrayNORM), 0.0);
        // NAN stands for "no time", so entries left by another test cannot pass for measurements
        // of this one.
        std::fill(std::begin(stripTimes), std::end(stripTimes), NAN);
    }

    double newest(int trace) const { return chart->tracePoints(trace).back(); }
    // A measurement every 40 ms, as the run loop takes them.
    void plot(const Measurement &m) { PlotRAWGraph(m, 0.04 * ++plotted); }

    // The newest `count` entries of the history's times less the newest, and of its
    // measured values.
    static QVector<double> NewestKeys(int count)
    {
        QVector<double> keys;
        for (int i = STRIP_SAMPLES - count; i < STRIP_SAMPLES; ++i)
            keys.append(stripTimes[i] - stripTimes[STRIP_SAMPLES - 1]);
        return keys;
    }
    static QVector<double> NewestMeasured(int count)
    {
        // arrayNORM holds STRIP_TRACES values per sample, oldest sample first. Offset 3 is the
        // measured value, which the chart calls trace 4 because its traces count from 1.
        QVector<double> values;
        for (int i = STRIP_SAMPLES - count; i < STRIP_SAMPLES; ++i)
            values.append(arrayNORM[i * STRIP_TRACES + 3]);
        return values;
    }

    StripChartControl *chart = nullptr;
    // Raised before use, so the first measurement lies at 0.04 s and the times rise strictly.
    int plotted = 0;
};

} // namespace

TEST_F(StripChartTest, NewestSampleAndZoomRange)
{
    Measurement m;
    const struct
    {
        const char *name;
        uint16_t tVal, tTol, Mvalue, anaMode, anaMax, anaMin;
        // The zoom rows fit a half-width of four tolerances, but at least 40, around tVal: 512
        // with 100 gives 112 to 912, and 512 with 5 gives 472 to 552. A measured value outside
        // widens that side to 20 beyond it, so 600 moves the top to 620 and 300 the bottom to 280.
        // The axis is held within 1 to 1023, the tolerance limits within 0 to 1023.
        double hi, lo, analog, low, high;
    } cases[] = {
        {"narrow tolerance", 512, 5, 600, 0, 0, 0, 517, 507, 600, 472, 620},
        {"wide tolerance", 512, 100, 500, 1, 800, 0, 612, 412, 800, 112, 912},
        {"top of the line", 1000, 50, 1000, 2, 0, 1023, 1023, 950, 1, 800, 1023},
        {"bottom of the line", 30, 50, 30, 5, 9, 9, 80, 1, 0, 1, 230},
        {"below the zoom", 512, 5, 300, 3, 77, 0, 517, 507, 77, 280, 552},
        {"minimum", 512, 100, 500, 4, 0, 44, 612, 412, 44, 112, 912},
    };
    SetCtrlVal(pHandle, "StripZoom", 1);
    for (const auto &c : cases) {
        m.tVal = c.tVal;
        m.tTol = c.tTol;
        m.Mvalue = c.Mvalue;
        // A global, not a field of the measurement: it picks what trace 5 shows, for instance
        // Mvalue in mode 0 and anaMin in mode 4.
        anaMode = c.anaMode;
        m.anaMax = c.anaMax;
        m.anaMin = c.anaMin;
        plot(m);
        EXPECT_EQ(newest(1), c.hi) << c.name;
        EXPECT_EQ(newest(2), c.lo) << c.name;
        EXPECT_EQ(newest(3), c.tVal) << c.name;
        EXPECT_EQ(newest(4), c.Mvalue) << c.name;
        EXPECT_EQ(newest(5), c.analog) << c.name;
        EXPECT_EQ(chart->yAxis->range().lower, c.low) << c.name;
        EXPECT_EQ(chart->yAxis->range().upper, c.high) << c.name;
    }
}

TEST_F(StripChartTest, FullRangeWithoutZoom)
{
    Measurement m;
    SetCtrlVal(pHandle, "StripZoom", 0);
    // A zoomed axis would close in around 100, so an upper end of 512 can only come from
    // ccdmaxpixel.
    ccdmaxpixel = 512;
    m.tVal = 100;
    m.tTol = 5;
    plot(m);
    EXPECT_EQ(chart->yAxis->range().lower, 0.0);
    EXPECT_EQ(chart->yAxis->range().upper, 512.0);
}

TEST_F(StripChartTest, HistoryAgesOneSamplePerFrame)
{
    Measurement m;
    m.Mvalue = 10;
    plot(m);
    // One sample fills the last five slots, 495 to 499; everything older must still be zero.
    for (int i = 0; i < 495; ++i)
        ASSERT_EQ(arrayNORM[i], 0.0) << i;
    EXPECT_EQ(chart->numTraces(), STRIP_TRACES);
    EXPECT_EQ(chart->pointsPerScreen(), STRIP_SAMPLES + 1);
    EXPECT_EQ(chart->traceColor(1), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(chart->traceColor(4), QColor(0xFF, 0x00, 0x00));

    m.Mvalue = 20;
    plot(m);
    // The first value has moved down by one sample: 98 * 5 + 3 = 493, while the newest sits at 99
    // * 5 + 3 = 498.
    EXPECT_EQ(arrayNORM[493], 10.0);
    EXPECT_EQ(arrayNORM[498], 20.0);
    const QVector<double> measured = chart->tracePoints(4);
    ASSERT_GE(measured.size(), 2);
    EXPECT_EQ(measured[measured.size() - 2], 10.0);
    EXPECT_EQ(measured.back(), 20.0);
    EXPECT_LE(measured.size(), STRIP_SAMPLES + 1);
}

TEST_F(StripChartTest, EmptyZoomRangeKeepsTheLastRange)
{
    Measurement m;
    SetCtrlVal(pHandle, "StripZoom", 1);
    m.tVal = 512;
    m.tTol = 100;
    m.Mvalue = 500;
    plot(m);
    m.tVal = 2000; // a sensor reporting a set-point past the line
    m.tTol = 5;
    m.Mvalue = 2000;
    // 2000 less 40 is 1960, already above the upper limit of 1023, so no range is left and the one
    // from the first plot stands.
    plot(m);
    EXPECT_EQ(chart->yAxis->range().lower, 112.0);
    EXPECT_EQ(chart->yAxis->range().upper, 912.0);
}

TEST_F(StripChartTest, XIsWhenEachMeasurementWasTakenBeforeTheNewest)
{
    struct Stretch
    {
        double start, step;
        int count;
    };
    const struct
    {
        const char *name;
        // Each stretch is a series of evenly spaced times. A clock that jumps back, or a gap of
        // minutes, hides what came before; a pause of about 1.5 s (12.36 to 13.9) or repeated
        // times do not.
        std::vector<Stretch> stretches;
        int shown; // the newest points drawn
        std::string ticks;
    } cases[] = {
        {"a run at the line's pace", {{20.0, 0.037, 130}}, 100, "-4 s -3 s -2 s -1 s 0"},
        {"a replay starting at 0",
         {{5000.0, 0.04, 60}, {0.0, 0.04, 10}},
         10,
         "-4 s -3 s -2 s -1 s 0"},
        {"a new run minutes later",
         {{10.0, 0.04, 60}, {400.0, 0.04, 5}},
         5,
         "-4 s -3 s -2 s -1 s 0"},
        {"a short pause", {{10.0, 0.04, 60}, {13.9, 0.04, 5}}, 65, "-4 s -3 s -2 s -1 s 0"},
        {"equal times", {{8.0, 0.04, 20}, {9.5, 0.0, 30}}, 50, "-4 s -3 s -2 s -1 s 0"},
        {"a replay ten times slower", {{1.0, 0.4, 120}}, 100, "-40 s -30 s -20 s -10 s 0"},
    };
    Measurement m;
    m.tVal = 512;
    m.tTol = 20;
    for (const auto &c : cases) {
        // The previous case's times would otherwise join this one's and change the number of
        // points shown.
        std::fill(std::begin(stripTimes), std::end(stripTimes), NAN);
        int value = 0;
        for (const Stretch &stretch : c.stretches) {
            for (int i = 0; i < stretch.count; ++i) {
                // Counting on across stretches makes every value distinct, so a point from the
                // wrong stretch is noticed.
                m.Mvalue = ++value;
                PublishMeasurement(m, MeasuredBy::RunLoop, stretch.start + i * stretch.step);
            }
        }
        EXPECT_TRUE(chart->showsTime()) << c.name;
        EXPECT_EQ(chart->shownKeys(), NewestKeys(c.shown)) << c.name;
        EXPECT_EQ(chart->shownPoints(4), NewestMeasured(c.shown)) << c.name;
        EXPECT_EQ(chart->xAxis->range().upper, 0.0) << c.name;
        QVector<double> ticks;
        QVector<QString> labels;
        // Asking the ticker directly yields the labels for the current range without a replot; the
        // null argument leaves out the sub-ticks.
        chart->xAxis->ticker()->generate(chart->xAxis->range(), QLocale::c(), 'g', 6, ticks,
                                         nullptr, &labels);
        EXPECT_EQ(QStringList(labels.toList()).join(" ").toStdString(), c.ticks) << c.name;
    }
}

TEST_F(StripChartTest, LegendNamesTheFourEntriesInTheirColoursAboveThePlot)
{
    const auto expectLegend = [this](const char *when) {
        QStringList names;
        QList<QColor> colours;
        QList<Qt::PenStyle> styles;
        for (int i = 0; i < chart->legend->itemCount(); ++i) {
            // The cast also proves that each entry belongs to a plottable, whose name and pen are
            // read below.
            auto *item = qobject_cast<QCPPlottableLegendItem *>(chart->legend->item(i));
            ASSERT_NE(item, nullptr) << when;
            names << item->plottable()->name();
            colours << item->plottable()->pen().color();
            styles << item->plottable()->pen().style();
        }
        EXPECT_EQ(names,
                  (QStringList{"tolerance band", "set-point", "measured value", "analog output"}))
            << when;
        EXPECT_EQ(colours, (QList<QColor>{QColor(0x00, 0x80, 0x00), QColor(Qt::black),
                                          QColor(Qt::red), QColor(Qt::red)}))
            << when;
        // The analog output stays apart from the measured value of the same red.
        EXPECT_EQ(styles,
                  (QList<Qt::PenStyle>{Qt::SolidLine, Qt::SolidLine, Qt::SolidLine, Qt::DashLine}))
            << when;
        // The layout rectangles compared below are only up to date after a replot.
        chart->flushReplot(true);
        EXPECT_TRUE(chart->legend->visible()) << when;
        // Pixel rows grow downwards, so the legend is above the plot when its bottom is not
        // greater than the plot's top.
        EXPECT_LE(chart->legend->outerRect().bottom(), chart->axisRect()->outerRect().top())
            << when;
    };
    expectLegend("before the first measurement");
    Measurement m;
    m.tVal = 512;
    m.tTol = 20;
    plot(m);
    expectLegend("after a measurement");
}
