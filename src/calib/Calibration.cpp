#include "calib/Calibration.h"

#include "calib/CalibrationLine.h"
#include "calib/Wizard.h"
#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/LineTurns.h"
#include "link/Status.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/UnsentEdits.h"
#include "params/WordConversion.h"
#include "serial/EventPump.h"
#include "ui/UserInterface.h"

#include <cstdio>

namespace dazov {

std::optional<uint16_t> oldMode;

constexpr uint16_t CALIBRATION_EMODE = 2;

// Sends the calibration command with the sub-command in word 0 and the rest of the carried
// packet as it is. On a reply the sensor's line is taken into slope and intersect.
static bool ExchangeCalibration(Words words)
{
    Request calibration;
    calibration.order = ORD_CALIB;
    calibration.words = words;
    calibration.test = LimitTest::Reached;
    calibration.onWritten = [](bool) { ShowStatus("Reset Max/Min values..."); };
    const Reply reply = Exchange(calibration);
    if (!reply.Answered()) {
        SetSzStatus("Timeout-RS-232...");
        ShowSzStatus();
        return false;
    }
    SetCalibrationLine(reply.frame.words[0], reply.frame.words[1]);
    return true;
}

static bool ExchangeCalibration(uint16_t subCommand)
{
    Words words = CarriedPacket();
    words[0] = subCommand;
    return ExchangeCalibration(words);
}

static void ShowResult(const char *text)
{
    SetSzStatus(text);
    ShowSzStatus();
    SetCtrlVal(pPopup, "SetSlope", double(SlopeFromWord(slope)));
    SetCtrlVal(pPopup, "SetIntersect", double(InterceptFromWord(intersect)));
    // The sensor said it holds this line: it is nothing left to send.
    TakeShownValueAsUnedited(pPopup, "SetSlope");
    TakeShownValueAsUnedited(pPopup, "SetIntersect");
}

// The run requests carry the mode the control shows, so what the operator sees is what the
// sensor evaluates.
static void UseEvaluationMode(uint16_t mode)
{
    SetEvaluationMode(mode);
    SetCtrlVal(pHandle, "SetEMode", unsigned(mode));
}

static void EndCalibration()
{
    if (oldMode)
        UseEvaluationMode(*oldMode);
    oldMode.reset();
}

static void ActivateCalibration()
{
    if (!ExchangeCalibration(CAL_ACTIVATE))
        return;
    ShowResult("Calibration activated!");
    // Activated again, the sensor still goes back to the mode it had before the first time.
    if (!oldMode)
        oldMode = eMode;
    UseEvaluationMode(CALIBRATION_EMODE);
    ProcessSystemEvents();
    OpenWizard();
    // Never a second loop: a running one already feeds the wizard. This one starts once the
    // activation has let go of the line.
    if (!LoopRuns())
        LoopWhenLineFree(PushRUN);
}

int CC_ActivateCalibration(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        WhenLineFree(ActivateCalibration);
    return 0;
}

static void DiscardCalibration()
{
    if (ExchangeCalibration(CAL_STOP))
        ShowResult("Calibration stopped successfully!");
    // Unanswered too: the calibration is over for the operator, and the mode they chose must
    // not stay replaced by the calibration's.
    EndCalibration();
    ProcessSystemEvents();
    CloseWizard();
    HidePanel(pPopup);
    SetCtrlVal(pHandle, "TOGGBTN_ParaII", 0);
}

int CC_DiscardCalibration(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // A running loop ends once the line is free for the discard.
    StopLoops();
    WhenLineFree(DiscardCalibration);
    return 0;
}

// A line the parameter set cannot hold would be changed by the next Get and Send, or wrap
// into another line on the way.
static bool RefuseLineOutOfRange()
{
    char text[STATUS_LEN + 1];
    if (!SlopeFitsParameterSet(slopeval)) {
        std::snprintf(text, sizeof text, "Not stored: slope %.2f um/px is outside %g to %g um/px!",
                      slopeval, MIN_SLOPE, MAX_SLOPE);
    } else if (!InterceptFitsParameterSet(interval)) {
        std::snprintf(text, sizeof text, "Not stored: intercept %.0f um is outside %g to %g um!",
                      interval, MIN_INTERCEPT, MAX_INTERCEPT);
    } else {
        return false;
    }
    SetSzStatus(text);
    ShowSzStatus();
    return true;
}

static void StoreCalibration()
{
    if (RefuseLineOutOfRange()) {
        SetCtrlAttribute(pPopup, "ButtonSaveCalValues", ATTR_DIMMED, 1);
        return;
    }
    const LineWords line = EncodeLine(slopeval, interval);
    SetCalibrationLine(line.slope, line.intercept);
    Words words = CarriedPacket();
    words[0] = CAL_STORE;
    words[1] = slope;
    words[2] = intersect;
    if (ExchangeCalibration(words)) {
        ShowResult("New Calibration values in activated in RAM!");
        EndCalibration();
        CloseWizard();
    }
    SetCtrlAttribute(pPopup, "ButtonSaveCalValues", ATTR_DIMMED, 1);
    ProcessSystemEvents();
}

int CC_ButtonSaveCalValues(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        WhenLineFree(StoreCalibration);
    return 0;
}

} // namespace dazov
