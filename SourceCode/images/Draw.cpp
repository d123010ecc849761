// Draw.cpp - the canvas record, its life, colours, coordinate mapping and the per-format pixel
// readers and writers.
#include "images/Draw.h"

#include <algorithm>
#include <cstring>

#include "foundation/Utility.h"
#include "images/ImageMgr.h"

namespace
{
inline int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Channels are masked, not clamped, so 256 would become 0. The 16-bit forms drop the low bits:
// R5G6B5 of (255, 128, 8) is 31 << 11 | 32 << 5 | 1 = 0xFC01. The single alpha bit is set from 128
// upwards, and a format not listed packs to 0.
inline uint32_t Pack(int format, int r, int g, int b, int a)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return uint32_t(a & 255) << 24 | uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255);
    case D3DFMT_R5G6B5:
        return uint32_t((r & 255) >> 3) << 11 | uint32_t((g & 255) >> 2) << 5 | uint32_t((b & 255) >> 3);
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return uint32_t((a & 255) >= 128) << 15 | uint32_t((r & 255) >> 3) << 10 |
               uint32_t((g & 255) >> 3) << 5 | uint32_t((b & 255) >> 3);
    default: return 0;
    }
}

// Stores three bytes in the order blue, green, red and ignores alpha. In the XOR form, writing the
// same colour twice restores the old pixel.
template <bool Xor> void Write20(vn_Canvas* c, int x, int y, int r, int g, int b, int)
{
    uint8_t* p = c->PixelAddress(x, y);
    const uint8_t v[3] = {uint8_t(b), uint8_t(g), uint8_t(r)};
    for (int i = 0; i < 3; ++i)
        p[i] = Xor ? uint8_t(p[i] ^ v[i]) : v[i];
}

// XOR takes in the alpha byte too, so a repeated identical write restores all 32 bits. memcpy
// keeps the access independent of the address's alignment.
template <bool Xor> void Write32(vn_Canvas* c, int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = c->PixelAddress(x, y);
    uint32_t v = Pack(D3DFMT_A8R8G8B8, r, g, b, a);
    if (Xor)
    {
        uint32_t old;
        memcpy(&old, p, 4);
        v ^= old;
    }
    memcpy(p, &v, 4);
}

// The colour is packed first and XORed as a 16-bit value, so the bits dropped by packing cannot
// spoil the undo by a second write.
template <int Format, bool Xor> void Write16(vn_Canvas* c, int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = c->PixelAddress(x, y);
    uint16_t v = uint16_t(Pack(Format, r, g, b, a));
    if (Xor)
    {
        uint16_t old;
        memcpy(&old, p, 2);
        v ^= old;
    }
    memcpy(p, &v, 2);
}

// Stands in for formats that cannot be written, so PickWriter never returns null.
void WriteNothing(vn_Canvas*, int, int, int, int, int, int) {}
} // namespace

// Zero marks a format the canvas does not know, and callers then copy or test no bytes. The bump
// formats have a size although PickWriter gives them no real writer, so CopyPixelFrom can still
// move their raw pixels.
int vn_CanvasPixelBytes(int format)
{
    switch (format)
    {
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_X8L8V8U8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5: return 2;
    default: return 0;
    }
}

vn_Canvas::vn_Canvas(vn_Image* img)
{
    Reset();
    AttachImage(img);
}

vn_Canvas::~vn_Canvas()
{
    Destroy();
}

// Restores the pen, fill and stroke attributes only. The attached image, the patterns, writeMode
// and the wrap and clamp flags are not assigned here.
void vn_Canvas::Reset()
{
    penR = penG = penB = penA = 255;
    fillR = fillG = fillB = fillA = 255;
    penWidth = 1;
    penShape = 0;
    spacing = 0;
    softness = 0;
    density = 100;
    opacity = 100;
    smoothEdge = false;
    dashName = "Solid";
    dashCount = 0;
    UpdatePenMetrics();
}

namespace
{
using vn_PixelWriter = void (*)(vn_Canvas*, int x, int y, int r, int g, int b, int a);

// Choosing a template instance once per format and mode spares each pixel write the choice. Both
// 32-bit formats share one writer because Pack lays them out alike.
vn_PixelWriter PickWriter(int format, bool x)
{
    switch (format)
    {
    case D3DFMT_R8G8B8: return x ? Write20<true> : Write20<false>;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return x ? Write32<true> : Write32<false>;
    case D3DFMT_R5G6B5: return x ? Write16<D3DFMT_R5G6B5, true> : Write16<D3DFMT_R5G6B5, false>;
    case D3DFMT_X1R5G5B5: return x ? Write16<D3DFMT_X1R5G5B5, true> : Write16<D3DFMT_X1R5G5B5, false>;
    case D3DFMT_A1R5G5B5: return x ? Write16<D3DFMT_A1R5G5B5, true> : Write16<D3DFMT_A1R5G5B5, false>;
    default: return WriteNothing; // bump formats are read only
    }
}
} // namespace

// Must run again whenever the image, its format or writeMode changes, or pixels would be written
// in the old layout. writer follows writeMode, where 1 means XOR, while plainWriter always
// overwrites. Without an image the format is 0 and both writers do nothing.
void vn_Canvas::SelectPixelWriter()
{
    const int format = image ? image->format : 0;
    writer = PickWriter(format, writeMode == 1);
    plainWriter = PickWriter(format, false);
    pixelBytes = vn_CanvasPixelBytes(format);
    rgb32 = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

void vn_Canvas::AttachImage(vn_Image* img)
{
    // The old image must be unlocked while the pointer still refers to it. The stroke mask goes as
    // well, since it is indexed by the old width.
    Unlock();
    strokeMask.reset();
    maskActive = false;
    image = img;
    width = img ? img->width : 0;
    height = img ? img->height : 0;
    // The clip edges are inclusive: a 640 x 480 image gives 0 to 639 and 0 to 479. With no image
    // the right and bottom edges are -1, so MarkStrokePixel refuses every pixel.
    clipLeft = 0, clipTop = 0, clipRight = width - 1, clipBottom = height - 1;
    SelectPixelWriter();
    // The patterns come last, because whether they can be copied directly depends on the new
    // image's size and format.
    LockPenPattern();
    LockFillPattern();
}

// The pattern canvases are owned and deleted here, which unlocks their images in turn; the images
// themselves are not deleted. The pointers are cleared, so the destructor may follow an explicit
// call.
void vn_Canvas::Destroy()
{
    Unlock();
    strokeMask.reset();
    dabs.clear();
    collectingDabs = false;
    dashName.clear();
    delete penPattern;
    penPattern = nullptr;
    delete fillPattern;
    fillPattern = nullptr;
}

bool vn_Canvas::Lock(const RECT* rect, int level)
{
    // An existing lock is kept with its rectangle and level, whatever this call asks for, so
    // per-pixel methods can call Lock freely. True is also returned when there is no image, so it
    // does not prove that bits is set.
    if (locked || !image) return true;
    int p = 0;
    void* b = nullptr;
    if (!image->Lock(rect, &p, &b, level, true, 0)) return false;
    // The lock may have converted the image to 32 bits.
    bits = static_cast<uint8_t*>(b);
    pitch = p;
    locked = true;
    SelectPixelWriter();
    return true;
}

bool vn_Canvas::Unlock()
{
    if (!locked) return true;
    // The canvas counts as unlocked from here on, even if the image reports a failure; that only
    // shows in the result.
    locked = false;
    bits = nullptr;
    const bool ok = image ? image->Unlock(0, 0) : true;
    SelectPixelWriter();
    return ok;
}

void vn_Canvas::SetPenColor(int r, int g, int b, int a)
{
    penR = uint16_t(std::min(r, 255)), penG = uint16_t(std::min(g, 255)), penB = uint16_t(std::min(b, 255)),
    penA = uint16_t(std::min(a, 255));
}

void vn_Canvas::SetFillColor(int r, int g, int b, int a)
{
    fillR = uint16_t(std::min(r, 255)), fillG = uint16_t(std::min(g, 255)),
    fillB = uint16_t(std::min(b, 255)), fillA = uint16_t(std::min(a, 255));
}

// Red sits in the lowest byte: 0x00FF8000 gives r = 0, g = 128, b = 255. The top byte is ignored
// and alpha becomes 255.
void vn_Canvas::SetPenColorRef(uint32_t c)
{
    SetPenColor(c & 255, (c >> 8) & 255, (c >> 16) & 255, 255);
}
void vn_Canvas::SetFillColorRef(uint32_t c)
{
    SetFillColor(c & 255, (c >> 8) & 255, (c >> 16) & 255, 255);
}
void vn_Canvas::SetOpacity(int percent)
{
    opacity = std::clamp(percent, 1, 100);
}

namespace
{
// The caller owns the returned canvas, which only points at the image; the image has to outlive
// the pattern.
vn_Canvas* MakePattern(vn_Image* img)
{
    vn_Canvas* c = new vn_Canvas();
    c->Reset();
    c->AttachImage(img);
    return c;
}
} // namespace

// Null removes the pattern, and PlotPenPixel goes back to the pen colour.
void vn_Canvas::SetPenPattern(vn_Image* patternImage)
{
    delete penPattern;
    penPattern = patternImage ? MakePattern(patternImage) : nullptr;
    LockPenPattern();
}

void vn_Canvas::SetFillPattern(vn_Image* patternImage)
{
    delete fillPattern;
    fillPattern = patternImage ? MakePattern(patternImage) : nullptr;
    LockFillPattern();
}

// Direct use needs the same format and size, so that a pixel can be copied byte for byte at the
// same coordinates without mapping. The pattern then stays locked for the copies to come. Any
// other pattern is read through GetPixelRGBA, which locks on demand.
void vn_Canvas::LockPenPattern()
{
    penPatternDirect = false;
    if (penPattern && penPattern->image && image && penPattern->image->format == image->format &&
        penPattern->width == width && penPattern->height == height)
        penPatternDirect = penPattern->Lock();
}

void vn_Canvas::LockFillPattern()
{
    fillPatternDirect = false;
    if (fillPattern && fillPattern->image && image && fillPattern->image->format == image->format &&
        fillPattern->width == width && fillPattern->height == height)
        fillPatternDirect = fillPattern->Lock();
}

// Maps a point into the image, with clamp taking precedence over wrap. For a width of 100, x = 250
// becomes 99 with clamp and 50 with wrap; with neither flag an outside point fails.
bool vn_Canvas::WrapCoordinates(int* x, int* y) const
{
    const auto map = [this](int* v, int size)
    {
        if (*v >= 0 && *v < size) return true;
        if (clamp)
        {
            *v = *v < 0 ? 0 : size - 1;
            return size > 0;
        }
        if (wrap && size > 0)
        {
            *v %= size;
            // The remainder keeps the sign of the dividend: -130 % 100 is -30, which becomes 70.
            if (*v < 0) *v += size;
            return true;
        }
        return false;
    };
    // Works on copies, so a failure on either axis leaves the caller's coordinates unchanged.
    int nx = *x, ny = *y;
    if (!map(&nx, width) || !map(&ny, height)) return false;
    *x = nx, *y = ny;
    return true;
}

// Honours writeMode, unlike SetPixelRGBA, which always overwrites. Neither maps coordinates; a
// point outside is dropped.
void vn_Canvas::PutPixel(int x, int y, int r, int g, int b, int a)
{
    if (Inside(x, y) && writer) writer(this, x, y, r, g, b, a);
}

void vn_Canvas::SetPixelRGBA(int x, int y, int r, int g, int b, int a)
{
    if (Inside(x, y) && image && plainWriter) plainWriter(this, x, y, r, g, b, a);
}

void vn_Canvas::SetPixelColorRef(int x, int y, uint32_t c)
{
    SetPixelRGBA(x, y, c & 255, (c >> 8) & 255, (c >> 16) & 255, 255);
}

void vn_Canvas::ReadPixelOtherFormats(int x, int y, int* r, int* g, int* b, int* a) const
{
    if (!Inside(x, y) || !image) return; // nothing to read: the outputs keep what they held
    const uint8_t* p = PixelAddress(x, y);
    uint32_t v = 0;
    // Formats with no alpha handled below report 0, not 255. X8R8G8B8 returns whatever its top
    // byte holds.
    int A = 0;
    switch (image->format)
    {
    case D3DFMT_R8G8B8: *r = p[2], *g = p[1], *b = p[0]; break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        memcpy(&v, p, 4);
        *r = int((v >> 16) & 255), *g = int((v >> 8) & 255), *b = int(v & 255);
        A = int(v >> 24);
        break;
    // Channels are scaled by shifting only: 0xFC01 reads as (248, 128, 8). Packing that again
    // gives the same 16 bits, so reading and rewriting loses nothing.
    case D3DFMT_R5G6B5:
        v = uint32_t(p[0] | p[1] << 8);
        *r = int(v >> 11) * 8, *g = int((v >> 5) & 63) * 4, *b = int(v & 31) * 8;
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        v = uint32_t(p[0] | p[1] << 8);
        *r = int((v >> 10) & 31) * 8, *g = int((v >> 5) & 31) * 8, *b = int(v & 31) * 8;
        A = (v & 0x8000) ? 255 : 0;
        break;
    case D3DFMT_V8U8:
    case D3DFMT_X8L8V8U8: *r = *g = *b = p[1]; break;
    case D3DFMT_L6V5U5:
        v = uint32_t(p[0] | p[1] << 8);
        *r = *g = *b = Clamp255(int((v >> 5) & 63) * 8);
        break;
    // Returns before alpha is stored, so for an unknown format all four outputs keep their values.
    default: return;
    }
    if (a) *a = A;
}

// Locks on demand and leaves the image locked, so a run of reads pays for one lock. Unlock,
// AttachImage or Destroy releases it.
bool vn_Canvas::GetPixelRGBA(int x, int y, int* r, int* g, int* b, int* a)
{
    if (!WrapCoordinates(&x, &y) || !Lock()) return false;
    if (!Inside(x, y)) return false;
    ReadPixelRGBA(x, y, r, g, b, a);
    return true;
}

bool vn_Canvas::GetPixelRGB(int x, int y, int* r, int* g, int* b)
{
    return GetPixelRGBA(x, y, r, g, b, nullptr);
}

uint32_t vn_Canvas::GetPixelColorRef(int x, int y)
{
    // A pixel that cannot be read comes back as 0, the same value as black.
    int r = 0, g = 0, b = 0;
    GetPixelRGB(x, y, &r, &g, &b);
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

void vn_Canvas::BlendPixel(int x, int y, int r, int g, int b, int a)
{
    if (!WrapCoordinates(&x, &y) || !Inside(x, y)) return;
    int nr = r, ng = g, nb = b;
    int orr = 0, og = 0, ob = 0, oa = 0;
    // The old pixel is read only when the result depends on it; a plain write at full opacity
    // skips the read.
    if (opacity != 100 || alphaOnly) ReadPixelRGBA(x, y, &orr, &og, &ob, &oa);
    if (opacity != 100)
    {
        // Only opacity weighs the mix, not a, which is just stored. At opacity 25 an old 200 and a
        // new 100 give 0.75 * 200 + 0.25 * 100 = 175.
        const float p = opacity / 100.0f;
        nr = std::min(255, int((1 - p) * orr + p * r));
        ng = std::min(255, int((1 - p) * og + p * g));
        nb = std::min(255, int((1 - p) * ob + p * b));
    }
    // Keeps the old colour and replaces the alpha with a scaled by opacity: 50 percent of 255 is
    // stored as 127. It goes through SetPixelRGBA, so XOR mode does not apply.
    if (alphaOnly)
    {
        SetPixelRGBA(x, y, orr, og, ob, int(opacity / 100.0f * a));
        return;
    }
    PutPixel(x, y, nr, ng, nb, a);
}

void vn_Canvas::BlendPixelColorRef(int x, int y, uint32_t c)
{
    BlendPixel(x, y, c & 255, (c >> 8) & 255, (c >> 16) & 255, 255);
}

namespace
{
// Nothing is masked, so each channel must already be 0 to 255 or it would spill into its
// neighbour.
inline uint32_t ColourRef(int r, int g, int b, int a)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// Cuts the span [x, x + n) of row y to the image; false when none of it lies in the image. *skip is
// how many of the span's first entries fall left of the image.
bool CutRowSpan(const vn_Canvas& c, int x, int y, int n, int* first, int* count, int* skip)
{
    if (!c.bits || !c.image || y < 0 || y >= c.height || n <= 0) return false;
    // The 64-bit sum keeps x + n from overflowing. For x = -3, n = 10 and a width of 5, the span
    // is cut to 0 to 5: first = 0, count = 5, skip = 3.
    const int64_t lo = std::max<int64_t>(x, 0), hi = std::min<int64_t>(int64_t(x) + n, c.width);
    if (lo >= hi) return false;
    *first = int(lo), *count = int(hi - lo), *skip = int(lo - x);
    return true;
}

// Takes red in the low byte and matches Pack: 0x000880FF, which is (255, 128, 8), gives 0xFC01.
uint16_t Pack565(uint32_t c)
{
    return uint16_t((c & 0xF8) << 8 | (c >> 8 & 0xFC) << 3 | (c >> 19 & 0x1F));
}

// The top bit of alpha becomes the single alpha bit, the same test as Pack's 128 and up.
uint16_t Pack555(uint32_t c)
{
    return uint16_t((c >> 31) << 15 | (c & 0xF8) << 7 | (c >> 8 & 0xF8) << 2 | (c >> 19 & 0x1F));
}
} // namespace

// Needs a locked canvas, or nothing is read. Entries that fall outside the image keep what they
// held, so colours[i] still belongs to x + i.
void vn_Canvas::ReadSpanRGBA(int x, int y, int n, uint32_t* colours) const
{
    int first = 0, count = 0, skip = 0;
    if (!CutRowSpan(*this, x, y, n, &first, &count, &skip)) return;
    uint32_t* out = colours + skip;
    const uint8_t* p = PixelAddress(first, y);
    switch (image->format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        for (int i = 0; i < count; ++i, p += 4)
        {
            uint32_t v;
            memcpy(&v, p, 4);
            // Swaps red and blue and leaves alpha and green in place: 0x80112233 becomes
            // 0x80332211.
            out[i] = (v & 0xFF00FF00u) | (v >> 16 & 0xFF) | (v & 0xFF) << 16;
        }
        return;
    case D3DFMT_R5G6B5:
        for (int i = 0; i < count; ++i, p += 2)
        {
            const uint32_t v = uint32_t(p[0] | p[1] << 8);
            out[i] = ColourRef(int(v >> 11) * 8, int((v >> 5) & 63) * 4, int(v & 31) * 8, 0);
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (int i = 0; i < count; ++i, p += 2)
        {
            const uint32_t v = uint32_t(p[0] | p[1] << 8);
            out[i] = ColourRef(int((v >> 10) & 31) * 8, int((v >> 5) & 31) * 8, int(v & 31) * 8,
                               (v & 0x8000) ? 255 : 0);
        }
        return;
    default:
        for (int i = 0; i < count; ++i)
        {
            // The entry's own values go in first, so a format that cannot be read leaves it
            // unchanged.
            const uint32_t c = out[i];
            int r = int(c & 255), g = int(c >> 8 & 255), b = int(c >> 16 & 255), a = int(c >> 24);
            ReadPixelRGBA(first + i, y, &r, &g, &b, &a);
            out[i] = ColourRef(r, g, b, a);
        }
        return;
    }
}

// Overwrites without looking at writeMode or opacity; BlendSpanRGBA deals with those before it
// calls this.
void vn_Canvas::WriteSpanRGBA(int x, int y, int n, const uint32_t* colours)
{
    int first = 0, count = 0, skip = 0;
    if (!plainWriter || !CutRowSpan(*this, x, y, n, &first, &count, &skip)) return;
    const uint32_t* in = colours + skip;
    uint8_t* p = PixelAddress(first, y);
    switch (image->format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        for (int i = 0; i < count; ++i, p += 4)
        {
            const uint32_t c = in[i];
            const uint32_t v = (c & 0xFF00FF00u) | (c >> 16 & 0xFF) | (c & 0xFF) << 16;
            memcpy(p, &v, 4);
        }
        return;
    case D3DFMT_R5G6B5:
        for (int i = 0; i < count; ++i, p += 2)
        {
            const uint16_t v = Pack565(in[i]);
            memcpy(p, &v, 2);
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (int i = 0; i < count; ++i, p += 2)
        {
            const uint16_t v = Pack555(in[i]);
            memcpy(p, &v, 2);
        }
        return;
    // 24-bit pixels take this path, and for the read-only formats plainWriter does nothing.
    default:
        for (int i = 0; i < count; ++i)
        {
            const uint32_t c = in[i];
            plainWriter(this, first + i, y, int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255),
                        int(c >> 24));
        }
        return;
    }
}

void vn_Canvas::BlendSpanRGBA(int x, int y, int n, const uint32_t* colours)
{
    // A span wholly inside is not changed by wrap or clamp and can take the fast path. With a
    // width of 100, x = 95 and n = 10 reach 105, so under wrap the last five entries must land at
    // 0 to 4.
    const bool inside = y >= 0 && y < height && x >= 0 && int64_t(x) + n <= width;
    if (((wrap || clamp) && !inside) || alphaOnly || writeMode != 0)
    {
        // Coordinates that map elsewhere, alpha-only and XOR writes go pixel by pixel.
        for (int i = 0; i < n; ++i)
        {
            const uint32_t c = colours[i];
            BlendPixel(x + i, y, int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255), int(c >> 24));
        }
        return;
    }
    if (opacity == 100)
    {
        WriteSpanRGBA(x, y, n, colours);
        return;
    }
    int first = 0, count = 0, skip = 0;
    if (!CutRowSpan(*this, x, y, n, &first, &count, &skip)) return;
    // The same arithmetic as BlendPixel's, in a form the compiler widens to vectors.
    const float p = opacity / 100.0f, q = 1 - p;
    // A fixed buffer on the stack avoids an allocation for any length: 600 pixels go as 256, 256
    // and 88.
    constexpr int kChunk = 256;
    uint32_t mixed[kChunk];
    for (int done = 0; done < count; done += kChunk)
    {
        const int m = std::min(kChunk, count - done);
        // ReadSpanRGBA may leave entries untouched, so they start from zero as the old colours in
        // BlendPixel do.
        std::fill_n(mixed, m, 0u);
        ReadSpanRGBA(first + done, y, m, mixed);
        const uint32_t* in = colours + skip + done;
        for (int i = 0; i < m; ++i)
        {
            const uint32_t o = mixed[i], c = in[i];
            const int nr = std::min(255, int(q * float(int(o & 255)) + p * float(int(c & 255))));
            const int ng = std::min(255, int(q * float(int(o >> 8 & 255)) + p * float(int(c >> 8 & 255))));
            const int nb = std::min(255, int(q * float(int(o >> 16 & 255)) + p * float(int(c >> 16 & 255))));
            // Alpha comes from the new colour unmixed, as in BlendPixel.
            mixed[i] = uint32_t(nr) | uint32_t(ng) << 8 | uint32_t(nb) << 16 | (c & 0xFF000000u);
        }
        WriteSpanRGBA(first + done, y, m, mixed);
    }
}

void vn_Canvas::CopyPixelFrom(int x, int y, const vn_Canvas* other)
{
    CopyPixelFrom(x, y, other, x, y);
}

// Copies raw bytes, alpha included, without regard to opacity or writeMode. Differing formats or a
// point outside either canvas copy nothing, and the caller is not told.
void vn_Canvas::CopyPixelFrom(int x, int y, const vn_Canvas* source, int sx, int sy)
{
    if (!source || !image || !source->image || source->image->format != image->format || !Inside(x, y) ||
        !source->Inside(sx, sy))
        return;
    const int n = vn_CanvasPixelBytes(image->format);
    if (n) memcpy(PixelAddress(x, y), source->PixelAddress(sx, sy), size_t(n));
}

// Tests every byte, alpha too, so opaque black in a 32-bit image counts as non-zero. The
// coordinates are not checked here; use the Checked form unless they are known to be inside.
bool vn_Canvas::IsPixelNonZero(int x, int y) const
{
    if (!image || image->format < int(D3DFMT_R8G8B8) || image->format > int(D3DFMT_A1R5G5B5) || !bits)
        return false;
    const uint8_t* p = PixelAddress(x, y);
    for (int i = 0; i < vn_CanvasPixelBytes(image->format); ++i)
        if (p[i]) return true;
    return false;
}

bool vn_Canvas::IsPixelNonZeroChecked(int x, int y) const
{
    return Inside(x, y) && IsPixelNonZero(x, y);
}

// True means that the pixel may be drawn now. With an active mask the first call marks the pixel
// and later ones return false, so overlapping parts of a stroke do not blend twice. The clip
// rectangle must stay within the image, because it alone bounds the mask index.
bool vn_Canvas::MarkStrokePixel(int x, int y)
{
    if (x < clipLeft || x > clipRight || y < clipTop || y > clipBottom) return false;
    if (!maskActive || !strokeMask) return true;
    uint8_t& m = strokeMask[size_t(y) * width + x];
    if (m) return false;
    m = 1;
    return true;
}

bool vn_Canvas::InRegion(int x, int y) const
{
    if (!region || !region->contains) return true;
    // With regionInside false the test is inverted, and drawing is allowed outside the region
    // only.
    return region->contains(region->region, x, y) == regionInside;
}

// Only asks and marks nothing, unlike MarkStrokePixel. The coordinates are passed by value, so the
// caller's stay unmapped.
bool vn_Canvas::MaskAllows(int x, int y) const
{
    if (!WrapCoordinates(&x, &y)) return false;
    return !maskActive || !strokeMask || !strokeMask[size_t(y) * width + x];
}

void vn_Canvas::PlotFillPixel(int x, int y)
{
    // The region and mask are tested on mapped coordinates and before the lock, so a rejected
    // pixel does not lock the image.
    if (!WrapCoordinates(&x, &y) || !InRegion(x, y)) return;
    if (maskActive && !MarkStrokePixel(x, y)) return;
    if (!Lock()) return;
    if (fillPattern)
    {
        // A raw copy cannot mix with what is there, so it is used only at full opacity.
        if (fillPatternDirect && opacity == 100)
        {
            CopyPixelFrom(x, y, fillPattern);
            return;
        }
        int r = 0, g = 0, b = 0, a = 0;
        int px = x, py = y;
        // Where the pattern has no pixel for these coordinates the image is left alone. The
        // pattern's own alpha is read but fillA is what gets stored.
        if (fillPattern->GetPixelRGBA(px, py, &r, &g, &b, &a) || fillPattern->WrapCoordinates(&px, &py))
            BlendPixel(x, y, r, g, b, fillA);
        return;
    }
    BlendPixel(x, y, fillR, fillG, fillB, fillA);
}

void vn_Canvas::PlotPenPixel(int x, int y)
{
    // A wide or smooth pen stamps its whole footprint. With nesting non-zero the call plots a
    // single pixel, so code already drawing a dab does not start another.
    if ((penWidth > 1 || smoothEdge) && nesting == 0)
    {
        StampPenDab(x, y); // the whole footprint (DrawPen.cpp)
        return;
    }
    if (!WrapCoordinates(&x, &y) || !InRegion(x, y)) return;
    if (maskActive && !MarkStrokePixel(x, y)) return;
    if (!Lock()) return;
    if (penPattern)
    {
        if (penPatternDirect && opacity == 100 && !smoothEdge)
            CopyPixelFrom(x, y, penPattern);
        else
        {
            int r = 0, g = 0, b = 0, a = 0;
            penPattern->GetPixelRGBA(x, y, &r, &g, &b, &a);
            BlendPixel(x, y, r, g, b, penA);
        }
    }
    else
        BlendPixel(x, y, penR, penG, penB, penA);
    // Records the pixel even while maskActive is off, when MarkStrokePixel was not called to do
    // so.
    if (smoothEdge && strokeMask && Inside(x, y)) strokeMask[size_t(y) * width + x] = 1;
}
