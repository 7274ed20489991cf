/*
 * Fits a least-squares line from running sums, in two passes over the points.
 */
#include "calib/LineFit.h"

namespace dazov {

int LinFit(const double *x, const double *y, int n, double *fitted, double *slope,
           double *intercept, double *mse)
{
    if (n < 2)
        return -1;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // Zero when all x are equal, so callers must rule that out; x of 241 and 662 give 815409 -
    // 992650 = -177241.
    const double d = sx * sx - n * sxx;
    *slope = (sx * sy - n * sxy) / d;
    *intercept = (sx * sxy - sxx * sy) / d;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        fitted[i] = *slope * x[i] + *intercept;
        squares += (fitted[i] - y[i]) * (fitted[i] - y[i]);
    }
    *mse = squares / n;
    return 0;
}

} // namespace dazov
