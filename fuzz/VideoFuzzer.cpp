// Video blocks: the CCD's video line read in 64-word or 256-word blocks as the video loop
// reads it, then drawn. A sample changes only to a word whose two bytes came in the read,
// and a block that came correctly is read whole. With the first byte's top bit set, the input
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

// The samples read are words of bytes that came, in order, after the request, and a block
// that came correctly is read from its first byte. Every other sample keeps its value.
void CheckSamples(int first, int count, const Reply &reply)
{
    Require(nBytesR >= 0 && nBytesR <= COM_BUF_LEN, "%d bytes read", nBytesR);
    const int decoded = std::min(nBytesR / 2, count);
    std::vector<unsigned char> read;
    for (int i = 0; i < VIDEO_SAMPLES; ++i) {
        if (i >= first && i < first + decoded) {
            read.push_back(uint8_t(adcbuf[i] >> 8));
            read.push_back(uint8_t(adcbuf[i] & 0xFF));
        } else {
            Require(adcbuf[i] == Sentinel(i), "sample %d changed (block at %d, %d bytes read)", i,
                    first, nBytesR);
        }
    }
    const std::vector<unsigned char> &arrived = ArrivedBytes();
    const auto afterRequest = arrived.begin() + std::ptrdiff_t(reply.firstAfterRequest);
    const auto found = std::search(afterRequest, arrived.end(), read.begin(), read.end());
    Require(read.empty() || found != arrived.end(),
            "samples from %d are not bytes that came after the request", first);
    if (reply.prompt && CameFirst(reply, std::size_t(2 * count))) {
        Require(decoded == count && found == afterRequest,
                "a block that came correctly was not read from its start (%d bytes read)", nBytesR);
    }
}

// A read as the video loop makes it, with the receive notification removed.
void ReadBlock(uint8_t choice, const LineScript &script)
{
    std::generate(adcbuf, adcbuf + VIDEO_SAMPLES, [i = 0]() mutable { return Sentinel(i++); });
    RemoveReceiveNotification();
    FlushInQ(com);
    if (choice & 0x04) {
        ReadData256();
        CheckSamples(0, VIDEO_SAMPLES, script.Replies().back());
    } else {
        const int offset = (choice & 0x03) * BLOCK;
        ReadData64(offset, offset + BLOCK == VIDEO_SAMPLES ? 1 : 0);
        CheckSamples(offset, BLOCK, script.Replies().back());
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
            ReadBlock(script.TakeByte(), script);
        PlotVIDEOCurve(adcbuf, VideoPositions());
    }
    FinishInput();
    return 0;
}
