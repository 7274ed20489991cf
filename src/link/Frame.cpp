/*
 * Converts between a frame's words and its 36 bytes, high byte first; decoding checks neither sync
 * nor order word and leaves that to the callers.
 */
#include "link/Frame.h"

namespace dazov {

FrameBytes FillTxBuf(int order, const Words &words)
{
    FrameBytes bytes{};
    bytes[0] = uint8_t(COMMAND_SYNC >> 8);
    bytes[1] = uint8_t(COMMAND_SYNC & 0xFF);
    bytes[2] = uint8_t((order >> 8) & 0xFF);
    bytes[3] = uint8_t(order & 0xFF);
    for (int i = 0; i < PNUM; ++i) {
        bytes[4 + 2 * i] = uint8_t(words[i] >> 8);
        bytes[5 + 2 * i] = uint8_t(words[i] & 0xFF);
    }
    return bytes;
}

// The buffer must hold 36 bytes: the last word is read from offsets 34 and 35.
Frame GetRxBuf(const unsigned char *bytes)
{
    Frame frame;
    frame.sync = WordAt(bytes, 0);
    frame.order = WordAt(bytes, 2);
    for (int i = 0; i < PNUM; ++i)
        frame.words[i] = WordAt(bytes, 4 + 2 * i);
    return frame;
}

} // namespace dazov
