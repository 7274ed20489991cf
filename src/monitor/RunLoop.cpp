#include "monitor/RunLoop.h"

#include "app/AppState.h"
#include "app/StatusLine.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/SerialLine.h"
#include "monitor/LineGraph.h"
#include "monitor/Measurement.h"
#include "monitor/StripChart.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

namespace dazov {

void DimLoopLockedControls(int dimmed)
{
    for (const char *control : {"BTNRun", "BTNVideo", "BTNGet"})
        SetCtrlAttribute(pHandle, control, ATTR_DIMMED, dimmed);
}

static void WriteRunRequest()
{
    FlushInQ(com);
    FlushOutQ(com);
    CopyVarsToPP();
    order = ORD_RUN;
    FillTxBuf(order, pp);
    rx_flag = 0;
    tstart = Timer();
    nBytesW = ComWrt(com, reinterpret_cast<const char *>(szWriteBuf), FRAME_LEN);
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

    rx_flag = 0;
    FlushInQ(com);
    FlushOutQ(com);
    graphrefresh = 0;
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
        stop_flag = 1;
        DimLoopLockedControls(0);
    }
    return 0;
}

} // namespace dazov
