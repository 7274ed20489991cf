/*
 * Builds the program's panels, connects to the sensor, runs the user interface and takes
 * everything down again. WinMain calls LoadPanels first, because PrepareMainPanel writes to
 * controls of the panels loaded there. Closing the main panel goes through CC_PANEL, which ends
 * the interface loop and lets WinMain go on to its cleanup. Page 2 is only ever hidden and shown
 * while the program runs, by its close event and by its toggle button.
 */
#include "app/AppState.h"
#include "app/ConnectionIndicator.h"
#include "app/Reconnection.h"
#include "app/Startup.h"
#include "app/StatusHistory.h"
#include "app/StatusLine.h"
#include "link/LinkState.h"
#include "monitor/MeasurementView.h"
#include "monitor/ParameterView.h"
#include "monitor/RecordSwitch.h"
#include "monitor/ReplayBar.h"
#include "monitor/RunLoop.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/UnsentEdits.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

namespace dazov {

int LoadPanels()
{
    RegisterProgramCallbacks();
    InstallStatusLine();
    InstallReconnection();
    SetParameterViewRedraw(RedrawParameterView);
    SubscribePanelsToMeasurements();
    pHandle = LoadPanel(0, UIR_FILE, 1);
    if (pHandle < 0)
        return -1;
    pPopup = LoadPanel(0, UIR_FILE, 2);
    if (pPopup < 0)
        return -1;
    // Page 2 stays in sight over the main panel, and Run, Stop, Esc and the other keys of the
    // main panel work while the operator is on it.
    FloatPanelOver(pPopup, pHandle);
    pHistory = LoadPanel(0, UIR_FILE, 3);
    if (pHistory < 0)
        return -1;
    FloatPanelOver(pHistory, pHandle);
    FillPortSelector();
    // What the panels show now is taken as unedited before the observer is set, so later value
    // changes are judged against it.
    TakeShownParametersAsUnedited();
    SetValueChangeObserver([](int, int) { MarkUnsentParameters(); });
    // What the measurements changed is painted while a later reply crosses the line.
    SetWorkWhileFrameArrives(FlushDueReplots);
    return 0;
}

void PrepareMainPanel()
{
    GetProjectDir(proj_dir);
    InitVars();
    ShowNoMeasuredValues();
    com = PortToOpenAtStart();
    SetCtrlVal(pHandle, "DropDCom", com);
    // The flag is up only during the connection sequence, which runs before the main panel is
    // displayed.
    announceChecks = true;
    InitRS232(com);
    announceChecks = false;
    ShowStartupNote(nullptr);
    DisplayPanel(pHandle);
}

int WinMain(int &argc, char **argv)
{
    if (InitUserInterface(argc, argv) < 0)
        return -1;
    if (LoadPanels() < 0)
        return -1;
    PrepareMainPanel();
    RunUserInterface();
    CloseReplay();
    StopRecording();
    ForgetLostLine();
    CloseCom(com);
    // The two floating panels go before the main panel they float over.
    DiscardPanel(pHistory);
    DiscardPanel(pPopup);
    DiscardPanel(pHandle);
    return 0;
}

constexpr const char *UNSENT_QUESTION =
    "Parameter values edited on the panels have not been sent to the sensor. Quit anyway?";

int CC_PANEL(int, int event, void *, int, int)
{
    if (event == EVENT_CLOSE) {
        // When the operator declines, nothing has been stopped or closed yet and the program
        // simply goes on.
        if (ParametersUnsent() && !ConfirmPopup(szSoftName, UNSENT_QUESTION))
            return 0;
        StopLoops();
        CloseCom(com);
        QuitUserInterface(0);
    }
    return 0;
}

int CC_POPUP(int panel, int event, void *, int, int)
{
    if (event == EVENT_CLOSE) {
        StopLoops();
        HidePanel(panel);
        // The button would otherwise stay pressed, and its next click would hide the hidden page
        // instead of showing it.
        SetCtrlVal(pHandle, "TOGGBTN_ParaII", 0);
    }
    return 0;
}

int CC_TOGGBTN_ParaII(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int shown = 0;
    GetCtrlVal(panel, control, &shown);
    if (shown)
        DisplayPanel(pPopup);
    else
        HidePanel(pPopup);
    return 0;
}

} // namespace dazov
