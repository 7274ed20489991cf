/*
 * Writes each frame as one line of upper-case hex bytes separated by spaces. Opening empties an
 * existing file and throws if it cannot be written.
 */
#include "Trace.h"

#include <array>
#include <stdexcept>

namespace vantrel::sim {

Trace::Trace(const std::string &path)
    : m_out(path, std::ios::out | std::ios::trunc)
{
    if (!m_out)
        throw std::runtime_error("cannot write trace file " + path);
}

void Trace::record(std::span<const Byte> frame)
{
    static constexpr std::array<char, 16> Digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string line;
    for (const Byte byte : frame) {
        if (!line.empty())
            line += ' ';
        // The high half comes first, so 0x3C is written as 3C.
        line += Digits[byte >> 4];
        line += Digits[byte & 0x0F];
    }
    m_out << line << '\n' << std::flush;
}

} // namespace vantrel::sim
