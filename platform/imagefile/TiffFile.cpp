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

// libtiff reports damage per strip or row; a damaged file logs a few lines, not one per row.
thread_local int t_errorLines = 0;
constexpr int kMaxErrorLines = 4;

int OnError(TIFF*, void*, const char* module, const char* fmt, va_list args)
{
    if (++t_errorLines > kMaxErrorLines)
    {
        if (t_errorLines == kMaxErrorLines + 1) pl_Log("TIFF: further messages of this file left out");
        return 1;
    }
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

// Places a picture held in the file's stored order (rows of w pixels, h rows) as the Orientation
// tag says: 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left; 5 to 8 exchange rows and
// columns (5 left-top, 6 right-top, 7 right-bottom, 8 left-bottom).
void PlaceOriented(int orientation, const std::vector<uint32_t>& stored, uint32_t w, uint32_t h,
                   pl_ImageData& out)
{
    const bool swap = orientation >= 5 && orientation <= 8;
    out.InitFlatUnset(int(swap ? h : w), int(swap ? w : h));
    for (uint32_t r = 0; r < h; ++r)
        for (uint32_t c = 0; c < w; ++c)
        {
            uint32_t x = c, y = r;
            switch (orientation)
            {
            case ORIENTATION_TOPRIGHT: x = w - 1 - c; break;
            case ORIENTATION_BOTRIGHT: x = w - 1 - c, y = h - 1 - r; break;
            case ORIENTATION_BOTLEFT: y = h - 1 - r; break;
            case ORIENTATION_LEFTTOP: x = r, y = c; break;
            case ORIENTATION_RIGHTTOP: x = h - 1 - r, y = c; break;
            case ORIENTATION_RIGHTBOT: x = h - 1 - r, y = w - 1 - c; break;
            case ORIENTATION_LEFTBOT: x = r, y = w - 1 - c; break;
            default: break;
            }
            out.Pixel(int(x), int(y)) = stored[size_t(r) * w + c];
        }
}

// Compressed strips and tiles expand by a bounded factor; a picture that would need more pixels
// than this for each byte the file holds is refused before any pixel memory is taken. Uncompressed
// data must hold every sample.
constexpr uint64_t kPixelsPerCodedByte = 4096;

// The fax codings repeat a row like the one above in one bit (Group 4 and Group 3 two-dimensional)
// and code a blank row of the one-dimensional kinds in a few bits: a page is bounded by its rows,
// at least one bit each, not by its pixels.
bool IsFaxCoding(uint16_t compression)
{
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW ||
           compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;
}

bool HoldsPicture(TIFF* tif, uint64_t fileSize, uint32_t w, uint32_t h, int bps, int spp)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const uint64_t pixels = uint64_t(w) * h;
    if (compression == COMPRESSION_NONE) return pixels * uint64_t(bps) * uint64_t(spp) <= fileSize * 8;
    if (IsFaxCoding(compression)) return bps == 1 && spp == 1 && uint64_t(h) <= fileSize * 8;
    return pixels <= fileSize * kPixelsPerCodedByte;
}

bool ReadRgba(TIFF* tif, int bps, int spp, uint64_t fileSize, pl_ImageData& out)
{
    char emsg[1024] = "";
    if (!TIFFRGBAImageOK(tif, emsg)) return Fail(tif, emsg);
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 0, emsg)) return Fail(tif, emsg);
    const uint32_t w = img.width, h = img.height;
    if (!pl_CheckImageSize("TIFF", w, h) || !HoldsPicture(tif, fileSize, w, h, bps, spp))
    {
        TIFFRGBAImageEnd(&img);
        return Fail(tif, "the file is too short for the picture size it states");
    }
    // The raster comes in the file's stored order (asking for the file's own orientation turns off
    // libtiff's flips); one rule below places it for every orientation.
    const int orientation = img.orientation;
    img.req_orientation = uint16_t(orientation);
    std::vector<uint32_t> raster(size_t(w) * h, 0);
    const int got = TIFFRGBAImageGet(&img, raster.data(), w, h);
    const bool alpha = img.alpha != 0;
    // The RGBA interface hands colours multiplied by alpha, associated (as stored) or not (it
    // multiplies them): the image wants them plain either way.
    const bool unpremultiply = alpha;
    TIFFRGBAImageEnd(&img);
    out = pl_ImageData{};
    out.fileKind = PL_FILE_TIFF;
    out.sourceBits = bps * spp;
    // Colour files keep their depth and alpha; single-sample ones go by the bits rule.
    out.format = alpha ? D3DFMT_A8R8G8B8 : (spp >= 3 ? D3DFMT_X8R8G8B8 : pl_FormatForBits(bps));
    for (uint32_t i = 0; i < h; ++i)
        for (uint32_t x = 0; x < w; ++x)
        {
            uint32_t& p = raster[size_t(i) * w + x];
            uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
            const uint32_t a = TIFFGetA(p);
            if (unpremultiply && a && a < 255)
            {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            p = a << 24 | r << 16 | g << 8 | b;
        }
    PlaceOriented(orientation, raster, w, h, out);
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
    t_errorLines = 0;
    if (!tif) return Fail(nullptr, "cannot open the file");

    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    // libtiff's L*a*b* conversion has no white-point adaptation (white comes out cream).
    if (photometric == PHOTOMETRIC_CIELAB || photometric == PHOTOMETRIC_ICCLAB ||
        photometric == PHOTOMETRIC_ITULAB)
        return Fail(tif, "CIE L*a*b* images are not read");
    const bool paletteOk = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
                           photometric == PHOTOMETRIC_PALETTE;
    if (spp != 1 || bps > 8 || TIFFIsTiled(tif) || !paletteOk || !hasPhotometric)
        return ReadRgba(tif, bps, spp, size, out);
    if (bps != 1 && bps != 2 && bps != 4 && bps != 8) return Fail(tif, "unsupported bits per sample");

    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (!pl_CheckImageSize("TIFF", w, h)) return Fail(tif, "bad image size");
    if (!HoldsPicture(tif, size, w, h, bps, 1))
        return Fail(tif, "the file is too short for the picture size it states");
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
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
            // 16-bit map entries (often written as v << 8) round to 8 bits.
            auto to8 = [small](uint32_t v) { return small ? v : (v * 255u + 32767u) / 65535u; };
            const uint32_t R = to8(r[i]), G = to8(g[i]), B = to8(b[i]);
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
    std::vector<uint32_t> stored(size_t(w) * h, pal[0]);
    const int perByte = 8 / bps;
    const uint32_t mask = (1u << bps) - 1;
    for (uint32_t row = 0; row < h; ++row)
    {
        if (TIFFReadScanline(tif, line.data(), row, 0) < 0)
        {
            pl_Log("TIFF: the picture was read only in part (%u of %u rows)", row, h);
            break; // keep what was drawn
        }
        uint32_t* o = &stored[size_t(row) * w];
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint8_t byte = line[x / perByte];
            const int shift = 8 - bps * int(x % perByte + 1);
            o[x] = pal[(byte >> shift) & mask];
        }
    }
    PlaceOriented(orientation, stored, w, h, out);
    TIFFClose(tif);
    return true;
}
