#pragma once

// Where the line graph marks the measured position.

#include <cstdint>

namespace dazov {

// The left edge (mode 0), the right edge (mode 1) or their middle (any other mode; 1 when
// an edge is missing).
uint16_t EvaluatedPosition(uint16_t mode, uint16_t leftEdge, uint16_t rightEdge);
// The position held inside the pixel window first..last, then inside 1..pixelCount.
uint16_t ClampedPosition(uint16_t position, uint16_t first, uint16_t last, uint16_t pixelCount);

} // namespace dazov
