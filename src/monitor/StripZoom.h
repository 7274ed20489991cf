#pragma once

// The strip chart's zoomed value range: around the set-point, widened to keep the measured
// value in view, inside the line's 1..1023.

#include <cstdint>

namespace dazov {

struct ValueRange
{
    int low;
    int high;
};

ValueRange StripZoomRange(uint16_t setPoint, uint16_t tolerance, uint16_t measured);

} // namespace dazov
