#include "link/ReplyFraming.h"

#include "link/Frame.h"
#include "link/Identification.h"

namespace dazov {

constexpr unsigned char SENSOR_SYNC_HIGH = 0x00;
constexpr unsigned char SENSOR_SYNC_LOW = 0xAA;
constexpr int HEADER_LEN = 4;

AwaitedReply AwaitedReplyTo(int order)
{
    switch (order) {
    case ORD_ECHO:
        return {ReplyMatch::AnyBytes, uint16_t(order)};
    case ORD_HARDWARE:
        return {ReplyMatch::SensorSync, uint16_t(order)};
    case ORD_VIDEO256:
        // Boards that send the video line in 64-word blocks answer this code, the analog
        // reset, with a frame; every other board with the bare line, whose arrival is all
        // that counts.
        if (pcbtype != 0 && pcbtype != 100)
            return {ReplyMatch::AnyBytes, uint16_t(order)};
        return {ReplyMatch::SameOrder, uint16_t(order)};
    default:
        return {ReplyMatch::SameOrder, uint16_t(order)};
    }
}

static bool IsCommandCode(unsigned char lowByte)
{
    return lowByte >= ORD_SEND_RAM && lowByte <= ORD_CALIB;
}

// Whether the bytes from here on, as far as they go, can be the header of a sensor frame.
static bool HeaderCouldStart(const unsigned char *bytes, int left, ReplyMatch match)
{
    const int known = left < HEADER_LEN ? left : HEADER_LEN;
    for (int i = 0; i < known; ++i) {
        const unsigned char b = bytes[i];
        const bool fits = i == 0                            ? b == SENSOR_SYNC_HIGH
                          : i == 1                          ? b == SENSOR_SYNC_LOW
                          : match == ReplyMatch::SensorSync ? true
                                                            : (i == 2 ? b == 0 : IsCommandCode(b));
        if (!fits)
            return false;
    }
    return true;
}

int BytesBeforeFrame(const unsigned char *bytes, int count, ReplyMatch match)
{
    if (match == ReplyMatch::AnyBytes)
        return 0;
    for (int k = 0; k < count; ++k) {
        if (HeaderCouldStart(bytes + k, count - k, match))
            return k;
    }
    return count;
}

bool IsAwaitedReply(const unsigned char *frame, AwaitedReply awaited)
{
    switch (awaited.match) {
    case ReplyMatch::AnyBytes:
        return true;
    case ReplyMatch::SensorSync:
        return frame[0] == SENSOR_SYNC_HIGH && frame[1] == SENSOR_SYNC_LOW;
    case ReplyMatch::SameOrder:
        return HeaderCouldStart(frame, HEADER_LEN, awaited.match) &&
               WordAt(frame, 2) == awaited.order;
    }
    return false;
}

} // namespace dazov
