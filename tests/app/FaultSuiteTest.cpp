#include "ProgramFixture.h"

#include "calib/Calibration.h"
#include "calib/Wizard.h"
#include "link/Connection.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LineTurns.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementView.h"
#include "monitor/RunLoop.h"
#include "monitor/StripChart.h"
#include "monitor/VideoCurve.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterLimits.h"
#include "params/ParameterSet.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/StripChartControl.h"
#include "ui/UserInterface.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <optional>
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
const char *const RECEIVED64 = "Data[64] block received!";
// A measurement frame nobody asked for, in hex; a burst of noise with a parameter reply's header.
const std::string STRAY_FRAME = "00AA0008" + std::string(64, '1');
const std::string SYNC_NOISE = "00AA0002EE1344";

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
// What the run requests carry while the sensor is in calibration.
constexpr uint16_t CALIBRATION_MODE = 2;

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
    return CurrentParameters().words;
}

void ShowOnPanel(const Words &words)
{
    SetCurrentParameters({words});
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

// The program between a misbehaving sensor and a working one of the same hardware.
class FaultLine : public ProgramTest
{
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        working.reset();
        slopeval = interval = 0.0;
        oldMode.reset();
    }

    // The misbehaving sensor on one port, the working one on the other.
    void connect(const std::vector<std::string> &fault, Exchange exchange)
    {
        std::vector<std::string> options = fault;
        if (exchange == Exchange::Video)
            options.insert(options.end(), {"--video-start", GivenLineOption()});
        sensor = std::make_unique<SimulatedSensor>(options);
        working = std::make_unique<SimulatedSensor>(HardwareOf(fault));
        if (exchange == Exchange::StartUp) {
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

    // The panel's set, an untouched video line and strip chart, page 2 for a calibration
    // command and a fitted line for storing.
    void prepare(bool calibration, bool fitted)
    {
        ShowOnPanel(PANEL_SET);
        std::fill(adcbuf, adcbuf + VIDEO_SAMPLES, UNTOUCHED);
        std::fill(std::begin(arrayNORM), std::end(arrayNORM), 0.0);
        if (calibration)
            click(pHandle, "TOGGBTN_ParaII");
        if (fitted) {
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
            ASSERT_NE(ShownMeasurement(), nullptr);
            EXPECT_EQ(Shown(pHandle, "ShowMvalue"), ShownMeasurement()->Mvalue);
            EXPECT_GT(ShownMeasurement()->Mvalue, 0);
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
        expectOnlyTheSensorsLine(answered);
    }

    // Samples whose bytes did not come keep what they held; whole: every one came.
    static void expectOnlyTheSensorsLine(bool whole)
    {
        const auto line = GivenLine();
        for (int i = 0; i < VIDEO_SAMPLES; ++i) {
            if (whole || adcbuf[i] != UNTOUCHED) {
                ASSERT_EQ(adcbuf[i], line[i]) << "sample " << i;
            }
        }
    }

    // The operator picks the port in the selector with the keyboard.
    static void pickPort(int port)
    {
        auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
        ASSERT_NE(selector, nullptr);
        selector->setFocus();
        QTest::keyClick(selector, port > com ? Qt::Key_Down : Qt::Key_Up);
    }

    static void choosePort(int port)
    {
        pickPort(port);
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

class FaultSuite : public FaultLine, public testing::WithParamInterface<FaultCase>
{
};

TEST_P(FaultSuite, EndsInTimeKeepsNothingWrongAndTheNextExchangeWorks)
{
    const FaultCase &c = GetParam();
    double start = Timer();
    connect(c.fault, c.exchange);
    if (c.exchange != Exchange::StartUp) {
        prepare(c.exchange >= Exchange::Activate, c.exchange == Exchange::Store);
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
        // A line that hung up is closed once the exchange is over, with a text of its own
        // right after the exchange's.
        const std::string lost = PortDevice(com) + " lost - waiting for it to come back";
        const auto history = statusHistory();
        if (!history.empty() && history.back() == lost) {
            ASSERT_GE(history.size(), 2u);
            EXPECT_EQ(history[history.size() - 2], c.text);
            EXPECT_FALSE(ComIsOpen(com));
        } else {
            EXPECT_EQ(statusText(), c.text);
        }
    }
    if (c.shown) {
        const auto history = statusHistory();
        EXPECT_NE(std::find(history.begin(), history.end(), c.shown), history.end()) << c.shown;
    }
    EXPECT_EQ(stop_flag, 1);
    expectNothingWrongKept(c);
    // A loop that ended by a time-out has no rate to speak of.
    const bool ranToTheEnd = !c.text || std::string(c.text) != LOOP_TIMEOUT;
    if (c.exchange == Exchange::Run && (Has(c.fault, "--paced") || Has(c.fault, "--deliver")) &&
        c.answered && ranToTheEnd) {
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
    // Unidentified, the program reads the firmware text as board 0 sends it.
    {"StartUpWrongHardwareOrder",
     E::StartUp,
     {"--hw-order", "11", "--board", "0"},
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
    // Bytes ahead of a reply: a line break or noise when the port opens, the request echoed,
    // frames nobody asked for; the firmware text with bytes beside it is no text.
    {"StartUpLineBreakAtOpen", E::StartUp, {"--paced", "--prefix", "1:000000"}, true, FIRMWARE},
    {"StartUpNoiseBeforeLineCheck", E::StartUp, {"--paced", "--prefix", "1:EE13"}, true, FIRMWARE},
    {"StartUpLocalEcho", E::StartUp, {"--paced", "--local-echo"}, true, FIRMWARE},
    {"StartUpStrayFrameBeforeHardware",
     E::StartUp,
     {"--paced", "--prefix", "2:" + STRAY_FRAME},
     true,
     FIRMWARE},
    {"StartUpNoiseBeforeFirmware", E::StartUp, {"--paced", "--prefix", "4:EE1344"}, true, RECEIVED},
    {"StartUpUnsolicited", E::StartUp, {"--paced", "--unsolicited", "20"}, true, nullptr},
    {"StartUpInBursts", E::StartUp, {"--deliver", "burst"}, true, FIRMWARE},
    {"StartUpInUsbPackets", E::StartUp, {"--deliver", "usb:62:16"}, true, FIRMWARE},

    {"GetNoAnswer", E::Get, {"--silent"}, false, TIMEOUT_TEXT, OTHER_PORT},
    {"GetJustInTime", E::Get, {"--late-reply", "1400"}, true, RECEIVED},
    {"GetTooLateThenGet", E::Get, {"--late-reply", "1600"}, false, TIMEOUT_TEXT},
    {"GetExtraBytes", E::Get, {"--paced", "--extra", "4"}, true, RECEIVED},
    {"GetUnsolicited", E::Get, {"--paced", "--unsolicited", "10"}, true, RECEIVED},
    {"GetNoise", E::Get, {"--paced", "--noise", "5"}, true, RECEIVED},
    // Where the bytes cannot tell which frame is the reply, none is.
    {"GetSyncNoiseBeforeTheReply",
     E::Get,
     {"--paced", "--prefix", "1:" + SYNC_NOISE},
     false,
     TIMEOUT_TEXT},
    {"GetSyncNoiseInOneBurst",
     E::Get,
     {"--deliver", "burst", "--prefix", "1:" + SYNC_NOISE},
     false,
     TIMEOUT_TEXT},
    {"GetCutThenWhole", E::Get, {"--paced", "--cut-reply", "1:20"}, false, TIMEOUT_TEXT},
    {"GetDuplicate", E::Get, {"--paced", "--duplicate"}, true, RECEIVED},
    {"GetInBursts", E::Get, {"--deliver", "burst"}, true, RECEIVED},
    {"GetInUsbPackets", E::Get, {"--deliver", "usb:62:16"}, true, RECEIVED},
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
    {"RunCutThenWhole", E::Run, {"--paced", "--cut-reply", "8:20"}, true, LOOP_TIMEOUT},
    {"RunDuplicates", E::Run, {"--paced", "--duplicate"}, true, "Line Ok!"},
    // A duplicate in one piece comes sooner than a reply can: the loop keeps the line's pace.
    {"RunDuplicatesInBursts", E::Run, {"--deliver", "burst", "--duplicate"}, true, "Line Ok!"},
    {"RunInBursts", E::Run, {"--deliver", "burst"}, true, "Line Ok!"},
    {"RunInUsbPackets", E::Run, {"--deliver", "usb:62:16"}, true, "Line Ok!"},
    {"RunInSmallUsbPackets", E::Run, {"--deliver", "usb:8:2"}, true, "Line Ok!"},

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
    // Bytes after a block cannot be told from bytes before it: the block is not taken.
    {"VideoExtraBytes", E::Video, {"--paced", "--extra", "4"}, false, nullptr},
    {"VideoDuplicate", E::Video, {"--paced", "--duplicate", "1"}, true, RECEIVED64},
    // The late measurement reply comes beside the first block, which is then not taken.
    {"VideoTooLate",
     E::Video,
     {"--paced", "--late-reply", "1600"},
     false,
     nullptr,
     SAME_LINE,
     LOOP_TIMEOUT},
    {"VideoInBursts", E::Video, {"--deliver", "burst"}, true, RECEIVED64},
    {"VideoInUsbPackets", E::Video, {"--deliver", "usb:62:16"}, true, RECEIVED64},
    {"VideoLocalEcho", E::Video, {"--paced", "--local-echo"}, true, RECEIVED64},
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
    // Board 5 answers the reset with the whole video line: a few stray bytes are no answer.
    {"ResetOnlyNoiseOnBoard5",
     E::Reset,
     {"--paced", "--silent", "--noise", "5", "--board", "5"},
     false,
     TIMEOUT_TEXT,
     OTHER_PORT},
    {"ResetOnBoard5", E::Reset, {"--paced", "--board", "5"}, true, RESET_OK},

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

// Commands pressed while a loop runs, against the same lines: the command runs between two
// passes, gets its own reply or times out with its own texts, and the loop goes on, or ends
// with its own text when the line dies. A command that ends the loop (Discard, a port
// change) ends it without a time-out.

enum class Loop { Run, Video };
// Pause needs no line: it is done at the press and only holds the strip chart's picture.
enum class Command { Send, Teach, Reset, Activate, Store, Discard, Port, Pause };
// What becomes of the misbehaving line.
enum class Line { Works, HangsUp };

struct OverlapCase
{
    const char *name;
    Command command;
    Loop loop;
    std::vector<std::string> fault;
    bool answered; // the sensor answers the command; a Send: all of it went out
    Line line = Line::Works;
};

void PrintTo(const OverlapCase &c, std::ostream *os)
{
    *os << c.name;
}

using Texts = std::vector<std::string>;

struct CommandSpec
{
    int order;      // what it sends to the loop's sensor; 0: nothing
    double limit;   // its own waits
    Texts answered; // its texts, in a row, when the sensor answers
    Texts timedOut; // and when it does not; empty: not fixed
};

const CommandSpec &SpecOf(Command command)
{
    static const char *const CALIBRATING = "Reset Max/Min values...";
    static const CommandSpec specs[] = {
        // Send; "Transmit..." comes with the press, before the loop's pass has ended.
        {ORD_SEND_RAM, 0.0, {"Line Ok!"}, {}},
        {ORD_TEACH,
         2 * TIMEOUT,
         {"New setpoint value teached!", "Waiting for parameter-frame ...", RECEIVED},
         {"New setpoint value teached!", TIMEOUT_TEXT}},
        {ORD_VIDEO256, TIMEOUT, {CALIBRATING, RESET_OK}, {CALIBRATING, TIMEOUT_TEXT}},
        {ORD_CALIB, TIMEOUT, {CALIBRATING, "Calibration activated!"}, {CALIBRATING, TIMEOUT_TEXT}},
        {ORD_CALIB, TIMEOUT, {CALIBRATING, STORED}, {CALIBRATING, TIMEOUT_TEXT}},
        {ORD_CALIB, TIMEOUT, {CALIBRATING, STOPPED}, {CALIBRATING, TIMEOUT_TEXT}},
        // The connection sequence on the working sensor, with its three pauses.
        {0,
         3 * TIMEOUT + FIRMWARE_TIMEOUT + 0.3,
         {"Init COM-Port ...", "Echo Check - Line Ok!", "Waiting for parameter-frame ...", RECEIVED,
          "Waiting for firmware info ...", FIRMWARE},
         {}},
        {0, 0.0, {}, {}},
    };
    return specs[int(command)];
}

// Measurements before the press where no fault counts the sensor's answers, and after the
// command to show the loop went on.
constexpr std::size_t PRESS_AFTER = 2;
constexpr std::size_t LOOP_GOES_ON = 2;
constexpr double LOOP_DEADLINE = 15.0;

Texts From(const Texts &texts, std::size_t first)
{
    return {texts.begin() + std::ptrdiff_t(std::min(first, texts.size())), texts.end()};
}

bool Contains(const Texts &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Nothing of the loop's between them: the command had the line to itself.
bool HasInARow(const Texts &texts, const Texts &row)
{
    return std::search(texts.begin(), texts.end(), row.begin(), row.end()) != texts.end();
}

bool BlocksOf64(const std::vector<std::string> &fault)
{
    const auto board = HardwareOf(fault);
    return board.empty() || board[1] == "0" || board[1] == "100";
}

// The structure of a measurement of the simulated object (two edges, the value is the right
// edge): no other reply, nor bytes out of one, decode to it.
bool IsMeasurement(const Measurement &m)
{
    return m.edcnt == 2 && m.Ledge > 0 && m.Ledge < m.Redge && m.Redge <= SENSOR_SET[W_PIXE] &&
           m.Mvalue == m.Redge && m.mvstart == m.Ledge && m.mvend == m.Redge &&
           m.pixdelta == m.Redge - m.Ledge && m.in0 == 0;
}

class CommandDuringLoop : public FaultLine, public testing::WithParamInterface<OverlapCase>
{
protected:
    static StripChartControl *StripChart()
    {
        return qobject_cast<StripChartControl *>(ControlWidget(pHandle, "StripChart"));
    }

    struct Seen
    {
        Measurement m;
        MeasuredBy by;
        bool commandPending; // taken before the command had the line
    };

    struct Pressing
    {
        bool pressed = false;
        bool nested = false;                // the command ran inside the click
        std::size_t measured = 0;           // measurements at the press
        std::size_t texts = 0;              // status texts at the press
        std::optional<uint16_t> modeBefore; // the mode a calibration goes back to
        double took = 0.0;                  // from the press until the command was over
        QString chartAtPress;               // the strip chart's data right after the press
        bool wentOn = false;                // the loop measured again after it
    };

    static void press(Command command, int port)
    {
        switch (command) {
        case Command::Send:
            click(pHandle, "BTNSend");
            break;
        case Command::Teach:
            click(pHandle, "ButtonTeach");
            break;
        case Command::Reset:
            click(pHandle, "ButtonReset");
            break;
        case Command::Activate:
            click(pPopup, "ActivateCalibration");
            break;
        case Command::Store:
            click(pPopup, "ButtonSaveCalValues");
            break;
        case Command::Discard:
            click(pPopup, "DiscardCalibration");
            break;
        case Command::Port:
            pickPort(port);
            break;
        case Command::Pause:
            click(pHandle, "StripPause");
            break;
        }
    }

    // Starts the loop and presses the command from one tick of its event pump, as an operator
    // does; a later tick sees it over, and stops the loop once it measured again. A fault that
    // counts the sensor's answers meets the same command every time when the press comes in
    // the first pass: its answer is held back long enough for that.
    Pressing pressDuringLoop(const OverlapCase &c, const std::vector<Seen> &seen)
    {
        const bool counted = Has(c.fault, "--late-reply") || Has(c.fault, "--hangup-after");
        const std::size_t pressAfter = counted ? 0 : PRESS_AFTER;
        Pressing p;
        double pressedAt = 0.0;
        bool over = false;
        std::size_t measuredWhenOver = 0;
        const double deadline = Timer() + LOOP_DEADLINE;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (Timer() > deadline) {
                StopLoops();
            } else if (!p.pressed) {
                if (!LoopRuns() || seen.size() < pressAfter)
                    return;
                p.pressed = true;
                p.measured = seen.size();
                p.texts = statusHistory().size();
                p.modeBefore = oldMode;
                pressedAt = Timer();
                press(c.command, workingPort);
                p.nested = !LineWorkPending();
                p.chartAtPress = StripChart()->csvData();
            } else if (!over) {
                if (LineWorkPending())
                    return;
                over = true;
                p.took = Timer() - pressedAt;
                measuredWhenOver = seen.size();
            } else if (seen.size() >= measuredWhenOver + LOOP_GOES_ON) {
                p.wentOn = true;
                StopLoops();
            }
        });
        tick.start(10);
        if (c.loop == Loop::Run)
            click(pHandle, "BTNRun");
        else
            click(pHandle, "BTNVideo");
        tick.stop();
        // A command that ends the loop, or runs as it ends, is over when the loop is.
        if (p.pressed && !over) {
            EXPECT_TRUE(pumpUntil([] { return !LineWorkPending(); }));
            p.took = Timer() - pressedAt;
        }
        return p;
    }

    // The indicators show the latest measurement, the strip chart the run loop's, newest
    // last: nothing else reached them.
    static void expectOnlyMeasurementsShown(const std::vector<Seen> &seen)
    {
        if (seen.empty()) {
            EXPECT_EQ(ShownMeasurement(), nullptr);
        } else {
            const Measurement &last = seen.back().m;
            ASSERT_NE(ShownMeasurement(), nullptr);
            EXPECT_EQ(*ShownMeasurement(), last);
            EXPECT_EQ(Shown(pHandle, "ShowLedge"), last.Ledge);
            EXPECT_EQ(Shown(pHandle, "ShowRedge"), last.Redge);
            EXPECT_EQ(Shown(pHandle, "ShowMvalue"), last.Mvalue);
            EXPECT_EQ(Shown(pHandle, "ShowUmValue"), last.umValue);
            EXPECT_EQ(Shown(pHandle, "ShowAnaMax"), last.anaMax);
        }
        std::vector<std::array<double, 2>> expected(STRIP_SAMPLES, {0.0, 0.0});
        auto sample = expected.rbegin();
        for (auto s = seen.rbegin(); s != seen.rend() && sample != expected.rend(); ++s) {
            if (s->by == MeasuredBy::RunLoop)
                *sample++ = {double(s->m.tVal), double(s->m.Mvalue)};
        }
        std::vector<std::array<double, 2>> plotted;
        for (int k = 0; k < STRIP_SAMPLES; ++k)
            plotted.push_back({arrayNORM[k * STRIP_TRACES + 2], arrayNORM[k * STRIP_TRACES + 3]});
        EXPECT_EQ(plotted, expected);
    }

    // The set as the command leaves it, with the set-point and tolerance of the latest
    // measurement where the command takes no set of its own.
    static Words expectedSet(const OverlapCase &c, const std::vector<Seen> &seen, const Pressing &p)
    {
        Words set = PANEL_SET;
        bool ownSet = false;
        switch (c.command) {
        case Command::Send:
            ownSet = true; // the panel's, as it went out
            break;
        case Command::Teach:
            if (c.answered) {
                // Read back: the set-point is the value of the frame measured last.
                set = SENSOR_SET;
                set[W_TVAL] = TaughtValue(seen, p.measured);
                ownSet = true;
            }
            break;
        case Command::Reset:
        case Command::Pause:
            break;
        case Command::Activate:
        case Command::Discard:
            if (c.answered) {
                set[W_SLOPE] = SENSOR_SET[W_SLOPE];
                set[W_INTERSECT] = SENSOR_SET[W_INTERSECT];
            }
            // A calibration measures by the centre; its end brings the mode from before back.
            if (c.answered && c.command == Command::Activate)
                set[W_EMODE] = CALIBRATION_MODE;
            if (c.command == Command::Discard && p.modeBefore)
                set[W_EMODE] = *p.modeBefore;
            break;
        case Command::Store:
            set[W_SLOPE] = FITTED_SLOPE_WORD;
            set[W_INTERSECT] = FITTED_INTERCEPT_WORD;
            if (c.answered && p.modeBefore)
                set[W_EMODE] = *p.modeBefore;
            break;
        case Command::Port:
            return SENSOR_SET; // the working sensor's, read as it connects
        }
        if (!ownSet && !seen.empty()) {
            set[W_TVAL] = seen.back().m.tVal;
            set[W_TTOL] = seen.back().m.tTol;
        }
        return set;
    }

    // The value of the last measurement before the command had the line: taken before the
    // press, or while the command waited for the pass to end.
    static uint16_t TaughtValue(const std::vector<Seen> &seen, std::size_t measuredAtPress)
    {
        for (std::size_t i = seen.size(); i-- > 0;) {
            if (i < measuredAtPress || seen[i].commandPending)
                return seen[i].m.Mvalue;
        }
        return 0;
    }

    // The command's request went out once, as the command says.
    void expectSentOnce(const OverlapCase &c)
    {
        const CommandSpec &spec = SpecOf(c.command);
        const bool loopSendsIt =
            spec.order == ORD_RUN ||
            (c.loop == Loop::Video && spec.order == ORD_VIDEO256 && !BlocksOf64(c.fault));
        if (spec.order == 0 || loopSendsIt)
            return;
        const auto sent = PayloadsOf(*sensor, spec.order);
        ASSERT_EQ(sent.size(), 1u);
        switch (c.command) {
        case Command::Send:
            EXPECT_EQ(sent.front(), PANEL_SET);
            break;
        case Command::Teach:
            EXPECT_EQ(count(ORD_GET_RAM), c.answered ? 1 : 0);
            break;
        case Command::Activate:
            EXPECT_EQ(sent.front()[0], CAL_ACTIVATE);
            break;
        case Command::Store:
            EXPECT_EQ(sent.front()[0], CAL_STORE);
            EXPECT_EQ(sent.front()[1], FITTED_SLOPE_WORD);
            EXPECT_EQ(sent.front()[2], FITTED_INTERCEPT_WORD);
            break;
        case Command::Discard:
            EXPECT_EQ(sent.front()[0], CAL_STOP);
            break;
        case Command::Reset:
        case Command::Port:
        case Command::Pause:
            break;
        }
    }
};

TEST_P(CommandDuringLoop, RunsBetweenPassesWithItsOwnTextsAndTheLoopKeepsItsOwn)
{
    const OverlapCase &c = GetParam();
    const CommandSpec &spec = SpecOf(c.command);
    connect(c.fault, c.loop == Loop::Video ? Exchange::Video : Exchange::Run);
    const bool calibration = c.command == Command::Activate || c.command == Command::Store ||
                             c.command == Command::Discard;
    prepare(calibration, c.command == Command::Store);

    std::vector<Seen> seen;
    struct Subscription
    {
        SubscriptionId id;
        ~Subscription() { UnsubscribeFromMeasurements(id); }
    } subscription{SubscribeToMeasurements([&seen](const Measurement &m, MeasuredBy by) {
        seen.push_back({m, by, LineWorkPending()});
    })};
    const Pressing p = pressDuringLoop(c, seen);
    const Texts history = statusHistory();
    const Texts since = From(history, p.texts);

    ASSERT_TRUE(p.pressed) << "no loop to press in: " << testing::PrintToString(history);
    if (Has(c.fault, "--late-reply")) {
        ASSERT_EQ(p.measured, 0u) << "pressed after the first pass";
    }
    EXPECT_EQ(p.nested, c.command == Command::Pause);
    EXPECT_FALSE(LineWorkPending());
    EXPECT_EQ(stop_flag, 1);
    const int passWaits = c.loop == Loop::Run ? 1 : 1 + (BlocksOf64(c.fault) ? 4 : 1);
    EXPECT_LT(p.took, passWaits * TIMEOUT + spec.limit + 1.0);

    // Its own texts, or its own time-out.
    const Texts &own = c.answered ? spec.answered : spec.timedOut;
    if (!own.empty()) {
        EXPECT_TRUE(HasInARow(since, own)) << testing::PrintToString(since);
    }
    if (c.answered) {
        EXPECT_FALSE(Contains(since, TIMEOUT_TEXT)) << testing::PrintToString(since);
    }

    // The loop's own: it goes on, or ends with its text when its line dies.
    const bool endsLoop = c.command == Command::Discard || c.command == Command::Port;
    const bool diesWithLine = c.line == Line::HangsUp && !endsLoop;
    EXPECT_EQ(p.wentOn, c.line == Line::Works && !endsLoop);
    EXPECT_EQ(Contains(history, LOOP_TIMEOUT), diesWithLine) << testing::PrintToString(history);
    if (c.line == Line::Works) {
        EXPECT_FALSE(Contains(history, BLOCK256_TIMEOUT));
        EXPECT_FALSE(Contains(history, "Timeout-RS-232 while reading 64 data-words!"));
    }

    // Only measurements reach the indicators and the strip chart.
    for (const Seen &s : seen) {
        EXPECT_TRUE(IsMeasurement(s.m)) << testing::PrintToString(s.m.Mvalue);
        EXPECT_EQ(s.by, c.loop == Loop::Run ? MeasuredBy::RunLoop : MeasuredBy::VideoLoop);
        // The sensor reports the tolerance it holds: a Send gives it the panel's.
        EXPECT_TRUE(s.m.tTol == SENSOR_SET[W_TTOL] ||
                    (c.command == Command::Send && s.m.tTol == PANEL_SET[W_TTOL]))
            << s.m.tTol;
    }
    expectOnlyMeasurementsShown(seen);
    if (c.command == Command::Pause) {
        EXPECT_EQ(StripChart()->csvData(), p.chartAtPress);
        EXPECT_GT(seen.size(), p.measured);
    }
    if (c.loop == Loop::Video)
        expectOnlyTheSensorsLine(c.line == Line::Works);

    // The set changes only as the command says.
    EXPECT_EQ(Vars(), expectedSet(c, seen, p));
    switch (c.command) {
    case Command::Activate:
    case Command::Discard:
        expectLine(c.answered ? SENSOR_SET : PANEL_SET);
        break;
    case Command::Store: {
        Words fitted = PANEL_SET;
        fitted[W_SLOPE] = FITTED_SLOPE_WORD;
        fitted[W_INTERSECT] = FITTED_INTERCEPT_WORD;
        expectLine(fitted, c.answered ? fitted : PANEL_SET);
        break;
    }
    default:
        break;
    }
    if (c.command == Command::Discard) {
        EXPECT_FALSE(PanelWidget(pPopup)->isVisible());
    }
    if (c.line == Line::Works) {
        expectSentOnce(c);
    }

    // The next exchange on a working line.
    if (c.command == Command::Port) {
        EXPECT_EQ(com, workingPort);
        expectGetAndSendWork(*working, SENSOR_SET);
    } else if (c.line == Line::HangsUp) {
        choosePort(workingPort);
        EXPECT_EQ(statusText(), FIRMWARE);
        expectGetAndSendWork(*working, SENSOR_SET);
    } else {
        expectGetAndSendWork(*sensor, c.command == Command::Send ? PANEL_SET : SENSOR_SET);
    }
}

using C = Command;
constexpr Loop RUN = Loop::Run;
constexpr Loop VIDEO = Loop::Video;
constexpr Line HANGS_UP = Line::HangsUp;

const std::vector<std::string> WORKING = {"--paced"};
const std::vector<std::string> EXTRA = {"--paced", "--extra", "4"};
const std::vector<std::string> UNSOLICITED = {"--paced", "--unsolicited", "10"};
const std::vector<std::string> NOISE = {"--paced", "--noise", "5"};
// The loop's first answer is held back for the press; the sensor hangs up once the first pass
// is answered: a run pass is one answer, a video pass on board 5 two (measurement, line).
const std::vector<std::string> HANGUP_RUN = {"--late-reply", "1:1000", "--hangup-after", "1"};
const std::vector<std::string> HANGUP_VIDEO = {"--late-reply", "1:1000", "--hangup-after", "2",
                                               "--board",      "5"};
// Every answer 600 ms late, the command's 1400 ms (in time) or 1600 ms (too late).
const std::vector<std::string> IN_TIME_RUN = {"--delay", "600", "--late-reply", "2:800"};
const std::vector<std::string> TOO_LATE_RUN = {"--delay", "600", "--late-reply", "2:1000"};
const std::vector<std::string> IN_TIME_VIDEO = {"--delay", "600",     "--late-reply",
                                                "3:800",   "--board", "5"};
const std::vector<std::string> TOO_LATE_VIDEO = {"--delay", "600",     "--late-reply",
                                                 "3:1000",  "--board", "5"};

const OverlapCase OVERLAPS[] = {
    {"SendDuringRun", C::Send, RUN, WORKING, true},
    {"SendDuringRunHungUp", C::Send, RUN, HANGUP_RUN, false, HANGS_UP},
    {"SendDuringRunExtraBytes", C::Send, RUN, EXTRA, true},
    {"SendDuringRunUnsolicited", C::Send, RUN, UNSOLICITED, true},
    {"SendDuringRunNoise", C::Send, RUN, NOISE, true},
    {"SendDuringVideo", C::Send, VIDEO, WORKING, true},
    {"SendDuringVideoHungUp", C::Send, VIDEO, HANGUP_VIDEO, false, HANGS_UP},

    {"TeachDuringRun", C::Teach, RUN, WORKING, true},
    {"TeachDuringRunHungUp", C::Teach, RUN, HANGUP_RUN, false, HANGS_UP},
    {"TeachDuringRunExtraBytes", C::Teach, RUN, EXTRA, true},
    {"TeachDuringRunNoise", C::Teach, RUN, NOISE, true},
    {"TeachDuringRunJustInTime", C::Teach, RUN, IN_TIME_RUN, true},
    {"TeachDuringRunTooLate", C::Teach, RUN, TOO_LATE_RUN, false},
    {"TeachDuringVideo", C::Teach, VIDEO, WORKING, true},
    {"TeachDuringVideoHungUp", C::Teach, VIDEO, HANGUP_VIDEO, false, HANGS_UP},
    {"TeachDuringVideoJustInTime", C::Teach, VIDEO, IN_TIME_VIDEO, true},
    {"TeachDuringVideoTooLate", C::Teach, VIDEO, TOO_LATE_VIDEO, false},

    {"ResetDuringRun", C::Reset, RUN, WORKING, true},
    {"ResetDuringRunHungUp", C::Reset, RUN, HANGUP_RUN, false, HANGS_UP},
    {"ResetDuringRunExtraBytes", C::Reset, RUN, EXTRA, true},
    {"ResetDuringRunUnsolicited", C::Reset, RUN, UNSOLICITED, true},
    {"ResetDuringRunNoise", C::Reset, RUN, NOISE, true},
    {"ResetDuringRunJustInTime", C::Reset, RUN, IN_TIME_RUN, true},
    {"ResetDuringRunTooLate", C::Reset, RUN, TOO_LATE_RUN, false},
    {"ResetDuringVideo", C::Reset, VIDEO, WORKING, true},
    {"ResetDuringVideoHungUp", C::Reset, VIDEO, HANGUP_VIDEO, false, HANGS_UP},
    {"ResetDuringVideoJustInTime", C::Reset, VIDEO, IN_TIME_VIDEO, true},
    {"ResetDuringVideoTooLate", C::Reset, VIDEO, TOO_LATE_VIDEO, false},

    {"ActivateDuringRun", C::Activate, RUN, WORKING, true},
    {"ActivateDuringRunHungUp", C::Activate, RUN, HANGUP_RUN, false, HANGS_UP},
    {"ActivateDuringRunExtraBytes", C::Activate, RUN, EXTRA, true},
    {"ActivateDuringRunUnsolicited", C::Activate, RUN, UNSOLICITED, true},
    {"ActivateDuringRunNoise", C::Activate, RUN, NOISE, true},
    {"ActivateDuringRunJustInTime", C::Activate, RUN, IN_TIME_RUN, true},
    {"ActivateDuringRunTooLate", C::Activate, RUN, TOO_LATE_RUN, false},
    {"ActivateDuringVideo", C::Activate, VIDEO, WORKING, true},
    {"ActivateDuringVideoHungUp", C::Activate, VIDEO, HANGUP_VIDEO, false, HANGS_UP},
    {"ActivateDuringVideoJustInTime", C::Activate, VIDEO, IN_TIME_VIDEO, true},
    {"ActivateDuringVideoTooLate", C::Activate, VIDEO, TOO_LATE_VIDEO, false},

    {"StoreDuringRun", C::Store, RUN, WORKING, true},
    {"StoreDuringRunHungUp", C::Store, RUN, HANGUP_RUN, false, HANGS_UP},
    {"StoreDuringRunExtraBytes", C::Store, RUN, EXTRA, true},
    {"StoreDuringRunUnsolicited", C::Store, RUN, UNSOLICITED, true},
    {"StoreDuringRunNoise", C::Store, RUN, NOISE, true},
    {"StoreDuringRunJustInTime", C::Store, RUN, IN_TIME_RUN, true},
    {"StoreDuringRunTooLate", C::Store, RUN, TOO_LATE_RUN, false},
    {"StoreDuringVideo", C::Store, VIDEO, WORKING, true},
    {"StoreDuringVideoHungUp", C::Store, VIDEO, HANGUP_VIDEO, false, HANGS_UP},
    {"StoreDuringVideoJustInTime", C::Store, VIDEO, IN_TIME_VIDEO, true},
    {"StoreDuringVideoTooLate", C::Store, VIDEO, TOO_LATE_VIDEO, false},

    {"DiscardDuringRun", C::Discard, RUN, WORKING, true},
    {"DiscardDuringRunHungUp", C::Discard, RUN, HANGUP_RUN, false, HANGS_UP},
    {"DiscardDuringRunExtraBytes", C::Discard, RUN, EXTRA, true},
    {"DiscardDuringRunUnsolicited", C::Discard, RUN, UNSOLICITED, true},
    {"DiscardDuringRunNoise", C::Discard, RUN, NOISE, true},
    {"DiscardDuringRunJustInTime", C::Discard, RUN, IN_TIME_RUN, true},
    {"DiscardDuringRunTooLate", C::Discard, RUN, TOO_LATE_RUN, false},
    {"DiscardDuringVideo", C::Discard, VIDEO, WORKING, true},
    {"DiscardDuringVideoHungUp", C::Discard, VIDEO, HANGUP_VIDEO, false, HANGS_UP},
    {"DiscardDuringVideoJustInTime", C::Discard, VIDEO, IN_TIME_VIDEO, true},
    {"DiscardDuringVideoTooLate", C::Discard, VIDEO, TOO_LATE_VIDEO, false},

    // The port selector ends the loop and connects to the working sensor.
    {"PortDuringRun", C::Port, RUN, WORKING, true},
    {"PortDuringRunHungUp", C::Port, RUN, HANGUP_RUN, true, HANGS_UP},
    {"PortDuringRunExtraBytes", C::Port, RUN, EXTRA, true},
    {"PortDuringRunUnsolicited", C::Port, RUN, UNSOLICITED, true},
    {"PortDuringRunNoise", C::Port, RUN, NOISE, true},
    {"PortDuringVideo", C::Port, VIDEO, WORKING, true},
    {"PortDuringVideoHungUp", C::Port, VIDEO, HANGUP_VIDEO, true, HANGS_UP},

    {"PauseDuringRun", C::Pause, RUN, WORKING, true},
    {"PauseDuringRunHungUp", C::Pause, RUN, HANGUP_RUN, false, HANGS_UP},
    {"PauseDuringVideo", C::Pause, VIDEO, WORKING, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, CommandDuringLoop, testing::ValuesIn(OVERLAPS),
                         [](const testing::TestParamInfo<OverlapCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
