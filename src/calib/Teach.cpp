#include "calib/Teach.h"

#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/LineTurns.h"
#include "link/Status.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

namespace dazov {

static void Teach()
{
    Request teach;
    teach.order = ORD_TEACH;
    // The packet goes as it is: the last reply accepted or the last packet sent.
    teach.words = CarriedPacket();
    teach.test = LimitTest::Reached;
    teach.onWritten = [](bool) { ShowStatus("New setpoint value teached!"); };
    if (Exchange(teach).Answered()) {
        PushGET(RAM);
    } else {
        // Without an answer nothing was taught; the text above must not stand.
        SetSzStatus("Timeout-RS-232...");
        ShowSzStatus();
    }
}

int CC_ButtonTeach(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        WhenLineFree(Teach);
    return 0;
}

} // namespace dazov
