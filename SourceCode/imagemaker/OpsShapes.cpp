// OpsShapes.cpp - vector shapes drawn with the canvas pen and fill (rectangles, ellipses, circles,
// lines, rounded rectangles, triangles, polygons, regular polygons, stars, arcs, polylines, splines,
// radial lines), repeated with fresh random parameters, in colour or into the alpha channel only.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/FieldReader.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
enum ShapeMode
{
    SHAPE_RECT = 0,
    SHAPE_ELLIPSE = 1,
    SHAPE_CIRCLE = 2,
    SHAPE_LINE = 3,
    SHAPE_ROUNDED = 4,
    SHAPE_TRIANGLE = 5,
    SHAPE_POLYGON = 6,
    SHAPE_REGULAR = 7,
    SHAPE_STAR = 8,
    SHAPE_ARC = 9,
    SHAPE_POLYLINE = 10,
    SHAPE_SPLINE = 11,
    SHAPE_RADIAL = 12,
    SHAPE_ALPHA_POLYLINE = 13,
    SHAPE_ALPHA_SPLINE_LINE = 14,
};

// A stored value with its definition (for the random ranges).
struct Stored
{
    int32_t x = 0, y = 0;
    float f = 0.0f;
    const vn_Param* param = nullptr;
};

Stored ReadPoint(vn_ImageLayerItem* item)
{
    Stored s;
    if (vn_Param* p = item->NextValue()) s.x = p->value.i, s.y = p->second, s.param = p;
    return s;
}
Stored ReadInt(vn_ImageLayerItem* item)
{
    Stored s;
    s.param = item->PeekItem();
    s.x = item->NextInt();
    return s;
}
Stored ReadAngle(vn_ImageLayerItem* item)
{
    Stored s;
    s.param = item->PeekItem();
    s.f = item->NextFloat();
    return s;
}

bool HasPickLine(int mode)
{
    return mode != SHAPE_POLYGON && mode != SHAPE_POLYLINE && mode != SHAPE_SPLINE;
}
bool HasFillColour(int mode)
{
    return mode != SHAPE_LINE && mode != SHAPE_ARC && mode != SHAPE_POLYLINE && mode != SHAPE_RADIAL;
}
bool HasPickFill(int mode)
{
    return HasFillColour(mode) && mode != SHAPE_POLYGON && mode != SHAPE_SPLINE;
}
bool HasRepetitions(int mode)
{
    return HasPickLine(mode);
}

// The random marker of an integer, drawn over its own definition's bounds.
int RandomInt(const Stored& s)
{
    int32_t v = s.x;
    qk_RandomIntParam(&v, s.param);
    return v;
}

// A radial line's random radius or angle: trunc(unit x (to - from) + from), from when from >= to.
int RandomInRange(int from, int to)
{
    if (from >= to) return from;
    return qk_TruncToInt32(double(qk_RandUnit()) * (to - from) + from);
}

void RegularVertices(std::vector<POINT>& out, int cx, int cy, int count, float angle, int outer, int inner)
{
    out.clear();
    const float a0 = angle * 0.0027777778f * 6.2831855f;
    for (int k = 0; k < count; ++k)
    {
        const double a = 6.283185307179586 * k / count + a0;
        const int r = inner < 0 || k % 2 == 0 ? outer : inner;
        out.push_back(
            POINT{LONG(qk_TruncToInt32(cx + r * std::sin(a))), LONG(qk_TruncToInt32(cy + r * std::cos(a)))});
    }
}
} // namespace

bool qk_ShapeOperation(int mode, bool alphaOnly, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    // Geometry.
    Stored p[3], radius, cornerW, cornerH, sides, tips, inner, angle, angle2, rFrom, rTo, aFrom, aTo;
    std::vector<POINT> list;
    auto readList = [&]
    {
        if (const vn_IntPointList* pts = item->NextPoints())
            for (const vn_IntPoint& q : *pts)
                list.push_back(POINT{LONG(q.x), LONG(q.y)});
    };
    switch (mode)
    {
    case SHAPE_RECT:
    case SHAPE_ELLIPSE:
    case SHAPE_LINE: p[0] = ReadPoint(item), p[1] = ReadPoint(item); break;
    case SHAPE_CIRCLE: p[0] = ReadPoint(item), radius = ReadInt(item); break;
    case SHAPE_ROUNDED:
        p[0] = ReadPoint(item), p[1] = ReadPoint(item);
        cornerW = ReadInt(item), cornerH = ReadInt(item);
        break;
    case SHAPE_TRIANGLE: p[0] = ReadPoint(item), p[1] = ReadPoint(item), p[2] = ReadPoint(item); break;
    case SHAPE_POLYGON:
    case SHAPE_POLYLINE:
    case SHAPE_SPLINE:
    case SHAPE_ALPHA_POLYLINE:
    case SHAPE_ALPHA_SPLINE_LINE: readList(); break;
    case SHAPE_REGULAR:
        p[0] = ReadPoint(item), radius = ReadInt(item), sides = ReadInt(item), angle = ReadAngle(item);
        break;
    case SHAPE_STAR:
        p[0] = ReadPoint(item), inner = ReadInt(item), radius = ReadInt(item), tips = ReadInt(item);
        angle = ReadAngle(item);
        break;
    case SHAPE_ARC:
        p[0] = ReadPoint(item), radius = ReadInt(item), angle = ReadAngle(item), angle2 = ReadAngle(item);
        break;
    case SHAPE_RADIAL:
        p[0] = ReadPoint(item), radius = ReadInt(item);
        rFrom = ReadInt(item), rTo = ReadInt(item);
        angle = ReadAngle(item);
        aFrom = ReadInt(item), aTo = ReadInt(item);
        break;
    default: return false;
    }

    // Drawing tail.
    vn_ProcImage* lineImage = nullptr;
    vn_ProcImage* fillImage = nullptr;
    bool pickLine = false, pickFill = false, closed = true, fill = true, outline = false;
    const char* pen = nullptr;
    bool tile = false;
    Stored opacity;
    int repetitions = 1, alpha = 255;
    if (!alphaOnly)
    {
        lineImage = item->NextImage();
        if (HasPickLine(mode)) pickLine = item->NextBool();
        if (HasFillColour(mode)) fillImage = item->NextImage();
        if (HasPickFill(mode)) pickFill = item->NextBool();
        pen = item->NextText();
        if (mode == SHAPE_POLYLINE || mode == SHAPE_SPLINE) closed = item->NextBool();
        if (HasFillColour(mode)) fill = item->NextBool(), outline = item->NextBool();
        tile = item->NextBool();
        opacity = ReadInt(item);
        if (HasRepetitions(mode)) repetitions = item->NextInt();
        alpha = std::clamp(item->NextInt(), 0, 255);
    }
    else
    {
        if (mode == SHAPE_ALPHA_POLYLINE || mode == SHAPE_ALPHA_SPLINE_LINE) pen = item->NextText();
        tile = item->NextBool();
        opacity = ReadInt(item);
        if (mode == SHAPE_RECT || mode == SHAPE_CIRCLE) repetitions = item->NextInt();
        if (mode == SHAPE_ALPHA_SPLINE_LINE) fill = false, outline = true;
    }

    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out);
    c.SetPenFromText(pen ? pen : "");
    c.ClipTo(image);
    c.wrap = tile;
    c.alphaOnly = alphaOnly;
    vn_Image* lineOut = lineImage ? qk_NestedOutput(lineImage) : nullptr;
    vn_Image* fillOut = fillImage ? qk_NestedOutput(fillImage) : nullptr;
    if (lineOut && !pickLine) c.SetPenPattern(lineOut);
    if (fillOut && !pickFill) c.SetFillPattern(fillOut);
    vn_Canvas lineSource(pickLine ? lineOut : nullptr), fillSource(pickFill ? fillOut : nullptr);
    const int W = image->width, H = image->height;
    std::vector<POINT> vertices;

    for (int i = 0; i < repetitions; ++i)
    {
        if (!qk_ImageProgress(repetitions, i)) break;
        Stored q[3] = {p[0], p[1], p[2]};
        for (Stored& s : q)
            qk_RandomPointParam(&s.x, &s.y, image, tile);
        int r = radius.x, cw = cornerW.x, ch = cornerH.x, n = sides.x, t = tips.x, in = inner.x;
        float a = angle.f, a2 = angle2.f;
        if (mode == SHAPE_RADIAL)
        {
            if (r == VN_RANDOM_INT) r = RandomInRange(rFrom.x, rTo.x);
            if (a == VN_RANDOM_FLOAT) a = float(RandomInRange(aFrom.x, aTo.x));
        }
        else
        {
            // Integers in registration order (a star's inner radius comes before its outer one).
            in = RandomInt(inner), r = RandomInt(radius), cw = RandomInt(cornerW), ch = RandomInt(cornerH);
            n = RandomInt(sides), t = RandomInt(tips);
            qk_RandomFloatParam(&a, angle.param);
            qk_RandomFloatParam(&a2, angle2.param);
        }
        c.SetOpacity(std::clamp(RandomInt(opacity), 1, 100));
        if (pickLine && lineOut)
        {
            const int y = qk_RandMod(H), x = qk_RandMod(W);
            c.SetPenColorRef(lineSource.GetPixelColorRef(x, y));
        }
        if (pickFill && fillOut)
        {
            const int y = qk_RandMod(H), x = qk_RandMod(W);
            c.SetFillColorRef(fillSource.GetPixelColorRef(x, y));
        }
        c.SetPenColor(c.penR, c.penG, c.penB, alpha);
        c.SetFillColor(c.fillR, c.fillG, c.fillB, alpha);

        const int x0 = q[0].x, y0 = q[0].y, x1 = q[1].x, y1 = q[1].y;
        auto polygon = [&](const std::vector<POINT>& pts)
        {
            if (pts.empty()) return;
            if (fill) c.DrawPolygon(pts.data(), int(pts.size()));
            if (outline) c.DrawPolyline(pts.data(), int(pts.size()), true);
        };
        switch (mode)
        {
        case SHAPE_RECT:
            if (fill) c.FillRect(x0, y0, x1, y1);
            if (outline) c.DrawRect(x0, y0, x1, y1);
            break;
        case SHAPE_ELLIPSE:
            if (fill) c.FillEllipse(x0, y0, x1, y1);
            if (outline) c.DrawEllipse(x0, y0, x1, y1);
            break;
        case SHAPE_CIRCLE:
            if (fill) c.FillCircle(x0, y0, r);
            if (outline) c.DrawCircle(x0, y0, r);
            break;
        case SHAPE_LINE: c.DrawLine(x0, y0, x1, y1, true); break;
        case SHAPE_ROUNDED:
            if (fill) c.FillRoundedRect(x0, y0, x1, y1, cw, ch);
            if (outline) c.DrawRoundedRect(x0, y0, x1, y1, cw, ch);
            break;
        case SHAPE_TRIANGLE:
            vertices = {POINT{LONG(x0), LONG(y0)}, POINT{LONG(x1), LONG(y1)},
                        POINT{LONG(q[2].x), LONG(q[2].y)}};
            polygon(vertices);
            break;
        case SHAPE_POLYGON: polygon(list); break;
        case SHAPE_REGULAR:
            if (n < 1) break;
            RegularVertices(vertices, x0, y0, n, a, r, -1);
            polygon(vertices);
            break;
        case SHAPE_STAR:
            if (t < 1) break;
            RegularVertices(vertices, x0, y0, 2 * t, a, r, in);
            polygon(vertices);
            break;
        case SHAPE_ARC: c.DrawArc(x0, y0, r, r, a, a2); break;
        case SHAPE_POLYLINE:
        case SHAPE_ALPHA_POLYLINE:
            if (!list.empty()) c.DrawPolyline(list.data(), int(list.size()), closed);
            break;
        case SHAPE_SPLINE:
        case SHAPE_ALPHA_SPLINE_LINE:
            if (list.empty()) break;
            if (fill) c.FillSpline(list.data(), int(list.size()), closed);
            if (outline) c.DrawSpline(list.data(), int(list.size()), closed);
            break;
        case SHAPE_RADIAL:
        {
            int ex = 0, ey = 0;
            qk_PolarToPoint(x0, y0, 6.2831855f - a * 0.017453292522222223f, float(r), &ex, &ey);
            c.DrawLine(x0, y0, ex, ey, true);
            break;
        }
        default: break;
        }
    }
    return true;
}
