// OpHelpers.h - small pieces the pixel-moving and simulation operations share: guarded random
// draws, the fast root with 0 for 0, the rounding of sampled coordinates, the working copy of the
// output (released on every path), the content rectangle of a nested image and grey levels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/TextFormat.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "imagemaker/OpDrawing.h"
#include "win32/CRuntime.h"

// rand() mod n; a modulus of 0 or less (a one-pixel image halved) gives 0 without a draw.
inline int qk_RandMod(int n)
{
    return n > 0 ? crt_rand() % n : 0;
}

// A unit random value as the operations form it: a draw times the float 1/32767.
inline float qk_RandUnit()
{
    return float(crt_rand()) * 3.0518509e-05f;
}

// The table root; the root of 0 (or of a negative value) is 0.
inline float qk_FastRoot(float v)
{
    return v > 0.0f ? qk_FastSqrt(v) : 0.0f;
}

// Rounding of sampled coordinates: truncation, raised by one when the fraction exceeds 0.5.
// qk_TruncToInt32's truncation inline (0 for not a number, saturated beyond 32 bits), for the
// per-pixel loops: the warps round two samples a pixel, the tints and adjustments three channels.
inline int32_t qk_TruncInline(double t)
{
    return !(t == t) ? 0 : t >= 2147483647.0 ? INT32_MAX : t <= -2147483648.0 ? INT32_MIN : int32_t(t);
}

inline int qk_RoundSample(double v)
{
    const int i = qk_TruncInline(v);
    return v - i > 0.5 ? qk_TruncInline(v + 0.5) : i;
}

// The write rule for channel values 0..255: at opacity 100 on a 32-bit image the four bytes are
// stored as the replacing writer stores them (b, g, r, a), without a call; otherwise
// qk_WritePixel.
inline void qk_WritePixelDirect(vn_Canvas& c, int opacity, int x, int y, int r, int g, int b, int a = 255)
{
    if (opacity == 100 && c.rgb32 && c.image && c.Inside(x, y))
    {
        uint8_t* p = c.PixelAddress(x, y);
        p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r), p[3] = uint8_t(a);
        return;
    }
    qk_WritePixel(c, opacity, x, y, r, g, b, a);
}

// A pixel loop over the columns of r left to right (progress: total r.right, done the column)
// and its rows top to bottom, pixels that pass the region test, for handlers whose pixels do not
// depend on each other: the same pixels and progress calls as column by column, the pixels of up
// to 16 columns visited row by row so memory is walked along its rows. An abort at a column
// leaves the columns before it done; false then.
template <typename Pixel> bool qk_ForEachPixelByBands(vn_ProcImage* image, const RECT& r, Pixel&& pixel)
{
    constexpr int kBand = 16;
    for (int left = r.left; left < r.right; left += kBand)
    {
        int right = std::min<int>(left + kBand, r.right);
        bool stopped = false;
        for (int x = left; x < right && !stopped; ++x)
            if (!qk_ImageProgress(r.right, x)) right = x, stopped = true;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = left; x < right; ++x)
                if (!image->region || image->InRegion(x, y)) pixel(x, y);
        if (stopped) return false;
    }
    return true;
}

// The standard pixel loop (the working rectangle) visited by bands.
template <typename Pixel> bool qk_ForEachPixelByBands(vn_ProcImage* image, Pixel&& pixel)
{
    RECT r;
    image->GetRegionRect(&r);
    return qk_ForEachPixelByBands(image, r, pixel);
}

// The output's working copy: made from the output (no name), released (forced) when it goes.
class vn_OutputCopy
{
public:
    explicit vn_OutputCopy(vn_Image* source)
    {
        CImageMgr* mgr = qk_ImageMgr();
        if (mgr && source) m_Image = mgr->CopyImage(source, nullptr);
    }
    // A blank image of the given size, kind and format (one level).
    vn_OutputCopy(int width, int height, const char* name, int kind, int format)
        : m_Image(qk_CreateBlankImage(width, height, name, kind, format, 1))
    {
    }
    ~vn_OutputCopy() { Release(); }
    vn_OutputCopy(const vn_OutputCopy&) = delete;
    vn_OutputCopy& operator=(const vn_OutputCopy&) = delete;

    vn_Image* get() const { return m_Image; }
    explicit operator bool() const { return m_Image != nullptr; }
    void Release()
    {
        CImageMgr* mgr = qk_ImageMgr();
        if (m_Image && mgr) mgr->ReleaseImage(&m_Image, true);
        m_Image = nullptr;
    }

private:
    vn_Image* m_Image = nullptr;
};

// The bounding rectangle of the image's pixels that are not black, right and bottom one past the
// last such column and row; an empty rectangle (0, 0, 0, 0) when every pixel is black.
RECT qk_ContentRect(vn_Image* image);

// The grey level (r + g + b) / 3 of every pixel of the image, rows top to bottom (all 0 when its
// pixels cannot be reached; empty for an image without pixels).
std::vector<int> qk_GreyLevels(vn_Image* image);

// The next value of an item as a point or pair (x, y); (0, 0) past the last value.
inline POINT qk_NextPair(vn_ImageLayerItem* item)
{
    POINT p{0, 0};
    if (const vn_Param* v = item->NextValue()) p.x = v->value.i, p.y = v->second;
    return p;
}

// The r, g, b of a canvas pixel when it lies in the image; black otherwise.
inline void qk_ReadRGB(const vn_Canvas& c, int x, int y, int* r, int* g, int* b)
{
    *r = *g = *b = 0;
    if (c.Inside(x, y)) c.ReadPixelRGB(x, y, r, g, b);
}
