/*
 * Holds the parameter words as plain globals, with small setters that each change one related
 * group. No setter checks a range or updates the panels, so a caller passes words already in
 * bounds.
 */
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
    // For the restricted sensor pixE stays as it was; pixB is untouched in either case.
    if (ccdtype != RESTRICTED_SENSOR)
        pixE = ccdmaxpixel;
}

// para11 and the restricted window's words are not assigned here and keep what they hold.
void AssignStartParameters()
{
    power = 500;
    rs232Mode = 0;
    vThd = 512;
    anaMode = 0;
    polarity = 1;
    eMode = 1;
    eBeg = 1;
    eEnd = 1024;
    tVal = 512;
    tTol = 100;
    eHardware = 1;
    // Read through WordConversion, 4200 is a slope of 4200 / 128 = 32.8125 and 9950 an intercept
    // of 9950 - 10000 = -50.
    slope = 4200;
    intersect = 9950;
    pixB = 1;
    pixE = 1024;
}

void SetPixelRange(uint16_t first, uint16_t last)
{
    pixB = first;
    pixE = last;
}

void TakeRestrictedWindow()
{
    para15 = pix1;
    para16 = pix2;
}

void TakeSensorSetPoint(uint16_t value, uint16_t tolerance)
{
    tVal = value;
    tTol = tolerance;
}

void SetWindowBegin(uint16_t pixel)
{
    eBeg = pixel;
}

void SetWindowEnd(uint16_t pixel)
{
    eEnd = pixel;
}

void SetEvaluationMode(uint16_t mode)
{
    eMode = mode;
}

void SetCalibrationLine(uint16_t slopeWord, uint16_t interceptWord)
{
    slope = slopeWord;
    intersect = interceptWord;
}

} // namespace dazov
