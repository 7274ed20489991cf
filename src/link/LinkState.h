#pragma once

// State shared by every exchange with the sensor. Written by link (sends, waits and the
// receive notification); by app for the start values and com when a port is chosen; and
// tstart/tdiff and graphrefresh by monitor's loops, which time their own exchanges and
// clear a drawn reply.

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
