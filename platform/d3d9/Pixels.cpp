// Pixels.cpp - format queries and the pixel conversions of the uncompressed formats.
#include <cstring>

#include "d3d9/D3D9Layer.h"
#include "d3d9/Formats.h"

#include "win32/Bytes.h"

using namespace vn_d3d9;

// Answers format queries from the format table and converts uncompressed pixels to and from
// 0xAARRGGBB. The public pixel and rectangle functions check their input and then call Decode or
// Encode, one pixel at a time. pl_D3DCanConvertPixels asks Decode alone and guards both
// directions, so a format added to one switch has to be added to the other. An unknown format
// gives null, 0, false or "UNKNOWN", depending on the query.
const pl_D3DFormatFacts* pl_D3DFindFormat(D3DFORMAT format)
{
    return FindFormat(format);
}

UINT pl_D3DFormatBits(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    if (!info) return 0;
    // For a block format, bytes covers 4 x 4 pixels, hence the division by 16: an 8-byte block
    // gives 4 bits per pixel and a 16-byte block gives 8.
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
// Widens an n-bit channel to 8 bits by repeating its top bits, so the largest value becomes 255;
// 16-bit channels narrow to the nearest 8-bit value.
inline uint32_t Expand(uint32_t v, int bits)
{
    switch (bits)
    {
    case 1: return v ? 255 : 0;
    // Multiplying by 85 repeats two bits four times, so 3 becomes 255. The factor 17 does the same
    // for four bits: 15 * 17 = 255.
    case 2: return v * 85;
    // Five (binary 101) becomes 160 + 20 + 2 = 182, close to the exact 5 * 255 / 7.
    case 3: return (v << 5) | (v << 2) | (v >> 1);
    case 4: return v * 17;
    case 5: return (v << 3) | (v >> 2);
    case 6: return (v << 2) | (v >> 4);
    case 10: return v >> 2;
    // Adding half the divisor rounds to nearest: 32768 becomes 128. The largest product, 65535 *
    // 255 plus 32767, still fits in 32 bits.
    case 16: return (v * 255 + 32767) / 65535;
    default: return v;
    }
}
// Each argument must already be within 0 to 255, or it spills into the channel above it.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t Lum(uint32_t argb)
{
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // The weights add up to 256, so white stays 255, and the 128 rounds the shift. Pure red gives
    // 77.
    return (r * 77 + g * 150 + b * 29 + 128) >> 8;
}

// One pixel as 0xAARRGGBB; false for a format the conversions do not handle.
inline bool Decode(D3DFORMAT format, const uint8_t* s, uint32_t& out)
{
    uint32_t v = 0;
    switch (format)
    {
    // The bytes lie in memory as blue, green, red.
    case D3DFMT_R8G8B8: out = Argb(255, s[2], s[1], s[0]); return true;
    case D3DFMT_A8R8G8B8: out = pl_Le32(s); return true;
    case D3DFMT_X8R8G8B8: out = pl_Le32(s) | 0xFF000000u; return true;
    case D3DFMT_A8B8G8R8:
        v = pl_Le32(s), out = Argb(v >> 24, v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
        return true;
    case D3DFMT_X8B8G8R8:
        v = pl_Le32(s), out = Argb(255, v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
        return true;
    case D3DFMT_A2B10G10R10:
        v = pl_Le32(s);
        out = Argb(Expand(v >> 30, 2), Expand(v & 0x3FF, 10), Expand((v >> 10) & 0x3FF, 10),
                   Expand((v >> 20) & 0x3FF, 10));
        return true;
    case D3DFMT_A2R10G10B10:
        v = pl_Le32(s);
        out = Argb(Expand(v >> 30, 2), Expand((v >> 20) & 0x3FF, 10), Expand((v >> 10) & 0x3FF, 10),
                   Expand(v & 0x3FF, 10));
        return true;
    case D3DFMT_G16R16:
        // A channel that the format lacks reads as 255, here blue and alpha.
        v = pl_Le32(s), out = Argb(255, Expand(v & 0xFFFF, 16), Expand(v >> 16, 16), 255);
        return true;
    case D3DFMT_A16B16G16R16:
        out = Argb(Expand(pl_Le16(s + 6), 16), Expand(pl_Le16(s), 16), Expand(pl_Le16(s + 2), 16),
                   Expand(pl_Le16(s + 4), 16));
        return true;
    case D3DFMT_R5G6B5:
        v = pl_Le16(s);
        out = Argb(255, Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5));
        return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        v = pl_Le16(s);
        // The X format ignores its top bit and is opaque: 0x7C00 decodes to 0xFFFF0000 as X1R5G5B5
        // but to 0x00FF0000 as A1R5G5B5.
        out = Argb(format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 255 : 0, Expand((v >> 10) & 31, 5),
                   Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
        return true;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        v = pl_Le16(s);
        out = Argb(format == D3DFMT_X4R4G4B4 ? 255 : Expand(v >> 12, 4), Expand((v >> 8) & 15, 4),
                   Expand((v >> 4) & 15, 4), Expand(v & 15, 4));
        return true;
    case D3DFMT_A8R3G3B2:
        v = pl_Le16(s);
        out = Argb(v >> 8, Expand((v >> 5) & 7, 3), Expand((v >> 2) & 7, 3), Expand(v & 3, 2));
        return true;
    case D3DFMT_R3G3B2:
        v = s[0];
        out = Argb(255, Expand((v >> 5) & 7, 3), Expand((v >> 2) & 7, 3), Expand(v & 3, 2));
        return true;
    case D3DFMT_A8: out = Argb(s[0], 0, 0, 0); return true;
    case D3DFMT_L8: out = Argb(255, s[0], s[0], s[0]); return true;
    case D3DFMT_A8L8: out = Argb(s[1], s[0], s[0], s[0]); return true;
    // Luminance is the low half of the byte and alpha the high half: 0xF8 gives alpha 255 and grey
    // 136.
    case D3DFMT_A4L4: v = Expand(s[0] & 15, 4), out = Argb(Expand(s[0] >> 4, 4), v, v, v); return true;
    case D3DFMT_L16: v = Expand(pl_Le16(s), 16), out = Argb(255, v, v, v); return true;
    // Signed bytes are shifted by 128 into the unsigned range, and the cast drops the carry: -128
    // becomes 0, 0 becomes 128 and -1 becomes 127.
    case D3DFMT_V8U8: out = Argb(255, uint8_t(s[0] + 128), uint8_t(s[1] + 128), 255); return true;
    case D3DFMT_L6V5U5:
        v = pl_Le16(s);
        out = Argb(255, Expand(v & 31, 5), Expand((v >> 5) & 31, 5), Expand(v >> 10, 6));
        return true;
    case D3DFMT_X8L8V8U8: out = Argb(255, uint8_t(s[0] + 128), uint8_t(s[1] + 128), s[2]); return true;
    case D3DFMT_Q8W8V8U8:
        out = Argb(uint8_t(s[3] + 128), uint8_t(s[0] + 128), uint8_t(s[1] + 128), uint8_t(s[2] + 128));
        return true;
    default: return false;
    }
}

// One pixel from 0xAARRGGBB. An X field takes the colour's alpha, or ones with xOnes.
inline bool Encode(D3DFORMAT format, uint32_t c, uint8_t* d, bool xOnes)
{
    const uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    // Encoding 0x40112233 as X8R8G8B8 stores 0x40112233 without xOnes and 0xFF112233 with it.
    const uint32_t x = xOnes ? 255 : a;
    switch (format)
    {
    case D3DFMT_R8G8B8: d[0] = uint8_t(b), d[1] = uint8_t(g), d[2] = uint8_t(r); return true;
    case D3DFMT_A8R8G8B8: pl_PutLe32(d, c); return true;
    case D3DFMT_X8R8G8B8: pl_PutLe32(d, x << 24 | (c & 0xFFFFFF)); return true;
    case D3DFMT_A8B8G8R8: pl_PutLe32(d, a << 24 | b << 16 | g << 8 | r); return true;
    case D3DFMT_X8B8G8R8: pl_PutLe32(d, x << 24 | b << 16 | g << 8 | r); return true;
    case D3DFMT_A2B10G10R10:
        // Alpha keeps its top two bits. The colours are scaled so that 255 reaches 1023; 128
        // becomes 513, and Decode's shift by two brings back 128, as it does for each 8-bit value.
        pl_PutLe32(d, (a >> 6) << 30 | (b * 1023 / 255) << 20 | (g * 1023 / 255) << 10 | (r * 1023 / 255));
        return true;
    case D3DFMT_A2R10G10B10:
        pl_PutLe32(d, (a >> 6) << 30 | (r * 1023 / 255) << 20 | (g * 1023 / 255) << 10 | (b * 1023 / 255));
        return true;
    // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 255 becomes 65535. Decoding
    // returns the same 8-bit value. Blue and alpha are dropped.
    case D3DFMT_G16R16: pl_PutLe32(d, (g * 257) << 16 | (r * 257)); return true;
    case D3DFMT_A16B16G16R16:
        pl_PutLe16(d, r * 257), pl_PutLe16(d + 2, g * 257), pl_PutLe16(d + 4, b * 257),
            pl_PutLe16(d + 6, a * 257);
        return true;
    // Low bits are cut off, not rounded: red 255, green 128 and blue 64 give 0xF800 + 0x0400 + 8 =
    // 0xFC08.
    case D3DFMT_R5G6B5: pl_PutLe16(d, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3); return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // One bit of alpha is left, set from 128 upwards: 127 stores 0.
        pl_PutLe16(d, ((format == D3DFMT_X1R5G5B5 ? x : a) >= 128 ? 0x8000 : 0) | (r >> 3) << 10 |
                          (g >> 3) << 5 | b >> 3);
        return true;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        pl_PutLe16(d,
                   ((format == D3DFMT_X4R4G4B4 ? x : a) >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        return true;
    case D3DFMT_A8R3G3B2: pl_PutLe16(d, a << 8 | (r >> 5) << 5 | (g >> 5) << 2 | b >> 6); return true;
    case D3DFMT_R3G3B2: d[0] = uint8_t((r >> 5) << 5 | (g >> 5) << 2 | b >> 6); return true;
    case D3DFMT_A8: d[0] = uint8_t(a); return true;
    case D3DFMT_L8: d[0] = uint8_t(Lum(c)); return true;
    case D3DFMT_A8L8: d[0] = uint8_t(Lum(c)), d[1] = uint8_t(a); return true;
    case D3DFMT_A4L4: d[0] = uint8_t((a >> 4) << 4 | Lum(c) >> 4); return true;
    case D3DFMT_L16: pl_PutLe16(d, Lum(c) * 257); return true;
    // Undoes Decode's shift. The unsigned subtraction may wrap, but the cast keeps the right low
    // byte: 0 is stored as 0x80, which is -128.
    case D3DFMT_V8U8: d[0] = uint8_t(r - 128), d[1] = uint8_t(g - 128); return true;
    case D3DFMT_L6V5U5: pl_PutLe16(d, (b >> 2) << 10 | (g >> 3) << 5 | r >> 3); return true;
    case D3DFMT_X8L8V8U8:
        // Blue carries the luminance in the third byte, where Decode reads it.
        d[0] = uint8_t(r - 128), d[1] = uint8_t(g - 128), d[2] = uint8_t(b), d[3] = uint8_t(x);
        return true;
    case D3DFMT_Q8W8V8U8:
        d[0] = uint8_t(r - 128), d[1] = uint8_t(g - 128), d[2] = uint8_t(b - 128), d[3] = uint8_t(a - 128);
        return true;
    default: return false;
    }
}
} // namespace

// The first matching row in table order wins, so rows with equal channels, size and masks always
// resolve to the earlier one. PL_CHANNELS_OTHER is refused before the search.
const pl_D3DFormatFacts* pl_D3DFindFormatByMasks(pl_D3DChannels channels, UINT bits, uint32_t rMask,
                                                 uint32_t gMask, uint32_t bMask, uint32_t aMask)
{
    if (channels == PL_CHANNELS_OTHER) return nullptr;
    for (const FormatInfo& f : Formats())
        if (f.channels == channels && f.bytes * 8u == bits && f.rMask == rMask && f.gMask == gMask &&
            f.bMask == bMask && f.aMask == aMask)
            return &f;
    return nullptr;
}

bool pl_D3DCanConvertPixels(D3DFORMAT format)
{
    // Eight bytes cover the largest pixel that Decode reads, A16B16G16R16.
    static const uint8_t zero[8] = {};
    uint32_t unused = 0;
    return Decode(format, zero, unused);
}

// On failure the caller's colour is left untouched.
bool pl_D3DDecodePixel(D3DFORMAT format, const void* pixel, D3DCOLOR* colour)
{
    uint32_t c = 0;
    if (!pixel || !colour || !Decode(format, static_cast<const uint8_t*>(pixel), c)) return false;
    *colour = c;
    return true;
}

// Passing false stores the colour's own alpha in an X field, whereas pl_D3DEncodeRect fills that
// field with ones.
bool pl_D3DEncodePixel(D3DFORMAT format, D3DCOLOR colour, void* pixel)
{
    return pixel && Encode(format, colour, static_cast<uint8_t*>(pixel), false);
}

bool pl_D3DDecodeRect(D3DFORMAT format, const uint8_t* src, int pitch, int w, int h, uint32_t* dst)
{
    const FormatInfo* info = FindFormat(format);
    // Tested once before the loops, so the result of each Decode below can be ignored and a
    // refused format writes nothing to dst.
    if (!info || info->block || !pl_D3DCanConvertPixels(format)) return false;
    const size_t bytes = info->bytes;
    for (int y = 0; y < h; ++y)
    {
        // pitch counts bytes and may include padding, while dst is packed at exactly w pixels per
        // row.
        const uint8_t* row = src + size_t(y) * pitch;
        uint32_t* out = dst + size_t(y) * w;
        // This format already has the layout of the 32-bit result on a little-endian machine, so
        // whole rows are copied.
        if (format == D3DFMT_A8R8G8B8)
            memcpy(out, row, size_t(w) * 4);
        else
            for (int x = 0; x < w; ++x)
                Decode(format, row + size_t(x) * bytes, out[x]);
    }
    return true;
}

// Mirrors pl_D3DDecodeRect: src is packed at w pixels per row and dst advances by pitch bytes.
// Padding after each row of dst is not written.
bool pl_D3DEncodeRect(D3DFORMAT format, const uint32_t* src, int w, int h, uint8_t* dst, int pitch)
{
    const FormatInfo* info = FindFormat(format);
    if (!info || info->block || !pl_D3DCanConvertPixels(format)) return false;
    const size_t bytes = info->bytes;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = dst + size_t(y) * pitch;
        const uint32_t* in = src + size_t(y) * w;
        if (format == D3DFMT_A8R8G8B8)
            memcpy(row, in, size_t(w) * 4);
        else
            for (int x = 0; x < w; ++x)
                Encode(format, in[x], row + size_t(x) * bytes, true);
    }
    return true;
}
