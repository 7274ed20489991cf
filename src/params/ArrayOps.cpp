#include "params/ArrayOps.h"

namespace dazov {

int Shift(const double *input, int n, int shifts, double *output)
{
    if (n < 1 || shifts >= n || shifts <= -n)
        return -1;
    if (shifts >= 0) {
        // From the top down, so that input and output may be the same array.
        for (int i = n - 1; i >= shifts; --i)
            output[i] = input[i - shifts];
        for (int i = 0; i < shifts; ++i)
            output[i] = 0.0;
    } else {
        const int k = -shifts;
        for (int i = 0; i < n - k; ++i)
            output[i] = input[i + k];
        for (int i = n - k; i < n; ++i)
            output[i] = 0.0;
    }
    return 0;
}

int Copy1D(const double *input, int n, double *output)
{
    if (n < 1)
        return -1;
    for (int i = 0; i < n; ++i)
        output[i] = input[i];
    return 0;
}

} // namespace dazov
