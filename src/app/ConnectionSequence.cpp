#include "app/Startup.h"

#include "app/SensorSetup.h"
#include "link/Connection.h"
#include "link/Identification.h"
#include "link/LineTurns.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

namespace dazov {

constexpr double SEQUENCE_PAUSE = 0.1;

static void IdentifyAndLoad()
{
    Delay(SEQUENCE_PAUSE);
    ret = IdentifySensor();
    if (ret == 0) {
        SetSzStatus("Error reading HARDWARE-info!");
        ShowSzStatus();
    }
    Delay(SEQUENCE_PAUSE);
    // The radio buttons must keep telling the truth about where Get and Send go.
    SelectRamTarget();
    PushGET(RAM);
    Delay(SEQUENCE_PAUSE);
    ret = GetVERSIONInfo();
    if (ret < 72)
        SetSzStatus("Error reading firmware-info!");
}

void InitRS232(int port)
{
    LineTurn turn;
    // The line on the video graph belongs to the sensor that was connected before.
    ForgetVideoLine();
    ret = OpenSensorPort(port);
    if (ret >= 0) {
        // The echo carries the parameter set, as every frame does.
        ret = CheckComLine(CurrentParameters().words);
        if (ret == 1)
            IdentifyAndLoad();
    }
    ShowSzStatus();
}

int CC_DropDCom(int panel, int control, int event, void *, int, int)
{
    // A selection raises value changed and then commit: one connection sequence for both.
    if (event != EVENT_COMMIT)
        return 0;
    StopLoops();
    int chosen = 0;
    GetCtrlVal(panel, control, &chosen);
    // A running loop lets go of the line at the end of its pass; then the port changes.
    WhenLineFree([chosen] {
        CloseCom(com);
        com = chosen;
        ShowStatus("Init COM-Port ...");
        InitRS232(com);
    });
    return 0;
}

} // namespace dazov
