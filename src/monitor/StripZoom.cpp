/*
 * Takes a band around the set-point, 40 either way for tolerances below 10 and four tolerances
 * otherwise, stretches it to the measured value and then clips it.
 */
#include "monitor/StripZoom.h"

namespace dazov {

constexpr int LINE_TOP = 1023;

ValueRange StripZoomRange(uint16_t setPoint, uint16_t tolerance, uint16_t measured)
{
    int low, high;
    if (tolerance < 10) {
        low = int(setPoint) - 40;
        high = int(setPoint) + 40;
        if (measured > high)
            high = measured + 20;
        if (measured < low)
            low = measured - 20;
    } else {
        // Set-point 500 and tolerance 20 give 420..580; a measured 600 raises the top to 650.
        low = int(setPoint) - 4 * int(tolerance);
        high = int(setPoint) + 4 * int(tolerance);
        if (measured > high)
            high = measured + 50;
        if (measured < low)
            low = measured - 50;
    }
    if (high > LINE_TOP)
        high = LINE_TOP;
    if (low < 1)
        low = 1;
    return {low, high};
}

} // namespace dazov
