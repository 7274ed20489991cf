#pragma once

#include "Frames.h"

#include <string_view>
#include <vector>

namespace vantrel::sim {

// Board 0 sends one character per word (low byte), other boards one per byte;
// the text is cut to what fits and padded with zeros.
std::vector<Byte> firmwareBlock(std::string_view text, Word board, std::size_t blockBytes);

} // namespace vantrel::sim
