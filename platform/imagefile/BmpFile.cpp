// BmpFile.cpp - Windows bitmap reader: 1, 4, 8, 16, 24 and 32 bits, RLE8 and RLE4, bit fields,
// bottom-up and top-down rows, core (12-byte) and information headers of 40 to 124 bytes.
#include "imagefile/ImageFile.h"

#include <bit>

#include "win32/Bytes.h"
#include "win32/Debug.h"

namespace
{
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// One colour channel given by a mask: shift, width, and the value scaled to 0..255.
struct Channel
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m)
    {
        if (!m) return;
        while (!((m >> shift) & 1))
            ++shift;
        max = m >> shift;
    }
    // The layer's one widening rule: channels of up to 8 bits repeat their bits downwards (5 bits
    // abcde give abcdeabc); wider ones are rounded to 8 bits.
    uint32_t Get(uint32_t px, uint32_t none) const
    {
        if (!max) return none;
        const uint64_t v = (px & mask) >> shift;
        if (max > 255 || (max & (max + 1)) != 0) return uint32_t((v * 255 + max / 2) / max);
        if (max == 1) return v ? 255 : 0;
        const int width = std::popcount(max);
        uint32_t out = 0;
        for (int filled = 0; filled < 8; filled += width)
            out |= uint32_t(v) << (8 - width) >> filled;
        return out & 0xFF;
    }
};

// The texture format a 16-bit bit-field picture keeps without losing a channel bit.
D3DFORMAT SixteenBitFormat(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if (r == 0xF800 && g == 0x07E0 && b == 0x1F && !a) return D3DFMT_R5G6B5;
    if (r == 0x7C00 && g == 0x03E0 && b == 0x1F) return a == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    if (r == 0x0F00 && g == 0x00F0 && b == 0x0F && a == 0xF000) return D3DFMT_A4R4G4B4;
    return a ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// Run-length streams draw at most 255 pixels per 2-byte item and skip at most 255 rows per 4-byte
// delta; a stream whose picture would need more than this many pixels for each of its bytes is
// not a picture, and is refused before the picture is made.
constexpr uint64_t kRlePixelsPerByte = 4096;

bool Fail(const char* why)
{
    pl_Log("BMP: %s", why);
    return false;
}

// RLE8 and RLE4 streams; rows counted from the bottom.
bool DecodeRle(const uint8_t* p, size_t n, bool four, const uint32_t* pal, int w, int h, pl_ImageData& out,
               bool topDown)
{
    int x = 0, y = 0; // y from the bottom
    size_t i = 0;
    auto put = [&](uint32_t index)
    {
        if (x < w && y < h)
        {
            const int row = topDown ? y : h - 1 - y;
            out.Pixel(x, row) = pal[index & 0xFF];
        }
        ++x;
    };
    while (i + 1 < n)
    {
        const uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count)
        {
            for (int k = 0; k < count && x < w; ++k)
                put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) // end of line
        {
            x = 0;
            ++y;
        }
        else if (value == 1) // end of bitmap
            return true;
        else if (value == 2) // delta
        {
            if (i + 1 >= n) return Fail("RLE delta past the end of the data");
            x += p[i];
            y += p[i + 1];
            i += 2;
        }
        else // absolute run of value pixels, padded to a 16-bit boundary
        {
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (i + bytes > n) return Fail("RLE run past the end of the data");
            for (int k = 0; k < value; ++k)
            {
                const uint8_t b = p[i + (four ? size_t(k) / 2 : size_t(k))];
                put(four ? ((k & 1) ? b & 15 : b >> 4) : b);
            }
            i += (bytes + 1) & ~size_t(1);
        }
        if (y >= h) return true;
    }
    return true; // a stream without its end marker keeps what it drew
}
} // namespace

bool pl_DecodeBmp(const uint8_t* d, size_t size, pl_ImageData& out)
{
    if (!d || size < 26 || d[0] != 'B' || d[1] != 'M') return Fail("not a bitmap file");
    pl_ByteCursor in(d, size);
    in.skip(10);
    const uint32_t offBits = in.u32();
    const uint32_t hdr = in.u32();
    int64_t w = 0, h = 0;
    int bits = 0;
    uint32_t comp = BI_RGB, clrUsed = 0;
    size_t palEntry = 4;
    if (hdr == 12)
    {
        w = in.u16();
        h = int16_t(in.u16());
        in.skip(2); // planes
        bits = in.u16();
        palEntry = 3;
    }
    else if (hdr >= 40 && hdr <= 124)
    {
        if (size < 14 + size_t(hdr)) return Fail("information header past the end of the file");
        w = in.s32();
        h = in.s32();
        in.skip(2); // planes
        bits = in.u16();
        comp = in.u32();
        in.skip(12); // image size, resolution
        clrUsed = in.u32();
    }
    else
        return Fail("unknown information header size");
    const bool topDown = h < 0;
    if (topDown) h = -h;
    if (!pl_CheckImageSize("BMP", w, h)) return false;
    const int W = int(w), H = int(h);

    // Bit fields: in the header from version 4 on, else right after a 40-byte header.
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    size_t afterHeader = 14 + hdr;
    if (comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS)
    {
        if (bits != 16 && bits != 32) return Fail("bit fields need 16 or 32 bits");
        const size_t count = hdr >= 56 ? 4 : (comp == BI_ALPHABITFIELDS ? 4 : 3);
        pl_ByteCursor fields(d, size);
        fields.seek(54);
        rMask = fields.u32(), gMask = fields.u32(), bMask = fields.u32();
        if (count == 4) aMask = fields.u32();
        if (!fields.ok()) return Fail("bit fields past the end of the file");
        if (hdr == 40) afterHeader += count * 4;
    }
    else if (comp == BI_RGB || comp == BI_RLE8 || comp == BI_RLE4)
    {
        if (bits == 16)
            rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
        else if (bits == 32)
            rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;
        if (bits == 32 && hdr >= 56) aMask = pl_Le32(d + 66);
    }
    else
        return Fail("unsupported compression");
    if ((comp == BI_RLE8 && bits != 8) || (comp == BI_RLE4 && bits != 4))
        return Fail("run-length coding does not match the bit count");

    // Palette.
    size_t paletteEnd = afterHeader;
    uint32_t pal[256];
    for (uint32_t& c : pal)
        c = 0xFF000000u;
    if (bits == 1 || bits == 4 || bits == 8)
    {
        size_t colours = clrUsed ? clrUsed : (size_t(1) << bits);
        if (colours > 256) colours = 256;
        if (afterHeader > size) return Fail("palette past the end of the file");
        const size_t avail = (size - afterHeader) / palEntry;
        if (colours > avail) colours = avail;
        // A palette whose count the header leaves implied (core headers never state one) holds
        // only the entries that fit before the pixel offset: writers of short palettes leave the
        // rest out.
        const size_t beforePixels = offBits > afterHeader ? (offBits - afterHeader) / palEntry : 0;
        if (!clrUsed && beforePixels && colours > beforePixels) colours = beforePixels;
        for (size_t i = 0; i < colours; ++i)
        {
            const uint8_t* e = d + afterHeader + i * palEntry;
            pal[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
        paletteEnd = afterHeader + colours * palEntry;
    }
    else if (bits != 16 && bits != 24 && bits != 32)
        return Fail("unsupported bit count");

    // Pixels start no earlier than the palette's end, whatever the offset says.
    const size_t pixelStart = std::max<size_t>(offBits, paletteEnd);
    if (pixelStart >= size) return Fail("pixel data offset past the end of the file");
    const uint8_t* px = d + pixelStart;
    const size_t avail = size - pixelStart;
    const size_t stride = ((size_t(W) * bits + 31) / 32) * 4;
    const bool rle = comp == BI_RLE8 || comp == BI_RLE4;
    // The picture is made only once the file is known to hold what it needs.
    if (rle && uint64_t(W) * uint64_t(H) > avail * kRlePixelsPerByte)
        return Fail("run-length data too short for the picture size");
    // The last row may end without its padding.
    const size_t lastRow = (size_t(W) * bits + 7) / 8;
    if (!rle && stride * size_t(H - 1) + lastRow > avail)
        return Fail("pixel data shorter than the header states");

    out = pl_ImageData{};
    out.fileKind = PL_FILE_BMP;
    out.sourceBits = bits;
    out.InitFlat(W, H);
    if (rle)
    {
        out.format = D3DFMT_X8R8G8B8;
        for (uint32_t& c : out.surfaces[0].argb)
            c = pal[0]; // pixels the stream skips take the first colour
        return DecodeRle(px, avail, comp == BI_RLE4, pal, W, H, out, topDown);
    }

    const Channel R(rMask), G(gMask), B(bMask), A(aMask);
    if (bits <= 8)
        out.format = D3DFMT_X8R8G8B8;
    else if (bits == 24)
        out.format = D3DFMT_R8G8B8;
    else if (bits == 32)
        out.format = aMask ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    else
        out.format = SixteenBitFormat(rMask, gMask, bMask, aMask);

    for (int row = 0; row < H; ++row)
    {
        const uint8_t* s = px + size_t(row) * stride;
        const int y = topDown ? row : H - 1 - row;
        uint32_t* o = &out.Pixel(0, y);
        switch (bits)
        {
        case 1:
        case 4:
        case 8:
        {
            const int perByte = 8 / bits;
            const uint32_t mask = (1u << bits) - 1;
            for (int x = 0; x < W; ++x)
            {
                const uint8_t b = s[x / perByte];
                const int shift = 8 - bits * (x % perByte + 1);
                o[x] = pal[(b >> shift) & mask];
            }
            break;
        }
        case 24:
            for (int x = 0; x < W; ++x)
                o[x] = 0xFF000000u | uint32_t(s[3 * x + 2]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
            break;
        default:
            for (int x = 0; x < W; ++x)
            {
                const uint32_t v = bits == 16 ? pl_Le16(s + 2 * x) : pl_Le32(s + 4 * x);
                o[x] = A.Get(v, 255) << 24 | R.Get(v, 0) << 16 | G.Get(v, 0) << 8 | B.Get(v, 0);
            }
            break;
        }
    }
    return true;
}
