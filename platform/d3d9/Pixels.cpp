// Pixels.cpp - format queries and single-pixel reads and writes for the common colour formats.
#include <cstring>

#include "d3d9/D3D9Layer.h"
#include "d3d9/Formats.h"

using namespace vn_d3d9;

UINT pl_D3DFormatBits(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    if (!info) return 0;
    return info->block ? info->bytes * 8 / 16 : info->bytes * 8;
}

bool pl_D3DFormatIsCompressed(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info && info->block;
}

UINT pl_D3DFormatPitch(D3DFORMAT format, UINT width)
{
    const FormatInfo* info = FindFormat(format);
    return info ? RowPitch(*info, width) : 0;
}

size_t pl_D3DFormatLevelBytes(D3DFORMAT format, UINT width, UINT height)
{
    const FormatInfo* info = FindFormat(format);
    return info ? LevelBytes(*info, width, height) : 0;
}

const char* pl_D3DFormatName(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info ? info->name : "UNKNOWN";
}

namespace
{
// Widens an n-bit channel to 8 bits by bit replication.
uint32_t Expand(uint32_t value, int bits)
{
    if (bits >= 8) return value >> (bits - 8);
    uint32_t out = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        out |= shift >= 0 ? value << shift : value >> -shift;
    return out & 0xFF;
}

uint32_t Narrow(uint32_t value8, int bits)
{
    return value8 >> (8 - bits);
}
} // namespace

bool pl_D3DDecodePixel(D3DFORMAT format, const void* pixel, D3DCOLOR* colour)
{
    if (!pixel || !colour) return false;
    const uint8_t* p = static_cast<const uint8_t*>(pixel);
    const FormatInfo* info = FindFormat(format);
    // Only two-byte formats read the second byte.
    uint32_t v16 = info && info->bytes >= 2 ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) : 0;
    uint32_t a = 0xFF, r = 0, g = 0, b = 0;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        b = p[0], g = p[1], r = p[2];
        a = format == D3DFMT_A8R8G8B8 ? p[3] : 0xFF;
        break;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        r = p[0], g = p[1], b = p[2];
        a = format == D3DFMT_A8B8G8R8 ? p[3] : 0xFF;
        break;
    case D3DFMT_R8G8B8: b = p[0], g = p[1], r = p[2]; break;
    case D3DFMT_R5G6B5:
        r = Expand((v16 >> 11) & 31, 5), g = Expand((v16 >> 5) & 63, 6), b = Expand(v16 & 31, 5);
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        r = Expand((v16 >> 10) & 31, 5), g = Expand((v16 >> 5) & 31, 5), b = Expand(v16 & 31, 5);
        a = format == D3DFMT_A1R5G5B5 ? ((v16 >> 15) ? 0xFF : 0) : 0xFF;
        break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        r = Expand((v16 >> 8) & 15, 4), g = Expand((v16 >> 4) & 15, 4), b = Expand(v16 & 15, 4);
        a = format == D3DFMT_A4R4G4B4 ? Expand(v16 >> 12, 4) : 0xFF;
        break;
    case D3DFMT_R3G3B2:
        r = Expand(p[0] >> 5, 3), g = Expand((p[0] >> 2) & 7, 3), b = Expand(p[0] & 3, 2);
        break;
    case D3DFMT_A8R3G3B2:
        r = Expand((p[0] >> 5) & 7, 3), g = Expand((p[0] >> 2) & 7, 3), b = Expand(p[0] & 3, 2), a = p[1];
        break;
    case D3DFMT_A8: a = p[0]; break;
    case D3DFMT_L8: r = g = b = p[0]; break;
    case D3DFMT_A8L8: r = g = b = p[0], a = p[1]; break;
    case D3DFMT_A4L4: r = g = b = Expand(p[0] & 15, 4), a = Expand(p[0] >> 4, 4); break;
    default: return false;
    }
    *colour = D3DCOLOR_ARGB(a, r, g, b);
    return true;
}

bool pl_D3DEncodePixel(D3DFORMAT format, D3DCOLOR colour, void* pixel)
{
    if (!pixel) return false;
    uint8_t* p = static_cast<uint8_t*>(pixel);
    uint32_t a = colour >> 24, r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    auto put16 = [p](uint32_t v)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    };
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r), p[3] = uint8_t(a); break;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(a); break;
    case D3DFMT_R8G8B8: p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r); break;
    case D3DFMT_R5G6B5: put16((Narrow(r, 5) << 11) | (Narrow(g, 6) << 5) | Narrow(b, 5)); break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        put16(((a >= 0x80 ? 1u : 0u) << 15) | (Narrow(r, 5) << 10) | (Narrow(g, 5) << 5) | Narrow(b, 5));
        break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        put16((Narrow(a, 4) << 12) | (Narrow(r, 4) << 8) | (Narrow(g, 4) << 4) | Narrow(b, 4));
        break;
    case D3DFMT_R3G3B2: p[0] = uint8_t((Narrow(r, 3) << 5) | (Narrow(g, 3) << 2) | Narrow(b, 2)); break;
    case D3DFMT_A8R3G3B2:
        p[0] = uint8_t((Narrow(r, 3) << 5) | (Narrow(g, 3) << 2) | Narrow(b, 2));
        p[1] = uint8_t(a);
        break;
    case D3DFMT_A8: p[0] = uint8_t(a); break;
    case D3DFMT_L8: p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); break;
    case D3DFMT_A8L8:
        p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8);
        p[1] = uint8_t(a);
        break;
    case D3DFMT_A4L4:
        p[0] = uint8_t((Narrow(a, 4) << 4) | Narrow((r * 77 + g * 150 + b * 29 + 128) >> 8, 4));
        break;
    default: return false;
    }
    return true;
}
