/*
 * Converts between physical values and 16-bit words; the slope has steps of 1/128, the intercept
 * an offset of 10000.
 */
#include "params/WordConversion.h"

#include <cmath>

namespace dazov {

uint16_t FloatToWord(double x)
{
    if (!std::isfinite(x))
        return 0;
    // 65537.9 gives 1; -1.5 truncates to -1, and adding 65536 gives 65535.
    double word = std::fmod(std::trunc(x), 65536.0);
    if (word < 0)
        word += 65536.0;
    return uint16_t(word);
}

float SlopeFromWord(uint16_t word)
{
    return float(word / 128.0);
}

float InterceptFromWord(uint16_t word)
{
    return float(int(word) - 10000);
}

} // namespace dazov
