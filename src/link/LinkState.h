#pragma once

// State shared by every exchange with the sensor.

namespace dazov {

constexpr double TIMEOUT = 1.5;          // reply time limit, seconds
constexpr double FIRMWARE_TIMEOUT = 2.0; // the firmware text has its own
constexpr int eventMask = 0x8006;
constexpr int NOTIFY_COUNT = 36;

extern int com;
extern int ret;
extern int rx_flag;
extern int graphrefresh;
extern double tstart;
extern double tdiff;
extern int nBytesW;
extern int nBytesR;

} // namespace dazov
