/*
 * Runs the command-line program against a simulated sensor and checks its exit codes, its output
 * and the frames it sends. CliTest starts the simulator through --simulate and has it write two
 * traces, which Sent() and Replies() read once the run is over, so expected output can be worked
 * out from what the sensor answered. The two CliOnAPort tests start the sensor themselves and pass
 * its device with --port. The helpers at the top turn frames and parameter sets into the text
 * forms that the traces and files use.
 */
#include "CliProcess.h"
#include "SimulatedSensor.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementCsv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

// vantrel-cli as scripts run it: the real binary, no display, the simulator on the line.

namespace {

using Bytes = std::vector<unsigned char>;

// The parameter set a sensor started without other options is expected to hold. Tests index it by
// position: 0 is power, 8 the set-point, 12 the slope and 15 the last pixel.
const dazov::Words SIM_DEFAULTS = {500, 0,   512, 0, 1,    1,    1, 1024,
                                   512, 100, 0,   1, 4200, 9950, 1, 1024};

std::string HexLine(const Bytes &bytes)
{
    std::string line;
    for (const unsigned char byte : bytes) {
        // Room for a space, two digits and the terminator. The bytes 5 and 171 become "05 AB".
        char hex[4];
        std::snprintf(hex, sizeof hex, line.empty() ? "%02X" : " %02X", byte);
        line += hex;
    }
    return line;
}

// Left out, words is a value-initialised set, which is what a request without data is expected to
// carry.
std::string FrameLine(int order, const dazov::Words &words = {})
{
    const dazov::FrameBytes frame = dazov::FillTxBuf(order, words);
    return HexLine(Bytes(frame.begin(), frame.end()));
}

Bytes ParseHex(const std::string &line)
{
    Bytes bytes;
    std::istringstream stream(line);
    // Undoes HexLine: "05 AB" gives 5 and 171. std::stoi throws on a pair that isn't hexadecimal,
    // which fails the test.
    for (std::string pair; stream >> pair;)
        bytes.push_back((unsigned char)std::stoi(pair, nullptr, 16));
    return bytes;
}

std::string WordFileText(const dazov::Words &words)
{
    std::string text;
    for (const uint16_t word : words) {
        char line[16];
        // Right-aligned to five places, the width of the largest 16-bit value 65535, so 500 gets
        // two leading spaces.
        std::snprintf(line, sizeof line, "%5u\n", unsigned(word));
        text += line;
    }
    return text;
}

void WriteFile(const std::string &path, const std::string &text)
{
    // The unnamed stream is closed at the end of this statement, so the text is on file before a
    // program is started to read it.
    std::ofstream(path, std::ios::trunc) << text;
}

// The simulator the program starts with --simulate, tracing both directions.
class CliTest : public testing::Test
{
protected:
    // googletest builds a new fixture for each test, so this clears up after each one, also when
    // an ASSERT cut the test short.
    ~CliTest() override
    {
        std::remove(trace.c_str());
        std::remove(replyTrace.c_str());
        for (const std::string &file : files)
            std::remove(file.c_str());
    }

    // vantrel-cli --simulate ARGS -- SIMOPTS with both traces.
    CliRun Run(std::vector<std::string> args, const std::vector<std::string> &simOptions = {})
    {
        return RunCli(Arguments(std::move(args), simOptions));
    }
    std::vector<std::string> Arguments(std::vector<std::string> args,
                                       const std::vector<std::string> &simOptions = {})
    {
        // {"get", "ram"} becomes --simulate get ram -- --trace T --reply-trace R. Whatever follows
        // the -- is meant for the simulator, so simOptions must come after it.
        args.insert(args.begin(), "--simulate");
        args.insert(args.end(), {"--", "--trace", trace, "--reply-trace", replyTrace});
        args.insert(args.end(), simOptions.begin(), simOptions.end());
        return args;
    }
    // Tests that call Run() more than once expect only the latest run's frames here, so they
    // depend on the simulator starting its trace file afresh.
    std::vector<std::string> Sent() const { return Lines(ReadWholeFile(trace)); }
    // The replies of this order the simulator gave, as frames.
    std::vector<dazov::Words> Replies(int order) const
    {
        std::vector<dazov::Words> replies;
        for (const std::string &line : Lines(ReadWholeFile(replyTrace))) {
            const Bytes bytes = ParseHex(line);
            // Check the length first: a line cut short would otherwise be read past its end.
            if (bytes.size() >= std::size_t(dazov::FRAME_LEN) &&
                dazov::WordAt(bytes.data(), 2) == order)
                replies.push_back(dazov::GetRxBuf(bytes.data()).words);
        }
        return replies;
    }
    std::string File(const std::string &name, const std::string &text)
    {
        files.push_back(TemporaryPath(name));
        WriteFile(files.back(), text);
        return files.back();
    }

    // TemporaryPath counts up with each call, so tests do not read each other's traces.
    std::string trace = TemporaryPath("trace");
    std::string replyTrace = TemporaryPath("replies");
    std::vector<std::string> files;
};

std::vector<std::string> Fields(const std::string &row)
{
    std::vector<std::string> fields;
    std::istringstream stream(row);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    return fields;
}

// The row's values from left edge on, as the simulator's frame gives them.
std::vector<std::string> ExpectedFields(const dazov::Measurement &m)
{
    // These 11 values follow the two time columns, which makes the 13 fields the monitor tests
    // expect. The order has to match the CSV columns.
    return {std::to_string(m.Ledge),   std::to_string(m.Redge),  std::to_string(m.Mvalue),
            std::to_string(m.umValue), std::to_string(m.tVal),   std::to_string(m.tTol),
            std::to_string(m.edcnt),   std::to_string(m.anaMax), std::to_string(m.anaMin),
            std::to_string(m.mvstart), std::to_string(m.mvend)};
}

} // namespace

TEST_F(CliTest, IdentifyPrintsTheHardwareReplyDescriptionAndFirmware)
{
    const CliRun run = Run({"identify"}, {"--type", "2", "--optics", "350", "--board", "7"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "type 2\npixels 1024\noptics 350\nboard 7\n"
                       "CCD-SENSOR:1024 pixel; 25µm pixel-pitch;\n"
                       "opt.-lense, 35mm working range\nfirmware VANTREL-SIM V2.3\n");
    // The firmware request carries the hardware reply, the packet the panel program carries.
    EXPECT_EQ(Sent(), (std::vector<std::string>{FrameLine(dazov::ORD_HARDWARE),
                                                FrameLine(dazov::ORD_VERSION, {2, 1024, 350, 7})}));
}

TEST_F(CliTest, GetPrintsOrWritesTheSetInTheParameterFileFormat)
{
    for (const auto &[target, order] :
         {std::pair{"ram", dazov::ORD_GET_RAM}, std::pair{"eeprom", dazov::ORD_GET_EEPROM}}) {
        SCOPED_TRACE(target);
        const CliRun printed = Run({"get", target});
        EXPECT_EQ(printed.exitCode, 0) << printed.err;
        EXPECT_EQ(printed.out, WordFileText(SIM_DEFAULTS));
        EXPECT_EQ(Sent(), std::vector<std::string>{FrameLine(order)});

        // Creating the file empty first puts it on the removal list, and shows that --out fills a
        // file that already exists.
        const std::string out = File("get-out", "");
        const CliRun written = Run({"get", target, "--out", out});
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(written.out, "");
        EXPECT_EQ(ReadWholeFile(out), WordFileText(SIM_DEFAULTS));
    }
}

TEST_F(CliTest, SendLimitsLikeThePanelsSendsAndVerifies)
{
    dazov::Words wanted = SIM_DEFAULTS;
    wanted[0] = 650;   // power
    wanted[8] = 300;   // set-point
    wanted[15] = 5000; // last pixel: past the sensor's 1024
    const std::string file = File("send.dat", WordFileText(wanted));
    const CliRun run = Run({"send", "ram", file, "--verify"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The sensor has 1024 pixels, so 5000 is expected to go out as 1024 while the other words stay
    // as they are in the file.
    dazov::Words limited = wanted;
    limited[15] = 1024;
    EXPECT_NE(run.err.find("pixE px file 5000 sent 1024"), std::string::npos) << run.err;
    // The order of frames matters: the hardware reply, which carries the pixel count, is asked for
    // before the set is sent, and the read-back for --verify comes last.
    EXPECT_EQ(Sent(), (std::vector<std::string>{FrameLine(dazov::ORD_HARDWARE),
                                                FrameLine(dazov::ORD_SEND_RAM, limited),
                                                FrameLine(dazov::ORD_GET_RAM)}));
    ASSERT_EQ(Replies(dazov::ORD_GET_RAM).size(), 1u);
    EXPECT_EQ(Replies(dazov::ORD_GET_RAM)[0], limited);
}

TEST_F(CliTest, VerifyCatchesASensorThatStoresSomethingElse)
{
    dazov::Words wanted = SIM_DEFAULTS;
    wanted[0] = 650;
    const std::string file = File("send.dat", WordFileText(wanted));
    const CliRun run = Run({"send", "eeprom", file, "--verify"}, {"--misstore"});
    // Code 3 stands for a failed verification, apart from 1 for a timeout and 2 for a wrong
    // command line, file or port.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("power - sent 650 read 651"), std::string::npos) << run.err;
    // Without --verify nothing is read back and nothing can be caught.
    EXPECT_EQ(Run({"send", "eeprom", file}, {"--misstore"}).exitCode, 0);
}

TEST_F(CliTest, DiffNamesEachDifferingParameterWithUnitAndBothValues)
{
    dazov::Words file = SIM_DEFAULTS;
    file[0] = 600;
    // The slope is shown as the word divided by 128: 4480 / 128 = 35 in the file, 4200 / 128 =
    // 32.8125 in the sensor.
    file[12] = 4480; // slope 35 µm/px
    const CliRun run = Run({"diff", "eeprom", File("diff.dat", WordFileText(file))});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "power - sensor 500 file 600\nslope µm/px sensor 32.8125 file 35\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{FrameLine(dazov::ORD_GET_EEPROM)});

    const CliRun same = Run({"diff", "eeprom", File("same.dat", WordFileText(SIM_DEFAULTS))});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "");
}

TEST_F(CliTest, MonitorGivesOneRowPerMeasurementTheSensorSent)
{
    const CliRun run = Run({"monitor", "--count", "100"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows[0] + '\n', dazov::MeasurementCsvHeader()); // the panel's recording's
    const std::vector<dazov::Words> replies = Replies(dazov::ORD_RUN);
    ASSERT_EQ(replies.size(), 100u);
    double previousMs = -1;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const std::vector<std::string> fields = Fields(rows[i + 1]);
        ASSERT_EQ(fields.size(), 13u) << rows[i + 1];
        const double ms = std::stod(fields[0]);
        // Two rows may fall on the same time, so equal values pass.
        EXPECT_GE(ms, previousMs);
        previousMs = ms;
        // 10 characters for the date, 1 for the T, 12 for the time with milliseconds and 6 for the
        // offset make 29.
        EXPECT_EQ(fields[1].size(), 29u) << fields[1]; // 2026-12-17T19:07:31.974+01:00
        EXPECT_EQ(fields[1][10], 'T');
        // The first two fields are times, which the reply can't confirm, so the comparison starts
        // at the third.
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 2, fields.end()),
                  ExpectedFields(dazov::DecodeMeasurement(replies[i])))
            << "row " << i;
    }
    // The requests carry the sensor's RAM set, read first.
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 101u);
    EXPECT_EQ(sent[0], FrameLine(dazov::ORD_GET_RAM));
    EXPECT_EQ(sent[1], FrameLine(dazov::ORD_RUN, SIM_DEFAULTS));
}

TEST_F(CliTest, MonitorWritesJsonObjectsWithTheSameValues)
{
    const CliRun run = Run({"monitor", "--count", "3", "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = Lines(run.out);
    const std::vector<dazov::Words> replies = Replies(dazov::ORD_RUN);
    // JSON output has no header line, so three measurements are three lines.
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(replies.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const dazov::Measurement m = dazov::DecodeMeasurement(replies[i]);
        const std::string &row = rows[i];
        EXPECT_EQ(row.front(), '{');
        EXPECT_EQ(row.back(), '}');
        // The closing comma or brace belongs to the search text: without it 51 would also match
        // 512. The brace also pins analog_min as the last member.
        for (const std::string &pair : {"\"left_edge_px\":" + std::to_string(m.Ledge) + ",",
                                        "\"right_edge_px\":" + std::to_string(m.Redge) + ",",
                                        "\"value_um\":" + std::to_string(m.umValue) + ",",
                                        "\"analog_min\":" + std::to_string(m.anaMin) + "}"})
            EXPECT_NE(row.find(pair), std::string::npos) << pair << " in " << row;
    }
}

TEST_F(CliTest, MonitorEndsAfterItsSeconds)
{
    const CliRun run = Run({"monitor", "--seconds", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GE(run.seconds, 1.0);
    // The last exchange may still be waiting for its reply when the second is up, hence TIMEOUT on
    // top, with 2 seconds more for starting up.
    EXPECT_LT(run.seconds, 1.0 + dazov::TIMEOUT + 2.0);
    EXPECT_EQ(Lines(run.out).size(), 1 + Replies(dazov::ORD_RUN).size());
}

TEST_F(CliTest, AnInterruptEndsMonitorCleanlyWithTheLastRowComplete)
{
    CliProcess monitor(Arguments({"monitor"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Wait for the header and five rows. Lines() also counts a row still being written, and the
    // deadline keeps a monitor that prints nothing from hanging the test.
    while (Lines(monitor.out()).size() < 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    monitor.interrupt();
    // wait() would give -1 if SIGINT had simply killed the program, so 0 shows that it caught the
    // signal and ended by itself.
    EXPECT_EQ(monitor.wait(), 0);
    const std::string out = monitor.out();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    const std::vector<std::string> rows = Lines(out);
    ASSERT_GE(rows.size(), 6u);
    // Every measurement the sensor answered is a whole row.
    EXPECT_EQ(rows.size(), 1 + Replies(dazov::ORD_RUN).size());
    EXPECT_EQ(Fields(rows.back()).size(), 13u) << rows.back();
}

TEST_F(CliTest, VideoPrintsTheLineTheSensorSent)
{
    const CliRun run = Run({"video"}, {"--video-start", "7,1000,3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = Lines(run.out);
    // The header and 256 samples, one every four of the 1024 pixels, so sample 255 is at pixel 255
    // * 4 = 1020.
    ASSERT_EQ(rows.size(), 257u);
    EXPECT_EQ(rows[0], "sample,pixel,value");
    EXPECT_EQ(rows[1], "0,0,7");
    EXPECT_EQ(rows[2], "1,4,1000");
    EXPECT_EQ(rows[3], "2,8,3");
    EXPECT_EQ(rows[256].rfind("255,1020,", 0), 0u) << rows[256];
    // Board 100 sends the line in four blocks of 64, after a measurement.
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(ParseHex(sent[1])[3], dazov::ORD_RUN);
    // The fourth block starts at sample 3 * 64 = 192.
    EXPECT_EQ(sent[5], FrameLine(dazov::ORD_VIDEO64, {192, 1}));
}

TEST_F(CliTest, TeachAndResetMaxMinAskTheSensorAndSayWhatItAnswered)
{
    const CliRun teach = Run({"teach"});
    EXPECT_EQ(teach.exitCode, 0) << teach.err;
    ASSERT_EQ(Replies(dazov::ORD_TEACH).size(), 1u);
    // The taught set-point is word 8 of the reply, the same place as in a parameter set.
    EXPECT_EQ(teach.out, "set-point " + std::to_string(Replies(dazov::ORD_TEACH)[0][8]) + " px\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{FrameLine(dazov::ORD_TEACH)});

    const CliRun reset = Run({"reset-maxmin"});
    EXPECT_EQ(reset.exitCode, 0) << reset.err;
    EXPECT_EQ(reset.out, "Reset of analog-output Max/Min OK!\n");
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{FrameLine(dazov::ORD_HARDWARE),
                                        FrameLine(dazov::ORD_VIDEO256, {1, 1024, 30, 100})}));
}

TEST_F(CliTest, ASilentSensorEndsEveryCommandWithCode1WithinTheTimeLimit)
{
    const std::string file = File("set.dat", WordFileText(SIM_DEFAULTS));
    const std::vector<std::vector<std::string>> commands = {
        {"identify"}, {"get", "ram"}, {"send", "ram", file}, {"diff", "ram", file}, {"monitor"},
        {"video"},    {"teach"},      {"reset-maxmin"}};
    for (const std::vector<std::string> &command : commands) {
        SCOPED_TRACE(command[0]);
        const CliRun run = Run(command, {"--silent"});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("Timeout"), std::string::npos) << run.err;
        // Not even monitor or video may print a header before the sensor has answered.
        EXPECT_EQ(run.out, "");
        // One exchange's limit, and time to start the simulator and the program.
        EXPECT_GE(run.seconds, dazov::TIMEOUT);
        EXPECT_LT(run.seconds, dazov::TIMEOUT + 1.5);
    }
}

TEST_F(CliTest, WrongCommandLinesAndFilesGiveCode2)
{
    const std::string shortFile = File("short.dat", "1 2 3\n");
    const std::vector<std::vector<std::string>> lines = {
        {"--simulate"},
        {"--simulate", "flash"},
        {"--simulate", "get"},
        {"--simulate", "get", "rom"},
        {"--simulate", "send", "ram"},
        {"--simulate", "send", "ram", "/nonexistent/set.dat"},
        {"--simulate", "send", "ram", shortFile},
        {"--simulate", "monitor", "--count", "0"},
        {"--simulate", "monitor", "--count", "2", "--seconds", "1"},
        {"--simulate", "monitor", "--format", "xml"},
        {"--simulate", "get", "ram", "--count", "2"},
        {"--simulate", "--port", "/dev/ttyS0", "identify"},
        {"identify"},
        {"--port", "/nonexistent/tty", "identify"},
        {"--port", "/dev/null", "identify", "--", "--silent"},
    };
    for (const std::vector<std::string> &line : lines) {
        std::string joined;
        for (const std::string &arg : line)
            joined += arg + " ";
        SCOPED_TRACE(joined);
        // RunCli is called directly, since Arguments() would add --simulate and the trace options
        // to lines that test those very parts.
        const CliRun run = RunCli(line);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("vantrel-cli: ", 0), 0u) << run.err;
    }
}

TEST_F(CliTest, EveryCommandHasItsHelp)
{
    for (const char *command :
         {"identify", "get", "send", "diff", "monitor", "video", "teach", "reset-maxmin"}) {
        SCOPED_TRACE(command);
        // Help has to work with neither --port nor --simulate given.
        const CliRun run = RunCli({command, "--help"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind(
                      std::string("Usage: vantrel-cli (--port DEV | --simulate) ") + command, 0),
                  0u)
            << run.out;
        EXPECT_NE(run.out.find("Exit codes"), std::string::npos);
    }
    const CliRun overview = RunCli({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    EXPECT_NE(overview.out.find("reset-maxmin"), std::string::npos);
}

TEST_F(CliTest, StatusLogHasTheProgramsTexts)
{
    const std::string log = File("status.log", "");
    const CliRun run = Run({"--status-log", log, "get", "ram"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(ReadWholeFile(log));
    ASSERT_EQ(lines.size(), 2u) << ReadWholeFile(log);
    // Searched for with the tab in front, so that whatever is logged before the tab does not
    // matter.
    EXPECT_NE(lines[0].find("\tWaiting for parameter-frame ..."), std::string::npos);
    EXPECT_NE(lines[1].find("\tParameter-frame received! - Line Ok!"), std::string::npos);
}

TEST(CliOnAPort, TalksToTheSensorOnTheGivenDevice)
{
    SimulatedSensor sensor({"--paced"});
    const CliRun run = RunCli({"--port", sensor.device(), "get", "eeprom"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, WordFileText(SIM_DEFAULTS));
    EXPECT_EQ(sensor.receivedFrames(), std::vector<std::string>{FrameLine(dazov::ORD_GET_EEPROM)});
}

TEST(CliOnAPort, ASecondCommandOnABusyPortIsRefusedAndMonitorGoesOn)
{
    SimulatedSensor sensor({"--paced"});
    CliProcess monitor({"--port", sensor.device(), "monitor"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Once rows appear monitor surely holds the port, which the second command needs to find
    // taken.
    while (Lines(monitor.out()).size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const CliRun second = RunCli({"--port", sensor.device(), "get", "ram"});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("Cannot open port"), std::string::npos) << second.err;
    const std::size_t rows = Lines(monitor.out()).size();
    // Ten more rows after the refusal show that monitor kept its connection. The deadline is the
    // one set above, so both loops share the 20 seconds.
    while (Lines(monitor.out()).size() < rows + 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    monitor.interrupt();
    EXPECT_EQ(monitor.wait(), 0);
    EXPECT_GE(Lines(monitor.out()).size(), rows + 10);
    // Only monitor's frames reached the sensor.
    for (const int order : sensor.receivedOrders())
        EXPECT_TRUE(order == dazov::ORD_GET_RAM || order == dazov::ORD_RUN) << order;
}
