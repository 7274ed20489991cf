#pragma once

// The serial line and clock operations the sensor link calls. Ports are numbered from 1
// and name the entries of the port list. Nothing here exposes Qt or the platform.

#include <string>
#include <vector>

namespace dazov {

// Open results (negative = failure).
enum {
    COM_ERR_UNKNOWN_SYSTEM = -1,
    COM_ERR_INVALID_PORT = -2,
    COM_ERR_PORT_NOT_OPEN = -3,
    COM_ERR_IO = -4,
    COM_ERR_NO_PORTS = -6,
    COM_ERR_CANNOT_OPEN = -7,
    COM_ERR_INVALID_PARAMETER = -13,
    COM_ERR_TIMEOUT = -99,
};

// Receive-notification events.
enum {
    LWRS_RXFLAG = 0x0002,  // the event character arrived
    LWRS_TXEMPTY = 0x0004, // the output queue ran empty
    LWRS_RECEIVE = 0x8000, // at least the notify count of bytes is waiting
};

// Why the latest open failed, as far as the system says.
enum class OpenCause {
    None,
    NoSuchDevice,     // nothing at the path, or a device that has gone
    PermissionDenied, // the user may not use the device
    InUse,            // another program holds the device
    NotSerial,        // a file or a device that is no serial port
    Other,
};

using ComCallback = void (*)(int port, int eventMask, void *callbackData);

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int SetComTime(int port, double seconds);
int SetCTSMode(int port, int mode);
// The cause of the latest failed OpenComConfig; None after a successful one.
OpenCause LastOpenCause();
int CloseCom(int port);
bool ComIsOpen(int port);
int ComWrt(int port, const char *buffer, int count);
int ComRd(int port, char *buffer, int count);
int GetInQLen(int port);
// Copies up to count waiting bytes without taking them from the input queue.
int ComPeek(int port, char *buffer, int count);
// When the waiting byte at this offset came in, on the Timer clock; negative when there is
// no such byte.
double ComArrivalTime(int port, int offset);
// Seconds one character takes on the line at the port's settings.
double ComByteTime(int port);
// True when the device went away or its peer hung up: nothing more will arrive.
bool ComLineLost(int port);
int FlushInQ(int port);
int FlushOutQ(int port);
// The callback runs on the user-interface thread while events are pumped, once at least
// notifyCount bytes are waiting. A mask of 0 with no function removes it. A frame's bytes are
// pulled in together once the event character has come, and one by one before it.
int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallback callback, void *callbackData);
// Work that may wait for a quiet moment (the repaint of what changed): it runs when a frame
// has begun and its rest cannot have arrived for several milliseconds, so the program wakes
// once for both. nullptr: none.
void SetWorkWhileFrameArrives(void (*work)());

// Seconds from a fixed origin, monotonic.
double Timer();
// Waits without pumping events.
void Delay(double seconds);

// The port list: port n is entry n - 1. Given paths in their order, then what each given
// pattern (a path with * ? or [ ]) matches, then, when asked for, the system's serial ports
// in a stable order (ttyS, ttyUSB, ttyACM, others). A device keeps its number while the
// program runs; a device that appears later gets the next free number.
void SetPortList(const std::vector<std::string> &entries, bool systemPortsToo = false);
std::vector<std::string> DefaultPortList();
const std::vector<std::string> &PortList();
// Looks at the system again: patterns are expanded anew, new devices are numbered, and the
// descriptions are brought up to date.
void RefreshPortList();
// The ports there at the last look, in port order; given paths always count as there.
std::vector<int> PresentPorts();
// The number of the device in the port list, 0 when it has none.
int PortNumberOf(const std::string &device);
// The device of port n, empty when there is no such port.
std::string PortDevice(int port);
// A short description of the device for the port selector (the USB product and serial number
// where the system knows them), empty when none is known; as of the last look.
std::string PortDescription(const std::string &device);
// The device's serial number as of the last look, empty when the system knows none.
std::string PortSerialNumber(const std::string &device);

} // namespace dazov
