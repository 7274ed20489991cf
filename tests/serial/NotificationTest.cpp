#include "EventPump.h"
#include "OpenPortFixture.h"

#include "serial/PosixPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace dazov::serialtest {

using namespace dazov::testsupport;
namespace {

constexpr int notifyCount = 36;

struct ReceiveLog
{
    int calls = 0;
    int depth = 0;
    int deepest = 0;
    std::vector<int> waitingAtCall;
    std::vector<int> eventsAtCall;
    std::function<void()> onCall;
};

void RecordReceive(int port, int events, void *data)
{
    auto *log = static_cast<ReceiveLog *>(data);
    ++log->calls;
    log->deepest = std::max(log->deepest, ++log->depth);
    log->eventsAtCall.push_back(events);
    log->waitingAtCall.push_back(GetInQLen(port));
    if (log->onCall)
        log->onCall();
    --log->depth;
}

class Notification : public OpenPortFixture
{
protected:
    void install()
    {
        ASSERT_EQ(InstallComCallback(port, LWRS_RECEIVE | LWRS_RXFLAG | LWRS_TXEMPTY, notifyCount,
                                     0x02, RecordReceive, &log),
                  0);
    }

    void readEverything()
    {
        std::string bytes(4096, '\0');
        ComRd(port, bytes.data(), GetInQLen(port));
    }

    bool pumpUntilCalls(int calls)
    {
        return PumpEventsUntil([&] { return log.calls >= calls; }, ioTimeLimit);
    }

    ReceiveLog log;
};

TEST_F(Notification, FiresOnceTheNotifyCountIsWaiting)
{
    install();
    ASSERT_TRUE(pty.send(std::string(20, 'a')));
    PumpEventsFor(0.1);
    EXPECT_EQ(log.calls, 0);

    ASSERT_TRUE(pty.send(std::string(16, 'b')));
    ASSERT_TRUE(pumpUntilCalls(1));
    EXPECT_EQ(log.waitingAtCall, std::vector<int>{36});
    EXPECT_EQ(log.eventsAtCall, std::vector<int>{LWRS_RECEIVE});

    // The bytes stay unread, yet without new ones there is no new call.
    PumpEventsFor(0.1);
    EXPECT_EQ(log.calls, 1);
    ASSERT_TRUE(pty.send("c"));
    EXPECT_TRUE(pumpUntilCalls(2));
}

// After the first bytes of a frame, its event character among them, the layer stops watching
// the port until the rest could be there; bytes that land meanwhile must still end the wait.
TEST_F(Notification, TheRestOfAFrameArrivingWhileTheLayerHoldsOffIsDelivered)
{
    install();
    ASSERT_TRUE(pty.send("\x02" + std::string(9, 'a')));
    ASSERT_TRUE(
        PumpEventsUntil([&] { return FindOpenPort(port)->input.size() == 10; }, ioTimeLimit));
    ASSERT_FALSE(FindOpenPort(port)->notifier->isEnabled()); // holding off
    ASSERT_TRUE(pty.send(std::string(26, 'b')));
    ASSERT_TRUE(pumpUntilCalls(1));
    EXPECT_EQ(log.waitingAtCall, std::vector<int>{36});
}

// A callback that takes only part of what waits may leave a frame begun whose rest already
// waits in the terminal: bytes that landed after the pull, as the second piece of a burst the
// terminal took in two. They are pulled in, dated and delivered when the callback returns, not
// after the layer held off for the time they would take on the line.
TEST_F(Notification, TheRestOfAFrameAlreadyInTheTerminalIsPulledInWhenTheCallbackReturns)
{
    log.onCall = [this] {
        if (log.calls != 1)
            return;
        std::string frame(notifyCount, '\0');
        ASSERT_EQ(ComRd(port, frame.data(), notifyCount), notifyCount);
        ASSERT_TRUE(pty.send(std::string(32, 'r')));
        ASSERT_TRUE(pty.slaveHasInput(ioTimeLimit, 32));
    };
    install();
    ASSERT_TRUE(pty.send(std::string(notifyCount, 'f') + '\x02' + "abc"));
    ASSERT_TRUE(pty.slaveHasInput(ioTimeLimit, notifyCount + 4));
    ASSERT_TRUE(pumpUntilCalls(2));
    EXPECT_EQ(log.waitingAtCall, (std::vector<int>{40, 36}));
    EXPECT_EQ(FindOpenPort(port)->holdTimer, nullptr); // never held off
}

int quietWorkRuns = 0;
bool notifierOffDuringWork = false;
int portOfQuietWork = 0;

void CountQuietWork()
{
    ++quietWorkRuns;
    notifierOffDuringWork = !FindOpenPort(portOfQuietWork)->notifier->isEnabled();
}

// Work that waits for a quiet moment runs once per hold, while the port is not watched, and
// never when the rest of the frame is only a few byte times away.
TEST_F(Notification, WorkForAQuietMomentRunsOnceWhileALongHoldLasts)
{
    install();
    portOfQuietWork = port;
    quietWorkRuns = 0;
    SetWorkWhileFrameArrives(CountQuietWork);
    ASSERT_TRUE(pty.send("\x02" + std::string(9, 'a'))); // 26 byte times to go
    ASSERT_TRUE(
        PumpEventsUntil([&] { return FindOpenPort(port)->input.size() == 10; }, ioTimeLimit));
    EXPECT_EQ(quietWorkRuns, 1);
    EXPECT_TRUE(notifierOffDuringWork);
    ASSERT_TRUE(pty.send(std::string(26, 'b')));
    ASSERT_TRUE(pumpUntilCalls(1));
    readEverything();

    ASSERT_TRUE(pty.send("\x02" + std::string(33, 'c'))); // 2 byte times to go
    ASSERT_TRUE(
        PumpEventsUntil([&] { return FindOpenPort(port)->input.size() == 34; }, ioTimeLimit));
    ASSERT_TRUE(pty.send("dd"));
    ASSERT_TRUE(pumpUntilCalls(2));
    SetWorkWhileFrameArrives(nullptr);
    EXPECT_EQ(quietWorkRuns, 1);
}

// Before the event character nothing tells that a frame has begun: every byte is pulled in,
// and dated, as it comes.
TEST_F(Notification, BytesBeforeTheEventCharacterAreWatchedForOneByOne)
{
    install();
    ASSERT_TRUE(pty.send(std::string(10, 'a')));
    ASSERT_TRUE(
        PumpEventsUntil([&] { return FindOpenPort(port)->input.size() == 10; }, ioTimeLimit));
    EXPECT_TRUE(FindOpenPort(port)->notifier->isEnabled());
    ASSERT_TRUE(pty.send("b\x02"));
    ASSERT_TRUE(
        PumpEventsUntil([&] { return FindOpenPort(port)->input.size() == 12; }, ioTimeLimit));
    EXPECT_FALSE(FindOpenPort(port)->notifier->isEnabled());
}

TEST_F(Notification, ABurstRunsTheCallbackOnceAndOnlyWhileEventsArePumped)
{
    install();
    ASSERT_TRUE(pty.send(std::string(40, 'x')));
    ASSERT_TRUE(pty.slaveHasInput(ioTimeLimit));
    Delay(0.1);
    EXPECT_EQ(log.calls, 0);

    PumpEventsFor(0.2);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.waitingAtCall, std::vector<int>{40});
}

TEST_F(Notification, BytesAlreadyQueuedAreReportedAtTheNextPump)
{
    struct Case
    {
        const char *name;
        bool installFirst;
    };
    // Bytes pulled in by GetInQLen no longer wake the notifier; bytes queued before the
    // callback was installed never did.
    for (const Case &queued :
         {Case{"pulled in by GetInQLen", true}, Case{"queued before installing", false}}) {
        SCOPED_TRACE(queued.name);
        log = {};
        if (queued.installFirst)
            install();
        ASSERT_TRUE(pty.send(std::string(40, 'q')));
        ASSERT_TRUE(InQLenReaches(port, 40, ioTimeLimit));
        if (!queued.installFirst)
            install();
        EXPECT_EQ(log.calls, 0);

        EXPECT_TRUE(pumpUntilCalls(1));
        ASSERT_EQ(FlushInQ(port), 0);
        ASSERT_EQ(InstallComCallback(port, 0, 0, 0, nullptr, nullptr), 0);
    }
}

TEST_F(Notification, IsRemovedByAnEmptyMask)
{
    install();
    ASSERT_EQ(InstallComCallback(port, 0, 0, 0, nullptr, nullptr), 0);
    ASSERT_TRUE(pty.send(std::string(40, 'r')));
    PumpEventsFor(0.2);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(GetInQLen(port), 40);
}

TEST_F(Notification, ACallbackThatPumpsEventsIsNotEnteredAgain)
{
    log.onCall = [this] {
        readEverything();
        if (log.calls == 1) {
            ASSERT_TRUE(pty.send(std::string(notifyCount, 'n')));
            PumpEventsFor(0.1);
        }
    };
    install();
    ASSERT_TRUE(pty.send(std::string(notifyCount, 'f')));

    // The frame that arrived during the first call is reported once that call returned.
    EXPECT_TRUE(pumpUntilCalls(2));
    EXPECT_EQ(log.deepest, 1);
    EXPECT_EQ(log.waitingAtCall, (std::vector<int>{notifyCount, notifyCount}));
}

TEST_F(Notification, ACallbackMayCloseItsPort)
{
    log.onCall = [] { EXPECT_EQ(CloseCom(port), 0); };
    install();
    ASSERT_TRUE(pty.send(std::string(40, 'z')));
    EXPECT_TRUE(pumpUntilCalls(1));

    ASSERT_TRUE(pty.send(std::string(40, 'z')));
    PumpEventsFor(0.1);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(GetInQLen(port), COM_ERR_PORT_NOT_OPEN);
}

TEST_F(Notification, WaitingBytesBelowTheNotifyCountDoNotSpin)
{
    install();
    ASSERT_TRUE(pty.send(std::string(10, 's')));
    ASSERT_TRUE(pty.slaveHasInput(ioTimeLimit));

    EXPECT_LT(CpuShareWhilePumping(0.3), 0.3);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(GetInQLen(port), 10);
}

TEST_F(Notification, PeerHangUpNeitherSpinsNorCloses)
{
    install();
    ASSERT_TRUE(pty.send(std::string(40, 'h')));
    ASSERT_TRUE(pumpUntilCalls(1));
    readEverything();
    pty.hangUp();

    EXPECT_LT(CpuShareWhilePumping(0.3), 0.3);
    EXPECT_EQ(log.calls, 1);

    char bytes[10];
    const double start = Timer();
    EXPECT_EQ(ComRd(port, bytes, 10), 0);
    EXPECT_LT(ComWrt(port, bytes, 10), 0);
    EXPECT_LE(Timer() - start, ioTimeLimit);
    EXPECT_EQ(GetInQLen(port), 0);
    EXPECT_EQ(CloseCom(port), 0);
}

} // namespace
} // namespace dazov::serialtest
