/*
 * Brings the words of a set into range in place, each judged on its own: the begin and end of a
 * window are not compared with each other. para11 passes through unchanged.
 */
#include "params/ParameterLimits.h"

namespace dazov {

void LimitParameterWords(Words &w, uint16_t pixelCount)
{
    // 1001 becomes 500, not 1000; 1000 itself stays.
    if (w[W_POWER] > 1000)
        w[W_POWER] = 500;
    if (w[W_RS232_MODE] > 1)
        w[W_RS232_MODE] = 0;
    // The threshold is clipped at both ends: 1000 becomes 950 and 20 becomes 50.
    if (w[W_THRESHOLD] > 950)
        w[W_THRESHOLD] = 950;
    if (w[W_THRESHOLD] < 50)
        w[W_THRESHOLD] = 50;
    if (w[W_ANA_MODE] > 5)
        w[W_ANA_MODE] = 0;
    if (w[W_POLARITY] > 1)
        w[W_POLARITY] = 1;
    if (w[W_EMODE] > 3)
        w[W_EMODE] = 4;
    if (w[W_EBEG] > pixelCount)
        w[W_EBEG] = 1;
    if (w[W_EEND] > pixelCount)
        w[W_EEND] = pixelCount;
    // Comes after the upper bound, so the end is at least 1 even with a pixel count of 0.
    if (w[W_EEND] == 0)
        w[W_EEND] = 1;
    if (w[W_TVAL] > 1024)
        w[W_TVAL] = 512;
    if (w[W_TTOL] > 512)
        w[W_TTOL] = 128;
    if (w[W_EHARDWARE] > 3)
        w[W_EHARDWARE] = 3;
    if (w[W_SLOPE] > MAX_SLOPE_WORD)
        w[W_SLOPE] = MAX_SLOPE_WORD;
    if (w[W_INTERSECT] > MAX_INTERCEPT_WORD)
        w[W_INTERSECT] = MAX_INTERCEPT_WORD;
    if (w[W_PIXB] > pixelCount)
        w[W_PIXB] = 1;
    if (w[W_PIXE] > pixelCount)
        w[W_PIXE] = pixelCount;
}

} // namespace dazov
