/*
 * Runs the program inside the test process: the simulator's device path becomes the port list, the
 * panels are loaded with a fresh status log, and the main panel is prepared. Tests then press real
 * widgets and pump events, and read back either the current status text or the lines of the log.
 * The panels, the connection and the stop flag are globals, so TearDown has to clear them before
 * the next test starts.
 */
#include "ProgramFixture.h"

#include "EventPump.h"

#include "app/Reconnection.h"
#include "app/Startup.h"
#include "app/StatusHistory.h"
#include "app/StatusLine.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/RecordSwitch.h"
#include "monitor/ReplayBar.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "serial/RememberedPort.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace dazov;

void ProgramTest::LoadProgramPanels()
{
    char logTemplate[] = "/tmp/vantrel-status-XXXXXX";
    // mkstemp writes the unique name into the array, and the log is then opened by that path, so
    // the descriptor is not needed.
    const int fd = mkstemp(logTemplate);
    ASSERT_GE(fd, 0);
    close(fd);
    m_statusLog = logTemplate;
    ASSERT_TRUE(OpenStatusLog(m_statusLog.c_str()));
    ASSERT_EQ(LoadPanels(), 0);
}

void ProgramTest::StartProgramOnPorts(const std::vector<std::string> &ports)
{
    SetPortList(ports);
    LoadProgramPanels();
    PrepareMainPanel();
}

void ProgramTest::StartProgram(std::vector<std::string> sensorOptions)
{
    sensor = std::make_unique<SimulatedSensor>(std::move(sensorOptions));
    StartProgramOnPorts({sensor->device()});
}

void ProgramTest::TearDown()
{
    stop_flag = 1;
    CloseReplay();
    StopRecording();
    ForgetLostLine();
    CloseCom(com);
    DiscardPanel(pHistory);
    DiscardPanel(pPopup);
    DiscardPanel(pHandle);
    // A device path a test chose may name another test's simulator later.
    RememberPort("");
    OpenStatusLog(nullptr);
    if (!m_statusLog.empty())
        std::remove(m_statusLog.c_str());
    // The simulator goes last, after CloseCom is done with its device.
    sensor.reset();
}

std::string ProgramTest::statusText()
{
    char text[256] = {};
    GetCtrlVal(pHandle, "StatusText", text, sizeof text);
    return text;
}

std::vector<std::string> ProgramTest::statusHistory() const
{
    std::vector<std::string> texts;
    std::ifstream log(m_statusLog);
    // Keeps what follows the first tab; a line without a tab stays whole, because npos + 1 wraps
    // to 0.
    for (std::string line; std::getline(log, line);)
        texts.push_back(line.substr(line.find('\t') + 1));
    return texts;
}

void ProgramTest::clearStatusHistory()
{
    ASSERT_TRUE(OpenStatusLog(m_statusLog.c_str()));
}

void ProgramTest::pumpFor(double seconds)
{
    testsupport::PumpEventsFor(seconds);
}

bool ProgramTest::pumpUntil(const std::function<bool()> &done, double timeout)
{
    return testsupport::PumpEventsUntil(done, timeout);
}

QWidget *ProgramTest::widget(int panel, ControlName name)
{
    return ControlWidget(panel, name);
}

void ProgramTest::click(int panel, ControlName name)
{
    auto *button = qobject_cast<QAbstractButton *>(widget(panel, name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

double ProgramTest::takeStepsInLoop(ControlName button, const std::vector<LoopStep> &steps,
                                    double limit)
{
    std::size_t taken = 0;
    bool inStep = false;
    const double start = Timer();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (inStep || taken == steps.size())
            return;
        if (Timer() - start > limit) {
            StopLoops();
            return;
        }
        if (!steps[taken].ready())
            return;
        // A step that pumps events must not take the next one inside itself.
        inStep = true;
        steps[taken++].action();
        inStep = false;
    });
    poll.start(10);
    // The click returns only when the loop it starts has ended, so the timer must already be
    // running. Its ticks arrive through the events that loop pumps, at most one step per tick.
    click(pHandle, button);
    EXPECT_EQ(taken, steps.size()) << "the loop ended or stalled before every step";
    return Timer() - start;
}
