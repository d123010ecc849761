// PnmFile.cpp - portable anymaps: bitmaps (P1, P4), grey maps (P2, P5) and pixmaps (P3, P6), with
// maxima up to 65535 (two big-endian bytes per raw sample above 255).
#include "imagefile/ImageFile.h"

#include "win32/Debug.h"

namespace
{
bool Fail(const char* why)
{
    pl_Log("PNM: %s", why);
    return false;
}

inline bool IsSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct Cursor
{
    const uint8_t* d;
    size_t size;
    size_t pos;

    // Skips blanks and comments ("#" to the end of the line).
    void SkipBlank()
    {
        while (pos < size)
        {
            if (d[pos] == '#')
                while (pos < size && d[pos] != '\n' && d[pos] != '\r')
                    ++pos;
            else if (IsSpace(d[pos]))
                ++pos;
            else
                break;
        }
    }
    // A decimal number after blanks; false when there is none. Values saturate at 1e9.
    bool Number(int64_t& v)
    {
        SkipBlank();
        if (pos >= size || d[pos] < '0' || d[pos] > '9') return false;
        v = 0;
        while (pos < size && d[pos] >= '0' && d[pos] <= '9')
        {
            if (v < 1000000000) v = v * 10 + (d[pos] - '0');
            ++pos;
        }
        return true;
    }
};

// Shared body. pgmRules: the system's own grey-map reader (a maximum of 0 or above 65535 reads as
// 255; a text sample that is not a number reads as 0 and stops the text).
bool Decode(const uint8_t* d, size_t size, pl_ImageData& out, bool pgmRules)
{
    if (!d || size < 3 || d[0] != 'P' || d[1] < '1' || d[1] > '6') return Fail("not an anymap file");
    const int kind = d[1] - '0';
    const bool bitmap = kind == 1 || kind == 4, colour = kind == 3 || kind == 6, raw = kind >= 4;
    Cursor c{d, size, 2};
    int64_t w = 0, h = 0, maxv = 1;
    if (!c.Number(w) || !c.Number(h) || (!bitmap && !c.Number(maxv))) return Fail("damaged header");
    if (maxv < 1 || maxv > 65535)
    {
        if (!pgmRules) return Fail("maximum outside 1..65535");
        maxv = 255;
    }
    if (!pl_CheckImageSize("PNM", w, h)) return false;
    const int W = int(w), H = int(h);
    const int channels = colour ? 3 : 1;
    const uint32_t M = uint32_t(maxv);
    const size_t samples = size_t(W) * H * channels;
    // The picture is made only when the file can hold it: raw samples all present, text samples
    // one character at least, with a blank before each (bitmap digits may touch).
    size_t dataAt = c.pos;
    if (raw)
    {
        // One blank character ends the header; the samples follow it.
        if (c.pos >= size || !IsSpace(d[c.pos])) return Fail("no blank after the header");
        dataAt = c.pos + 1;
        const size_t need = bitmap ? (size_t(W) + 7) / 8 * size_t(H) : samples * (M > 255 ? 2 : 1);
        if (need > size - dataAt) return Fail("pixel data shorter than the header states");
    }
    else if (samples > (bitmap ? size - c.pos : (size - c.pos) / 2))
        return Fail("fewer text samples than the header states");
    out = pl_ImageData{};
    out.fileKind = kind == 2 || kind == 5 ? PL_FILE_PGM : PL_FILE_PPM;
    out.sourceBits = bitmap ? 1 : 8 * channels;
    out.format = colour ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    out.InitFlat(W, H);
    // Samples scale to 8 bits rounded to the nearest: (v * 255 + 32767) / 65535 for 16 bits.
    auto grey = [M](uint32_t v) { return ((v > M ? M : v) * 255 + M / 2) / M; };

    if (raw)
    {
        const uint8_t* p = d + dataAt;
        if (bitmap)
        {
            const size_t stride = (size_t(W) + 7) / 8;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                {
                    const bool black = (p[size_t(y) * stride + x / 8] >> (7 - x % 8)) & 1;
                    out.Pixel(x, y) = black ? 0xFF000000u : 0xFFFFFFFFu;
                }
            return true;
        }
        const size_t bytes = M > 255 ? 2 : 1;
        pl_Pixels& px = out.surfaces[0].argb;
        for (size_t i = 0; i < size_t(W) * H; ++i)
        {
            uint32_t v[3];
            for (int k = 0; k < channels; ++k)
            {
                const size_t at = (i * channels + k) * bytes;
                v[k] = grey(bytes == 2 ? pl_Be16(p + at) : p[at]);
            }
            px[i] = colour ? 0xFF000000u | v[0] << 16 | v[1] << 8 | v[2] : 0xFF000000u | v[0] * 0x010101u;
        }
        return true;
    }

    pl_Pixels& px = out.surfaces[0].argb;
    bool stopped = false;
    for (size_t i = 0; i < size_t(W) * H; ++i)
    {
        uint32_t v[3] = {0, 0, 0};
        for (int k = 0; k < channels; ++k)
        {
            int64_t s = 0;
            if (bitmap)
            {
                c.SkipBlank();
                if (c.pos < size && (d[c.pos] == '0' || d[c.pos] == '1'))
                    s = d[c.pos++] - '0';
                else
                    return Fail("damaged bitmap sample");
                v[k] = s ? 0 : 255;
                continue;
            }
            if (!stopped && !c.Number(s))
            {
                if (!pgmRules) return Fail("damaged text sample");
                stopped = true;
            }
            v[k] = stopped ? 0 : grey(uint32_t(s));
        }
        px[i] = colour ? 0xFF000000u | v[0] << 16 | v[1] << 8 | v[2] : 0xFF000000u | v[0] * 0x010101u;
    }
    return true;
}
} // namespace

bool pl_DecodePnm(const uint8_t* data, size_t size, pl_ImageData& out)
{
    return Decode(data, size, out, false);
}

bool pl_DecodePgm(const uint8_t* data, size_t size, pl_ImageData& out)
{
    if (!data || size < 2 || data[0] != 'P' || (data[1] != '2' && data[1] != '5'))
        return Fail("not a grey map");
    return Decode(data, size, out, true);
}
