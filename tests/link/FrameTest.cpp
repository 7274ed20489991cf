/*
 * Pins down the byte layout of a command frame, the decoding of a received one, and the mapping
 * between parameter words and global variables. FillTxBuf writes sync word, order and sixteen
 * words high byte first; GetRxBuf takes them apart again. The parameter variables are globals, so
 * the tests that depend on them assign them first.
 */
#include "link/Frame.h"
#include "HexBytes.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"

#include <gtest/gtest.h>
#include <string>

using namespace dazov;

namespace {

void SetStartValues()
{
    power = 500, rs232Mode = 0, vThd = 512, anaMode = 0, polarity = 1, eMode = 1, eBeg = 1;
    eEnd = 1024, tVal = 512, tTol = 100, para11 = 0, eHardware = 1, slope = 4200;
    intersect = 9950, pixB = 1, pixE = 1024;
}

} // namespace

TEST(Frame, StartValuesAsParameterRequest)
{
    SetStartValues();
    // The high byte goes first: power 500 becomes 01 F4, slope 4200 becomes 10 68, intersect 9950
    // becomes 26 DE.
    const FrameBytes frame = FillTxBuf(ORD_GET_RAM, CurrentParameters().words);
    EXPECT_EQ(HexBytes(frame.data(), FRAME_LEN),
              "00 55 00 02 01 F4 00 00 02 00 00 00 00 01 00 01 00 01 04 00 02 00 00 64 "
              "00 00 00 01 10 68 26 DE 00 01 04 00");
}

TEST(Frame, PayloadsSetBySender)
{
    const FrameBytes block = FillTxBuf(ORD_VIDEO64, Words{192, 1});
    EXPECT_EQ(HexBytes(block.data(), 8), "00 55 00 09 00 C0 00 01");
    for (int i = 8; i < FRAME_LEN; ++i)
        EXPECT_EQ(block[i], 0) << i;

    const FrameBytes line = FillTxBuf(ORD_VIDEO256, Words{});
    EXPECT_EQ(HexBytes(line.data(), 4), "00 55 00 0B");
    for (int i = 4; i < FRAME_LEN; ++i)
        EXPECT_EQ(line[i], 0) << i;
}

TEST(Frame, OnlyLowSixteenBitsOfOrder)
{
    // The order field holds 16 bits, so 0x10008 goes out as 00 08.
    const FrameBytes frame = FillTxBuf(0x10008, Words{64000});
    EXPECT_EQ(HexBytes(frame.data(), 6), "00 55 00 08 FA 00");
}

TEST(Frame, ReplyDecodedWhateverTheHeader)
{
    unsigned char bytes[FRAME_LEN];
    // The cast wraps from byte 16 on (0xF0 + 16 gives 0x00), so word 6 is expected as 0x0001.
    for (int i = 0; i < FRAME_LEN; ++i)
        bytes[i] = uint8_t(0xF0 + i);
    const Frame frame = GetRxBuf(bytes);
    EXPECT_EQ(frame.sync, 0xF0F1);
    EXPECT_EQ(frame.order, 0xF2F3);
    for (int i = 0; i < PNUM; ++i)
        EXPECT_EQ(frame.words[i], uint8_t(0xF0 + 4 + 2 * i) << 8 | uint8_t(0xF0 + 5 + 2 * i)) << i;
}

TEST(Frame, ParameterSetRoundTripKeepsEveryVariable)
{
    uint16_t *vars[PNUM] = {&power, &rs232Mode, &vThd, &anaMode, &polarity, &eMode,
                            &eBeg,  &eEnd,      &tVal, &tTol,    &para11,   &eHardware,
                            &slope, &intersect, &pixB, &pixE};
    // Sixteen different values, 32769 up to 47424, so two swapped variables show.
    for (int i = 0; i < PNUM; ++i)
        *vars[i] = uint16_t(0x8001 + 977 * i);
    const ParameterSet set = CurrentParameters();
    for (int i = 0; i < PNUM; ++i)
        EXPECT_EQ(set.words[i], uint16_t(0x8001 + 977 * i)) << "word " << i;
    // Zeroed so that the values found below must come from SetCurrentParameters.
    for (uint16_t *var : vars)
        *var = 0;
    SetCurrentParameters(set);
    for (int i = 0; i < PNUM; ++i)
        EXPECT_EQ(*vars[i], uint16_t(0x8001 + 977 * i)) << "word " << i;
}
