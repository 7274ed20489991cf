#include "calib/CalibrationLine.h"

#include "params/WordConversion.h"

#include <cmath>

namespace dazov {

bool LineFitsWords(double slopeUm, double interceptUm)
{
    return std::isfinite(slopeUm) && std::isfinite(interceptUm) && slopeUm >= 0.0 &&
           slopeUm < MAX_SLOPE && interceptUm >= MIN_INTERCEPT && interceptUm <= MAX_INTERCEPT;
}

LineWords EncodeLine(double slopeUm, double interceptUm)
{
    return {FloatToWord(slopeUm * 128.0), FloatToWord(interceptUm + 10000.0)};
}

} // namespace dazov
