#pragma once

// The sixteen parameter words, one variable each, in packet order, and the restricted
// pixel window of the 1280-pixel sensor. Written by params; also by monitor (tVal and tTol
// of each measurement) and app (start values, the pixel limits of an identified sensor).

#include <cstdint>

namespace dazov {

extern uint16_t power;
extern uint16_t rs232Mode;
extern uint16_t vThd;
extern uint16_t anaMode;
extern uint16_t polarity;
extern uint16_t eMode;
extern uint16_t eBeg;
extern uint16_t eEnd;
extern uint16_t tVal;
extern uint16_t tTol;
extern uint16_t para11;
extern uint16_t eHardware;
extern uint16_t slope;
extern uint16_t intersect;
extern uint16_t pixB;
extern uint16_t pixE;

extern uint16_t pix1;
extern uint16_t pix2;
extern uint16_t para15;
extern uint16_t para16;

// The last pixel follows the sensor's pixel count, except on the sensor with a restricted
// window, which has its own.
void FitPixelRangeToSensor();

} // namespace dazov
