#pragma once

namespace dazov {

// Least-squares straight line y = slope * x + intercept through n points. Writes the fitted
// y values, the slope, the intercept and the mean squared error (divided by n). Returns 0,
// or -1 without writing anything when n is below 2.
int LinFit(const double *x, const double *y, int n, double *fitted, double *slope,
           double *intercept, double *mse);

} // namespace dazov
