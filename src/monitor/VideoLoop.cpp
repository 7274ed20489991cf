#include "monitor/VideoLoop.h"

#include "link/Connection.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "monitor/LineGraph.h"
#include "monitor/Measurement.h"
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

// Boards 0 and 100 send the line in four blocks; their order 11 resets the analog output.
static bool ReadsBlocksOf64()
{
    return pcbtype == 0 || pcbtype == 100;
}

// Only samples whose two bytes came in this read change: bytes left in the buffer by an
// earlier reply must not pass for live ones.
static void DecodeSamples(int first, int count)
{
    const int arrived = std::min(std::max(nBytesR, 0) / 2, count);
    for (int i = 0; i < arrived; ++i)
        adcbuf[first + i] = WordAt(szReadBuf, 2 * i);
}

static void ReadBlock(int ord, const uint16_t (&words)[PNUM], int first, int count,
                      const BlockTexts &texts)
{
    const int bytes = 2 * count;
    SendCommand(com, ord, words);
    ShowStatus(texts.waiting);
    PollBlock(bytes, TIMEOUT, true, texts.timeout);
    if (nBytesR == bytes)
        SetSzStatus(texts.received);
    DecodeSamples(first, count);
    ShowSzStatus();
}

int ReadData64(int offset, int lastBlock)
{
    const uint16_t words[PNUM] = {uint16_t(offset), uint16_t(lastBlock)};
    ReadBlock(ORD_VIDEO64, words, offset, BLOCK_SAMPLES, BLOCK64_TEXTS);
    return 1;
}

int ReadData256()
{
    const uint16_t words[PNUM] = {};
    ReadBlock(ORD_VIDEO256, words, 0, VIDEO_SAMPLES, BLOCK256_TEXTS);
    return 1;
}

// The packet is not refreshed: from the second pass on it carries the previous reply.
static void ExchangeMeasurement()
{
    SendCommand(com, ORD_RUN);
    if (!AwaitReply(TIMEOUT, LimitTest::Exceeded)) {
        ShowStatus("Timeout RS232-Line!");
        stop_flag = 1;
    }
    CopyPPtoMeasVars();
}

// The notification would take a block's first 36 bytes for a reply frame.
static void ReadVideoLine()
{
    RemoveReceiveNotification();
    FlushInQ(com);
    FlushOutQ(com);
    if (ReadsBlocksOf64()) {
        for (int offset = 0; offset < VIDEO_SAMPLES; offset += BLOCK_SAMPLES)
            ReadData64(offset, offset + BLOCK_SAMPLES == VIDEO_SAMPLES ? 1 : 0);
    } else {
        ReadData256();
    }
    InstallReceiveNotification();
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

    // A Stop lets the pass finish: stop_flag is looked at only here at its end.
    do {
        ExchangeMeasurement();
        ReadVideoLine();
        PlotVIDEOBarGraph();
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
    if (event == EVENT_COMMIT)
        PushVIDEO();
    return 0;
}

} // namespace dazov
