#include "calib/AnalogReset.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "ui/UserInterface.h"

namespace dazov {

int CC_ButtonReset(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The sensor takes the video-line code with a parameter packet as the reset.
    SendCommand(com, ORD_VIDEO256);
    ShowStatus("Reset Max/Min values...");
    // A reply seen only in a pass that also passes the limit counts as late.
    const bool replied = AwaitReply(TIMEOUT, LimitTest::Reached);
    SetSzStatus(replied && tdiff <= TIMEOUT ? "Reset of analog-output Max/Min OK!"
                                            : "Timeout-RS-232...");
    ShowSzStatus();
    return 0;
}

} // namespace dazov
