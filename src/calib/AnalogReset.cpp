#include "calib/AnalogReset.h"

#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/LineTurns.h"
#include "link/Status.h"
#include "ui/UserInterface.h"

namespace dazov {

static void ResetMaxMin()
{
    Request reset;
    // The sensor takes the video-line code with a parameter packet as the reset.
    reset.order = ORD_VIDEO256;
    reset.words = CarriedPacket();
    reset.test = LimitTest::Reached;
    reset.onWritten = [](bool) { ShowStatus("Reset Max/Min values..."); };
    const Reply reply = Exchange(reset);
    // A reply seen only in a pass that also passes the limit counts as late.
    SetSzStatus(reply.Answered() && reply.elapsed <= TIMEOUT ? "Reset of analog-output Max/Min OK!"
                                                             : "Timeout-RS-232...");
    ShowSzStatus();
}

int CC_ButtonReset(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        WhenLineFree(ResetMaxMin);
    return 0;
}

} // namespace dazov
