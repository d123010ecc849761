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
// Draws a vector shape, once or repeatedly, into the image's output or into its alpha channel
// alone. The stored fields are read first, geometry before style, and the mode decides which
// fields exist, so the readers and the Has... tests must follow the stored order exactly: one read
// too many or too few shifts all that follow. After that the stored geometry and style stay
// unchanged; each repetition draws its random values into a fresh copy and passes that to the
// canvas. The canvas carries the state shared by the repetitions, such as pen, fill and wrapping.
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
    // These two share the point list and the canvas calls of modes 10 and 11 but not their style
    // fields: no closing flag is read for them, so closed keeps its default of true.
    SHAPE_ALPHA_POLYLINE = 13,
    SHAPE_ALPHA_SPLINE_LINE = 14,
};

// A stored value with its definition (for the random ranges).
struct Stored
{
    int32_t x = 0, y = 0;
    float f = 0.0f;
    // Stays null for a field that the mode does not read; the random draws are handed that null
    // too.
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
    // The definition must be peeked before the value is read: NextInt moves on, and a later peek
    // would give the bounds of the following field.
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

// Tells whether the flag is stored for the mode at all, not whether it is set. Shapes made of a
// free point list have none.
bool HasPickLine(int mode)
{
    return mode != SHAPE_POLYGON && mode != SHAPE_POLYLINE && mode != SHAPE_SPLINE;
}
bool HasFillColour(int mode)
{
    return mode != SHAPE_LINE && mode != SHAPE_ARC && mode != SHAPE_POLYLINE && mode != SHAPE_RADIAL;
}
// Narrower than HasFillColour: a polygon and a spline store a fill image but no flag for picking
// from it.
bool HasPickFill(int mode)
{
    return HasFillColour(mode) && mode != SHAPE_POLYGON && mode != SHAPE_SPLINE;
}
// Point-list shapes have no random markers in their geometry, so they store no count and are drawn
// once.
bool HasRepetitions(int mode)
{
    return HasPickLine(mode);
}

// The random marker of an integer, drawn over its own definition's bounds.
int RandomInt(const Stored& s)
{
    int32_t v = s.x;
    // The draw works on a local copy, so the marker in s survives and the next repetition draws
    // again.
    qk_RandomIntParam(&v, s.param);
    return v;
}

// A radial line's random radius or angle: trunc(unit x (to - from) + from), from when from >= to.
int RandomInRange(int from, int to)
{
    // An empty or reversed range returns before a random number is used up, so it does not move
    // the sequence. For 10 to 20, a unit value of 0.57 gives trunc(15.7) = 15.
    if (from >= to) return from;
    return qk_TruncToInt32(double(qk_RandUnit()) * (to - from) + from);
}

// Places count vertices around the centre, starting at (cx, cy + outer) when the angle is 0. A
// negative inner radius keeps them all on the outer circle; otherwise odd vertices take the inner
// one. With centre (50, 50), count 4 and outer 10, the first two are (50, 60) and (60, 50).
void RegularVertices(std::vector<POINT>& out, int cx, int cy, int count, float angle, int outer, int inner)
{
    // The caller reuses one vector for all repetitions; without this, each polygon would still
    // contain the earlier ones.
    out.clear();
    // The angle is in degrees: divided by 360, then multiplied by a full turn in radians.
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

namespace
{
// The stored geometry of a shape: points, sizes, counts and angles, as the mode registers them.
struct ShapeGeometry
{
    // Fields that the mode does not read stay zero with a null definition, so DrawShapeValues can
    // go through all of them without asking the mode.
    Stored p[3], radius, cornerW, cornerH, sides, tips, inner, angle, angle2, rFrom, rTo, aFrom, aTo;
    std::vector<POINT> list;
};

// Returns false for an unknown mode, before the output is requested or anything is drawn.
bool ReadShapeGeometry(int mode, vn_ImageLayerItem* item, ShapeGeometry* g)
{
    Stored* p = g->p;
    auto readList = [&]
    {
        // A null list leaves g->list empty, which DrawShape takes as nothing to draw.
        if (const vn_IntPointList* pts = item->NextPoints())
            for (const vn_IntPoint& q : *pts)
                g->list.push_back(POINT{LONG(q.x), LONG(q.y)});
    };
    switch (mode)
    {
    case SHAPE_RECT:
    case SHAPE_ELLIPSE:
    // The comma operator fixes the reads from left to right; as arguments of a single call their
    // order would be unspecified.
    case SHAPE_LINE: p[0] = ReadPoint(item), p[1] = ReadPoint(item); break;
    case SHAPE_CIRCLE: p[0] = ReadPoint(item), g->radius = ReadInt(item); break;
    case SHAPE_ROUNDED:
        p[0] = ReadPoint(item), p[1] = ReadPoint(item);
        g->cornerW = ReadInt(item), g->cornerH = ReadInt(item);
        break;
    case SHAPE_TRIANGLE: p[0] = ReadPoint(item), p[1] = ReadPoint(item), p[2] = ReadPoint(item); break;
    case SHAPE_POLYGON:
    case SHAPE_POLYLINE:
    case SHAPE_SPLINE:
    case SHAPE_ALPHA_POLYLINE:
    case SHAPE_ALPHA_SPLINE_LINE: readList(); break;
    case SHAPE_REGULAR:
        p[0] = ReadPoint(item), g->radius = ReadInt(item), g->sides = ReadInt(item),
        g->angle = ReadAngle(item);
        break;
    case SHAPE_STAR:
        p[0] = ReadPoint(item), g->inner = ReadInt(item), g->radius = ReadInt(item), g->tips = ReadInt(item);
        g->angle = ReadAngle(item);
        break;
    case SHAPE_ARC:
        p[0] = ReadPoint(item), g->radius = ReadInt(item), g->angle = ReadAngle(item),
        g->angle2 = ReadAngle(item);
        break;
    case SHAPE_RADIAL:
        p[0] = ReadPoint(item), g->radius = ReadInt(item);
        g->rFrom = ReadInt(item), g->rTo = ReadInt(item);
        g->angle = ReadAngle(item);
        g->aFrom = ReadInt(item), g->aTo = ReadInt(item);
        break;
    default: return false;
    }
    return true;
}

// How a shape is drawn: the line and fill images (or colours picked from them), pen, closing,
// fill and outline, tiling, opacity, repetitions and alpha.
struct ShapeStyle
{
    vn_ProcImage* lineImage = nullptr;
    vn_ProcImage* fillImage = nullptr;
    bool pickLine = false, pickFill = false, closed = true, fill = true, outline = false;
    const char* pen = nullptr;
    bool tile = false;
    Stored opacity;
    int repetitions = 1, alpha = 255;
};

// The alpha-only form stores fewer fields. Its line and fill images stay null, so no pattern or
// picked colour is applied, and alpha stays 255.
ShapeStyle ReadShapeStyle(int mode, bool alphaOnly, vn_ImageLayerItem* item)
{
    ShapeStyle st;
    if (!alphaOnly)
    {
        st.lineImage = item->NextImage();
        if (HasPickLine(mode)) st.pickLine = item->NextBool();
        if (HasFillColour(mode)) st.fillImage = item->NextImage();
        if (HasPickFill(mode)) st.pickFill = item->NextBool();
        st.pen = item->NextText();
        if (mode == SHAPE_POLYLINE || mode == SHAPE_SPLINE) st.closed = item->NextBool();
        if (HasFillColour(mode)) st.fill = item->NextBool(), st.outline = item->NextBool();
        st.tile = item->NextBool();
        st.opacity = ReadInt(item);
        if (HasRepetitions(mode)) st.repetitions = item->NextInt();
        st.alpha = std::clamp(item->NextInt(), 0, 255);
    }
    else
    {
        if (mode == SHAPE_ALPHA_POLYLINE || mode == SHAPE_ALPHA_SPLINE_LINE) st.pen = item->NextText();
        st.tile = item->NextBool();
        st.opacity = ReadInt(item);
        // Other alpha-only shapes store no count here and keep the default of one repetition.
        if (mode == SHAPE_RECT || mode == SHAPE_CIRCLE) st.repetitions = item->NextInt();
        // No fill or outline flag is stored in the alpha-only form, and the defaults would fill
        // the spline, so both are set here to leave just the line.
        if (mode == SHAPE_ALPHA_SPLINE_LINE) st.fill = false, st.outline = true;
    }
    return st;
}

// One repetition's shape: points and values with their random markers drawn.
struct DrawnShape
{
    Stored q[3];
    int r = 0, cw = 0, ch = 0, n = 0, t = 0, in = 0;
    float a = 0, a2 = 0;
};

// Uses the random sequence in a fixed order: points, integers, then angles. Changing that order,
// or adding a draw, changes the picture that a given seed produces.
DrawnShape DrawShapeValues(int mode, const ShapeGeometry& g, vn_ProcImage* image, bool tile)
{
    DrawnShape s;
    for (int k = 0; k < 3; ++k)
    {
        s.q[k] = g.p[k];
        qk_RandomPointParam(&s.q[k].x, &s.q[k].y, image, tile);
    }
    s.r = g.radius.x, s.cw = g.cornerW.x, s.ch = g.cornerH.x, s.n = g.sides.x, s.t = g.tips.x,
    s.in = g.inner.x;
    s.a = g.angle.f, s.a2 = g.angle2.f;
    if (mode == SHAPE_RADIAL)
    {
        // A radial line takes its ranges from its own stored from and to fields, not from the
        // definition's bounds. Its random angle is therefore a whole number of degrees.
        if (s.r == VN_RANDOM_INT) s.r = RandomInRange(g.rFrom.x, g.rTo.x);
        if (s.a == VN_RANDOM_FLOAT) s.a = float(RandomInRange(g.aFrom.x, g.aTo.x));
    }
    else
    {
        // Integers in registration order (a star's inner radius comes before its outer one).
        s.in = RandomInt(g.inner), s.r = RandomInt(g.radius), s.cw = RandomInt(g.cornerW),
        s.ch = RandomInt(g.cornerH);
        s.n = RandomInt(g.sides), s.t = RandomInt(g.tips);
        qk_RandomFloatParam(&s.a, g.angle.param);
        qk_RandomFloatParam(&s.a2, g.angle2.param);
    }
    return s;
}

// Draws one repetition's shape with the canvas's pen and fill as they are set.
void DrawShape(int mode, vn_OpCanvas& c, const DrawnShape& s, const ShapeGeometry& g, const ShapeStyle& st,
               std::vector<POINT>& vertices)
{
    const int x0 = s.q[0].x, y0 = s.q[0].y, x1 = s.q[1].x, y1 = s.q[1].y;
    const bool fill = st.fill, outline = st.outline;
    const std::vector<POINT>& list = g.list;
    // Fills first so that the outline lies on top. The outline is closed here whatever st.closed
    // says.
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
        if (fill) c.FillCircle(x0, y0, s.r);
        if (outline) c.DrawCircle(x0, y0, s.r);
        break;
    case SHAPE_LINE: c.DrawLine(x0, y0, x1, y1, true); break;
    case SHAPE_ROUNDED:
        if (fill) c.FillRoundedRect(x0, y0, x1, y1, s.cw, s.ch);
        if (outline) c.DrawRoundedRect(x0, y0, x1, y1, s.cw, s.ch);
        break;
    case SHAPE_TRIANGLE:
        vertices = {POINT{LONG(x0), LONG(y0)}, POINT{LONG(x1), LONG(y1)},
                    POINT{LONG(s.q[2].x), LONG(s.q[2].y)}};
        polygon(vertices);
        break;
    case SHAPE_POLYGON: polygon(list); break;
    case SHAPE_REGULAR:
        // A count can come from a random draw, so it is checked here, after drawing, rather than
        // when it is read.
        if (s.n < 1) break;
        RegularVertices(vertices, x0, y0, s.n, s.a, s.r, -1);
        polygon(vertices);
        break;
    case SHAPE_STAR:
        if (s.t < 1) break;
        // Each tip needs an outer and an inner vertex: 5 tips make 10 vertices, the even ones on
        // radius s.r and the odd ones on s.in.
        RegularVertices(vertices, x0, y0, 2 * s.t, s.a, s.r, s.in);
        polygon(vertices);
        break;
    case SHAPE_ARC: c.DrawArc(x0, y0, s.r, s.r, s.a, s.a2); break;
    case SHAPE_POLYLINE:
    case SHAPE_ALPHA_POLYLINE:
        if (!list.empty()) c.DrawPolyline(list.data(), int(list.size()), st.closed);
        break;
    case SHAPE_SPLINE:
    case SHAPE_ALPHA_SPLINE_LINE:
        if (list.empty()) break;
        if (fill) c.FillSpline(list.data(), int(list.size()), st.closed);
        if (outline) c.DrawSpline(list.data(), int(list.size()), st.closed);
        break;
    case SHAPE_RADIAL:
    {
        int ex = 0, ey = 0;
        // Converts degrees to radians and reverses the turning direction by subtracting from a
        // full turn: 90 degrees becomes about 4.71 instead of 1.57.
        qk_PolarToPoint(x0, y0, 6.2831855f - s.a * 0.017453292522222223f, float(s.r), &ex, &ey);
        c.DrawLine(x0, y0, ex, ey, true);
        break;
    }
    default: break;
    }
}
} // namespace

// Reads all fields, sets up the canvas once, then draws the repetitions. An unknown mode or a
// missing output gives false; a stop requested through the progress call keeps the shapes already
// drawn and still gives true.
bool qk_ShapeOperation(int mode, bool alphaOnly, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // Seeding comes before any draw, so the same stored seed repeats the same shapes.
    crt_srand(uint32_t(item->NextInt()));
    ShapeGeometry g;
    if (!ReadShapeGeometry(mode, item, &g)) return false;
    const ShapeStyle st = ReadShapeStyle(mode, alphaOnly, item);

    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out);
    c.SetPenFromText(st.pen ? st.pen : "");
    c.ClipTo(image);
    c.wrap = st.tile;
    c.alphaOnly = alphaOnly;
    vn_Image* lineOut = st.lineImage ? qk_NestedOutput(st.lineImage) : nullptr;
    vn_Image* fillOut = st.fillImage ? qk_NestedOutput(st.fillImage) : nullptr;
    // An image serves either as a pattern, set once here, or as a source of single colours, picked
    // anew in the loop.
    if (lineOut && !st.pickLine) c.SetPenPattern(lineOut);
    if (fillOut && !st.pickFill) c.SetFillPattern(fillOut);
    vn_Canvas lineSource(st.pickLine ? lineOut : nullptr), fillSource(st.pickFill ? fillOut : nullptr);
    const int W = image->width, H = image->height;
    std::vector<POINT> vertices;

    for (int i = 0; i < st.repetitions; ++i)
    {
        if (!qk_ImageProgress(st.repetitions, i)) break;
        const DrawnShape s = DrawShapeValues(mode, g, image, st.tile);
        // Drawn after the geometry and before the colour picks, which is part of the seed's fixed
        // order. The clamp turns an opacity of 0 into 1.
        c.SetOpacity(std::clamp(RandomInt(st.opacity), 1, 100));
        if (st.pickLine && lineOut)
        {
            // The row is drawn before the column; swapping them would pick other pixels for the
            // same seed.
            const int y = qk_RandMod(H), x = qk_RandMod(W);
            c.SetPenColorRef(lineSource.GetPixelColorRef(x, y));
        }
        if (st.pickFill && fillOut)
        {
            const int y = qk_RandMod(H), x = qk_RandMod(W);
            c.SetFillColorRef(fillSource.GetPixelColorRef(x, y));
        }
        // Runs after the picks, so the channels just chosen are kept and only combined with the
        // style's alpha.
        c.SetPenColor(c.penR, c.penG, c.penB, st.alpha);
        c.SetFillColor(c.fillR, c.fillG, c.fillB, st.alpha);
        DrawShape(mode, c, s, g, st, vertices);
    }
    return true;
}
