// ImageFile.cpp - the decoded picture record, format detection and the pixel conversions.
#include "d3dx9/ImageFile.h"

#include <cstring>

#include "win32/Debug.h"

// Turns image file bytes into pictures held as 32-bit ARGB, and converts such pixels to and from
// Direct3D surface formats. A decode goes from signature detection to one format-specific decoder,
// which fills the caller's pl_ImageData. The conversion half works on whole rectangles:
// block-compressed formats go to separate block routines, the others run pixel by pixel through a
// pair of switches. Those switches and the byte-size table must list the same formats, because the
// rectangle loops take a nonzero size as proof that a pixel case exists.
void pl_ImageData::InitFlat(int w, int h)
{
    width = w;
    height = h;
    depth = 1;
    levels = 1;
    faces = 1;
    resource = PL_RES_TEXTURE;
    surfaces.assign(1, pl_ImageSurface{});
    surfaces[0].width = w;
    surfaces[0].height = h;
    // Every pixel starts as 0, transparent black. Both sides must already be positive, since a
    // negative int would become a huge size_t here.
    surfaces[0].argb.assign(size_t(w) * size_t(h), 0);
}

bool pl_CheckImageSize(const char* reader, int64_t w, int64_t h, int64_t d)
{
    // Each side is bounded before the product is evaluated, so the multiplication never sees an
    // unchecked value. The 64-bit parameters let a caller pass header fields without narrowing
    // them first.
    if (w < 1 || h < 1 || d < 1 || w > PL_IMAGE_MAX_SIDE || h > PL_IMAGE_MAX_SIDE || d > PL_IMAGE_MAX_SIDE ||
        w * h * d > PL_IMAGE_MAX_PIXELS)
    {
        pl_Log("%s: unusable image size %lld x %lld x %lld", reader, (long long)w, (long long)h,
               (long long)d);
        return false;
    }
    return true;
}

// Returns a PL_FILE_ value, or -1 when nothing fits. Only leading bytes are examined, so a match
// does not promise that the rest of the file decodes.
int pl_DetectImageFile(const uint8_t* data, size_t size)
{
    if (!data || size < 2) return -1;
    if (data[0] == 'B' && data[1] == 'M') return PL_FILE_BMP;
    if (size >= 8 && memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return PL_FILE_PNG;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PL_FILE_JPG;
    if (size >= 4 && memcmp(data, "DDS ", 4) == 0) return PL_FILE_DDS;
    // Accepts P1 to P6, the plain and raw forms of bitmap, greymap and pixmap.
    if (data[0] == 'P' && data[1] >= '1' && data[1] <= '6') return PL_FILE_PPM;
    // TGA has no signature: a plausible header is enough to try it.
    if (size >= 18)
    {
        // In the 18-byte TGA header, byte 1 is the colour map type, byte 2 the image type and byte
        // 16 the bits per pixel. Types 1 to 3 are uncompressed, 9 to 11 their run-length forms.
        const uint8_t type = data[2];
        const uint8_t bits = data[16];
        const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        const bool bitsOk = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
        // This weak test has to stay last, or it could claim files that a real signature
        // identifies.
        if (typeOk && bitsOk && data[1] <= 1) return PL_FILE_TGA;
    }
    return -1;
}

bool pl_DecodeImageFile(const uint8_t* data, size_t size, pl_ImageData& out)
{
    switch (pl_DetectImageFile(data, size))
    {
    case PL_FILE_BMP: return pl_DecodeBmp(data, size, out);
    case PL_FILE_PNG: return pl_DecodePng(data, size, out);
    case PL_FILE_JPG: return pl_DecodeJpeg(data, size, out);
    case PL_FILE_DDS: return pl_DecodeDds(data, size, out);
    case PL_FILE_PPM: return pl_DecodePnm(data, size, out);
    case PL_FILE_TGA: return pl_DecodeTga(data, size, out);
    default: pl_Log("image file: unknown file format (%zu bytes)", size); return false;
    }
}

// ---- pixel conversions -------------------------------------------------------------------------

namespace
{
// The value must already be masked to its width. With 5 bits, 16 becomes 128 | 4 = 132 and 31
// becomes 248 | 7 = 255. Widths of 10 and 16 bits are cut to their top 8 instead.
inline uint32_t Expand(uint32_t v, int bits)
{
    // Replicates the top bits into the low ones, so the largest value becomes 255.
    switch (bits)
    {
    case 1: return v ? 255 : 0;
    case 2: return v * 85;
    case 3: return (v << 5) | (v << 2) | (v >> 1);
    case 4: return v * 17;
    case 5: return (v << 3) | (v >> 2);
    case 6: return (v << 2) | (v >> 4);
    case 8: return v;
    case 10: return v >> 2;
    case 16: return v >> 8;
    default: return 0;
    }
}
// Each argument must be at most 255, as a larger one would spill into the channel above it.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t Lum(uint32_t argb)
{
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // The weights add up to 256 and 128 rounds to nearest, so a grey keeps its exact value: 255
    // gives 65408 >> 8 = 255. Pure green gives 38378 >> 8 = 149.
    return (r * 77 + g * 150 + b * 29 + 128) >> 8;
}
} // namespace

// Gives 0 for block-compressed formats as well as unknown ones, so callers must test for
// compression first.
int pl_FormatBytes(uint32_t format)
{
    using namespace imgfmt;
    switch (format)
    {
    case R8G8B8: return 3;
    case A8R8G8B8:
    case X8R8G8B8:
    case A2B10G10R10:
    case A8B8G8R8:
    case X8B8G8R8:
    case G16R16:
    case A2R10G10B10:
    case X8L8V8U8:
    case Q8W8V8U8: return 4;
    case R5G6B5:
    case X1R5G5B5:
    case A1R5G5B5:
    case A4R4G4B4:
    case A8R3G3B2:
    case X4R4G4B4:
    case A8L8:
    case V8U8:
    case L6V5U5:
    case L16: return 2;
    case R3G3B2:
    case A8:
    case L8:
    case A4L4:
    case P8: return 1;
    case A16B16G16R16: return 8;
    default: return 0;
    }
}

bool pl_IsCompressed(uint32_t format)
{
    using namespace imgfmt;
    return format == DXT1 || format == DXT2 || format == DXT3 || format == DXT4 || format == DXT5;
}

bool pl_IsKnownFormat(uint32_t format)
{
    // P8 has a byte size but is refused, because its pixels are palette indices and the
    // conversions take no palette.
    return pl_IsCompressed(format) || (pl_FormatBytes(format) && format != imgfmt::P8);
}

size_t pl_LevelSize(uint32_t format, int w, int h)
{
    if (w < 1 || h < 1) return 0;
    // Partial blocks count as whole ones: a 5 x 3 level takes 2 x 1 blocks, 16 bytes in DXT1 and
    // 32 in the other DXT formats.
    if (pl_IsCompressed(format))
        return size_t((w + 3) / 4) * size_t((h + 3) / 4) * (format == imgfmt::DXT1 ? 8 : 16);
    return size_t(w) * size_t(h) * size_t(pl_FormatBytes(format));
}

// An unsupported format yields 0, which looks the same as a transparent black pixel, so the format
// has to be checked beforehand.
uint32_t pl_UnpackPixel(uint32_t format, const uint8_t* s)
{
    using namespace imgfmt;
    uint32_t v = 0;
    switch (format)
    {
    case R8G8B8: return Argb(255, s[2], s[1], s[0]);
    case A8R8G8B8: return pl_Le32(s);
    case X8R8G8B8: return pl_Le32(s) | 0xFF000000u;
    case A8B8G8R8: v = pl_Le32(s); return Argb(v >> 24, v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    case X8B8G8R8: v = pl_Le32(s); return Argb(255, v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    case A2B10G10R10:
        v = pl_Le32(s);
        return Argb(Expand(v >> 30, 2), Expand(v & 0x3FF, 10), Expand((v >> 10) & 0x3FF, 10),
                    Expand((v >> 20) & 0x3FF, 10));
    case A2R10G10B10:
        v = pl_Le32(s);
        return Argb(Expand(v >> 30, 2), Expand((v >> 20) & 0x3FF, 10), Expand((v >> 10) & 0x3FF, 10),
                    Expand(v & 0x3FF, 10));
    // Red sits in the low half. The format stores no blue or alpha, and both read as 255.
    case G16R16: v = pl_Le32(s); return Argb(255, Expand(v & 0xFFFF, 16), Expand(v >> 16, 16), 255);
    case A16B16G16R16:
        return Argb(Expand(pl_Le16(s + 6), 16), Expand(pl_Le16(s), 16), Expand(pl_Le16(s + 2), 16),
                    Expand(pl_Le16(s + 4), 16));
    case R5G6B5:
        v = pl_Le16(s);
        return Argb(255, Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5));
    case X1R5G5B5:
    case A1R5G5B5:
        v = pl_Le16(s);
        return Argb(format == X1R5G5B5 || (v & 0x8000) ? 255 : 0, Expand((v >> 10) & 31, 5),
                    Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
    case A4R4G4B4:
    case X4R4G4B4:
        v = pl_Le16(s);
        return Argb(format == X4R4G4B4 ? 255 : Expand(v >> 12, 4), Expand((v >> 8) & 15, 4),
                    Expand((v >> 4) & 15, 4), Expand(v & 15, 4));
    case A8R3G3B2:
        v = pl_Le16(s);
        return Argb(v >> 8, Expand((v >> 5) & 7, 3), Expand((v >> 2) & 7, 3), Expand(v & 3, 2));
    case R3G3B2:
        v = s[0];
        return Argb(255, Expand((v >> 5) & 7, 3), Expand((v >> 2) & 7, 3), Expand(v & 3, 2));
    case A8: return Argb(s[0], 0, 0, 0);
    case L8: return Argb(255, s[0], s[0], s[0]);
    case A8L8: return Argb(s[1], s[0], s[0], s[0]);
    case A4L4: v = Expand(s[0] & 15, 4); return Argb(Expand(s[0] >> 4, 4), v, v, v);
    case L16: v = Expand(pl_Le16(s), 16); return Argb(255, v, v, v);
    // Adding 128 moves signed bytes into the unsigned range: -128 becomes 0, 0 becomes 128 and 127
    // becomes 255.
    case V8U8: return Argb(255, uint8_t(s[0] + 128), uint8_t(s[1] + 128), 255);
    case L6V5U5:
        v = pl_Le16(s);
        return Argb(255, Expand(v & 31, 5), Expand((v >> 5) & 31, 5), Expand(v >> 10, 6));
    case X8L8V8U8: return Argb(255, uint8_t(s[0] + 128), uint8_t(s[1] + 128), s[2]);
    case Q8W8V8U8:
        return Argb(uint8_t(s[3] + 128), uint8_t(s[0] + 128), uint8_t(s[1] + 128), uint8_t(s[2] + 128));
    default: return 0;
    }
}

// Returns false without touching the destination when the format has no case here.
bool pl_PackPixel(uint32_t format, uint32_t c, uint8_t* d)
{
    using namespace imgfmt;
    const uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    uint32_t v = 0;
    auto put16 = [d](uint32_t x)
    {
        // Storing byte by byte, low byte first, works for any alignment of the destination and any
        // host byte order.
        d[0] = uint8_t(x);
        d[1] = uint8_t(x >> 8);
    };
    auto put32 = [d](uint32_t x)
    {
        d[0] = uint8_t(x);
        d[1] = uint8_t(x >> 8);
        d[2] = uint8_t(x >> 16);
        d[3] = uint8_t(x >> 24);
    };
    switch (format)
    {
    case R8G8B8: d[0] = uint8_t(b), d[1] = uint8_t(g), d[2] = uint8_t(r); return true;
    case A8R8G8B8: put32(c); return true;
    case X8R8G8B8: put32(c | 0xFF000000u); return true;
    case A8B8G8R8: put32(a << 24 | b << 16 | g << 8 | r); return true;
    case X8B8G8R8: put32(0xFF000000u | b << 16 | g << 8 | r); return true;
    case A2B10G10R10:
        // Scaling by 1023 / 255 makes 255 reach 1023. An 8-bit value survives the trip back: 128
        // becomes 513, and 513 >> 2 is 128.
        put32((a >> 6) << 30 | (b * 1023 / 255) << 20 | (g * 1023 / 255) << 10 | (r * 1023 / 255));
        return true;
    case A2R10G10B10:
        put32((a >> 6) << 30 | (r * 1023 / 255) << 20 | (g * 1023 / 255) << 10 | (b * 1023 / 255));
        return true;
    // Multiplying by 257 repeats the byte in both halves, 0xAB becoming 0xABAB, so taking the top
    // 8 bits restores it.
    case G16R16: put32((g * 257) << 16 | (r * 257)); return true;
    case A16B16G16R16:
        put16(r * 257), d += 2, put16(g * 257), d += 2, put16(b * 257), d += 2, put16(a * 257);
        return true;
    case R5G6B5: put16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); return true;
    case X1R5G5B5:
    case A1R5G5B5:
        v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        // One bit of alpha splits at the middle: 127 clears it, 128 sets it. X1R5G5B5 has its
        // unused bit set.
        put16(v | ((format == X1R5G5B5 || a >= 128) ? 0x8000 : 0));
        return true;
    case A4R4G4B4:
    case X4R4G4B4:
        put16((format == X4R4G4B4 ? 15 : a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        return true;
    case A8R3G3B2: put16(a << 8 | (r >> 5) << 5 | (g >> 5) << 2 | b >> 6); return true;
    case R3G3B2: d[0] = uint8_t((r >> 5) << 5 | (g >> 5) << 2 | b >> 6); return true;
    case A8: d[0] = uint8_t(a); return true;
    case L8: d[0] = uint8_t(Lum(c)); return true;
    case A8L8: d[0] = uint8_t(Lum(c)), d[1] = uint8_t(a); return true;
    case A4L4: d[0] = uint8_t((a >> 4) << 4 | Lum(c) >> 4); return true;
    case L16: put16(Lum(c) * 257); return true;
    // Reverses the bias added when unpacking; the cast wraps, so 128 is stored as 0 and 0 as 0x80,
    // which is -128.
    case V8U8: d[0] = uint8_t(r - 128), d[1] = uint8_t(g - 128); return true;
    case L6V5U5: put16((b >> 2) << 10 | (g >> 3) << 5 | r >> 3); return true;
    case X8L8V8U8:
        d[0] = uint8_t(r - 128), d[1] = uint8_t(g - 128), d[2] = uint8_t(b), d[3] = 255;
        return true;
    case Q8W8V8U8:
        d[0] = uint8_t(r - 128), d[1] = uint8_t(g - 128), d[2] = uint8_t(b - 128), d[3] = uint8_t(a - 128);
        return true;
    default: return false;
    }
}

// Source rows lie pitch bytes apart, while the output is packed with exactly w pixels per row.
bool pl_UnpackRect(uint32_t format, const uint8_t* src, int pitch, int w, int h, uint32_t* dst)
{
    // Compressed formats must leave here, since their byte size of 0 would be rejected below.
    if (pl_IsCompressed(format)) return pl_DecodeBlocks(format, src, pitch, w, h, dst);
    const int bpp = pl_FormatBytes(format);
    if (!bpp || format == imgfmt::P8) return false;
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = src + size_t(y) * pitch;
        uint32_t* out = dst + size_t(y) * w;
        if (format == imgfmt::A8R8G8B8)
            memcpy(out, row, size_t(w) * 4);
        else
            for (int x = 0; x < w; ++x)
                out[x] = pl_UnpackPixel(format, row + size_t(x) * bpp);
    }
    return true;
}

bool pl_PackRect(uint32_t format, const uint32_t* src, int w, int h, uint8_t* dst, int pitch)
{
    if (pl_IsCompressed(format)) return pl_EncodeBlocks(format, src, w, h, dst, pitch);
    const int bpp = pl_FormatBytes(format);
    // Past this check every format has a case in pl_PackPixel, which is why its result is not
    // tested in the loop.
    if (!bpp || format == imgfmt::P8) return false;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = dst + size_t(y) * pitch;
        const uint32_t* in = src + size_t(y) * w;
        // On a little-endian host a uint32_t pixel already has this format's byte order, so whole
        // rows can be copied.
        if (format == imgfmt::A8R8G8B8)
            memcpy(row, in, size_t(w) * 4);
        else
            for (int x = 0; x < w; ++x)
                pl_PackPixel(format, in[x], row + size_t(x) * bpp);
    }
    return true;
}
