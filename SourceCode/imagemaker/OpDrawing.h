// OpDrawing.h - the conventions the operation handlers share: the canvas set-up, the standard
// pixel loop, the write rule, the mirror fold, ramp colours, and the bevelled frame.
#pragma once

#include <cstdint>

#include "images/Draw.h"
#include "imagemaker/ProcImage.h"

struct vn_ColorRamp;

// A canvas over an image, locked for the handler's run and destroyed with it.
struct vn_OpCanvas : vn_Canvas
{
    explicit vn_OpCanvas(vn_Image* img, int opacity = 100);
    ~vn_OpCanvas();
    vn_OpCanvas(const vn_OpCanvas&) = delete;
    vn_OpCanvas& operator=(const vn_OpCanvas&) = delete;
    // The canvas clips pen and fill drawing to the image's region.
    void ClipTo(const vn_ProcImage* image);

private:
    vn_CanvasRegion m_Clip;
};

// The write rule: opacity 100 replaces the pixel, any other blends at the canvas's opacity.
inline void qk_WritePixel(vn_Canvas& canvas, int opacity, int x, int y, int r, int g, int b, int a = 255)
{
    if (opacity == 100)
        canvas.SetPixelRGBA(x, y, r, g, b, a);
    else
        canvas.BlendPixel(x, y, r, g, b, a);
}

inline void qk_WriteColorRef(vn_Canvas& canvas, int opacity, int x, int y, uint32_t c, int a = 255)
{
    qk_WritePixel(canvas, opacity, x, y, int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF), a);
}

// The gradient box: the region's bounding box when the target has a region with the inside and
// fit-to-region flags on and the box is valid and not empty; otherwise the whole image.
RECT qk_GradientBox(const vn_ProcImage* image);

// The colour of a ramp at t (0x00BBGGRR); black without a ramp.
uint32_t qk_RampColor(vn_ColorRamp* ramp, float t);

// The mirror fold of a coordinate in 0..size - 1.
inline int qk_MirrorFold(int v, int size)
{
    const int h = size / 2;
    return v < h ? v : 2 * h - v - 1;
}

// The standard pixel loop: columns of the working rectangle left to right (with progress), rows
// top to bottom, pixels that pass the region test. False when the user asked to stop.
template <typename Pixel> bool qk_ForEachPixel(vn_ProcImage* image, Pixel&& pixel)
{
    RECT r;
    image->GetRegionRect(&r);
    for (int x = r.left; x < r.right; ++x)
    {
        if (!qk_ImageProgress(r.right, x)) return false;
        for (int y = r.top; y < r.bottom; ++y)
            if (image->InRegion(x, y)) pixel(x, y);
    }
    return true;
}

// The output canvas of an operation's nested image (made blank at its size when it has none).
vn_Image* qk_NestedOutput(vn_ProcImage* nested);

// Draws a bevelled frame of lines along rect's edges (styles 0..3 pick which edges are light;
// other styles draw as style 0).
bool qk_DrawBevelFrame(const vn_ProcImage* target, vn_Image* image, int sideLines, int endLines, int style,
                       bool tile, int opacity, bool outward, bool rising, const RECT& rect,
                       uint32_t lightColour, uint32_t darkColour);
