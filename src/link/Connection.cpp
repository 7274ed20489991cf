/*
 * Picks the awaited reply out of the sensor's byte stream. Writing a command records its code and
 * time; the receive notification then peeks at the input, has it scanned together with the arrival
 * times, and removes only bytes that are delivered or dropped. File-wide variables describe the
 * exchange in progress, so one reply at most can be outstanding. ExpectReplyTo must run before the
 * write, and ForgetAwaitedReply after a wait that ended without a reply.
 */
#include "link/Connection.h"

#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/ReplyFraming.h"
#include "link/Status.h"
#include "serial/SerialLine.h"

#include <algorithm>
#include <optional>
#include <vector>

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

std::string ExplainOpenFailure(int openResult, const std::string &device, OpenCause cause)
{
    // Without a more telling cause the result is just error text and device: -7 gives "Cannot open
    // port: " followed by the device name.
    const std::string text = std::string(OpenErrorText(openResult)) + ": ";
    switch (cause) {
    case OpenCause::NoSuchDevice:
        return text + device + " is not there - plug in the adapter or choose another port";
    case OpenCause::PermissionDenied:
        return text + "no permission for " + device +
               " - add the user to the dialout group and log in again";
    case OpenCause::InUse:
        return text + device +
               " is in use by another program - close it there or choose another port";
    case OpenCause::NotSerial:
        return text + device + " is not a serial device - choose another port";
    case OpenCause::None:
    case OpenCause::Other:
        break;
    }
    return text + device;
}

// The event character works out as 0, the high byte of the sync word 0x00AA, which comes first on
// the line.
void InstallReceiveNotification()
{
    // Until the first byte of the sensor's sync word comes, every byte is read, and dated, when
    // it comes; after it, the rest of the frame is read once it can all be there.
    InstallComCallback(com, eventMask, NOTIFY_COUNT, SENSOR_SYNC >> 8, RX_Receive_Function,
                       nullptr);
}

void RemoveReceiveNotification()
{
    InstallComCallback(com, 0, 0, 0, nullptr, nullptr);
}

namespace {

AwaitedReply awaited = AwaitedReplyTo(0);
bool replyOutstanding = false;
double requestTime = 0.0;
bool unaskedBytesCame = false;
bool answeredAtLinePace = false;
std::optional<Frame> wrongAnswer;
double lookAgainAt = NEVER;

void DiscardInput(int count)
{
    char scratch[COM_BUF_LEN];
    while (count > 0) {
        const int got = ComRd(com, scratch, count < COM_BUF_LEN ? count : COM_BUF_LEN);
        // An empty queue or a failed read ends the loop, which could otherwise run forever on a
        // count that never falls.
        if (got <= 0)
            return;
        count -= got;
    }
}

// The flag is set even if the read fails, and lasts until the port is opened again, because it
// describes the line and not a single exchange.
void DiscardUnasked(int count)
{
    if (count > 0)
        unaskedBytesCame = true;
    DiscardInput(count);
}

} // namespace

std::vector<double> ArrivalTimes(int count)
{
    // A negative count, such as a failed queue query, gives an empty list.
    std::vector<double> times(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        times[std::size_t(i)] = ComArrivalTime(com, i);
    return times;
}

void ExpectReplyTo(int ord)
{
    awaited = AwaitedReplyTo(ord);
    replyOutstanding = true;
    requestTime = Timer();
    // A wrong answer to the previous command must not be reported as the answer to this one.
    wrongAnswer.reset();
    lookAgainAt = NEVER;
}

void ForgetAwaitedReply()
{
    replyOutstanding = false;
    lookAgainAt = NEVER;
}

LineTiming CurrentLineTiming()
{
    return {requestTime, ComByteTime(com), Timer(), unaskedBytesCame || answeredAtLinePace};
}

void DropBytesBeforeTheAnswer()
{
    const int waiting = GetInQLen(com);
    // No answer can begin before the whole request is out. At 19200 baud with ten bits a byte, 36
    // bytes take 18.75 ms, so a byte dated 10 ms after the request is early and one dated 20 ms is
    // kept.
    const double answerCanBegin = requestTime + ComByteTime(com) * FRAME_LEN;
    int early = 0;
    while (early < waiting && ComArrivalTime(com, early) < answerCanBegin)
        ++early;
    // Only a later byte shows that the line keeps pace; all at once, nothing tells them apart.
    if (early < waiting)
        DiscardUnasked(early);
}

void LookForTheReply()
{
    lookAgainAt = NEVER;
    unsigned char waiting[COM_BUF_LEN];
    // Another round follows only a full peek of 1024 bytes from which something was removed, since
    // more may be queued behind it.
    for (;;) {
        const int count = ComPeek(com, reinterpret_cast<char *>(waiting), COM_BUF_LEN);
        if (count <= 0)
            return;
        if (!replyOutstanding) {
            DiscardUnasked(count);
            if (count == COM_BUF_LEN)
                continue;
            return;
        }
        const std::vector<double> arrivals = ArrivalTimes(count);
        const ReplyScan scan =
            ScanForReply(waiting, arrivals.data(), count, awaited, CurrentLineTiming());
        // The first wrong answer since the request is kept; later ones do not replace it.
        if (scan.wrongAnswer >= 0 && !wrongAnswer)
            wrongAnswer = GetRxBuf(waiting + scan.wrongAnswer);
        // The read below starts at the front of the queue, so this drop must bring the reply
        // there: with five stray bytes ahead, drop and take are both 5. The index take still
        // refers to the peeked copy.
        DiscardUnasked(scan.drop);
        if (scan.take >= 0) {
            // The reply's last byte, at take + 35, is dated no sooner than a reply could end,
            // which shows arrival times following the line's pace. The flag then holds for later
            // exchanges until the port is reopened.
            if (arrivals[std::size_t(scan.take + FRAME_LEN - 1)] >=
                SoonestReplyEnd(CurrentLineTiming()))
                answeredAtLinePace = true;
            unsigned char frame[FRAME_LEN];
            ComRd(com, reinterpret_cast<char *>(frame), FRAME_LEN);
            replyOutstanding = false;
            DeliverAwaitedFrame(frame);
            // Bytes after the reply are not ours to keep.
            DiscardUnasked(GetInQLen(com));
            return;
        }
        // Frames that overlap leave the bytes unable to tell the reply: this wait takes none.
        if (scan.overlapped) {
            // lookAgainAt is still NEVER here, so the exchange is not woken for a held frame and
            // runs on until its limit or another ending.
            replyOutstanding = false;
            DiscardUnasked(GetInQLen(com));
            return;
        }
        // Exchange sleeps no longer than this time and then calls here again, so a held frame is
        // decided even if no further byte comes.
        lookAgainAt = scan.lookAgain;
        // A full peek may hide the rest of a frame behind what was dropped.
        if (scan.drop > 0 && count == COM_BUF_LEN)
            continue;
        return;
    }
}

double LookAgainAt()
{
    return lookAgainAt;
}

std::optional<Frame> WrongAnswerCame()
{
    return wrongAnswer;
}

void RX_Receive_Function(int /*port*/, int events, void * /*data*/)
{
    if (events & LWRS_RECEIVE)
        LookForTheReply();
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
        // Replaces the packet Exchange has just carried: reply words 7, 9, ... under sync 0x00AA
        // are carried as 0x00AA, 9, ..., and the first payload word is lost.
        carried[0] = reply.frame.sync;
        CarryPacket(carried);
        SetSzStatus("Echo Check - Line Ok!");
        result = 1;
    } else if (reply.outcome == Outcome::Rejected) {
        // Reached at once when the sync test above fails, or at the time limit when only a wrong
        // answer had come.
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
    // The queues are emptied before the notification is installed, because installing it reports
    // bytes already waiting.
    FlushInQ(port);
    FlushOutQ(port);
    SetCTSMode(port, 0);
    // What an earlier opening showed about the line's timing does not count for this one.
    unaskedBytesCame = answeredAtLinePace = false;
    InstallReceiveNotification();
    return result;
}

} // namespace dazov
