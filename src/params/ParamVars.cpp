#include "params/ParamVars.h"

#include "link/Identification.h"

namespace dazov {

uint16_t power;
uint16_t rs232Mode;
uint16_t vThd;
uint16_t anaMode;
uint16_t polarity;
uint16_t eMode;
uint16_t eBeg;
uint16_t eEnd;
uint16_t tVal;
uint16_t tTol;
uint16_t para11;
uint16_t eHardware;
uint16_t slope;
uint16_t intersect;
uint16_t pixB;
uint16_t pixE;

uint16_t pix1;
uint16_t pix2;
uint16_t para15;
uint16_t para16;

void FitPixelRangeToSensor()
{
    if (ccdtype != RESTRICTED_SENSOR)
        pixE = ccdmaxpixel;
}

} // namespace dazov
