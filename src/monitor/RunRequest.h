#pragma once

// The request that has the sensor measure once: it answers with a measurement frame.

#include "link/Exchange.h"

namespace dazov {

// The sensor measures with its own RAM set whatever the packet holds; the packet still goes
// as the loops have always sent it.
Request RunRequest(const Words &packet);

} // namespace dazov
