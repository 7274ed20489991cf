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

#include <optional>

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

namespace {

// An answered run request whose measurement is handed out once the next request is on its
// way: the subscribers' drawing then overlaps the sensor's work on the next answer.
class MeasurementInHand
{
public:
    void take(const Words &reply)
    {
        FitPixelRangeToSensor();
        const Measurement m = DecodeMeasurement(reply);
        // The next request is built before the subscribers hear of this one, and must carry
        // the sensor's set-point.
        TakeSensorSetPoint(m.tVal, m.tTol);
        m_held = {m, Timer()};
    }
    void handOut()
    {
        if (!m_held)
            return;
        const Taken taken = *m_held;
        m_held.reset();
        PublishMeasurement(taken.measurement, MeasuredBy::RunLoop, taken.at);
    }

private:
    struct Taken
    {
        Measurement measurement;
        double at;
    };
    std::optional<Taken> m_held;
};

} // namespace

void ShowStripChartInsteadOfVideo()
{
    SetCtrlAttribute(pHandle, "VideoGraph", ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_VISIBLE, 1);
}

void PushRUN()
{
    ShowStripChartInsteadOfVideo();
    DimLoopLockedControls(1);
    SelectRamTarget();
    stop_flag = 0;

    MeasurementInHand inHand;
    bool first = true;
    do {
        // Commands asked for during the pass get the line when it ends.
        LineTurn turn;
        Request run = RunRequest(CurrentParameters().words);
        run.abandon = [] { return stop_flag != 0; };
        run.onWritten = [first, &inHand](bool written) {
            if (first && written)
                ShowStatus("Line Ok!");
            inHand.handOut();
        };
        first = false;
        const Reply reply = Exchange(run);
        if (reply.Answered()) {
            inHand.take(reply.frame.words);
            // Work waiting for the line, or the end of the loop, sees the measurement first.
            if (stop_flag != 0 || LineWorkPending())
                inHand.handOut();
        } else if (reply.outcome != Outcome::Abandoned) {
            ShowStatus("Timeout RS232-Line!");
            stop_flag = 1;
        }
    } while (stop_flag == 0);
    inHand.handOut();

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
