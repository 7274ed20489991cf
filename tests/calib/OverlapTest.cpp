/*
 * Presses buttons while a Run or Video loop is measuring and checks that the loop carries on. Each
 * test hands a list of stages, a condition paired with an action, to a fixture helper that works
 * through them inside the loop. Early stages wait until ORD_RUN has gone out a few times, a later
 * one notes the counts and clicks, and the next ones compare against those notes. The notes are
 * locals of the test captured by reference, so they must live until the helper returns. The sent
 * orders, the status history and the published measurements serve as evidence.
 */
#include "CalibFixture.h"

#include "link/Frame.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementCsv.h"
#include "monitor/RunLoop.h"
#include "monitor/StripChart.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

// An operator may press anything while a loop runs. Each command gets the line between two
// passes, gets its own reply and reports its own result, and the loop goes on.

using namespace dazov;

namespace {

using OverlapTest = CalibTest;
using Texts = std::vector<std::string>;

const char *const LOOP_TIMEOUT = "Timeout RS232-Line!";

// The start is held to the size, so a count past the end gives an empty list instead of an invalid
// iterator: of 5 texts, first 3 leaves the last two and first 9 leaves none.
Texts From(const Texts &texts, size_t first)
{
    return {texts.begin() + std::min(first, texts.size()), texts.end()};
}

// The texts follow one another with nothing of the loop's in between: the command had the line
// to itself.
bool HasInARow(const Texts &texts, const Texts &row)
{
    // With the texts A, B, C the row A, B is found but A, C is not, because search accepts no gap.
    return std::search(texts.begin(), texts.end(), row.begin(), row.end()) != texts.end();
}

bool Contains(const Texts &texts, const std::string &text)
{
    // Whole texts are compared, so one that merely contains the wanted words does not count.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// One row of the command table: how to reach the state in which the button works, the click
// itself, and the order and texts that must come of it.
struct Command
{
    const char *name;
    // Clicks that prepare the command, each let run before the next (empty: none).
    std::vector<std::function<void()>> before;
    std::function<void()> press;
    int order;   // what it sends
    Texts texts; // what it shows, in this order
};

// The position in this list is the test parameter, so a new row also needs a larger range where
// the suite is instantiated. The list is built afresh on each call.
std::vector<Command> Commands()
{
    const auto activate = [] { CalibTest::clickPopup("ActivateCalibration"); };
    // The two objects need different pixel counts, or no line can be fitted through them; 241 and
    // 662 give a slope of 14000 / 421, about 33.25.
    const auto fit = [] {
        CalibTest::captureObject(1, 241, 7960);
        CalibTest::captureObject(2, 662, 21960);
        CalibTest::clickPopup("ButtonDoFit");
    };
    return {
        {"Teach",
         {},
         [] { CalibTest::clickMain("ButtonTeach"); },
         ORD_TEACH,
         {"New setpoint value teached!", "Waiting for parameter-frame ...",
          "Parameter-frame received! - Line Ok!"}},
        {"Reset",
         {},
         [] { CalibTest::clickMain("ButtonReset"); },
         ORD_VIDEO256,
         {"Reset Max/Min values...", "Reset of analog-output Max/Min OK!"}},
        {"Activate",
         {},
         activate,
         ORD_CALIB,
         {"Reset Max/Min values...", "Calibration activated!"}},
        {"Store",
         {activate, fit},
         [] { CalibTest::clickPopup("ButtonSaveCalValues"); },
         ORD_CALIB,
         {"Reset Max/Min values...", "New Calibration values in activated in RAM!"}},
    };
}

} // namespace

// The parameters are the row in Commands() and whether the loop is Video (true) or Run (false).
class CommandDuringLoop : public CalibTest,
                          public testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P(CommandDuringLoop, IsAnsweredWithItsOwnTextsAndTheLoopGoesOn)
{
    // A copy, because the list is a temporary; the stages below refer to it until the loop has
    // ended.
    const Command command = Commands()[std::size_t(std::get<0>(GetParam()))];
    const bool video = std::get<1>(GetParam());
    StartProgram();
    showPage2();
    std::size_t shown = 0;
    int sentBefore = 0;
    int runsAfter = 0;
    std::vector<Stage> stages;
    stages.push_back({[this] { return count(ORD_RUN) > 2; }, [] {}});
    // One stage for each preparing click gives the loop a chance to run it before the next. Store
    // thus has six stages (wait, activate, fit, press, check, go on), the other commands four.
    for (const auto &step : command.before)
        stages.push_back({[] { return true; }, step});
    stages.push_back({[] { return true; },
                      [&] {
                          // Noted right before the press. For Store the activation has already
                          // sent ORD_CALIB and shown "Reset Max/Min values...", so totals since
                          // the start would prove nothing.
                          shown = statusHistory().size();
                          sentBefore = count(command.order);
                          command.press();
                      }});
    stages.push_back({[] { return true; },
                      [&] {
                          // Checked a stage after the press, since the command has to wait for its
                          // turn on the line. Exactly one more order means it was neither lost nor
                          // repeated.
                          EXPECT_EQ(count(command.order), sentBefore + 1);
                          const Texts since = From(statusHistory(), shown);
                          EXPECT_TRUE(HasInARow(since, command.texts))
                              << testing::PrintToString(since);
                          // Counted only now, so that passes made before or during the command do
                          // not pass for the loop going on: from 7, the last stage waits for 11.
                          runsAfter = count(ORD_RUN);
                      }});
    // The loop goes on at its pace.
    stages.push_back({[&] { return count(ORD_RUN) > runsAfter + 3; }, [] {}});
    EXPECT_TRUE(video ? stagesInsideVideoLoop(stages, 10.0) : stagesInsideRunLoop(stages, 10.0));
    const Texts history = statusHistory();
    // Read after the loop has ended, so a time-out in any stage is caught, including one after the
    // reply.
    EXPECT_FALSE(Contains(history, LOOP_TIMEOUT));
    EXPECT_FALSE(Contains(history, "Timeout-RS-232..."));
    EXPECT_FALSE(Contains(history, "Timeout-RS-232 while reading 64 data-words!"));
}

// Four commands in two loops make eight tests; the end of Range is exclusive.
INSTANTIATE_TEST_SUITE_P(Commands, CommandDuringLoop,
                         testing::Combine(testing::Range(0, 4), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>> &info) {
                             // Test names must be unique and without spaces: row 3 with true
                             // becomes StoreDuringVideo.
                             return std::string(
                                        Commands()[std::size_t(std::get<0>(info.param))].name) +
                                    (std::get<1>(info.param) ? "DuringVideo" : "DuringRun");
                         });

namespace {

const char *const REPLAY_REFUSED =
    "Replay not started: the sensor is in use (stop Run or Video first)";
constexpr ControlName REPLAY_BUTTONS[] = {"ReplayOpen", "ReplayPlay", "ReplayStep"};
// Kept outside the test because ChooseRecording is a plain function and can capture nothing.
std::string recordingToOpen;

// Answers in place of the file dialog, which would otherwise wait for an operator.
int ChooseRecording(const char *, const char *, const char *, const char *, int, char *pathOut)
{
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", recordingToOpen.c_str());
    return VAL_EXISTING_FILE_SELECTED;
}

} // namespace

// A replay shows no live values: none of its buttons starts one while a loop runs; each says
// why, and the loop goes on.
class ReplayDuringLoop : public CalibTest, public testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P(ReplayDuringLoop, IsRefusedWithItsReasonAndTheLoopGoesOn)
{
    const ControlName button = REPLAY_BUTTONS[std::get<0>(GetParam())];
    const bool video = std::get<1>(GetParam());
    StartProgram();
    // The folder is deleted with this object, so it has to stay in scope while the recording may
    // be read.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    recordingToOpen = folder.filePath("replay.csv").toStdString();
    {
        // The inner block closes the stream, which puts the rows on disk before ReplayOpen reads
        // them. The three rows carry the times 0, 10 and 20.
        std::ofstream out(recordingToOpen);
        out << MeasurementCsvHeader();
        for (int i = 0; i < 3; ++i)
            out << MeasurementCsvRow(Measurement{}, i * 10, std::chrono::system_clock::now());
    }
    // Installed around this one click only, while no loop runs and opening is still allowed.
    SetFileSelectFunction(ChooseRecording);
    clickMain("ReplayOpen");
    SetFileSelectFunction(nullptr);
    // With a recording loaded Play is enabled, so the refusal below comes from the loop and not
    // from having nothing to play.
    ASSERT_TRUE(widget(pHandle, "ReplayPlay")->isEnabled());

    int replayed = 0;
    // The loop's own measurements arrive here too and add 0; only those marked Replay count.
    const SubscriptionId id = SubscribeToMeasurements(
        [&](const Measurement &, MeasuredBy by) { replayed += by == MeasuredBy::Replay; });
    int runsAfter = 0;
    const std::vector<Stage> stages = {{[this] { return count(ORD_RUN) > 2; },
                                        [&] {
                                            clickMain(button);
                                            // The refusal needs no turn on the line, so it is
                                            // checked right after the click, in the same stage.
                                            EXPECT_EQ(statusText(), REPLAY_REFUSED);
                                            EXPECT_EQ(value(pHandle, "ReplayPlay"), 0);
                                            runsAfter = count(ORD_RUN);
                                        }},
                                       {[&] { return count(ORD_RUN) > runsAfter + 3; }, [] {}}};
    const bool done =
        video ? stagesInsideVideoLoop(stages, 10.0) : stagesInsideRunLoop(stages, 10.0);
    // The subscriber writes to a local, so it is removed before the test ends; the result is kept
    // in done so that this happens whatever the outcome.
    UnsubscribeFromMeasurements(id);
    EXPECT_TRUE(done);
    EXPECT_EQ(replayed, 0);
    EXPECT_FALSE(Contains(statusHistory(), LOOP_TIMEOUT));
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayDuringLoop,
                         testing::Combine(testing::Range(0, 3), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>> &info) {
                             return std::string(REPLAY_BUTTONS[std::get<0>(info.param)].c_str()) +
                                    (std::get<1>(info.param) ? "DuringVideo" : "DuringRun");
                         });

TEST_F(OverlapTest, SendDuringRunKeepsTheLoopAtItsRate)
{
    StartProgram({"--paced"});
    double since = 0.0;
    int runsThen = 0;
    double rateBefore = 0.0;
    double rateAfter = 0.0;
    int sendsBefore = 0;
    const bool done = stagesInsideRunLoop(
        {
            {[this] { return count(ORD_RUN) > 3; },
             [&] {
                 // The clock and the count are read together, after the first passes, so that
                 // starting up does not lower the rate.
                 since = Timer();
                 runsThen = count(ORD_RUN);
             }},
            {[&] { return Timer() - since >= 3.0; },
             [&] {
                 // Divided by the time really elapsed, as the stage may come later than 3.0: 60
                 // runs in 3.0 give 20.
                 rateBefore = (count(ORD_RUN) - runsThen) / (Timer() - since);
                 sendsBefore = count(ORD_SEND_RAM);
                 clickMain("BTNSend");
                 // The second window opens right after the click, so whatever the command still
                 // does on the line counts against the loop's rate.
                 since = Timer();
                 runsThen = count(ORD_RUN);
             }},
            {[&] { return Timer() - since >= 3.0; },
             [&] {
                 rateAfter = (count(ORD_RUN) - runsThen) / (Timer() - since);
                 EXPECT_TRUE(LoopRuns());
             }},
        },
        10.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(count(ORD_SEND_RAM), sendsBefore + 1) << testing::PrintToString(statusHistory());
    EXPECT_GT(rateBefore, 10.0); // the loop really ran, at a paced line's rate
    // Leaves room for the one exchange: from a rate of 20 it may fall to 19.
    EXPECT_GE(rateAfter, 0.95 * rateBefore);
    EXPECT_FALSE(Contains(statusHistory(), LOOP_TIMEOUT));
}

TEST_F(OverlapTest, OnlyMeasurementsReachTheStripChart)
{
    StartProgram();
    showPage2();
    // Looked up by exact equality, so the chart has to hold the published numbers unrounded.
    std::set<double> measuredValues;
    std::set<double> measuredSetPoints;
    const SubscriptionId id = SubscribeToMeasurements([&](const Measurement &m, MeasuredBy) {
        measuredValues.insert(m.Mvalue);
        measuredSetPoints.insert(m.tVal);
    });
    int runs = 0;
    const auto always = [] { return true; };
    // The name and the kind of panel are captured by value because the stage outlives this call;
    // runs is shared with passes().
    const auto pressed = [&](ControlName name, bool popup) {
        return Stage{always, [&runs, this, name, popup] {
                         runs = count(ORD_RUN);
                         popup ? clickPopup(name) : clickMain(name);
                     }};
    };
    // Waits for three more runs after the press, from 5 to 8, so that samples follow each command.
    const auto passes = [&] {
        return Stage{[&runs, this] { return count(ORD_RUN) > runs + 2; }, [] {}};
    };
    const bool done =
        stagesInsideRunLoop({pressed("ButtonTeach", false), passes(), pressed("ButtonReset", false),
                             passes(), pressed("ActivateCalibration", true), passes()},
                            10.0);
    UnsubscribeFromMeasurements(id);
    EXPECT_TRUE(done);
    int samples = 0;
    for (int k = 0; k < STRIP_SAMPLES; ++k) {
        // The samples lie one after another, STRIP_TRACES numbers each; trace 3 is compared with
        // the measured values and trace 2 with the set points.
        const double *sample = arrayNORM + k * STRIP_TRACES;
        if (sample[3] == 0.0)
            continue; // before the first measurement
        ++samples;
        EXPECT_TRUE(measuredValues.count(sample[3])) << "sample " << k << ": " << sample[3];
        EXPECT_TRUE(measuredSetPoints.count(sample[2])) << "sample " << k << ": " << sample[2];
    }
    // An empty chart would pass the loop above unchecked. Three presses, each followed by at least
    // three runs, give enough samples for this bound.
    EXPECT_GT(samples, 6);
}
