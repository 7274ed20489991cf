/*
 * Runs the measuring loop from its button and acts on the program from inside it. The click on Run
 * does not return until the loop has ended, so a test hands over steps, and each is taken once its
 * condition holds, often a number of run requests received by the simulated sensor. One group of
 * tests ends the loop in different ways and checks that the panel is unlocked and the line usable
 * again. The others check that a further exchange fits into the running loop, and that
 * subscribers, indicators and strip chart agree on the same measurements.
 */
#include "ProgramFixture.h"

#include "link/Frame.h"
#include "link/LineTurns.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementView.h"
#include "monitor/RunLoop.h"
#include "monitor/StripChart.h"
#include "params/Panels.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "serial/SerialLine.h"
#include "ui/GraphControl.h"
#include "ui/QtPanels.h"
#include "ui/StripChartControl.h"
#include "ui/UserInterface.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

using namespace dazov;

namespace {

// How long the steps may take in all: the loop normally gets there in a few milliseconds.
constexpr double STEPS_TIME_LIMIT = 5.0;

class RunLoopTest : public ProgramTest
{
protected:
    static bool Dimmed(ControlName control) { return !widget(pHandle, control)->isEnabled(); }

    static int Shown(ControlName indicator)
    {
        // Starts at -1, so that a value that was not filled in is not taken for a reading of 0.
        int value = -1;
        GetCtrlVal(pHandle, indicator, &value);
        return value;
    }

    // Runs the loop from its button and takes the steps inside it.
    void runSteps(const std::vector<LoopStep> &steps)
    {
        // The duration is kept for the test that must know whether Stop came before a late reply.
        loopSeconds = takeStepsInLoop("BTNRun", steps, STEPS_TIME_LIMIT);
    }

    // Runs the loop from its button; `during` runs inside it once `ready` holds, by default
    // once the sensor has answered a few requests.
    void runWith(const std::function<void()> &during, std::function<bool()> ready = {})
    {
        if (!ready)
            ready = [this] { return count(ORD_RUN) > 3; };
        // The buttons are read before `during` runs, because `during` usually ends the loop and so
        // unlocks them. No step follows, so `during` has to see to the end of the loop itself.
        runSteps({{ready, [&] {
                       lockedWhileRunning = Dimmed("BTNRun") && Dimmed("BTNVideo") &&
                                            Dimmed("BTNGet") && !Dimmed("BTNStop");
                       during();
                   }}});
    }

    // Counts over the sensor's whole life, start-up included, so tests that need the requests
    // since some moment take the difference.
    int count(int order) const
    {
        const auto orders = sensor->receivedOrders();
        return int(std::count(orders.begin(), orders.end(), order));
    }

    bool lockedWhileRunning = false;
    double loopSeconds = 0;
};

} // namespace

TEST_F(RunLoopTest, StopEndsALoopThatFollowsTheSensor)
{
    StartProgram();
    // Selects the other memory first, so that finding RAM chosen afterwards shows that Run changed
    // it.
    click(pHandle, "RBTEeprom");
    runWith([] { click(pHandle, "BTNStop"); });

    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(Dimmed("BTNRun") || Dimmed("BTNVideo") || Dimmed("BTNGet"));
    EXPECT_TRUE(widget(pHandle, "StripChart")->isVisible());
    EXPECT_FALSE(widget(pHandle, "VideoGraph")->isVisible());
    EXPECT_EQ(target, RAM);
    int ram = 0;
    GetCtrlVal(pHandle, "RBTRam", &ram);
    EXPECT_EQ(ram, 1);
    EXPECT_EQ(statusText(), "Line Ok!");
    int shown = -1;
    GetCtrlVal(pHandle, "ShowMvalue", &shown);
    // Ends the test here if there is no measurement, since the next line reads through the
    // pointer.
    ASSERT_NE(ShownMeasurement(), nullptr);
    EXPECT_EQ(shown, ShownMeasurement()->Mvalue);
    EXPECT_GT(shown, 0);
}

TEST_F(RunLoopTest, EscapeStopsTheLoop)
{
    StartProgram();
    runWith([] { QTest::keyClick(PanelWidget(pHandle), Qt::Key_Escape); });
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(Dimmed("BTNRun"));
}

TEST_F(RunLoopTest, StopWithARequestOutstandingDropsTheReply)
{
    // Start-up answers four requests; the reply to the first run request is a second late.
    StartProgram({"--late-reply", "5:1000"});
    const ParameterSet setBefore = CurrentParameters();
    const int shownBefore = Shown("ShowMvalue");
    // Compared only as a pointer further down, so it may be null when nothing has been measured
    // yet.
    const Measurement *measuredBefore = ShownMeasurement();

    // Stops as soon as the sensor has the first run request, while its reply is still a second
    // away.
    runWith([] { click(pHandle, "BTNStop"); }, [this] { return count(ORD_RUN) == 1; });
    // A loop of a second or more could have taken the reply itself, and the checks below would
    // prove nothing.
    ASSERT_LT(loopSeconds, 1.0) << "the reply came before Stop";
    EXPECT_FALSE(Dimmed("BTNRun"));
    pumpFor(1.5); // the late reply arrives while nothing waits for it

    // It is neither drawn nor taken as the parameter set.
    EXPECT_EQ(Shown("ShowMvalue"), shownBefore);
    EXPECT_EQ(ShownMeasurement(), measuredBefore);
    EXPECT_EQ(CurrentParameters(), setBefore);

    // The next exchanges take their own replies.
    click(pHandle, "BTNGet");
    EXPECT_EQ(statusText(), "Parameter-frame received! - Line Ok!");
    // The late run reply must not be taken for the answer to Get, which would change the
    // parameters.
    EXPECT_EQ(CurrentParameters(), setBefore);
    runWith([] { click(pHandle, "BTNStop"); });
    ASSERT_NE(ShownMeasurement(), nullptr);
    EXPECT_GT(ShownMeasurement()->Mvalue, 0);
    EXPECT_EQ(Shown("ShowMvalue"), ShownMeasurement()->Mvalue);
}

TEST_F(RunLoopTest, SilentSensorEndsTheLoopAfterItsTimeLimit)
{
    StartProgram({"--silent"});
    const double start = Timer();
    click(pHandle, "BTNRun");
    // The click returns when the loop gives up, so the time it took is the time the loop waited.
    EXPECT_GE(Timer() - start, TIMEOUT);
    EXPECT_EQ(statusText(), "Timeout RS232-Line!");
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(Dimmed("BTNRun"));
    EXPECT_TRUE(widget(pHandle, "StripChart")->isVisible());
}

TEST_F(RunLoopTest, ClosingThePopupEndsTheLoop)
{
    StartProgram();
    click(pHandle, "TOGGBTN_ParaII");
    ASSERT_TRUE(PanelWidget(pPopup)->isVisible());
    // Closes the window itself, not the toggle that opened it, so the toggle has to follow.
    runWith([] { PanelWidget(pPopup)->close(); });
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(PanelWidget(pPopup)->isVisible());
    int toggle = -1;
    GetCtrlVal(pHandle, "TOGGBTN_ParaII", &toggle);
    EXPECT_EQ(toggle, 0);
    EXPECT_FALSE(Dimmed("BTNRun"));
}

TEST_F(RunLoopTest, ChoosingAnotherPortEndsTheLoopAndConnectsThere)
{
    SimulatedSensor second;
    // Two sensors are needed, each with its own device, and the order of the list decides the port
    // number: the second is port 2.
    sensor = std::make_unique<SimulatedSensor>();
    StartProgramOnPorts({sensor->device(), second.device()});
    runWith([] {
        auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
        selector->setFocus();
        // A key press on the selector counts as the user's choice, so the program reacts as it
        // would to the operator.
        QTest::keyClick(selector, Qt::Key_Down);
    });
    EXPECT_EQ(com, 2);
    EXPECT_EQ(stop_flag, 1);
    const auto orders = second.receivedOrders();
    // Guards orders[0]; four is the number of requests that start-up makes.
    ASSERT_GE(orders.size(), 4u);
    EXPECT_EQ(orders[0], ORD_ECHO);
}

TEST_F(RunLoopTest, AnExchangeAskedForInTheLoopTakesItsTurnAndLeavesItRunning)
{
    StartProgram();
    int runsBefore = 0;
    runSteps(
        {{[this] { return count(ORD_RUN) > 3; },
          [&] {
              WhenLineFree([] { PushGET(RAM); });
              // Taken after asking for the exchange, so the next step waits for at least four run
              // requests that follow.
              runsBefore = count(ORD_RUN);
          }},
         // The loop goes on exchanging frames after the nested exchange.
         {[&] { return count(ORD_RUN) - runsBefore > 3; }, [] { click(pHandle, "BTNStop"); }}});
    EXPECT_EQ(stop_flag, 1);
    EXPECT_EQ(count(ORD_GET_RAM), 2); // start-up and the one asked for
}

TEST_F(RunLoopTest, ASecondSubscriberGetsExactlyTheMeasurementsThePanelsDrew)
{
    StartProgram();
    std::vector<Measurement> received;
    const SubscriptionId id =
        SubscribeToMeasurements([&](const Measurement &m, MeasuredBy) { received.push_back(m); });
    // Twenty more than the history holds, so that whatever was in it before the loop has been
    // pushed out.
    runWith([] { click(pHandle, "BTNStop"); },
            [&] { return received.size() > std::size_t(STRIP_SAMPLES) + 20; });
    // The callback writes to the local `received`, so it must be gone before the test returns.
    UnsubscribeFromMeasurements(id);

    ASSERT_GT(received.size(), std::size_t(STRIP_SAMPLES));
    // The strip chart's history holds the last hundred values, oldest first.
    for (int k = 0; k < STRIP_SAMPLES; ++k) {
        // With 121 received and a history of 100, k = 0 is number 21 and k = 99 is number 120, the
        // last.
        const Measurement &m = received[received.size() - STRIP_SAMPLES + k];
        // The samples lie one after the other, STRIP_TRACES values each; column 2 is the set-point
        // and column 3 the measured value.
        const double *sample = arrayNORM + k * STRIP_TRACES;
        ASSERT_EQ(sample[2], m.tVal) << k;
        ASSERT_EQ(sample[3], m.Mvalue) << k;
    }
    const Measurement &last = received.back();
    EXPECT_EQ(Shown("ShowLedge"), last.Ledge);
    EXPECT_EQ(Shown("ShowRedge"), last.Redge);
    EXPECT_EQ(Shown("ShowMvalue"), last.Mvalue);
    EXPECT_EQ(Shown("ShowUmValue"), int(last.umValue));
    ASSERT_NE(ShownMeasurement(), nullptr);
    EXPECT_EQ(*ShownMeasurement(), last);
}

TEST_F(RunLoopTest, PausedStripChartKeepsItsPictureWhileTheHistoryGoesOn)
{
    StartProgram();
    // A comparison with NAN is false, so the wait for stripTimes[0] below cannot end before the
    // whole history holds real times.
    std::fill(std::begin(stripTimes), std::end(stripTimes), NAN);
    auto *chart = qobject_cast<StripChartControl *>(ControlWidget(pHandle, "StripChart"));
    auto *lineGraph = qobject_cast<GraphControl *>(ControlWidget(pHandle, "LineGraph"));
    ASSERT_TRUE(chart && lineGraph);
    const auto pressAltU = [] {
        QTest::keyClick(PanelWidget(pHandle), Qt::Key_U, Qt::AltModifier);
    };
    const auto paused = [] { return Shown("StripPause") == 1; };
    double newestAtPause = 0.0;
    QString dataAtPause;
    QImage pictureAtPause;
    QString lineGraphAtPause;
    runSteps({{[this] { return count(ORD_RUN) > 3; }, pressAltU},
              {paused,
               [&] {
                   // The newest time at the pause; once the oldest entry is later than this, the
                   // history has been replaced completely.
                   newestAtPause = stripTimes[STRIP_SAMPLES - 1];
                   dataAtPause = chart->csvData();
                   pictureAtPause = chart->picture();
                   lineGraphAtPause = lineGraph->csvData();
               }},
              // A whole history later, so that nothing shown at the pause is still in it.
              {[&] { return stripTimes[0] > newestAtPause; },
               [&] {
                   // Export gives what is shown.
                   EXPECT_EQ(chart->csvData(), dataAtPause);
                   EXPECT_EQ(chart->picture(), pictureAtPause);
                   // The pause holds only the strip chart: the line graph and the indicators must
                   // go on.
                   EXPECT_NE(lineGraph->csvData(), lineGraphAtPause);
                   // The last but one entry is the newest sample's measured value, the same column
                   // as + 3 below with five traces.
                   EXPECT_EQ(Shown("ShowMvalue"), arrayNORM[STRIP_TRACES * STRIP_SAMPLES - 2]);
                   click(pHandle, "BTNStop");
               }}});
    // Unpaused, the chart shows the history at once, and nothing from before the pause.
    pressAltU();
    ASSERT_TRUE(pumpUntil([&] { return !paused(); }));
    QVector<double> keys;
    QVector<double> measured;
    for (int i = 0; i < STRIP_SAMPLES; ++i) {
        // The chart's keys are seconds relative to the newest sample, which is 0; one taken half a
        // second earlier is at -0.5.
        keys.append(stripTimes[i] - stripTimes[STRIP_SAMPLES - 1]);
        measured.append(arrayNORM[i * STRIP_TRACES + 3]);
    }
    EXPECT_EQ(chart->shownKeys(), keys);
    // shownPoints counts traces from 1, so 4 is column 3 of the history.
    EXPECT_EQ(chart->shownPoints(4), measured);
}
