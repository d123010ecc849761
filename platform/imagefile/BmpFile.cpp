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

namespace
{
// What the file and information headers say.
struct BmpHeader
{
    uint32_t offBits = 0, hdr = 0;
    int width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t comp = BI_RGB, clrUsed = 0;
    size_t palEntry = 4;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    size_t afterHeader = 0; // where the palette starts
};

bool ReadHeaders(const uint8_t* d, size_t size, BmpHeader& b)
{
    pl_ByteCursor in(d, size);
    in.skip(10);
    b.offBits = in.u32();
    b.hdr = in.u32();
    int64_t w = 0, h = 0;
    if (b.hdr == 12)
    {
        w = in.u16();
        h = int16_t(in.u16());
        in.skip(2); // planes
        b.bits = in.u16();
        b.palEntry = 3;
    }
    else if (b.hdr >= 40 && b.hdr <= 124)
    {
        if (size < 14 + size_t(b.hdr)) return Fail("information header past the end of the file");
        w = in.s32();
        h = in.s32();
        in.skip(2); // planes
        b.bits = in.u16();
        b.comp = in.u32();
        in.skip(12); // image size, resolution
        b.clrUsed = in.u32();
    }
    else
        return Fail("unknown information header size");
    b.topDown = h < 0;
    if (b.topDown) h = -h;
    if (!pl_CheckImageSize("BMP", w, h)) return false;
    b.width = int(w), b.height = int(h);
    b.afterHeader = 14 + b.hdr;
    return true;
}

// Bit fields: in the header from version 4 on, else right after a 40-byte header; the plain
// 16- and 32-bit layouts otherwise.
bool ReadChannelMasks(const uint8_t* d, size_t size, BmpHeader& b)
{
    if (b.comp == BI_BITFIELDS || b.comp == BI_ALPHABITFIELDS)
    {
        if (b.bits != 16 && b.bits != 32) return Fail("bit fields need 16 or 32 bits");
        const size_t count = b.hdr >= 56 ? 4 : (b.comp == BI_ALPHABITFIELDS ? 4 : 3);
        pl_ByteCursor fields(d, size);
        fields.seek(54);
        b.rMask = fields.u32(), b.gMask = fields.u32(), b.bMask = fields.u32();
        if (count == 4) b.aMask = fields.u32();
        if (!fields.ok()) return Fail("bit fields past the end of the file");
        if (b.hdr == 40) b.afterHeader += count * 4;
    }
    else if (b.comp == BI_RGB || b.comp == BI_RLE8 || b.comp == BI_RLE4)
    {
        if (b.bits == 16)
            b.rMask = 0x7C00, b.gMask = 0x03E0, b.bMask = 0x001F;
        else if (b.bits == 32)
            b.rMask = 0xFF0000, b.gMask = 0xFF00, b.bMask = 0xFF;
        if (b.bits == 32 && b.hdr >= 56) b.aMask = pl_Le32(d + 66);
    }
    else
        return Fail("unsupported compression");
    if ((b.comp == BI_RLE8 && b.bits != 8) || (b.comp == BI_RLE4 && b.bits != 4))
        return Fail("run-length coding does not match the bit count");
    return true;
}

// The palette of a 1-, 4- or 8-bit picture into pal (unread entries opaque black); paletteEnd is
// where it stops.
bool ReadPalette(const uint8_t* d, size_t size, const BmpHeader& b, uint32_t (&pal)[256], size_t& paletteEnd)
{
    paletteEnd = b.afterHeader;
    for (uint32_t& c : pal)
        c = 0xFF000000u;
    if (b.bits == 1 || b.bits == 4 || b.bits == 8)
    {
        size_t colours = b.clrUsed ? b.clrUsed : (size_t(1) << b.bits);
        if (colours > 256) colours = 256;
        if (b.afterHeader > size) return Fail("palette past the end of the file");
        const size_t avail = (size - b.afterHeader) / b.palEntry;
        if (colours > avail) colours = avail;
        // A palette whose count the header leaves implied (core headers never state one) holds
        // only the entries that fit before the pixel offset: writers of short palettes leave the
        // rest out.
        const size_t beforePixels = b.offBits > b.afterHeader ? (b.offBits - b.afterHeader) / b.palEntry : 0;
        if (!b.clrUsed && beforePixels && colours > beforePixels) colours = beforePixels;
        for (size_t i = 0; i < colours; ++i)
        {
            const uint8_t* e = d + b.afterHeader + i * b.palEntry;
            pal[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
        paletteEnd = b.afterHeader + colours * b.palEntry;
    }
    else if (b.bits != 16 && b.bits != 24 && b.bits != 32)
        return Fail("unsupported bit count");
    return true;
}

// The rows of an uncompressed picture, bottom-up unless the header says top-down.
void DecodeRows(const uint8_t* px, size_t stride, const BmpHeader& b, const uint32_t (&pal)[256],
                pl_ImageData& out)
{
    const Channel R(b.rMask), G(b.gMask), B(b.bMask), A(b.aMask);
    const int W = b.width, bits = b.bits;
    for (int row = 0; row < b.height; ++row)
    {
        const uint8_t* s = px + size_t(row) * stride;
        const int y = b.topDown ? row : b.height - 1 - row;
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
                const uint8_t v = s[x / perByte];
                const int shift = 8 - bits * (x % perByte + 1);
                o[x] = pal[(v >> shift) & mask];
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
}

D3DFORMAT UncompressedFormat(const BmpHeader& b)
{
    if (b.bits <= 8) return D3DFMT_X8R8G8B8;
    if (b.bits == 24) return D3DFMT_R8G8B8;
    if (b.bits == 32) return b.aMask ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return SixteenBitFormat(b.rMask, b.gMask, b.bMask, b.aMask);
}
} // namespace

bool pl_DecodeBmp(const uint8_t* d, size_t size, pl_ImageData& out)
{
    if (!d || size < 26 || d[0] != 'B' || d[1] != 'M') return Fail("not a bitmap file");
    BmpHeader b;
    if (!ReadHeaders(d, size, b) || !ReadChannelMasks(d, size, b)) return false;
    uint32_t pal[256];
    size_t paletteEnd = 0;
    if (!ReadPalette(d, size, b, pal, paletteEnd)) return false;

    // Pixels start no earlier than the palette's end, whatever the offset says.
    const size_t pixelStart = std::max<size_t>(b.offBits, paletteEnd);
    if (pixelStart >= size) return Fail("pixel data offset past the end of the file");
    const uint8_t* px = d + pixelStart;
    const size_t avail = size - pixelStart;
    const int W = b.width, H = b.height;
    const size_t stride = ((size_t(W) * b.bits + 31) / 32) * 4;
    const bool rle = b.comp == BI_RLE8 || b.comp == BI_RLE4;
    // The picture is made only once the file is known to hold what it needs.
    if (rle && uint64_t(W) * uint64_t(H) > avail * kRlePixelsPerByte)
        return Fail("run-length data too short for the picture size");
    // The last row may end without its padding.
    const size_t lastRow = (size_t(W) * b.bits + 7) / 8;
    if (!rle && stride * size_t(H - 1) + lastRow > avail)
        return Fail("pixel data shorter than the header states");

    out = pl_ImageData{};
    out.fileKind = PL_FILE_BMP;
    out.sourceBits = b.bits;
    out.InitFlat(W, H);
    if (rle)
    {
        out.format = D3DFMT_X8R8G8B8;
        for (uint32_t& c : out.surfaces[0].argb)
            c = pal[0]; // pixels the stream skips take the first colour
        return DecodeRle(px, avail, b.comp == BI_RLE4, pal, W, H, out, b.topDown);
    }
    out.format = UncompressedFormat(b);
    DecodeRows(px, stride, b, pal, out);
    return true;
}
