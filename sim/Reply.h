#pragma once

#include "Frames.h"

#include <vector>

namespace vantrel::sim {

enum class ReplyKind {
    Frame,    // sync word, order word, 16 words
    RawBlock, // data only, no header
};

struct Reply
{
    ReplyKind kind;
    std::vector<Byte> bytes;
};

} // namespace vantrel::sim
