#pragma once

// Which bytes on the line are the reply a sender waits for. The sensor's reply frames start
// with its sync word 0x00AA and the code they answer; anything before such a header, and a
// frame that answers another code, is not the awaited reply.

#include <cstdint>

namespace dazov {

enum class ReplyMatch {
    AnyBytes,   // the line check: whatever 36 bytes come, it judges them itself
    SensorSync, // the hardware request: a frame of the sensor, it tests the code itself
    SameOrder,  // everyone else: a frame that answers the code sent
};

struct AwaitedReply
{
    ReplyMatch match;
    uint16_t order;
};

// What a command with this code waits for.
AwaitedReply AwaitedReplyTo(int order);
// The count of leading bytes that cannot belong to the awaited frame: up to the first place
// a header could begin, a header cut off at the end included.
int BytesBeforeFrame(const unsigned char *bytes, int count, ReplyMatch match);
// True when a whole frame that begins where BytesBeforeFrame points is the awaited reply.
bool IsAwaitedReply(const unsigned char *frame, AwaitedReply awaited);

} // namespace dazov
