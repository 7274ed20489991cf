#include "monitor/VideoLoop.h"

#include "link/CarriedPacket.h"
#include "link/Connection.h"
#include "link/Exchange.h"
#include "link/Identification.h"
#include "link/LineTurns.h"
#include "link/Status.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoCurve.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"
#include "serial/EventPump.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dazov {

constexpr int BLOCK_SAMPLES = 64;

struct BlockTexts
{
    const char *waiting;
    const char *timeout;
    const char *received;
};

constexpr BlockTexts BLOCK64_TEXTS{"Waiting for Data[64] ...",
                                   "Timeout-RS-232 while reading 64 data-words!",
                                   "Data[64] block received!"};
constexpr BlockTexts BLOCK256_TEXTS{"Waiting for Data[256] ...",
                                    "Timeout-RS-232 while reading 256 data-words!",
                                    "Data[256] block received!"};

// Only samples whose two bytes came in this read change: bytes left from an earlier reply
// must not pass for live ones.
static void DecodeSamples(int first, int count, const std::vector<unsigned char> &bytes)
{
    const int arrived = std::min(int(bytes.size()) / 2, count);
    for (int i = 0; i < arrived; ++i)
        adcbuf[first + i] = WordAt(bytes.data(), 2 * i);
    MarkSamplesArrived(first, arrived);
}

static void ReadBlock(int ord, const Words &words, int first, int count, const BlockTexts &texts)
{
    BlockRequest read;
    read.order = ord;
    read.words = words;
    read.bytes = 2 * count;
    read.onWritten = [&texts](bool) { ShowStatus(texts.waiting); };
    const Block block = ExchangeBlock(read);
    // More bytes than the block, or bytes sooner than the line carries them, are not the
    // block: nothing is decoded, and neither text fits.
    if (block.outcome == Outcome::TimedOut || block.outcome == Outcome::LineLost)
        SetSzStatus(texts.timeout);
    if (block.Complete(read.bytes))
        SetSzStatus(texts.received);
    DecodeSamples(first, count, block.bytes);
    ShowSzStatus();
}

int ReadData64(int offset, int lastBlock)
{
    const Words words = {uint16_t(offset), uint16_t(lastBlock)};
    ReadBlock(ORD_VIDEO64, words, offset, BLOCK_SAMPLES, BLOCK64_TEXTS);
    return 1;
}

int ReadData256()
{
    ReadBlock(ORD_VIDEO256, Words{}, 0, VIDEO_SAMPLES, BLOCK256_TEXTS);
    return 1;
}

// The packet is not refreshed: from the second pass on it carries the previous reply.
static Reply ExchangeMeasurement()
{
    Request run;
    run.order = ORD_RUN;
    run.words = CarriedPacket();
    const Reply reply = Exchange(run);
    if (!reply.Answered()) {
        ShowStatus("Timeout RS232-Line!");
        stop_flag = 1;
    }
    return reply;
}

static void ReadVideoLine()
{
    if (SendsVideoInBlocksOf64()) {
        for (int offset = 0; offset < VIDEO_SAMPLES; offset += BLOCK_SAMPLES)
            ReadData64(offset, offset + BLOCK_SAMPLES == VIDEO_SAMPLES ? 1 : 0);
    } else {
        ReadData256();
    }
}

void PushVIDEO()
{
    SetCtrlAttribute(pHandle, "StripChart", ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, "VideoGraph", ATTR_VISIBLE, 1);
    DimLoopLockedControls(1);
    SelectRamTarget();
    const double lastPixel = ccdtype == RESTRICTED_SENSOR ? pixE : ccdmaxpixel;
    SetAxisScalingMode(pHandle, "VideoGraph", VAL_XAXIS, VAL_MANUAL, 1.0, lastPixel);
    stop_flag = 0;

    // A Stop lets the pass finish: stop_flag is looked at only here at its end. Commands
    // asked for during a pass get the line when it ends.
    do {
        LineTurn turn;
        const Reply reply = ExchangeMeasurement();
        ReadVideoLine();
        if (reply.Answered())
            TakeMeasurement(reply.frame.words, MeasuredBy::VideoLoop);
        PlotVIDEOCurve(adcbuf, VideoPositions());
        ProcessSystemEvents();
    } while (stop_flag == 0);

    DimLoopLockedControls(0);
    InstallReceiveNotification();
    FlushOutQ(com);
    FlushInQ(com);
}

int CC_BTNVideo(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT && !LoopRuns())
        LoopWhenLineFree(PushVIDEO);
    return 0;
}

} // namespace dazov
