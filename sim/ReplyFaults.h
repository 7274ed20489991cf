#pragma once

#include "Reply.h"

#include <optional>

namespace vantrel::sim {

// Deliberate misbehaviour so that the program's line checks can be tested.
struct ReplyFaults
{
    std::optional<Word> echoSync;
    std::optional<Word> hardwareOrder;
    std::size_t extraBytes = 0;
    std::optional<std::size_t> rawBlockLimit;
};

constexpr Byte ExtraByte = 0xEE;

void applyFaults(Reply &reply, Word order, const ReplyFaults &faults);

} // namespace vantrel::sim
