// OpHelpers.h - small pieces the pixel-moving and simulation operations share: guarded random
// draws, the fast root with 0 for 0, the rounding of sampled coordinates, the working copy of the
// output (released on every path), the content rectangle of a nested image and grey levels.
#pragma once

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
inline int qk_RoundSample(double v)
{
    const int i = qk_TruncToInt32(v);
    return v - i > 0.5 ? qk_TruncToInt32(v + 0.5) : i;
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
