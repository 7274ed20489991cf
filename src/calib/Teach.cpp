#include "calib/Teach.h"

#include "link/LineTurns.h"
#include "link/Status.h"
#include "link/Teach.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

namespace dazov {

static void Teach()
{
    if (ExchangeTeach([](bool) { ShowStatus("New setpoint value teached!"); }).Answered()) {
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
