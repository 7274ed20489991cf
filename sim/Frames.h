/*
 * Defines the frame layout and converts it to and from bytes. makeFrame builds a frame from its
 * parts and payloadOf recovers the payload, both through word helpers that share one byte order.
 * None of the helpers checks the sync word, so a caller has to know already that the bytes are a
 * frame.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vantrel::sim {

using Byte = std::uint8_t;
using Word = std::uint16_t;

// 2 bytes of sync, 2 of order and 16 * 2 of payload make 36; these sizes have to change together.
constexpr std::size_t FrameBytes = 36;
constexpr std::size_t PayloadWords = 16;
constexpr std::size_t PayloadOffset = 4;
constexpr Word CommandSync = 0x0055;
constexpr Word ReplySync = 0x00AA;

using Payload = std::array<Word, PayloadWords>;

enum class Order : Word {
    SendRam = 1,
    GetRam = 2,
    SendEeprom = 3,
    GetEeprom = 4,
    Echo = 5,
    Teach = 6,
    Version = 7,
    Run = 8,
    Video64 = 9,
    Hardware = 10,
    Video256 = 11,
    Calibrate = 12,
};

// The line carries every word high byte first.
inline Word readWord(std::span<const Byte> bytes, std::size_t offset)
{
    // No bounds check: offset + 1 must lie inside the span. Bytes 01 2C read as 0x012C, 300.
    return static_cast<Word>(bytes[offset] << 8 | bytes[offset + 1]);
}

inline void writeWord(std::span<Byte> bytes, std::size_t offset, Word word)
{
    bytes[offset] = static_cast<Byte>(word >> 8);
    bytes[offset + 1] = static_cast<Byte>(word & 0xFF);
}

inline void appendWord(std::vector<Byte> &bytes, Word word)
{
    bytes.push_back(static_cast<Byte>(word >> 8));
    bytes.push_back(static_cast<Byte>(word & 0xFF));
}

inline Payload payloadOf(std::span<const Byte, FrameBytes> frame)
{
    Payload payload{};
    for (std::size_t i = 0; i < PayloadWords; ++i)
        payload[i] = readWord(frame, PayloadOffset + 2 * i);
    return payload;
}

inline std::vector<Byte> makeFrame(Word sync, Word order, const Payload &payload)
{
    std::vector<Byte> frame;
    frame.reserve(FrameBytes);
    appendWord(frame, sync);
    appendWord(frame, order);
    for (const Word word : payload)
        appendWord(frame, word);
    return frame;
}

} // namespace vantrel::sim
