#pragma once

// The port to the sensor: opening it, the receive notification, and the line check.

#include "link/Frame.h"

namespace dazov {

// Opens and configures the port and installs the receive notification; the open result
// (negative: failed, szStatus tells why).
int OpenSensorPort(int port);
// Takes from the line only the reply to the command just written: a frame found by its
// header whose code is the one sent (the line check takes any 36 bytes, the hardware request
// any frame of the sensor); other frames and bytes around them are dropped.
void RX_Receive_Function(int port, int events, void *data);
// Called with every command written: the next frame of its kind answers it.
void ExpectReplyTo(int ord);
// The exchange is over: no frame answers it any more.
void ForgetAwaitedReply();
// For a raw block, which has no header to find it by: drops the waiting bytes that came before
// the sensor can have heard the command just written, such as the end of an earlier answer.
void DropBytesBeforeTheAnswer();
// Sends the packet as an echo frame and expects the sensor's sync word back; 1 when it came.
int CheckComLine(const Words &packet);
void InstallReceiveNotification();
void RemoveReceiveNotification();
// The status text for a failed open.
const char *OpenErrorText(int openResult);

} // namespace dazov
