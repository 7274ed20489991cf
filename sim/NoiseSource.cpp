#include "NoiseSource.h"

namespace vantrel::sim {

namespace {

constexpr unsigned MinBurstBytes = 4;
constexpr unsigned MaxBurstBytes = 40;
constexpr Byte ForbiddenByte = 0xAA;

} // namespace

std::vector<Byte> NoiseSource::burst()
{
    // Plain modulo instead of a distribution: the standard fixes the engine's
    // output but not what its distributions make of it.
    const unsigned length = MinBurstBytes + m_random() % (MaxBurstBytes - MinBurstBytes + 1);
    std::vector<Byte> bytes(length);
    for (Byte &value : bytes) {
        value = static_cast<Byte>(m_random() % 255);
        if (value >= ForbiddenByte)
            ++value;
    }
    return bytes;
}

} // namespace vantrel::sim
