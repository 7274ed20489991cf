/*
 * Handles the target buttons and the Get and Send buttons. Both commands branch on the target: a
 * file is handled at once, while sensor traffic is handed to WhenLineFree. Get fills the parameter
 * variables and then shows them on the panels; Send takes the panel values into the variables
 * first and then transmits them.
 */
#include "params/Transfer.h"

#include "link/LineTurns.h"
#include "link/Status.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/ParamFile.h"
#include "params/UnsentEdits.h"

namespace dazov {

int target;
char file_name[MAX_PATHNAME_LEN];

// Sets all three buttons together, so exactly one is ticked for a valid target.
static void SelectTarget(int newTarget)
{
    target = newTarget;
    SetCtrlVal(pHandle, "RBTRam", newTarget == RAM);
    SetCtrlVal(pHandle, "RBTEeprom", newTarget == EEPROM);
    SetCtrlVal(pHandle, "RBTFile", newTarget == DATFILE);
}

void SelectRamTarget()
{
    SelectTarget(RAM);
}

// Ticking a button selects its target; unticking the current choice falls back to RAM.
static int OnTargetButton(int panel, int control, int event, int buttonTarget)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    int ticked = 0;
    GetCtrlVal(panel, control, &ticked);
    SelectTarget(ticked ? buttonTarget : RAM);
    return 0;
}

int CC_RBTRam(int panel, int control, int event, void *, int, int)
{
    return OnTargetButton(panel, control, event, RAM);
}

int CC_RBTEeprom(int panel, int control, int event, void *, int, int)
{
    return OnTargetButton(panel, control, event, EEPROM);
}

int CC_RBTFile(int panel, int control, int event, void *, int, int)
{
    return OnTargetButton(panel, control, event, DATFILE);
}

void PushGET(int t)
{
    bool received = false;
    if (t != DATFILE) {
        const ParameterRead read = ReadSensorParameters(t, CurrentParameters(), [](bool written) {
            if (written)
                ShowStatus("Waiting for parameter-frame ...");
        });
        received = read.outcome == Outcome::Answered;
        if (received) {
            SetCurrentParameters(read.set);
            SetSzStatus("Parameter-frame received! - Line Ok!");
        } else {
            SetSzStatus("Timeout-RS-232...");
        }
    }
    // Runs after a timeout or a file load too, so the panels show the variables in every case.
    SetPanelValues();
    // Must follow SetPanelValues, because the unedited values are read back from the controls. A
    // file load skips it, as the sensor does not have those values yet.
    if (received)
        TakeShownParametersAsUnedited();
    ShowSzStatus();
}

int CC_BTNGet(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // Copied now, so that a target chosen while the request waits for the line does not redirect
    // it.
    const int from = target;
    if (from == DATFILE) {
        ReadParaFromFile();
        PushGET(from);
        return 0;
    }
    WhenLineFree([from] { PushGET(from); });
    return 0;
}

int CC_BTNSend(int, int, int event, void *, int, int)
{
    if (event != EVENT_LEFT_CLICK)
        return 0;
    ShowStatus("Transmit...");
    const int to = target;
    if (to == DATFILE) {
        SendParaToFile();
        return 0;
    }
    // The sensor does not answer a Send; between the exchanges of a loop it disturbs none.
    WhenLineFree([to] {
        // The panels are read when the line is free, not at the click, so edits made during the
        // wait are sent too.
        GetPanelValues();
        // If the write fails, the unedited values and the marks stay as they were.
        if (WriteSensorParameters(to, CurrentParameters())) {
            TakeShownParametersAsUnedited();
            ShowStatus("Line Ok!");
        }
    });
    return 0;
}

} // namespace dazov
