/*
 * Checks reading a recording back and pacing its replay. ReadRecording takes the header as the
 * measure for the rows, keeps the sound ones, counts the rest and remembers the first line left
 * out with its reason; a file without a usable row is refused as a whole. The table feeds it texts
 * through a stream, later tests use files on disk and rows written by MeasurementCsvRow. DueRow
 * then decides from the recorded times which row a replay has reached.
 */
#include "monitor/RecordingFile.h"
#include "monitor/MeasurementCsv.h"
#include "monitor/ReplayPacing.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include <unistd.h>

using namespace dazov;

namespace {

// Eleven columns: the two at the end of the present header, for mvstart and mvend, are absent.
const std::string OLD_HEADER =
    "time (ms),wall clock (ISO 8601),left edge (px),right edge (px),value (px),value (\u00b5m),"
    "set-point (px),tolerance (px),edge count,analog max (digits),analog min (digits)\n";
const std::string WALL = "2026-12-17T18:58:00.123+01:00";

// A row as the program writes it: time, wall clock, then the values.
std::string Row(long long ms, const std::string &values)
{
    // Time and wall clock fill columns 1 and 2, so the first of the values is column 3 in the
    // messages expected below.
    return std::to_string(ms) + ',' + WALL + ',' + values + '\n';
}

// Eleven values, which makes 13 columns with the two that Row puts in front; GOOD_OLD has nine and
// makes 11.
const std::string GOOD = "386,644,644,21081,512,100,2,643,1023,386,644";
const std::string GOOD_OLD = "386,644,644,21081,512,100,2,643,1023";

Recording Read(const std::string &text)
{
    std::istringstream in(text);
    return ReadRecording(in);
}

// rows decides how why is read: with 0 it is the refusal of the file, otherwise the reason for the
// first line left out, empty when none was.
struct FileCase
{
    const char *name;
    std::string text;
    std::size_t rows;
    long long leftOut;
    long long firstLine; // of the first line left out
    const char *why;     // or the refusal, when rows is 0
};

const FileCase CASES[] = {
    {"Sound", MeasurementCsvHeader() + Row(0, GOOD) + Row(100, GOOD), 2, 0, 0, ""},
    {"Binary", std::string("\0\xff\n\x01", 4), 0, 0, 0, "not a recording of measurements"},
    {"Empty", "", 0, 0, 0, "not a recording of measurements"},
    {"OtherHeader", "a,b,c\n1,2,3\n", 0, 0, 0, "not a recording of measurements"},
    {"HeaderOnly", MeasurementCsvHeader(), 0, 0, 0, "no measurement in it"},
    {"EveryRowBad", MeasurementCsvHeader() + "x\n", 0, 1, 2, "no measurement in it"},
    {"CarriageReturnsAndBlankLines",
     MeasurementCsvHeader() + "\n" + Row(0, GOOD + "\r") + "\r\n" + Row(5, GOOD), 2, 0, 0, ""},
    {"NotANumber", MeasurementCsvHeader() + Row(0, GOOD) + Row(1, "386,6x4,644,1,2,3,4,5,6,7,8"), 1,
     1, 3, "column 4 is not a number"},
    {"Negative", MeasurementCsvHeader() + Row(0, "-1,644,644,1,2,3,4,5,6,7,8"), 0, 1, 2,
     "no measurement in it"},
    {"Fraction", MeasurementCsvHeader() + Row(0, GOOD) + Row(1, "386,644,644.5,1,2,3,4,5,6,7,8"), 1,
     1, 3, "column 5 is not a number"},
    {"Empty cell", MeasurementCsvHeader() + Row(0, GOOD) + Row(1, "386,644,,1,2,3,4,5,6,7,8"), 1, 1,
     3, "column 5 is not a number"},
    {"WordTooLarge", MeasurementCsvHeader() + Row(0, GOOD) + Row(1, "386,65536,1,1,2,3,4,5,6,7,8"),
     1, 1, 3, "column 4 is out of range"},
    {"MicrometresTooLarge",
     MeasurementCsvHeader() + Row(0, "1,2,3,4294967295,5,6,7,8,9,10,11") +
         Row(1, "1,2,3,4294967296,5,6,7,8,9,10,11"),
     1, 1, 3, "column 6 is out of range"},
    {"HugeNumber",
     MeasurementCsvHeader() + Row(0, GOOD) + Row(1, GOOD + "99999999999999999999999999"), 1, 1, 3,
     "column 13 is out of range"},
    {"TimeNotANumber", MeasurementCsvHeader() + Row(0, GOOD) + "1e3," + WALL + "," + GOOD + "\n", 1,
     1, 3, "column 1 is not a number"},
    {"TimeGoesBack", MeasurementCsvHeader() + Row(100, GOOD) + Row(99, GOOD) + Row(100, GOOD), 2, 1,
     3, "its time goes back"},
    {"MissingColumns", MeasurementCsvHeader() + Row(0, GOOD) + Row(1, GOOD_OLD), 1, 1, 3,
     "11 columns, not 13"},
    {"ExtraColumns", MeasurementCsvHeader() + Row(0, GOOD + ",7") + Row(1, GOOD), 1, 1, 2,
     "14 columns, not 13"},
    {"LineTooLong", MeasurementCsvHeader() + Row(0, GOOD) + std::string(2000, '1') + "\n", 1, 1, 3,
     "the line is too long"},
    {"CutShort", MeasurementCsvHeader() + Row(0, GOOD) + Row(1, GOOD) + "2," + WALL + ",386,64", 2,
     1, 4, "the line is cut short"},
    {"SeveralBad",
     MeasurementCsvHeader() + Row(0, GOOD) + "x\n" + Row(1, GOOD) + "y\n" + "z\n" + Row(2, GOOD), 3,
     3, 3, "1 columns, not 13"},
    {"OlderRecording", OLD_HEADER + Row(0, GOOD_OLD) + Row(40, GOOD_OLD), 2, 0, 0, ""},
    {"OlderRecordingWithANewRow", OLD_HEADER + Row(0, GOOD_OLD) + Row(40, GOOD), 1, 1, 3,
     "13 columns, not 11"},
    {"LaterProgramsColumns",
     MeasurementCsvHeader().substr(0, MeasurementCsvHeader().size() - 1) + ",humidity (%)\n" +
         Row(0, GOOD + ",55"),
     1, 0, 0, ""},
};

class RecordingFile : public testing::TestWithParam<FileCase>
{
};

} // namespace

TEST_P(RecordingFile, KeepsTheSoundRowsAndNamesTheFirstLineLeftOut)
{
    const FileCase &c = GetParam();
    const Recording r = Read(c.text);
    EXPECT_EQ(r.rows.size(), c.rows);
    EXPECT_EQ(r.linesLeftOut, c.leftOut);
    EXPECT_EQ(r.firstLeftOutLine, c.firstLine);
    if (c.rows == 0) {
        EXPECT_EQ(r.refusal, c.why);
    } else {
        EXPECT_EQ(r.refusal, "");
        EXPECT_EQ(r.firstLeftOutWhy, c.why);
    }
}

// GoogleTest allows no spaces in test names, so "Empty cell" becomes Emptycell. Names must still
// differ once the spaces are gone.
INSTANTIATE_TEST_SUITE_P(Lines, RecordingFile, testing::ValuesIn(CASES), [](const auto &info) {
    std::string name = info.param.name;
    std::erase(name, ' ');
    return name;
});

TEST(RecordingFileValues, EveryColumnLandsInItsFieldAndOlderFilesHaveNoWindow)
{
    // Different values throughout, so two exchanged columns would show; 4000000000 also needs all
    // 32 bits unsigned.
    Measurement m;
    m.Ledge = 1;
    m.Redge = 2;
    m.Mvalue = 3;
    m.umValue = 4000000000u;
    m.tVal = 5;
    m.tTol = 6;
    m.edcnt = 7;
    m.anaMax = 8;
    m.anaMin = 1023;
    m.mvstart = 10;
    m.mvend = 65535;
    const auto wall = std::chrono::system_clock::now();
    const Recording r = Read(MeasurementCsvHeader() + MeasurementCsvRow(m, 0, wall) +
                             MeasurementCsvRow(m, 1234, wall));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0], (RecordedMeasurement{0.0, m}));
    // The file holds milliseconds and the record seconds: 1234 becomes 1.234.
    EXPECT_EQ(r.rows[1], (RecordedMeasurement{1.234, m}));

    const Recording old = Read(OLD_HEADER + Row(250, "1,2,3,4000000000,5,6,7,8,1023"));
    ASSERT_EQ(old.rows.size(), 1u);
    // An older file has no window columns, and both fields are then read as 0.
    m.mvstart = 0;
    m.mvend = 0;
    EXPECT_EQ(old.rows[0], (RecordedMeasurement{0.25, m}));
}

TEST(RecordingFileValues, FilesThatCannotBeRecordingsAreRefusedUnread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string huge = folder.filePath("huge.csv").toStdString();
    {
        // The inner scope closes the stream, so its text is on disk before the file is stretched.
        std::ofstream out(huge);
        out << MeasurementCsvHeader() << Row(0, GOOD);
    }
    // Sparse: no disk space is taken.
    ASSERT_EQ(truncate(huge.c_str(), RECORDING_MAX_BYTES + 1), 0);
    // The file starts as a sound recording and is one byte over the limit, so its size is the sole
    // ground for refusing it.
    EXPECT_EQ(ReadRecording(huge).refusal, "larger than 256 MB");

    EXPECT_EQ(ReadRecording(folder.filePath("none.csv").toStdString()).refusal,
              "No such file or directory");
    EXPECT_EQ(ReadRecording(folder.path().toStdString()).refusal, "not a file");
}

// The result is the index of the last row due, at least the starting row. At speed 5, 0.021 s
// cover 0.105 s of recording, enough for the row 0.1 s on. A negative elapsed time stays at the
// start, and beyond the end the last row remains.
TEST(ReplayPacing, ARowIsDueOnceItsRecordedDistanceHasPassedAtTheSpeed)
{
    std::vector<RecordedMeasurement> rows;
    // Two rows share 10.2, so they fall due together: from row 0, 0.201 s lead straight to row 3.
    for (double t : {10.0, 10.1, 10.2, 10.2, 11.0})
        rows.push_back({t, {}});
    // Times lie a millisecond beside the boundary because differences such as 10.1 - 10.0 are not
    // exact in binary.
    const struct
    {
        std::size_t from;
        double speed, elapsed;
        std::size_t due;
    } cases[] = {
        {0, 1.0, 0.0, 0},   {0, 1.0, 0.099, 0}, {0, 1.0, 0.101, 1},  {0, 1.0, 0.201, 3},
        {0, 5.0, 0.019, 0}, {0, 5.0, 0.021, 1}, {0, 10.0, 0.101, 4}, {2, 1.0, 0.5, 3},
        {2, 1.0, 0.801, 4}, {4, 1.0, 100.0, 4}, {1, 2.0, -1.0, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DueRow(rows, c.from, c.speed, c.elapsed), c.due)
            << c.from << " at " << c.speed << "x after " << c.elapsed;
}
