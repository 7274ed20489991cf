#include "app/Startup.h"

#include "app/AppState.h"
#include "app/ConnectionIndicator.h"
#include "app/Reconnection.h"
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
#include "serial/RememberedPort.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <string>

namespace dazov {

constexpr double SEQUENCE_PAUSE = 0.1;

bool announceChecks = false;

static void IdentifyAndLoad(const std::string &device)
{
    Delay(SEQUENCE_PAUSE);
    ret = IdentifySensor();
    const bool identified = ret != 0;
    if (!identified) {
        SetSzStatus("Error reading HARDWARE-info!");
        ShowSzStatus();
    }
    Delay(SEQUENCE_PAUSE);
    // The radio buttons must keep telling the truth about where Get and Send go.
    SelectRamTarget();
    PushGET(RAM);
    Delay(SEQUENCE_PAUSE);
    ret = GetVERSIONInfo();
    // A complete firmware text is what szStatus holds now.
    const std::string firmware = ret >= FIRMWARE_LEN ? szStatus : "";
    if (ret < 72)
        SetSzStatus("Error reading firmware-info!");
    ShowSensorAnswered(device, identified, firmware);
}

void InitRS232(int port)
{
    LineTurn turn;
    // The line on the video graph belongs to the sensor that was connected before.
    ForgetVideoLine();
    const std::string device = PortDevice(port);
    ForgetLostLine();
    ShowConnectionChecking(device);
    ret = OpenSensorPort(port);
    if (ret < 0) {
        ShowConnectionNotOpened(device);
        ShowStatus(ExplainOpenFailure(ret, device, LastOpenCause()).c_str());
        return;
    }
    // A silent sensor keeps the start-up waiting for seconds before the panel shows.
    if (announceChecks) {
        const std::string checking = std::string(szSoftName) + " - checking port " +
                                     std::to_string(port) + ": " + device + " ...";
        ShowStartupNote(checking.c_str());
    }
    // The echo carries the parameter set, as every frame does.
    ret = CheckComLine(CurrentParameters().words);
    if (ret == 1)
        IdentifyAndLoad(device);
    else
        ShowNoSensorAnswered(device);
    ShowSzStatus();
}

int CC_DropDCom(int panel, int control, int event, void *, int, int)
{
    // An adapter plugged in since the last look is offered as soon as the list opens.
    if (event == EVENT_LIST_OPENING) {
        RefreshPortList();
        FillPortSelector();
        return 0;
    }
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
        if (ComIsOpen(com))
            RememberPort(PortDevice(com));
    });
    return 0;
}

} // namespace dazov
