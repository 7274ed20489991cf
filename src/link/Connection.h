#pragma once

// The port to the sensor: opening it, the receive notification, and the line check.

#include "link/Frame.h"
#include "link/ReplyFraming.h"

#include "serial/SerialLine.h"

#include <optional>
#include <string>
#include <vector>

namespace dazov {

// Opens and configures the port and installs the receive notification; the open result
// (negative: failed, szStatus tells why).
int OpenSensorPort(int port);
// Takes from the line only the reply to the command just written: a frame found by its
// header whose code is the one sent and that can have answered it (see ScanForReply); other
// frames and bytes around them are dropped.
void RX_Receive_Function(int port, int events, void *data);
// The receive notification's work, also for a wait whose held frame is due (LookAgainAt).
void LookForTheReply();
// When a frame held back is to be decided, unless bytes come first; NEVER when none is.
double LookAgainAt();
// Bytes that answered the request wrongly (a wrong sync word, a frame of another code), kept
// for when the awaited reply never comes.
std::optional<Frame> WrongAnswerCame();
// Called with every command written: the next frame of its kind answers it.
void ExpectReplyTo(int ord);
// The exchange is over: no frame answers it any more.
void ForgetAwaitedReply();
// When each of the first `count` waiting bytes came.
std::vector<double> ArrivalTimes(int count);
// The request's time, the line's byte time and whether it carried bytes nobody asked for.
LineTiming CurrentLineTiming();
// For a raw block, which has no header to find it by: drops the waiting bytes that came before
// the sensor can have heard the command just written, such as the end of an earlier answer.
void DropBytesBeforeTheAnswer();
// Sends the packet as an echo frame and expects the sensor's sync word back; 1 when it came.
int CheckComLine(const Words &packet);
void InstallReceiveNotification();
void RemoveReceiveNotification();
// The status text for a failed open.
const char *OpenErrorText(int openResult);
// The status line after a failed open: the text above, the device, why it failed and what
// the operator can do about it.
std::string ExplainOpenFailure(int openResult, const std::string &device, OpenCause cause);

} // namespace dazov
