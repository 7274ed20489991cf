/*
 * Runs the program's WinMain inside the test and closes the main panel at different moments: idle,
 * with unsent values, after sending, and during a wait. WinMain blocks until the program ends, so
 * the actions are put on timers before it is called. A ModalQuestion answers and counts the
 * message boxes, which shows whether the operator was asked. Each test expects an exit code of
 * zero.
 */
#include "ModalQuestion.h"
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "app/StatusLine.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

using namespace dazov;

TEST(Shutdown, ClosingTheMainPanelEndsWithZeroAndClosesThePort)
{
    SimulatedSensor sensor;
    SetPortList({sensor.device()});
    testsupport::ModalQuestion anyQuestion(QMessageBox::No);
    bool portWasOpen = false;
    QTimer::singleShot(300, [&] {
        // A negative queue length stands for a port that is not open, so the same call serves
        // before and after the shutdown.
        portWasOpen = GetInQLen(com) >= 0;
        PanelWidget(pHandle)->close();
    });
    char name[] = "vantrel-dazov";
    char *argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(WinMain(argc, argv), 0);
    EXPECT_TRUE(portWasOpen);
    EXPECT_LT(GetInQLen(com), 0);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_EQ(anyQuestion.timesAsked(), 0); // nothing was edited
}

namespace {

// Runs `act` once the main panel shows, that is once the start-up with its waits is over.
void OnceShown(const std::function<void()> &act)
{
    // Looks every 20 ms and sets itself up again until the panel shows. The action is captured by
    // value, because the timer fires after this call has returned. Until the panels are loaded
    // there may be no widget, hence the null check.
    QTimer::singleShot(20, [act] {
        QWidget *panel = PanelWidget(pHandle);
        if (panel && panel->isVisible())
            act();
        else
            OnceShown(act);
    });
}

} // namespace

TEST(Shutdown, ClosingWithUnsentValuesAsksFirst)
{
    SimulatedSensor sensor;
    SetPortList({sensor.device()});
    bool openAfterNo = false;
    OnceShown([&] {
        // Typed and not entered: the close enters it.
        QApplication::setActiveWindow(PanelWidget(pHandle));
        auto *power = qobject_cast<QAbstractSpinBox *>(ControlWidget(pHandle, "SetPower"));
        power->setFocus();
        power->selectAll();
        QTest::keyClicks(power, "777");
        {
            // The inner scope ends the "No" answer before the "Yes" one is created, so the two
            // counts stay separate.
            testsupport::ModalQuestion no(QMessageBox::No);
            PanelWidget(pHandle)->close();
            EXPECT_EQ(no.timesAsked(), 1);
            EXPECT_EQ(no.lastTitle(), "VANTREL-Dazov");
            EXPECT_TRUE(no.lastText().endsWith("Quit anyway?")) << no.lastText().toStdString();
            EXPECT_EQ(no.lastDefault(), QMessageBox::No);
        }
        // Stored now and checked after WinMain, when the port is closed and this state is gone.
        openAfterNo = GetInQLen(com) >= 0 && PanelWidget(pHandle)->isVisible();

        testsupport::ModalQuestion yes(QMessageBox::Yes);
        PanelWidget(pHandle)->close();
        EXPECT_EQ(yes.timesAsked(), 1);
    });
    char name[] = "vantrel-dazov";
    char *argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(WinMain(argc, argv), 0);
    EXPECT_TRUE(openAfterNo);
    EXPECT_LT(GetInQLen(com), 0);
}

TEST(Shutdown, ValuesSentAreNoReasonToAsk)
{
    SimulatedSensor sensor;
    SetPortList({sensor.device()});
    testsupport::ModalQuestion anyQuestion(QMessageBox::No);
    OnceShown([] {
        // The key press changes the value and the click sends it, so by the time of the close
        // nothing is left unsent.
        QTest::keyClick(ControlWidget(pHandle, "SetPower"), Qt::Key_Up);
        QTest::mouseClick(qobject_cast<QAbstractButton *>(ControlWidget(pHandle, "BTNSend")),
                          Qt::LeftButton);
        PanelWidget(pHandle)->close();
    });
    char name[] = "vantrel-dazov";
    char *argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(WinMain(argc, argv), 0);
    EXPECT_EQ(anyQuestion.timesAsked(), 0);
}

TEST(Shutdown, ClosingTheMainPanelInsideAWaitEndsAfterTheWait)
{
    // A silent sensor never answers, so the line check waits for its full time and the close at
    // 200 ms falls inside it.
    SimulatedSensor sensor({"--silent"});
    SetPortList({sensor.device()});
    // The close arrives during the start-up's line check, before the event loop runs.
    QTimer::singleShot(200, [] { PanelWidget(pHandle)->close(); });
    char name[] = "vantrel-dazov";
    char *argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(WinMain(argc, argv), 0);
    // The timeout text shows that the wait ran to its end before the program quit.
    EXPECT_STREQ(szStatus, "Timeout-RS-232...");
}
