#include "params/Transfer.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "params/Packet.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/ParamFile.h"

namespace dazov {

int target;
char file_name[MAX_PATHNAME_LEN];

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
    if (t != DATFILE) {
        CopyVarsToPP();
        if (SendCommand(com, t == EEPROM ? ORD_GET_EEPROM : ORD_GET_RAM) == FRAME_LEN)
            ShowStatus("Waiting for parameter-frame ...");
        if (AwaitReply(TIMEOUT, LimitTest::Exceeded)) {
            GetRxBuf(PNUM);
            CopyPPtoVars();
            SetSzStatus("Parameter-frame received! - Line Ok!");
        } else {
            SetSzStatus("Timeout-RS-232...");
        }
    }
    SetPanelValues();
    ShowSzStatus();
}

int CC_BTNGet(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (target == DATFILE)
        ReadParaFromFile();
    PushGET(target);
    return 0;
}

int CC_BTNSend(int, int, int event, void *, int, int)
{
    if (event != EVENT_LEFT_CLICK)
        return 0;
    ShowStatus("Transmit...");
    if (target == DATFILE) {
        if (ChooseParameterFile("VANTREL-Series Parameter File", VAL_OK_BUTTON) > 0)
            SendParaToFile();
        return 0;
    }
    sync = 0x55;
    GetPanelValues();
    CopyVarsToPP();
    // The sensor does not answer a Send, so there is no reply to make room for.
    if (WriteFrame(com, target == EEPROM ? ORD_SEND_EEPROM : ORD_SEND_RAM) == FRAME_LEN)
        ShowStatus("Line Ok!");
    return 0;
}

} // namespace dazov
