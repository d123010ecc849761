// Cp1252.h - the Unicode code point of a Windows-1252 byte: the system's texts are Windows-1252
// byte strings, and fonts are asked for their glyphs by code point.
#pragma once

#include <cstdint>

// Bytes 0x80..0x9F by the Windows-1252 table (the five it leaves undefined map to themselves);
// every other byte is its own code point.
constexpr uint32_t pl_Cp1252CodePoint(unsigned char c)
{
    constexpr uint16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}
