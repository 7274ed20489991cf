// The line graph while no loop runs: what a Get after a run paints, and the pixel range the
// graph spans once the sensor is known.

#include "ProgramFixture.h"

#include "app/Startup.h"
#include "link/Identification.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "serial/SerialLine.h"
#include "ui/GraphControl.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QImage>
#include <QTimer>
#include <string>
#include <vector>

using namespace dazov;

namespace {

class IdleLineGraphTest : public ProgramTest
{
protected:
    static GraphControl *lineGraph()
    {
        return qobject_cast<GraphControl *>(widget(pHandle, "LineGraph"));
    }

    // The state of a program that has just started: no sensor type known yet.
    static void forgetTheSensor()
    {
        ccdtype = 0;
        para15 = 0;
        para16 = 0;
    }
};

} // namespace

TEST_F(IdleLineGraphTest, GetAfterARunPaintsTheTeachWindowOnTop)
{
    StartProgram();
    QTimer::singleShot(500, [] { click(pHandle, "BTNStop"); });
    click(pHandle, "BTNRun");
    click(pHandle, "BTNGet");
    FlushPendingReplots();

    GraphControl *graph = lineGraph();
    const QImage image = graph->grab().toImage();
    const int y = int(graph->yAxis->coordToPixel(0.125));
    int green = 0, samples = 0;
    for (int x = tVal - tTol + 2; x <= tVal + tTol - 2; x += 4, ++samples)
        green += image.pixelColor(int(graph->xAxis->coordToPixel(x)), y) == QColor(Qt::green);
    // A cursor may cross the window; the rest of it is green.
    EXPECT_GE(green, samples - 2) << green << " of " << samples;
}

TEST_F(IdleLineGraphTest, IdentifiedSensorSetsThePixelRange)
{
    const struct
    {
        std::vector<std::string> options;
        int windowEnd; // on the popup before the connection; 0 leaves the form's value
        double lastPixel;
    } cases[] = {
        {{"--type", "1", "--pixels", "1280"}, 0, 1280},
        {{"--type", "104"}, 0, 1536},
        {{"--type", "103"}, 0, 1280},
        {{"--type", "103"}, 900, 900}, // the restricted window bounds the graph
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options[1] + " window end " + std::to_string(c.windowEnd));
        forgetTheSensor();
        sensor = std::make_unique<SimulatedSensor>(c.options);
        SetPortList({sensor->device()});
        LoadProgramPanels();
        if (c.windowEnd)
            SetCtrlVal(pPopup, "NEDITPixEnd", c.windowEnd);
        PrepareMainPanel();

        const QCPRange range = lineGraph()->xAxis->range();
        EXPECT_EQ(range.lower, 1.0);
        EXPECT_EQ(range.upper, c.lastPixel);
        // The evaluation window's right edge is on the scale (a narrower restricted window
        // may leave it beyond).
        double x = 0, y = 0;
        GetGraphCursor(pHandle, "LineGraph", 3, &x, &y);
        if (!c.windowEnd) {
            EXPECT_LE(x, range.upper);
        }
        TearDown();
    }
}
