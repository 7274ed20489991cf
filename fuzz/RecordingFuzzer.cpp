// Recording reader and replay: the input is a recording file, opened with the replay bar as
// the user opens one, then stepped through row by row. The reader agrees with a plain reading
// of the format (a header naming our columns, then one row of unsigned decimal numbers per
// line, its time never going back); the status line says what was opened, or why nothing
// was; each step shows the row's values exactly; and a replayed set-point never becomes the
// parameter set's.

#include "support/FuzzProgram.h"

#include "link/Status.h"
#include "monitor/MeasurementCsv.h"
#include "monitor/MeasurementView.h"
#include "monitor/RecordingFile.h"
#include "monitor/ReplayBar.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace dazov;
using namespace fuzzing;

namespace {

// Enough to see that rows follow one another; each step draws the panels.
constexpr std::size_t STEPS = 4;
// Counted without the newline but with a carriage return before it. A longer header refuses the
// whole file, a longer row is only left out.
constexpr std::size_t LONGEST_LINE = 1024;
// A header that has just these first columns of ours is accepted too; its rows then keep mvstart
// and mvend at 0.
constexpr std::size_t OLD_COLUMNS = 11;
// 366 days are 31,622,400,000 ms, more than 32 bits hold, hence the ULL on the first factor. The
// limit itself is still accepted.
constexpr unsigned long long LONGEST_TIME_MS = 366ULL * 24 * 3600 * 1000;

std::string recordingPath;

// Answers the file dialog in the user's place, so that CC_ReplayOpen runs its whole course on the
// file just written.
int ChooseRecording(const char *, const char *, const char *, const char *, int, char *pathOut)
{
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", recordingPath.c_str());
    return VAL_EXISTING_FILE_SELECTED;
}

struct Reference
{
    std::vector<RecordedMeasurement> rows;
    long long leftOut = 0;
    long long firstLeftOut = 0;
};

// The comma-separated cells of a line, without the carriage return a line may end in.
std::vector<std::string_view> Cells(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    // The index runs one past the last character so that the end of the line closes the last cell:
    // "a,,b" gives three cells, "a," gives two, and an empty line gives one empty cell.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            cells.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return cells;
}

// Takes decimal digits only, leading zeros included; an empty cell, a sign or a blank is refused.
bool Number(std::string_view cell, unsigned long long max, unsigned long long &value)
{
    value = 0;
    for (char c : cell) {
        if (c < '0' || c > '9')
            return false;
        // Once past max the value stops growing, so no run of digits can overflow it, while the
        // rest of the cell is still checked. With max 65535, "655361" stops at 65536 and is
        // refused.
        if (value <= max)
            value = value * 10 + unsigned(c - '0');
    }
    return !cell.empty() && value <= max;
}

// The cells are indexed unchecked, so the caller compares their number with the header's first.
// Column 1 is not looked at, whatever it holds. A refused row leaves m untouched, though ms may
// already be set.
bool Row(const std::vector<std::string_view> &cells, bool window, unsigned long long &ms,
         Measurement &m)
{
    constexpr unsigned long long WORD = 0xFFFF;
    constexpr unsigned long long TWO_WORDS = 0xFFFFFFFF;
    unsigned long long v[13] = {};
    if (!Number(cells[0], LONGEST_TIME_MS, ms))
        return false;
    // Without the window columns v[11] and v[12] keep their zeros, which become mvstart and mvend
    // below.
    const std::size_t last = window ? 12 : 10;
    for (std::size_t column = 2; column <= last; ++column) {
        if (!Number(cells[column], column == 5 ? TWO_WORDS : WORD, v[column]))
            return false;
    }
    m.Ledge = uint16_t(v[2]);
    m.Redge = uint16_t(v[3]);
    m.Mvalue = uint16_t(v[4]);
    m.umValue = uint32_t(v[5]);
    m.tVal = uint16_t(v[6]);
    m.tTol = uint16_t(v[7]);
    m.edcnt = uint16_t(v[8]);
    m.anaMax = uint16_t(v[9]);
    m.anaMin = uint16_t(v[10]);
    m.mvstart = uint16_t(v[11]);
    m.mvend = uint16_t(v[12]);
    return true;
}

// The file read line by line as the format says; no rows: refused.
Reference ReadReference(std::string_view file)
{
    Reference reference;
    const std::size_t headerEnd = std::min(file.find('\n'), file.size());
    const std::vector<std::string_view> names = Cells(file.substr(0, headerEnd));
    const std::vector<std::string_view> ours = Cells(
        std::string_view(MeasurementCsvHeader()).substr(0, MeasurementCsvHeader().size() - 1));
    // The count is tested before std::equal, which reads eleven names without looking for their
    // end. Returning here leaves no rows, which stands for a refused file.
    if (headerEnd > LONGEST_LINE || names.size() < OLD_COLUMNS ||
        !std::equal(ours.begin(), ours.begin() + OLD_COLUMNS, names.begin())) {
        return reference;
    }
    // Further columns after ours are allowed. If the names after the first eleven differ from
    // ours, the rows are read as old ones and those cells are ignored.
    const bool window =
        names.size() >= ours.size() && std::equal(ours.begin(), ours.end(), names.begin());
    unsigned long long lastMs = 0;
    long long number = 1;
    // A header without a newline puts the start past the end of the file, so the loop does not run
    // and there are no rows.
    for (std::size_t at = headerEnd + 1; at < file.size();) {
        ++number;
        const std::size_t end = file.find('\n', at);
        const std::string_view line =
            file.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? file.size() : end + 1;
        const std::vector<std::string_view> cells = Cells(line);
        // An empty line, or one with only a carriage return, is neither a row nor left out, but it
        // has been counted, so later line numbers stay those of the file.
        if (end != std::string_view::npos && cells.size() == 1 && cells[0].empty())
            continue;
        // A last line without its newline was cut off.
        unsigned long long ms = 0;
        Measurement m;
        // The order matters: Row may index the cells only after their number is known to fit, and
        // ms is meaningful only after Row succeeded. Equal times are accepted.
        const bool sound = end != std::string_view::npos && line.size() <= LONGEST_LINE &&
                           cells.size() == names.size() && Row(cells, window, ms, m) &&
                           ms >= lastMs;
        if (sound) {
            // Only a sound row moves the time on. After 1000, a faulty row at 5000 does not keep a
            // row at 2000 from being taken.
            lastMs = ms;
            reference.rows.push_back({double(ms) / 1000.0, m});
        } else if (reference.leftOut++ == 0) {
            reference.firstLeftOut = number;
        }
    }
    return reference;
}

void WriteFile(const uint8_t *data, std::size_t size)
{
    FILE *file = std::fopen(recordingPath.c_str(), "wb");
    // Closing is checked as well, since buffered bytes may fail to be written only then. An empty
    // input passes and leaves an empty file.
    Require(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
            "cannot write %s", recordingPath.c_str());
}

void RemoveFiles()
{
    std::remove(recordingPath.c_str());
    rmdir(recordingPath.substr(0, recordingPath.rfind('/')).c_str());
}

std::string StatusLine()
{
    char text[STATUS_LEN + 1] = {};
    GetCtrlVal(pHandle, "StatusText", text, int(sizeof text));
    return text;
}

bool StartsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

void RequireShown(ControlName indicator, double expected)
{
    // No unsigned field of a row can be -1, so an indicator that was never read cannot pass by
    // chance.
    double shown = -1.0;
    GetCtrlVal(pHandle, indicator, &shown);
    Require(shown == expected, "%s shows %.0f, not %.0f", indicator.c_str(), shown, expected);
}

// Expects the replay to have been stepped exactly step + 1 times since it was opened: step counts
// from 0, the bar's text from 1.
void CheckStep(const Reference &reference, std::size_t step)
{
    const Measurement &row = reference.rows[step].m;
    const Measurement *shown = ShownMeasurement();
    Require(shown && *shown == row, "step %zu shows another measurement than its row", step + 1);
    RequireShown("ShowLedge", row.Ledge);
    RequireShown("ShowRedge", row.Redge);
    RequireShown("ShowMvalue", row.Mvalue);
    RequireShown("ShowUmValue", row.umValue);
    RequireShown("ShowAnaMax", row.anaMax);
    // The raw field would not do here: a minimum of 1023 is shown as 1.
    RequireShown("ShowAnaMin", ShownAnaMin(row));
    char position[64] = {};
    GetCtrlVal(pHandle, "ReplayRow", position, int(sizeof position));
    const std::string expected =
        "row " + std::to_string(step + 1) + " of " + std::to_string(reference.rows.size());
    Require(expected == position, "the replay bar says \"%s\", not \"%s\"", position,
            expected.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The folder of the recording opened last is kept in the settings: the user's stay as they are.
    std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder += "/vantrel-fuzz-XXXXXX";
    Require(mkdtemp(folder.data()) != nullptr, "no folder for the recording");
    // Set before StartProgram, so that the program finds the temporary folder from its first look
    // at the settings.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    recordingPath = folder + "/recording.csv";
    std::atexit(RemoveFiles);
    StartProgram();
    DisplayPanel(pHandle);
    SetFileSelectFunction(ChooseRecording);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    RestoreStartValues();
    WriteFile(data, size);
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    const Reference reference = ReadReference(file);

    const Recording read = ReadRecording(recordingPath);
    Require(read.rows == reference.rows, "read %zu rows, not %zu, or other values",
            read.rows.size(), reference.rows.size());
    // A file is refused exactly when it has no sound row, so a good header followed only by faulty
    // lines is refused too.
    Require(read.refusal.empty() == !reference.rows.empty(), "refused as \"%s\" with %zu rows",
            read.refusal.c_str(), read.rows.size());
    // For a refused file the counts of lines left out are not compared.
    if (!reference.rows.empty()) {
        Require(read.linesLeftOut == reference.leftOut &&
                    read.firstLeftOutLine == reference.firstLeftOut,
                "left out %lld lines from line %lld, not %lld from line %lld", read.linesLeftOut,
                read.firstLeftOutLine, reference.leftOut, reference.firstLeftOut);
    }

    // Kept from before the opening, so the comparison at the end covers both the opening and the
    // steps.
    const uint16_t setPoint = tVal;
    const uint16_t tolerance = tTol;
    CC_ReplayOpen(pHandle, 0, EVENT_COMMIT, nullptr, 0, 0);
    const std::string status = StatusLine();
    if (reference.rows.empty()) {
        Require(StartsWith(status, "Recording not opened: "), "a refused file shows \"%s\"",
                status.c_str());
    } else if (reference.leftOut == 0) {
        Require(status == "Recording opened: " + std::to_string(reference.rows.size()) + " rows",
                "an opened file shows \"%s\"", status.c_str());
    } else {
        Require(StartsWith(status, "Opened, line " + std::to_string(reference.firstLeftOut) +
                                       " left out: "),
                "a file with lines left out shows \"%s\"", status.c_str());
    }

    // A refused file has no rows and takes no step; one with three rows takes three.
    for (std::size_t step = 0; step < std::min(STEPS, reference.rows.size()); ++step) {
        CC_ReplayStep(pHandle, 0, EVENT_COMMIT, nullptr, 0, 0);
        CheckStep(reference, step);
        FinishInput();
    }
    Require(tVal == setPoint && tTol == tolerance, "a replayed set-point became %u, %u",
            unsigned(tVal), unsigned(tTol));
    // The program keeps running from one input to the next, so the replay is closed here instead
    // of being carried over.
    CloseReplay();
    FinishInput();
    return 0;
}
