#include "monitor/RunLoop.h"

#include "link/Exchange.h"
#include "link/LineTurns.h"
#include "link/Status.h"
#include "monitor/Measurement.h"
#include "monitor/RunRequest.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

namespace dazov {

int stop_flag = 1;

void StopLoops()
{
    stop_flag = 1;
}

bool LoopRuns()
{
    return stop_flag == 0;
}

void DimLoopLockedControls(int dimmed)
{
    for (ControlName control : ControlNames{"BTNRun", "BTNVideo", "BTNGet"})
        SetCtrlAttribute(pHandle, control, ATTR_DIMMED, dimmed);
}

void TakeMeasurement(const Words &reply, MeasuredBy loop)
{
    FitPixelRangeToSensor();
    PublishMeasurement(DecodeMeasurement(reply), loop);
}

void PushRUN()
{
    SetCtrlAttribute(pHandle, "VideoGraph", ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_VISIBLE, 1);
    DimLoopLockedControls(1);
    SelectRamTarget();
    stop_flag = 0;

    bool first = true;
    do {
        // Commands asked for during the pass get the line when it ends.
        LineTurn turn;
        Request run = RunRequest(CurrentParameters().words);
        run.abandon = [] { return stop_flag != 0; };
        if (first) {
            run.onWritten = [](bool written) {
                if (written)
                    ShowStatus("Line Ok!");
            };
            first = false;
        }
        const Reply reply = Exchange(run);
        if (reply.Answered()) {
            TakeMeasurement(reply.frame.words, MeasuredBy::RunLoop);
        } else if (reply.outcome != Outcome::Abandoned) {
            ShowStatus("Timeout RS232-Line!");
            stop_flag = 1;
        }
    } while (stop_flag == 0);

    // An answer still on its way belongs to no one.
    FlushInQ(com);
    FlushOutQ(com);
    DimLoopLockedControls(0);
}

int CC_BTNRun(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT && !LoopRuns())
        LoopWhenLineFree(PushRUN);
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
