// Region.cpp - polygon regions rasterised by scanlines at pixel centres into pixman boxes.
#include "gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <pixman.h>

#include "gdi/GdiObject.h"

namespace
{

// Turns a polygon into a set of whole pixels and answers hit tests on it. Each pixel row collects
// the x positions where edges cross its centre line, sorts them and walks them left to right with
// a running winding count; the fill mode decides which gaps between crossings become spans. Spans
// become one-row boxes, and a row equal to the one above stretches the earlier boxes instead. The
// finished list goes to pl_RegionFromBoxes, whose heap-allocated result belongs to the caller
// until DeleteObject frees it.
struct Crossing
{
    double x;
    int winding;
};

bool Inside(int winding, int fillMode)
{
    // Each crossing adds +1 or -1, so the lowest bit is the parity of the crossings passed; this
    // holds for negative counts too, as -1 & 1 is 1.
    return fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
}

} // namespace

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    LONG top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i)
    {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    std::vector<pixman_box32_t> boxes;
    std::vector<pixman_box32_t> row, previous;
    std::vector<Crossing> crossings;
    size_t previousStart = 0;
    for (int64_t y = top; y < bottom; ++y)
    {
        // Crossings of the scanline through the pixel centres; an edge holds its upper end and
        // not its lower one, so vertices are counted once.
        const double yc = double(y) + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i)
        {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % count];
            if (p.y == q.y) continue;
            const double y0 = p.y, y1 = q.y;
            if (yc < std::min(y0, y1) || yc >= std::max(y0, y1)) continue;
            // For an edge from (0, 0) to (10, 4), row 1 has yc = 1.5 and crosses at x = 3.75.
            const double x = p.x + (yc - y0) * (double(q.x) - p.x) / (y1 - y0);
            crossings.push_back({x, q.y > p.y ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        row.clear();
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i)
        {
            winding += crossings[i].winding;
            if (!Inside(winding, fillMode)) continue;
            // Pixels whose centre x + 0.5 lies in [left, right).
            const auto x1 = int32_t(std::ceil(crossings[i].x - 0.5));
            const auto x2 = int32_t(std::ceil(crossings[i + 1].x - 0.5));
            // A span from 2.5 to 5.2 gives x1 = 2 and x2 = 5, so pixels 2, 3 and 4; one that
            // covers no pixel centre is dropped here.
            if (x2 <= x1) continue;
            if (!row.empty() && row.back().x2 >= x1)
                row.back().x2 = std::max(row.back().x2, x2);
            else
                row.push_back({x1, int32_t(y), x2, int32_t(y + 1)});
        }
        // Rows with the same spans as the one above extend its boxes (vertical edges make bands).
        bool same = row.size() == previous.size() && !row.empty();
        for (size_t i = 0; same && i < row.size(); ++i)
            same = row[i].x1 == previous[i].x1 && row[i].x2 == previous[i].x2;
        if (same && boxes.size() >= previousStart + row.size() && boxes.back().y2 == int32_t(y))
        {
            for (size_t i = previousStart; i < boxes.size(); ++i)
                boxes[i].y2 = int32_t(y + 1);
        }
        else
        {
            // previousStart stays on the first box of the current band, so it moves only when a
            // new row is appended.
            previousStart = boxes.size();
            boxes.insert(boxes.end(), row.begin(), row.end());
        }
        previous.swap(row);
    }
    return pl_RegionFromBoxes(boxes);
}

// An empty list still gives a region, one without pixels; null means pixman failed.
HRGN pl_RegionFromBoxes(const std::vector<pixman_box32_t>& boxes)
{
    auto* r = new HRGN__;
    if (!pixman_region32_init_rects(&r->region, boxes.data(), int(boxes.size())))
    {
        pixman_region32_fini(&r->region);
        delete r;
        return nullptr;
    }
    return r;
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    if (!region) return FALSE;
    return pixman_region32_contains_point(&region->region, x, y, nullptr) ? TRUE : FALSE;
}

BOOL DeleteObject(HRGN region)
{
    if (!region) return FALSE;
    pixman_region32_fini(&region->region);
    delete region;
    return TRUE;
}
