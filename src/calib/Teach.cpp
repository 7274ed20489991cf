#include "calib/Teach.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

namespace dazov {

int CC_ButtonTeach(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The packet goes as it is: the last reply decoded or the last packet built.
    SendCommand(com, ORD_TEACH);
    ShowStatus("New setpoint value teached!");
    if (AwaitReply(TIMEOUT, LimitTest::Reached)) {
        PushGET(RAM);
    } else {
        // Without an answer nothing was taught; the text above must not stand.
        SetSzStatus("Timeout-RS-232...");
        ShowSzStatus();
    }
    return 0;
}

} // namespace dazov
