/*
 * Reads a recording line by line into measurements, checking everything it takes from the file.
 * The header comes first and settles how many columns each row must have and whether the measuring
 * window is among them. Each later line either becomes a row or is counted as left out, and
 * reading goes on after it. The path version only decides whether the file may be opened, then
 * hands its stream to the other one.
 */
#include "monitor/RecordingFile.h"

#include "monitor/MeasurementCsv.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>

#include <sys/stat.h>

namespace dazov {

namespace {

// The columns of the oldest recordings: time, wall clock and nine values.
constexpr std::size_t OLD_COLUMNS = 11;
constexpr std::size_t TIME_COLUMN = 0;
// No sound row comes near this; a longer one is not read on to its end.
constexpr std::size_t MAX_LINE_LENGTH = 1024;

// The next line without its newline; false at the end. Of a line longer than the limit only
// the limit and one more character are kept, so no line, however long, fills the memory.
bool NextLine(std::istream &in, std::string &line, bool &ended)
{
    line.clear();
    // Reading from the buffer directly leaves the stream's state flags alone, so callers must go
    // by the return value and by ended, not by testing the stream.
    std::streambuf &buffer = *in.rdbuf();
    for (int c; (c = buffer.sbumpc()) != std::char_traits<char>::eof();) {
        if (c == '\n') {
            ended = true;
            return true;
        }
        // Once 1025 characters are held, each further one replaces the last. The size then stays
        // at 1025, which is how the callers' test for more than 1024 recognises a long line.
        if (line.size() <= MAX_LINE_LENGTH)
            line.push_back(char(c));
        else
            line.back() = char(c);
    }
    // Text after the last newline still counts as a line, with ended false; with nothing left, the
    // file is at its end.
    ended = false;
    return !line.empty();
}

// The cells are views into the line, so its text must stay unchanged while they are used. Empty
// cells are kept: "a,,b" gives three cells, and an empty line gives one.
std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t comma = line.find(',');
        cells.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return cells;
        line.remove_prefix(comma + 1);
    }
}

std::string_view WithoutCarriageReturn(std::string_view line)
{
    // A file saved with CR LF line ends keeps the CR, which would otherwise become part of the
    // last cell.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Decimal digits only: a sign, a space or a fraction is no word the sensor sends.
bool ParseUnsigned(std::string_view cell, unsigned long long max, unsigned long long &value,
                   std::string &why, std::size_t column)
{
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // On overflow from_chars still moves end past all the digits, so a number that is too large
    // can be told from one with other characters behind it. For a 16-bit word "70000" is out of
    // range, while "12.5" stops at the point and is not a number.
    if (cell.empty() || cell.front() < '0' || cell.front() > '9' ||
        (error != std::errc() && error != std::errc::result_out_of_range) ||
        end != cell.data() + cell.size()) {
        why = "column " + std::to_string(column + 1) + " is not a number";
        return false;
    }
    if (error == std::errc::result_out_of_range || value > max) {
        why = "column " + std::to_string(column + 1) + " is out of range";
        return false;
    }
    return true;
}

// What the header settles for all rows: the number of cells each must have, and whether cells 11
// and 12 hold the measuring window.
struct Columns
{
    std::size_t count = 0;
    bool window = false;
};

// The header names our columns, in our order; columns a later program adds after them are
// read past.
bool ReadHeader(std::string_view line, Columns &columns)
{
    const std::vector<std::string_view> names = Split(WithoutCarriageReturn(line));
    std::string_view expected = MeasurementCsvHeader();
    // NextLine has taken the newline off the file's header, so ours must lose it too before the
    // names are compared.
    expected.remove_suffix(1);
    const std::vector<std::string_view> ours = Split(expected);
    if (names.size() < OLD_COLUMNS)
        return false;
    for (std::size_t i = 0; i < OLD_COLUMNS; ++i) {
        if (names[i] != ours[i])
            return false;
    }
    columns.count = names.size();
    // True only when all thirteen names match. With eleven or twelve columns, or other names after
    // the eleventh, the file is still accepted, but its window is not read.
    columns.window =
        names.size() >= ours.size() && std::equal(ours.begin(), ours.end(), names.begin());
    return true;
}

// On false the row may be partly filled, and the caller must drop it; why then holds the reason
// for the operator.
bool ReadRow(std::string_view line, const Columns &columns, double lastTakenAt,
             RecordedMeasurement &row, std::string &why)
{
    if (line.size() > MAX_LINE_LENGTH) {
        why = "the line is too long";
        return false;
    }
    const std::vector<std::string_view> cells = Split(WithoutCarriageReturn(line));
    if (cells.size() != columns.count) {
        why = std::to_string(cells.size()) + " columns, not " + std::to_string(columns.count);
        return false;
    }
    unsigned long long ms = 0;
    // Up to a year of milliseconds.
    if (!ParseUnsigned(cells[TIME_COLUMN], 366ULL * 24 * 3600 * 1000, ms, why, TIME_COLUMN))
        return false;
    row.takenAt = double(ms) / 1000.0;
    // Equal times pass, as two measurements can fall within one millisecond. A refused row does
    // not move the limit: after 5.0, a row at 4.0 is left out and one at 5.2 is taken.
    if (row.takenAt < lastTakenAt) {
        why = "its time goes back";
        return false;
    }

    constexpr unsigned long long WORD = std::numeric_limits<uint16_t>::max();
    constexpr unsigned long long TWO_WORDS = std::numeric_limits<uint32_t>::max();
    Measurement &m = row.m;
    // Fields without a column in the file, such as pixdelta and in0, stay 0.
    m = Measurement();
    struct Field
    {
        std::size_t column;
        unsigned long long max;
        void (*store)(Measurement &, unsigned long long);
    };
    // In order of column, which the break below relies on. Column 1, the wall clock, is not read.
    // Each max must fit the field's type, since store narrows the value without a further test.
    static const Field fields[] = {
        {2, WORD, [](Measurement &m, unsigned long long v) { m.Ledge = uint16_t(v); }},
        {3, WORD, [](Measurement &m, unsigned long long v) { m.Redge = uint16_t(v); }},
        {4, WORD, [](Measurement &m, unsigned long long v) { m.Mvalue = uint16_t(v); }},
        {5, TWO_WORDS, [](Measurement &m, unsigned long long v) { m.umValue = uint32_t(v); }},
        {6, WORD, [](Measurement &m, unsigned long long v) { m.tVal = uint16_t(v); }},
        {7, WORD, [](Measurement &m, unsigned long long v) { m.tTol = uint16_t(v); }},
        {8, WORD, [](Measurement &m, unsigned long long v) { m.edcnt = uint16_t(v); }},
        {9, WORD, [](Measurement &m, unsigned long long v) { m.anaMax = uint16_t(v); }},
        {10, WORD, [](Measurement &m, unsigned long long v) { m.anaMin = uint16_t(v); }},
        {11, WORD, [](Measurement &m, unsigned long long v) { m.mvstart = uint16_t(v); }},
        {12, WORD, [](Measurement &m, unsigned long long v) { m.mvend = uint16_t(v); }},
    };
    for (const Field &field : fields) {
        if (field.column >= OLD_COLUMNS && !columns.window)
            break;
        unsigned long long value = 0;
        if (!ParseUnsigned(cells[field.column], field.max, value, why, field.column))
            return false;
        field.store(m, value);
    }
    return true;
}

} // namespace

// A refusal ends up in the result rather than as an exception, and rows is empty whenever refusal
// is set.
Recording ReadRecording(std::istream &in)
{
    Recording recording;
    std::string line;
    bool ended = false;
    Columns columns;
    if (!NextLine(in, line, ended) || line.size() > MAX_LINE_LENGTH || !ReadHeader(line, columns)) {
        recording.refusal = "not a recording of measurements";
        return recording;
    }
    const auto leaveOut = [&recording](long long number, const std::string &why) {
        // The count goes up for each line left out, but only the first one leaves its number and
        // reason.
        if (recording.linesLeftOut++ == 0) {
            recording.firstLeftOutLine = number;
            recording.firstLeftOutWhy = why;
        }
    };
    double lastTakenAt = 0.0;
    for (long long number = 2; NextLine(in, line, ended); ++number) {
        // The writer ends every row with a newline: a last line without one was cut off.
        if (!ended) {
            leaveOut(number, "the line is cut short");
            break;
        }
        // Blank lines are passed over without being counted as left out, though they still count
        // in the line numbers.
        if (WithoutCarriageReturn(line).empty())
            continue;
        RecordedMeasurement row;
        std::string why;
        if (ReadRow(line, columns, lastTakenAt, row, why)) {
            lastTakenAt = row.takenAt;
            recording.rows.push_back(row);
        } else {
            leaveOut(number, why);
        }
    }
    if (recording.rows.empty())
        recording.refusal = "no measurement in it";
    return recording;
}

Recording ReadRecording(const std::string &path)
{
    Recording recording;
    struct stat status
    {
    };
    // Looked at before it is opened, because opening a named pipe that nobody writes to would wait
    // without end.
    if (stat(path.c_str(), &status) != 0) {
        recording.refusal = std::strerror(errno);
        return recording;
    }
    if (!S_ISREG(status.st_mode)) {
        recording.refusal = "not a file";
        return recording;
    }
    if (status.st_size > RECORDING_MAX_BYTES) {
        recording.refusal = "larger than " + std::to_string(RECORDING_MAX_BYTES >> 20) + " MB";
        return recording;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A stream that fails to open need not set errno; the fallback keeps the message from
        // reading as success.
        recording.refusal = std::strerror(errno ? errno : EACCES);
        return recording;
    }
    return ReadRecording(in);
}

} // namespace dazov
