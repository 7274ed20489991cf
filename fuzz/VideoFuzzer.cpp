// Video blocks: the CCD's video line read in 64-word or 256-word blocks as the video loop
// reads it, then drawn. Every sample whose two bytes came in the read is the word they
// make; every other sample keeps what it held. With the first byte's top bit set, the input
// instead drives the whole video loop until the sensor stops answering.

#include "support/FuzzProgram.h"
#include "support/LineScript.h"
#include "support/ScriptedLine.h"

#include "link/Connection.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "monitor/VideoCurve.h"
#include "monitor/VideoLoop.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace dazov;
using namespace fuzzing;

namespace {

constexpr uint8_t WHOLE_LOOP = 0x80;
constexpr int MAX_READS = 8;
constexpr int BLOCK = 64;
constexpr uint16_t BOARDS[] = {0, 100, 200, 400};

uint16_t Sentinel(int i)
{
    return uint16_t(0xA5A5 ^ (i * 0x0101));
}

void CheckSamples(int first, int count)
{
    Require(nBytesR >= 0 && nBytesR <= COM_BUF_LEN, "%d bytes read", nBytesR);
    const std::vector<unsigned char> &arrived = ArrivedBytes();
    const std::size_t from = ArrivedBeforeLastFlush();
    const int decoded = std::min(nBytesR / 2, count);
    Require(arrived.size() >= from + std::size_t(2 * decoded), "read more than arrived");
    const unsigned char *bytes = arrived.data() + from;
    for (int i = 0; i < VIDEO_SAMPLES; ++i) {
        const bool read = i >= first && i < first + decoded;
        const uint16_t expected = read ? WordAt(bytes, 2 * (i - first)) : Sentinel(i);
        Require(adcbuf[i] == expected, "sample %d is %04X, not %04X (block at %d, %d bytes)", i,
                adcbuf[i], expected, first, nBytesR);
    }
}

// A read as the video loop makes it, with the receive notification removed.
void ReadBlock(uint8_t choice)
{
    std::generate(adcbuf, adcbuf + VIDEO_SAMPLES, [i = 0]() mutable { return Sentinel(i++); });
    RemoveReceiveNotification();
    FlushInQ(com);
    if (choice & 0x04) {
        ReadData256();
        CheckSamples(0, VIDEO_SAMPLES);
    } else {
        const int offset = (choice & 0x03) * BLOCK;
        ReadData64(offset, offset + BLOCK == VIDEO_SAMPLES ? 1 : 0);
        CheckSamples(offset, BLOCK);
    }
    InstallReceiveNotification();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartProgram();
    DisplayPanel(pHandle);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    LineScript script(data, size);
    StartInput(script);
    RestoreStartValues();
    const uint8_t setup = script.TakeByte();
    pcbtype = BOARDS[setup & 0x03];
    ccdtype = setup & 0x04 ? RESTRICTED_SENSOR : 0;
    if (setup & WHOLE_LOOP) {
        PushVIDEO();
    } else {
        for (int read = 0; read < MAX_READS && !script.Exhausted(); ++read)
            ReadBlock(script.TakeByte());
        PlotVIDEOCurve(adcbuf, VideoPositions());
    }
    FinishInput();
    return 0;
}
