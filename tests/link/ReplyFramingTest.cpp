#include "link/ReplyFraming.h"
#include "link/Frame.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace dazov;

namespace {

// "00 AA 00 02" as bytes; a frame's payload is filled up with zero bytes.
std::vector<unsigned char> Bytes(const std::string &hex, int length = 0)
{
    std::vector<unsigned char> bytes;
    std::istringstream in(hex);
    for (std::string byte; in >> byte;)
        bytes.push_back(static_cast<unsigned char>(std::stoi(byte, nullptr, 16)));
    if (int(bytes.size()) < length)
        bytes.resize(length, 0);
    return bytes;
}

} // namespace

TEST(ReplyFraming, BytesBeforeFrameSkipToWhereAHeaderCanBegin)
{
    const struct
    {
        const char *bytes;
        ReplyMatch match;
        int skipped;
    } cases[] = {
        {"00 AA 00 02 01 F4", ReplyMatch::SameOrder, 0},
        {"EE EE EE EE 00 AA 00 08", ReplyMatch::SameOrder, 4},
        {"11 22 33", ReplyMatch::SameOrder, 3},
        {"", ReplyMatch::SameOrder, 0},
        // A header cut off at the end may still become one.
        {"EE 00", ReplyMatch::SameOrder, 1},
        {"EE 00 AA", ReplyMatch::SameOrder, 1},
        {"EE 00 AA 00", ReplyMatch::SameOrder, 1},
        // Sync word 0x0055 is the command's, 0 and 13 are no command codes, and the order
        // word's high byte is always zero.
        {"00 55 00 02 00 AA 00 02", ReplyMatch::SameOrder, 4},
        {"00 AA 00 00 00 AA 00 0C", ReplyMatch::SameOrder, 4},
        {"00 AA 00 0D 00 AA 00 01", ReplyMatch::SameOrder, 4},
        {"00 AA 01 02 00 AA 00 02", ReplyMatch::SameOrder, 4},
        {"00 00 AA 00 02", ReplyMatch::SameOrder, 1},
        // The hardware request takes any order word and tests it itself.
        {"EE 00 AA 01 0D", ReplyMatch::SensorSync, 1},
        {"00 AB 00 0A 00 AA", ReplyMatch::SensorSync, 4},
        // The line check takes whatever comes.
        {"EE 00 AB 00 05", ReplyMatch::AnyBytes, 0},
    };
    for (const auto &c : cases) {
        const auto bytes = Bytes(c.bytes);
        EXPECT_EQ(BytesBeforeFrame(bytes.data(), int(bytes.size()), c.match), c.skipped) << c.bytes;
    }
}

TEST(ReplyFraming, OnlyTheAwaitedKindOfFrameIsTheReply)
{
    const struct
    {
        const char *header;
        int order;
        bool awaited;
    } cases[] = {
        {"00 AA 00 02", ORD_GET_RAM, true},  {"00 AA 00 08", ORD_GET_RAM, false},
        {"00 AB 00 02", ORD_GET_RAM, false}, {"00 AA 00 08", ORD_RUN, true},
        {"00 AA 00 0B", ORD_VIDEO256, true}, {"00 AA 00 0C", ORD_CALIB, true},
        {"00 AA 00 06", ORD_CALIB, false},   {"00 AA 00 0B", ORD_HARDWARE, true},
        {"00 AA 12 34", ORD_HARDWARE, true}, {"00 55 00 0A", ORD_HARDWARE, false},
        {"00 AB 00 05", ORD_ECHO, true},     {"EE EE EE EE", ORD_ECHO, true},
    };
    for (const auto &c : cases) {
        const auto frame = Bytes(c.header, FRAME_LEN);
        EXPECT_EQ(IsAwaitedReply(frame.data(), AwaitedReplyTo(c.order)), c.awaited)
            << c.header << " for order " << c.order;
    }
}
