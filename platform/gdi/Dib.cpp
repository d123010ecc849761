// Dib.cpp - memory device contexts over 32-bit DIBs and the stretch copy between them.
#include "gdi/Dib.h"

#include <cstring>
#include <vector>

#include "imagefile/ImageFile.h"
#include "win32/Debug.h"

#include "gdi/GdiObject.h"

namespace
{
// Bitmaps here are plain arrays of 32-bit pixels with a flag for their row order, and a context
// merely points at the one selected into it. At() turns a y counted from the top into the stored
// row, so the stretch copy and the DIB reader work the same on either order. Handles are untyped,
// so selecting and deleting first read the object's tag and pass whatever is not a bitmap to the
// drawing-object code. A caller makes a context, selects a bitmap, copies, selects the old bitmap
// back, then deletes both.
HBITMAP NewBitmap(int w, int h, bool bottomUp)
{
    // The product is taken in 64 bits because 65536 x 65536 would not fit an int. Callers get null
    // for an empty or oversized bitmap.
    if (w < 1 || h < 1 || int64_t(w) * h > PL_IMAGE_MAX_PIXELS) return nullptr;
    HBITMAP b = new HBITMAP__;
    b->width = w;
    b->height = h;
    b->bottomUp = bottomUp;
    b->pixels.assign(size_t(w) * h, 0);
    return b;
}

bool IsBitmap(HGDIOBJ o)
{
    // Reads the first int of the record, so the tag must stay the first member; a null handle
    // reads as 0 and is no bitmap.
    return pl_GdiTag(o) == kBitmapTag;
}

// Pixel (x, y) with y counted from the top.
uint32_t& At(HBITMAP b, int x, int y)
{
    // In a bottom-up bitmap of height 4, y = 0 is stored row 3 and y = 3 is row 0.
    const int row = b->bottomUp ? b->height - 1 - y : y;
    return b->pixels[size_t(row) * b->width + x];
}
} // namespace

HDC CreateCompatibleDC(HDC)
{
    HDC dc = new HDC__;
    dc->initial = NewBitmap(1, 1, true);
    dc->selected = dc->initial;
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    if (!dc) return FALSE;
    // The context owns only its initial 1 x 1 bitmap; one selected later still belongs to the
    // caller.
    delete dc->initial;
    delete dc;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB)
    {
        pl_LogOnce("CreateDIBSection", "GDI: only 32-bit uncompressed DIB sections are offered");
        return nullptr;
    }
    const LONG h = info->bmiHeader.biHeight;
    // The sign of the height gives only the row order: -48 makes 48 rows, top row first. A height
    // of 0 is refused by NewBitmap.
    HBITMAP b = NewBitmap(info->bmiHeader.biWidth, h < 0 ? -h : h, h > 0);
    // The pointer goes straight into the bitmap's own storage, so it dies with the bitmap.
    if (b && bits) *bits = b->pixels.data();
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return NewBitmap(width, height, true);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !object) return nullptr;
    if (!IsBitmap(object)) return pl_SelectDrawingObject(dc, object);
    HBITMAP old = dc->selected;
    dc->selected = static_cast<HBITMAP>(object);
    return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    if (!dc) return nullptr;
    switch (type)
    {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font ? dc->font : pl_SystemFont();
    case OBJ_BITMAP: return dc->selected;
    default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object) return FALSE;
    if (!IsBitmap(object)) return pl_DeleteDrawingObject(object);
    delete static_cast<HBITMAP>(object);
    return TRUE;
}

BOOL GdiFlush()
{
    return TRUE;
}

int SetStretchBltMode(HDC dc, int mode)
{
    // Valid modes start at 1, so 0 can only mean failure, and the old mode then stays in force.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int old = dc->stretchMode;
    dc->stretchMode = mode;
    return old;
}

int GetStretchBltMode(HDC dc)
{
    return dc ? dc->stretchMode : 0;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop)
{
    if (!dest || !source || !dest->selected || !source->selected || rop != SRCCOPY) return FALSE;
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return FALSE;
    // The resampled rectangle is held whole: a destination beyond 64M pixels is refused rather
    // than exhausting memory (metafiles and scripts can ask for any size).
    constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
    if (uint64_t(width) * uint64_t(height) > kMaxPixels || uint64_t(sw) * uint64_t(sh) > kMaxPixels)
    {
        pl_LogOnce("StretchBlt-size", "GDI: StretchBlt of %d x %d pixels refused", width, height);
        return FALSE;
    }
    HBITMAP s = source->selected, d = dest->selected;
    // Cut the source rectangle to the source bitmap (what lies outside gives nothing).
    if (sx < 0 || sy < 0 || sx + sw > s->width || sy + sh > s->height) return FALSE;
    // The source is copied out before anything is written, so a copy within one bitmap never reads
    // pixels it has already replaced.
    std::vector<uint32_t> src(size_t(sw) * sh), out(size_t(width) * height);
    for (int j = 0; j < sh; ++j)
        for (int i = 0; i < sw; ++i)
            src[size_t(j) * sw + i] = At(s, sx + i, sy + j);
    pl_Resample(src.data(), sw, 0, 0, sw, sh, out.data(), width, height,
                dest->stretchMode == HALFTONE ? 6 : 2);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const int tx = x + i, ty = y + j;
            // Clipping is done per target pixel, after scaling, so the visible part keeps its
            // place: with x = -2, column 2 of the result lands in column 0.
            if (tx >= 0 && ty >= 0 && tx < d->width && ty < d->height)
                At(d, tx, ty) = out[size_t(j) * width + i];
        }
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out)
{
    if (!IsBitmap(object) || !out || size < int(sizeof(BITMAP))) return 0;
    HBITMAP b = static_cast<HBITMAP>(object);
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = b->width * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 32;
    bm.bmBits = b->pixels.data();
    memcpy(out, &bm, sizeof bm);
    return int(sizeof bm);
}

int GetDIBits(HDC, HBITMAP b, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    if (!b || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits)
    {
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        // A caller's choice of 24 or 32 bits is kept; anything else becomes 32.
        if (h.biBitCount != 24 && h.biBitCount != 32) h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(((b->width * h.biBitCount + 31) / 32) * 4 * b->height);
        return 1;
    }
    if (h.biBitCount != 24 && h.biBitCount != 32) return 0;
    // Only the sign of the caller's height is used; the row count comes from the bitmap.
    const bool bottomUp = h.biHeight > 0;
    const int bpp = h.biBitCount / 8;
    // Rows are rounded up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, so 12 bytes.
    const size_t stride = size_t((b->width * h.biBitCount + 31) / 32) * 4;
    UINT done = 0;
    for (UINT i = start; i < start + lines && i < UINT(b->height); ++i, ++done)
    {
        // DIB row i: from the bottom for a bottom-up request.
        const int y = bottomUp ? b->height - 1 - int(i) : int(i);
        // Rows are placed relative to start, so the buffer need hold only the rows asked for.
        uint8_t* row = static_cast<uint8_t*>(bits) + size_t(i - start) * stride;
        memset(row, 0, stride);
        for (int x = 0; x < b->width; ++x)
        {
            const uint32_t c = At(b, x, y);
            row[x * bpp] = uint8_t(c), row[x * bpp + 1] = uint8_t(c >> 8),
                    row[x * bpp + 2] = uint8_t(c >> 16);
            if (bpp == 4) row[x * bpp + 3] = uint8_t(c >> 24);
        }
    }
    return int(done);
}

// Rows come in stored order, so callers must heed bottomUp. For a null bitmap the outputs are left
// untouched.
uint32_t* pl_BitmapPixels(HBITMAP b, int* width, int* height, bool* bottomUp)
{
    if (!b) return nullptr;
    if (width) *width = b->width;
    if (height) *height = b->height;
    if (bottomUp) *bottomUp = b->bottomUp;
    return b->pixels.data();
}
