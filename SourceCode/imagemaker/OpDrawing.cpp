// OpDrawing.cpp - routines several operations draw with: compositing, brightness fields, painting
// through a ramp, quad warps, rotated copies and bevelled frames.
#include "imagemaker/OpDrawing.h"

#include <algorithm>
#include <cmath>

#include "foundation/ColorRamp.h"
#include "foundation/Geometry.h"
#include "foundation/TextFormat.h"
#include "gdi/RegionShapes.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"

namespace
{
// Adapts PtInRegion to the callback type of the canvas clip, which passes the region as a const
// pointer; the cast is needed because an HRGN is not const.
bool ContainsPoint(const void* region, int x, int y)
{
    return PtInRegion(static_cast<HRGN>(const_cast<void*>(region)), x, y) != 0;
}

// The lower limit is 1, so an opacity of 0 still draws faintly; 250 becomes 100.
int ClampPercent(int v)
{
    return std::clamp(v, 1, 100);
}
} // namespace

// Lock comes last, once the image is attached. The destructor calls Destroy, so the drawing
// routines can return at any point without cleaning up themselves.
vn_OpCanvas::vn_OpCanvas(vn_Image* img, int opacity_)
{
    Reset();
    AttachImage(img);
    SetOpacity(ClampPercent(opacity_));
    Lock();
}

vn_OpCanvas::~vn_OpCanvas()
{
    Destroy();
}

// The region handle is borrowed, so the image must keep it for as long as this canvas draws. The
// region member points into this same object, so a copied canvas would still refer to the
// original's clip. Without a region the clip is removed and regionInside stays as it was.
void vn_OpCanvas::ClipTo(const vn_ProcImage* image)
{
    if (!image || !image->region)
    {
        region = nullptr;
        return;
    }
    m_Clip.region = image->region;
    m_Clip.contains = ContainsPoint;
    region = &m_Clip;
    regionInside = image->inside;
}

// The region's box is used only when drawing is confined to its inside and fitToRegion is set;
// outside a region the gradient has to span the whole image.
RECT qk_GradientBox(const vn_ProcImage* image)
{
    RECT box{0, 0, image->width, image->height};
    if (!image->region || !image->inside || !image->fitToRegion) return box;
    RECT r{};
    const int kind = GetRgnBox(image->region, &r);
    // An empty region has an empty box, which the size tests turn down in favour of the image's
    // own.
    if (kind != 0 && r.right > r.left && r.bottom > r.top) box = r; // 0: error
    return box;
}

// Keeps the low 24 bits, the colour without its top byte; no ramp gives black.
uint32_t qk_RampColor(vn_ColorRamp* ramp, float t)
{
    return ramp ? ramp->Lookup(t) & 0xFFFFFF : 0;
}

// Creates a blank output on first need and hands it to nested->output, where later calls look
// first. Null means there is no nested image or the blank could not be created.
vn_Image* qk_NestedOutput(vn_ProcImage* nested)
{
    if (!nested) return nullptr;
    if (vn_Image* out = nested->output.Get()) return out;
    vn_Image* blank = qk_CreateBlankImage(nested->width, nested->height, nested->name.c_str(),
                                          VN_IMAGE_TEXTURE, nested->format, 1);
    if (!blank) return nullptr;
    blank->keepAlive = true;
    nested->output.Hold(blank);
    return blank;
}

// With a rectangle or a destination the source is copied to an offset and may wrap; with neither,
// pixels go to the same position. A missing output or source draws nothing and still returns true.
bool vn_ProcImage::CompositeImage(vn_Image* source, const RECT* sourceRect, const POINT* destination,
                                  bool tile, int opacity, bool skipBackground)
{
    vn_Image* out = output.Get();
    if (!out || !source) return true;
    vn_OpCanvas dst(out, opacity);
    dst.wrap = tile;
    vn_OpCanvas src(source);
    const int op = ClampPercent(opacity);
    auto put = [&](int sx, int sy, int dx, int dy)
    {
        int r = 0, g = 0, b = 0, a = 0;
        // Source pixels outside the source image are not read (the source may be smaller than asked).
        if (!src.Inside(sx, sy)) return;
        src.ReadPixelRGBA(sx, sy, &r, &g, &b, &a);
        // Compares colour only, red in the lowest byte; alpha plays no part.
        if (skipBackground && uint32_t(r | g << 8 | b << 16) == (background & 0xFFFFFF)) return;
        qk_WritePixel(dst, op, dx, dy, r, g, b, a);
    };
    if (sourceRect || destination)
    {
        const RECT rect = sourceRect ? *sourceRect : RECT{0, 0, width, height};
        const POINT offset = destination ? *destination : POINT{0, 0};
        // Clipped to the source image, which the rectangle may overhang.
        const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
        const int right = std::min<int>(rect.right, source->width),
                  bottom = std::min<int>(rect.bottom, source->height);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                // Measured from the unclipped rectangle, so clipping does not shift the picture:
                // with rect.left -10 and offset.x 5, source column 0 lands on 15.
                int dx = offset.x + x - rect.left, dy = offset.y + y - rect.top;
                // The region is tested with the coordinates as they are before wrapping.
                if (!InRegion(dx, dy)) continue;
                if (!dst.Inside(dx, dy) && !dst.WrapCoordinates(&dx, &dy)) continue;
                put(x, y, dx, dy);
            }
        return true;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (InRegion(x, y)) put(x, y, x, y);
    return true;
}

// Gives one r + g + b sum per pixel, row by row. The minimum and maximum are written only when
// fill is set and an output exists, so callers must initialise them. With nothing to read, the
// field is all zeros.
std::vector<float> vn_ProcImage::MakeBrightnessField(float* minimum, float* maximum, bool fill)
{
    std::vector<float> field(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0.0f);
    vn_Image* out = output.Get();
    if (!fill || !out) return field;
    vn_OpCanvas c(out);
    bool first = true;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int r = 0, g = 0, b = 0;
            c.ReadPixelRGB(x, y, &r, &g, &b);
            const float v = float(r + g + b);
            field[size_t(y) * size_t(width) + size_t(x)] = v;
            // The first pixel sets both limits whatever they held before.
            if (minimum && (first || v < *minimum)) *minimum = v;
            if (maximum && (first || v > *maximum)) *maximum = v;
            first = false;
        }
    return field;
}

// Values must hold width * height entries in the row order of MakeBrightnessField. Each is scaled
// to its share of the span: with limits 100 and 500, a value of 200 looks up the ramp at 0.25.
bool vn_ProcImage::PaintFieldThroughRamp(vn_ColorRamp* ramp, const float* values, float minimum,
                                         float maximum, int opacity)
{
    vn_Image* out = output.Get();
    if (!out || !values) return true;
    vn_OpCanvas c(out, opacity);
    const int op = ClampPercent(opacity);
    const float span = maximum - minimum;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // An even field (span 0) takes the ramp's first entry.
            const float t =
                span != 0.0f ? (values[size_t(y) * size_t(width) + size_t(x)] - minimum) / span : 0.0f;
            // A value that is not finite takes the start of the ramp as well.
            qk_WriteColorRef(c, op, x, y, qk_RampColor(ramp, std::isfinite(t) ? t : 0.0f));
        }
    return true;
}

bool vn_ProcImage::WarpImageToQuad(vn_Image* destination, const POINT corners[4], vn_Image* source,
                                   const RECT& sourceRect, int opacity)
{
    if (!destination || !source || !corners) return true;
    vn_OpCanvas dst(destination, opacity);
    vn_OpCanvas src(source);
    POINT fixed[4];
    // Corners and source rectangle go over in fixed point with 15 fraction bits, so 3 becomes
    // 98304. The product is formed in 64 bits but stored in a 32-bit LONG, which holds coordinates
    // from -65536 to 65535.
    for (int i = 0; i < 4; ++i)
        fixed[i] = POINT{LONG(int64_t(corners[i].x) * 32768), LONG(int64_t(corners[i].y) * 32768)};
    const RECT s{LONG(int64_t(sourceRect.left) * 32768), LONG(int64_t(sourceRect.top) * 32768),
                 LONG(int64_t(sourceRect.right) * 32768), LONG(int64_t(sourceRect.bottom) * 32768)};
    qk_WarpQuad(this, &dst, fixed, &src, s);
    return true;
}

// Walks the pixels of the rotated picture's bounding box and turns each back to find its source
// pixel, so the result has no holes. The angle is in radians.
bool vn_ProcImage::DrawRotatedImage(float angle, vn_Image* source, RECT rect, POINT centre, bool tile,
                                    int opacity, uint32_t keyColour, bool useKey)
{
    vn_Image* out = output.Get();
    if (!out || !source) return true;
    vn_OpCanvas dst(out, opacity);
    dst.wrap = tile;
    vn_OpCanvas src(source);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Grows the shorter side evenly at both ends to make a square: 100 x 60 gains 20 rows above
    // and 20 below. Source positions can therefore lie outside the rectangle passed in.
    if (w > h)
        rect.top -= (w - h) / 2, rect.bottom += (w - h) / 2;
    else
        rect.left -= (h - w) / 2, rect.right += (h - w) / 2;
    // A full turn less the angle is the reverse rotation, needed to go from destination to source.
    const double a = 6.2831855 - angle;
    const int u = rect.right - rect.left + 1, v = rect.bottom - rect.top + 1;
    // Width of the box around a rotated u x v rectangle: with both sides 101 at 45 degrees, about
    // 142.8, cut to 142.
    const int bw = qk_TruncToInt32(std::fabs(std::cos(a)) * u + std::fabs(std::sin(a)) * v);
    const int x0 = (bw - u) / -2, x1 = x0 + bw, cx = x1 / 2;
    const int bh = qk_TruncToInt32(std::fabs(std::cos(a)) * v + std::fabs(std::sin(a)) * u);
    const int y0 = (bh - v) / -2, y1 = y0 + bh, cy = y1 / 2;
    // Rounds up only above one half: 2.5 gives 2 and 2.6 gives 3. Negative values are cut toward
    // zero.
    auto rounded = [](double t)
    {
        const int i = qk_TruncToInt32(t);
        return t - i > 0.5 ? qk_TruncToInt32(t + 0.5) : i;
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            int dx = centre.x + x - cx, dy = centre.y + y - cy;
            if (!InRegion(dx, dy)) continue;
            const int ox = x - cx, oy = y - cy;
            const double theta = std::atan2(double(oy), double(ox));
            const double r = qk_FastSqrt(float(ox * ox + oy * oy));
            // Polar form: the pixel's direction from the centre is turned by a, its distance kept,
            // and the result laid off from the middle of the squared source rectangle.
            int sx = rect.left + rounded(r * std::cos(theta + a) + u / 2);
            int sy = rect.top + rounded(r * std::sin(theta + a) + v / 2);
            if (!src.WrapCoordinates(&sx, &sy)) continue;
            int cr = 0, cg = 0, cb = 0;
            src.ReadPixelRGB(sx, sy, &cr, &cg, &cb);
            if (useKey && uint32_t(cr | cg << 8 | cb << 16) == (keyColour & 0xFFFFFF)) continue;
            if (!dst.WrapCoordinates(&dx, &dy)) continue;
            dst.BlendPixel(dx, dy, cr, cg, cb, 255);
        }
    return true;
}

bool qk_DrawBevelFrame(const vn_ProcImage* target, vn_Image* image, int sideLines, int endLines, int style,
                       bool tile, int opacity, bool outward, bool rising, const RECT& rect, uint32_t light,
                       uint32_t dark)
{
    if (!image) return true;
    vn_OpCanvas c(image);
    c.wrap = tile;
    // Only a frame drawn inward is clipped to the target's region; an outward one lies beyond the
    // rectangle.
    if (target && !outward) c.ClipTo(target);
    // Left, right, top, bottom.
    uint32_t edge[4] = {light, dark, light, dark};
    // Styles 1 to 3 move the light and dark edges around; any other value keeps light on the left
    // and top, dark on the right and bottom.
    switch (style)
    {
    case 1: edge[0] = dark, edge[1] = light, edge[2] = light, edge[3] = dark; break;
    case 2: edge[0] = dark, edge[1] = light, edge[2] = dark, edge[3] = light; break;
    case 3: edge[0] = light, edge[1] = dark, edge[2] = dark, edge[3] = light; break;
    default: break;
    }
    auto pen = [&c](uint32_t col)
    { c.SetPenColor(int(col & 0xFF), int(col >> 8 & 0xFF), int(col >> 16 & 0xFF), 255); };
    auto lines = [&](int count, auto&& draw)
    {
        if (count <= 0) return;
        // Whole-number steps: opacity 100 over 3 lines steps by 33, giving 100, 67, 34 when
        // falling and 0, 33, 66 when rising, the 0 being drawn as 1. The count test above also
        // keeps this from dividing by zero.
        const int step = opacity / count;
        int level = rising ? 0 : opacity;
        for (int i = 0; i < count; ++i)
        {
            c.SetOpacity(std::clamp(level, 1, 100));
            draw(i);
            level = rising ? std::min(level + step, 100) : std::max(level - step, 0);
        }
    };
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Line i lies i pixels from the rectangle: with rect.left 10 and i 2, the left line is at 8
    // outward and at 12 inward. Its ends move along with it, so the lines meet at the corners.
    lines(sideLines,
          [&](int i)
          {
              pen(edge[0]);
              if (outward)
                  c.DrawLine(l - i, t - i, l - i, b + i, true);
              else
                  c.DrawLine(l + i, t + i, l + i, b - i, true);
              pen(edge[1]);
              if (outward)
                  c.DrawLine(r + i, t - i, r + i, b + i, true);
              else
                  c.DrawLine(r - i, t + i, r - i, b - i, true);
          });
    // Drawn after the sides and with its own count, so top and bottom can fade at a different
    // rate.
    lines(endLines,
          [&](int i)
          {
              pen(edge[2]);
              if (outward)
                  c.DrawLine(l - i, t - i, r + i, t - i, true);
              else
                  c.DrawLine(l + i, t + i, r - i, t + i, true);
              pen(edge[3]);
              // The bottom line is given an end one pixel further left than the top line's.
              if (outward)
                  c.DrawLine(l - i, b + i, r + i - 1, b + i, true);
              else
                  c.DrawLine(l + i, b - i, r - i - 1, b - i, true);
          });
    return true;
}
