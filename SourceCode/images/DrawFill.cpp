// DrawFill.cpp - canvas fills: rectangles, checker fills, triangles by edge walking, polygons and
// rounded rectangles rasterised by GDI into a mask image, arcs, flood fill and the B-spline sample.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "gdi/Shapes.h"
#include "images/Draw.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"

namespace
{
// A rectangle's extent along one axis cut so that no pixel is visited twice: to the image without
// wrapping or clamping, else to one image size (a wider span only repeats pixels).
bool CutSpan(int* lo, int* hi, int size, bool repeat)
{
    // An image without pixels along the axis yields no span, which also keeps size - 1 from going
    // below zero in the cuts that follow.
    if (size <= 0) return false;
    if (!repeat)
    {
        *lo = std::max(*lo, 0);
        *hi = std::min(*hi, size - 1);
    }
    else if (int64_t(*hi) - *lo + 1 > size)
        *hi = int(int64_t(*lo) + size - 1);
    // With size 100 and repetition, a span of -30 to 250 has 281 pixels and is cut to -30 to 69.
    // Without repetition a span wholly past either end comes out reversed and is refused here.
    return *lo <= *hi;
}

// The cubic B-spline weight at distance t: 2/3 at 0, 1/6 at 1 and 0 from 2 outwards. The pieces
// meet at t = 1, so either formula would serve there.
double BSpline(double t)
{
    t = std::fabs(t);
    if (t < 1) return t * t * t / 2 - t * t + 2.0 / 3.0;
    if (t <= 2) return (2 - t) * (2 - t) * (2 - t) / 6;
    return 0;
}

// Triangles whose edges stay within this distance of the image are walked; larger ones go
// through the polygon mask, which is cut to the image.
constexpr int64_t kWalkLimit = 1 << 16;
} // namespace

// Both corners belong to the rectangle and may come in either order. The result is true even when
// nothing of it is visible; false means the image could not be locked or the device draw failed.
bool vn_Canvas::FillRect(int x1, int y1, int x2, int y2)
{
    if (IsBackBuffer() && qk_App().deviceFacts.device) return BackBufferRect(x1, y1, x2, y2);
    if (!Lock()) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int format = image ? image->format : 0;
    // The quick path addresses memory directly, without wrapping or cutting, so the whole
    // rectangle must lie on the image.
    const bool inside = x1 >= 0 && y1 >= 0 && x2 < width && y2 < height;
    // These conditions leave each pixel with the same stored bytes, which is what makes plain
    // copying equal to plotting. A new per-pixel effect of fills has to be excluded here too.
    if (opacity == 100 && writeMode == 0 && !fillPattern && !region && !alphaOnly && inside)
    {
        PutPixel(x1, y1, fillR, fillG, fillB, fillA);
        const int bytes = vn_CanvasPixelBytes(format);
        if (format < int(D3DFMT_R8G8B8) || format > int(D3DFMT_A1R5G5B5) || bytes == 0) return true;
        // The first row is filled with the written pixel's bytes, the others are copies of it.
        uint8_t raw[4];
        // The bytes are read back after PutPixel, so the conversion to the image's format is done
        // once, by the writer, and not repeated here.
        memcpy(raw, PixelAddress(x1, y1), size_t(bytes));
        uint8_t* top = PixelAddress(x1, y1);
        const int n = x2 - x1 + 1;
        if (bytes == 4)
        {
            uint32_t v;
            memcpy(&v, raw, 4);
            for (int x = 0; x < n; ++x)
                memcpy(top + size_t(x) * 4, &v, 4);
        }
        else if (bytes == 2)
        {
            uint16_t v;
            memcpy(&v, raw, 2);
            for (int x = 0; x < n; ++x)
                memcpy(top + size_t(x) * 2, &v, 2);
        }
        else
            for (int x = 0; x < n; ++x)
                memcpy(top + size_t(x) * bytes, raw, size_t(bytes));
        // Rows are addressed one by one because the pitch may be larger than the pixels of a row.
        // Only the n pixels of the rectangle are copied, so what lies left and right of it stays.
        for (int y = y1 + 1; y <= y2; ++y)
            memcpy(PixelAddress(x1, y), top, size_t(n) * size_t(bytes));
        return true;
    }
    const bool repeat = wrap || clamp;
    if (!CutSpan(&x1, &x2, width, repeat) || !CutSpan(&y1, &y2, height, repeat)) return true;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            PlotFillPixel(x, y);
    return true;
}

// This is an ordinary fill, so opacity, fill pattern, region and write mode still take part. An
// image of size 0 gives the corner -1, which fails the inside test and is then refused by CutSpan.
void vn_Canvas::Clear()
{
    FillRect(0, 0, width - 1, height - 1);
}

// The colour stays set as the fill colour afterwards.
void vn_Canvas::ClearToColor(int r, int g, int b, int a)
{
    SetFillColor(r, g, b, a);
    Clear();
}

void vn_Canvas::ClearToColorRef(uint32_t c)
{
    SetFillColorRef(c);
    Clear();
}

// Draws every second pixel in the pen colour, through PutPixel and not PlotFillPixel. The parity
// counts from the corner left after cutting: from (0, 0), column 0 takes rows 1, 3, 5 and column 1
// takes rows 0, 2, 4.
void vn_Canvas::FillRectChecker(int x1, int y1, int x2, int y2)
{
    if (!IsBackBuffer() && !Lock()) return;
    if (!bits) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (!CutSpan(&x1, &x2, width, false) || !CutSpan(&y1, &y2, height, false)) return;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1 + ((x - x1) % 2 == 0 ? 1 : 0); y <= y2; y += 2)
            PutPixel(x, y, penR, penG, penB, 255);
}

bool vn_Canvas::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (IsBackBuffer() && qk_App().deviceFacts.device) return BackBufferTriangle(x1, y1, x2, y2, x3, y3);
    const POINT p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return DrawPolygon(p, 3);
}

// The number of points picks the method: a pixel for one, a pen line for two, edge walking for a
// triangle near the image, and a GDI mask for the rest.
bool vn_Canvas::DrawPolygon(const POINT* points, int n)
{
    if (!points || n <= 0) return false;
    if (n == 1)
    {
        PlotFillPixel(points[0].x, points[0].y);
        return true;
    }
    // Two points enclose no area, so the pen draws them; false leaves beginning and ending a
    // stroke to the caller.
    if (n == 2) return DrawLine(points[0].x, points[0].y, points[1].x, points[1].y, false);
    int64_t left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (int i = 1; i < n; ++i)
    {
        left = std::min<int64_t>(left, points[i].x), right = std::max<int64_t>(right, points[i].x);
        top = std::min<int64_t>(top, points[i].y), bottom = std::max<int64_t>(bottom, points[i].y);
    }
    // The limit bounds the row tables and the walk. For an image 1000 high, a walked triangle
    // spans fewer than 1000 + 2 * 65536 = 132072 rows.
    const bool walkable =
        left > -kWalkLimit && top > -kWalkLimit && right < width + kWalkLimit && bottom < height + kWalkLimit;
    if (n == 3 && walkable)
    {
        // The pixels the edge walkers pass on each row and the span between them.
        const int rows = int(bottom - top + 1);
        // The reversed start values let the first pixel on a row set both ends, and mark a row
        // without pixels as lo > hi.
        std::vector<int> lo(size_t(rows), INT32_MAX), hi(size_t(rows), INT32_MIN);
        for (int i = 0; i < 3; ++i)
        {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % 3];
            // The three walks close the outline, since (2 + 1) % 3 returns to point 0. For (0,0),
            // (4,0), (0,4), row 2 is touched at x = 0 and x = 2, so columns 0 to 2 are filled.
            vn_WalkLine(a.x, a.y, b.x, b.y,
                        [&](int64_t x, int64_t y)
                        {
                            const size_t r = size_t(y - top);
                            lo[r] = std::min(lo[r], int(x));
                            hi[r] = std::max(hi[r], int(x));
                        });
        }
        for (int r = 0; r < rows; ++r)
        {
            const int y = int(top + r);
            int a = lo[size_t(r)], b = hi[size_t(r)];
            if (a > b) continue;
            // CutSpan below handles columns only, so rows off the image are dropped here unless
            // coordinates repeat.
            if (!wrap && !clamp && (y < 0 || y >= height)) continue;
            if (!CutSpan(&a, &b, width, wrap || clamp)) continue;
            for (int x = a; x <= b; ++x)
                PlotFillPixel(x, y);
        }
        return true;
    }
    // With wrapping, parts outside the image can still land on it, so the box keeps one image size
    // before the origin and up to two after it. That bounds the mask at three image sizes each
    // way.
    if (wrap)
    {
        left = std::max<int64_t>(left, -int64_t(width)), right = std::min<int64_t>(right, 2 * int64_t(width));
        top = std::max<int64_t>(top, -int64_t(height)),
        bottom = std::min<int64_t>(bottom, 2 * int64_t(height));
    }
    else
    {
        left = std::max<int64_t>(left, 0), right = std::min<int64_t>(right, width - 1);
        top = std::max<int64_t>(top, 0), bottom = std::min<int64_t>(bottom, height - 1);
    }
    const int mw = int(right - left), mh = int(bottom - top);
    if (mw <= 0 || mh <= 0) return false;
    CImageMgr* mgr = qk_ImageMgr();
    Unlock();
    vn_Image* mask = mgr ? qk_CreateBlankImage(mw, mh, "DrawPolygon", VN_IMAGE_TEXTURE, 0, 1) : nullptr;
    if (!mask) return false;
    HDC dc = nullptr;
    if (mask->GetDC(&dc, true))
    {
        std::vector<POINT> shifted(points, points + n);
        // GDI draws in mask coordinates, where the box's corner is (0, 0): with left = 3 a point
        // at x = 5 moves to 2. The difference is taken in 64 bits and clamped because LONG holds
        // 32.
        for (POINT& p : shifted)
            p = {LONG(std::clamp<int64_t>(p.x - left, INT32_MIN, INT32_MAX)),
                 LONG(std::clamp<int64_t>(p.y - top, INT32_MIN, INT32_MAX))};
        // White on the blank mask makes the shape the non-zero pixels that are plotted below.
        // Stock objects need no deletion, but the old ones must be selected back before the DC is
        // released.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Polygon(dc, shifted.data(), n);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        mask->ReleaseDC(dc);
        vn_Canvas m(mask);
        if (m.Lock())
            for (int i = 0; i < mh; ++i)
                for (int j = 0; j < mw; ++j)
                    if (m.IsPixelNonZero(j, i)) PlotFillPixel(int(left + j), int(top + i));
    }
    // The mask's canvas has gone out of scope by now, so it never outlives its image. The release
    // also covers a failed GetDC.
    mgr->ReleaseImage(&mask, true);
    return true;
}

// Angles are in degrees. The points lie on the arc only and the polygon joins its two ends
// directly, so a quarter arc fills the piece cut off by the chord, not a wedge to the centre.
bool vn_Canvas::FillArc(int cx, int cy, double rx, double ry, double a0, double a1)
{
    if (rx == 0 && ry == 0)
    {
        if (cx < clipLeft || cx > clipRight || cy < clipTop || cy > clipBottom) return false;
        PlotFillPixel(cx, cy);
        return true;
    }
    std::vector<POINT> pts;
    if (!ArcPoints(cx, cy, rx, ry, a0, a1, &pts)) return false;
    return DrawPolygon(pts.data(), int(pts.size()));
}

bool vn_Canvas::FillEllipse(int x1, int y1, int x2, int y2)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The radii round down: x from 0 to 9 gives radius 4 around 4, so 0 to 8. The 64-bit
    // difference holds even corners at opposite ends of the int range.
    const int rx = int((int64_t(x2) - x1) / 2), ry = int((int64_t(y2) - y1) / 2);
    return FillArc(x1 + rx, y1 + ry, rx, ry, 0, 360);
}

bool vn_Canvas::FillCircle(int x, int y, int r)
{
    return FillArc(x, y, r, r, 0, 360);
}

bool vn_Canvas::FillSpline(const POINT* points, int count, bool closed)
{
    return DrawCurve(points, count, closed, true);
}

bool vn_Canvas::FillRoundedRect(int x1, int y1, int x2, int y2, int cw, int ch)
{
    return DoDrawRoundedRect(x1, y1, x2, y2, cw, ch, true);
}

// The corners are drawn by GDI, whose RoundRect leaves out the right and bottom edges: x from 0 to
// 10 covers columns 0 to 9.
bool vn_Canvas::DoDrawRoundedRect(int x1, int y1, int x2, int y2, int cw, int ch, bool fill)
{
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    int64_t w = std::llabs(int64_t(x2) - x1), h = std::llabs(int64_t(y2) - y1);
    // The mask never needs to reach past the image.
    const int64_t rightLimit = int64_t(width) + 1 - left, bottomLimit = int64_t(height) + 1 - top;
    // For an image 100 wide, a rectangle at left = 90 with w = 50 needs min(50, 101 - 90) = 11
    // mask columns. One starting beyond the limit gets none and returns false.
    const int64_t mw = std::min(w, wrap ? 3 * int64_t(width) : rightLimit);
    const int64_t mh = std::min(h, wrap ? 3 * int64_t(height) : bottomLimit);
    if (mw <= 0 || mh <= 0) return false;
    CImageMgr* mgr = qk_ImageMgr();
    Unlock();
    vn_Image* mask =
        mgr ? qk_CreateBlankImage(int(mw), int(mh), "DoDrawRoundedRect", VN_IMAGE_TEXTURE, 0, 1) : nullptr;
    if (!mask) return false;
    HDC dc = nullptr;
    if (!mask->GetDC(&dc, true))
    {
        mgr->ReleaseImage(&mask, true);
        return false;
    }
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    // For an outline the interior is painted black, so that only the white pen line is picked up
    // from the mask.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(fill ? WHITE_BRUSH : BLACK_BRUSH));
    RoundRect(dc, x1 - left, y1 - top, x2 - left, y2 - top, cw, ch);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    mask->ReleaseDC(dc);
    {
        vn_Canvas m(mask);
        if (m.Lock())
        {
            // The whole outline is a single stroke, although its pixels are met row by row and not
            // along the path.
            if (!fill) BeginStroke();
            for (int i = 0; i < int(mh); ++i)
                for (int j = 0; j < int(mw); ++j)
                    if (m.IsPixelNonZero(j, i))
                    {
                        if (fill)
                            PlotFillPixel(left + j, top + i);
                        else
                            PlotPenPixel(left + j, top + i);
                    }
            if (!fill) EndStroke();
        }
    }
    mgr->ReleaseImage(&mask, true);
    return true;
}

// GDI does the filling, so the image is unlocked first to hand out its DC. Only the fill colour's
// red, green and blue are used; opacity, pattern and region play no part here.
bool vn_Canvas::FloodFill(int x, int y)
{
    if (!image) return false;
    Unlock();
    HDC dc = nullptr;
    if (!image->GetDC(&dc, true)) return false;
    HBRUSH brush = CreateSolidBrush(RGB(BYTE(fillR), BYTE(fillG), BYTE(fillB)));
    HGDIOBJ old = SelectObject(dc, brush);
    const COLORREF at = GetPixel(dc, x, y);
    // GetPixel gives CLR_INVALID for a point outside the drawable area, and nothing is filled
    // then. Otherwise the fill spreads as long as the colour equals the one at the start.
    if (at != CLR_INVALID) ExtFloodFill(dc, x, y, at, FLOODFILLSURFACE);
    // The brush must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(brush);
    image->ReleaseDC(dc);
    return true;
}

// Weighted mean of the 4 x 4 pixels around (x + 0.5, y + 0.5), as a colour ref with alpha 0. Along
// each axis the weights are about 0.021, 0.479, 0.479 and 0.021, which add up to 1.
uint32_t vn_Canvas::SmoothSample(int x, int y)
{
    double r = 0, g = 0, b = 0;
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i)
        {
            const double w = BSpline(i - 0.5) * BSpline(j - 0.5);
            int px = x + i, py = y + j;
            if (!WrapCoordinates(&px, &py)) continue;
            // ReadPixelRGB leaves its outputs alone when it cannot read, so they start at zero.
            int pr = 0, pg = 0, pb = 0;
            ReadPixelRGB(px, py, &pr, &pg, &pb);
            r += w * pr, g += w * pg, b += w * pb;
        }
    return (uint32_t(int(r)) & 255) | (uint32_t(int(g)) & 255) << 8 | (uint32_t(int(b)) & 255) << 16;
}
