// Video blocks: the CCD's video line read in 64-word or 256-word blocks as the video loop
// reads it, then drawn. A sample changes only to a word whose two bytes came in the read,
// and a block that came correctly is read whole. With the first byte's top bit set, the input
// instead drives the whole video loop until the sensor stops answering.

#include "support/FuzzProgram.h"
#include "support/LineScript.h"
#include "support/ScriptedLine.h"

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
// that came correctly and alone is read from its first byte. Every other sample keeps its value.
// A read changes a leading run of the block's samples, so every sample up to the last one
// that changed was read, even one that happens to equal its old value.
void CheckSamples(int first, int count, const ScriptedReply &reply)
{
    int read = 0;
    for (int i = 0; i < VIDEO_SAMPLES; ++i) {
        if (adcbuf[i] == Sentinel(i))
            continue;
        Require(i >= first && i < first + count, "sample %d changed (block at %d)", i, first);
        read = i - first + 1;
    }
    std::vector<unsigned char> bytes;
    for (int i = first; i < first + read; ++i) {
        bytes.push_back(uint8_t(adcbuf[i] >> 8));
        bytes.push_back(uint8_t(adcbuf[i] & 0xFF));
    }
    const std::vector<unsigned char> &arrived = ArrivedBytes();
    const auto afterRequest = arrived.begin() + std::ptrdiff_t(reply.firstAfterRequest);
    Require(bytes.empty() || std::search(afterRequest, arrived.end(), bytes.begin(), bytes.end()) !=
                                 arrived.end(),
            "samples from %d are not bytes that came after the request", first);
    // A block is its bytes alone, at the line's pace: bytes beside it may belong to anything.
    if (reply.prompt && reply.paced && reply.bytes.size() == std::size_t(2 * count) &&
        ArrivedSources().size() == reply.firstAfterRequest + std::size_t(2 * count) &&
        CameFirst(reply, std::size_t(2 * count))) {
        for (int i = 0; i < count; ++i) {
            Require(adcbuf[first + i] == WordAt(reply.bytes.data(), 2 * i),
                    "a block that came correctly was not read from its start (sample %d)",
                    first + i);
        }
    }
}

// A read as the video loop makes it.
void ReadBlock(uint8_t choice, const LineScript &script)
{
    std::generate(adcbuf, adcbuf + VIDEO_SAMPLES, [i = 0]() mutable { return Sentinel(i++); });
    if (choice & 0x04) {
        ReadData256();
        CheckSamples(0, VIDEO_SAMPLES, script.Replies().back());
    } else {
        const int offset = (choice & 0x03) * BLOCK;
        ReadData64(offset, offset + BLOCK == VIDEO_SAMPLES ? 1 : 0);
        CheckSamples(offset, BLOCK, script.Replies().back());
    }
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
