#include "monitor/VideoArrays.h"

namespace dazov {

uint16_t adcbuf[VIDEO_SAMPLES];
uint16_t thdArray[VIDEO_SAMPLES];
double xArray[VIDEO_SAMPLES];
double xSArray[VIDEO_SAMPLES];

} // namespace dazov
