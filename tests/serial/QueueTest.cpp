/*
 * Checks how bytes pass through a serial port whose far end is a pseudo-terminal held by the test.
 * Bytes from pty.send arrive in the port's input queue and come out through ComRd, and ComWrt
 * sends the other way to pty.receive. Arrival takes time, so a test waits with InQLenReaches or
 * slaveHasInput before it relies on a queue length.
 */
#include "EventPump.h"
#include "OpenPortFixture.h"

#include <gtest/gtest.h>

namespace dazov::serialtest {

using namespace dazov::testsupport;
namespace {

// The period of 251 does not divide the queue size: byte 4096 is 80 while byte 0 is 0, so lost or
// shifted blocks show up in a comparison.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

std::string AllByteValues()
{
    std::string bytes(256, '\0');
    for (int value = 0; value < 256; ++value)
        bytes[value] = static_cast<char>(value);
    return bytes;
}

std::string ReadFromPort(int port, int count)
{
    std::string bytes(static_cast<std::size_t>(count), '\0');
    const int got = ComRd(port, bytes.data(), count);
    // A negative result from ComRd becomes an empty string, so callers see an error and a read
    // without bytes alike.
    bytes.resize(static_cast<std::size_t>(std::max(got, 0)));
    return bytes;
}

using Queues = OpenPortFixture;

TEST_F(Queues, EveryByteValuePassesUnchangedBothWays)
{
    const std::string bytes = AllByteValues();
    EXPECT_EQ(ComWrt(port, bytes.data(), 256), 256);
    EXPECT_EQ(pty.receive(256, ioTimeLimit), bytes);

    ASSERT_TRUE(pty.send(bytes));
    EXPECT_EQ(ReadFromPort(port, 256), bytes);
    // Nothing came back as an echo.
    EXPECT_EQ(pty.receive(1, 0.05), "");
}

TEST_F(Queues, InQLenSeesBytesWithoutEventPumping)
{
    ASSERT_TRUE(pty.send(Pattern(100)));
    EXPECT_TRUE(InQLenReaches(port, 100, ioTimeLimit));
    EXPECT_EQ(ReadFromPort(port, 100), Pattern(100));
    EXPECT_EQ(GetInQLen(port), 0);
}

TEST_F(Queues, BytesBeyondTheInputQueueAreDropped)
{
    ASSERT_TRUE(pty.send(Pattern(5000)));
    ASSERT_TRUE(InQLenReaches(port, 4096, ioTimeLimit));
    // Gives the 904 bytes beyond 4096 time to arrive before the length is checked again.
    Delay(0.1);
    EXPECT_EQ(GetInQLen(port), 4096);
    EXPECT_EQ(ReadFromPort(port, 4096), Pattern(4096));
    // The rest was not left waiting in the device either.
    EXPECT_EQ(GetInQLen(port), 0);
}

TEST_F(Queues, FlushInQDiscardsQueuedAndPendingBytes)
{
    ASSERT_TRUE(pty.send(Pattern(30)));
    ASSERT_TRUE(InQLenReaches(port, 30, ioTimeLimit));
    ASSERT_TRUE(pty.send(Pattern(20)));
    // The second batch is awaited at the device and not by queue length, so the flush can meet
    // bytes in both places.
    ASSERT_TRUE(pty.slaveHasInput(ioTimeLimit));

    EXPECT_EQ(FlushInQ(port), 0);
    EXPECT_EQ(GetInQLen(port), 0);

    ASSERT_TRUE(pty.send("after"));
    EXPECT_EQ(ReadFromPort(port, 5), "after");
}

TEST_F(Queues, ComRdReturnsWhatCameWhenTheTimeLimitPasses)
{
    struct Case
    {
        double limit;
        std::string sent;
    };
    for (const Case &readCase : {Case{0.3, "12345"}, Case{0.1, ""}}) {
        SCOPED_TRACE(readCase.limit);
        ASSERT_EQ(SetComTime(port, readCase.limit), 0);
        ASSERT_TRUE(pty.send(readCase.sent));
        const double start = Timer();
        EXPECT_EQ(ReadFromPort(port, 10), readCase.sent);
        EXPECT_GE(Timer() - start, readCase.limit - 0.02);
    }
}

TEST_F(Queues, ComWrtReturnsThePartialCountWhenTheTimeLimitPasses)
{
    // The peer reads nothing, so the line's buffers fill long before a megabyte.
    const std::string bytes = Pattern(1 << 20);
    const double limit = 0.2;
    ASSERT_EQ(SetComTime(port, limit), 0);
    const double start = Timer();
    const int written = ComWrt(port, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_GE(Timer() - start, limit - 0.02);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(bytes.size()));
    // Reading the accepted bytes back shows that the count matches a real prefix of the data.
    EXPECT_EQ(pty.receive(static_cast<std::size_t>(written), ioTimeLimit),
              bytes.substr(0, static_cast<std::size_t>(written)));
}

} // namespace
} // namespace dazov::serialtest
