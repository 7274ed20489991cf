#include "monitor/RunLoop.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "monitor/LineGraph.h"
#include "monitor/Measurement.h"
#include "monitor/StripChart.h"
#include "params/Packet.h"
#include "params/Panels.h"
#include "params/Transfer.h"
#include "serial/EventPump.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

namespace dazov {

int stop_flag = 1;

void StopLoops()
{
    stop_flag = 1;
}

void DimLoopLockedControls(int dimmed)
{
    for (ControlName control : ControlNames{"BTNRun", "BTNVideo", "BTNGet"})
        SetCtrlAttribute(pHandle, control, ATTR_DIMMED, dimmed);
}

static void WriteRunRequest()
{
    CopyVarsToPP();
    tstart = Timer();
    SendCommand(com, ORD_RUN);
}

void PushRUN()
{
    SetCtrlAttribute(pHandle, "VideoGraph", ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_VISIBLE, 1);
    DimLoopLockedControls(1);
    SelectRamTarget();

    WriteRunRequest();
    if (nBytesW == FRAME_LEN)
        ShowStatus("Line Ok!");
    stop_flag = 0;
    graphrefresh = 0;

    do {
        // Draw before the next request overwrites pp with the parameter set.
        if (graphrefresh == 1) {
            CopyPPtoMeasVars();
            PlotVIDEOBarGraph();
            PlotRAWGraph();
            graphrefresh = 0;
        }
        if (rx_flag == 1)
            WriteRunRequest();
        tdiff = Timer() - tstart;
        if (tdiff > TIMEOUT) {
            ShowStatus("Timeout RS232-Line!");
            stop_flag = 1;
            break;
        }
        // Replies, Stop and every other way out come as events, or the time limit passes.
        ProcessSystemEventsFor(TIMEOUT - tdiff);
    } while (stop_flag == 0);

    DropPendingReply();
    DimLoopLockedControls(0);
}

int CC_BTNRun(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        PushRUN();
    return 0;
}

int CC_BTNStop(int, int, int event, void *, int, int)
{
    if (event == EVENT_LEFT_CLICK) {
        StopLoops();
        DimLoopLockedControls(0);
    }
    return 0;
}

} // namespace dazov
