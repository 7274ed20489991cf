/*
 * Drives the calibration wizard and the measuring loops as an operator would, against a simulated
 * sensor. A click that starts a loop returns only when the loop ends, so the loop helpers arm a 10
 * ms timer first, do their work in its callback from inside the loop, and call StopLoops to let
 * the click return. Other helpers set and read controls, publish measurements for the wizard to
 * capture, and pick frames out of what the sensor received.
 */
#include "CalibFixture.h"

#include "calib/Calibration.h"
#include "calib/Wizard.h"
#include "link/LineTurns.h"
#include "monitor/MeasurementView.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace dazov;

void CalibTest::TearDown()
{
    // The calibration state is global and outlives the test, so it is reset by hand; otherwise one
    // test's flags and fitted line would reach the next.
    ProgramTest::TearDown();
    oldMode.reset();
    flagstep1 = flagstep2 = 0;
    pixel[0] = 241.0;
    pixel[1] = 662.0;
    umeter[0] = 7960.0;
    umeter[1] = 21960.0;
    slopeval = interval = mse = 0.0;
    zarray[0] = zarray[1] = 0.0;
}

bool CalibTest::insideLoopOf(int panel, ControlName button, const std::function<void()> &body)
{
    bool ran = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (stop_flag != 0)
            return; // the loop is not up yet
        // Stopped before body runs: a body that processes events could otherwise be entered again
        // by the next tick.
        timer.stop();
        ran = true;
        body();
        StopLoops();
    });
    timer.start(10);
    click(panel, button);
    return ran;
}

bool CalibTest::insideActivation(const std::function<void()> &body)
{
    return insideLoopOf(pPopup, "ActivateCalibration", body);
}

bool CalibTest::insideRunLoop(const std::function<void()> &body)
{
    return insideLoopOf(pHandle, "BTNRun", body);
}

bool CalibTest::stagesInsideLoopOf(int panel, ControlName button, const std::vector<Stage> &stages,
                                   double timeLimit)
{
    size_t next = 0;
    bool inStage = false;
    bool late = false;
    const double deadline = Timer() + timeLimit;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // An act may process events and so let the timer fire within it; that tick must not start
        // another stage.
        if (inStage)
            return;
        // Tested before the line work, so the limit also ends a wait for work that never finishes.
        if (Timer() > deadline) {
            late = true;
        } else if (!LoopRuns() || LineWorkPending()) {
            // The loop is not up yet, or what the last stage clicked has not run yet: it runs
            // between two passes of the loop.
            return;
        } else if (next < stages.size() && stages[next].ready()) {
            inStage = true;
            // next is advanced before act runs, so it counts the stages begun. The return lets
            // what act clicked run before the next condition is asked or, after the last stage,
            // before the loop is stopped. Two stages thus take at least three ticks.
            stages[next++].act();
            inStage = false;
            return;
        }
        if (late || next == stages.size()) {
            timer.stop();
            StopLoops();
        }
    });
    timer.start(10);
    click(panel, button);
    // The loop may have ended by itself with the timer still active.
    timer.stop();
    return next == stages.size() && !late;
}

bool CalibTest::stagesInsideActivation(const std::vector<Stage> &stages, double timeLimit)
{
    return stagesInsideLoopOf(pPopup, "ActivateCalibration", stages, timeLimit);
}

bool CalibTest::stagesInsideRunLoop(const std::vector<Stage> &stages, double timeLimit)
{
    return stagesInsideLoopOf(pHandle, "BTNRun", stages, timeLimit);
}

bool CalibTest::stagesInsideVideoLoop(const std::vector<Stage> &stages, double timeLimit)
{
    return stagesInsideLoopOf(pHandle, "BTNVideo", stages, timeLimit);
}

void CalibTest::clickMain(ControlName name)
{
    click(pHandle, name);
}

void CalibTest::clickPopup(ControlName name)
{
    click(pPopup, name);
}

void CalibTest::captureObject(int object, uint16_t pixels, uint16_t size)
{
    capture(object, pixels, size);
}

void CalibTest::showPage2()
{
    // The button toggles, so a click with the page open would close it.
    if (!pageShown())
        click(pHandle, "TOGGBTN_ParaII");
    ASSERT_TRUE(pageShown());
}

void CalibTest::clickBox(ControlName name)
{
    auto *box = qobject_cast<QCheckBox *>(widget(pPopup, name));
    ASSERT_NE(box, nullptr) << name;
    QStyleOptionButton option;
    option.initFrom(box);
    // The middle of a wide box can lie outside the part that reacts to the mouse, so the click
    // goes to the indicator.
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void CalibTest::capture(int object, uint16_t pixels, uint16_t size)
{
    const struct
    {
        ControlName box, size, accept;
    } objects[] = {
        {"CheckStep1", "SetUmeter1", "ButtonAcceptObject1"},
        {"CheckStep2", "SetUmeter2", "ButtonAcceptObject2"},
    };
    // object must be 1 or 2; it is not checked here.
    const auto &o = objects[object - 1];
    // A click on a ticked box would untick it. The measurement is published before Accept is
    // clicked, because the wizard captures the value shown at that moment.
    if (value(pPopup, o.box) == 0)
        clickBox(o.box);
    showMeasured(pixels);
    SetCtrlVal(pPopup, o.size, unsigned(size));
    click(pPopup, o.accept);
}

void CalibTest::showMeasured(uint16_t pixels)
{
    // Fields not set below keep the values of the last measurement, or their defaults when there
    // was none.
    Measurement m = ShownMeasurement() ? *ShownMeasurement() : Measurement{};
    m.Mvalue = pixels;
    m.tVal = tVal;
    m.tTol = tTol;
    PublishMeasurement(m, MeasuredBy::VideoLoop);
}

uint16_t CalibTest::measured()
{
    return ShownMeasurement() ? ShownMeasurement()->Mvalue : 0;
}

void CalibTest::typeInto(int panel, ControlName name, const char *text)
{
    auto *box = qobject_cast<QAbstractSpinBox *>(widget(panel, name));
    ASSERT_NE(box, nullptr) << name;
    box->setFocus();
    // With everything selected, the first key typed replaces the old value; Return commits the
    // entry.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

std::string CalibTest::wizardEnabled()
{
    std::string states;
    for (ControlName name :
         ControlNames{"CheckStep1", "CheckStep2", "ButtonAcceptObject1", "ButtonAcceptObject2",
                      "ButtonDoFit", "ButtonSaveCalValues"})
        states += widget(pPopup, name)->isEnabled() ? 'E' : '-';
    return states;
}

std::string CalibTest::wizardTicks()
{
    std::string ticks;
    for (ControlName name : ControlNames{"CheckStep1", "CheckStep2"})
        ticks += value(pPopup, name) ? 'x' : '-';
    return ticks;
}

std::string CalibTest::stepFlags()
{
    return std::to_string(flagstep1) + std::to_string(flagstep2);
}

bool CalibTest::pageShown()
{
    return PanelWidget(pPopup)->isVisible();
}

int CalibTest::value(int panel, ControlName name)
{
    int v = -1;
    EXPECT_GE(GetCtrlVal(panel, name, &v), 0) << name;
    return v;
}

double CalibTest::number(int panel, ControlName name)
{
    double v = -1;
    EXPECT_GE(GetCtrlVal(panel, name, &v), 0) << name;
    return v;
}

int CalibTest::framesSent() const
{
    return int(sensor->receivedFrames().size());
}

std::vector<std::string> CalibTest::framesOf(int order) const
{
    std::vector<std::string> chosen;
    for (const std::string &frame : sensor->receivedFrames()) {
        // Characters 6-7 and 9-10 hold the order, high byte first: "00 55 00 0C" gives hex 000C,
        // which is 12.
        if (std::stoi(frame.substr(6, 2) + frame.substr(9, 2), nullptr, 16) == order)
            chosen.push_back(frame);
    }
    return chosen;
}

int CalibTest::WordOf(const std::string &frame, int index)
{
    // "00 55 00 0C hh ll ...": three characters a byte, four bytes of header.
    const std::size_t at = 3 * std::size_t(4 + 2 * index);
    // Word 1 starts at 3 * (4 + 2) = 18 and needs characters 18 to 22: "10 A0" gives 16 * 256 +
    // 160 = 4256. A frame too short for the word gives -1.
    if (frame.size() < at + 5)
        return -1;
    return std::stoi(frame.substr(at, 2), nullptr, 16) << 8 |
           std::stoi(frame.substr(at + 3, 2), nullptr, 16);
}

int CalibTest::count(int order) const
{
    const auto orders = sensor->receivedOrders();
    return int(std::count(orders.begin(), orders.end(), order));
}
