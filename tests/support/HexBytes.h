#pragma once

#include <cstdio>
#include <string>

// Bytes as the simulator's trace writes them: upper-case hex pairs separated by spaces.
inline std::string HexBytes(const unsigned char *bytes, int count)
{
    std::string text;
    char byte[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", bytes[i]);
        text += byte;
    }
    return text;
}
