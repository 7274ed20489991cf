#pragma once

// Watching a device go away and come back: an open port whose device hangs up while nobody
// waits on it, and the same adapter returning, by its serial number wherever the system puts
// it, or, for a device without one, anything at the same path.

#include <functional>
#include <string>

namespace dazov {

// Told the device's path whenever it is there at a look; true when it took the device,
// which ends the watch, false to be told again at a later look.
using DeviceBack = std::function<bool(const std::string &device)>;

// Told, from the event loop, when an open port's device hangs up or goes away while its
// receive notification is installed and no read is waiting on it.
using HangUpListener = std::function<void(int port)>;
void SetHangUpListener(HangUpListener listener);
void ReportHangUp(int port);

// Looks a few times a second from the event loop. A new watch replaces the one before.
void WatchForReturn(const std::string &device, const std::string &serialNumber, DeviceBack back);
void StopWatchingForReturn();
bool WatchingForReturn();

} // namespace dazov
