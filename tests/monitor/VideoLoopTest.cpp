/*
 * Drives the program's video loop against a simulated sensor and checks the requests sent, the
 * samples in adcbuf, the curve drawn, the status texts and the button locks. Starting a loop
 * blocks until it ends, so runLoop lets a timer act from inside it, usually to press Stop, and the
 * test judges the result afterwards. A test starts the sensor, wipes the old line if it looks at
 * samples, then presses Video. Cases that need a fresh program within one test call TearDown
 * themselves between rounds.
 */
#include "HexBytes.h"
#include "ProgramFixture.h"

#include "link/CarriedPacket.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementView.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/ArrayOps.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "params/VideoArrays.h"
#include "serial/SerialLine.h"
#include "ui/GraphControl.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace dazov;

namespace {

using Samples = std::vector<uint16_t>;

const char *const RECEIVED64 = "Data[64] block received!";
const char *const RECEIVED256 = "Data[256] block received!";
const char *const TIMEOUT64 = "Timeout-RS-232 while reading 64 data-words!";
const char *const TIMEOUT256 = "Timeout-RS-232 while reading 256 data-words!";
// Marks samples that were not written. The ramp has this value once too, at index 243 (7 * 243 +
// 100 = 1801, less 1024), so compare whole lines instead of searching for it.
constexpr uint16_t UNTOUCHED = 777;
// Samples are unsigned, so -1 cannot be one. It replaces NAN, which never compares equal to
// itself.
constexpr int GAP = -1;

// The line the simulated sensor is told to send: 01 FF 00 10, then a ramp.
Samples GivenLine()
{
    Samples line(VIDEO_SAMPLES);
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        line[i] = uint16_t((7 * i + 100) % 1024);
    // Both words differ when their bytes are swapped: 511 would read as 65281 and 16 as 4096. The
    // ramp behind them wraps to 0 at index 132.
    line[0] = 511;
    line[1] = 16;
    return line;
}

std::string LineOption(const Samples &line)
{
    std::string words;
    for (uint16_t sample : line)
        words += (words.empty() ? "" : ",") + std::to_string(sample);
    return words;
}

// Builds the text of an expected frame: four header bytes with the order in the last, then PNUM
// words, high byte first. Words not given are zero, so 192 and 1 become 00 C0 00 01 followed by
// zeros.
std::string RequestText(int order, uint16_t word0 = 0, uint16_t word1 = 0)
{
    uint16_t words[PNUM] = {word0, word1};
    unsigned char frame[FRAME_LEN] = {0x00, 0x55, 0x00, uint8_t(order)};
    for (int i = 0; i < PNUM; ++i) {
        frame[4 + 2 * i] = uint8_t(words[i] >> 8);
        frame[5 + 2 * i] = uint8_t(words[i] & 0xFF);
    }
    return HexBytes(frame, FRAME_LEN);
}

std::string Zeros(int count)
{
    std::string zeros;
    for (int i = 0; i < count; ++i)
        zeros += " 00";
    return zeros;
}

std::string PayloadOf(const std::string &frame)
{
    // Each byte takes three characters, two digits and a space, so the four header bytes fill the
    // first twelve.
    return frame.substr(4 * 3);
}

std::string PayloadText(const Words &words)
{
    // High byte first, as in RequestText, so the result can be compared with PayloadOf a received
    // frame.
    unsigned char bytes[2 * PNUM];
    for (int i = 0; i < PNUM; ++i) {
        bytes[2 * i] = uint8_t(words[i] >> 8);
        bytes[2 * i + 1] = uint8_t(words[i] & 0xFF);
    }
    return HexBytes(bytes, 2 * PNUM);
}

class VideoLoopTest : public ProgramTest
{
protected:
    // The simulator always sends the given line. Unpaced, it holds its replies back a little,
    // so that a Stop pressed as soon as the loop runs falls into its first pass.
    void startSensor(std::vector<std::string> options = {}, const Samples &line = GivenLine())
    {
        options.insert(options.end(), {"--video-start", LineOption(line)});
        // A paced sensor already takes its time over a reply, so the extra delay is only for the
        // others.
        if (std::find(options.begin(), options.end(), "--paced") == options.end())
            options.insert(options.end(), {"--delay", "30"});
        StartProgram(options);
        // Taken after start-up, so that frames() leaves out what the program sent while
        // connecting.
        framesBefore = sensor->receivedFrames().size();
        // Keys reach the panel once its window is active.
        QApplication::setActiveWindow(PanelWidget(pHandle));
        ASSERT_TRUE(QTest::qWaitForWindowActive(PanelWidget(pHandle)));
    }

    // Starts a loop; `during` runs inside it every few milliseconds until it returns true.
    void runLoop(const std::function<void()> &start, const std::function<bool()> &during)
    {
        bool done = false;
        // Set while the action runs, because its clicks and keys may process events and fire the
        // timer again before it has returned.
        bool busy = false;
        QTimer timer;
        timer.setInterval(2);
        // A loop that never ends would hang the whole test run. After 30 s it is reported as a
        // failure and stopped, but only while stop_flag says that one is running.
        const double giveUp = Timer() + 30.0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (Timer() > giveUp && stop_flag == 0) {
                ADD_FAILURE() << "the loop did not end";
                StopLoops();
            }
            // An action may pump events and so come back here.
            if (done || busy)
                return;
            busy = true;
            done = during();
            busy = false;
        });
        timer.start();
        // Returns only when the loop has ended. The timer fires meanwhile because the loop
        // processes events.
        start();
        timer.stop();
    }

    void pressVideo(const std::function<bool()> &during = StopNow)
    {
        runLoop([] { click(pHandle, "BTNVideo"); }, during);
    }

    // Stops the loop once it runs.
    static bool StopNow()
    {
        // No loop is running yet; returning false makes the timer try again.
        if (stop_flag != 0)
            return false;
        click(pHandle, "BTNStop");
        return true;
    }

    // The frames the sensor received since start-up.
    std::vector<std::string> frames() const
    {
        const auto all = sensor->receivedFrames();
        // The smaller of the two counts keeps the start within the list, giving an empty result if
        // it is shorter than the baseline.
        return {all.begin() + long(std::min(framesBefore, all.size())), all.end()};
    }

    std::vector<int> orders() const
    {
        std::vector<int> result;
        for (const std::string &frame : frames())
            result.push_back(std::stoi(frame.substr(9, 2), nullptr, 16));
        return result;
    }

    int count(int order) const
    {
        const auto sent = orders();
        return int(std::count(sent.begin(), sent.end(), order));
    }

    std::vector<std::string> framesOf(int order) const
    {
        std::vector<std::string> result;
        for (const std::string &frame : frames())
            if (std::stoi(frame.substr(9, 2), nullptr, 16) == order)
                result.push_back(frame);
        return result;
    }

    static GraphControl *VideoGraph()
    {
        return qobject_cast<GraphControl *>(widget(pHandle, "VideoGraph"));
    }

    // isHidden asks about the control itself, so a parent that is not on screen does not matter.
    static bool Shown(ControlName control) { return !widget(pHandle, control)->isHidden(); }
    static bool Dimmed(ControlName control) { return !widget(pHandle, control)->isEnabled(); }
    static bool AnyLocked() { return Dimmed("BTNRun") || Dimmed("BTNVideo") || Dimmed("BTNGet"); }

    // The points of the video graph's curve in this colour: the samples red, the threshold
    // dark green.
    static QVector<QPointF> Curve(int color)
    {
        QVector<QPointF> points;
        GraphControl *graph = VideoGraph();
        for (int i = 0; i < graph->plottableCount(); ++i) {
            auto *curve = qobject_cast<QCPCurve *>(graph->plottable(i));
            // Curves are told apart by pen colour alone, so another visible curve in the same
            // colour would have its points mixed in.
            if (!curve || !curve->visible() || curve->pen().color() != QColor(QRgb(color)))
                continue;
            for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
                points.append(QPointF(it->key, it->value));
        }
        return points;
    }

    // A line the sensor never sends in adcbuf, and none on the graph.
    static void ForgetTheLine()
    {
        // Filling the buffer is not enough: a sample counts as a gap because no block has brought
        // it, not because of its value. The redraw at the end then takes the old curve off the
        // graph.
        std::fill(adcbuf, adcbuf + VIDEO_SAMPLES, UNTOUCHED);
        ForgetVideoLine();
        PlotVIDEOCurve(adcbuf, VideoPositions());
    }

    static Samples Adcbuf() { return {adcbuf, adcbuf + VIDEO_SAMPLES}; }
    // The curve's samples, GAP where it has no point.
    static std::vector<int> CurveSamples()
    {
        std::vector<int> y;
        for (const QPointF &point : Curve(VAL_RED))
            y.push_back(std::isnan(point.y()) ? GAP : int(point.y()));
        return y;
    }
    static std::vector<int> Drawn(const Samples &samples)
    {
        // Widens the samples to int so that they compare directly with CurveSamples.
        return {samples.begin(), samples.end()};
    }

    static int Indicator(ControlName control)
    {
        int value = -1;
        GetCtrlVal(pHandle, control, &value);
        return value;
    }

    static void TypeInto(ControlName control, const char *text)
    {
        auto *box = qobject_cast<QAbstractSpinBox *>(widget(pHandle, control));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // With the old text selected, typing replaces it; Return then makes the box take the new
        // value.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    std::size_t framesBefore = 0;
};

} // namespace

TEST_F(VideoLoopTest, BoardTypeChoosesFourBlocksOrOneAndTheLineIsDrawn)
{
    const struct
    {
        const char *board;
        // Boards 0 and 100 fetch four blocks of 64. The first word is the block's starting sample,
        // and the second is 1 only in the last request. Boards 5 and 400 fetch all 256 at once.
        std::vector<std::string> requests;
        const char *received;
    } cases[] = {
        {"0",
         {RequestText(ORD_VIDEO64, 0, 0), RequestText(ORD_VIDEO64, 64, 0),
          RequestText(ORD_VIDEO64, 128, 0), RequestText(ORD_VIDEO64, 192, 1)},
         RECEIVED64},
        {"100",
         {RequestText(ORD_VIDEO64, 0, 0), RequestText(ORD_VIDEO64, 64, 0),
          RequestText(ORD_VIDEO64, 128, 0), RequestText(ORD_VIDEO64, 192, 1)},
         RECEIVED64},
        {"5", {RequestText(ORD_VIDEO256)}, RECEIVED256},
        {"400", {RequestText(ORD_VIDEO256)}, RECEIVED256},
    };
    // Checks RequestText itself against written-out bytes, since the expected requests above are
    // built with it.
    ASSERT_EQ(RequestText(ORD_VIDEO64, 192, 1), "00 55 00 09 00 C0 00 01" + Zeros(28));
    ASSERT_EQ(RequestText(ORD_VIDEO256), "00 55 00 0B" + Zeros(32));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.board);
        startSensor({"--board", c.board});
        ForgetTheLine();
        pressVideo();

        const auto sent = frames();
        // Stop falls into the first pass, so there is one measurement request and one set of block
        // requests.
        ASSERT_EQ(sent.size(), 1 + c.requests.size());
        EXPECT_EQ(orders()[0], ORD_RUN);
        EXPECT_EQ(std::vector(sent.begin() + 1, sent.end()), c.requests);

        EXPECT_EQ(Adcbuf(), GivenLine());
        EXPECT_EQ(adcbuf[0], 511);
        EXPECT_EQ(adcbuf[1], 16);
        EXPECT_EQ(statusText(), c.received);
        EXPECT_TRUE(Shown("VideoGraph"));
        EXPECT_FALSE(Shown("StripChart"));
        EXPECT_EQ(VideoGraph()->xAxis->range().lower, 1.0);
        EXPECT_EQ(VideoGraph()->xAxis->range().upper, 1024.0);
        const auto curve = Curve(VAL_RED);
        ASSERT_EQ(curve.size(), VIDEO_SAMPLES);
        EXPECT_EQ(curve[0], QPointF(xArray[0], 511));
        EXPECT_EQ(curve[1], QPointF(xArray[1], 16));
        EXPECT_EQ(curve[255], QPointF(xArray[255], GivenLine()[255]));
        EXPECT_EQ(Curve(VAL_DK_GREEN)[0], QPointF(xArray[0], thdArray[0]));
        EXPECT_EQ(stop_flag, 1);
        EXPECT_FALSE(AnyLocked());
        // The next round starts the program anew, so this one is closed first. GoogleTest calls
        // TearDown once more after the body.
        TearDown();
    }
}

// A block that begins with the very bytes of its request came after it, at the line's pace:
// it is the sensor's answer, not the request echoed by the line.
TEST_F(VideoLoopTest, ALineThatBeginsLikeItsRequestIsReadWhole)
{
    Samples line = GivenLine();
    // Eighteen words are 36 bytes, the full length of a request frame: 00 55 00 0B and 32 zeros.
    const Samples request = {0x0055, ORD_VIDEO256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(request.begin(), request.end(), line.begin());
    startSensor({"--paced", "--board", "5"}, line);
    ForgetTheLine();
    pressVideo();

    EXPECT_EQ(Adcbuf(), line);
    EXPECT_EQ(statusText(), RECEIVED256);
}

TEST_F(VideoLoopTest, RestrictedSensorDrawsOverShiftedPositionsUpToTheWindowEnd)
{
    startSensor({"--type", "103"});
    ASSERT_EQ(ccdtype, 103);
    pixE = 900;
    // Moves the positions 20 places up, so xSArray[21] holds xArray[1] and the first 20 entries
    // are zero.
    Shift(xArray, VIDEO_SAMPLES, 20, xSArray); // a window from pixel 100 on
    ForgetTheLine();
    pressVideo();

    EXPECT_EQ(VideoGraph()->xAxis->range().lower, 1.0);
    EXPECT_EQ(VideoGraph()->xAxis->range().upper, 900.0);
    const auto curve = Curve(VAL_RED);
    const Samples line = GivenLine();
    ASSERT_EQ(curve.size(), VIDEO_SAMPLES);
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        ASSERT_EQ(curve[i], QPointF(xSArray[i], line[i])) << i;
    EXPECT_EQ(curve[21], QPointF(xArray[1], line[21]));
    // Without this difference the check above would also hold for unshifted positions.
    EXPECT_NE(xSArray[21], xArray[21]);
}

TEST_F(VideoLoopTest, EveryMeasurementRequestCarriesThePreviousReply)
{
    startSensor({"--paced"});
    const std::string before = PayloadText(CarriedPacket());
    std::string firstReply;
    pressVideo([&] {
        // A block request goes out only after the measurement exchange, so the packet is that
        // exchange's reply here. It is kept once, before the second pass can replace it.
        if (firstReply.empty() && count(ORD_VIDEO64) >= 1)
            firstReply = PayloadText(CarriedPacket());
        if (count(ORD_RUN) < 2)
            return false;
        return StopNow();
    });

    const auto runs = framesOf(ORD_RUN);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(PayloadOf(runs[0]), before);
    ASSERT_FALSE(firstReply.empty());
    EXPECT_EQ(PayloadOf(runs[1]), firstReply);
    // A packet rebuilt from the current parameters would show up here.
    EXPECT_NE(PayloadOf(runs[1]), PayloadText(CurrentParameters().words))
        << "the packet was refreshed";
    // Stop came in the second pass, which still fetched its four blocks.
    EXPECT_EQ(count(ORD_VIDEO64), 8);
}

TEST_F(VideoLoopTest, ShortBlocksKeepTheSamplesThatDidNotArrive)
{
    // 41 bytes: twenty whole samples and the high byte of the next.
    startSensor({"--short-blocks", "41"});
    ForgetTheLine();
    clearStatusHistory();
    // Waits for the second pass, to show that a repeated short block does not fill the gaps
    // either.
    pressVideo([&] { return count(ORD_RUN) >= 2 && StopNow(); });

    // 8 is the measurement request and 9 a block of 64. A short block does not keep the next from
    // being requested.
    EXPECT_EQ(orders(), (std::vector<int>{8, 9, 9, 9, 9, 8, 9, 9, 9, 9}));
    const auto history = statusHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), TIMEOUT64), 8);
    EXPECT_EQ(std::count(history.begin(), history.end(), RECEIVED64), 0);
    EXPECT_EQ(statusText(), TIMEOUT64);
    const Samples line = GivenLine();
    std::vector<int> drawn;
    for (int i = 0; i < VIDEO_SAMPLES; ++i) {
        // Each block brings its first 20 samples, 0 to 19, then 64 to 83 and so on. The lone high
        // byte of sample 20 is dropped, so adcbuf[20] keeps its old value.
        ASSERT_EQ(adcbuf[i], i % 64 < 20 ? line[i] : UNTOUCHED) << i;
        drawn.push_back(i % 64 < 20 ? line[i] : GAP);
    }
    // Samples no block has brought are no points: they are not a dark part of the line.
    EXPECT_EQ(CurveSamples(), drawn);
}

// Bytes beside a block may as well have come before it as after it: none of them are taken
// for samples.
TEST_F(VideoLoopTest, ABlockWithMoreBytesThanItsOwnIsLeftOutAndDoesNotCountAsSuccess)
{
    // One board reads blocks of 64 and the other a single block of 256, so both ways of reading
    // are covered.
    for (const char *board : {"100", "5"}) {
        SCOPED_TRACE(board);
        startSensor({"--board", board, "--extra", "6"});
        ForgetTheLine();
        clearStatusHistory();
        pressVideo();

        EXPECT_EQ(Adcbuf(), Samples(VIDEO_SAMPLES, UNTOUCHED));
        // Too many bytes are neither a success nor a timeout, so none of the four texts may
        // appear.
        for (const std::string &text : statusHistory()) {
            EXPECT_NE(text, RECEIVED64);
            EXPECT_NE(text, RECEIVED256);
            EXPECT_NE(text, TIMEOUT64);
            EXPECT_NE(text, TIMEOUT256);
        }
        EXPECT_EQ(CurveSamples(), std::vector<int>(VIDEO_SAMPLES, GAP));
        TearDown();
    }
}

TEST_F(VideoLoopTest, StopWhileTheThirdBlockIsAwaitedFinishesThePass)
{
    // At the line's pace a block takes long enough for the timer to act while the third is still
    // on its way.
    startSensor({"--paced"});
    ForgetTheLine();
    const int notDrawn = 1; // no measurement of the simulated scene is that small
    SetCtrlVal(pHandle, "ShowMvalue", notDrawn);
    // These start with the values that fail the checks below, so an action that never gets to Stop
    // cannot pass unnoticed.
    bool lockedAtStop = false;
    bool drawnAtStop = true;
    int blocksAtStop = 0;
    std::string statusAtStop;
    pressVideo([&] {
        if (count(ORD_VIDEO64) < 3)
            return false;
        blocksAtStop = count(ORD_VIDEO64);
        statusAtStop = statusText();
        lockedAtStop = Dimmed("BTNRun") && Dimmed("BTNVideo") && Dimmed("BTNGet");
        // Either sign would mean that results were shown before the pass was complete: a changed
        // indicator or a full curve.
        drawnAtStop = Indicator("ShowMvalue") != notDrawn || CurveSamples() == Drawn(GivenLine());
        return StopNow();
    });

    EXPECT_EQ(blocksAtStop, 3);
    EXPECT_EQ(statusAtStop, "Waiting for Data[64] ...");
    EXPECT_TRUE(lockedAtStop);
    EXPECT_FALSE(drawnAtStop);
    // The fourth block is still requested after Stop, and its request still carries the 1 that
    // marks the last one.
    EXPECT_EQ(orders(), (std::vector<int>{8, 9, 9, 9, 9}));
    EXPECT_EQ(framesOf(ORD_VIDEO64)[3], RequestText(ORD_VIDEO64, 192, 1));
    EXPECT_EQ(Adcbuf(), GivenLine());
    EXPECT_EQ(CurveSamples(), Drawn(GivenLine()));
    ASSERT_NE(ShownMeasurement(), nullptr);
    EXPECT_EQ(Indicator("ShowMvalue"), ShownMeasurement()->Mvalue);
    EXPECT_NE(ShownMeasurement()->Mvalue, notDrawn);
    double x = 0, y = 0;
    GetGraphCursor(pHandle, "LineGraph", 1, &x, &y);
    EXPECT_EQ(y, 0.75);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(AnyLocked());
}

TEST_F(VideoLoopTest, SilentSensorEndsTheLoopAfterEveryTimeLimit)
{
    startSensor({"--silent"});
    clearStatusHistory();
    const double start = Timer();
    // Clicked without runLoop, since nothing may press Stop: the loop has to end by itself once
    // nothing answers.
    click(pHandle, "BTNVideo");
    const double seconds = Timer() - start;

    // One limit for the measurement and one for each of the four blocks; the 3 s above allow for
    // everything else.
    EXPECT_GE(seconds, 5 * TIMEOUT);
    EXPECT_LT(seconds, 5 * TIMEOUT + 3.0);
    EXPECT_EQ(orders(), (std::vector<int>{8, 9, 9, 9, 9}));
    const auto history = statusHistory();
    std::vector<std::string> expected = {"Timeout RS232-Line!"};
    for (int block = 0; block < 4; ++block)
        expected.insert(expected.end(), {"Waiting for Data[64] ...", TIMEOUT64});
    EXPECT_EQ(history, expected);
    EXPECT_EQ(statusText(), TIMEOUT64);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(AnyLocked());
    EXPECT_TRUE(Shown("VideoGraph"));
}

TEST_F(VideoLoopTest, RunAndVideoEachShowTheirGraph)
{
    startSensor();
    // The key presses the button as a click does, the commit following a moment later.
    runLoop(
        [&] {
            // keyClick returns before the button has acted, so events are processed here until the
            // loop has run and ended. Otherwise runLoop would stop its timer too early.
            QTest::keyClick(PanelWidget(pHandle), Qt::Key_V, Qt::AltModifier);
            pumpUntil([&] { return count(ORD_VIDEO64) == 4 && stop_flag == 1; });
        },
        StopNow);
    EXPECT_EQ(count(ORD_VIDEO64), 4);
    EXPECT_TRUE(Shown("VideoGraph"));
    EXPECT_FALSE(Shown("StripChart"));

    runLoop([] { click(pHandle, "BTNRun"); }, StopNow);
    EXPECT_TRUE(Shown("StripChart"));
    EXPECT_FALSE(Shown("VideoGraph"));

    pressVideo();
    EXPECT_TRUE(Shown("VideoGraph"));
    EXPECT_FALSE(Shown("StripChart"));
    // Four from each video loop; the run in between requested no blocks.
    EXPECT_EQ(count(ORD_VIDEO64), 8);
}

TEST_F(VideoLoopTest, ThresholdEditMovesTheLineOnTheVisibleGraph)
{
    startSensor();
    bool movedWhileShown = false;
    pressVideo([&] {
        TypeInto("NUMVideoThreshold", "300");
        const auto line = Curve(VAL_DK_GREEN);
        movedWhileShown =
            Shown("VideoGraph") && line.size() == VIDEO_SAMPLES &&
            std::all_of(line.begin(), line.end(), [](const QPointF &p) { return p.y() == 300.0; });
        return StopNow();
    });
    EXPECT_TRUE(movedWhileShown);
    for (const QPointF &point : Curve(VAL_DK_GREEN))
        ASSERT_EQ(point.y(), 300.0);
    // The edit moves the drawn line but leaves vThd as it was.
    EXPECT_EQ(vThd, 512);
}

TEST_F(VideoLoopTest, EscapeAndClosingThePopupEndTheLoop)
{
    const struct
    {
        const char *name;
        // The popup has to be open before the loop starts, or there would be nothing to close.
        bool popupShown;
        std::function<void()> end;
    } ways[] = {
        {"Esc", false, [] { QTest::keyClick(PanelWidget(pHandle), Qt::Key_Escape); }},
        {"popup closed", true, [] { PanelWidget(pPopup)->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        startSensor();
        if (way.popupShown)
            click(pHandle, "TOGGBTN_ParaII");
        pressVideo([&] {
            way.end();
            return true;
        });
        EXPECT_EQ(stop_flag, 1);
        // Either way the pass under way is finished: one measurement and all four blocks.
        EXPECT_EQ(count(ORD_RUN), 1);
        EXPECT_EQ(count(ORD_VIDEO64), 4);
        EXPECT_FALSE(AnyLocked());
        TearDown();
    }
}

TEST_F(VideoLoopTest, ChoosingAnotherPortEndsTheLoopAndConnectsThere)
{
    SimulatedSensor second;
    sensor = std::make_unique<SimulatedSensor>();
    // Both ports are offered at start-up and the program begins on the first, so one Down key in
    // the list selects the second.
    StartProgramOnPorts({sensor->device(), second.device()});
    pressVideo([] {
        auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_Down);
        return true;
    });
    // Ports count from 1, so the second device is 2.
    EXPECT_EQ(com, 2);
    EXPECT_EQ(stop_flag, 1);
    const auto orders = second.receivedOrders();
    ASSERT_GE(orders.size(), 4u);
    // Connecting to the new port begins with an echo request, as its sensor received it.
    EXPECT_EQ(orders[0], ORD_ECHO);
    // The new port's replies still reach the notification.
    PushGET(RAM);
    EXPECT_EQ(statusText(), "Parameter-frame received! - Line Ok!");
}
