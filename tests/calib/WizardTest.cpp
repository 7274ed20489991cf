#include "CalibFixture.h"

#include "calib/Wizard.h"
#include "link/Connection.h"
#include "link/LineTurns.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace dazov;

namespace {

constexpr const char *unplug = "unplug"; // the port closes: nothing answers
constexpr const char *plugIn = "plug in";
constexpr int keep = -1;

const char *const activated = "Calibration activated!";
const char *const stored = "New Calibration values in activated in RAM!";
const char *const timedOut = "Timeout-RS-232...";

struct WizardRow
{
    const char *action;
    int pixels;          // what the sensor measures when the action comes
    const char *enabled; // Check1 Check2 Accept1 Accept2 Fit Store
    const char *ticked;
    const char *flags;
    bool page;
    const char *status; // nullptr: not checked
};

// Measurements published so far, whichever loop took them.
int measurementsSeen = 0;

class WizardTest : public CalibTest
{
protected:
    void SetUp() override
    {
        CalibTest::SetUp();
        counting =
            SubscribeToMeasurements([](const Measurement &, MeasuredBy) { ++measurementsSeen; });
    }
    void TearDown() override
    {
        UnsubscribeFromMeasurements(counting);
        CalibTest::TearDown();
    }

public:
    static void performNow(const char *action);
    static void showMeasuredNow(uint16_t pixels) { showMeasured(pixels); }
    static void checkRow(const WizardRow &row, std::size_t index);

private:
    SubscriptionId counting = 0;
};

} // namespace

void WizardTest::performNow(const char *action)
{
    if (action == unplug)
        CloseCom(com);
    else if (action == plugIn)
        ASSERT_GE(OpenSensorPort(com), 0);
    else if (std::strncmp(action, "CheckStep", 9) == 0)
        clickBox(ControlName::Unchecked(action)); // the table's rows also hold steps
    else
        click(pPopup, ControlName::Unchecked(action));
}

void WizardTest::checkRow(const WizardRow &row, std::size_t index)
{
    SCOPED_TRACE(testing::Message() << (row.action ? row.action : "start") << " at " << index);
    EXPECT_EQ(wizardEnabled(), row.enabled);
    EXPECT_EQ(wizardTicks(), row.ticked);
    EXPECT_EQ(stepFlags(), row.flags);
    EXPECT_EQ(pageShown(), row.page);
    if (row.status) {
        EXPECT_EQ(statusText(), row.status);
    }
    if (row.action && std::strncmp(row.action, "ButtonAcceptObject", 18) == 0) {
        EXPECT_EQ(pixel[row.action[18] - '1'], row.pixels);
    }
}

namespace {

bool PicksAStep(const char *action)
{
    return action && std::strncmp(action, "CheckStep", 9) == 0;
}

// Each row's action comes as an operator's click during the loop; its checks once what the
// click asked for has run, and after a step is picked, once the loop has measured.
std::vector<CalibTest::Stage> RowStages(const std::vector<WizardRow> &rows)
{
    std::vector<CalibTest::Stage> stages;
    auto seenAtAction = std::make_shared<int>(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WizardRow row = rows[i];
        const auto always = [] { return true; };
        stages.push_back({always, [row, seenAtAction] {
                              if (row.pixels != keep)
                                  WizardTest::showMeasuredNow(uint16_t(row.pixels));
                              *seenAtAction = measurementsSeen;
                              if (row.action)
                                  WizardTest::performNow(row.action);
                          }});
        const bool waitsForMeasurement = PicksAStep(row.action);
        stages.push_back({[waitsForMeasurement, seenAtAction] {
                              return !waitsForMeasurement || measurementsSeen > *seenAtAction;
                          },
                          [row, i] { WizardTest::checkRow(row, i); }});
    }
    return stages;
}

} // namespace

TEST_F(WizardTest, EveryStepDimsEnablesAndTicksAsTheStateTableSays)
{
    StartProgram();
    showPage2();
    const std::vector<WizardRow> rows = {
        {nullptr, keep, "------", "--", "00", true, nullptr},
        {"ActivateCalibration", keep, "EE----", "--", "00", true, activated},
        {"CheckStep1", keep, "EEE---", "x-", "00", true, nullptr},
        {"CheckStep2", keep, "EE-E--", "-x", "00", true, nullptr},
        {"CheckStep2", keep, "EE----", "--", "00", true, nullptr},
        {"CheckStep2", keep, "EE-E--", "-x", "00", true, nullptr},
        // Object 2 first.
        {"ButtonAcceptObject2", 662, "E-----", "--", "01", true, nullptr},
        {"CheckStep1", keep, "E-E---", "x-", "01", true, nullptr},
        {"ButtonAcceptObject1", 241, "----E-", "--", "11", true, nullptr},
        {"ButtonDoFit", keep, "-----E", "--", "11", true, nullptr},
        // A second activation lets an object be captured anew; the flags stay, the fit from
        // before cannot be stored.
        {"ActivateCalibration", keep, "EE----", "--", "11", true, activated},
        {"CheckStep1", keep, "EEE---", "x-", "11", true, nullptr},
        {"ButtonAcceptObject1", 250, "-E--E-", "--", "11", true, nullptr},
        {"ButtonDoFit", keep, "-E---E", "--", "11", true, nullptr},
        {"ButtonSaveCalValues", keep, "------", "--", "00", true, stored},
        // Object 1 first.
        {"ActivateCalibration", keep, "EE----", "--", "00", true, activated},
        {"CheckStep1", keep, "EEE---", "x-", "00", true, nullptr},
        {"ButtonAcceptObject1", 300, "-E----", "--", "10", true, nullptr},
        {"CheckStep2", keep, "-E-E--", "-x", "10", true, nullptr},
        {"ButtonAcceptObject2", 700, "----E-", "--", "11", true, nullptr},
        {"ButtonDoFit", keep, "-----E", "--", "11", true, nullptr},
    };
    EXPECT_TRUE(stagesInsideRunLoop(RowStages(rows), 20.0));
    EXPECT_EQ(stop_flag, 1);
}

TEST_F(WizardTest, WithoutAnAnswerActivationStoreAndDiscardChangeNothingButThePage)
{
    StartProgram();
    showPage2();
    // A fitted line, then the sensor goes away: nothing runs, every command is answered by
    // its time limit.
    ASSERT_TRUE(insideActivation([] {
        capture(1, 300, 7960);
        capture(2, 700, 21960);
        click(pPopup, "ButtonDoFit");
    }));
    ASSERT_EQ(wizardEnabled(), "-----E");
    const std::vector<WizardRow> unanswered = {
        {unplug, keep, "-----E", "--", "11", true, nullptr},
        {"ActivateCalibration", keep, "-----E", "--", "11", true, timedOut},
        {"ButtonSaveCalValues", keep, "------", "--", "11", true, timedOut},
        {plugIn, keep, "------", "--", "11", true, nullptr},
    };
    for (std::size_t i = 0; i < unanswered.size(); ++i) {
        performNow(unanswered[i].action);
        checkRow(unanswered[i], i);
    }
    // Back on the line, the calibration starts again; discarding it when the sensor is gone
    // still closes the wizard and the page.
    const std::vector<WizardRow> rows = {
        {"CheckStep2", keep, "EE-E--", "-x", "11", true, nullptr},
        {unplug, keep, "EE-E--", "-x", "11", true, nullptr},
        {"DiscardCalibration", keep, "------", "--", "00", false, timedOut},
    };
    std::vector<Stage> stages = RowStages(rows);
    // Discarding ends the loop: its row is checked after it.
    stages.pop_back();
    EXPECT_TRUE(stagesInsideActivation(stages, 10.0));
    ASSERT_TRUE(pumpUntil([] { return !LineWorkPending(); }));
    checkRow(rows.back(), rows.size() - 1);
    // The calibration is over for the operator: the mode from before it is back.
    EXPECT_EQ(value(pHandle, "SetEMode"), 1);
    EXPECT_EQ(eMode, 1);
}

TEST_F(WizardTest, FitOfTheStartPointsGivesTheirLine)
{
    StartProgram();
    showPage2();
    ASSERT_TRUE(insideActivation([] {
        capture(1, 241, 7960);
        capture(2, 662, 21960);
        click(pPopup, "ButtonDoFit");
    }));
    EXPECT_NEAR(slopeval, 33.2541567696, 1e-10);
    EXPECT_NEAR(interval, -54.2517814727, 1e-9);
    EXPECT_NEAR(zarray[0], 7960.0, 1e-9);
    EXPECT_NEAR(zarray[1], 21960.0, 1e-9);
    EXPECT_NEAR(mse, 0.0, 1e-12);
    // The indicators show four decimals.
    EXPECT_NEAR(number(pPopup, "ShowSlopeval"), 33.2542, 1e-9);
    EXPECT_NEAR(number(pPopup, "ShowInterval"), -54.2518, 1e-9);
}

TEST_F(WizardTest, EqualPixelCountsAreRefusedUntilAnObjectIsCapturedAgain)
{
    StartProgram();
    showPage2();
    int before = 0;
    const auto always = [] { return true; };
    const bool done = stagesInsideActivation({
        {always,
         [] {
             capture(1, 241, 7960);
             capture(2, 662, 21960);
             click(pPopup, "ButtonDoFit");
             click(pPopup, "ButtonSaveCalValues");
         }},
        {always,
         [] {
             ASSERT_EQ(wizardEnabled(), "------");
             click(pPopup, "ActivateCalibration");
         }},
        {always,
         [&] {
             capture(1, 400, 7960);
             capture(2, 400, 21960);
             before = count(ORD_CALIB);
             click(pPopup, "ButtonDoFit");
             EXPECT_EQ(statusText(),
                       "No fit: both objects have the same pixel count - capture them again!");
             EXPECT_EQ(wizardEnabled(), "----E-");
             // The line from before is not this calibration's: it is neither shown nor stored.
             EXPECT_TRUE(std::isnan(number(pPopup, "ShowSlopeval")));
             EXPECT_TRUE(std::isnan(number(pPopup, "ShowInterval")));
             click(pPopup, "ActivateCalibration");
         }},
        {always,
         [&] {
             EXPECT_EQ(count(ORD_CALIB), before + 1); // only the activation
             capture(2, 800, 21960);
             EXPECT_EQ(wizardEnabled(), "E---E-");
             click(pPopup, "ButtonDoFit");
             EXPECT_EQ(wizardEnabled(), "E----E");
         }},
    });
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(slopeval, (21960.0 - 7960.0) / (800.0 - 400.0));
    EXPECT_DOUBLE_EQ(interval, 7960.0 - slopeval * 400.0);
}

TEST_F(WizardTest, TickedStepFollowsTheLiveMeasurementUntilAccepted)
{
    StartProgram();
    showPage2();
    SetCtrlVal(pPopup, "ShowPixObject1", 0u);
    SetCtrlVal(pPopup, "ShowPixObject2", 0u);
    uint16_t seen = 0;
    uint16_t accepted = 0;
    const bool done = stagesInsideActivation({
        {[] { return true; },
         [&] {
             clickBox("CheckStep1");
             seen = measured();
         }},
        // The object moves: once the measurement changes, the box has followed it.
        {[&] { return measured() != seen; },
         [&] {
             EXPECT_EQ(value(pPopup, "ShowPixObject1"), measured());
             EXPECT_EQ(value(pPopup, "ShowPixObject2"), 0);
             accepted = measured();
             click(pPopup, "ButtonAcceptObject1");
         }},
        {[&] { return measured() != accepted; },
         [&] {
             EXPECT_EQ(value(pHandle, "ShowMvalue"), measured());
             EXPECT_EQ(value(pPopup, "ShowPixObject1"), accepted);
         }},
    });
    EXPECT_TRUE(done);
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(pixel[0], accepted);
    EXPECT_EQ(umeter[0], value(pPopup, "SetUmeter1"));
}

// The pixel count captured is the one the page shows, and only one measured since the step was
// picked: what the display held before belongs to another object.
TEST_F(WizardTest, AcceptCapturesWhatThePageShowsAndWaitsForAMeasurement)
{
    StartProgram();
    showPage2();
    ASSERT_TRUE(insideActivation([] {}));
    ASSERT_EQ(stop_flag, 1);
    ASSERT_EQ(wizardEnabled(), "EE----");

    clickBox("CheckStep1");
    EXPECT_EQ(wizardEnabled(), "EE----");
    showMeasured(524);
    EXPECT_EQ(wizardEnabled(), "EEE---");
    EXPECT_EQ(value(pPopup, "ShowPixObject1"), 524);
    // The object is taken away and measured while no step is picked; picked again, the page
    // still shows 524, which is not what the sensor measures now.
    clickBox("CheckStep1");
    showMeasured(630);
    clickBox("CheckStep1");
    EXPECT_EQ(value(pPopup, "ShowPixObject1"), 524);
    EXPECT_EQ(wizardEnabled(), "EE----");
    click(pPopup, "ButtonAcceptObject1");
    EXPECT_EQ(stepFlags(), "00");

    showMeasured(586);
    click(pPopup, "ButtonAcceptObject1");
    EXPECT_EQ(stepFlags(), "10");
    EXPECT_EQ(pixel[0], 586.0);
    EXPECT_EQ(value(pPopup, "ShowPixObject1"), 586);
}

// A replayed measurement shows a pixel count of another time: it cannot be accepted, and the
// step waits for the sensor to measure again.
TEST_F(WizardTest, AReplayedMeasurementIsNeverAccepted)
{
    StartProgram();
    showPage2();
    ASSERT_TRUE(insideActivation([] {}));
    clickBox("CheckStep1");
    showMeasured(524);
    ASSERT_EQ(wizardEnabled(), "EEE---");

    Measurement replayed;
    replayed.Mvalue = 700;
    PublishMeasurement(replayed, MeasuredBy::Replay, 12.5);
    EXPECT_EQ(wizardEnabled(), "EE----");
    click(pPopup, "ButtonAcceptObject1");
    EXPECT_EQ(stepFlags(), "00");

    showMeasured(586);
    click(pPopup, "ButtonAcceptObject1");
    EXPECT_EQ(stepFlags(), "10");
    EXPECT_EQ(pixel[0], 586.0);
}

TEST_F(WizardTest, PixelWindowInputsOnlyNarrowTheWindow)
{
    StartProgram({"--type", "103"});
    showPage2();
    const auto cursorX = [](int cursor) {
        double x = -1, y = -1;
        GetGraphCursor(pHandle, "LineGraph", cursor, &x, &y);
        return std::pair{x, y};
    };
    eBeg = 100;
    eEnd = 1000;
    SetCtrlVal(pHandle, "NEDITEdgeLeft", 100u);
    SetCtrlVal(pHandle, "NEDITEdgeRight", 1000u);
    SetGraphCursor(pHandle, "LineGraph", 2, 100, 0.75);
    SetGraphCursor(pHandle, "LineGraph", 3, 1000, 0.75);
    const struct
    {
        ControlName input;
        const char *typed;
        int begin, end;
        std::pair<double, double> cursor2, cursor3;
    } steps[] = {
        {"NEDITPixBeg", "100", 100, 1000, {100, 0.75}, {1000, 0.75}},
        {"NEDITPixBeg", "50", 100, 1000, {100, 0.75}, {1000, 0.75}},
        {"NEDITPixBeg", "150", 150, 1000, {150, 1.0}, {1000, 0.75}},
        {"NEDITPixEnd", "1000", 150, 1000, {150, 1.0}, {1000, 0.75}},
        {"NEDITPixEnd", "1200", 150, 1000, {150, 1.0}, {1000, 0.75}},
        {"NEDITPixEnd", "900", 150, 900, {150, 1.0}, {900, 1.0}},
        // Nothing compares the bounds with each other.
        {"NEDITPixBeg", "950", 950, 900, {950, 1.0}, {900, 1.0}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << s.input << " " << s.typed);
        typeInto(pPopup, s.input, s.typed);
        EXPECT_EQ(eBeg, s.begin);
        EXPECT_EQ(eEnd, s.end);
        EXPECT_EQ(value(pHandle, "NEDITEdgeLeft"), s.begin);
        EXPECT_EQ(value(pHandle, "NEDITEdgeRight"), s.end);
        EXPECT_EQ(cursorX(2), s.cursor2);
        EXPECT_EQ(cursorX(3), s.cursor3);
        EXPECT_EQ(value(pPopup, s.input), std::atoi(s.typed));
    }
}
