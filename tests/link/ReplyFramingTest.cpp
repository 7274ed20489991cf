/*
 * Checks how a reply is picked out of the bytes on the line by content and arrival time, without a
 * port or a clock. A Line collects bytes with their arrival times, At supplies the moment of
 * looking, and Scan or JudgeBlock gives the verdict. The tables count in byte times, with the
 * request starting at 0, and the helpers turn these into seconds. A framed reply is recognised by
 * its header; a block has none and is judged by count and timing alone.
 */
#include "link/ReplyFraming.h"
#include "link/Frame.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace dazov;

namespace {

// Seconds per byte: ten bits at 19200 bits a second, about 0.52 ms.
constexpr double BYTE = 10.0 / 19200.0;

// "00 AA 00 02" as bytes; a frame's payload is filled up with zero bytes.
std::vector<unsigned char> Bytes(const std::string &hex, int length = 0)
{
    std::vector<unsigned char> bytes;
    std::istringstream in(hex);
    for (std::string byte; in >> byte;)
        bytes.push_back(static_cast<unsigned char>(std::stoi(byte, nullptr, 16)));
    // Fills up but does not cut: a text longer than the length keeps all its bytes.
    if (int(bytes.size()) < length)
        bytes.resize(length, 0);
    return bytes;
}

std::vector<unsigned char> FrameOf(const std::string &header)
{
    return Bytes(header, FRAME_LEN);
}

// Bytes as they came: pieces, each beginning at a time in byte times after the request, at
// the line's pace or all at once.
struct Line
{
    // Bytes and arrivals run in parallel, one time per byte, because ScanForReply gets both as
    // plain pointers with a single count.
    std::vector<unsigned char> bytes;
    std::vector<double> arrivals;

    // Byte i arrives at firstByteTimes + i, so a 36-byte frame paced from 36 has its last byte at
    // 71. Pieces are appended as given and not sorted, so chain them in order of time.
    Line &paced(const std::vector<unsigned char> &piece, double firstByteTimes)
    {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            bytes.push_back(piece[i]);
            arrivals.push_back((firstByteTimes + double(i)) * BYTE);
        }
        return *this;
    }
    // All bytes share one arrival time, as when a buffer is handed over at once; the time says
    // nothing about when the first byte was sent.
    Line &whole(const std::vector<unsigned char> &piece, double atByteTimes)
    {
        for (unsigned char b : piece) {
            bytes.push_back(b);
            arrivals.push_back(atByteTimes * BYTE);
        }
        return *this;
    }
    int count() const { return int(bytes.size()); }
    double last() const { return arrivals.empty() ? 0.0 : arrivals.back(); }
};

LineTiming At(double nowByteTimes, bool earlyFramesSuspect = false)
{
    return {0.0, BYTE, nowByteTimes * BYTE, earlyFramesSuspect};
}

ReplyScan Scan(const Line &line, int order, const LineTiming &timing)
{
    return ScanForReply(line.bytes.data(), line.arrivals.data(), line.count(),
                        AwaitedReplyTo(order), timing);
}

// A reply's first byte comes, at the soonest, when the request's 36 went out.
constexpr double ANSWER = FRAME_LEN;
// A complete reply to ORD_GET_RAM. Its header does not occur again in the payload, so this frame
// alone never raises the question of overlapping.
const auto REPLY = FrameOf("00 AA 00 02 01 F4 00 07");

} // namespace

// The result is the number of bytes that can be thrown away. "00 00 AA 00 02" gives 1, since the
// first zero is not followed by AA, while "11 22 33" holds no possible start and gives 3.
TEST(ReplyFraming, BytesBeforeFrameSkipToWhereTheAwaitedHeaderCanBegin)
{
    const struct
    {
        const char *bytes;
        int order;
        int skipped;
    } cases[] = {
        {"00 AA 00 02 01 F4", 2, 0},
        {"EE EE EE EE 00 AA 00 08", 8, 4},
        {"11 22 33", 2, 3},
        {"", 2, 0},
        // A header cut off at the end may still become one.
        {"EE 00", 2, 1},
        {"EE 00 AA", 2, 1},
        {"EE 00 AA 00", 2, 1},
        // The command's sync word, another code, a high byte in the order word.
        {"00 55 00 02 00 AA 00 02", 2, 4},
        {"00 AA 00 08 00 AA 00 02", 2, 4},
        {"00 AA 01 02 00 AA 00 02", 2, 4},
        {"00 00 AA 00 02", 2, 1},
        {"EE 00 AA 00 0A", ORD_HARDWARE, 1},
        {"00 AA 00 05 00 AA", ORD_ECHO, 0},
    };
    for (const auto &c : cases) {
        const auto bytes = Bytes(c.bytes);
        EXPECT_EQ(BytesBeforeFrame(bytes.data(), int(bytes.size()), uint16_t(c.order)), c.skipped)
            << c.bytes;
    }
}

// take is the index of the reply's first byte. A frame that began before the request cannot be its
// answer: the one paced from -20 is passed over and the reply behind it is taken at 36.
TEST(ReplyFraming, TheReplyIsTheFrameThatCanHaveAnsweredTheRequest)
{
    // The noise ends in a false start: its 00 AA 00 and the first 00 of the reply read as order 0,
    // not 2, so the scan must go on to index 6.
    const auto noise = Bytes("EE 00 13 00 AA 00");
    const auto run = FrameOf("00 AA 00 08 00 10");
    const struct
    {
        const char *what;
        Line line;
        double now; // byte times after the request
        // With this flag set, a frame that came in one piece too early is held until a reply at
        // the line's pace could be complete; without it, the sender counts as faster than the line
        // and the frame is taken at once.
        bool suspect;
        int take;
    } cases[] = {
        {"at the line's pace", Line().paced(REPLY, ANSWER), 80, false, 0},
        {"after noise", Line().paced(noise, ANSWER).paced(REPLY, ANSWER + 6), 80, false, 6},
        {"after a frame of another code", Line().paced(run, ANSWER).paced(REPLY, ANSWER + 36), 110,
         false, 36},
        {"in one piece after its line time", Line().whole(REPLY, 72), 72, true, 0},
        {"in one piece from a peer faster than the line", Line().whole(REPLY, 1), 2, false, 0},
        {"a frame on its way before the request, then the reply",
         Line().paced(REPLY, -20).paced(REPLY, ANSWER + 16), 90, false, 36},
        {"a duplicate in one piece, then the reply in one piece",
         Line().whole(REPLY, 10).whole(REPLY, 72), 72, true, 36},
        {"a duplicate in one piece when a reply can be complete", Line().whole(REPLY, 10), 71, true,
         0},
    };
    for (const auto &c : cases) {
        const ReplyScan scan = Scan(c.line, ORD_GET_RAM, At(c.now, c.suspect));
        EXPECT_EQ(scan.take, c.take) << c.what;
        // Everything ahead of the reply is dropped with it, so both indexes agree.
        if (scan.take >= 0)
            EXPECT_EQ(scan.drop, scan.take) << c.what;
    }
}

TEST(ReplyFraming, NothingIsTakenWhileItCannotBeTheReply)
{
    const struct
    {
        const char *what;
        Line line;
        double now;
        bool suspect;
        // 71 is 36 byte times for the request plus 35 until the last byte of a reply that follows
        // directly.
        double lookAgain; // byte times; NEVER: only bytes can change it
    } cases[] = {
        {"part of a reply", Line().paced(Bytes("00 AA 00 02 01 F4"), ANSWER), 42, false, NEVER},
        {"a frame on its way before the request", Line().paced(REPLY, -20), 20, false, NEVER},
        {"a frame in one piece sooner than a reply on a line with strays", Line().whole(REPLY, 10),
         20, true, 71},
    };
    for (const auto &c : cases) {
        const ReplyScan scan = Scan(c.line, ORD_GET_RAM, At(c.now, c.suspect));
        EXPECT_EQ(scan.take, -1) << c.what;
        // NEVER is a marker and not a number of byte times, so it is compared as it is and not
        // multiplied by BYTE.
        if (c.lookAgain == NEVER)
            EXPECT_EQ(scan.lookAgain, NEVER) << c.what;
        else
            EXPECT_NEAR(scan.lookAgain, c.lookAgain * BYTE, 1e-9) << c.what;
    }
}

// A header of the awaited kind inside a frame: a reply cut off and sent again whole, or
// noise holding the sensor's header just before the reply. Which one is the reply, the bytes
// cannot tell.
TEST(ReplyFraming, OverlappingFramesAreNeitherTaken)
{
    // Twenty bytes of the reply, then all of it: a frame counted from index 0 runs to index 35 and
    // covers the second header at 20. Both frames are complete, which is what sets overlapped.
    const std::vector<unsigned char> cut(REPLY.begin(), REPLY.begin() + 20);
    const auto syncNoise = Bytes("00 AA 00 02 EE 13 00 55");
    for (const auto &first : {cut, syncNoise}) {
        Line line;
        line.paced(first, ANSWER).paced(REPLY, ANSWER + double(first.size()));
        const ReplyScan scan = Scan(line, ORD_GET_RAM, At(line.last() / BYTE + 1));
        EXPECT_EQ(scan.take, -1) << first.size() << " bytes first";
        EXPECT_TRUE(scan.overlapped) << first.size() << " bytes first";
    }
}

TEST(ReplyFraming, AFrameWithAHeaderInsideIsTakenOnceTheLineStaysQuiet)
{
    // The inner header stands at index 6, so a frame starting there would need 42 bytes and 36
    // came. Until more bytes can be ruled out, the outer frame has to wait.
    const auto reply = FrameOf("00 AA 00 02 00 01 00 AA 00 02 00 05");
    Line line;
    line.paced(reply, ANSWER);
    const LineTiming justAfter = At(line.last() / BYTE + 1);
    const ReplyScan waiting = Scan(line, ORD_GET_RAM, justAfter);
    EXPECT_EQ(waiting.take, -1);
    // The time named must lie ahead, otherwise the second scan would not show that waiting settles
    // it.
    ASSERT_GT(waiting.lookAgain, justAfter.now);
    // Same bytes, looked at exactly when the first scan asked for it.
    const ReplyScan settled = Scan(line, ORD_GET_RAM, {0.0, BYTE, waiting.lookAgain, false});
    EXPECT_EQ(settled.take, 0);
}

// wrongAnswer is the index of a frame that answers the request wrongly, or -1. Timing decides here
// too: the same wrongSync bytes count from 36 on, but from 0 they are the request coming back.
TEST(ReplyFraming, WrongAnswersAreKeptOnlyWhereTheyCanBeAnAnswer)
{
    const auto wrongSync = FrameOf("00 55 00 05 00 AB");
    const auto measurement = FrameOf("00 AA 00 08 01 00");
    const struct
    {
        const char *what;
        int order;
        Line line;
        int wrongAnswer;
        int take;
    } cases[] = {
        {"line check answered with another sync word", ORD_ECHO, Line().paced(wrongSync, ANSWER), 0,
         -1},
        {"line check: the request echoed locally", ORD_ECHO, Line().paced(wrongSync, 0), -1, -1},
        {"line check: a line break, then the reply", ORD_ECHO,
         Line().paced(Bytes("00 00"), ANSWER).paced(FrameOf("00 AA 00 05"), ANSWER + 2), -1, 2},
        {"hardware request answered by a frame of another code", ORD_HARDWARE,
         Line().paced(measurement, ANSWER), 0, -1},
        {"hardware request: a frame on its way before it", ORD_HARDWARE,
         Line().paced(measurement, -10), -1, -1},
        {"a parameter request has no wrong answer", ORD_GET_RAM, Line().paced(measurement, ANSWER),
         -1, -1},
    };
    for (const auto &c : cases) {
        const ReplyScan scan = Scan(c.line, c.order, At(c.line.last() / BYTE + 1));
        EXPECT_EQ(scan.wrongAnswer, c.wrongAnswer) << c.what;
        EXPECT_EQ(scan.take, c.take) << c.what;
    }
}

// JudgeBlock sees arrival times and a count, not the bytes, so a stray frame can be told from the
// block just by surplus bytes or by a start that is too early.
TEST(ReplyFraming, ABlockIsItsBytesAloneAtTheLinesPace)
{
    constexpr int LENGTH = 128;
    const std::vector<unsigned char> block(LENGTH, 0x12);
    const auto stray = Bytes("00 AA 00 08", FRAME_LEN);
    // 36 + 128 = 164; the last paced byte arrives at 163. Four quiet byte times more, at 168, show
    // that no further byte follows.
    const double end = ANSWER + LENGTH; // byte times until the last byte can be there
    const double quiet = end + 4;       // and a few more without another byte
    // The stray frame with 92 bytes behind it makes exactly 128, so the count fits; it is refused
    // because its first byte came at 20, before 36.
    const struct
    {
        const char *what;
        Line line;
        double now;
        bool suspect;
        BlockVerdict verdict;
    } cases[] = {
        {"at the line's pace", Line().paced(block, ANSWER), quiet, false, BlockVerdict::Block},
        {"at the line's pace, the next byte not yet overdue", Line().paced(block, ANSWER), end,
         false, BlockVerdict::Hold},
        {"in one piece after its line time", Line().whole(block, end), quiet, true,
         BlockVerdict::Block},
        {"from a peer faster than the line", Line().whole(block, 1), 5, false, BlockVerdict::Block},
        {"not all of it yet", Line().paced(std::vector<unsigned char>(100, 1), ANSWER), 140, false,
         BlockVerdict::Incomplete},
        {"with a stray frame before it", Line().paced(stray, ANSWER).paced(block, ANSWER + 36),
         quiet + 36, false, BlockVerdict::NotTheBlock},
        {"after a stray frame that began before the answer could",
         Line().paced(stray, 20).paced(std::vector<unsigned char>(92, 1), 56), quiet, false,
         BlockVerdict::NotTheBlock},
        {"in one piece sooner, on a line with strays", Line().whole(block, 10), 14, true,
         BlockVerdict::Hold},
        {"in one piece sooner, still alone when it can be complete", Line().whole(block, 10), end,
         true, BlockVerdict::Block},
    };
    for (const auto &c : cases) {
        const BlockJudgement judgement =
            JudgeBlock(c.line.arrivals.data(), c.line.count(), LENGTH, At(c.now, c.suspect));
        EXPECT_EQ(judgement.verdict, c.verdict) << c.what;
    }
}
