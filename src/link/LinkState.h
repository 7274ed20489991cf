#pragma once

// The port in use and the fixed settings of every exchange. com is written by app when a
// port is chosen; ret by app's connection sequence.

namespace dazov {

constexpr double TIMEOUT = 1.5;          // reply time limit, seconds
constexpr double FIRMWARE_TIMEOUT = 2.0; // the firmware text has its own
constexpr int eventMask = 0x8006;
constexpr int NOTIFY_COUNT = 36;

extern int com;
extern int ret;

} // namespace dazov
