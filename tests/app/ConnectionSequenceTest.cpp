/*
 * Runs the connection sequence against simulated sensors and checks what the operator sees (status
 * line, indicator, fields) together with the orders that reached the sensor. Most tests start the
 * program through the fixture, which holds the current sensor, and then read the status history
 * and the order list. The open failures need a port that is held, forbidden or no terminal, which
 * two helpers arrange for the length of a scope. A test that starts the program twice calls
 * TearDown between the starts, so the fixture's TearDown has to bear being called more than once.
 */
#include "ProgramFixture.h"

#include "app/ConnectionIndicator.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dazov;

namespace {

// Matches a whole text, not a part of one.
bool Contains(const std::vector<std::string> &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// CPU time of the whole process, so idle waiting adds almost nothing: 1 s and 250,000,000 ns give
// 1.25.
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
    // The start is spelled out here instead of using StartProgram, so that the two clocks cover
    // PrepareMainPanel alone and not the loading of the panels.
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
    // After the unanswered line check no further order goes out; otherwise each one would add its
    // own wait.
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
    // Gives the surplus bytes time to arrive before the queue is looked at. Any left there would
    // stand in front of the next reply.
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
        {{"/dev/vantrel-no-such-port"},
         "Cannot open port: /dev/vantrel-no-such-port is not there - plug in the adapter or "
         "choose another port"},
        {{"/dev/null"},
         "No serial port found: /dev/null is not a serial device - choose another port"},
    };
    for (const auto &c : cases) {
        StartProgramOnPorts(c.ports);
        EXPECT_EQ(statusText(), c.text) << c.ports[0];
        EXPECT_EQ(ConnectionIndicatorText(), "Cannot open " + c.ports[0]);
        // Closes the program so that the next case starts afresh; the status line and indicator
        // then belong to that case's port.
        TearDown();
    }
}

namespace {

// Another program with the port open, holding it as this program does.
class PortHeldElsewhere
{
public:
    // The child opens and locks the port, then reports one byte through the pipe. The constructor
    // returns only after reading it, so the port is already held when the test tries to open it.
    explicit PortHeldElsewhere(const std::string &device)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
            const bool held =
                fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && ioctl(fd, TIOCEXCL) == 0;
            const char answer = held ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            // The child stays here with the descriptor open, since its end would release the lock.
            // It must not return either, or it would run the rest of the tests a second time.
            for (;;)
                pause();
        }
        // Starts as 'n', so a read that brings nothing counts as not held.
        char answer = 'n';
        (void)!read(ready[0], &answer, 1);
        m_held = answer == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    ~PortHeldElsewhere()
    {
        if (m_pid > 0) {
            // The child never ends by itself; waitpid then collects it, so no zombie is left and
            // the port is released when the destructor returns.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

// Tests run as root, whom no file mode stops: the open is done as the unprivileged user.
class AsNobody
{
public:
    AsNobody()
    {
        // The group changes first, because after seteuid the process no longer has the right to
        // change it. The destructor goes the other way round for the same reason: user 0 first,
        // then group 0.
        if (geteuid() == 0)
            m_switched = setegid(NOBODY) == 0 && seteuid(NOBODY) == 0;
    }
    ~AsNobody()
    {
        if (m_switched) {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }

private:
    static constexpr int NOBODY = 65534;
    bool m_switched = false;
};

} // namespace

TEST_F(ConnectionTest, OpenFailureNamesThePortTheCauseAndTheRemedy)
{
    {
        SimulatedSensor line;
        // Declared after the sensor and so destroyed before it: the holder lets go while the
        // device still exists.
        const PortHeldElsewhere otherProgram(line.device());
        ASSERT_TRUE(otherProgram.held());
        StartProgramOnPorts({line.device()});
        EXPECT_EQ(statusText(), "Cannot open port: " + line.device() +
                                    " is in use by another program - close it there or choose "
                                    "another port");
        EXPECT_EQ(line.receivedOrders(), std::vector<int>{});
        TearDown();
    }
    {
        SimulatedSensor line;
        // A terminal is its owner's (mode 620, group tty): not the unprivileged user's.
        struct stat mode
        {
        };
        ASSERT_EQ(stat(line.device().c_str(), &mode), 0);
        // Precondition of this case: if others could read the device, the missing permission would
        // not be what is tested.
        ASSERT_EQ(mode.st_mode & S_IROTH, 0u);
        SetPortList({line.device()});
        LoadProgramPanels();
        {
            // Only the open runs without root's rights. The panels are loaded before this scope,
            // and the rights are back before the checks and TearDown.
            const AsNobody nobody;
            ASSERT_NE(geteuid(), 0u);
            PrepareMainPanel();
        }
        EXPECT_EQ(statusText(), "Cannot open port: no permission for " + line.device() +
                                    " - add the user to the dialout group and log in again");
        EXPECT_EQ(line.receivedOrders(), std::vector<int>{});
        TearDown();
    }
    const QTemporaryDir folder;
    const std::string regularFile = folder.filePath("settings.txt").toStdString();
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the program opens it.
    std::ofstream(regularFile) << "not a port";
    StartProgramOnPorts({regularFile});
    EXPECT_EQ(statusText(), "No serial port found: " + regularFile +
                                " is not a serial device - choose another port");
}

TEST_F(ConnectionTest, IndicatorNamesTheSensorOrSaysNoneAnswered)
{
    StartProgram({"--firmware", "VANTREL-SIM V2.3", "--type", "103"});
    EXPECT_EQ(ConnectionIndicatorText(),
              sensor->device() + ": sensor type 103, 1280 pixels\nVANTREL-SIM V2.3");
    TearDown();

    StartProgram({"--silent"});
    EXPECT_EQ(ConnectionIndicatorText(), "no sensor answered on " + sensor->device());
    for (ControlName control : ControlNames{"ShowLedge", "ShowRedge", "ShowMvalue", "ShowMvalue2",
                                            "ShowUmValue", "ShowAnaMax", "ShowAnaMin"}) {
        // Starts as a number, so the check passes only if GetCtrlVal really delivered NaN: without
        // a sensor the fields show no value rather than 0.
        double shown = 0.0;
        GetCtrlVal(pHandle, control, &shown);
        EXPECT_TRUE(std::isnan(shown)) << control;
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
    // Compares the characters, not the pointers. Several results share a text: -5, -8, -12, -14
    // and -100 all give "RS-232 error!".
    for (const auto &c : cases)
        EXPECT_STREQ(OpenErrorText(c.result), c.text) << c.result;
}

TEST_F(ConnectionTest, ChoosingAnotherPortRunsTheSequenceThere)
{
    SimulatedSensor second;
    sensor = std::make_unique<SimulatedSensor>();
    StartProgramOnPorts({sensor->device(), second.device()});
    // Drops the texts of the first connection, so that front() below is the first text of the new
    // one.
    clearStatusHistory();

    auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
    ASSERT_NE(selector, nullptr);
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_Down);

    // Ports count from 1 in list order, so one step down from the first entry gives 2.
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
    // Without an active, exposed window no widget would have the focus, and the keys below would
    // have no target.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *selector = qobject_cast<QComboBox *>(widget(pHandle, "DropDCom"));
    auto turnWheelOverSelector = [selector] {
        const QPointF at(selector->width() / 2.0, selector->height() / 2.0);
        // An angle of -120 is one notch towards the user, which moves a combo box to its next
        // entry.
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
    // Lets anything queued by the keys or the wheel run first, so an unwanted port change would
    // show in the checks.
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
    // The start has already sent its orders, so the new ones are found from this index on: after
    // four start orders, at 4 and 5.
    const size_t framesBefore = sensor->receivedOrders().size();

    double innerStart = 0.0;
    // Fires 50 ms into the outer exchange, whose reply takes 300 ms, so the second request comes
    // while the line is taken. The locals are captured by reference, so it has to run before the
    // test ends.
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
    // Both exchanges are over when the outer call returns: two replies of 300 ms take about 0.6 s,
    // while one lost reply would cost the full time limit.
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
