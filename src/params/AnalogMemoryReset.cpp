#include "params/AnalogMemoryReset.h"

#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/Identification.h"
#include "params/VideoArrays.h"

namespace dazov {

constexpr int VIDEO_LINE_BYTES = 2 * VIDEO_SAMPLES;

bool ResetAnalogMemory(const std::function<void(bool written)> &onWritten)
{
    // The sensor takes the video-line code with a parameter packet as the reset.
    if (SendsVideoInBlocksOf64()) {
        Request reset;
        reset.order = ORD_VIDEO256;
        reset.words = CarriedPacket();
        reset.test = LimitTest::Reached;
        reset.onWritten = onWritten;
        const Reply reply = Exchange(reset);
        // A reply seen only in a pass that also passes the limit counts as late.
        return reply.Answered() && reply.elapsed <= TIMEOUT;
    }
    // Boards without the reset answer with the whole line: only all of it, and nothing else,
    // is an answer; a few stray bytes are not.
    BlockRequest line;
    line.order = ORD_VIDEO256;
    line.words = CarriedPacket();
    line.bytes = VIDEO_LINE_BYTES;
    line.onWritten = onWritten;
    return ExchangeBlock(line).outcome == Outcome::Answered;
}

} // namespace dazov
