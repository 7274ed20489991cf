/*
 * Spreads a text over a zero-filled block of fixed size.
 */
#include "FirmwareText.h"

#include <algorithm>

namespace vantrel::sim {

std::vector<Byte> firmwareBlock(std::string_view text, Word board, std::size_t blockBytes)
{
    std::vector<Byte> block(blockBytes, 0);
    const std::size_t bytesPerCharacter = board == 0 ? 2 : 1;
    const std::size_t characters = std::min(text.size(), blockBytes / bytesPerCharacter);
    // With two bytes per character, "AB" lands in bytes 1 and 3: 00 41 00 42.
    for (std::size_t i = 0; i < characters; ++i)
        block[(i + 1) * bytesPerCharacter - 1] = static_cast<Byte>(text[i]);
    return block;
}

} // namespace vantrel::sim
