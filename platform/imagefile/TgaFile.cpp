// TgaFile.cpp - Truevision TGA reader: colour-mapped, true-colour and grey images (types 1, 2, 3),
// run-length coded or not (9, 10, 11), 8 to 32 bits, either origin, alpha bits honoured.
#include "imagefile/ImageFile.h"

#include <vector>

#include "win32/Debug.h"

namespace
{
// Logs the reason and returns false, so a failed check can be written as a single return
// statement.
bool Fail(const char* why)
{
    pl_Log("TGA: %s", why);
    return false;
}

// Takes five bits each of red, green and blue, red highest. The top three bits of a field are
// copied into its low end so the full range is reached: 31 gives 248 | 7 = 255, 16 gives 128 | 4 =
// 132. Bit 15 counts only when alpha is set; otherwise the pixel is opaque.
inline uint32_t From16(uint32_t v, bool alpha)
{
    const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    const uint32_t a = alpha ? ((v & 0x8000) ? 255 : 0) : 255;
    return a << 24 | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
}

// One stored value of `bytes` bytes as a colour: true colour, or grey.
inline uint32_t Colour(const uint8_t* s, int bits, bool grey, bool alpha)
{
    // A second grey byte is used as alpha only if the descriptor declares alpha bits. The
    // multiplication copies the grey level into all three channels: 0x80 becomes 0x808080.
    if (grey)
    {
        const uint32_t a = bits == 16 && alpha ? s[1] : 255;
        return a << 24 | uint32_t(s[0]) * 0x010101u;
    }
    switch (bits)
    {
    case 15:
    case 16: return From16(pl_Le16(s), alpha && bits == 16);
    case 24: return 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
    // Only 32 bits gets here, because the decoder has refused the other depths. The bytes are
    // stored blue, green, red, alpha.
    default:
        return (alpha ? uint32_t(s[3]) << 24 : 0xFF000000u) | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 |
               s[0];
    }
}
} // namespace

// Header checks come first, then the colour map, then the size tests, and only then is out
// written. A failure before that leaves out untouched; one inside the run-length loop returns
// false with out partly filled.
bool pl_DecodeTga(const uint8_t* d, size_t size, pl_ImageData& out)
{
    if (!d || size < 18) return Fail("file shorter than its header");
    const uint8_t idLen = d[0], cmType = d[1], type = d[2];
    const uint16_t cmFirst = pl_Le16(d + 3), cmLen = pl_Le16(d + 5);
    const uint8_t cmBits = d[7];
    const int w = pl_Le16(d + 12), h = pl_Le16(d + 14);
    const int bits = d[16];
    const uint8_t desc = d[17];
    const int alphaBits = desc & 15;
    const bool rle = type >= 9;
    // Run-length types are the plain ones plus 8, so type 10 becomes base 2 and the later tests
    // need only 1 to 3.
    const int base = rle ? type - 8 : type;
    if (base < 1 || base > 3) return Fail("unsupported image type");
    if (!pl_CheckImageSize("TGA", w, h)) return false;
    size_t pos = 18 + size_t(idLen);

    std::vector<uint32_t> map;
    if (cmType == 1)
    {
        if (cmBits != 15 && cmBits != 16 && cmBits != 24 && cmBits != 32)
            return Fail("unsupported colour map entry size");
        const size_t eb = (cmBits + 7) / 8;
        if (pos + eb * cmLen > size) return Fail("colour map past the end of the file");
        map.resize(cmLen);
        // A 32-bit entry keeps its fourth byte as alpha even when the descriptor declares no alpha
        // bits; the output format is chosen by the same rule.
        for (size_t i = 0; i < cmLen; ++i)
            map[i] = Colour(d + pos + i * eb, cmBits, false, alphaBits > 0 || cmBits == 32);
        // The map is skipped for true-colour and grey files too, since their pixels also start
        // after it.
        pos += eb * cmLen;
    }
    else if (cmType != 0)
        return Fail("unknown colour map type");

    bool grey = false;
    if (base == 1)
    {
        if (cmType != 1 || (bits != 8 && bits != 16))
            return Fail("colour-mapped image without a usable colour map");
    }
    else if (base == 2)
    {
        if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
            return Fail("unsupported true-colour depth");
    }
    else
    {
        if (bits != 8 && bits != 16) return Fail("unsupported grey depth");
        grey = true;
    }
    const bool alpha = alphaBits > 0;

    // The picture is made only when the file can hold it: every pixel stored uncompressed, or at
    // most 128 pixels for each run-length packet of 1 + pb bytes.
    const size_t pb = size_t(bits + 7) / 8;
    const size_t total = size_t(w) * size_t(h);
    // Must precede the two tests below: size - pos is unsigned and would wrap if pos were beyond
    // the end.
    if (pos > size) return Fail("image identifier past the end of the file");
    if (!rle && total * pb > size - pos) return Fail("pixel data shorter than the header states");
    // The added packet covers the division's remainder. With 24-bit pixels and 40 bytes left, 40 /
    // 4 + 1 = 11 packets allow at most 1408 pixels.
    if (rle && total > ((size - pos) / (1 + pb) + 1) * 128)
        return Fail("run-length data too short for the picture");

    out = pl_ImageData{};
    out.fileKind = PL_FILE_TGA;
    out.sourceBits = bits;
    out.InitFlat(w, h);
    if (base == 1)
        out.format = alpha || cmBits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    else if (grey)
        out.format = bits == 16 ? D3DFMT_A8L8 : D3DFMT_L8;
    else if (bits == 32)
        out.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    else if (bits == 24)
        out.format = D3DFMT_R8G8B8;
    else
        out.format = bits == 16 && alpha ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;

    auto decodeOne = [&](const uint8_t* s) -> uint32_t
    {
        if (base == 1)
        {
            const uint32_t index = pb == 2 ? pl_Le16(s) : s[0];
            // Stored indices count from cmFirst: with cmFirst 16, index 20 reads map[4]. Testing
            // the lower bound first keeps the subtraction from wrapping; an index outside the map
            // gives opaque black.
            if (index < cmFirst || index - cmFirst >= map.size()) return 0xFF000000u;
            return map[index - cmFirst];
        }
        return Colour(s, bits, grey, alpha);
    };

    const bool topDown = desc & 0x20, rightToLeft = desc & 0x10;
    pl_Pixels& px = out.surfaces[0].argb;
    // Pixels in file order: x and y follow the stored order, then map by the origin bits.
    size_t n = 0, fx = 0, fy = 0;
    // Steps through the file order by itself, so a run-length packet may continue from one row
    // into the next.
    auto store = [&](uint32_t c)
    {
        const size_t y = topDown ? fy : h - 1 - fy;
        const size_t x = rightToLeft ? w - 1 - fx : fx;
        px[y * w + x] = c;
        ++n;
        if (++fx == size_t(w)) fx = 0, ++fy;
    };
    if (!rle)
    {
        // Needs declared alpha, because the fourth byte is copied as it is where Colour would
        // force 255, and left-to-right order, because rows are not reversed.
        if (base == 2 && bits == 32 && alpha && !rightToLeft)
        {
            // Stored as the picture is kept: whole rows.
            px.clear();
            for (int row = 0; row < h; ++row)
            {
                // Output rows are appended from the top, so a bottom-up file is read from its last
                // row: with h = 4, row 0 comes from file row 3.
                const int fileRow = topDown ? row : h - 1 - row;
                const uint8_t* src = d + pos + size_t(fileRow) * w * 4;
                for (int x = 0; x < w; ++x)
                    px.push_back(pl_Le32(src + 4 * size_t(x)));
            }
            return true;
        }
        for (int row = 0; row < h; ++row)
        {
            const int y = topDown ? row : h - 1 - row;
            uint32_t* o = &px[size_t(y) * w];
            const uint8_t* src = d + pos + size_t(row) * w * pb;
            for (int x = 0; x < w; ++x)
                o[rightToLeft ? w - 1 - x : x] = decodeOne(src + size_t(x) * pb);
        }
        return true;
    }
    while (n < total)
    {
        if (pos >= size) return Fail("run-length data ends early");
        const uint8_t head = d[pos++];
        // The low seven bits hold the count less one: 0x83 repeats one value 4 times, 0x03 is
        // followed by 4 separate values.
        const size_t count = (head & 0x7F) + 1;
        if (head & 0x80)
        {
            if (pos + pb > size) return Fail("run-length data ends early");
            const uint32_t c = decodeOne(d + pos);
            pos += pb;
            // The test against total cuts off a packet that runs beyond the last pixel, which
            // would otherwise be stored outside the picture.
            for (size_t k = 0; k < count && n < total; ++k)
                store(c);
        }
        else
        {
            // The whole packet must lie in the file, even when only part of it is still needed.
            if (pos + count * pb > size) return Fail("run-length data ends early");
            for (size_t k = 0; k < count && n < total; ++k)
                store(decodeOne(d + pos + k * pb));
            pos += count * pb;
        }
    }
    return true;
}
