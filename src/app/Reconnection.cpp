#include "app/Reconnection.h"

#include "app/ConnectionIndicator.h"
#include "app/Startup.h"
#include "link/Exchange.h"
#include "link/LineTurns.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "serial/DeviceWatch.h"
#include "serial/SerialLine.h"

#include <string>

namespace dazov {

namespace {

bool lossTakenInHand = false;

void WaitForTheDevice(const std::string &device, const std::string &serialNumber);

bool Reconnect(const std::string &lostDevice, const std::string &serialNumber,
               const std::string &device)
{
    // Never inside a command's or a loop's wait: at a later look, once they are done.
    if (LineBusy() || LineWorkPending())
        return false;
    WhenLineFree([lostDevice, serialNumber, device] {
        RefreshPortList();
        com = PortNumberOf(device);
        FillPortSelector();
        ShowStatus("Init COM-Port ...");
        InitRS232(com);
        // A device that is there but cannot be opened yet (its permissions still being set)
        // is tried again.
        if (!ComIsOpen(com))
            WaitForTheDevice(lostDevice, serialNumber);
    });
    return true;
}

void WaitForTheDevice(const std::string &device, const std::string &serialNumber)
{
    WatchForReturn(device, serialNumber, [device, serialNumber](const std::string &found) {
        return Reconnect(device, serialNumber, found);
    });
}

// After the exchange that found the line lost has ended, with its own text.
void TakeLossInHand()
{
    // A port chosen meanwhile replaced the one lost.
    if (!lossTakenInHand)
        return;
    const std::string device = PortDevice(com);
    CloseCom(com);
    ShowStatus((device + " lost - waiting for it to come back").c_str());
    ShowConnectionLost(device);
    WaitForTheDevice(device, PortSerialNumber(device));
}

void TakeLossInHandOnceFree()
{
    if (lossTakenInHand)
        return;
    lossTakenInHand = true;
    WhenLineFree(TakeLossInHand);
}

} // namespace

void InstallReconnection()
{
    SetLineLostListener(TakeLossInHandOnceFree);
    // Pulled out while nothing was said to the sensor.
    SetHangUpListener([](int port) {
        if (port == com)
            TakeLossInHandOnceFree();
    });
}

void ForgetLostLine()
{
    StopWatchingForReturn();
    lossTakenInHand = false;
}

} // namespace dazov
