// Shapes.cpp - pens, brushes and the shapes drawn into a context's DIB. Polygons are filled by our
// own scanlines through pixel centres (the rule of the polygon regions); round rectangles and
// ellipses are rasterised by Cairo without antialiasing into an A8 mask and written in the brush
// colour; outlines and lines are our own 1-pixel walks, since Cairo's stroke rules are not GDI's.
#include "gdi/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <cairo.h>

#include "gdi/GdiObject.h"
#include "win32/Debug.h"

namespace
{
// Cairo's fixed-point coordinates hold about +-8 million; farther points are pulled in.
constexpr double kCoordLimit = 4194304.0;

// Kept in the order of the stock pen numbers, because GetStockObject indexes with which -
// WHITE_PEN; entry 1, black, is also the default of PenOf. The final true marks a stock object,
// which pl_DeleteDrawingObject must not free, since these are statics.
HPEN__ g_stockPens[3] = {
    {kPenTag, PS_SOLID, 1, 0xFFFFFF, true}, {kPenTag, PS_SOLID, 1, 0, true}, {kPenTag, PS_NULL, 1, 0, true}};
// Indexed directly by the stock brush number, so the order matters; entry 0, white, is what
// BrushOf gives a context with no brush selected.
HBRUSH__ g_stockBrushes[6] = {{kBrushTag, BS_SOLID, 0xFFFFFF, true}, {kBrushTag, BS_SOLID, 0xC0C0C0, true},
                              {kBrushTag, BS_SOLID, 0x808080, true}, {kBrushTag, BS_SOLID, 0x404040, true},
                              {kBrushTag, BS_SOLID, 0, true},        {kBrushTag, BS_NULL, 0, true}};

HPEN PenOf(HDC dc)
{
    // A null pen field means that none was selected yet; callers can therefore use the result
    // without a null test.
    return dc->pen ? dc->pen : &g_stockPens[1];
}
HBRUSH BrushOf(HDC dc)
{
    return dc->brush ? dc->brush : &g_stockBrushes[0];
}

// The DIB pixel value of a colour: 0x00RRGGBB, the fourth byte left 0.
uint32_t Pixel(COLORREF c)
{
    // Red and blue trade places: COLORREF 0x0000FF (red) becomes pixel 0xFF0000. Bits above the
    // low 24 are dropped.
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
COLORREF ColorOf(uint32_t p)
{
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// A non-owning view of the bitmap selected into a context, with y counted from the top. Check
// Valid before any other method, since they all dereference b.
struct Target
{
    HBITMAP b = nullptr;
    bool Valid() const { return b != nullptr; }
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < b->width && y < b->height; }
    uint32_t& At(int x, int y) const
    {
        // In a bottom-up bitmap of height 100, y = 0 is stored in row 99. There is no bounds check
        // here, so the caller must know that the point is inside.
        const int row = b->bottomUp ? b->height - 1 - y : y;
        return b->pixels[size_t(row) * b->width + x];
    }
    // Clips by dropping points outside the bitmap. The 64-bit parameters let a dab next to the int
    // limits be tested before it is narrowed.
    void Put(int64_t x, int64_t y, uint32_t v) const
    {
        if (Inside(x, y)) At(int(x), int(y)) = v;
    }
};

Target TargetOf(HDC dc)
{
    return Target{dc ? dc->selected : nullptr};
}

// A pen dab: one pixel, or a disc of the pen's width.
void Dab(const Target& t, int64_t x, int64_t y, int width, uint32_t v)
{
    if (width <= 1)
    {
        t.Put(x, y, v);
        return;
    }
    const int r = width / 2;
    // An odd width is centred on the pixel, an even one reaches one pixel further left and up.
    // Width 4 gives offsets -2 to 1, measured from pixel centres as -1.5 to 1.5; the corners have
    // a squared distance of 4.5, above rr = 4, so 12 of the 16 pixels are drawn.
    const int lo = -r, hi = width - 1 - r;
    const double rr = double(width) * width / 4.0;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx)
            if ((dx + 0.5 - (width & 1 ? 0.5 : 0)) * (dx + 0.5 - (width & 1 ? 0.5 : 0)) +
                    (dy + 0.5 - (width & 1 ? 0.5 : 0)) * (dy + 0.5 - (width & 1 ? 0.5 : 0)) <=
                rr)
                t.Put(x + dx, y + dy, v);
}

// Pulls a segment that runs far outside the bitmap onto a box around it (Liang-Barsky), so the
// walk stays bounded; segments near the bitmap are walked exactly.
bool BoundSegment(const Target& t, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1, int margin)
{
    // Walk passes the pen width as margin, so a line whose centre runs just off the bitmap still
    // reaches it with its dabs.
    const double lo = -double(margin) - 2, hx = double(t.b->width) + margin + 2,
                 hy = double(t.b->height) + margin + 2;
    auto near = [&](int64_t x, int64_t y) { return x >= lo && y >= lo && x <= hx && y <= hy; };
    if (near(x0, y0) && near(x1, y1)) return true;
    double u0 = 0, u1 = 1;
    const double dx = double(x1 - x0), dy = double(y1 - y0);
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(x0) - lo, hx - double(x0), double(y0) - lo, hy - double(y0)};
    for (int i = 0; i < 4; ++i)
    {
        // The segment is parallel to this side of the box: it is either wholly beyond it, or the
        // side sets no limit.
        if (p[i] == 0)
        {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the segment enters across this side, which raises the start
        // parameter; a positive one means it leaves, which lowers the end. What remains between u0
        // and u1 lies within all four sides.
        if (p[i] < 0)
            u0 = std::max(u0, r);
        else
            u1 = std::min(u1, r);
    }
    if (u0 > u1) return false;
    // Both new ends are computed from the original start, so nothing is assigned until all four
    // values are known.
    const int64_t nx0 = std::llround(double(x0) + u0 * dx), ny0 = std::llround(double(y0) + u0 * dy);
    const int64_t nx1 = std::llround(double(x0) + u1 * dx), ny1 = std::llround(double(y0) + u1 * dy);
    x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    return true;
}

// Bresenham from (x0, y0) towards (x1, y1); the last point is drawn only when asked.
void Walk(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, uint32_t v, bool last)
{
    // BoundSegment changes the ends in place; the requested end is kept to tell whether it was cut
    // off.
    const int64_t ex = x1, ey = y1;
    if (!BoundSegment(t, x0, y0, x1, y1, width)) return;
    if (x1 != ex || y1 != ey) last = true; // the real end lies beyond the box
    const int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t n = xMajor ? dx : dy, m = xMajor ? dy : dx;
    // From (0, 0) to (4, 2), n = 4, m = 2 and e starts at 0. The loop draws (0, 0), (1, 1), (2, 1)
    // and (3, 2), and (4, 2) only when last is set.
    int64_t e = 2 * m - n;
    int64_t x = x0, y = y0;
    // With last false, a segment of zero length draws nothing.
    for (int64_t i = 0; i < n + (last ? 1 : 0); ++i)
    {
        Dab(t, x, y, width, v);
        if (e >= 0)
        {
            if (xMajor)
                y += sy;
            else
                x += sx;
            e -= 2 * n;
        }
        e += 2 * m;
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
}

// An A8 mask of the bitmap's box [x0, x1) x [y0, y1) that Cairo fills with a path.
struct Mask
{
    // x0 and y0 are the mask's top left corner in bitmap coordinates. w and h can be zero or
    // negative when the box misses the bitmap; no surface is made then and Valid returns false.
    int x0 = 0, y0 = 0, w = 0, h = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    Mask(const Target& t, double l, double tp, double r, double b)
    {
        x0 = int(std::max(0.0, std::floor(l)));
        y0 = int(std::max(0.0, std::floor(tp)));
        const int x1 = int(std::min(double(t.b->width), std::ceil(r)));
        const int y1 = int(std::min(double(t.b->height), std::ceil(b)));
        w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return;
        surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        {
            pl_LogOnce("GdiMask", "GDI: no memory for a shape mask");
            cairo_surface_destroy(surface);
            surface = nullptr;
            return;
        }
        cr = cairo_create(surface);
        // Without antialiasing a pixel is either covered or not, which lets Fill test the mask
        // bytes for non-zero.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // Lets callers build paths in bitmap coordinates although the surface starts at (x0, y0).
        cairo_translate(cr, -x0, -y0);
    }
    ~Mask()
    {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
    bool Valid() const { return cr != nullptr; }
    // Fills the current path and hands each covered pixel to f(x, y).
    template <class F> void Fill(int fillMode, F f)
    {
        // The path must be complete before this call, and cairo_fill clears it, so a second Fill
        // needs a new path.
        cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        // Pending drawing has to reach the surface before its bytes are read directly. Rows are
        // then stepped by the stride, which can be larger than w.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (data[size_t(j) * stride + i]) f(x0 + i, y0 + j);
    }
};

double Pull(double v)
{
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// The rounded rectangle [l, r) x [t, b) with corner ellipse cw x ch: the brush inside and a
// 1-pixel pen outline on the area's border pixels.
BOOL RoundedShape(HDC dc, int l, int t, int r, int b, int cw, int ch)
{
    Target tg = TargetOf(dc);
    if (!tg.Valid()) return FALSE;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // An area without width or height draws nothing but still counts as success.
    if (int64_t(r) - l < 1 || int64_t(b) - t < 1) return TRUE;
    // Radii are capped at half the side: a box 10 wide with cw = 30 gets rx = 5. Ellipse depends
    // on this, passing the full sides as the corner size so that the four arcs meet.
    const double rx = std::min(std::abs(double(cw)) / 2.0, (double(r) - l) / 2.0);
    const double ry = std::min(std::abs(double(ch)) / 2.0, (double(b) - t) / 2.0);
    // The mask extends one pixel past the shape on each side, as far as the bitmap allows.
    Mask m(tg, Pull(l) - 1, Pull(t) - 1, Pull(r) + 1, Pull(b) + 1);
    // A shape wholly off the bitmap has no mask and is reported as drawn.
    if (!m.Valid()) return TRUE;
    cairo_t* cr = m.cr;
    const double L = Pull(l), T = Pull(t), R = Pull(r), B = Pull(b);
    // Radii below half a pixel give a plain rectangle, which also keeps a zero scale, an error in
    // Cairo, out of the corner code.
    if (rx < 0.5 || ry < 0.5)
        cairo_rectangle(cr, L, T, R - L, B - T);
    else
    {
        const double pi = 3.14159265358979323846;
        // Adds a quarter of a unit circle stretched to rx by ry. The restore undoes only the
        // transform; the path points already added stay where they are.
        auto corner = [&](double cx, double cy, double a0)
        {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, a0, a0 + pi / 2);
            cairo_restore(cr);
        };
        cairo_new_sub_path(cr);
        // The corners run clockwise from the top right, angles growing clockwise because y points
        // down. cairo_arc joins each arc to the previous point with a straight line, which makes
        // the sides, so the order must be kept.
        corner(R - rx, T + ry, -pi / 2);
        corner(R - rx, B - ry, 0);
        corner(L + rx, B - ry, pi / 2);
        corner(L + rx, T + ry, pi);
        cairo_close_path(cr);
    }
    // Coverage is copied out first because deciding whether a pixel is on the border needs its
    // neighbours, including those further right and below.
    std::vector<uint8_t> in(size_t(m.w) * m.h, 0);
    m.Fill(WINDING, [&](int x, int y) { in[size_t(y - m.y0) * m.w + (x - m.x0)] = 1; });
    HPEN pen = PenOf(dc);
    HBRUSH brush = BrushOf(dc);
    const bool outline = pen->style != PS_NULL;
    const uint32_t pv = Pixel(pen->color), bv = Pixel(brush->color);
    auto inside = [&](int i, int j)
    { return i >= 0 && j >= 0 && i < m.w && j < m.h && in[size_t(j) * m.w + i]; };
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i)
        {
            if (!in[size_t(j) * m.w + i]) continue;
            const int x = m.x0 + i, y = m.y0 + j;
            // Border pixels: a 4-neighbour lies outside the shape (the bitmap's edge is not one).
            auto out = [&](int di, int dj)
            {
                const int64_t nx = int64_t(x) + di, ny = int64_t(y) + dj;
                // Compared with the true edges, not the pulled-in ones, so a side lying exactly on
                // the bitmap's edge still gets its outline.
                if (nx < l || ny < t || nx >= r || ny >= b) return true;
                return tg.Inside(nx, ny) && !inside(i + di, j + dj);
            };
            const bool border = out(-1, 0) || out(1, 0) || out(0, -1) || out(0, 1);
            // With a null pen the border pixels fall through to the brush, so the fill then covers
            // the whole shape.
            if (border && outline)
                tg.Put(x, y, pv);
            else if (brush->style != BS_NULL)
                tg.Put(x, y, bv);
        }
    return TRUE;
}
} // namespace

// Stores the object in the slot its tag names and returns the one it replaces. If nothing was
// selected before, that is the default object, not null, so a caller can select the result again
// to restore the state. An object with another tag changes nothing and returns null. The context
// must not be null.
HGDIOBJ pl_SelectDrawingObject(HDC dc, HGDIOBJ object)
{
    switch (pl_GdiTag(object))
    {
    case kPenTag:
    {
        HGDIOBJ old = PenOf(dc);
        dc->pen = static_cast<HPEN>(object);
        return old;
    }
    case kBrushTag:
    {
        HGDIOBJ old = BrushOf(dc);
        dc->brush = static_cast<HBRUSH>(object);
        return old;
    }
    case kFontTag:
    {
        HGDIOBJ old = dc->font ? dc->font : pl_SystemFont();
        dc->font = object;
        return old;
    }
    default: return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto* p = new HPEN__;
    // Any style other than PS_NULL is drawn as a solid line. The width is held to 1 to 1024, so a
    // width of 0 gives a 1-pixel pen.
    p->style = style == PS_NULL ? PS_NULL : PS_SOLID;
    p->width = std::clamp(width, 1, 1024);
    p->color = color & 0xFFFFFF;
    return p;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* b = new HBRUSH__;
    b->color = color & 0xFFFFFF;
    return b;
}

HGDIOBJ GetStockObject(int which)
{
    // Stock objects are shared by all callers, and a pointer to the table entry itself is
    // returned.
    if (which >= WHITE_BRUSH && which <= NULL_BRUSH) return &g_stockBrushes[which];
    if (which >= WHITE_PEN && which <= NULL_PEN) return &g_stockPens[which - WHITE_PEN];
    if (which == 13 || which == 17) // SYSTEM_FONT, DEFAULT_GUI_FONT
        return pl_SystemFont();
    return nullptr;
}

int SetPolyFillMode(HDC dc, int mode)
{
    // Zero can signal failure because both valid modes are non-zero.
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    const int old = dc->polyFillMode;
    dc->polyFillMode = mode;
    return old;
}

int GetPolyFillMode(HDC dc)
{
    return dc ? dc->polyFillMode : 0;
}

int SetBkMode(HDC dc, int mode)
{
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->bkColor;
    // Dropping the high byte keeps a stored colour from ever equalling CLR_INVALID, the failure
    // result.
    dc->bkColor = color & 0xFFFFFF;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->textColor;
    dc->textColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    Target t = TargetOf(dc);
    if (!t.Valid() || !t.Inside(x, y)) return CLR_INVALID;
    return ColorOf(t.At(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    Target t = TargetOf(dc);
    if (!t.Valid() || !t.Inside(x, y)) return CLR_INVALID;
    t.At(x, y) = Pixel(color);
    // Returns the colour now stored, not the one that was there before.
    return color & 0xFFFFFF;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    if (!dc) return FALSE;
    if (previous) *previous = dc->current;
    dc->current = {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    Target t = TargetOf(dc);
    if (!t.Valid()) return FALSE;
    HPEN pen = PenOf(dc);
    // The end pixel is left out, so a following LineTo draws the shared point once, as its start.
    // A null pen draws nothing, but the current position still moves.
    if (pen->style != PS_NULL)
        Walk(t, dc->current.x, dc->current.y, x, y, pen->width, Pixel(pen->color), false);
    dc->current = {x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    Target t = TargetOf(dc);
    if (!t.Valid() || !points || count < 2) return FALSE;
    HPEN pen = PenOf(dc);
    // Each segment starts with the point its predecessor left out, so only the last point of the
    // whole line stays undrawn. The context's current position is neither used nor changed.
    if (pen->style != PS_NULL)
        for (int i = 0; i + 1 < count; ++i)
            Walk(t, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pen->width, Pixel(pen->color),
                 false);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    return PolyPolygon(dc, points, &count, 1);
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons)
{
    Target t = TargetOf(dc);
    if (!t.Valid() || !points || !counts || polygons < 1) return FALSE;
    // All counts are checked before drawing starts, so one bad polygon leaves the bitmap
    // untouched.
    for (int k = 0; k < polygons; ++k)
        if (counts[k] < 2) return FALSE;
    HBRUSH brush = BrushOf(dc);
    if (brush->style != BS_NULL)
    {
        // Scanlines through the pixel centres of the bitmap's rows only: a pixel belongs when its
        // centre lies inside under the fill mode (the rule of the polygon regions), all the
        // polygons' edges counted together.
        const uint32_t v = Pixel(brush->color);
        struct EdgeRec
        {
            double y0, y1, x0, slope;
            int dir;
        };
        std::vector<EdgeRec> edges;
        LONG top = points[0].y, bottom = points[0].y;
        const POINT* ring = points;
        for (int k = 0; k < polygons; ring += counts[k++])
            for (int i = 0; i < counts[k]; ++i)
            {
                const POINT& p = ring[i];
                const POINT& q = ring[(i + 1) % counts[k]];
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
                if (p.y == q.y) continue;
                edges.push_back({double(std::min(p.y, q.y)), double(std::max(p.y, q.y)), double(p.x),
                                 (double(q.x) - p.x) / (double(q.y) - p.y), q.y > p.y ? 1 : -1});
                // Storing x at y = 0 leaves one multiplication and one addition per row. An edge
                // from (2, 10) to (6, 18) has slope 0.5 and x0 = -3, so at yc = 12.5 it crosses at
                // 3.25.
                edges.back().x0 -= edges.back().slope * p.y; // x at y = 0
            }
        std::vector<std::pair<double, int>> xs;
        // Only rows of the bitmap are scanned, so a polygon reaching far outside costs no extra
        // rows.
        const int y0 = int(std::clamp<LONG>(top, 0, t.b->height)),
                  y1 = int(std::clamp<LONG>(bottom, 0, t.b->height));
        for (int y = y0; y < y1; ++y)
        {
            const double yc = y + 0.5;
            xs.clear();
            for (const EdgeRec& e : edges)
                if (yc >= e.y0 && yc < e.y1) xs.push_back({e.x0 + e.slope * yc, e.dir});
            std::sort(xs.begin(), xs.end());
            int winding = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i)
            {
                winding += xs[i].second;
                if (dc->polyFillMode == WINDING ? winding == 0 : (winding & 1) == 0) continue;
                // Both ends are clipped to the row while still doubles, so a far crossing is never
                // converted to an int. Crossings at 2.5 and 5.2 fill pixels 2, 3 and 4.
                const double a = std::max(std::ceil(xs[i].first - 0.5), 0.0);
                const double b = std::min(std::ceil(xs[i + 1].first - 0.5), double(t.b->width));
                if (b > a) std::fill_n(&t.At(int(a), y), int(b) - int(a), v);
            }
        }
    }
    // The outline comes after the fill so that the pen covers the brush along the edges.
    HPEN pen = PenOf(dc);
    if (pen->style != PS_NULL)
    {
        const POINT* ring = points;
        for (int k = 0; k < polygons; ring += counts[k++])
            for (int i = 0; i < counts[k]; ++i)
            {
                const POINT& p = ring[i];
                const POINT& q = ring[(i + 1) % counts[k]];
                // Each edge omits its end and the next one starts there; as the last edge returns
                // to the first point, the outline closes without a gap.
                Walk(t, p.x, p.y, q.x, q.y, pen->width, Pixel(pen->color), false);
            }
    }
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return RoundedShape(dc, left, top, right, bottom, 0, 0);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    return RoundedShape(dc, left, top, right, bottom, cornerWidth, cornerHeight);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    // The corner ellipse is the whole box (sides beyond an int are cut; the shape is cut anyway).
    const auto side = [](int a, int b)
    { return int(std::min<int64_t>(std::llabs(int64_t(b) - a), INT32_MAX)); };
    return RoundedShape(dc, left, top, right, bottom, side(left, right), side(top, bottom));
}

BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type)
{
    Target t = TargetOf(dc);
    if (!t.Valid() || !t.Inside(x, y) || (type != FLOODFILLSURFACE && type != FLOODFILLBORDER)) return FALSE;
    HBRUSH brush = BrushOf(dc);
    // The fourth byte of a pixel is ignored in comparisons.
    const uint32_t key = Pixel(color) & 0xFFFFFF;
    // For a surface fill, pixels of the given colour belong to the area; for a border fill, all
    // pixels except those of that colour do.
    auto member = [&](int px, int py)
    {
        const bool same = (t.At(px, py) & 0xFFFFFF) == key;
        return type == FLOODFILLSURFACE ? same : !same;
    };
    if (!member(x, y)) return FALSE;
    if (brush->style == BS_NULL) return TRUE;
    const uint32_t v = Pixel(brush->color);
    const int w = t.b->width, h = t.b->height;
    // Painting need not end a pixel's membership: in a border fill, a brush of another colour than
    // the border leaves it a member. Without these marks the same runs would be pushed again and
    // again.
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    // 4-connected scanline fill with an explicit stack of seeds.
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty())
    {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // Another run may have covered this seed after it was pushed.
        if (seen[size_t(sy) * w + sx] || !member(sx, sy)) continue;
        int l = sx, r = sx;
        while (l > 0 && !seen[size_t(sy) * w + l - 1] && member(l - 1, sy))
            --l;
        while (r + 1 < w && !seen[size_t(sy) * w + r + 1] && member(r + 1, sy))
            ++r;
        for (int i = l; i <= r; ++i)
            seen[size_t(sy) * w + i] = 1;
        for (int ny : {sy - 1, sy + 1})
        {
            if (ny < 0 || ny >= h) continue;
            bool run = false;
            for (int i = l; i <= r; ++i)
            {
                const bool m = !seen[size_t(ny) * w + i] && member(i, ny);
                // One seed per unbroken run is enough, since popping it widens it to the full run.
                // If pixels 1, 2 and 5 qualify within l = 0 to r = 6, the seeds are 1 and 5.
                if (m && !run) stack.push_back({i, ny});
                run = m;
            }
        }
        for (int i = l; i <= r; ++i)
            t.At(i, sy) = v;
    }
    return TRUE;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF color)
{
    // The colour given here is that of the border, not of the area to fill.
    return ExtFloodFill(dc, x, y, color, FLOODFILLBORDER);
}

// Frees an object according to its tag. Stock pens and brushes report success but stay alive. No
// context is updated, so an object still selected into one must be replaced there first.
BOOL pl_DeleteDrawingObject(HGDIOBJ object)
{
    switch (pl_GdiTag(object))
    {
    case kPenTag:
        if (!static_cast<HPEN>(object)->stock) delete static_cast<HPEN>(object);
        return TRUE;
    case kBrushTag:
        if (!static_cast<HBRUSH>(object)->stock) delete static_cast<HBRUSH>(object);
        return TRUE;
    case kRegionTag: return DeleteObject(static_cast<HRGN>(object));
    case kFontTag: return pl_DeleteFont(object);
    default: return FALSE;
    }
}
