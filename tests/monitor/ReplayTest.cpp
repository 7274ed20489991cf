/*
 * Writes recordings with known rows, opens and plays them from the panel, and compares what the
 * program publishes with what was written. The subscriber from SetUp notes each measurement with
 * its source and times, and replayed() picks out those that came from a replay. Choose answers the
 * file dialog from the queue chosenPaths, so paths must be queued in the order in which the clicks
 * ask for them. Row i is worked out from i alone, so the value on the panel tells which row is
 * shown. Other tests run the loop on the simulated sensor to check that the two sources never mix.
 */
#include "ProgramFixture.h"

#include "link/Status.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementCsv.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <fstream>

// A recording replayed through the panels: the values in order and at pace, nothing sent to
// the sensor, nothing of it kept as the sensor's.

using namespace dazov;

namespace {

std::deque<std::string> chosenPaths;

int Choose(const char *, const char *, const char *, const char *, int, char *pathOut)
{
    // With nothing queued the dialog counts as cancelled, which one test uses on purpose.
    if (chosenPaths.empty())
        return VAL_NO_FILE_SELECTED;
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", chosenPaths.front().c_str());
    chosenPaths.pop_front();
    return VAL_EXISTING_FILE_SELECTED;
}

// Row i: edges and value apart from the sensor's, and a set-point it never had.
Measurement RowValues(int i)
{
    Measurement m;
    m.Ledge = uint16_t(100 + i);
    m.Redge = uint16_t(700 + i);
    m.Mvalue = uint16_t(300 + i);
    // 90000 does not fit in 16 bits, so a value cut short on its way through the file would be
    // noticed.
    m.umValue = uint32_t(90000 + i);
    m.tVal = 333;
    m.tTol = 22;
    m.edcnt = 2;
    m.mvstart = uint16_t(100 + i);
    m.mvend = uint16_t(700 + i);
    m.anaMax = uint16_t(400 + i);
    m.anaMin = 1023;
    return m;
}

struct Seen
{
    Measurement m;
    MeasuredBy by;
    // For a replayed row this is the recording's own time in seconds, not the time of the replay.
    double takenAt;
    double at; // when published
};

class ReplayTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
        chosenPaths.clear();
        SetFileSelectFunction(Choose);
        // PublishedMeasurementTime() is read inside the callback, while it still belongs to the
        // measurement being delivered.
        subscription = SubscribeToMeasurements([this](const Measurement &m, MeasuredBy by) {
            seen.push_back({m, by, PublishedMeasurementTime(), Timer()});
        });
    }

    void TearDown() override
    {
        UnsubscribeFromMeasurements(subscription);
        SetFileSelectFunction(nullptr);
        ProgramTest::TearDown();
    }

    std::string path(const char *name) const { return folder.filePath(name).toStdString(); }

    // `rows` rows `spacingMs` apart.
    std::string writeRecording(const char *name, int rows, int spacingMs)
    {
        const std::string file = path(name);
        // The stream is closed when the function returns, so the caller gets a complete file.
        std::ofstream out(file);
        out << MeasurementCsvHeader();
        // The first column alone carries the spacing: at 100 ms, row 3 is stamped 1300 and must
        // come back with takenAt 1.3. The wall-clock time is simply the moment of writing.
        for (int i = 0; i < rows; ++i)
            out << MeasurementCsvRow(RowValues(i), 1000 + i * spacingMs,
                                     std::chrono::system_clock::now());
        return file;
    }

    void open(const std::string &file)
    {
        // The path has to be queued before the click, which is what makes the program ask for it.
        chosenPaths.push_back(file);
        click(pHandle, "ReplayOpen");
    }

    static void chooseSpeed(int index)
    {
        auto *ring = qobject_cast<QComboBox *>(widget(pHandle, "ReplaySpeed"));
        ring->setCurrentIndex(index);
        // Qt sends `activated` only for a choice made by the user, not for setCurrentIndex, so it
        // is sent by hand.
        emit ring->activated(index);
    }

    static std::string rowShown()
    {
        char text[64] = "";
        GetCtrlVal(pHandle, "ReplayRow", text, int(sizeof text));
        return text;
    }

    static int value(ControlName name)
    {
        int v = 0;
        GetCtrlVal(pHandle, name, &v);
        return v;
    }

    // Positions in the result count replayed rows only, so they match the row numbers of a
    // recording played from its start, whatever the loop published in between.
    std::vector<Seen> replayed() const
    {
        std::vector<Seen> only;
        for (const Seen &s : seen) {
            if (s.by == MeasuredBy::Replay)
                only.push_back(s);
        }
        return only;
    }

    // Runs the steps from within the loop the button starts, each once its condition holds;
    // the last one stops the loop.
    void inLoop(ControlName button, const std::vector<LoopStep> &steps)
    {
        takeStepsInLoop(button, steps, 10.0);
    }

    QTemporaryDir folder;
    std::vector<Seen> seen;
    SubscriptionId subscription = 0;
};

struct PaceCase
{
    const char *name;
    int speedIndex;
    double seconds; // the recording's 1.9 s at this speed
};

// Twenty rows 100 ms apart have 19 gaps, 1.9 s in all; at five times the speed that is 0.38 s.
const PaceCase PACES[] = {{"RecordedPace", 0, 1.9}, {"FiveTimes", 2, 0.38}};

class ReplayPace : public ReplayTest, public testing::WithParamInterface<PaceCase>
{
};

} // namespace

TEST_P(ReplayPace, ShowsEveryRowInOrderAtPaceAndSendsNothing)
{
    const PaceCase &c = GetParam();
    StartProgram();
    // Read after start-up and before the replay, to be compared once rows with the set-point 333
    // have been shown.
    const uint16_t sensorSetPoint = tVal;
    open(writeRecording("pace.csv", 20, 100));
    EXPECT_EQ(statusText(), "Recording opened: 20 rows");
    EXPECT_EQ(rowShown(), "row 0 of 20");
    // Counted after start-up has exchanged its frames, so that any further frame must come from
    // the replay.
    const std::size_t framesBefore = sensor->receivedFrames().size();

    chooseSpeed(c.speedIndex);
    const double start = Timer();
    click(pHandle, "ReplayPlay");
    EXPECT_EQ(value("ReplayPlay"), 1);
    ASSERT_TRUE(pumpUntil([this] { return value("ReplayPlay") == 0; }, c.seconds + 5.0));
    const double took = Timer() - start;

    const std::vector<Seen> shown = replayed();
    ASSERT_EQ(shown.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(shown[i].m, RowValues(i)) << i;
        // The times come from the file, so they are the same at both speeds.
        EXPECT_DOUBLE_EQ(shown[i].takenAt, 1.0 + i * 0.1) << i;
    }
    // The lower limits allow 20 ms for timer inaccuracy. Row 10 is due after 10 of the 19 gaps,
    // 1.0 s or 0.2 s, which a replay that showed all rows at once and then waited would fail.
    EXPECT_GE(took, c.seconds - 0.02);
    EXPECT_LT(took, c.seconds + 1.0);
    // Each row waits for its time.
    EXPECT_GE(shown[10].at - shown[0].at, c.seconds * 10 / 19 - 0.02);
    // The last row has i = 19, which gives 300 + 19 and 100 + 19.
    EXPECT_EQ(value("ShowMvalue"), 319);
    EXPECT_EQ(value("ShowLedge"), 119);
    EXPECT_EQ(rowShown(), "row 20 of 20");

    // A replayed set-point is not the sensor's, and nothing went to the port.
    EXPECT_EQ(tVal, sensorSetPoint);
    // Gives a frame still on its way the time to reach the sensor before the count.
    pumpFor(0.2);
    EXPECT_EQ(sensor->receivedFrames().size(), framesBefore);
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayPace, testing::ValuesIn(PACES),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReplayTest, StepShowsOneRowPerPressAndPausesPlaying)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    EXPECT_FALSE(widget(pHandle, "ReplayStep")->isEnabled());
    open(writeRecording("steps.csv", 5, 1000));
    EXPECT_TRUE(widget(pHandle, "ReplayStep")->isEnabled());
    // Each press publishes its row before the click returns, so the count can be checked without
    // waiting.
    for (int i = 0; i < 3; ++i) {
        click(pHandle, "ReplayStep");
        ASSERT_EQ(replayed().size(), std::size_t(i + 1));
        EXPECT_EQ(value("ShowMvalue"), 300 + i);
    }
    EXPECT_EQ(rowShown(), "row 3 of 5");

    // The recording's rows are a second apart: the fourth is shown at once, the fifth waits.
    click(pHandle, "ReplayPlay");
    EXPECT_EQ(replayed().size(), 4u);
    // The step does not wait for the fifth row's time: it shows the row at once and ends playing.
    click(pHandle, "ReplayStep");
    EXPECT_EQ(value("ReplayPlay"), 0);
    EXPECT_EQ(rowShown(), "row 5 of 5");
    // Longer than the one second between rows, so a timer left running would show itself by a
    // sixth row.
    pumpFor(1.2);
    EXPECT_EQ(replayed().size(), 5u);

    // At the end, a step starts over.
    click(pHandle, "ReplayStep");
    EXPECT_EQ(rowShown(), "row 1 of 5");
    EXPECT_EQ(value("ShowMvalue"), 300);
}

TEST_F(ReplayTest, RunPausesTheReplayAndAReplayDoesNotStartDuringALoop)
{
    StartProgram();
    // Lasts 9.9 s, so the replay is still far from its end when Run is clicked.
    open(writeRecording("long.csv", 100, 100));
    click(pHandle, "ReplayPlay");
    // This also makes sure that `seen` is not empty when the first step below calls seen.back().
    ASSERT_TRUE(pumpUntil([this] { return replayed().size() >= 3; }));
    std::size_t replayedAtRun = 0;
    std::string refused;
    inLoop("BTNRun",
           {{[this] { return seen.back().by == MeasuredBy::RunLoop; },
             [&] {
                 // Taken at the loop's first measurement; from here on the number must not change.
                 replayedAtRun = replayed().size();
                 EXPECT_EQ(value("ReplayPlay"), 0);
                 click(pHandle, "ReplayPlay");
                 EXPECT_EQ(value("ReplayPlay"), 0);
                 click(pHandle, "ReplayStep");
                 // Kept now and checked later, since the status line may say something else once
                 // the loop has ended.
                 refused = statusText();
             }},
            {[&] { return seen.size() > 20 + replayedAtRun; }, [] { click(pHandle, "BTNStop"); }}});
    EXPECT_EQ(refused, "Replay not started: the sensor is in use (stop Run or Video first)");
    // Not one replayed row after the loop began.
    EXPECT_EQ(replayed().size(), replayedAtRun);
    // The count above cannot tell in which order the two sources came, so this goes through `seen`
    // and fails on a replayed row that follows one from the loop.
    bool loopSeen = false;
    for (const Seen &s : seen) {
        loopSeen = loopSeen || s.by == MeasuredBy::RunLoop;
        EXPECT_FALSE(loopSeen && s.by == MeasuredBy::Replay);
    }

    // Play goes on from the row shown last.
    click(pHandle, "ReplayPlay");
    // Rows are counted from 0, so after three shown rows the next is RowValues(3). It is published
    // within the click on Play.
    EXPECT_EQ(replayed().back().m, RowValues(int(replayedAtRun)));
    // A second click on Play pauses the replay again.
    click(pHandle, "ReplayPlay");
    EXPECT_EQ(value("ReplayPlay"), 0);
}

TEST_F(ReplayTest, ABrokenFileIsNamedWithItsLineAndARefusedOneKeepsTheRecordingOpen)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    const std::string good = writeRecording("good.csv", 3, 100);
    open(good);
    {
        std::ofstream out(good, std::ios::app);
        out << "5000,"
            << "2026-12-17T18:58:00.123+01:00,1,2,x,4,5,6,7,8,9,10,11\n";
        out << "5001,cut";
    }
    open(good);
    EXPECT_EQ(statusText(), "Opened, line 5 left out: column 5 is not a number (+1 more)");
    EXPECT_EQ(rowShown(), "row 0 of 3");

    const std::string foreign = path("foreign.csv");
    // The unnamed stream is closed at the end of the statement, before the file is opened for
    // replay.
    std::ofstream(foreign) << "name,value\nx,1\n";
    open(foreign);
    EXPECT_EQ(statusText(), "Recording not opened: not a recording of measurements");
    EXPECT_EQ(rowShown(), "row 0 of 3");
    // The refused file must leave the rows usable as well as the count, so the first good row is
    // shown.
    click(pHandle, "ReplayStep");
    EXPECT_EQ(value("ShowMvalue"), 300);
}

// What the Record switch wrote from the sensor replays to the same indicators; the replay
// itself is not recorded.
TEST_F(ReplayTest, ARecordingReplaysToTheValuesItRecordedAndIsNotRecordedAgain)
{
    StartProgram();
    const std::string recorded = path("recorded.csv");
    chosenPaths.push_back(recorded);
    click(pHandle, "Record");
    // Record was switched on before the loop, so `seen` and the file start with the same
    // measurement.
    inLoop("BTNRun", {{[this] { return seen.size() >= 30; }, [] { click(pHandle, "BTNStop"); }}});
    click(pHandle, "Record");
    // A copy, because the replay adds its own rows to `seen`.
    const std::vector<Seen> live = seen;
    ASSERT_GE(live.size(), 30u);
    const auto indicators = [] {
        std::vector<int> values;
        for (ControlName name : ControlNames{"ShowLedge", "ShowRedge", "ShowMvalue", "ShowUmValue",
                                             "ShowTVal", "ShowTTol", "ShowAnaMax", "ShowAnaMin"})
            values.push_back(value(name));
        return values;
    };
    // Read after the loop has ended, so it holds the last measurement, which the replay's last row
    // must bring back.
    const std::vector<int> liveShown = indicators();

    const std::string again = path("again.csv");
    // The queue is empty here, so Record takes this path and open() then gets the recording.
    chosenPaths.push_back(again);
    // Recording is on during the whole replay, so a replayed row that was passed on to it would
    // end up in again.csv.
    click(pHandle, "Record");
    open(recorded);
    chooseSpeed(3);
    click(pHandle, "ReplayPlay");
    ASSERT_TRUE(pumpUntil([] { return value("ReplayPlay") == 0; }));
    click(pHandle, "Record");

    const std::vector<Seen> shown = replayed();
    ASSERT_EQ(shown.size(), live.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Measurement m = live[i].m;
        m.pixdelta = 0; // not recorded: no panel shows them
        m.in0 = 0;
        EXPECT_EQ(shown[i].m, m) << i;
    }
    EXPECT_EQ(indicators(), liveShown);
    std::ifstream in(again);
    std::string header, row;
    std::getline(in, header);
    EXPECT_EQ(header + '\n', MeasurementCsvHeader());
    // A second line would be a recorded row; the header is all the file may hold.
    EXPECT_FALSE(std::getline(in, row)) << row;
}

TEST_F(ReplayTest, OpeningAnotherRecordingPausesTheOnePlayingAndACancelKeepsIt)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    open(writeRecording("first.csv", 5, 1000));
    click(pHandle, "ReplayPlay");
    ASSERT_EQ(replayed().size(), 1u);

    // No path is queued, so Choose reports that none was selected. Playing stops even so, but the
    // recording and its position stay.
    click(pHandle, "ReplayOpen"); // the dialog is cancelled
    EXPECT_EQ(value("ReplayPlay"), 0);
    EXPECT_EQ(rowShown(), "row 1 of 5");

    open(writeRecording("second.csv", 3, 1000));
    EXPECT_EQ(rowShown(), "row 0 of 3");
    // The first recording's second row would have been due after one second.
    pumpFor(1.2);
    EXPECT_EQ(replayed().size(), 1u);
    click(pHandle, "ReplayStep");
    EXPECT_EQ(rowShown(), "row 1 of 3");
}

TEST_F(ReplayTest, ASpeedChosenWhilePlayingTakesEffectAtOnce)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    open(writeRecording("pace.csv", 20, 100));
    const double start = Timer();
    click(pHandle, "ReplayPlay");
    ASSERT_TRUE(pumpUntil([this] { return replayed().size() >= 3; }));
    chooseSpeed(3);
    ASSERT_TRUE(pumpUntil([] { return value("ReplayPlay") == 0; }));
    // 0.2 s at the recorded pace, then 1.7 s ten times faster: far below the 1.9 s at 1x.
    EXPECT_LT(Timer() - start, 1.5);
    // The change of speed must not skip or repeat a row.
    EXPECT_EQ(replayed().size(), 20u);
}
