#include "link/Exchange.h"

#include "link/CarriedPacket.h"
#include "link/Connection.h"
#include "serial/EventPump.h"
#include "serial/SerialLine.h"

#include <algorithm>
#include <optional>

namespace dazov {

namespace {

// A poll that must not pump events still should not spin: one byte takes about half a
// millisecond on the line.
constexpr double QUIET_POLL_INTERVAL = 0.0005;
// A wait this short is slept through without pumping events.
constexpr double SHORT_WAIT = 0.005;

std::optional<Frame> arrived;
LineLostListener lineLostListener;

// True when the whole frame went out.
bool WriteFrame(const FrameBytes &bytes)
{
    return ComWrt(com, reinterpret_cast<const char *>(bytes.data()), FRAME_LEN) == FRAME_LEN;
}

bool WriteRequest(int order, const Words &words)
{
    const FrameBytes bytes = FillTxBuf(order, words);
    // Before the write: the frame may start on the line before the write returns.
    ExpectReplyTo(order);
    return WriteFrame(bytes);
}

bool LimitPassed(double elapsed, double limit, LimitTest test)
{
    return test == LimitTest::Exceeded ? elapsed > limit : elapsed >= limit;
}

bool LineIsLost()
{
    if (!ComLineLost(com))
        return false;
    if (lineLostListener)
        lineLostListener();
    return true;
}

} // namespace

void DeliverAwaitedFrame(const unsigned char *frame)
{
    arrived = GetRxBuf(frame);
}

void SetLineLostListener(LineLostListener listener)
{
    lineLostListener = std::move(listener);
}

Reply Exchange(const Request &request)
{
    // Only the input is flushed: what waits in the output queue is a command that expects no
    // answer, such as a Send just before, and must still reach the sensor.
    FlushInQ(com);
    arrived.reset();
    CarryPacket(request.words);
    Reply reply;
    reply.written = WriteRequest(request.order, request.words);
    const double start = Timer();
    if (request.onWritten)
        request.onWritten(reply.written);
    for (;;) {
        // The reply comes as an event, so the pump may sleep until the limit, or until a frame
        // held back is to be decided.
        const double heldUntil = LookAgainAt() - Timer();
        ProcessSystemEventsFor(std::max(std::min(request.limit - reply.elapsed, heldUntil), 0.0));
        if (!arrived && Timer() >= LookAgainAt())
            LookForTheReply();
        reply.elapsed = Timer() - start;
        if (arrived) {
            reply.frame = *arrived;
            arrived.reset();
            if (!request.accepts || request.accepts(reply.frame)) {
                reply.outcome = Outcome::Answered;
                CarryPacket(reply.frame.words);
            } else {
                reply.outcome = Outcome::Rejected;
            }
            return reply;
        }
        if (LimitPassed(reply.elapsed, request.limit, request.test)) {
            const std::optional<Frame> wrong = WrongAnswerCame();
            reply.outcome = wrong ? Outcome::Rejected : Outcome::TimedOut;
            if (wrong)
                reply.frame = *wrong;
            break;
        }
        if (request.abandon && request.abandon()) {
            reply.outcome = Outcome::Abandoned;
            break;
        }
        if (LineIsLost()) {
            reply.outcome = Outcome::LineLost;
            break;
        }
    }
    // A reply that comes after the wait ended answers no one.
    ForgetAwaitedReply();
    return reply;
}

bool SendWithoutReply(int order, const Words &words)
{
    CarryPacket(words);
    return WriteFrame(FillTxBuf(order, words));
}

// The block's first byte wakes its wait, so it is dated when it came; the rest is awaited for
// the time it takes, and each byte after the block's length wakes the wait again.
static void BlockByteArrived(int, int, void *) {}

// A line or adapter with local echo hands the request back as it goes out, before an answer
// could have come. Bytes that came later are the answer, even when they look like the request.
static void DropEchoOf(const FrameBytes &request, bool &dropped)
{
    FrameBytes waiting{};
    if (dropped || ComPeek(com, reinterpret_cast<char *>(waiting.data()), FRAME_LEN) < FRAME_LEN ||
        waiting != request ||
        ComArrivalTime(com, FRAME_LEN - 1) >= SoonestReplyEnd(CurrentLineTiming())) {
        return;
    }
    ComRd(com, reinterpret_cast<char *>(waiting.data()), FRAME_LEN);
    dropped = true;
}

static int PollBlock(const BlockRequest &request, Block &block)
{
    const double start = Timer();
    const FrameBytes sent = FillTxBuf(request.order, request.words);
    bool echoDropped = false;
    int waiting = 0;
    double lookAgain = NEVER;
    for (;;) {
        const double untilLookAgain = lookAgain - Timer();
        if (untilLookAgain < SHORT_WAIT) {
            // The event pump's timers are too coarse for a few byte times of quiet.
            Delay(std::max(untilLookAgain, 0.0));
        } else if (request.pumpEvents) {
            ProcessSystemEventsFor(
                std::max(std::min(untilLookAgain, request.limit - block.elapsed), 0.0));
        } else {
            Delay(QUIET_POLL_INTERVAL);
        }
        DropEchoOf(sent, echoDropped);
        DropBytesBeforeTheAnswer();
        waiting = std::max(GetInQLen(com), 0);
        block.elapsed = Timer() - start;
        const BlockJudgement judgement =
            JudgeBlock(ArrivalTimes(waiting).data(), waiting, request.bytes, CurrentLineTiming());
        if (judgement.verdict == BlockVerdict::Block) {
            block.outcome = Outcome::Answered;
            break;
        }
        if (judgement.verdict == BlockVerdict::NotTheBlock) {
            block.outcome = Outcome::Rejected;
            break;
        }
        // Nothing more comes from a lost line.
        if (LineIsLost()) {
            block.outcome = Outcome::LineLost;
            break;
        }
        if (block.elapsed > request.limit) {
            block.outcome = Outcome::TimedOut;
            break;
        }
        lookAgain = judgement.lookAgain;
    }
    return waiting;
}

Block ExchangeBlock(const BlockRequest &request)
{
    // The frame notification would take the block's first 36 bytes for a frame.
    InstallComCallback(com, LWRS_RECEIVE, std::max(request.bytes, 1), -1, BlockByteArrived,
                       nullptr);
    FlushInQ(com);
    Block block;
    block.written = WriteRequest(request.order, request.words);
    if (request.onWritten)
        request.onWritten(block.written);
    block.waiting = PollBlock(request, block);
    // What is not the block is read by no one.
    const int toRead =
        block.outcome == Outcome::Rejected ? 0 : std::min(block.waiting, COM_BUF_LEN);
    if (toRead > 0) {
        block.bytes.resize(std::size_t(toRead));
        const int got = ComRd(com, reinterpret_cast<char *>(block.bytes.data()), toRead);
        block.bytes.resize(std::size_t(std::max(got, 0)));
    }
    ForgetAwaitedReply();
    InstallReceiveNotification();
    return block;
}

} // namespace dazov
