#include "calib/Calibration.h"

#include "calib/CalibrationLine.h"
#include "calib/Wizard.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/WordConversion.h"
#include "serial/EventPump.h"
#include "ui/UserInterface.h"

namespace dazov {

uint16_t oldMode;

constexpr int CALIBRATION_EMODE = 2;

// Sends the calibration command with the sub-command in word 0 and the rest of pp as it is.
// On a reply the sensor's line is taken into slope and intersect.
static bool ExchangeCalibration(uint16_t subCommand)
{
    pp[0] = subCommand;
    SendCommand(com, ORD_CALIB);
    ShowStatus("Reset Max/Min values...");
    if (!AwaitReply(TIMEOUT, LimitTest::Reached)) {
        SetSzStatus("Timeout-RS-232...");
        ShowSzStatus();
        return false;
    }
    slope = pp[0];
    intersect = pp[1];
    return true;
}

static void ShowResult(const char *text)
{
    SetSzStatus(text);
    ShowSzStatus();
    SetCtrlVal(pPopup, "SetSlope", double(SlopeFromWord(slope)));
    SetCtrlVal(pPopup, "SetIntersect", double(InterceptFromWord(intersect)));
}

int CC_ActivateCalibration(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (!ExchangeCalibration(CAL_ACTIVATE))
        return 0;
    ShowResult("Calibration activated!");
    oldMode = eMode;
    SetCtrlVal(pHandle, "SetEMode", CALIBRATION_EMODE);
    ProcessSystemEvents();
    OpenWizard();
    // Never a second loop: a running one already feeds the wizard.
    if (stop_flag == 1)
        PushRUN();
    return 0;
}

int CC_DiscardCalibration(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The loop this callback may run inside ends as soon as it returns.
    StopLoops();
    if (ExchangeCalibration(CAL_STOP)) {
        ShowResult("Calibration stopped successfully!");
        eMode = oldMode;
        SetCtrlVal(pHandle, "SetEMode", unsigned(eMode));
        ProcessSystemEvents();
    }
    CloseWizard();
    HidePanel(pPopup);
    SetCtrlVal(pHandle, "TOGGBTN_ParaII", 0);
    return 0;
}

int CC_ButtonSaveCalValues(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // A line the words cannot hold would reach the sensor wrapped into another line.
    if (!LineFitsWords(slopeval, interval)) {
        SetSzStatus("Not stored: slope 0 to 511.99 um/px, intercept -10000 to 55535 um!");
        ShowSzStatus();
        return 0;
    }
    const LineWords words = EncodeLine(slopeval, interval);
    slope = words.slope;
    intersect = words.intercept;
    pp[1] = slope;
    pp[2] = intersect;
    if (ExchangeCalibration(CAL_STORE)) {
        ShowResult("New Calibration values in activated in RAM!");
        eMode = oldMode;
        SetCtrlVal(pHandle, "SetEMode", CALIBRATION_EMODE);
        CloseWizard();
    }
    SetCtrlAttribute(pPopup, "ButtonSaveCalValues", ATTR_DIMMED, 1);
    ProcessSystemEvents();
    return 0;
}

} // namespace dazov
