#include "link/ReplyFraming.h"

#include "link/Frame.h"

#include <algorithm>

namespace dazov {

namespace {

constexpr unsigned char SENSOR_SYNC_HIGH = 0x00;
constexpr unsigned char SENSOR_SYNC_LOW = 0xAA;
constexpr int HEADER_LEN = 4;
// How long the line must stay quiet before a frame with the start of another one inside is
// taken: the rest of a frame at the line's pace, and an adapter's latency timer.
constexpr double ADAPTER_LATENCY = 0.020;
// A sensor's clock may run a little fast: a block may come this much sooner than nominal.
constexpr double CLOCK_TOLERANCE = 0.02;
constexpr int BLOCK_SLACK_BYTES = 2;
// A sensor sends nothing after a block; a few byte times of quiet show it did not.
constexpr int BLOCK_SETTLE_BYTES = 2;

bool HeaderCouldStart(const unsigned char *bytes, int left, uint16_t order)
{
    const unsigned char header[HEADER_LEN] = {SENSOR_SYNC_HIGH, SENSOR_SYNC_LOW,
                                              uint8_t(order >> 8), uint8_t(order & 0xFF)};
    return std::equal(bytes, bytes + std::min(left, HEADER_LEN), header);
}

bool WholeHeaderAt(const unsigned char *bytes, int left, uint16_t order)
{
    return left >= HEADER_LEN && HeaderCouldStart(bytes, left, order);
}

// The reply's first byte can come at the soonest when the request's 36 bytes went out.
bool BeganBeforeAnAnswerCould(const double *arrivals, int start, const LineTiming &timing)
{
    return arrivals[start] < timing.request + timing.byteTime * FRAME_LEN;
}

bool CameSoonerThanAReply(const double *arrivals, int start, const LineTiming &timing)
{
    return arrivals[start + FRAME_LEN - 1] < SoonestReplyEnd(timing);
}

bool CameAtTheLinesPace(const double *arrivals, int start, const LineTiming &timing)
{
    return arrivals[start + FRAME_LEN - 1] - arrivals[start] >= timing.byteTime;
}

// At the line's pace, bytes that began before an answer could were already on their way.
bool WasOnItsWayBefore(const double *arrivals, int start, const LineTiming &timing)
{
    return BeganBeforeAnAnswerCould(arrivals, start, timing) &&
           CameAtTheLinesPace(arrivals, start, timing);
}

// Where the header of another frame answering the same code begins inside this one, or -1.
int InnerHeader(const unsigned char *bytes, int start, int count, uint16_t order)
{
    const int last = std::min(start + FRAME_LEN - HEADER_LEN, count - HEADER_LEN);
    for (int k = start + 1; k <= last; ++k) {
        if (WholeHeaderAt(bytes + k, count - k, order))
            return k;
    }
    return -1;
}

int WrongAnswerAmong(const unsigned char *bytes, const double *arrivals, int count, int firstHeader,
                     AwaitedReply awaited, const LineTiming &timing)
{
    switch (awaited.wrongAnswer) {
    case WrongAnswer::None:
        return -1;
    case WrongAnswer::AnyBytes:
        // 36 bytes without the header in them: the peer answers with another sync word,
        // unless they were all on the line before the request. Only if no reply comes later
        // does it count.
        if (count < FRAME_LEN || WasOnItsWayBefore(arrivals, 0, timing))
            return -1;
        for (int p = 0; p <= FRAME_LEN - HEADER_LEN; ++p) {
            if (WholeHeaderAt(bytes + p, count - p, awaited.order))
                return -1;
        }
        return 0;
    case WrongAnswer::SensorFrame:
        for (int p = 0; p < firstHeader && p + FRAME_LEN <= count; ++p) {
            if (bytes[p] == SENSOR_SYNC_HIGH && bytes[p + 1] == SENSOR_SYNC_LOW &&
                !WasOnItsWayBefore(arrivals, p, timing))
                return p;
        }
        return -1;
    }
    return -1;
}

} // namespace

double SoonestReplyEnd(const LineTiming &timing)
{
    return timing.request + timing.byteTime * (2 * FRAME_LEN - 1);
}

AwaitedReply AwaitedReplyTo(int order)
{
    switch (order) {
    case ORD_ECHO:
        return {uint16_t(order), WrongAnswer::AnyBytes};
    case ORD_HARDWARE:
        return {uint16_t(order), WrongAnswer::SensorFrame};
    default:
        return {uint16_t(order), WrongAnswer::None};
    }
}

int BytesBeforeFrame(const unsigned char *bytes, int count, uint16_t order)
{
    for (int k = 0; k < count; ++k) {
        if (HeaderCouldStart(bytes + k, count - k, order))
            return k;
    }
    return count;
}

ReplyScan ScanForReply(const unsigned char *bytes, const double *arrivals, int count,
                       AwaitedReply awaited, const LineTiming &timing)
{
    ReplyScan scan;
    int position = 0;
    int held = -1;
    for (;;) {
        const int start =
            position + BytesBeforeFrame(bytes + position, count - position, awaited.order);
        if (position == 0)
            scan.wrongAnswer = WrongAnswerAmong(bytes, arrivals, count, start, awaited, timing);
        scan.drop = held >= 0 ? held : start;
        if (count - start < FRAME_LEN)
            break;
        // Only its header is passed over: the reply may begin inside it.
        if (WasOnItsWayBefore(arrivals, start, timing)) {
            position = start + 1;
            continue;
        }
        const int inner = InnerHeader(bytes, start, count, awaited.order);
        if (inner >= 0) {
            if (count - inner >= FRAME_LEN) {
                scan.overlapped = true;
                scan.drop = count;
                return scan;
            }
            const double settled =
                arrivals[count - 1] + FRAME_LEN * timing.byteTime + ADAPTER_LATENCY;
            if (timing.now < settled) {
                scan.lookAgain = settled;
                return scan;
            }
        }
        const bool paced = CameAtTheLinesPace(arrivals, start, timing);
        if (!CameSoonerThanAReply(arrivals, start, timing) ||
            (!timing.earlyFramesSuspect && !paced)) {
            scan.take = scan.drop = start;
            return scan;
        }
        // The first such frame is the one that can be the reply: later ones came with it.
        if (held < 0 && !paced)
            held = start;
        position = start + FRAME_LEN;
    }
    if (held >= 0) {
        if (timing.now >= SoonestReplyEnd(timing))
            scan.take = held;
        else
            scan.lookAgain = SoonestReplyEnd(timing);
    }
    return scan;
}

BlockJudgement JudgeBlock(const double *arrivals, int count, int length, const LineTiming &timing)
{
    BlockJudgement judgement;
    if (count < length || length <= 0)
        return judgement;
    if (count > length) {
        judgement.verdict = BlockVerdict::NotTheBlock;
        return judgement;
    }
    const int byteTimes = FRAME_LEN + length;
    const double soonest = timing.request + timing.byteTime * (byteTimes * (1.0 - CLOCK_TOLERANCE) -
                                                               BLOCK_SLACK_BYTES);
    const double complete = arrivals[length - 1];
    const bool soon = complete < soonest;
    if (soon && complete - arrivals[0] >= timing.byteTime) {
        judgement.verdict = BlockVerdict::NotTheBlock;
        return judgement;
    }
    // Bytes that keep coming after the block's length show that something else came with it.
    double decideAt = complete + BLOCK_SETTLE_BYTES * timing.byteTime;
    // In one piece that soon, and suspect: still alone when the block can be there.
    if (soon && timing.earlyFramesSuspect)
        decideAt = std::max(decideAt, soonest);
    if (timing.now < decideAt) {
        judgement.verdict = BlockVerdict::Hold;
        judgement.lookAgain = decideAt;
        return judgement;
    }
    judgement.verdict = BlockVerdict::Block;
    return judgement;
}

} // namespace dazov
