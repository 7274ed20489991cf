#include "link/Connection.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "serial/SerialLine.h"

namespace dazov {

constexpr uint16_t SENSOR_SYNC = 0x00AA;

const char *OpenErrorText(int openResult)
{
    switch (openResult) {
    case -1:
        return "Unknown system error";
    case -2:
        return "Invalid port number";
    case -3:
        return "Port is not open";
    case -4:
        return "Unknown I/0 error";
    case -6:
        return "No serial port found";
    case -7:
        return "Cannot open port";
    case -13:
        return "Invalid parameter";
    case -99:
        return "Timeout";
    default:
        return "RS-232 error!";
    }
}

void InstallReceiveNotification()
{
    InstallComCallback(com, eventMask, NOTIFY_COUNT, sync, RX_Receive_Function, nullptr);
}

void RemoveReceiveNotification()
{
    InstallComCallback(com, 0, 0, 0, nullptr, nullptr);
}

void RX_Receive_Function(int /*port*/, int events, void * /*data*/)
{
    if (!(events & LWRS_RECEIVE))
        return;
    ComRd(com, reinterpret_cast<char *>(szReadBuf), FRAME_LEN);
    GetRxBuf(PNUM);
    rx_flag = 1;
    graphrefresh = 1;
    // A longer answer ends a wait just like a 36-byte one; the rest is not ours to keep.
    FlushInQ(com);
}

int CheckComLine(int port)
{
    int result = 0;
    SendCommand(port, ORD_ECHO);
    if (AwaitReply(TIMEOUT, LimitTest::Exceeded)) {
        pp[0] = WordAt(szReadBuf, 0);
        if (pp[0] == SENSOR_SYNC) {
            SetSzStatus("Echo Check - Line Ok!");
            result = 1;
        } else {
            SetSzStatus("read error - not sync byte 0xAA!");
        }
    } else {
        SetSzStatus("Timeout-RS-232...");
    }
    ShowSzStatus();
    return result;
}

int OpenSensorPort(int port)
{
    const int result = OpenComConfig(port, "", 19200, 0, 8, 1, 4096, 4096);
    if (result < 0) {
        SetSzStatus(OpenErrorText(result));
        return result;
    }
    SetComTime(port, 2.0);
    FlushInQ(port);
    FlushOutQ(port);
    SetCTSMode(port, 0);
    InstallReceiveNotification();
    return result;
}

} // namespace dazov
