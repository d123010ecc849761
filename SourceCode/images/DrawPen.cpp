// DrawPen.cpp - the canvas pen: its text form, footprint and dashes, strokes with their mask and
// queue of soft dabs, lines with clipping, arcs and B-spline curves.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "win32/CRuntime.h"

namespace
{
// Bounds that keep scene, setting and script values from hanging the player: a dab has at most
// kMaxPenWidth squared pixels, a dash at most kMaxDash pen widths, an arc at most ten turns.
constexpr int kMaxPenWidth = 256;
// Together with the width limit this keeps a dash's step count at 10000 * 256 = 2560000 or less,
// well within an int.
constexpr int kMaxDash = 10000;
// ArcPoints makes about one point per degree, so this caps an arc at 3608 points.
constexpr double kMaxSweep = 3600.0;
constexpr double kMaxRadius = 1.0e6;

// The next "|"-separated field after p, or null when there is none.
const char* NextField(const char* p)
{
    // Fields are not cut out of the text: the pointer runs on to the end, and atoi stops at the
    // next bar by itself. An empty field therefore reads as 0.
    const char* bar = strchr(p, '|');
    return bar ? bar + 1 : nullptr;
}
} // namespace

// Has to run after each change of penShape or penWidth, because StampPenDab takes its size and
// tests from these fields. Shape 4 at width 8 gives 8 columns by 2 rows, a squaredRadius of 16 and
// a quarterWidth of 2.
void vn_Canvas::UpdatePenMetrics()
{
    const int w = std::clamp(penWidth, 1, kMaxPenWidth);
    int cols = w, rows = w;
    if (penShape == 4)
        rows = std::max(1, w / 4);
    else if (penShape == 5)
        cols = std::max(1, w / 4);
    else if (penShape < 0 || penShape > 5)
        cols = rows = 1;
    footprintWidth = cols;
    footprintHeight = rows;
    halfWidth = cols / 2;
    halfHeight = rows / 2;
    // The larger half of an odd size: 5 columns give halfWidth 2 but ex 3.
    const int ex = cols - cols / 2, ey = rows - rows / 2;
    if (penShape == 0 || penShape == 5)
        squaredRadius = ey * ey;
    else if (penShape == 4)
        squaredRadius = ex * ex;
    else
        squaredRadius = ex * ex + ey * ey;
    quarterWidth = std::max(1, w / 4);
}

// The fields are shape, width, spacing, softness, density and dashes. Trailing fields that are
// absent leave the pen's values as they were. "0|-6|0|50|100|3,-2" sets shape 0, width 6 with a
// smooth edge, softness 50, density 100, and a dash of 3 followed by a gap of 2.
bool vn_Canvas::SetPenFromText(const char* text)
{
    if (!text || !*text) return false;
    penShape = atoi(text);
    UpdatePenMetrics();
    const char* p = NextField(text);
    // Without any bar the one number serves as both shape and width, so "5" means shape 5 at width
    // 5.
    if (!p) p = text;
    int w = atoi(p);
    smoothEdge = w < 0;
    // The lower bound is applied before abs because the most negative int has no positive
    // counterpart. Width 0 becomes 1 and -300 becomes 256.
    penWidth = std::clamp(std::abs(std::max(w, -kMaxPenWidth)), 1, kMaxPenWidth);
    if ((p = NextField(p)))
    {
        spacing = std::clamp(atoi(p), 0, 1 << 20);
        if ((p = NextField(p)))
        {
            softness = std::clamp(atoi(p), -100, 100);
            if ((p = NextField(p)))
            {
                density = std::clamp(atoi(p), 1, 100);
                if ((p = NextField(p))) ParseDashes(p);
            }
        }
    }
    UpdatePenMetrics();
    return true;
}

// Writes the form SetPenFromText reads, with the smooth edge carried as the width's minus sign.
// With no dash name its field stays empty, as in "0|-6|0|50|100||3|-2", and ParseDashes skips the
// empty field.
std::string vn_Canvas::FormatPenText() const
{
    char buf[64];
    snprintf(buf, sizeof buf, "%i|%i|%i|%i|%i|", penShape, smoothEdge ? -penWidth : penWidth, spacing,
             softness, density);
    std::string out = buf;
    out += dashName;
    for (int i = 0; i < dashCount; ++i)
    {
        snprintf(buf, sizeof buf, "%c%i", '|', dashLengths[i]);
        out += buf;
    }
    return out;
}

void vn_Canvas::ParseDashes(const char* text)
{
    dashCount = 0;
    if (!text) return;
    // One separator holds for the whole text, and a bar wins over commas. In "3,-2|5" the first
    // token is "3,-2", which atoi reads as 3.
    const char sep = strchr(text, '|') ? '|' : ',';
    const char* p = text;
    while (*p)
    {
        const char* end = strchr(p, sep);
        const size_t n = end ? size_t(end - p) : strlen(p);
        std::string token(p, n);
        if (!token.empty())
        {
            const int v = atoi(token.c_str());
            // Positive lengths are dashes and negative ones gaps; zeros are dropped. Text that is
            // not a number is taken as the name, but only ahead of the first length.
            if (v != 0)
            {
                if (dashCount >= 10) break;
                dashLengths[dashCount++] = std::clamp(v, -kMaxDash, kMaxDash);
            }
            else if (token[0] != '0' && dashCount == 0)
                dashName = token;
        }
        if (!end) break;
        p = end + 1;
    }
}

// Resets the dash pattern and prepares the stroke mask and dab queue where the pen needs them.
// Each call needs its EndStroke, which draws the queued dabs and smooths the edge.
void vn_Canvas::BeginStroke()
{
    // While strokes are suspended, the dash position, the mask and the queue carry on unchanged;
    // EndStroke makes the same test, so the pair stays balanced.
    if (strokesSuspended) return;
    spacingCounter = 0;
    dashIndex = 0;
    inGap = false;
    if (dashCount > 0)
    {
        // Lengths count in pen widths, so a dash of 3 at width 4 starts at 12 steps.
        dashRemaining = std::abs(dashLengths[0]) * penWidth;
        inGap = dashLengths[0] < 0;
    }
    // Dabs of a plain pen can overlap without harm. With partial opacity, softness or density the
    // overlap would show, so the stroke has to remember its pixels. A smooth edge needs the marks
    // too, for EndStroke.
    const bool plain = penWidth == 1 || (softness == 0 && density == 100 && opacity == 100);
    if (plain && !smoothEdge) return;
    if (width <= 0 || height <= 0) return;
    // The mask is allocated once and then reused, which is why it is cleared below for each
    // stroke. If memory runs out the stroke goes on without a mask.
    if (!strokeMask) strokeMask.reset(new (std::nothrow) uint8_t[size_t(width) * height]);
    if (!strokeMask)
    {
        vn_LogMessage("Canvas: no memory for a stroke mask of %i x %i.", width, height);
        return;
    }
    memset(strokeMask.get(), 0, size_t(width) * height);
    maskActive = true;
    if (softness != 0)
    {
        collectingDabs = true;
        dabs.clear();
    }
}

void vn_Canvas::EndStroke()
{
    if (strokesSuspended) return;
    if (collectingDabs)
    {
        // The replay marks the pixels afresh, so marks left from before must not block it.
        if (strokeMask) memset(strokeMask.get(), 0, size_t(width) * height);
        // The replay flag takes precedence over collectingDabs, so the dabs are drawn now and not
        // queued again. The coordinates passed are ignored.
        StampPenDab(0, 0, true);
        dabs.clear();
        collectingDabs = false;
    }
    maskActive = false;
    if (!smoothEdge || !strokeMask || !image) return;
    CImageMgr* mgr = qk_ImageMgr();
    if (!mgr) return;
    // Smoothing reads from a copy, since reading the image itself would mix already smoothed
    // pixels into their neighbours' samples.
    Unlock();
    vn_Image* copy = mgr->CopyImage(image, nullptr);
    if (!copy) return;
    {
        vn_Canvas source(copy);
        source.wrap = wrap;
        source.clamp = clamp;
        if (source.Lock() && Lock())
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    // The window from -1 to +2 is the one SmoothSample reads, so exactly the
                    // pixels whose sample can take in a marked pixel on the image are rewritten.
                    // The rest of the image is left alone.
                    bool near = false;
                    for (int j = std::max(0, y - 1); j <= std::min(height - 1, y + 2) && !near; ++j)
                        for (int i = std::max(0, x - 1); i <= std::min(width - 1, x + 2) && !near; ++i)
                            near = strokeMask[size_t(j) * width + i] != 0;
                    if (!near) continue;
                    const uint32_t c = source.SmoothSample(x, y);
                    PutPixel(x, y, int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255), 255);
                }
    }
    // The canvas on the copy is destroyed at the end of the block above, before its image is
    // released.
    mgr->ReleaseImage(&copy, true);
}

// Called once per step of a line; true means the pen draws there. Dashes advance only on steps
// where the spacing counter is 0, so with spacing their lengths count dab positions, not pixels.
bool vn_Canvas::DashStep()
{
    if (spacingCounter == 0 && dashCount > 0 && --dashRemaining <= 0)
    {
        dashIndex = (dashIndex + 1) % dashCount;
        dashRemaining = std::abs(dashLengths[dashIndex]) * penWidth;
        inGap = dashLengths[dashIndex] < 0;
    }
    if (spacing == 0) return !inGap;
    // Spacing 3 draws on one step and skips the next three, while the counter runs 3, 2, 1, 0. In
    // a gap the spacing keeps its rhythm but nothing is drawn.
    if (spacingCounter == 0)
    {
        spacingCounter = spacing;
        return !inGap;
    }
    --spacingCounter;
    return false;
}

// The dash state lives in the canvas and is not reset here, so a pattern continues from one
// segment to the next. Both ends are walked, so a joint between two segments takes two dash steps.
void vn_Canvas::StepLine(int x1, int y1, int x2, int y2)
{
    vn_WalkLine(x1, y1, x2, y2,
                [this](int64_t x, int64_t y)
                {
                    if (DashStep()) PlotPenPixel(int(x), int(y));
                });
}

// Cuts the line to the clip rectangle, borders included. On false the coordinates are unchanged.
// With a clip of 0 to 99, the line from (-10, 50) to (10, 60) starts at (0, 50 + 10 * 10 / 20) =
// (0, 55).
bool vn_Canvas::ClipLine(int* x1, int* y1, int* x2, int* y2) const
{
    const int64_t L = clipLeft, R = clipRight, T = clipTop, B = clipBottom;
    auto code = [&](int64_t x, int64_t y)
    { return (x < L ? 1 : 0) | (x > R ? 2 : 0) | (y > B ? 4 : 0) | (y < T ? 8 : 0); };
    const int64_t ax = *x1, ay = *y1, bx = *x2, by = *y2;
    const int ca = code(ax, ay), cb = code(bx, by);
    // A shared bit puts both ends beyond the same side, so no part of the line can be visible.
    if (ca & cb) return false;
    // Moves (px, py) onto the border along the line towards (qx, qy).
    auto move = [&](int c, int64_t& px, int64_t& py, int64_t qx, int64_t qy)
    {
        // The top or bottom border is tried first. If the crossing lies beside the rectangle and
        // the point is also off to the left or right, the side border is used instead.
        if (c & 12)
        {
            const int64_t yb = (c & 8) ? T : B;
            const int64_t x = py == qy ? px : px + (yb - py) * (qx - px) / (qy - py);
            if ((x >= L && x <= R) || !(c & 3))
            {
                px = x, py = yb;
                return;
            }
        }
        if (c & 3)
        {
            const int64_t xb = (c & 1) ? L : R;
            const int64_t y = px == qx ? py : py + (xb - px) * (qy - py) / (qx - px);
            px = xb, py = y;
        }
    };
    int64_t px = ax, py = ay, qx = bx, qy = by;
    // Both ends are moved along the original line, so the rounding of one does not bend the other.
    if (ca) move(ca, px, py, bx, by);
    if (cb) move(cb, qx, qy, ax, ay);
    // A line can pass a corner without entering. With a clip of 0 to 99, (-10, 5) to (5, -10)
    // shares no side, but its first end moves to (0, -5), still above the top.
    if (code(px, py) || code(qx, qy)) return false;
    *x1 = int(px), *y1 = int(py), *x2 = int(qx), *y2 = int(qy);
    return true;
}

// Draws one pen footprint with its centre cell at (x, y), or with replay all queued dabs together.
// The opacity field is changed for single cells and put back before returning.
void vn_Canvas::StampPenDab(int x, int y, bool replay)
{
    if (collectingDabs && !replay)
    {
        dabs.push_back(x);
        dabs.push_back(y);
        return;
    }
    ++nesting;
    const int cols = footprintWidth, rows = footprintHeight, cx = halfWidth, cy = halfHeight;
    const int w = std::clamp(penWidth, 1, kMaxPenWidth), q = quarterWidth;
    const int rings = std::max({cx, cols - 1 - cx, cy, rows - 1 - cy});
    const int savedOpacity = opacity;
    // Cells are taken in square rings from the centre outwards. In a replay the ring loop is
    // outside the dab loop, so the inner cells of all dabs come before the outer cells of any,
    // which matters for soft pens on a masked stroke.
    for (int k = 0; k <= rings; ++k)
        for (int r = cy - k; r <= cy + k; ++r)
            for (int c = cx - k; c <= cx + k; ++c)
            {
                // Keeps just the border of ring k, so each cell of the footprint is visited once,
                // and drops ring cells beyond an even or narrow footprint.
                if (std::max(std::abs(c - cx), std::abs(r - cy)) != k || c < 0 || r < 0 || c >= cols ||
                    r >= rows)
                    continue;
                const int d2 = (c - cx) * (c - cx) + (r - cy) * (r - cy);
                bool admitted = true;
                switch (penShape)
                {
                case 0: admitted = d2 <= squaredRadius; break;
                // Shapes 2 and 3 are diagonal bands, one falling to the right and one to the left.
                // At width 8 the tolerance is 2, so shape 2 takes the cell with c = 3, r = 5 but
                // not c = 0, r = 3.
                case 2: admitted = std::abs(c - r) <= q; break;
                case 3: admitted = std::abs(c + r - w) <= q; break;
                default: break;
                }
                if (!admitted) continue;
                if (softness != 0)
                {
                    // Positive softness fades towards the rim, negative towards the centre. With
                    // opacity 100, squaredRadius 16 and d2 = 4, softness 50 gives 100 - 12 = 88
                    // and softness -50 gives 100 - 37 = 63.
                    const double f0 = squaredRadius > 0 ? double(d2) / squaredRadius : 0.0;
                    const double f = softness > 0 ? f0 : 1.0 - f0;
                    opacity = std::clamp(savedOpacity - int(f * std::abs(softness)), 1, 100);
                }
                const int n = replay ? int(dabs.size() / 2) : 1;
                for (int i = n - 1; i >= 0; --i)
                {
                    const int px = (replay ? dabs[i * 2] : x) + c - cx;
                    const int py = (replay ? dabs[i * 2 + 1] : y) + r - cy;
                    // At density 50 the remainders 51 to 99 leave the pixel out.
                    if (density < 100 && crt_rand() % 100 > density)
                    {
                        int mx = px, my = py;
                        // An omitted pixel is marked as well, so that it counts as visited when
                        // later dabs of the stroke cover it. The mask holds image coordinates
                        // only, hence the wrapping of a copy.
                        if (maskActive && WrapCoordinates(&mx, &my)) MarkStrokePixel(mx, my);
                        continue;
                    }
                    PlotPenPixel(px, py);
                }
                opacity = savedOpacity;
            }
    opacity = savedOpacity;
    --nesting;
}

bool vn_Canvas::IsBackBuffer() const
{
    return image && image->kind == VN_IMAGE_BACKBUFFER;
}

// Pass true for a line standing alone. Callers that join several lines pass false and put
// BeginStroke and EndStroke around the whole.
bool vn_Canvas::DrawLine(int x1, int y1, int x2, int y2, bool wholeStroke)
{
    if (IsBackBuffer() && qk_App().deviceFacts.device) return BackBufferLine(x1, y1, x2, y2);
    if (wholeStroke) BeginStroke();
    bool visible = true;
    // An invisible line still reaches EndStroke below, so the stroke is closed. Stepping starts at
    // the clipped end, so the part cut off uses up no dashes.
    if (!wrap)
        visible = ClipLine(&x1, &y1, &x2, &y2);
    else
    {
        // A wrapped line repeats every image width; walking more than a few repeats adds
        // nothing but time, so the line is cut to a box a few image sizes around the image.
        const int sx = clipLeft, sy = clipTop, ex = clipRight, ey = clipBottom;
        // A 100 x 50 image gives m = 4 * 150 + 16 = 616, so the box runs from -616 to 716 across
        // and from -616 to 666 down.
        const int64_t m = 4 * (int64_t(width) + height) + 16;
        vn_Canvas* self = this;
        self->clipLeft = int(std::max<int64_t>(INT32_MIN / 2, -m));
        self->clipTop = int(std::max<int64_t>(INT32_MIN / 2, -m));
        self->clipRight = int(std::min<int64_t>(INT32_MAX / 2, width + m));
        self->clipBottom = int(std::min<int64_t>(INT32_MAX / 2, height + m));
        visible = ClipLine(&x1, &y1, &x2, &y2);
        // ClipLine reads the canvas's own clip fields, so they are only borrowed and must be
        // restored before any pixel is plotted.
        self->clipLeft = sx, self->clipTop = sy, self->clipRight = ex, self->clipBottom = ey;
    }
    if (visible) StepLine(x1, y1, x2, y2);
    if (wholeStroke) EndStroke();
    return true;
}

void vn_Canvas::DrawPoint(int x, int y)
{
    // Smoothing happens in EndStroke, so a smooth pen needs a stroke even for a point.
    if (smoothEdge) BeginStroke();
    PlotPenPixel(x, y);
    if (smoothEdge) EndStroke();
}

void vn_Canvas::DrawPointRGBA(int x, int y, int r, int g, int b, int a)
{
    SetPenColor(r, g, b, a);
    DrawPoint(x, y);
}

void vn_Canvas::DrawPointColorRef(int x, int y, uint32_t c)
{
    SetPenColorRef(c);
    DrawPoint(x, y);
}

// One stroke covers the four sides, so dashes run on around the corners and the sides share one
// mask.
void vn_Canvas::DrawRect(int x1, int y1, int x2, int y2)
{
    BeginStroke();
    DrawLine(x1, y1, x2, y1, false);
    DrawLine(x2, y1, x2, y2, false);
    DrawLine(x2, y2, x1, y2, false);
    DrawLine(x1, y2, x1, y1, false);
    EndStroke();
}

bool vn_Canvas::DrawPolyline(const POINT* points, int count, bool closed)
{
    if (!points || count < 1) return false;
    if (count == 1)
    {
        DrawPoint(points[0].x, points[0].y);
        return true;
    }
    BeginStroke();
    for (int i = 0; i + 1 < count; ++i)
        DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, false);
    if (closed) DrawLine(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y, false);
    EndStroke();
    return true;
}

// Gives the arc's points, about one per degree. The angles are mirrored because y grows downwards:
// 0 to 90 runs from the right of the centre to the top.
bool vn_Canvas::ArcPoints(int cx, int cy, double rx, double ry, double a0, double a1,
                          std::vector<POINT>* out) const
{
    // Clamping does not remove a NaN, and converting one to an integer is undefined.
    if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(a0) || !std::isfinite(a1))
    {
        vn_LogMessage("Canvas: an arc with a value that is not a number is not drawn.");
        return false;
    }
    rx = std::clamp(rx, -kMaxRadius, kMaxRadius);
    ry = std::clamp(ry, -kMaxRadius, kMaxRadius);
    const double g = 360.0 - a0;
    const double sweep = std::clamp((360.0 - a1) - g, -kMaxSweep, kMaxSweep);
    // A full circle has 368 points. The extra 8 also keep n - 1 above zero for an empty sweep.
    const int n = int(std::fabs(sweep)) + 8;
    const double pi = 3.14159265358979323846;
    out->resize(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        const double a = g * pi / 180.0 + i * sweep * pi / 180.0 / (n - 1);
        (*out)[size_t(i)] = {LONG(int64_t(cx) + int64_t(rx * std::cos(a))),
                             LONG(int64_t(cy) + int64_t(ry * std::sin(a)))};
    }
    return true;
}

bool vn_Canvas::DrawArc(int cx, int cy, double rx, double ry, double a0, double a1)
{
    if (rx == 0 && ry == 0)
    {
        if (cx < clipLeft || cx > clipRight || cy < clipTop || cy > clipBottom) return false;
        // On the back buffer a line of no length is used, so that the device path of DrawLine can
        // take it.
        if (IsBackBuffer()) return DrawLine(cx, cy, cx, cy, true);
        DrawPoint(cx, cy);
        return true;
    }
    std::vector<POINT> pts;
    if (!ArcPoints(cx, cy, rx, ry, a0, a1, &pts)) return false;
    BeginStroke();
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        DrawLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, false);
    EndStroke();
    return true;
}

bool vn_Canvas::DrawCircle(int x, int y, int r)
{
    return DrawArc(x, y, r, r, 0, 360);
}

bool vn_Canvas::DrawEllipse(int x1, int y1, int x2, int y2)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Halved just as in FillEllipse, so an outline and a fill with the same corners have the same
    // centre and radii.
    const int rx = int((int64_t(x2) - x1) / 2), ry = int((int64_t(y2) - y1) / 2);
    return DrawArc(x1 + rx, y1 + ry, rx, ry, 0, 360);
}

bool vn_Canvas::DrawRoundedRect(int x1, int y1, int x2, int y2, int cw, int ch)
{
    return DoDrawRoundedRect(x1, y1, x2, y2, cw, ch, false);
}

bool vn_Canvas::DrawSpline(const POINT* points, int count, bool closed)
{
    return DrawCurve(points, count, closed, false);
}

namespace
{
// Cubic B-spline basis N(i, 3) at t over the knots (Cox-de Boor; zero knot differences count 0).
// The last non-empty span also holds its right end, so the curve reaches the domain's end.
double Basis(const std::vector<double>& knots, int i, int degree, double t, double tEnd)
{
    if (degree == 0)
    {
        // Spans are half open, so a t that falls on a knot belongs to one span only and is not
        // counted twice.
        if (knots[i] <= t && t < knots[i + 1]) return 1.0;
        return (t == tEnd && knots[i] < knots[i + 1] && knots[i + 1] == tEnd) ? 1.0 : 0.0;
    }
    double v = 0;
    // Repeated knots at the ends of an open curve make these differences zero; skipping the term
    // avoids dividing by them.
    const double d1 = knots[i + degree] - knots[i], d2 = knots[i + degree + 1] - knots[i + 1];
    if (d1 != 0) v += (t - knots[i]) / d1 * Basis(knots, i, degree - 1, t, tEnd);
    if (d2 != 0) v += (knots[i + degree + 1] - t) / d2 * Basis(knots, i + 1, degree - 1, t, tEnd);
    return v;
}
} // namespace

// Samples a cubic B-spline ten times per knot span and draws it as lines or as a polygon. It takes
// 4 to 128 control points. An outline leaves currentX and currentY at the curve's last point.
bool vn_Canvas::DrawCurve(const POINT* points, int n, bool closed, bool fill)
{
    if (!points || n < 4 || n > 128) return false;
    std::vector<POINT> control(points, points + n);
    std::vector<double> knots;
    if (closed)
    {
        // Repeating the first four points closes the curve smoothly. The n + 4 points need n + 8
        // evenly spaced knots, 0 to n + 7, and the curve runs from 3 to n + 4.
        for (int i = 0; i < 4; ++i)
            control.push_back(points[i]);
        for (int i = 0; i <= n + 7; ++i)
            knots.push_back(i);
    }
    else
    {
        // Four equal knots at each end make the curve begin and end at the outer control points.
        // For n = 6 the knots are 0,0,0,0,1,2,3,3,3,3, and t runs from 0 to 3 in 30 steps.
        knots = {0, 0, 0, 0};
        for (int i = 1; i <= n - 4; ++i)
            knots.push_back(i);
        for (int i = 0; i < 4; ++i)
            knots.push_back(n - 3);
    }
    const int m = int(control.size());
    const double t0 = knots[3], t1 = knots[size_t(closed ? n + 4 : n)];
    const int steps = int(std::lround((t1 - t0) * 10));
    std::vector<POINT> curve;
    for (int k = 0; k <= steps; ++k)
    {
        // The last step uses t1 itself, since Basis compares t with the end exactly and a rounded
        // k * 0.1 could miss it.
        const double t = k == steps ? t1 : t0 + k * 0.1;
        double x = 0, y = 0;
        for (int i = 0; i < m; ++i)
        {
            const double b = Basis(knots, i, 3, t, t1);
            x += b * control[size_t(i)].x;
            y += b * control[size_t(i)].y;
        }
        curve.push_back({LONG(x), LONG(y)});
    }
    // The sums are cut to whole pixels, so the last control point is added to make the end exact.
    if (!closed) curve.push_back(points[n - 1]);
    if (fill) return DrawPolygon(curve.data(), int(curve.size()));
    BeginStroke();
    currentX = curve[0].x;
    currentY = curve[0].y;
    for (const POINT& p : curve)
    {
        DrawLine(currentX, currentY, p.x, p.y, false);
        currentX = p.x;
        currentY = p.y;
    }
    EndStroke();
    return true;
}
