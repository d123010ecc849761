// PcxFile.cpp - ZSoft PCX reader: run-length coded rows of 1 to 8 bits in up to four planes, the
// 16-colour header palette or the 256-colour palette at the end of the file.
#include "imagefile/ImageFile.h"

#include <vector>

#include "win32/Debug.h"

namespace
{
bool Fail(const char* why)
{
    pl_Log("PCX: %s", why);
    return false;
}

// The run-length stream; a run may go on into the next row.
struct RleReader
{
    const uint8_t* data;
    size_t size;
    size_t pos = 128;
    int run = 0;
    uint8_t value = 0;
    bool Next(uint8_t& out)
    {
        while (run == 0)
        {
            if (pos >= size) return false;
            const uint8_t b = data[pos++];
            if (b < 192)
            {
                out = b;
                return true;
            }
            if (pos >= size) return false;
            run = b & 63; // a count of 0 adds nothing
            value = data[pos++];
        }
        --run;
        out = value;
        return true;
    }
};
} // namespace

bool pl_DecodePcx(const uint8_t* d, size_t size, pl_ImageData& out)
{
    if (!d || size < 128 || d[0] != 0x0A) return Fail("not a PCX file");
    const int bpp = d[3];
    const int xmin = int16_t(pl_Le16(d + 4)), ymin = int16_t(pl_Le16(d + 6));
    const int xmax = int16_t(pl_Le16(d + 8)), ymax = int16_t(pl_Le16(d + 10));
    const int planes = d[65];
    const int bpl = pl_Le16(d + 66);
    const int64_t w = int64_t(xmax) - xmin + 1, h = int64_t(ymax) - ymin + 1;
    if (!pl_CheckImageSize("PCX", w, h)) return false;
    if ((bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) || planes < 1 || planes > 4 ||
        (bpp == 8 && planes == 2))
        return Fail("unsupported bits per pixel and planes");
    if (int64_t(bpl) * 8 < w * bpp) return Fail("bytes per line too few for the width");
    const int bits = bpp * planes;
    const int W = int(w), H = int(h);
    // Each run of up to 63 bytes takes 2 stored bytes: rows that need more than the stream can give
    // are refused before the picture is made.
    if (uint64_t(bpl) * uint64_t(planes) * uint64_t(H) > uint64_t(size - 128) * 63 / 2 + 63)
        return Fail("run-length data too short for the picture");

    uint32_t pal[256];
    for (int i = 0; i < 16; ++i)
        pal[i] = 0xFF000000u | uint32_t(d[16 + 3 * i]) << 16 | uint32_t(d[17 + 3 * i]) << 8 | d[18 + 3 * i];
    for (int i = 16; i < 256; ++i)
        pal[i] = 0xFF000000u;
    if (bits == 8)
    {
        if (size < 128 + 768) return Fail("file too short for its 256-colour palette");
        const uint8_t* p = d + size - 768;
        for (int i = 0; i < 256; ++i)
            pal[i] = 0xFF000000u | uint32_t(p[3 * i]) << 16 | uint32_t(p[3 * i + 1]) << 8 | p[3 * i + 2];
    }

    out = pl_ImageData{};
    out.fileKind = PL_FILE_PCX;
    out.sourceBits = bits;
    out.format = pl_FormatForBits(bits);
    out.InitFlat(W, H);
    std::vector<uint8_t> row(size_t(bpl) * planes);
    RleReader rle{d, size};
    // At most 8 bits the palette is indexed; from three 8-bit planes on the planes are colours.
    const bool colourPlanes = bpp == 8 && planes >= 3;
    for (int y = 0; y < H; ++y)
    {
        for (uint8_t& b : row)
            if (!rle.Next(b)) return Fail("run-length data ends before the last row");
        uint32_t* o = &out.Pixel(0, y);
        if (colourPlanes)
        {
            for (int x = 0; x < W; ++x)
            {
                const uint32_t a = planes == 4 ? row[size_t(3) * bpl + x] : 255;
                o[x] = a << 24 | uint32_t(row[x]) << 16 | uint32_t(row[size_t(bpl) + x]) << 8 |
                       row[size_t(2) * bpl + x];
            }
            continue;
        }
        const uint32_t mask = (1u << bpp) - 1;
        for (int x = 0; x < W; ++x)
        {
            uint32_t index = 0;
            for (int k = 0; k < planes; ++k)
            {
                const size_t bit = size_t(x) * bpp;
                const uint8_t b = row[size_t(k) * bpl + bit / 8];
                index |= ((b >> (8 - bpp - bit % 8)) & mask) << (k * bpp);
            }
            if (bits == 1)
                o[x] = index ? 0xFFFFFFFFu : 0xFF000000u;
            else
                o[x] = pal[index & 255];
        }
    }
    return true;
}
