#pragma once

// The 36-byte frame: sync word, order word and the sixteen-word parameter packet, all
// big-endian. pp is written by link (decoded replies) and by params (the packet copies);
// the buffers and the header words only by link.

#include <cstdint>

namespace dazov {

constexpr int PNUM = 16;
constexpr int FRAME_LEN = 4 + 2 * PNUM;
constexpr int COM_BUF_LEN = 1024;

enum {
    ORD_SEND_RAM = 1,
    ORD_GET_RAM = 2,
    ORD_SEND_EEPROM = 3,
    ORD_GET_EEPROM = 4,
    ORD_ECHO = 5,
    ORD_TEACH = 6,
    ORD_VERSION = 7,
    ORD_RUN = 8,
    ORD_VIDEO64 = 9,
    ORD_HARDWARE = 10,
    ORD_VIDEO256 = 11,
    ORD_CALIB = 12,
};

extern uint16_t pp[PNUM];
extern int sync;
extern int order;
extern unsigned char szWriteBuf[COM_BUF_LEN];
extern unsigned char szReadBuf[COM_BUF_LEN];

void FillTxBuf(int order, const uint16_t *words);
void GetRxBuf(int n);

// Big-endian word at a byte offset of a buffer.
inline uint16_t WordAt(const unsigned char *buffer, int offset)
{
    return uint16_t(buffer[offset] << 8 | buffer[offset + 1]);
}

} // namespace dazov
