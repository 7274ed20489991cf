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
    }

    double newest(int trace) const { return chart->tracePoints(trace).back(); }

    StripChartControl *chart = nullptr;
};

} // namespace

TEST_F(StripChartTest, NewestSampleAndZoomRange)
{
    Measurement m;
    const struct
    {
        const char *name;
        uint16_t tVal, tTol, Mvalue, anaMode, anaMax, anaMin;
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
        anaMode = c.anaMode;
        m.anaMax = c.anaMax;
        m.anaMin = c.anaMin;
        PlotRAWGraph(m);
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
    ccdmaxpixel = 512;
    m.tVal = 100;
    m.tTol = 5;
    PlotRAWGraph(m);
    EXPECT_EQ(chart->yAxis->range().lower, 0.0);
    EXPECT_EQ(chart->yAxis->range().upper, 512.0);
}

TEST_F(StripChartTest, HistoryAgesOneSamplePerFrame)
{
    Measurement m;
    m.Mvalue = 10;
    PlotRAWGraph(m);
    for (int i = 0; i < 495; ++i)
        ASSERT_EQ(arrayNORM[i], 0.0) << i;
    EXPECT_EQ(chart->numTraces(), STRIP_TRACES);
    EXPECT_EQ(chart->pointsPerScreen(), STRIP_SAMPLES + 1);
    EXPECT_EQ(chart->traceColor(1), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(chart->traceColor(4), QColor(0xFF, 0x00, 0x00));

    m.Mvalue = 20;
    PlotRAWGraph(m);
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
    PlotRAWGraph(m);
    m.tVal = 2000; // a sensor reporting a set-point past the line
    m.tTol = 5;
    m.Mvalue = 2000;
    PlotRAWGraph(m);
    EXPECT_EQ(chart->yAxis->range().lower, 112.0);
    EXPECT_EQ(chart->yAxis->range().upper, 912.0);
}
