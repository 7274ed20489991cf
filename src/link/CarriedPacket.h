#pragma once

// The sixteen words a command carries when its sender builds no payload of its own (teach,
// the analog reset, the hardware and version requests, the video loop's run requests): the
// last packet sent from the parameter set or the last reply an exchange accepted. Written
// only by link, as exchanges go out and come back.

#include "link/Frame.h"

namespace dazov {

const Words &CarriedPacket();
// Only for link's exchanges and the start of the program.
void CarryPacket(const Words &words);

} // namespace dazov
