/*
 * Clicks, types and presses keys on the main panel, then compares what the sensor received with
 * what the operator sees. Most tests start the program against a test sensor that logs its frames,
 * note how many there are, act, and look at the frames from that number on. FrameOf and WordsOf
 * translate between parameter words and the logged hex text, so whole packets can be compared. One
 * test loads only the panels and variables, because it checks display alone.
 */
#include "CalibFixture.h"
#include "HexBytes.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QAbstractSpinBox>
#include <QTest>
#include <algorithm>
#include <vector>

using namespace dazov;

namespace {

using TeachTest = CalibTest;
using Texts = std::vector<std::string>;

// Builds the logged form of a frame: four leading bytes, the last of them the order, then the
// words with the high byte first, so 0x0203 goes out as 02 03.
std::string FrameOf(int ord, const Words &words)
{
    unsigned char bytes[FRAME_LEN] = {0x00, 0x55, 0x00, uint8_t(ord)};
    for (int i = 0; i < PNUM; ++i) {
        bytes[4 + 2 * i] = uint8_t(words[i] >> 8);
        bytes[5 + 2 * i] = uint8_t(words[i]);
    }
    return HexBytes(bytes, FRAME_LEN);
}

// The reverse of FrameOf for the words. A byte takes three characters, two digits and a separator,
// so word i has its high byte at 12 + 6i and its low byte at 15 + 6i; for word 1 that is 18 and
// 21, and "02" with "03" gives 515.
Words WordsOf(const std::string &frameHex)
{
    Words words{};
    for (int i = 0; i < PNUM; ++i)
        words[i] = uint16_t(std::stoi(
            frameHex.substr(12 + 6 * i, 2) + frameHex.substr(15 + 6 * i, 2), nullptr, 16));
    return words;
}

// A start beyond the end gives an empty list, so a missing order shows up as a failed comparison.
std::vector<int> OrdersFrom(const std::vector<int> &orders, int first)
{
    return {orders.begin() + std::min<size_t>(first, orders.size()), orders.end()};
}

} // namespace

TEST_F(TeachTest, AnsweredTeachReadsTheSetPointBackFromRam)
{
    StartProgram();
    // Leaves out what starting the program has already sent.
    const int before = framesSent();
    clearStatusHistory();
    click(pHandle, "ButtonTeach");
    // Gives late events time to run, so that an order too many would show as well.
    pumpFor(0.2);

    EXPECT_EQ(OrdersFrom(sensor->receivedOrders(), before),
              (std::vector<int>{ORD_TEACH, ORD_GET_RAM}));
    EXPECT_EQ(statusHistory(),
              (Texts{"New setpoint value teached!", "Waiting for parameter-frame ...",
                     "Parameter-frame received! - Line Ok!"}));
    // The sensor took the value it measured, not the start value.
    const uint16_t readBack = CurrentParameters()[W_TVAL];
    EXPECT_NE(readBack, 512);
    // The variable, the input box and the indicator must all follow the value read back.
    EXPECT_EQ(tVal, readBack);
    EXPECT_EQ(value(pHandle, "NEDITTeach"), readBack);
    EXPECT_EQ(value(pHandle, "ShowTVal"), readBack);
}

TEST_F(TeachTest, UnansweredTeachReportsTheTimeOutAndReadsNothing)
{
    StartProgram({"--silent"});
    // A value unlike the start value, so that a failed teach overwriting the box would be noticed.
    SetCtrlVal(pHandle, "NEDITTeach", 600u);
    clearStatusHistory();
    const double start = Timer();
    // The click returns only when the exchange is over, so timing it alone measures the wait.
    click(pHandle, "ButtonTeach");
    const double took = Timer() - start;
    pumpFor(0.2);

    EXPECT_GE(took, TIMEOUT);
    EXPECT_LT(took, TIMEOUT + 1.0);
    EXPECT_EQ(statusHistory(), (Texts{"New setpoint value teached!", "Timeout-RS-232..."}));
    // The complete list since the start: without an answer to the teach no ORD_GET_RAM may follow.
    EXPECT_EQ(sensor->receivedOrders(), (std::vector<int>{ORD_ECHO, ORD_TEACH}));
    EXPECT_EQ(value(pHandle, "NEDITTeach"), 600);
}

TEST_F(TeachTest, TeachAndResetSendThePacketAsTheLastExchangeLeftIt)
{
    StartProgram();
    const struct
    {
        ControlName button;
        int order;
    } commands[] = {{"ButtonTeach", ORD_TEACH}, {"ButtonReset", ORD_VIDEO256}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.button);
        // After a Get the packet is the sensor's parameter set.
        click(pHandle, "BTNGet");
        // Copied before the press, because an answered teach replaces the current parameters.
        const Words expected = CurrentParameters().words;
        int before = framesSent();
        click(pHandle, c.button);
        ASSERT_TRUE(pumpUntil([&] { return framesSent() > before; }));
        // The count from before the press is also the index of the first frame sent after it.
        EXPECT_EQ(sensor->receivedFrames()[before], FrameOf(c.order, expected));

        // Pressed during a run, it goes between two measurements and carries the reply of the
        // one before it.
        std::vector<Measurement> measured;
        // The press waits for a first entry here, so that there is an earlier reply for the packet
        // to carry.
        const SubscriptionId id = SubscribeToMeasurements(
            [&](const Measurement &m, MeasuredBy) { measured.push_back(m); });
        EXPECT_TRUE(stagesInsideRunLoop({
            {[&] { return !measured.empty(); },
             [&] {
                 before = framesSent();
                 click(pHandle, c.button);
             }},
        }));
        UnsubscribeFromMeasurements(id);
        ASSERT_TRUE(pumpUntil([&] { return framesSent() > before; }));
        const std::vector<std::string> frames = sensor->receivedFrames();
        // The loop goes on sending, so the frame at index before may be one of its own; the
        // command's frame is searched for by its order.
        const auto sent = std::find_if(frames.begin() + before, frames.end(), [&](const auto &f) {
            // Four bytes make 4 * 3 - 1 = 11 characters, the part up to and including the order;
            // the words play no role.
            return f.substr(0, 11) == FrameOf(c.order, {}).substr(0, 11);
        });
        ASSERT_NE(sent, frames.end());
        const Words carried = WordsOf(*sent);
        // Together these two show where the words come from: not from the parameter set, but from
        // a reply that was published as a measurement.
        EXPECT_NE(carried, CurrentParameters().words);
        EXPECT_NE(std::find(measured.begin(), measured.end(), DecodeMeasurement(carried)),
                  measured.end());
    }
}

TEST_F(TeachTest, ResetReportsTheSensorsAnswerOrItsAbsence)
{
    const struct
    {
        std::vector<std::string> sensorOptions;
        const char *outcome;
        bool waitsOut;
    } cases[] = {
        {{}, "Reset of analog-output Max/Min OK!", false},
        {{"--extra", "40"}, "Reset of analog-output Max/Min OK!", false},
        // This board answers with the bare video line.
        {{"--board", "400"}, "Reset of analog-output Max/Min OK!", false},
        {{"--silent"}, "Timeout-RS-232...", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sensorOptions.empty() ? "answering" : c.sensorOptions[0]);
        // Each case needs its own sensor options and therefore its own start.
        StartProgram(c.sensorOptions);
        clearStatusHistory();
        const double start = Timer();
        click(pHandle, "ButtonReset");
        const double took = Timer() - start;
        EXPECT_EQ(statusHistory(), (Texts{"Reset Max/Min values...", c.outcome}));
        // Checks both directions: an answered reset must return before TIMEOUT, and a silent one
        // must not.
        EXPECT_EQ(took >= TIMEOUT, c.waitsOut) << took;
        EXPECT_LT(took, TIMEOUT + 1.0);
        // The sensor may log the order a little after the click returns.
        ASSERT_TRUE(pumpUntil([&] { return sensor->receivedOrders().back() == ORD_VIDEO256; }));
        // Ends this case's program before the next one starts. The test framework calls it again
        // after the last case, so it has to bear being repeated.
        TearDown();
    }
}

TEST_F(TeachTest, SetPointEchoesOnCommitAndToleranceOnEveryStep)
{
    LoadProgramPanels();
    InitVars();
    const uint16_t setPoint = tVal;
    const uint16_t tolerance = tTol;

    auto *toleranceBox = qobject_cast<QAbstractSpinBox *>(widget(pHandle, "NEDITTolerance"));
    ASSERT_NE(toleranceBox, nullptr);
    for (int step = 1; step <= 3; ++step) {
        // A step counts as a finished input, so the indicator must follow each key press at once.
        QTest::keyClick(toleranceBox, Qt::Key_Up);
        EXPECT_EQ(value(pHandle, "ShowTTol"), tolerance + step);
    }

    auto *teachBox = qobject_cast<QAbstractSpinBox *>(widget(pHandle, "NEDITTeach"));
    ASSERT_NE(teachBox, nullptr);
    teachBox->setFocus();
    teachBox->selectAll();
    QTest::keyClicks(teachBox, "700");
    // Digits still being typed are not echoed, or the indicator would run through 7 and 70 on the
    // way to 700; Return commits them.
    EXPECT_EQ(value(pHandle, "ShowTVal"), setPoint);
    QTest::keyClick(teachBox, Qt::Key_Return);
    EXPECT_EQ(value(pHandle, "ShowTVal"), 700);

    // The echo is display only: the variables keep their values although both indicators have
    // changed.
    EXPECT_EQ(tVal, setPoint);
    EXPECT_EQ(tTol, tolerance);
}

TEST_F(TeachTest, AltKeysPressTeachAndReset)
{
    StartProgram();
    QWidget *panel = PanelWidget(pHandle);
    panel->activateWindow();
    // Shortcuts reach only an active window, so the keys would be lost before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    const struct
    {
        Qt::Key key;
        int order;
    } keys[] = {{Qt::Key_T, ORD_TEACH}, {Qt::Key_M, ORD_VIDEO256}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.order);
        const int before = framesSent();
        QTest::keyClick(panel, k.key, Qt::AltModifier);
        ASSERT_TRUE(pumpUntil([&] { return framesSent() > before; }));
        EXPECT_EQ(sensor->receivedOrders()[before], k.order);
    }
}
