// RegionShapes.cpp - rectangle, round-rectangle and ellipse regions as pixman boxes, one band per
// pixel row of the rounded parts.
#include "gdi/RegionShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gdi/GdiObject.h"

namespace
{
// Rows taller than this are not rounded row by row (a region that large is a rectangle to GDI's
// eye anyway); it keeps hostile sizes from exhausting memory.
constexpr int64_t kMaxRows = 1 << 16;

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    std::vector<pixman_box32_t> boxes;
    if (left < right && top < bottom) boxes.push_back({left, top, right, bottom});
    return pl_RegionFromBoxes(boxes);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cw, int ch)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const double rx = std::min(std::abs(double(cw)) / 2.0, (double(right) - left) / 2.0);
    const double ry = std::min(std::abs(double(ch)) / 2.0, (double(bottom) - top) / 2.0);
    if (rx < 0.5 || ry < 0.5 || int64_t(bottom) - top > kMaxRows)
        return CreateRectRgn(left, top, right, bottom);
    std::vector<pixman_box32_t> boxes;
    for (int64_t y = top; y < bottom; ++y)
    {
        const double yc = double(y) + 0.5;
        double dx = 0;
        double dy = 0;
        if (yc < top + ry)
            dy = top + ry - yc;
        else if (yc > bottom - ry)
            dy = yc - (bottom - ry);
        if (dy > 0)
        {
            const double f = 1.0 - (dy / ry) * (dy / ry);
            if (f <= 0) continue;
            dx = rx - rx * std::sqrt(f);
        }
        // Pixels whose centres lie in [left + dx, right - dx).
        const auto x1 = int32_t(std::ceil(left + dx - 0.5)), x2 = int32_t(std::ceil(right - dx - 0.5));
        if (x2 <= x1) continue;
        if (!boxes.empty() && boxes.back().y2 == int32_t(y) && boxes.back().x1 == x1 && boxes.back().x2 == x2)
            boxes.back().y2 = int32_t(y + 1);
        else
            boxes.push_back({x1, int32_t(y), x2, int32_t(y + 1)});
    }
    return pl_RegionFromBoxes(boxes);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    // The corner ellipse is the whole box (sides beyond an int are cut; the shape is cut anyway).
    const auto side = [](int a, int b)
    { return int(std::min<int64_t>(std::llabs(int64_t(b) - a), INT32_MAX)); };
    return CreateRoundRectRgn(left, top, right, bottom, side(left, right), side(top, bottom));
}

int GetRgnBox(HRGN region, RECT* box)
{
    if (!region || !box) return 0;
    const pixman_box32_t* e = pixman_region32_extents(&region->region);
    const int n = pixman_region32_n_rects(&region->region);
    if (n == 0)
    {
        *box = RECT{};
        return NULLREGION;
    }
    *box = RECT{e->x1, e->y1, e->x2, e->y2};
    return n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
