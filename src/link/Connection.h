#pragma once

// The port to the sensor: opening it, the receive notification, and the line check.

namespace dazov {

// Opens and configures the port and installs the receive notification; the open result
// (negative: failed, szStatus tells why).
int OpenSensorPort(int port);
void RX_Receive_Function(int port, int events, void *data);
// Sends pp as an echo frame and expects the sensor's sync word back; 1 when it came.
int CheckComLine(int port);
void InstallReceiveNotification();
void RemoveReceiveNotification();
// The status text for a failed open.
const char *OpenErrorText(int openResult);

} // namespace dazov
