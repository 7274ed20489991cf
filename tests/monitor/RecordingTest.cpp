/*
 * Switches recording on and off from the panel while the measuring loop runs, and compares the CSV
 * file left behind with the measurements a subscriber of the test received. Choose stands in for
 * the file dialog and is steered through the global `choice`, which a test fills before it clicks
 * Record. The hook `choice.made` lets a test note how long `seen` was when the file was picked,
 * and expectRecorded compares the file with a slice of `seen`. The parameterised test at the end
 * takes files that cannot be opened, written or kept, and checks that the loop survives them.
 */
#include "ProgramFixture.h"

#include "link/Status.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementCsv.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

using namespace dazov;

namespace {

// The file the operator picks in place of the dialog, and what the dialog offered.
struct Choice
{
    std::string path;
    std::string offeredFolder;
    std::string offeredName;
    std::function<void()> made; // when the choice is made
};
// Choose is a plain function without an object of its own, so the tests reach it through this
// global.
Choice choice;

// The hook runs before the path is handed back, so nothing can have been written to the new file
// at that moment.
int Choose(const char *folder, const char *name, const char *, const char *, int, char *pathOut)
{
    choice.offeredFolder = folder;
    choice.offeredName = name;
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", choice.path.c_str());
    if (choice.made)
        choice.made();
    return VAL_NEW_FILE_SELECTED;
}

// getline drops the newline, so the header gets it back to compare equal with
// MeasurementCsvHeader(). An empty cell at the end of a line is lost: "1,2," gives two fields.
std::vector<std::vector<std::string>> ReadCsv(const std::string &path, std::string &header)
{
    std::ifstream in(path);
    std::getline(in, header);
    header += '\n';
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

// The eleven values in the file's column order, as they follow its two time columns.
std::vector<std::string> Values(const Measurement &m)
{
    return {std::to_string(m.Ledge),   std::to_string(m.Redge),  std::to_string(m.Mvalue),
            std::to_string(m.umValue), std::to_string(m.tVal),   std::to_string(m.tTol),
            std::to_string(m.edcnt),   std::to_string(m.anaMax), std::to_string(m.anaMin),
            std::to_string(m.mvstart), std::to_string(m.mvend)};
}

class RecordingTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The folder used last is kept in the settings: the test's own, not the user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
        // This also drops the hook of the test before, which refers to locals that are gone.
        choice = {};
        SetFileSelectFunction(Choose);
        subscription = SubscribeToMeasurements(
            [this](const Measurement &m, MeasuredBy) { seen.push_back(m); });
    }

    void TearDown() override
    {
        // The callback holds `this`, so it has to go before the fixture does.
        UnsubscribeFromMeasurements(subscription);
        SetFileSelectFunction(nullptr);
        ProgramTest::TearDown();
    }

    std::string path(const char *name) const { return folder.filePath(name).toStdString(); }

    static bool switchedOn()
    {
        int on = 0;
        GetCtrlVal(pHandle, "Record", &on);
        return on != 0;
    }

    static std::string rowsShown()
    {
        char text[64] = "";
        GetCtrlVal(pHandle, "RecordRows", text, int(sizeof text));
        return text;
    }

    // Runs the loop from its button and takes each step once its condition holds.
    void runSteps(const std::vector<LoopStep> &steps) { takeStepsInLoop("BTNRun", steps, 10.0); }

    // The file holds the header and one row for each of seen[from, to), in order.
    void expectRecorded(const std::string &file, std::size_t from, std::size_t to)
    {
        std::string header;
        const auto rows = ReadCsv(file, header);
        EXPECT_EQ(header, MeasurementCsvHeader());
        // A wrong count ends the check here, because the loop below pairs rows[i] with seen[from +
        // i].
        ASSERT_EQ(rows.size(), to - from);
        // Milliseconds and a numeric offset from UTC are required; a time ending in "Z" would not
        // match.
        const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
        long long lastMs = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Two time columns and eleven values; the check also guards the indexing that follows.
            ASSERT_EQ(rows[i].size(), 13u) << i;
            const long long ms = std::stoll(rows[i][0]);
            // Equal times pass, since two measurements can fall within the same millisecond.
            EXPECT_GE(ms, lastMs) << i;
            lastMs = ms;
            EXPECT_TRUE(std::regex_match(rows[i][1], iso)) << rows[i][1];
            const std::vector<std::string> values(rows[i].begin() + 2, rows[i].end());
            ASSERT_EQ(values, Values(seen[from + i])) << "row " << i;
        }
        EXPECT_EQ(rowsShown(), std::to_string(to - from) + " rows");
    }

    QTemporaryDir folder;
    std::vector<Measurement> seen;
    SubscriptionId subscription = 0;
};

} // namespace

TEST_F(RecordingTest, SwitchedOnAndOffWhileRunLoopsHoldsEveryMeasurementBetween)
{
    StartProgram();
    choice.path = path("run.csv");
    std::size_t from = 0;
    std::size_t to = 0;
    bool chosen = false;
    // The recording begins when the file is chosen, not when Record is clicked, so the start of
    // the slice is taken here.
    choice.made = [&] {
        from = seen.size();
        chosen = true;
    };
    // If the file is chosen with 4 measurements seen, the second step waits for the 55th, so at
    // least 51 rows are expected. The last step lets more arrive after switching off, which must
    // not reach the file.
    runSteps({{[&] { return seen.size() > 3; }, [] { click(pHandle, "Record"); }},
              {[&] { return chosen && seen.size() > from + 50; },
               [&] {
                   to = seen.size();
                   click(pHandle, "Record");
               }},
              {[&] { return seen.size() > to + 5; }, [] { click(pHandle, "BTNStop"); }}});

    EXPECT_FALSE(switchedOn());
    EXPECT_EQ(statusText(), "Line Ok!");
    EXPECT_TRUE(std::regex_match(choice.offeredName, std::regex(R"(vantrel-\d{8}-\d{6}\.csv)")))
        << choice.offeredName;
    expectRecorded(choice.path, from, to);
}

TEST_F(RecordingTest, RunAndStopWhileRecordingLeaveOutNoMeasurement)
{
    StartProgram();
    choice.path = path("runs.csv");
    click(pHandle, "Record");
    ASSERT_TRUE(switchedOn());
    for (int run = 0; run < 2; ++run) {
        // `seen` keeps growing over both runs, so each run waits for 21 measurements of its own.
        const std::size_t before = seen.size();
        runSteps({{[&] { return seen.size() > before + 20; }, [] { click(pHandle, "BTNStop"); }}});
    }
    click(pHandle, "Record");
    // Record was on before the first run, so the slice is the whole of `seen`.
    expectRecorded(choice.path, 0, seen.size());

    // The next recording is offered in the folder used last.
    choice.path = path("again.csv");
    click(pHandle, "Record");
    EXPECT_EQ(choice.offeredFolder, folder.path().toStdString());
    click(pHandle, "Record");
}

struct FailureCase
{
    const char *name;
    // A function and not a string, because the temporary folder exists only once the test is
    // running.
    std::string (*file)(const QTemporaryDir &folder);
    bool removeWhileRecording;
    const char *status;
};

// /dev/full can be opened but refuses each write for lack of space, so the first case fails while
// recording. The missing folder already fails on opening, hence "not started".
const FailureCase FAILURES[] = {
    {"DiskFull", [](const QTemporaryDir &) { return std::string("/dev/full"); }, false,
     "Recording stopped: No space left on device"},
    {"FileDeleted", [](const QTemporaryDir &f) { return f.filePath("gone.csv").toStdString(); },
     true, "Recording stopped: the file was deleted"},
    {"NoSuchFolder",
     [](const QTemporaryDir &f) { return f.filePath("no/such/folder.csv").toStdString(); }, false,
     "Recording not started: No such file or directory"},
};

class RecordingFailure : public RecordingTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(RecordingFailure, SwitchesOffSaysWhyAndTheLoopGoesOn)
{
    const FailureCase &c = GetParam();
    StartProgram();
    choice.path = c.file(folder);
    bool chosen = false;
    choice.made = [&] { chosen = true; };
    std::size_t measuredAtEnd = 0;
    runSteps(
        {{[&] { return seen.size() > 3; }, [] { click(pHandle, "Record"); }},
         {[&] { return chosen && seen.size() > 10; },
          [&] {
              // On Linux an open file can still be written after its name is removed, so no write
              // error tells the program of the deletion.
              if (c.removeWhileRecording)
                  std::remove(choice.path.c_str());
          }},
         {[&] { return !switchedOn(); }, [&] { measuredAtEnd = seen.size(); }},
         {[&] { return seen.size() > measuredAtEnd + 5; }, [] { click(pHandle, "BTNStop"); }}});

    EXPECT_FALSE(switchedOn());
    EXPECT_EQ(statusText(), c.status);
    const auto history = statusHistory();
    // Measurements go on arriving after the failure, and they must not report it again.
    EXPECT_EQ(std::count(history.begin(), history.end(), c.status), 1);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Recording, RecordingFailure, testing::ValuesIn(FAILURES),
                         [](const auto &info) { return std::string(info.param.name); });
