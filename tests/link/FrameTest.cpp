#include "link/Frame.h"
#include "HexBytes.h"
#include "params/Packet.h"
#include "params/ParamVars.h"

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
    dazov::sync = 0x55;
    CopyVarsToPP();
    FillTxBuf(ORD_GET_RAM, pp);
    EXPECT_EQ(HexBytes(szWriteBuf, FRAME_LEN),
              "00 55 00 02 01 F4 00 00 02 00 00 00 00 01 00 01 00 01 04 00 02 00 00 64 "
              "00 00 00 01 10 68 26 DE 00 01 04 00");
}

TEST(Frame, PayloadsSetBySender)
{
    dazov::sync = 0x55;
    const uint16_t lastVideoBlock[PNUM] = {192, 1};
    FillTxBuf(ORD_VIDEO64, lastVideoBlock);
    EXPECT_EQ(HexBytes(szWriteBuf, 8), "00 55 00 09 00 C0 00 01");
    for (int i = 8; i < FRAME_LEN; ++i)
        EXPECT_EQ(szWriteBuf[i], 0) << i;

    const uint16_t zeros[PNUM] = {};
    FillTxBuf(ORD_VIDEO256, zeros);
    EXPECT_EQ(HexBytes(szWriteBuf, 4), "00 55 00 0B");
    for (int i = 4; i < FRAME_LEN; ++i)
        EXPECT_EQ(szWriteBuf[i], 0) << i;
}

TEST(Frame, OnlyLowSixteenBitsOfOrderAndSync)
{
    dazov::sync = 0x12355;
    const uint16_t words[PNUM] = {64000};
    FillTxBuf(0x10008, words);
    EXPECT_EQ(HexBytes(szWriteBuf, 6), "23 55 00 08 FA 00");
    dazov::sync = 0x55;
}

TEST(Frame, ReplyPayloadDecodedWhateverTheHeader)
{
    for (int i = 0; i < FRAME_LEN; ++i)
        szReadBuf[i] = uint8_t(0xF0 + i);
    GetRxBuf(PNUM);
    for (int i = 0; i < PNUM; ++i)
        EXPECT_EQ(pp[i], uint8_t(0xF0 + 4 + 2 * i) << 8 | uint8_t(0xF0 + 5 + 2 * i)) << i;
}

TEST(Frame, PacketRoundTripKeepsEveryVariable)
{
    uint16_t *vars[PNUM] = {&power, &rs232Mode, &vThd, &anaMode, &polarity, &eMode,
                            &eBeg,  &eEnd,      &tVal, &tTol,    &para11,   &eHardware,
                            &slope, &intersect, &pixB, &pixE};
    for (int i = 0; i < PNUM; ++i)
        *vars[i] = uint16_t(0x8001 + 977 * i);
    CopyVarsToPP();
    for (int i = 0; i < PNUM; ++i)
        EXPECT_EQ(pp[i], uint16_t(0x8001 + 977 * i)) << "word " << i;
    for (uint16_t *var : vars)
        *var = 0;
    CopyPPtoVars();
    for (int i = 0; i < PNUM; ++i)
        EXPECT_EQ(*vars[i], uint16_t(0x8001 + 977 * i)) << "word " << i;
}
