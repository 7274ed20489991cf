#include "calib/AnalogReset.h"

#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/Identification.h"
#include "link/LineTurns.h"
#include "link/Status.h"
#include "params/VideoArrays.h"
#include "ui/UserInterface.h"

namespace dazov {

constexpr int VIDEO_LINE_BYTES = 2 * VIDEO_SAMPLES;

static bool ResetAnswered()
{
    // The sensor takes the video-line code with a parameter packet as the reset.
    const auto written = [](bool) { ShowStatus("Reset Max/Min values..."); };
    if (SendsVideoInBlocksOf64()) {
        Request reset;
        reset.order = ORD_VIDEO256;
        reset.words = CarriedPacket();
        reset.test = LimitTest::Reached;
        reset.onWritten = written;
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
    line.onWritten = written;
    return ExchangeBlock(line).outcome == Outcome::Answered;
}

static void ResetMaxMin()
{
    SetSzStatus(ResetAnswered() ? "Reset of analog-output Max/Min OK!" : "Timeout-RS-232...");
    ShowSzStatus();
}

int CC_ButtonReset(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        WhenLineFree(ResetMaxMin);
    return 0;
}

} // namespace dazov
