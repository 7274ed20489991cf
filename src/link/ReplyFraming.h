#pragma once

// Which bytes on the line are the reply a sender waits for. The sensor's reply frames start
// with its sync word 0x00AA and the code they answer; anything before such a header, and a
// frame that answers another code, is not the awaited reply. Timing decides too: on a
// 19200-baud line nothing can answer a request before the request and its reply have both
// crossed the line, and a raw block cannot come faster than its bytes take.

#include <cstdint>
#include <limits>

namespace dazov {

// What else, when the awaited frame never comes, shows that the peer answered wrongly.
enum class WrongAnswer {
    None,
    AnyBytes,    // the line check: 36 bytes without the awaited header (a wrong sync word)
    SensorFrame, // the hardware request: a frame of the sensor with another code
};

struct AwaitedReply
{
    uint16_t order;
    WrongAnswer wrongAnswer;
};

// What a command with this code waits for.
AwaitedReply AwaitedReplyTo(int order);

// The count of leading bytes that cannot belong to the frame answering this code: up to the
// first place its header could begin, a header cut off at the end included.
int BytesBeforeFrame(const unsigned char *bytes, int count, uint16_t order);

struct LineTiming
{
    double request = 0.0;  // when the request was written
    double byteTime = 0.0; // one character on the line
    double now = 0.0;
    // The peer has answered no sooner than the line allows, or the line has carried bytes
    // nobody asked for: a frame in one piece that came sooner than a reply can be complete is
    // then suspect, though a peer faster than the line would send just that.
    bool earlyFramesSuspect = false;
};

// The reply's last byte can come at the soonest when the request's 36 bytes went out and the
// reply's 36 came back; a byte time less, since the clock dates a byte when it is read.
double SoonestReplyEnd(const LineTiming &timing);

constexpr double NEVER = std::numeric_limits<double>::infinity();

struct ReplyScan
{
    int drop = 0;             // leading bytes that are not the reply and can go
    int take = -1;            // where the reply begins, or -1
    double lookAgain = NEVER; // a frame held back is decided then, unless bytes come first
    int wrongAnswer = -1;     // where 36 bytes begin that answer the request wrongly, or -1
    bool overlapped = false;  // two complete frames overlapped: either may be the reply
};

// Finds the reply among the waiting bytes, each with the time it came. A reply's first byte
// cannot come before the request has crossed the line, nor its last before the reply has too:
// - a frame whose bytes came at the line's pace but began sooner was on its way before the
//   request: its header is passed over;
// - a frame that came in one piece sooner than a reply can be complete is taken at once, from a
//   peer faster than the line, unless such frames are suspect: then it waits until a reply can
//   be complete, and a frame complete by then takes its place;
// - when another header of the awaited kind begins inside a frame, the bytes cannot tell which
//   one is the reply: if both are complete neither is taken, nor anything after them; if the
//   inner one stays incomplete while the line is quiet, the first one is.
ReplyScan ScanForReply(const unsigned char *bytes, const double *arrivals, int count,
                       AwaitedReply awaited, const LineTiming &timing);

enum class BlockVerdict { Incomplete, Block, NotTheBlock, Hold };

struct BlockJudgement
{
    BlockVerdict verdict = BlockVerdict::Incomplete;
    double lookAgain = NEVER; // Hold: when to judge again
};

// Whether the waiting bytes are the raw block of this length answering the request: more bytes
// than the block, or its length complete sooner than the line can carry it, is not the block.
BlockJudgement JudgeBlock(const double *arrivals, int count, int length, const LineTiming &timing);

} // namespace dazov
