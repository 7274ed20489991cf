#pragma once

// One exchange with the sensor: a request frame, what answers it and a time limit. Its
// result, the reply's frame or bytes, a time-out or a lost line, is a value returned to the
// one who started it; no one else sees it. One exchange is on the line at a time: senders
// hold a LineTurn while they talk to the sensor.

#include "link/Frame.h"
#include "link/LinkState.h"

#include <functional>
#include <vector>

namespace dazov {

enum class LimitTest { Exceeded, Reached }; // elapsed > limit, or elapsed >= limit

enum class Outcome {
    Answered,  // the awaited reply came and passed the sender's check
    Rejected,  // a reply came but failed the sender's check; it is returned, never carried
    TimedOut,  // nothing came within the limit
    LineLost,  // the device went away or hung up
    Abandoned, // the sender gave up before the limit (a loop told to stop)
};

struct Request
{
    int order = 0;
    Words words{};
    double limit = TIMEOUT;
    LimitTest test = LimitTest::Exceeded;
    // The sender's own check of the reply; none: every awaited reply is accepted.
    std::function<bool(const Frame &)> accepts;
    // Runs once the request went out, told whether all 36 bytes did (a progress text).
    std::function<void(bool written)> onWritten;
    // Looked at whenever events were pumped: true ends the wait at once.
    std::function<bool()> abandon;
};

struct Reply
{
    Outcome outcome = Outcome::TimedOut;
    Frame frame;          // Answered or Rejected
    bool written = false; // all 36 bytes of the request went out
    double elapsed = 0.0; // from the request to the end of the wait

    bool Answered() const { return outcome == Outcome::Answered; }
};

// Flushes the input, writes the request and pumps events until its reply came or the wait
// ends. The request's words and an accepted reply's words become the carried packet.
Reply Exchange(const Request &request);

// A command the sensor does not answer: written without flushing, expecting nothing, so a
// reply another exchange waits for is not disturbed. The words become the carried packet.
bool SendWithoutReply(int order, const Words &words);

struct BlockRequest
{
    int order = 0;
    Words words{};
    int bytes = 0; // the block's length
    double limit = TIMEOUT;
    bool pumpEvents = true;
    // Runs once the request went out, told whether all 36 bytes did (a progress text).
    std::function<void(bool written)> onWritten;
};

struct Block
{
    Outcome outcome = Outcome::TimedOut;
    std::vector<unsigned char> bytes; // what was read: the block, or the part that came
    int waiting = 0;                  // bytes waiting when the poll ended
    bool written = false;
    double elapsed = 0.0;

    bool Complete(int length) const { return int(bytes.size()) == length; }
};

// A raw block without header: the receive notification is removed while it is collected
// (it would take the block's first 36 bytes for a frame) and installed again afterwards.
// The words are the request's own; the carried packet stays as it is.
Block ExchangeBlock(const BlockRequest &request);

// The receive notification hands over the frame that answers the exchange on the line.
void DeliverAwaitedFrame(const unsigned char *frame);

// The listener hears of a lost line once per exchange that finds it lost.
using LineLostListener = std::function<void()>;
void SetLineLostListener(LineLostListener listener);

} // namespace dazov
