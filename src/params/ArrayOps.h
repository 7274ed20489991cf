#pragma once

namespace dazov {

// Moves n doubles by shifts places (toward higher indices when positive), filling the
// vacated places with 0.0; input and output may be the same array. 0 on success.
int Shift(const double *input, int n, int shifts, double *output);
int Copy1D(const double *input, int n, double *output);

} // namespace dazov
