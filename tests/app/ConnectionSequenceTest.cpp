#include "ProgramFixture.h"

#include "app/Startup.h"
#include "link/Connection.h"
#include "link/Exchange.h"
#include "link/Frame.h"
#include "link/LineTurns.h"
#include "link/LinkState.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <ctime>

using namespace dazov;

namespace {

bool Contains(const std::vector<std::string> &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

} // namespace

using ConnectionTest = ProgramTest;

TEST_F(ConnectionTest, AnsweringSensorGoesThroughTheWholeSequence)
{
    StartProgram({"--firmware", "VANTREL-SIM V2.3"});
    EXPECT_TRUE(Contains(statusHistory(), "Echo Check - Line Ok!"));
    EXPECT_TRUE(Contains(statusHistory(), "Parameter-frame received! - Line Ok!"));
    EXPECT_EQ(statusText(), "VANTREL-SIM V2.3");
    EXPECT_EQ(sensor->receivedOrders(),
              (std::vector<int>{ORD_ECHO, ORD_HARDWARE, ORD_GET_RAM, ORD_VERSION}));
}

TEST_F(ConnectionTest, SilentSensorTimesOutAndSkipsTheRest)
{
    sensor = std::make_unique<SimulatedSensor>(std::vector<std::string>{"--silent"});
    SetPortList({sensor->device()});
    LoadProgramPanels();
    const double start = Timer();
    const double cpuStart = CpuSeconds();
    PrepareMainPanel();
    const double elapsed = Timer() - start;
    const double cpu = CpuSeconds() - cpuStart;

    EXPECT_EQ(statusText(), "Timeout-RS-232...");
    EXPECT_GE(elapsed, TIMEOUT);
    EXPECT_EQ(sensor->receivedOrders(), std::vector<int>{ORD_ECHO});
    // Waiting must not spin: the wait is idle for a second and a half.
    EXPECT_LT(cpu, 0.3 * elapsed);
}

TEST_F(ConnectionTest, WrongSyncWordEndsTheSequence)
{
    StartProgram({"--echo-sync", "0x00AB"});
    EXPECT_EQ(statusText(), "read error - not sync byte 0xAA!");
    EXPECT_EQ(sensor->receivedOrders(), std::vector<int>{ORD_ECHO});
}

TEST_F(ConnectionTest, LongReplyAnswersOnceAndIsDiscarded)
{
    StartProgram({"--extra", "4"});
    Request echo;
    echo.order = ORD_ECHO;
    echo.words = CurrentParameters().words;
    const Reply reply = Exchange(echo);
    ASSERT_TRUE(reply.Answered());
    EXPECT_EQ(reply.frame.sync, 0x00AA);
    pumpFor(0.2);
    EXPECT_EQ(GetInQLen(com), 0);
}

TEST_F(ConnectionTest, OpenFailureShowsItsTextAndWritesNothing)
{
    const struct
    {
        std::vector<std::string> ports;
        const char *text;
    } cases[] = {
        {{"/dev/vantrel-no-such-port"}, "Cannot open port"},
        {{"/dev/null"}, "No serial port found"},
    };
    for (const auto &c : cases) {
        StartProgramOnPorts(c.ports);
        EXPECT_EQ(statusText(), c.text) << c.ports[0];
        TearDown();
    }
}

TEST(OpenErrorText, EveryOpenResultHasItsText)
{
    const struct
    {
        int result;
        const char *text;
    } cases[] = {
        {-1, "Unknown system error"}, {-2, "Invalid port number"}, {-3, "Port is not open"},
        {-4, "Unknown I/0 error"},    {-5, "RS-232 error!"},       {-6, "No serial port found"},
        {-7, "Cannot open port"},     {-8, "RS-232 error!"},       {-12, "RS-232 error!"},
        {-13, "Invalid parameter"},   {-14, "RS-232 error!"},      {-99, "Timeout"},
        {-100, "RS-232 error!"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(OpenErrorText(c.result), c.text) << c.result;
}

TEST_F(ConnectionTest, ChoosingAnotherPortRunsTheSequenceThere)
{
    SimulatedSensor second;
    sensor = std::make_unique<SimulatedSensor>();
    StartProgramOnPorts({sensor->device(), second.device()});
    clearStatusHistory();

    auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
    ASSERT_NE(selector, nullptr);
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_Down);

    EXPECT_EQ(com, 2);
    EXPECT_EQ(statusHistory().front(), "Init COM-Port ...");
    EXPECT_TRUE(Contains(statusHistory(), "Echo Check - Line Ok!"));
    // The selection raises value changed and commit; the sequence runs once.
    const std::vector<int> sequence = {ORD_ECHO, ORD_HARDWARE, ORD_GET_RAM, ORD_VERSION};
    EXPECT_EQ(second.receivedOrders(), sequence);
}

TEST_F(ConnectionTest, StrayKeysAndWheelAtStartLeaveThePortAlone)
{
    SimulatedSensor second;
    sensor = std::make_unique<SimulatedSensor>();
    StartProgramOnPorts({sensor->device(), second.device()});
    QWidget *window = PanelWidget(pHandle);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
    auto turnWheelOverSelector = [selector] {
        const QPointF at(selector->width() / 2.0, selector->height() / 2.0);
        QWheelEvent wheel(at, selector->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(selector, &wheel);
    };

    QWidget *first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, selector);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right})
        QTest::keyClick(first, key);
    turnWheelOverSelector();
    pumpFor(0.2);
    EXPECT_EQ(com, 1);
    EXPECT_TRUE(second.receivedOrders().empty());

    // With the focus the wheel chooses the next port, and connects there once.
    selector->setFocus();
    turnWheelOverSelector();
    EXPECT_EQ(com, 2);
    EXPECT_EQ(second.receivedOrders(),
              (std::vector<int>{ORD_ECHO, ORD_HARDWARE, ORD_GET_RAM, ORD_VERSION}));
}

TEST_F(ConnectionTest, AnExchangeAskedForDuringAnotherWaitsForItsTurn)
{
    StartProgram({"--delay", "300"});
    clearStatusHistory();
    const size_t framesBefore = sensor->receivedOrders().size();

    double innerStart = 0.0;
    QTimer::singleShot(50, [&] {
        WhenLineFree([&] {
            innerStart = Timer();
            PushGET(EEPROM);
        });
    });
    const double start = Timer();
    WhenLineFree([] { PushGET(RAM); });
    const double elapsed = Timer() - start;

    // The outer exchange gets its own reply; the inner one goes out after it.
    ASSERT_GT(innerStart, 0.0);
    EXPECT_LT(elapsed, TIMEOUT);
    EXPECT_EQ(statusText(), "Parameter-frame received! - Line Ok!");
    const std::vector<int> orders = sensor->receivedOrders();
    ASSERT_EQ(orders.size(), framesBefore + 2);
    EXPECT_EQ(orders[framesBefore], ORD_GET_RAM);
    EXPECT_EQ(orders[framesBefore + 1], ORD_GET_EEPROM);
    EXPECT_EQ(statusHistory(), (std::vector<std::string>{"Waiting for parameter-frame ...",
                                                         "Parameter-frame received! - Line Ok!",
                                                         "Waiting for parameter-frame ...",
                                                         "Parameter-frame received! - Line Ok!"}));
}
