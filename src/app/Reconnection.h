#pragma once

// Recovery from an unplug: once an exchange finds the line lost, the port is closed and the
// operator told; when the device comes back, it is opened again and the connection sequence
// runs, as after a start.

namespace dazov {

void InstallReconnection();
// The port in use is about to change: the device lost before is no longer waited for.
void ForgetLostLine();

} // namespace dazov
