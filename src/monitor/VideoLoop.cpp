#include "monitor/VideoLoop.h"

#include "link/CarriedPacket.h"
#include "link/Connection.h"
#include "link/Exchange.h"
#include "link/Identification.h"
#include "link/LineTurns.h"
#include "link/Status.h"
#include "monitor/RunLoop.h"
#include "monitor/RunRequest.h"
#include "monitor/VideoCurve.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"
#include "serial/EventPump.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

namespace dazov {

// The packet is not refreshed: from the second pass on it carries the previous reply.
static Reply ExchangeMeasurement()
{
    const Reply reply = Exchange(RunRequest(CarriedPacket()));
    if (!reply.Answered()) {
        ShowStatus("Timeout RS232-Line!");
        stop_flag = 1;
    }
    return reply;
}

void PushVIDEO()
{
    SetCtrlAttribute(pHandle, "StripChart", ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, "VideoGraph", ATTR_VISIBLE, 1);
    DimLoopLockedControls(1);
    SelectRamTarget();
    const double lastPixel = ccdtype == RESTRICTED_SENSOR ? pixE : ccdmaxpixel;
    SetAxisScalingMode(pHandle, "VideoGraph", VAL_XAXIS, VAL_MANUAL, 1.0, lastPixel);
    stop_flag = 0;

    // A Stop lets the pass finish: stop_flag is looked at only here at its end. Commands
    // asked for during a pass get the line when it ends.
    do {
        LineTurn turn;
        const Reply reply = ExchangeMeasurement();
        ReadVideoLine();
        if (reply.Answered())
            TakeMeasurement(reply.frame.words, MeasuredBy::VideoLoop);
        PlotVIDEOCurve(adcbuf, VideoPositions());
        ProcessSystemEvents();
    } while (stop_flag == 0);

    DimLoopLockedControls(0);
    InstallReceiveNotification();
    FlushOutQ(com);
    FlushInQ(com);
}

int CC_BTNVideo(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT && !LoopRuns())
        LoopWhenLineFree(PushVIDEO);
    return 0;
}

} // namespace dazov
