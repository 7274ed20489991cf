/*
 * Reads the video line in blocks, decodes the bytes that came into adcbuf and marks those samples
 * as arrived. Depending on the board, the line takes four requests of 64 samples or one of 256,
 * and both go through the same block read. A mark stays until ForgetVideoLine, so after a short
 * read the samples that did not come keep their earlier values and still count as arrived.
 */
#include "monitor/VideoLine.h"

#include "link/Exchange.h"
#include "link/Identification.h"
#include "link/Status.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace dazov {

uint16_t adcbuf[VIDEO_SAMPLES];
static std::bitset<VIDEO_SAMPLES> arrived;

constexpr int BLOCK_SAMPLES = 64;

// The upper end is cut at VIDEO_SAMPLES, but `first` must not be negative.
void MarkSamplesArrived(int first, int count)
{
    for (int i = first; i < first + count && i < VIDEO_SAMPLES; ++i)
        arrived.set(std::size_t(i));
}

bool SampleArrived(int sample)
{
    return arrived[std::size_t(sample)];
}

// Only the marks go; the old values stay in adcbuf until they are overwritten.
void ForgetVideoLine()
{
    arrived.reset();
}

const double *VideoPositions()
{
    return ccdtype == RESTRICTED_SENSOR ? xSArray : xArray;
}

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
    // Two bytes make a sample, and an odd last byte is dropped: 101 bytes of a 64-sample block
    // change 50 samples.
    const int came = std::min(int(bytes.size()) / 2, count);
    for (int i = 0; i < came; ++i)
        adcbuf[first + i] = WordAt(bytes.data(), 2 * i);
    MarkSamplesArrived(first, came);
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

// The result is 1 even when the block failed; a failure shows only in the status text and in the
// samples left unchanged.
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

void ReadVideoLine()
{
    if (SendsVideoInBlocksOf64()) {
        // Offsets 0, 64, 128 and 192; only the last is sent with the flag 1.
        for (int offset = 0; offset < VIDEO_SAMPLES; offset += BLOCK_SAMPLES)
            ReadData64(offset, offset + BLOCK_SAMPLES == VIDEO_SAMPLES ? 1 : 0);
    } else {
        ReadData256();
    }
}

} // namespace dazov
