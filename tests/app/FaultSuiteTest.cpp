#include "ProgramFixture.h"

#include "calib/Wizard.h"
#include "link/Connection.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/Packet.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterLimits.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

// Every exchange with the sensor against a line that misbehaves: the exchange ends within its
// time limit with its own text, shows and stores nothing the sensor did not say, and the next
// exchange on a working line succeeds.

using namespace dazov;

namespace {

using Words = std::array<uint16_t, PNUM>;

enum class Exchange { StartUp, Get, Send, Run, Video, Teach, Reset, Activate, Store, Discard };
// Where the next exchange is tried: on the same line, or after choosing the working sensor's
// port.
enum class Then { SameLine, OtherPort };
// When the misbehaving sensor's device disappears.
enum class Gone { Never, Before, During };

// Start-up runs against the misbehaving sensor; every other exchange against it after the
// program has started against a working sensor of the same hardware, on the line it then
// uses: its command counts (--late-reply, --hangup-after) begin with the exchange.
struct FaultCase
{
    const char *name;
    Exchange exchange;
    std::vector<std::string> fault;
    bool answered;    // the exchange gets its reply
    const char *text; // on the status line when the exchange is over; nullptr: not fixed
    Then then = Then::SameLine;
    const char *shown = nullptr; // a text the exchange shows on its way
    Gone gone = Gone::Never;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

const char *const FIRMWARE = "VANTREL-SIM V2.3";
const char *const RECEIVED = "Parameter-frame received! - Line Ok!";
const char *const TIMEOUT_TEXT = "Timeout-RS-232...";
const char *const LOOP_TIMEOUT = "Timeout RS232-Line!";
const char *const NO_HARDWARE = "Error reading HARDWARE-info!";
const char *const BLOCK256_TIMEOUT = "Timeout-RS-232 while reading 256 data-words!";
const char *const RESET_OK = "Reset of analog-output Max/Min OK!";
const char *const STORED = "New Calibration values in activated in RAM!";
const char *const STOPPED = "Calibration stopped successfully!";

// The simulated sensor's RAM set of a 1024-pixel line, and a set within the panel's limits
// that differs from it in most words: the panel holds it before each exchange.
constexpr Words SENSOR_SET = {500, 0, 512, 0, 1, 1, 1, 1024, 512, 100, 0, 1, 4200, 9950, 1, 1024};
constexpr Words PANEL_SET = {321, 0, 400, 0, 1, 1, 1, 1000, 300, 50, 0, 1, 4100, 9900, 1, 1024};
// Teach changes the sensor's set-point, Store its line.
constexpr int CHANGEABLE[] = {W_TVAL, W_SLOPE, W_INTERSECT};
// A fitted line that is stored as slope word 4256 and intercept word 9945.
constexpr double FITTED_SLOPE = 33.2541567696;
constexpr double FITTED_INTERCEPT = -54.2517814727;
constexpr uint16_t FITTED_SLOPE_WORD = 4256;
constexpr uint16_t FITTED_INTERCEPT_WORD = 9945;

constexpr uint16_t UNTOUCHED = 777;
// A paced line carries at most 26.7 exchanges a second: more run requests than that would be
// more than one outstanding at a time.
constexpr double MOST_RUNS_PER_SECOND = 28.0;
constexpr int LOOP_RUNS = 40;
constexpr double LOOP_SECONDS = 2.0;
constexpr double GONE_AFTER = 0.2;

std::vector<uint16_t> GivenLine()
{
    std::vector<uint16_t> line(VIDEO_SAMPLES);
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        line[i] = uint16_t((7 * i + 100) % 1024);
    return line;
}

std::string GivenLineOption()
{
    std::string words;
    for (uint16_t sample : GivenLine())
        words += (words.empty() ? "" : ",") + std::to_string(sample);
    return words;
}

bool Has(const std::vector<std::string> &options, const std::string &option)
{
    return std::find(options.begin(), options.end(), option) != options.end();
}

// The working sensor has the misbehaving one's board.
std::vector<std::string> HardwareOf(const std::vector<std::string> &options)
{
    const auto board = std::find(options.begin(), options.end(), "--board");
    if (board == options.end())
        return {};
    return {board[0], board[1]};
}

int OrderOf(const std::string &frame)
{
    return std::stoi(frame.substr(6, 2) + frame.substr(9, 2), nullptr, 16);
}

Words PayloadOf(const std::string &frame)
{
    Words words{};
    for (int i = 0; i < PNUM; ++i) {
        const std::size_t at = 3 * (4 + 2 * i);
        words[i] = uint16_t(std::stoi(frame.substr(at, 2) + frame.substr(at + 3, 2), nullptr, 16));
    }
    return words;
}

std::vector<Words> PayloadsOf(const SimulatedSensor &sensor, int order)
{
    std::vector<Words> payloads;
    for (const std::string &frame : sensor.receivedFrames()) {
        if (OrderOf(frame) == order)
            payloads.push_back(PayloadOf(frame));
    }
    return payloads;
}

Words Vars()
{
    uint16_t words[PNUM];
    CopyVarsToWords(words);
    Words vars;
    std::copy(words, words + PNUM, vars.begin());
    return vars;
}

void ShowOnPanel(const Words &words)
{
    uint16_t copy[PNUM];
    std::copy(words.begin(), words.end(), copy);
    CopyWordsToVars(copy);
    SetPanelValues();
}

// The set the sensor holds, but for the words an exchange may have changed there.
void ExpectSensorSet(const Words &words, const Words &held = SENSOR_SET)
{
    for (int i = 0; i < PNUM; ++i) {
        if (std::find(std::begin(CHANGEABLE), std::end(CHANGEABLE), i) == std::end(CHANGEABLE)) {
            EXPECT_EQ(words[i], held[i]) << "word " << i;
        }
    }
}

// A measurement of the simulated object: two edges, the value is the right edge (mode 1).
bool IsMeasurement(const Words &m)
{
    return m[7] == 2 && m[0] > 0 && m[0] < m[1] && m[1] <= SENSOR_SET[W_PIXE] && m[2] == m[1] &&
           m[10] == m[1] - m[0] && m[6] == SENSOR_SET[W_TTOL];
}

double Shown(int panel, ControlName name)
{
    double value = -1;
    GetCtrlVal(panel, name, &value);
    return value;
}

class FaultSuite : public ProgramTest, public testing::WithParamInterface<FaultCase>
{
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        working.reset();
        slopeval = interval = 0.0;
    }

    // The misbehaving sensor on one port, the working one on the other.
    void connect(const FaultCase &c)
    {
        std::vector<std::string> options = c.fault;
        if (c.exchange == Exchange::Video)
            options.insert(options.end(), {"--video-start", GivenLineOption()});
        sensor = std::make_unique<SimulatedSensor>(options);
        working = std::make_unique<SimulatedSensor>(HardwareOf(c.fault));
        if (c.exchange == Exchange::StartUp) {
            workingPort = 2;
            StartProgramOnPorts({sensor->device(), working->device()});
            return;
        }
        workingPort = 1;
        StartProgramOnPorts({working->device(), sensor->device()});
        ASSERT_EQ(statusText(), FIRMWARE);
        // The same sensor reached on another line: no second connection sequence.
        CloseCom(com);
        com = 2;
        SetCtrlVal(pHandle, "DropDCom", com);
        ASSERT_GE(OpenSensorPort(com), 0);
    }

    int count(int order) const
    {
        const auto orders = sensor->receivedOrders();
        return int(std::count(orders.begin(), orders.end(), order));
    }

    // Runs a loop from its button and stops it after some run requests or some time.
    void runLoop(int panel, ControlName button, int runs)
    {
        const double start = Timer();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (stop_flag == 0 && (Timer() - start > LOOP_SECONDS || count(ORD_RUN) >= runs))
                StopLoops();
        });
        poll.start(10);
        click(panel, button);
    }

    void prepare(Exchange exchange)
    {
        ShowOnPanel(PANEL_SET);
        std::fill(adcbuf, adcbuf + VIDEO_SAMPLES, UNTOUCHED);
        if (exchange >= Exchange::Activate)
            click(pHandle, "TOGGBTN_ParaII");
        if (exchange == Exchange::Store) {
            slopeval = FITTED_SLOPE;
            interval = FITTED_INTERCEPT;
            SetCtrlAttribute(pPopup, "ButtonSaveCalValues", ATTR_DIMMED, 0);
        }
        clearStatusHistory();
    }

    void run(Exchange exchange)
    {
        switch (exchange) {
        case Exchange::StartUp:
            break;
        case Exchange::Get:
            click(pHandle, "BTNGet");
            break;
        case Exchange::Send:
            click(pHandle, "BTNSend");
            break;
        case Exchange::Run:
            runLoop(pHandle, "BTNRun", LOOP_RUNS);
            break;
        case Exchange::Video:
            runLoop(pHandle, "BTNVideo", 2);
            break;
        case Exchange::Teach:
            click(pHandle, "ButtonTeach");
            break;
        case Exchange::Reset:
            click(pHandle, "ButtonReset");
            break;
        case Exchange::Activate:
            runLoop(pPopup, "ActivateCalibration", 10);
            break;
        case Exchange::Store:
            click(pPopup, "ButtonSaveCalValues");
            break;
        case Exchange::Discard:
            click(pPopup, "DiscardCalibration");
            break;
        }
    }

    // The most the exchange may take, with room to spare: its waits' limits, the loops'
    // running time and the pauses of the connection sequence.
    static double timeLimit(Exchange exchange)
    {
        switch (exchange) {
        case Exchange::StartUp:
            return 3 * TIMEOUT + FIRMWARE_TIMEOUT + 0.3 + 1.5;
        case Exchange::Send:
            return 1.0;
        case Exchange::Run:
        case Exchange::Activate:
            return LOOP_SECONDS + 2 * TIMEOUT + 1.0;
        case Exchange::Video:
            return LOOP_SECONDS + 2 * TIMEOUT + 1.0;
        case Exchange::Teach:
            return 2 * TIMEOUT + 1.0;
        default:
            return TIMEOUT + 1.0;
        }
    }

    void expectNothingWrongKept(const FaultCase &c)
    {
        switch (c.exchange) {
        case Exchange::StartUp:
            // The start values are the sensor's set: only a wrong reply can change them.
            EXPECT_EQ(Vars(), SENSOR_SET);
            if (c.answered) {
                EXPECT_EQ(ccdtype, 1);
                EXPECT_EQ(ccdmaxpixel, 1024);
                EXPECT_EQ(pcbtype, 100);
            }
            break;
        case Exchange::Get:
            EXPECT_EQ(Vars(), c.answered ? SENSOR_SET : PANEL_SET);
            break;
        case Exchange::Send:
            EXPECT_EQ(Vars(), PANEL_SET);
            if (c.answered) {
                ASSERT_TRUE(pumpUntil([&] { return count(ORD_SEND_RAM) == 1; }));
                EXPECT_EQ(PayloadsOf(*sensor, ORD_SEND_RAM).front(), PANEL_SET);
            }
            break;
        case Exchange::Run:
            expectRunRequestsCarryThePanelSet(c.answered);
            break;
        case Exchange::Video:
            expectOnlyTheSensorsVideo(c.answered);
            break;
        case Exchange::Teach:
            if (c.answered) {
                ExpectSensorSet(Vars());
                EXPECT_EQ(count(ORD_GET_RAM), 1);
            } else {
                EXPECT_EQ(Vars(), PANEL_SET);
            }
            break;
        case Exchange::Reset:
            EXPECT_EQ(Vars(), PANEL_SET);
            break;
        case Exchange::Activate:
            expectLine(c.answered ? SENSOR_SET : PANEL_SET);
            break;
        case Exchange::Discard:
            expectLine(c.answered ? SENSOR_SET : PANEL_SET);
            EXPECT_FALSE(PanelWidget(pPopup)->isVisible());
            break;
        case Exchange::Store: {
            // The fitted line is kept even without an answer; only the sensor's echo shows.
            Words fitted = PANEL_SET;
            fitted[W_SLOPE] = FITTED_SLOPE_WORD;
            fitted[W_INTERSECT] = FITTED_INTERCEPT_WORD;
            expectLine(fitted, c.answered ? fitted : PANEL_SET);
            break;
        }
        }
    }

    static void expectLine(const Words &held, const Words &shown)
    {
        EXPECT_EQ(slope, held[W_SLOPE]);
        EXPECT_EQ(intersect, held[W_INTERSECT]);
        EXPECT_EQ(Shown(pPopup, "SetSlope"), shown[W_SLOPE] / 128.0);
        EXPECT_EQ(Shown(pPopup, "SetIntersect"), shown[W_INTERSECT] - 10000.0);
    }
    static void expectLine(const Words &line) { expectLine(line, line); }

    // Each request carries the panel's set with the set-point and tolerance of the latest
    // measurement: a reply misread shows in the request after it.
    void expectRunRequestsCarryThePanelSet(bool answered)
    {
        const auto requests = PayloadsOf(*sensor, ORD_RUN);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front(), PANEL_SET);
        Words measured = PANEL_SET;
        measured[W_TVAL] = SENSOR_SET[W_TVAL];
        measured[W_TTOL] = SENSOR_SET[W_TTOL];
        for (std::size_t i = 1; i < requests.size(); ++i)
            ASSERT_EQ(requests[i], measured) << "request " << i << " of " << requests.size();
        if (answered) {
            EXPECT_GT(requests.size(), 5u);
            EXPECT_EQ(Vars(), measured);
            EXPECT_EQ(Shown(pHandle, "ShowMvalue"), Mvalue);
            EXPECT_GT(Mvalue, 0);
        } else {
            EXPECT_EQ(Vars(), PANEL_SET);
        }
    }

    // From the second pass on a request carries the measurement the pass before brought;
    // samples whose bytes did not come keep what they held.
    void expectOnlyTheSensorsVideo(bool answered)
    {
        const auto requests = PayloadsOf(*sensor, ORD_RUN);
        for (std::size_t i = 1; i < requests.size(); ++i)
            EXPECT_TRUE(IsMeasurement(requests[i])) << "request " << i;
        const auto line = GivenLine();
        for (int i = 0; i < VIDEO_SAMPLES; ++i) {
            if (answered || adcbuf[i] != UNTOUCHED) {
                ASSERT_EQ(adcbuf[i], line[i]) << "sample " << i;
            }
        }
    }

    void choosePort(int port)
    {
        auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
        ASSERT_NE(selector, nullptr);
        selector->setFocus();
        QTest::keyClick(selector, port > com ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(com, port);
    }

    // Get and then Send: the sensor's set arrives, and goes back as it came.
    void expectGetAndSendWork(const SimulatedSensor &line, const Words &held)
    {
        ShowOnPanel(PANEL_SET);
        click(pHandle, "BTNGet");
        EXPECT_EQ(statusText(), RECEIVED);
        const Words got = Vars();
        ExpectSensorSet(got, held);

        const std::size_t before = line.receivedFrames().size();
        click(pHandle, "BTNSend");
        EXPECT_EQ(statusText(), "Line Ok!");
        ASSERT_TRUE(pumpUntil([&] { return line.receivedFrames().size() > before; }));
        const std::string sent = line.receivedFrames()[before];
        EXPECT_EQ(OrderOf(sent), ORD_SEND_RAM);
        EXPECT_EQ(PayloadOf(sent), got);
    }

    std::unique_ptr<SimulatedSensor> working;
    int workingPort = 0;
};

TEST_P(FaultSuite, EndsInTimeKeepsNothingWrongAndTheNextExchangeWorks)
{
    const FaultCase &c = GetParam();
    double start = Timer();
    connect(c);
    if (c.exchange != Exchange::StartUp) {
        prepare(c.exchange);
        QTimer goneTimer;
        goneTimer.setSingleShot(true);
        QObject::connect(&goneTimer, &QTimer::timeout, [this] { sensor->stop(); });
        if (c.gone == Gone::Before)
            sensor->stop();
        else if (c.gone == Gone::During)
            goneTimer.start(int(GONE_AFTER * 1000));
        start = Timer();
        run(c.exchange);
    }
    const double took = Timer() - start;

    EXPECT_LT(took, timeLimit(c.exchange));
    if (c.text) {
        EXPECT_EQ(statusText(), c.text);
    }
    if (c.shown) {
        const auto history = statusHistory();
        EXPECT_NE(std::find(history.begin(), history.end(), c.shown), history.end()) << c.shown;
    }
    EXPECT_EQ(stop_flag, 1);
    expectNothingWrongKept(c);
    if (c.exchange == Exchange::Run && Has(c.fault, "--paced") && c.answered) {
        const double runsPerSecond = count(ORD_RUN) / took;
        EXPECT_LT(runsPerSecond, MOST_RUNS_PER_SECOND);
        EXPECT_GT(runsPerSecond, MOST_RUNS_PER_SECOND / 2);
    }

    if (c.then == Then::OtherPort) {
        choosePort(workingPort);
        EXPECT_EQ(statusText(), FIRMWARE);
        expectGetAndSendWork(*working, SENSOR_SET);
    } else {
        // A Send has put the panel's set into the sensor.
        expectGetAndSendWork(*sensor, c.exchange == Exchange::Send ? PANEL_SET : SENSOR_SET);
    }
}

using E = Exchange;
constexpr Then SAME_LINE = Then::SameLine;
constexpr Then OTHER_PORT = Then::OtherPort;

const FaultCase CASES[] = {
    // Start-up: line check, hardware, parameter read, firmware text.
    {"StartUpNoAnswer", E::StartUp, {"--silent"}, false, TIMEOUT_TEXT, OTHER_PORT},
    {"StartUpWrongSyncWord",
     E::StartUp,
     {"--echo-sync", "0x00AB"},
     false,
     "read error - not sync byte 0xAA!",
     OTHER_PORT},
    {"StartUpWrongHardwareOrder",
     E::StartUp,
     {"--hw-order", "11"},
     false,
     FIRMWARE,
     SAME_LINE,
     NO_HARDWARE},
    {"StartUpHardwareJustInTime", E::StartUp, {"--late-reply", "2:1400"}, true, FIRMWARE},
    // Board 0 sends the firmware text as the unidentified program reads it.
    {"StartUpHardwareTooLateThenGet",
     E::StartUp,
     {"--late-reply", "2:1600", "--board", "0"},
     false,
     FIRMWARE,
     SAME_LINE,
     NO_HARDWARE},
    {"StartUpEveryReplyTooLate", E::StartUp, {"--delay", "1600"}, false, TIMEOUT_TEXT, OTHER_PORT},
    {"StartUpShortFirmware",
     E::StartUp,
     {"--version-bytes", "50"},
     true,
     "Error reading firmware-info!"},
    {"StartUpLongFirmware", E::StartUp, {"--version-bytes", "80"}, true, RECEIVED},

    {"GetNoAnswer", E::Get, {"--silent"}, false, TIMEOUT_TEXT, OTHER_PORT},
    {"GetJustInTime", E::Get, {"--late-reply", "1400"}, true, RECEIVED},
    {"GetTooLateThenGet", E::Get, {"--late-reply", "1600"}, false, TIMEOUT_TEXT},
    {"GetExtraBytes", E::Get, {"--paced", "--extra", "4"}, true, RECEIVED},
    {"GetUnsolicited", E::Get, {"--paced", "--unsolicited", "10"}, true, RECEIVED},
    {"GetNoise", E::Get, {"--paced", "--noise", "5"}, true, RECEIVED},
    {"GetHungUp",
     E::Get,
     {"--delay", "1000"},
     false,
     TIMEOUT_TEXT,
     OTHER_PORT,
     nullptr,
     Gone::During},
    {"GetDeviceGone", E::Get, {}, false, TIMEOUT_TEXT, OTHER_PORT, nullptr, Gone::Before},

    {"SendNoAnswer", E::Send, {"--silent"}, true, "Line Ok!", OTHER_PORT},
    {"SendUnsolicited", E::Send, {"--paced", "--unsolicited", "10"}, true, "Line Ok!"},
    {"SendDeviceGone", E::Send, {}, false, "Transmit...", OTHER_PORT, nullptr, Gone::Before},

    {"RunNoFault", E::Run, {"--paced"}, true, "Line Ok!"},
    {"RunNoAnswer", E::Run, {"--silent"}, false, LOOP_TIMEOUT, OTHER_PORT},
    {"RunJustInTime", E::Run, {"--late-reply", "1400"}, true, "Line Ok!"},
    {"RunTooLateThenGet", E::Run, {"--late-reply", "1600"}, false, LOOP_TIMEOUT},
    {"RunExtraBytes", E::Run, {"--paced", "--extra", "4"}, true, "Line Ok!"},
    {"RunUnsolicitedNowAndThen", E::Run, {"--paced", "--unsolicited", "700"}, true, "Line Ok!"},
    {"RunUnsolicitedWithoutPause", E::Run, {"--paced", "--unsolicited", "10"}, true, "Line Ok!"},
    {"RunNoise", E::Run, {"--paced", "--noise", "5"}, true, "Line Ok!"},
    {"RunOnlyNoise",
     E::Run,
     {"--paced", "--silent", "--noise", "5"},
     false,
     LOOP_TIMEOUT,
     OTHER_PORT},
    {"RunHungUp", E::Run, {"--hangup-after", "10"}, true, LOOP_TIMEOUT, OTHER_PORT},

    // Video: the measurement frame, then the line in raw blocks (board 5: one of 256 words).
    {"VideoNoAnswer",
     E::Video,
     {"--silent", "--board", "5"},
     false,
     BLOCK256_TIMEOUT,
     OTHER_PORT,
     LOOP_TIMEOUT},
    {"VideoJustInTime", E::Video, {"--late-reply", "1400"}, true, "Data[64] block received!"},
    {"VideoShortBlocks",
     E::Video,
     {"--short-blocks", "41", "--board", "5"},
     false,
     BLOCK256_TIMEOUT},
    // At line pace the extra bytes may wait beside a block when it is read, which then does not
    // count as received.
    {"VideoExtraBytes", E::Video, {"--paced", "--extra", "4"}, true, nullptr},
    {"VideoHungUp",
     E::Video,
     {"--hangup-after", "2", "--board", "5"},
     false,
     BLOCK256_TIMEOUT,
     OTHER_PORT,
     LOOP_TIMEOUT},

    // Teach, and the parameter read after it.
    {"TeachTooLate", E::Teach, {"--late-reply", "1600"}, false, TIMEOUT_TEXT},
    {"TeachReadBackTooLate", E::Teach, {"--late-reply", "2:1600"}, false, TIMEOUT_TEXT},
    {"TeachExtraBytes", E::Teach, {"--paced", "--extra", "4"}, true, RECEIVED},
    {"TeachUnsolicited", E::Teach, {"--paced", "--unsolicited", "10"}, true, RECEIVED},

    {"ResetJustInTime", E::Reset, {"--late-reply", "1400"}, true, RESET_OK},
    {"ResetTooLate", E::Reset, {"--late-reply", "1600"}, false, TIMEOUT_TEXT},
    {"ResetUnsolicited", E::Reset, {"--paced", "--unsolicited", "10"}, true, RESET_OK},
    {"ResetNoise", E::Reset, {"--paced", "--noise", "5"}, true, RESET_OK},

    // Calibration: activate (which starts the run loop), store, discard.
    {"ActivateNoAnswer", E::Activate, {"--silent"}, false, TIMEOUT_TEXT, OTHER_PORT},
    {"ActivateExtraBytes",
     E::Activate,
     {"--paced", "--extra", "4"},
     true,
     "Line Ok!",
     SAME_LINE,
     "Calibration activated!"},
    {"ActivateUnsolicited",
     E::Activate,
     {"--paced", "--unsolicited", "10"},
     true,
     "Line Ok!",
     SAME_LINE,
     "Calibration activated!"},
    {"StoreTooLate", E::Store, {"--late-reply", "1600"}, false, TIMEOUT_TEXT},
    {"StoreNoise", E::Store, {"--paced", "--noise", "5"}, true, STORED},
    {"StoreUnsolicited", E::Store, {"--paced", "--unsolicited", "10"}, true, STORED},
    {"DiscardNoAnswer", E::Discard, {"--silent"}, false, TIMEOUT_TEXT, OTHER_PORT},
    {"DiscardJustInTime", E::Discard, {"--late-reply", "1400"}, true, STOPPED},
    {"DiscardExtraBytes", E::Discard, {"--paced", "--extra", "4"}, true, STOPPED},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultSuite, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<FaultCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
