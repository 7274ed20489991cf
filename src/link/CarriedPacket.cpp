/*
 * Keeps one packet for the whole process, all zeros until first replaced.
 */
#include "link/CarriedPacket.h"

namespace dazov {

static Words carried{};

const Words &CarriedPacket()
{
    return carried;
}

void CarryPacket(const Words &words)
{
    carried = words;
}

} // namespace dazov
