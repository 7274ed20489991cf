#pragma once

#include "Frames.h"
#include "LinePacer.h"

#include <chrono>
#include <optional>
#include <vector>

namespace vantrel::sim {

// The answered command a fault hits, counted like --hangup-after from 1; every
// answered command when none is named.
struct ExchangeTarget
{
    std::optional<unsigned> only;

    bool hits(unsigned exchange) const { return !only || *only == exchange; }
};

struct ReplyPrefix
{
    ExchangeTarget target;
    std::vector<Byte> bytes;
};

// The reply breaks off after its first keptBytes and, after a pause, comes again whole.
struct CutReply
{
    ExchangeTarget target;
    std::size_t keptBytes;
};

// Deliberate misbehaviour in how a finished reply goes out on the line.
struct LineFaults
{
    std::optional<ReplyPrefix> prefix;
    std::optional<CutReply> cut;
    std::optional<ExchangeTarget> duplicate;
};

// A stretch of bytes the line carries without a break, after a pause that
// starts when the stretch before it has left.
struct LinePiece
{
    std::vector<Byte> bytes;
    std::chrono::nanoseconds pause;
};

// One frame time of silence between a reply cut short and its whole repetition.
constexpr std::chrono::nanoseconds RetryPause = SerialByteTime * long(FrameBytes);

// What the line carries for the reply to the exchange-th answered command.
std::vector<LinePiece> replyOnTheLine(const std::vector<Byte> &reply, unsigned exchange,
                                      const LineFaults &faults);

} // namespace vantrel::sim
