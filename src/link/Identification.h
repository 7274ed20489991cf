#pragma once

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

int GetHARDWAREInfo();
int GetVERSIONInfo();

} // namespace dazov
