#pragma once

#include "Frames.h"

#include <random>
#include <vector>

namespace vantrel::sim {

// Bursts of line garbage, the same on every run so that a failure it provokes
// can be replayed. 0xAA never occurs, so no reply sync word 00 AA forms inside a
// burst and every header a reader finds belongs to a real frame.
class NoiseSource
{
public:
    std::vector<Byte> burst();

private:
    std::minstd_rand m_random{0x5EED};
};

} // namespace vantrel::sim
