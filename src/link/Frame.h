#pragma once

// The 36-byte frame: sync word, order word and sixteen payload words, all big-endian.
// Frames are values: a sender encodes one from its words, a reply is decoded into one.

#include <array>
#include <cstdint>

namespace dazov {

constexpr int PNUM = 16;
constexpr int FRAME_LEN = 4 + 2 * PNUM;
constexpr int COM_BUF_LEN = 1024;
constexpr uint16_t COMMAND_SYNC = 0x0055;
constexpr uint16_t SENSOR_SYNC = 0x00AA;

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

using Words = std::array<uint16_t, PNUM>;
using FrameBytes = std::array<unsigned char, FRAME_LEN>;

struct Frame
{
    uint16_t sync = 0;
    uint16_t order = 0;
    Words words{};
};

// A command frame: the command sync word, the order word's low 16 bits, the payload.
FrameBytes FillTxBuf(int order, const Words &words);
Frame GetRxBuf(const unsigned char *bytes);

// Big-endian word at a byte offset of a buffer.
inline uint16_t WordAt(const unsigned char *buffer, int offset)
{
    return uint16_t(buffer[offset] << 8 | buffer[offset + 1]);
}

} // namespace dazov
