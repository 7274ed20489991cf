#pragma once

// The sixteen parameter words, one variable each, in packet order, and the restricted
// pixel window of the 1280-pixel sensor: the program's current parameter set. Written only
// by params; other folders change it through the functions below.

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
// The set the program starts with, before any sensor was heard.
void AssignStartParameters();
// The usable pixels of an identified sensor.
void SetPixelRange(uint16_t first, uint16_t last);
// The restricted sensor's window becomes the one typed on the panel.
void TakeRestrictedWindow();
// The set-point and tolerance the sensor reports with each measurement.
void TakeSensorSetPoint(uint16_t value, uint16_t tolerance);
// An edge of the evaluation window as the operator typed it, already within the pixels.
void SetWindowBegin(uint16_t pixel);
void SetWindowEnd(uint16_t pixel);
void SetEvaluationMode(uint16_t mode);
// The sensor's calibration line, as its words.
void SetCalibrationLine(uint16_t slopeWord, uint16_t interceptWord);

} // namespace dazov
