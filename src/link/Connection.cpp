#include "link/Connection.h"

#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/ReplyFraming.h"
#include "link/Status.h"
#include "serial/SerialLine.h"

#include <algorithm>

namespace dazov {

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
    InstallComCallback(com, eventMask, NOTIFY_COUNT, COMMAND_SYNC, RX_Receive_Function, nullptr);
}

void RemoveReceiveNotification()
{
    InstallComCallback(com, 0, 0, 0, nullptr, nullptr);
}

namespace {

AwaitedReply awaited = {ReplyMatch::SameOrder, 0};
bool replyOutstanding = false;
double requestTime = 0.0;

void DiscardInput(int count)
{
    char scratch[COM_BUF_LEN];
    while (count > 0) {
        const int got = ComRd(com, scratch, count < COM_BUF_LEN ? count : COM_BUF_LEN);
        if (got <= 0)
            return;
        count -= got;
    }
}

// A frame that came at the line's pace and was complete before the sensor can have heard the
// whole request and answered it was already on its way: it answers something else, or nothing.
// Its last byte decides: it wakes the program, while earlier ones may have come when the port
// was not watched, and so be dated late.
bool EndedBeforeAReplyCould(int offset)
{
    const double byteTime = ComByteTime(com);
    const double first = ComArrivalTime(com, offset);
    const double last = ComArrivalTime(com, offset + FRAME_LEN - 1);
    const bool paced = last - first >= byteTime;
    return paced && last < requestTime + byteTime * (2 * FRAME_LEN - 1);
}

} // namespace

void ExpectReplyTo(int ord)
{
    awaited = AwaitedReplyTo(ord);
    replyOutstanding = true;
    requestTime = Timer();
}

void ForgetAwaitedReply()
{
    replyOutstanding = false;
}

void DropBytesBeforeTheAnswer()
{
    const int waiting = GetInQLen(com);
    const double answerCanBegin = requestTime + ComByteTime(com) * FRAME_LEN;
    int early = 0;
    while (early < waiting && ComArrivalTime(com, early) < answerCanBegin)
        ++early;
    // Only a later byte shows that the line keeps pace; all at once, nothing tells them apart.
    if (early < waiting)
        DiscardInput(early);
}

void RX_Receive_Function(int /*port*/, int events, void * /*data*/)
{
    if (!(events & LWRS_RECEIVE))
        return;
    unsigned char waiting[COM_BUF_LEN];
    for (;;) {
        const int count = ComPeek(com, reinterpret_cast<char *>(waiting), COM_BUF_LEN);
        const int skipped = BytesBeforeFrame(waiting, count, awaited.match);
        if (count - skipped < FRAME_LEN) {
            DiscardInput(skipped);
            // A full peek may hide the rest of a frame behind what was skipped.
            if (skipped > 0 && count == COM_BUF_LEN)
                continue;
            return;
        }
        const bool early = awaited.match != ReplyMatch::AnyBytes && EndedBeforeAReplyCould(skipped);
        DiscardInput(skipped);
        unsigned char frame[FRAME_LEN];
        ComRd(com, reinterpret_cast<char *>(frame), FRAME_LEN);
        if (!replyOutstanding || early || !IsAwaitedReply(frame, awaited))
            continue;
        replyOutstanding = false;
        DeliverAwaitedFrame(frame);
        // Bytes after the reply are not ours to keep.
        FlushInQ(com);
        return;
    }
}

int CheckComLine(const Words &packet)
{
    Request echo;
    echo.order = ORD_ECHO;
    echo.words = packet;
    echo.accepts = [](const Frame &frame) { return frame.sync == SENSOR_SYNC; };
    const Reply reply = Exchange(echo);
    int result = 0;
    if (reply.Answered()) {
        // The hardware request carries the echo's payload with the sensor's sync word first.
        Words carried = reply.frame.words;
        carried[0] = reply.frame.sync;
        CarryPacket(carried);
        SetSzStatus("Echo Check - Line Ok!");
        result = 1;
    } else if (reply.outcome == Outcome::Rejected) {
        SetSzStatus("read error - not sync byte 0xAA!");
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
