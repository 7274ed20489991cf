/*
 * Holds the sample arrays and sets the whole threshold line to one level.
 */
#include "params/VideoArrays.h"

namespace dazov {

uint16_t thdArray[VIDEO_SAMPLES];
double xArray[VIDEO_SAMPLES];
double xSArray[VIDEO_SAMPLES];

void FillThreshold(uint16_t threshold)
{
    for (uint16_t &value : thdArray)
        value = threshold;
}

} // namespace dazov
