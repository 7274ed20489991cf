/*
 * Turns a line in micrometres into the sensor's two words. EncodeLine has no range check of its
 * own, so callers ask the two tests first.
 */
#include "calib/CalibrationLine.h"

#include "params/ParameterLimits.h"
#include "params/WordConversion.h"

#include <cmath>

namespace dazov {

constexpr double SLOPE_SCALE = 128.0;
constexpr double INTERCEPT_OFFSET = 10000.0;

bool SlopeFitsParameterSet(double slopeUm)
{
    // The truncated word is what counts: 500.005 gives 64000.64, hence 64000, and still fits.
    return std::isfinite(slopeUm) && slopeUm >= MIN_SLOPE &&
           std::trunc(slopeUm * SLOPE_SCALE) <= MAX_SLOPE_WORD;
}

bool InterceptFitsParameterSet(double interceptUm)
{
    return std::isfinite(interceptUm) && interceptUm >= MIN_INTERCEPT &&
           std::trunc(interceptUm + INTERCEPT_OFFSET) <= MAX_INTERCEPT_WORD;
}

LineWords EncodeLine(double slopeUm, double interceptUm)
{
    return {FloatToWord(slopeUm * SLOPE_SCALE), FloatToWord(interceptUm + INTERCEPT_OFFSET)};
}

} // namespace dazov
