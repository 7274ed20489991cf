/*
 * Runs the single-shot sensor commands on a port that is already open. Each command makes its
 * exchanges one after another, writes the data asked for to standard output and turns a failure
 * into an exit code through Fail. Much of the data travels in shared globals: the hardware request
 * has to succeed before ccdtype or ccdmaxpixel is used, and szStatus carries both error texts and
 * the firmware text. The parameter commands share ReadSet for reading and Differences for
 * comparing two sets.
 */
#include "cli/Commands.h"

#include "cli/ParameterNames.h"
#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/Identification.h"
#include "link/SensorTypes.h"
#include "link/Status.h"
#include "link/Teach.h"
#include "monitor/RunRequest.h"
#include "monitor/VideoLine.h"
#include "params/AnalogMemoryReset.h"
#include "params/ParameterSet.h"
#include "params/ParameterTransfer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace dazov::cli {

// Hands back the code it was given, so a caller can report and leave in one return statement. The
// text goes to standard error and never mixes with data piped from standard output.
int Fail(int code, const std::string &text)
{
    std::fprintf(stderr, "vantrel-cli: %s\n", text.c_str());
    return code;
}

static int NoAnswer(const char *text)
{
    SetSzStatus(text);
    ShowSzStatus();
    return Fail(EXIT_NO_ANSWER, text);
}

// The outcome of a failed exchange as the program's exit code.
static int FailedExchange(Outcome outcome, const char *timeoutText)
{
    // Every outcome other than Rejected ends as "no answer", so callers must have ruled out
    // Answered before coming here.
    if (outcome == Outcome::Rejected)
        return Fail(EXIT_CHECK, "the sensor's answer failed its check");
    return NoAnswer(timeoutText);
}

// Returns false when the text could not be written in full. An empty path means standard output.
static bool WriteOut(const std::string &out, const std::string &text)
{
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
        // The flush brings out a write error now, while the exit code can still tell of it.
        return std::fflush(stdout) == 0;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing writes what is still buffered, so the one test below covers a failed open, write or
    // close.
    file.close();
    return bool(file);
}

int Identify()
{
    if (!GetHARDWAREInfo()) {
        // The status text is the only thing that tells a timeout from a bad answer here, so it
        // must match word for word; otherwise exit code 1 would become 3.
        if (std::string(szStatus) == "Timeout-RS-232...")
            return NoAnswer("Timeout-RS-232...");
        return Fail(EXIT_CHECK, "Error reading HARDWARE-info!");
    }
    std::printf("type %u\npixels %u\noptics %u\nboard %u\n", unsigned(ccdtype),
                unsigned(ccdmaxpixel), unsigned(ccdresolution), unsigned(pcbtype));
    // A sensor missing from the table is no failure: its numbers are printed without the two
    // descriptive lines.
    if (const SensorType *sensor = FindSensorType(ccdtype, ccdresolution))
        std::printf("%s\n%s\n", sensor->line0, sensor->line1);
    if (GetVERSIONInfo() < FIRMWARE_LEN) {
        if (std::string(szStatus) == "Timeout - reading firmware info!")
            return NoAnswer("Timeout - reading firmware info!");
        return Fail(EXIT_CHECK, "Error reading firmware-info!");
    }
    // The firmware text is taken from szStatus, so no other status may be set between the request
    // and this line.
    std::printf("firmware %s\n", szStatus);
    return EXIT_OK;
}

// Used by get, diff and the read-back of send. The waiting text is shown only if the request was
// really written to the line.
static ParameterRead ReadSet(int target)
{
    return ReadSensorParameters(target, ParameterSet{}, [](bool written) {
        if (written)
            ShowStatus("Waiting for parameter-frame ...");
    });
}

int GetParameters(int target, const std::string &out)
{
    const ParameterRead read = ReadSet(target);
    if (read.outcome != Outcome::Answered)
        return FailedExchange(read.outcome, "Timeout-RS-232...");
    SetSzStatus("Parameter-frame received! - Line Ok!");
    ShowSzStatus();
    if (!WriteOut(out, ParameterFileText(read.set)))
        return Fail(EXIT_USAGE, "cannot write " + (out.empty() ? "standard output" : out));
    return EXIT_OK;
}

// The text completes a sentence that begins with the path, as in "my.par holds fewer than 16
// numbers". Ok must not be passed, as it would read as "cannot be read".
static const char *FileError(WordFileRead result)
{
    switch (result) {
    case WordFileRead::TooShort:
        return "holds fewer than 16 numbers";
    case WordFileRead::NotANumber:
        return "holds something that is not a number";
    default:
        return "cannot be read";
    }
}

// One line per parameter that differs: name, unit, both values.
static std::string Differences(const ParameterSet &a, const char *aName, const ParameterSet &b,
                               const char *bName)
{
    std::string lines;
    for (int i = 0; i < PNUM; ++i) {
        const auto word = ParameterWord(i);
        // The raw words decide, not their printed values, so equal sets give an empty string.
        if (a[word] == b[word])
            continue;
        // With the labels "file" and "sent", a tTol of 5 against 3 gives "tTol px file 5 sent 3".
        lines += std::string(ParameterName(word)) + " " + ParameterUnit(word) + " " + aName + " " +
                 ParameterValueText(word, a[word]) + " " + bName + " " +
                 ParameterValueText(word, b[word]) + "\n";
    }
    return lines;
}

int SendParameters(int target, const std::string &path, bool verify)
{
    // The file is read before the sensor is asked anything, so an unusable file causes no traffic.
    const ParameterFile file = ReadParameterFile(path.c_str());
    if (file.result != WordFileRead::Ok)
        return Fail(EXIT_USAGE, path + " " + FileError(file.result));
    // The pixel bounds follow the sensor's pixel count.
    if (!GetHARDWAREInfo()) {
        if (std::string(szStatus) == "Timeout-RS-232...")
            return NoAnswer("Timeout-RS-232...");
        return Fail(EXIT_CHECK, "Error reading HARDWARE-info!");
    }
    const ParameterSet limited = LimitedParameters(file.set, ccdmaxpixel);
    // Limiting is reported but does not stop the transfer or change the exit code.
    const std::string changes = Differences(file.set, "file", limited, "sent");
    if (!changes.empty())
        std::fprintf(stderr, "vantrel-cli: limited as the panels limit them:\n%s", changes.c_str());
    ShowStatus("Transmit...");
    if (!WriteSensorParameters(target, limited))
        return NoAnswer("Timeout-RS-232...");
    ShowStatus("Line Ok!");
    if (!verify)
        return EXIT_OK;
    const ParameterRead read = ReadSet(target);
    if (read.outcome != Outcome::Answered)
        return FailedExchange(read.outcome, "Timeout-RS-232...");
    // The comparison is with the limited set. Against the file's own set, every value that was
    // limited would count as a failed check.
    if (read.set != limited) {
        std::fputs(Differences(limited, "sent", read.set, "read").c_str(), stderr);
        return Fail(EXIT_CHECK, "the set read back differs from the set sent");
    }
    return EXIT_OK;
}

int DiffParameters(int target, const std::string &path)
{
    const ParameterFile file = ReadParameterFile(path.c_str());
    if (file.result != WordFileRead::Ok)
        return Fail(EXIT_USAGE, path + " " + FileError(file.result));
    const ParameterRead read = ReadSet(target);
    if (read.outcome != Outcome::Answered)
        return FailedExchange(read.outcome, "Timeout-RS-232...");
    // The file's values are compared as they stand, without limiting. Differences are the result,
    // not a failure, so the exit code stays 0.
    std::fputs(Differences(read.set, "sensor", file.set, "file").c_str(), stdout);
    return EXIT_OK;
}

int ReadVideo(const std::string &out)
{
    // The board decides how the line comes; a measurement goes first, as in the video loop.
    if (!GetHARDWAREInfo()) {
        if (std::string(szStatus) == "Timeout-RS-232...")
            return NoAnswer("Timeout-RS-232...");
        return Fail(EXIT_CHECK, "Error reading HARDWARE-info!");
    }
    const Reply run = Exchange(RunRequest(CarriedPacket()));
    if (!run.Answered())
        return FailedExchange(run.outcome, "Timeout RS232-Line!");
    // Samples kept from an earlier line must go first, or SampleArrived below could not vouch for
    // this one.
    ForgetVideoLine();
    ReadVideoLine();
    // The rows are gathered in memory, so a line with a missing sample writes nothing at all.
    std::ostringstream csv;
    csv << "sample,pixel,value\n";
    // Multiplying before dividing keeps the integer result exact to the pixel: with 1024 pixels,
    // sample 3 is 3 * 1024 / 256 = 12.
    for (int i = 0; i < VIDEO_SAMPLES; ++i) {
        if (!SampleArrived(i))
            return NoAnswer(szStatus);
        // Sample i shows pixel i * pixel count / 256.
        csv << i << ',' << i * ccdmaxpixel / VIDEO_SAMPLES << ',' << adcbuf[i] << '\n';
    }
    if (!WriteOut(out, csv.str()))
        return Fail(EXIT_USAGE, "cannot write " + (out.empty() ? "standard output" : out));
    return EXIT_OK;
}

int TeachSetPoint()
{
    const Reply reply = ExchangeTeach([](bool) { ShowStatus("New setpoint value teached!"); });
    if (!reply.Answered())
        return FailedExchange(reply.outcome, "Timeout-RS-232...");
    // The set-point printed is the one in the sensor's reply.
    std::printf("set-point %u px\n", unsigned(reply.frame.words[W_TVAL]));
    return EXIT_OK;
}

int ResetMaxMin()
{
    if (!GetHARDWAREInfo()) {
        if (std::string(szStatus) == "Timeout-RS-232...")
            return NoAnswer("Timeout-RS-232...");
        return Fail(EXIT_CHECK, "Error reading HARDWARE-info!");
    }
    if (!ResetAnalogMemory([](bool) { ShowStatus("Reset Max/Min values..."); }))
        return NoAnswer("Timeout-RS-232...");
    SetSzStatus("Reset of analog-output Max/Min OK!");
    ShowSzStatus();
    std::printf("%s\n", szStatus);
    return EXIT_OK;
}

} // namespace dazov::cli
