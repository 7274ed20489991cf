#include "link/Waits.h"

#include "link/Connection.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "serial/EventPump.h"
#include "serial/SerialLine.h"

#include <algorithm>

namespace dazov {

// A poll that must not pump events still should not spin: one byte takes about half a
// millisecond on the line.
constexpr double QUIET_POLL_INTERVAL = 0.0005;

int WriteFrame(int port, int ord, const uint16_t *words)
{
    order = ord;
    FillTxBuf(order, words);
    // Before the write: the frame may start on the line before the write returns.
    ExpectReplyTo(ord);
    nBytesW = ComWrt(port, reinterpret_cast<const char *>(szWriteBuf), FRAME_LEN);
    return nBytesW;
}

int WriteFrame(int port, int ord)
{
    return WriteFrame(port, ord, pp);
}

int SendCommand(int port, int ord, const uint16_t *words)
{
    FlushOutQ(port);
    FlushInQ(port);
    rx_flag = 0;
    return WriteFrame(port, ord, words);
}

int SendCommand(int port, int ord)
{
    return SendCommand(port, ord, pp);
}

void DropPendingReply()
{
    rx_flag = 0;
    FlushInQ(com);
    FlushOutQ(com);
    graphrefresh = 0;
}

static bool LimitPassed(double limit, LimitTest test)
{
    return test == LimitTest::Exceeded ? tdiff > limit : tdiff >= limit;
}

bool AwaitReply(double limit, LimitTest test)
{
    tstart = Timer();
    double elapsed = 0.0;
    for (;;) {
        // The reply comes as an event, so the pump may sleep until the limit.
        ProcessSystemEventsFor(limit - elapsed);
        tdiff = elapsed = Timer() - tstart;
        if (rx_flag == 1)
            return true;
        if (LimitPassed(limit, test))
            return false;
    }
}

int PollBlock(int bytes, double limit, bool pumpEvents, const char *timeoutText)
{
    tstart = Timer();
    int waiting = 0;
    double elapsed = 0.0;
    bool first = true;
    for (;;) {
        if (pumpEvents) {
            // No event announces a raw block's bytes: sleep until the missing ones can have
            // come at the line's speed, or until the limit, unless another event comes first.
            // The first look comes before the answer can begin, so that bytes still coming
            // from an earlier answer are dated before it.
            const int byteTimes = first ? FRAME_LEN - 2 : std::max(bytes - waiting, 1);
            ProcessSystemEventsFor(std::min(byteTimes * ComByteTime(com), limit - elapsed));
            first = false;
        }
        DropBytesBeforeTheAnswer();
        waiting = std::max(GetInQLen(com), 0);
        tdiff = elapsed = Timer() - tstart;
        if (tdiff > limit) {
            SetSzStatus(timeoutText);
            break;
        }
        if (waiting >= bytes)
            break;
        if (!pumpEvents)
            Delay(QUIET_POLL_INTERVAL);
    }
    const int toRead = std::min(waiting, COM_BUF_LEN);
    nBytesR = toRead > 0 ? std::max(ComRd(com, reinterpret_cast<char *>(szReadBuf), toRead), 0) : 0;
    return waiting;
}

} // namespace dazov
