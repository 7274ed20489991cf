/*
 * Makes the program's panel and control callbacks known to the user interface by name.
 * RegisterProgramCallbacks hands each function over together with its own name as text: the panel
 * callbacks one by one, the control callbacks from a table in a loop. The functions themselves
 * come from the modules included here and are only registered, not called.
 */
#include "app/Startup.h"
#include "app/StatusHistory.h"
#include "calib/AnalogReset.h"
#include "calib/Calibration.h"
#include "calib/PixelWindow.h"
#include "calib/SetPointEcho.h"
#include "calib/Teach.h"
#include "calib/Wizard.h"
#include "monitor/LineGraph.h"
#include "monitor/RecordSwitch.h"
#include "monitor/ReplayBar.h"
#include "monitor/RunLoop.h"
#include "monitor/StripChart.h"
#include "monitor/VideoCurve.h"
#include "monitor/VideoLoop.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

namespace dazov {

void RegisterProgramCallbacks()
{
    // Panel callbacks have a registration function of their own, so they stay out of the table,
    // whose entries are control callbacks.
    RegisterPanelCallback("CC_PANEL", CC_PANEL);
    RegisterPanelCallback("CC_POPUP", CC_POPUP);
    RegisterPanelCallback("CC_HISTORY", CC_HISTORY);

    // One row per control callback. A new one needs its row here besides its header, with the
    // function's name as text, for example CC_BTNRun under "CC_BTNRun".
    const struct
    {
        CtrlCallbackName name;
        CtrlCallback callback;
    } controls[] = {
        {"CC_TOGGBTN_ParaII", CC_TOGGBTN_ParaII},
        {"CC_TOGGBTN_History", CC_TOGGBTN_History},
        {"CC_DropDCom", CC_DropDCom},
        {"CC_RBTRam", CC_RBTRam},
        {"CC_RBTEeprom", CC_RBTEeprom},
        {"CC_RBTFile", CC_RBTFile},
        {"CC_BTNGet", CC_BTNGet},
        {"CC_BTNSend", CC_BTNSend},
        {"CC_NUMVideoThreshold", CC_NUMVideoThreshold},
        {"CC_BTNRun", CC_BTNRun},
        {"CC_BTNStop", CC_BTNStop},
        {"CC_BTNVideo", CC_BTNVideo},
        {"CC_Record", CC_Record},
        {"CC_StripPause", CC_StripPause},
        {"CC_ReplayOpen", CC_ReplayOpen},
        {"CC_ReplayPlay", CC_ReplayPlay},
        {"CC_ReplayStep", CC_ReplayStep},
        {"CC_ReplaySpeed", CC_ReplaySpeed},
        {"CC_NEDITEdgeLeft", CC_NEDITEdgeLeft},
        {"CC_NEDITEdgeRight", CC_NEDITEdgeRight},
        {"CC_ButtonTeach", CC_ButtonTeach},
        {"CC_NEDITTeach", CC_NEDITTeach},
        {"CC_NEDITTolerance", CC_NEDITTolerance},
        {"CC_ButtonReset", CC_ButtonReset},
        {"CC_CheckStep1", CC_CheckStep1},
        {"CC_CheckStep2", CC_CheckStep2},
        {"CC_ButtonAcceptObject1", CC_ButtonAcceptObject1},
        {"CC_ButtonAcceptObject2", CC_ButtonAcceptObject2},
        {"CC_ButtonDoFit", CC_ButtonDoFit},
        {"CC_NEDITPixBeg", CC_NEDITPixBeg},
        {"CC_NEDITPixEnd", CC_NEDITPixEnd},
        {"CC_ActivateCalibration", CC_ActivateCalibration},
        {"CC_DiscardCalibration", CC_DiscardCalibration},
        {"CC_ButtonSaveCalValues", CC_ButtonSaveCalValues},
    };
    // Registers the rows in table order; each name occurs once.
    for (const auto &control : controls)
        RegisterCtrlCallback(control.name, control.callback);
}

} // namespace dazov
