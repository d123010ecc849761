// TiffFile.cpp - TIFF reader over libtiff with a memory client: single-sample images of up to 8 bits
// through the scanline interface and a palette, everything else through the RGBA interface.
#include "imagefile/ImageFile.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/Debug.h"

namespace
{
// The client record: the file in memory and a read position.
struct MemClient
{
    const uint8_t* data;
    toff_t position;
    toff_t size;
    bool readMode;
};

tmsize_t ClientRead(thandle_t h, void* buf, tmsize_t n)
{
    MemClient* c = static_cast<MemClient*>(h);
    if (!c->readMode || n <= 0 || c->position >= c->size) return 0;
    const toff_t avail = c->size - c->position;
    const toff_t take = toff_t(n) < avail ? toff_t(n) : avail;
    memcpy(buf, c->data + c->position, size_t(take));
    c->position += take;
    return tmsize_t(take);
}

tmsize_t ClientWrite(thandle_t, void*, tmsize_t)
{
    return 0;
} // the client is read-only

toff_t ClientSeek(thandle_t h, toff_t offset, int whence)
{
    MemClient* c = static_cast<MemClient*>(h);
    // Offsets are unsigned: a relative move backwards arrives as a huge value and wraps.
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = c->position;
    else if (whence == SEEK_END)
        base = c->size;
    else if (whence != SEEK_SET)
        return toff_t(-1);
    const toff_t target = base + offset;
    if (int64_t(target) < 0) return toff_t(-1);
    c->position = target; // past the end is allowed; reads there give nothing
    return target;
}

int ClientClose(thandle_t)
{
    return 0;
}
toff_t ClientSize(thandle_t h)
{
    return static_cast<MemClient*>(h)->size;
}
int ClientMap(thandle_t, void**, toff_t*)
{
    return 0;
}
void ClientUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void*, const char* module, const char* fmt, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof text, fmt, args);
    pl_Log("TIFF: %s: %s", module ? module : "", text);
    return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

bool Fail(TIFF* tif, const char* why)
{
    pl_Log("TIFF: %s", why);
    if (tif) TIFFClose(tif);
    return false;
}

bool ReadRgba(TIFF* tif, int bps, int spp, pl_ImageData& out)
{
    char emsg[1024] = "";
    if (!TIFFRGBAImageOK(tif, emsg)) return Fail(tif, emsg);
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 0, emsg)) return Fail(tif, emsg);
    const uint32_t w = img.width, h = img.height;
    if (!pl_CheckImageSize("TIFF", w, h))
    {
        TIFFRGBAImageEnd(&img);
        return Fail(tif, "raster too large");
    }
    std::vector<uint32_t> raster(size_t(w) * h, 0);
    const int got = TIFFRGBAImageGet(&img, raster.data(), w, h);
    const bool alpha = img.alpha != 0;
    // The RGBA interface multiplies colours by an unassociated alpha; the image wants them plain.
    const bool unpremultiply = img.alpha == EXTRASAMPLE_UNASSALPHA;
    TIFFRGBAImageEnd(&img);
    out = pl_ImageData{};
    out.fileKind = PL_FILE_TIFF;
    out.sourceBits = bps * spp;
    // Colour files keep their depth and alpha; single-sample ones go by the bits rule.
    out.format = alpha ? D3DFMT_A8R8G8B8 : (spp >= 3 ? D3DFMT_X8R8G8B8 : pl_FormatForBits(bps));
    out.InitFlat(int(w), int(h));
    for (uint32_t i = 0; i < h; ++i)
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t p = raster[size_t(i) * w + x];
            uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
            const uint32_t a = TIFFGetA(p);
            if (unpremultiply && a && a < 255)
            {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            out.Pixel(int(x), int(h - 1 - i)) = a << 24 | r << 16 | g << 8 | b;
        }
    TIFFClose(tif);
    if (!got) pl_Log("TIFF: the raster was read only in part");
    return true;
}
} // namespace

bool pl_DecodeTiff(const uint8_t* data, size_t size, pl_ImageData& out)
{
    if (!data || size < 8) return Fail(nullptr, "file too short");
    MemClient client{data, 0, toff_t(size), true};
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(PL_IMAGE_MAX_PIXELS) * 4);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, nullptr);
    TIFF* tif = TIFFClientOpenExt("MemSource", "r", &client, ClientRead, ClientWrite, ClientSeek, ClientClose,
                                  ClientSize, ClientMap, ClientUnmap, opts);
    TIFFOpenOptionsFree(opts);
    if (!tif) return Fail(nullptr, "cannot open the file");

    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    const bool paletteOk = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
                           photometric == PHOTOMETRIC_PALETTE;
    if (spp != 1 || bps > 8 || TIFFIsTiled(tif) || !paletteOk || !hasPhotometric)
        return ReadRgba(tif, bps, spp, out);
    if (bps != 1 && bps != 2 && bps != 4 && bps != 8) return Fail(tif, "unsupported bits per sample");

    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (!pl_CheckImageSize("TIFF", w, h)) return Fail(tif, "bad image size");
    const int entries = 1 << bps;
    uint32_t pal[256];
    if (photometric == PHOTOMETRIC_PALETTE)
    {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
            return Fail(tif, "palette image without a colour map");
        bool small = true;
        for (int i = 0; i < entries; ++i)
            small = small && r[i] <= 255 && g[i] <= 255 && b[i] <= 255;
        for (int i = 0; i < entries; ++i)
        {
            const uint32_t R = small ? r[i] : r[i] * 255u / 65535u, G = small ? g[i] : g[i] * 255u / 65535u,
                           B = small ? b[i] : b[i] * 255u / 65535u;
            pal[i] = 0xFF000000u | R << 16 | G << 8 | B;
        }
    }
    else
        for (int i = 0; i < entries; ++i)
        {
            uint32_t v = uint32_t(255 / (entries - 1) * i);
            if (photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v; // sample 0 is white
            pal[i] = 0xFF000000u | v * 0x010101u;
        }

    const tmsize_t lineSize = TIFFScanlineSize(tif);
    const size_t needed = (size_t(w) * bps + 7) / 8;
    if (lineSize <= 0 || size_t(lineSize) < needed) return Fail(tif, "scanline shorter than the image width");
    std::vector<uint8_t> line(size_t(lineSize), 0);
    out = pl_ImageData{};
    out.fileKind = PL_FILE_TIFF;
    out.sourceBits = bps;
    out.format = pl_FormatForBits(bps);
    out.InitFlat(int(w), int(h));
    const int perByte = 8 / bps;
    const uint32_t mask = (1u << bps) - 1;
    for (uint32_t row = 0; row < h; ++row)
    {
        if (TIFFReadScanline(tif, line.data(), row, 0) < 0 && row < h / 3)
            break; // early damage: keep what was drawn
        uint32_t* o = &out.Pixel(0, int(row));
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint8_t byte = line[x / perByte];
            const int shift = 8 - bps * int(x % perByte + 1);
            o[x] = pal[(byte >> shift) & mask];
        }
    }
    TIFFClose(tif);
    return true;
}
