/*
 * Resets the sensor's analog max/min memory from a button, once the line is free, and shows on the
 * status line whether the sensor answered or timed out.
 */
#include "calib/AnalogReset.h"

#include "link/LineTurns.h"
#include "link/Status.h"
#include "params/AnalogMemoryReset.h"
#include "ui/UserInterface.h"

namespace dazov {

static void ResetMaxMin()
{
    const bool answered = ResetAnalogMemory([](bool) { ShowStatus("Reset Max/Min values..."); });
    SetSzStatus(answered ? "Reset of analog-output Max/Min OK!" : "Timeout-RS-232...");
    ShowSzStatus();
}

int CC_ButtonReset(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        WhenLineFree(ResetMaxMin);
    return 0;
}

} // namespace dazov
