#pragma once

// What the sensor says about itself. Written by link when the hardware and firmware replies
// are decoded; ccdmaxpixel and pcbtype also by app (start values, and 256 for a pixel
// count the program does not know).

#include <cstdint>

namespace dazov {

constexpr int FIRMWARE_LEN = 72;
constexpr uint16_t RESTRICTED_SENSOR = 103; // 1280 pixels with a restricted working range
constexpr uint16_t SENSOR_WITH_PARA11B = 102;

extern uint16_t ccdtype;
extern uint16_t ccdmaxpixel;
extern uint16_t ccdresolution;
extern uint16_t pcbtype;
extern char szVersion[FIRMWARE_LEN + 1];

// Boards 0 and 100 send the video line in four 64-word blocks and take the code for the whole
// line as the analog output's max/min reset, which they answer with a frame; every other
// board answers that code with the bare line.
bool SendsVideoInBlocksOf64();

// Asks for the hardware words and decodes them; 1 when the reply is a hardware frame.
int GetHARDWAREInfo();
// Reads the firmware text into szVersion (and szStatus); the count of bytes that came.
int GetVERSIONInfo();

} // namespace dazov
