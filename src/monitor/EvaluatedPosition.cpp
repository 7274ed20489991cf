/*
 * Picks one pixel from two edge positions by mode, and limits a pixel to a window and the line's
 * length.
 */
#include "monitor/EvaluatedPosition.h"

namespace dazov {

uint16_t EvaluatedPosition(uint16_t mode, uint16_t leftEdge, uint16_t rightEdge)
{
    switch (mode) {
    case 0:
        return leftEdge;
    case 1:
        return rightEdge;
    default:
        // The sum is formed as int, so it does not wrap; 100 and 201 give 150.
        return leftEdge == 0 || rightEdge == 0 ? 1 : uint16_t((leftEdge + rightEdge) / 2);
    }
}

uint16_t ClampedPosition(uint16_t position, uint16_t first, uint16_t last, uint16_t pixelCount)
{
    if (position < first)
        position = first;
    if (position > last)
        position = last;
    if (position == 0)
        position = 1;
    // Comes last, so pixelCount overrides the window.
    if (position > pixelCount)
        position = pixelCount;
    return position;
}

} // namespace dazov
