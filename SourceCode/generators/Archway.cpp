// Archway.cpp - the Archway and the Rounded Frame: a rectangular frame round an opening whose
// inner corners are elliptical arcs, whose outer corners can stay square, whose thickness can
// taper between the opening and the outside, and of which a stretch of the way round can be built.
// The Archway is the Rounded Frame stood upright (turned a quarter about x).
//
// Both outlines (inner and outer, the same number of nodes, counter-clockwise from the lower right)
// are traced first; the six pieces are grids of columns along the sub-path. The whole mesh is made
// in work arrays by one routine, so the storage is allocated from the very counts that are written.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"
#include "generators/Stairs.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kArcTwoPi = 6.2831855f;
constexpr float kNodeTolerance = 0.00001f;

enum : int
{
    kBack = 0,
    kFront = 1,
    kOuterWall = 2,
    kInnerWall = 3,
    kBeginCap = 4,
    kEndCap = 5,
    kPieceCount = 6,
};

// Segment types of an outline node: the four edges (even) and the four corner arcs (odd).
enum : int
{
    kRightEdge = 0,
    kUpperRightArc = 1,
    kTopEdge = 2,
    kUpperLeftArc = 3,
    kLeftEdge = 4,
    kLowerLeftArc = 5,
    kBottomEdge = 6,
    kLowerRightArc = 7,
};

struct Node
{
    int type = 0;
    float x = 0, y = 0, nx = 0, ny = 0, t = 0;
};

struct WorkVertex
{
    D3DXVECTOR3 position, normal;
    float u = 0, v = 0;
    int mode = 0;
    int piece = 0;
};

struct WorkFace
{
    uint32_t a = 0, b = 0, c = 0;
    int piece = 0;
};

void Normalise2(float& x, float& y, float fallbackX, float fallbackY)
{
    const float length = std::sqrt(x * x + y * y);
    if (length > 0)
    {
        x /= length;
        y /= length;
    }
    else
    {
        x = fallbackX;
        y = fallbackY;
    }
}

bool Near2(float x, float y, float ex, float ey)
{
    return std::fabs(x - ex) <= kNodeTolerance && std::fabs(y - ey) <= kNodeTolerance;
}

// The type of an interpolated node from its outward normal.
int TypeFromOutwardNormal(float nx, float ny)
{
    if (Near2(nx, ny, 1, 0)) return kRightEdge;
    if (Near2(nx, ny, 0, 1)) return kTopEdge;
    if (Near2(nx, ny, -1, 0)) return kLeftEdge;
    if (Near2(nx, ny, 0, -1)) return kBottomEdge;
    if (nx >= 0) return ny >= 0 ? kUpperRightArc : kLowerRightArc;
    return ny >= 0 ? kUpperLeftArc : kLowerLeftArc;
}

// Cumulative fractions of an open polyline's length (0 everywhere without length); with closed,
// the closing segment counts in the total. False when the polyline has no length.
bool PathFractions(std::vector<Node>& nodes, bool closed)
{
    const size_t n = nodes.size();
    std::vector<double> along(n, 0.0);
    double total = 0;
    for (size_t i = 1; i < n; ++i)
    {
        total += std::hypot(double(nodes[i].x) - nodes[i - 1].x, double(nodes[i].y) - nodes[i - 1].y);
        along[i] = total;
    }
    if (closed && n > 1)
        total += std::hypot(double(nodes[0].x) - nodes[n - 1].x, double(nodes[0].y) - nodes[n - 1].y);
    for (size_t i = 0; i < n; ++i)
        nodes[i].t = total > 0 ? float(along[i] / total) : 0.0f;
    return total > 0;
}

// The point at fraction s of the segment from node a to node b (whose fractions are ta, tb),
// with the interpolated normal and the type of its outward direction (inner outlines negate).
Node Interpolate(const Node& a, const Node& b, float ta, float tb, float s, bool inner)
{
    const float f = tb != ta ? (s - ta) / (tb - ta) : 0.0f;
    Node out;
    out.x = a.x + (b.x - a.x) * f;
    out.y = a.y + (b.y - a.y) * f;
    out.nx = a.nx + (b.nx - a.nx) * f;
    out.ny = a.ny + (b.ny - a.ny) * f;
    Normalise2(out.nx, out.ny, a.nx, a.ny);
    out.type = inner ? TypeFromOutwardNormal(-out.nx, -out.ny) : TypeFromOutwardNormal(out.nx, out.ny);
    return out;
}

struct Frame
{
    float W = 0, L = 0;
    float Lw = 0, Mw = 0;
    bool topSquare = false, bottomSquare = false;
};

// Square outer corners: arc nodes slide along their normals to the outer rectangle, then a pair
// of nodes turning a corner both snap to it.
void SquareOuterCorners(std::vector<Node>& outer, const Frame& f, bool closed)
{
    for (Node& node : outer)
    {
        if (!(node.type & 1)) continue;
        const bool upper = node.type == kUpperRightArc || node.type == kUpperLeftArc;
        if (upper ? !f.topSquare : !f.bottomSquare) continue;
        float tx = 0, ty = 0;
        switch (node.type)
        {
        case kUpperRightArc: tx = f.W, ty = f.L; break;
        case kUpperLeftArc: tx = 0, ty = f.L; break;
        case kLowerLeftArc: tx = 0, ty = 0; break;
        default: tx = f.W, ty = 0; break;
        }
        const float dx = tx - node.x, dy = ty - node.y;
        const float cross = dy * node.nx - dx * node.ny;
        const bool crossRule =
            (node.type == kUpperRightArc || node.type == kLowerLeftArc) ? cross >= 0 : cross < 0;
        if (node.nx != 0 && crossRule)
        {
            const float factor = dx / node.nx;
            node.x = tx;
            node.y += factor * node.ny;
            node.nx = node.nx > 0 ? 1.0f : -1.0f;
            node.ny = 0;
        }
        else
        {
            const float factor = node.ny != 0 ? dy / node.ny : 1.0f;
            node.x += factor * node.nx;
            node.y = node.ny != 0 ? ty : node.y + factor * node.ny;
            node.nx = 0;
            node.ny = node.ny >= 0 ? 1.0f : -1.0f;
        }
    }
    const size_t n = outer.size();
    for (size_t i = 0; i + 1 < n; ++i)
    {
        Node &a = outer[i], &b = outer[i + 1];
        float cx = 0, cy = 0;
        bool snap = false;
        if (f.topSquare && Near2(a.nx, a.ny, 1, 0) && Near2(b.nx, b.ny, 0, 1))
            cx = f.W, cy = f.L, snap = true;
        else if (f.topSquare && Near2(a.nx, a.ny, 0, 1) && Near2(b.nx, b.ny, -1, 0))
            cx = 0, cy = f.L, snap = true;
        else if (f.bottomSquare && Near2(a.nx, a.ny, -1, 0) && Near2(b.nx, b.ny, 0, -1))
            cx = 0, cy = 0, snap = true;
        else if (f.bottomSquare && Near2(a.nx, a.ny, 0, -1) && Near2(b.nx, b.ny, 1, 0))
        {
            cx = f.W, cy = 0, snap = true;
            // The closed sub-path's last node repeats node 0: both stay one point.
            if (closed && i + 2 == n) outer[0].x = cx, outer[0].y = cy;
        }
        if (!snap) continue;
        a.x = b.x = cx;
        a.y = b.y = cy;
    }
}

// The grid writer: vertices and faces into the work arrays, degenerate triangles left out.
class GridWriter
{
public:
    GridWriter(std::vector<WorkVertex>& vertices, std::vector<WorkFace>& faces, float eps, bool negW,
               bool negL, bool negT, float zs)
        : m_vertices(vertices), m_faces(faces), m_eps(eps), m_negW(negW), m_negL(negL), m_negT(negT), m_zs(zs)
    {
        m_mirrorFlip = ((int(negW) + int(negL) + int(negT)) & 1) != 0;
    }
    void Vertex(int piece, int mode, D3DXVECTOR3 p, D3DXVECTOR3 n, float u, float v)
    {
        if (m_negW) p.x = -p.x, n.x = -n.x;
        if (m_negL) p.y = -p.y, n.y = -n.y;
        if (m_negT) p.z = -p.z, n.z = -n.z;
        p.z -= m_zs;
        m_vertices.push_back({p, n, u, v, mode, piece});
    }
    // Joins the column that starts at previous (rows + 1 vertices) with the one after it.
    void Join(int piece, uint32_t previous, int rows)
    {
        bool flag = piece == kFront || piece == kInnerWall || piece == kBeginCap;
        if (m_mirrorFlip) flag = !flag;
        const uint32_t n = uint32_t(rows);
        for (uint32_t m = 0; m < n; ++m)
        {
            const uint32_t b = previous + m;
            if (flag)
            {
                Face(piece, b, b + 1, b + n + 2);
                Face(piece, b, b + n + 2, b + n + 1);
            }
            else
            {
                Face(piece, b, b + n + 2, b + 1);
                Face(piece, b, b + n + 1, b + n + 2);
            }
        }
    }
    uint32_t Count() const { return uint32_t(m_vertices.size()); }

private:
    void Face(int piece, uint32_t a, uint32_t b, uint32_t c)
    {
        if (qk_IsTriangleDegenerate(&m_vertices[a].position, &m_vertices[b].position, &m_vertices[c].position,
                                    m_eps))
            return;
        m_faces.push_back({a, b, c, piece});
    }
    std::vector<WorkVertex>& m_vertices;
    std::vector<WorkFace>& m_faces;
    float m_eps;
    bool m_negW, m_negL, m_negT, m_mirrorFlip;
    float m_zs;
};

// The parameters as read, and the frame's sizes, stretch and corner arcs.
struct ArchShape
{
    float W = 0, L = 0, T = 0, wall1 = 0, wall2 = 0, bottomRad1 = 0, bottomRad2 = 0, sb = 0, ib = 0;
    float topRad1 = 0, topRad2 = 0, st = 0, it = 0, start = 0, total = 0;
    bool bottomSquare = false, topSquare = false, keepAngles = false;
    int C = 1, D = 1, E = 1, F = 1, Nr = 1, Nt = 1;
    bool enabled[kPieceCount] = {};
    float innerAngle = 0, innerTaper = 0, outerTaper = 0, offset1 = 0, offset2 = 0, offset3 = 0;
    bool twoSided = false, flipSides = false, separate = false;
    // The thicknesses at the opening and outside, the z placements, the mirrors.
    float tin = 0, tout = 0, zs = 0, dt = 0, eps = 0;
    bool negW = false, negL = false, negT = false;
    // The walls and the opening.
    float Lw = 0, Mw = 0, Q = 0, R = 0;
    // The stretch built.
    bool closed = false;
    float end = 0;
    // The corner arcs' radii and their spans.
    float rxb = 0, ryb = 0, rxt = 0, ryt = 0, dxb = 0, dyb = 0, dxt = 0, dyt = 0;
    // The layer box of the outer outline.
    float boxX0 = 0, boxY0 = 0, boxW = 1, boxH = 1;
};

void ReadParameters(vn_ParamList& p, ArchShape& ar)
{
    ar.W = p.ReadNextFloat();
    ar.L = p.ReadNextFloat();
    ar.T = p.ReadNextFloat();
    ar.wall1 = p.ReadNextFloat() * 0.01f;
    ar.wall2 = p.ReadNextFloat() * 0.01f;
    ar.bottomRad1 = p.ReadNextFloat() * 0.01f;
    ar.bottomRad2 = p.ReadNextFloat() * 0.01f;
    ar.sb = p.ReadNextFloat() * kGenDegrees;
    ar.ib = p.ReadNextFloat() * kGenDegrees;
    ar.bottomSquare = p.ReadNextBool();
    ar.topRad1 = p.ReadNextFloat() * 0.01f;
    ar.topRad2 = p.ReadNextFloat() * 0.01f;
    ar.st = p.ReadNextFloat() * kGenDegrees;
    ar.it = p.ReadNextFloat() * kGenDegrees;
    ar.topSquare = p.ReadNextBool();
    ar.keepAngles = p.ReadNextBool();
    ar.C = std::max(p.ReadNextInt(), 1);
    ar.D = std::max(p.ReadNextInt(), 1);
    ar.E = std::max(p.ReadNextInt(), 1);
    ar.F = std::max(p.ReadNextInt(), 1);
    ar.Nr = std::max(p.ReadNextInt(), 1);
    ar.Nt = std::max(p.ReadNextInt(), 1);
    ar.start = p.ReadNextFloat() * 0.01f;
    ar.total = p.ReadNextFloat() * 0.01f;
    for (bool& e : ar.enabled)
        e = p.ReadNextBool();
    ar.innerAngle = p.ReadNextFloat() * kGenDegrees;
    ar.innerTaper = p.ReadNextFloat() * 0.01f;
    ar.outerTaper = p.ReadNextFloat() * 0.01f;
    ar.offset1 = p.ReadNextFloat() * 0.01f;
    ar.offset2 = p.ReadNextFloat() * 0.01f;
    ar.offset3 = p.ReadNextFloat() * 0.01f;
    ar.twoSided = p.ReadNextBool();
    ar.flipSides = p.ReadNextBool();
    ar.separate = p.ReadNextBool();
}

bool SizesAreNumbers(const ArchShape& ar)
{

    for (float value :
         {ar.W,     ar.L,          ar.T,          ar.wall1,      ar.wall2,   ar.bottomRad1, ar.bottomRad2,
          ar.sb,    ar.ib,         ar.topRad1,    ar.topRad2,    ar.st,      ar.it,         ar.start,
          ar.total, ar.innerAngle, ar.innerTaper, ar.outerTaper, ar.offset1, ar.offset2,    ar.offset3})
        if (!std::isfinite(value)) return false;
    return true;
}

// "Outer length" 0: a flat two-sided strip W by T.
bool MakeFlatStrip(vn_Object* object, const ArchShape& ar)
{
    if (!qk_MakePlaneMesh(object, ar.W, ar.T, ar.Nr, ar.Nt, true, false, false, false)) return false;
    if (object->LockVertices())
    {
        for (uint32_t i = 0; i < object->vertexCount; ++i)
        {
            D3DXVECTOR3 v;
            if (!object->GetVertexPosition(i, &v)) continue;
            v.x += ar.W / 2;
            v.y -= ar.T / 2;
            object->SetVertexPosition(i, &v);
        }
        object->UnlockVertices(false);
    }
    return true;
}

// The thicknesses, mirrors, walls and opening; false for a frame without width or length.
bool MeasureFrame(ArchShape& ar)
{
    ar.tin = ar.T * (1 + ar.innerTaper);
    ar.tout = ar.T * (1 + ar.outerTaper);
    const float dq = std::max(ar.W, ar.L) * ar.offset3 - std::fabs(ar.T) * ar.innerTaper / 2;
    ar.zs = ar.T * ar.outerTaper / 2;
    ar.dt = dq + std::fabs(ar.T) * ar.outerTaper / 2;

    ar.negW = ar.W < 0;
    ar.negL = ar.L < 0;
    ar.negT = ar.tout < 0;
    ar.W = std::fabs(ar.W);
    ar.L = std::fabs(ar.L);
    ar.tout = std::fabs(ar.tout);
    ar.tin = std::fabs(ar.tin);
    if (!(ar.W > 0) || !(ar.L > 0)) return false;
    ar.eps = 0.00001f * std::max({ar.W, ar.L, ar.tout, ar.tin});

    // Walls and the opening.
    ar.Lw = std::fabs(ar.W * ar.wall1);
    ar.Mw = std::fabs(ar.L * ar.wall2);
    if (ar.Lw > ar.W - ar.Lw) ar.Lw = ar.W / 2;
    if (ar.Mw > ar.L - ar.Mw) ar.Mw = ar.L / 2;
    ar.Q = ar.W - 2 * ar.Lw;
    ar.R = ar.L - 2 * ar.Mw;
    return true;
}

// The stretch of the way round that is built; false for none.
bool SettleStretch(ArchShape& ar)
{
    ar.closed = false;
    if (std::fabs(ar.total) >= 1)
    {
        ar.closed = true;
        ar.start = 0;
        ar.total = 1;
    }
    else
    {
        if (ar.total < 0)
        {
            ar.start += ar.total;
            ar.total = -ar.total;
        }
        ar.start = ar.start - std::trunc(ar.start);
        if (ar.start < 0) ar.start += 1;
        if (ar.total < 0.00001f) return false;
    }
    ar.end = ar.start + ar.total;
    return true;
}

// The corner arcs: their angles kept in the quarter, their radii limited to the opening.
void FitCornerArcs(ArchShape& ar)
{
    if (ar.keepAngles)
    {
        ar.sb = std::clamp(ar.sb, 0.0f, kHalfPi);
        ar.ib = std::clamp(ar.ib, 0.0f, kHalfPi - ar.sb);
        ar.st = std::clamp(ar.st, 0.0f, kHalfPi);
        ar.it = std::clamp(ar.it, 0.0f, kHalfPi - ar.st);
    }
    ar.rxb = std::fabs(ar.bottomRad1 * ar.W);
    ar.ryb = std::fabs(ar.rxb * ar.bottomRad2);
    ar.rxt = std::fabs(ar.topRad1 * ar.W);
    ar.ryt = std::fabs(ar.rxt * ar.topRad2);
    if (ar.Q < ar.eps || ar.R < ar.eps)
        ar.rxb = ar.ryb = ar.rxt = ar.ryt = 0;
    else
    {
        auto limitChord = [&](float& rx, float& ry, float s, float i)
        {
            const float dx = (std::cos(s) - std::cos(s + i)) * rx;
            const float ratio = 2 * dx / ar.Q;
            if (ratio > 1)
            {
                rx /= ratio;
                ry /= ratio;
            }
        };
        limitChord(ar.rxb, ar.ryb, ar.sb, ar.ib);
        limitChord(ar.rxt, ar.ryt, ar.st, ar.it);
        const float rise = ((std::sin(ar.sb + ar.ib) - std::sin(ar.sb)) * ar.ryb +
                            (std::sin(ar.st + ar.it) - std::sin(ar.st)) * ar.ryt) /
                           ar.R;
        if (rise > 1)
        {
            ar.rxb /= rise;
            ar.ryb /= rise;
            ar.rxt /= rise;
            ar.ryt /= rise;
        }
        if (ar.rxb < ar.eps || ar.ryb < ar.eps) ar.rxb = ar.ryb = 0;
        if (ar.rxt < ar.eps || ar.ryt < ar.eps) ar.rxt = ar.ryt = 0;
    }
    ar.dxb = (std::cos(ar.sb) - std::cos(ar.sb + ar.ib)) * ar.rxb;
    ar.dyb = (std::sin(ar.sb + ar.ib) - std::sin(ar.sb)) * ar.ryb;
    ar.dxt = (std::cos(ar.st) - std::cos(ar.st + ar.it)) * ar.rxt;
    ar.dyt = (std::sin(ar.st + ar.it) - std::sin(ar.st)) * ar.ryt;
}

// The inner outline, counter-clockwise from the lower right.
std::vector<Node> TraceInner(const ArchShape& ar)
{
    std::vector<Node> inner;
    inner.reserve(size_t(2 * (ar.C + ar.D + ar.E + ar.F)));
    auto edge = [&](float x, float y, float stepX, float stepY, int count, float nx, float ny, int type)
    {
        for (int k = 0; k <= count; ++k)
            inner.push_back({type, x + stepX * float(k), y + stepY * float(k), nx, ny, 0});
    };
    auto arc = [&](float from, float sweep, int segments, float rx, float ry, int type)
    {
        const Node base = inner.back();
        for (int k = 1; k < segments; ++k)
        {
            const float phi = from + float(k) * sweep / float(segments);
            float nx = -ry * std::cos(phi), ny = -rx * std::sin(phi);
            Normalise2(nx, ny, -std::cos(phi), -std::sin(phi));
            inner.push_back({type, base.x + rx * (std::cos(phi) - std::cos(from)),
                             base.y + ry * (std::sin(phi) - std::sin(from)), nx, ny, 0});
        }
    };
    const float sideStep = (ar.R - ar.dyb - ar.dyt) / float(ar.E);
    edge(ar.W - ar.Lw, ar.Mw + ar.dyb, 0, sideStep, ar.E, -1, 0, kRightEdge);
    arc(ar.st, ar.it, ar.D, ar.rxt, ar.ryt, kUpperRightArc);
    edge(ar.W - ar.Lw - ar.dxt, ar.L - ar.Mw, -(ar.Q - 2 * ar.dxt) / float(ar.F), 0, ar.F, 0, -1, kTopEdge);
    arc(kPi - ar.st - ar.it, ar.it, ar.D, ar.rxt, ar.ryt, kUpperLeftArc);
    edge(ar.Lw, ar.L - ar.Mw - ar.dyt, 0, -sideStep, ar.E, 1, 0, kLeftEdge);
    arc(kPi + ar.sb, ar.ib, ar.C, ar.rxb, ar.ryb, kLowerLeftArc);
    edge(ar.Lw + ar.dxb, ar.Mw, (ar.Q - 2 * ar.dxb) / float(ar.F), 0, ar.F, 0, 1, kBottomEdge);
    arc(kArcTwoPi - ar.sb - ar.ib, ar.ib, ar.C, ar.rxb, ar.ryb, kLowerRightArc);
    return inner;
}

// The outer outline from the inner one: the edges moved out by the walls, the arcs' nodes round
// quarter turns, their normals across their neighbours.
std::vector<Node> TraceOuter(const ArchShape& ar, const std::vector<Node>& inner)
{
    const size_t count = inner.size();
    std::vector<Node> outer(count);
    int run = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Node& n = inner[i];
        Node& o = outer[i];
        o.type = n.type;
        o.nx = -n.nx;
        o.ny = -n.ny;
        if (!(n.type & 1))
        {
            run = 0;
            o.x = n.x - ar.Lw * n.nx;
            o.y = n.y - ar.Mw * n.ny;
            continue;
        }
        ++run;
        const int corner = (n.type - 1) / 2;
        const int segments = n.type <= kUpperLeftArc ? ar.D : ar.C;
        const float psi = float(run) * kHalfPi / float(segments) + float(corner) * kHalfPi;
        o.x = n.x + ar.Lw * std::cos(psi);
        o.y = n.y + ar.Mw * std::sin(psi);
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (!(outer[i].type & 1)) continue;
        const Node &prev = outer[(i + count - 1) % count], &next = outer[(i + 1) % count];
        float nx = next.y - prev.y, ny = prev.x - next.x;
        Normalise2(nx, ny, outer[i].nx, outer[i].ny);
        outer[i].nx = nx;
        outer[i].ny = ny;
    }
    return outer;
}

// The layer box of the outer outline (the rounded outer corners' reach when the angles are not
// kept).
void LayerBox(ArchShape& ar, const std::vector<Node>& outer)
{
    float boxX0 = 0, boxY0 = 0, boxX1 = ar.W, boxY1 = ar.L;
    if (!ar.keepAngles)
        for (const Node& o : outer)
        {
            if (!(o.type & 1)) continue;
            const bool upper = o.type <= kUpperLeftArc;
            if (upper ? ar.topSquare : ar.bottomSquare) continue;
            boxX0 = std::min(boxX0, o.x);
            boxY0 = std::min(boxY0, o.y);
            boxX1 = std::max(boxX1, o.x);
            boxY1 = std::max(boxY1, o.y);
        }
    ar.boxW = boxX1 - boxX0 != 0 ? boxX1 - boxX0 : 1.0f;
    ar.boxH = boxY1 - boxY0 != 0 ? boxY1 - boxY0 : 1.0f;
    ar.boxX0 = boxX0;
    ar.boxY0 = boxY0;
}

// The sub-paths of both outlines over the stretch: the whole closed outlines, or the nodes within
// the stretch with its ends interpolated.
void SubPaths(const ArchShape& ar, const std::vector<Node>& inner, const std::vector<Node>& outer,
              std::vector<Node>& subInner, std::vector<Node>& subOuter)
{
    const size_t count = inner.size();
    if (ar.closed)
    {
        subInner = inner;
        subOuter = outer;
        subInner.push_back(inner[0]);
        subOuter.push_back(outer[0]);
    }
    else
    {
        size_t c = 0;
        for (size_t i = 0; i < count; ++i)
            if (outer[i].t <= ar.start) c = i;
        auto fraction = [&](size_t j) { return outer[j % count].t + float(j / count); };
        size_t last = c; // the last node within the stretch
        while (last + 1 - c <= count && fraction(last + 1) <= ar.end)
            ++last;
        for (int which = 0; which < 2; ++which)
        {
            const std::vector<Node>& from = which ? inner : outer;
            std::vector<Node>& to = which ? subInner : subOuter;
            to.push_back(
                Interpolate(from[c], from[(c + 1) % count], fraction(c), fraction(c + 1), ar.start, which));
            for (size_t j = c + 1; j <= last; ++j)
                to.push_back(from[j % count]);
            to.push_back(Interpolate(from[last % count], from[(last + 1) % count], fraction(last),
                                     fraction(last + 1), ar.end, which));
        }
    }
}

// The opening turned by "Inner Angle" and shifted by the offsets.
void MoveOpening(const ArchShape& ar, std::vector<Node>& subInner)
{
    if (std::fabs(ar.innerAngle) > 0.00001f)
    {
        const float c = std::cos(ar.innerAngle), s = std::sin(ar.innerAngle);
        for (Node& n : subInner)
        {
            const float x = n.x - ar.W / 2, y = n.y - ar.L / 2;
            n.x = ar.W / 2 + x * c - y * s;
            n.y = ar.L / 2 + x * s + y * c;
            const float nx = n.nx * c - n.ny * s, ny = n.nx * s + n.ny * c;
            n.nx = nx;
            n.ny = ny;
        }
    }
    const float shiftX = ar.offset1 * ar.W, shiftY = ar.offset2 * ar.L;
    if (std::fabs(shiftX) > ar.eps || std::fabs(shiftY) > ar.eps)
        for (Node& n : subInner)
        {
            n.x += shiftX;
            n.y += shiftY;
        }
}

// The pieces a closed, flat or wall-less frame leaves out.
void GatePieces(ArchShape& ar)
{
    bool* enabled = ar.enabled;
    if (ar.closed && (ar.Q < ar.eps || ar.R < ar.eps)) enabled[kInnerWall] = false;
    if (!ar.topSquare && !ar.bottomSquare && ar.Lw < ar.eps && ar.Mw < ar.eps)
        enabled[kBack] = enabled[kFront] = enabled[kBeginCap] = enabled[kEndCap] = false;
    if (ar.tout < ar.eps) enabled[kOuterWall] = false;
    if (ar.tin < ar.eps) enabled[kInnerWall] = false;
    if (ar.closed || (ar.tout < ar.eps && ar.tin < ar.eps)) enabled[kBeginCap] = enabled[kEndCap] = false;
}

// The back or the front: columns across the frame from the inner to the outer outline.
void WriteFacePiece(const ArchShape& ar, GridWriter& grid, int piece, const std::vector<Node>& subInner,
                    const std::vector<Node>& subOuter)
{
    const size_t columns = subOuter.size();
    for (size_t j = 0; j < columns; ++j)
    {
        const Node &a = subInner[j], &b = subOuter[j];
        const float zi = piece == kBack ? ar.dt : ar.dt + ar.tin, zo = piece == kBack ? 0.0f : ar.tout;
        const float dx = b.x - a.x, dy = b.y - a.y, dz = zo - zi;
        D3DXVECTOR3 n(-dz * dx, -dz * dy, dx * dx + dy * dy);
        if (D3DXVec3LengthSq(&n) > 0)
            D3DXVec3Normalize(&n, &n);
        else
            n = dz >= 0 ? D3DXVECTOR3(a.nx, a.ny, 0) : D3DXVECTOR3(b.nx, b.ny, 0);
        if (piece == kBack) n = -n;
        const uint32_t first = grid.Count();
        for (int r = 0; r <= ar.Nr; ++r)
        {
            const float g = float(r) / float(ar.Nr);
            const D3DXVECTOR3 position(a.x + dx * g, a.y + dy * g, zi + dz * g);
            grid.Vertex(piece, 0, position, n, (position.x - ar.boxX0) / ar.boxW,
                        (position.y - ar.boxY0) / ar.boxH);
        }
        if (j > 0) grid.Join(piece, first - uint32_t(ar.Nr + 1), ar.Nr);
    }
}

// The outer or the inner wall: columns up the thickness along its outline.
void WriteWallPiece(const ArchShape& ar, GridWriter& grid, int piece, const std::vector<Node>& subInner,
                    const std::vector<Node>& subOuter)
{
    const size_t columns = subOuter.size();
    const std::vector<Node>& path = piece == kOuterWall ? subOuter : subInner;
    const float z0 = piece == kOuterWall ? 0.0f : ar.dt, height = piece == kOuterWall ? ar.tout : ar.tin;
    for (size_t j = 0; j < columns; ++j)
    {
        const Node& a = path[j];
        float v = ar.total * a.t + ar.start;
        while (v > 1)
            v -= 1;
        const uint32_t first = grid.Count();
        for (int r = 0; r <= ar.Nt; ++r)
            grid.Vertex(piece, 1, D3DXVECTOR3(a.x, a.y, z0 + height * float(r) / float(ar.Nt)),
                        D3DXVECTOR3(a.nx, a.ny, 0), float(r) / float(ar.Nt), v);
        if (j > 0) grid.Join(piece, first - uint32_t(ar.Nt + 1), ar.Nt);
    }
}

// A cap at the beginning or the end of a stretch.
void WriteCapPiece(const ArchShape& ar, GridWriter& grid, int piece, const std::vector<Node>& subInner,
                   const std::vector<Node>& subOuter)
{
    const size_t columns = subOuter.size();
    const size_t at = piece == kBeginCap ? 0 : columns - 1;
    const Node &a = subInner[at], &b = subOuter[at];
    const float dx = b.x - a.x, dy = b.y - a.y;
    float nx = piece == kBeginCap ? dy : -dy, ny = piece == kBeginCap ? -dx : dx;
    Normalise2(nx, ny, 0, 0);
    for (int j = 0; j <= ar.Nt; ++j)
    {
        const float g = float(j) / float(ar.Nt);
        const float zi = g * ar.tin + ar.dt, zo = g * ar.tout;
        const uint32_t first = grid.Count();
        for (int r = 0; r <= ar.Nr; ++r)
        {
            const float h = float(r) / float(ar.Nr);
            grid.Vertex(piece, 1, D3DXVECTOR3(a.x + dx * h, a.y + dy * h, zi + (zo - zi) * h),
                        D3DXVECTOR3(nx, ny, 0), h, g);
        }
        if (j > 0) grid.Join(piece, first - uint32_t(ar.Nr + 1), ar.Nr);
    }
}

// The storage from the counts just made: the vertices (stood upright for the Archway) and faces
// with their layers and pieces.
bool StoreMesh(vn_Object* object, const ArchShape& ar, std::vector<WorkVertex>& vertices,
               const std::vector<WorkFace>& faces, bool archway)
{
    if (!qk_AllocateCounted(object, uint64_t(vertices.size()) * qk_BackVertexFactor(object, ar.twoSided),
                            uint64_t(faces.size()) * (ar.twoSided ? 2u : 1u),
                            archway ? "Archway" : "Rounded Frame"))
        return false;
    if (ar.separate) object->SetMaterialSlotCount(kPieceCount, false);
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(ar.W / 2, ar.L / 2, ar.T / 2);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    object->LockVertices();
    object->LockIndices();
    object->LockFaceAttributes();
    D3DXMATRIX upright;
    D3DXMatrixRotationX(&upright, kHalfPi);
    const bool normals = object->normalOffset >= 0;
    for (uint32_t i = 0; i < uint32_t(vertices.size()); ++i)
    {
        WorkVertex& w = vertices[i];
        if (archway)
        {
            D3DXVec3TransformCoord(&w.position, &w.position, &upright);
            D3DXVec3TransformNormal(&w.normal, &w.normal, &upright);
        }
        object->SetVertexPosition(i, &w.position);
        if (normals) object->SetVertexNormal(i, &w.normal);
        qk_ApplyUVWrapsToLocalUV(object, w.u, w.v, i, w.mode, layers, ar.separate, w.piece);
    }
    for (uint32_t f = 0; f < uint32_t(faces.size()); ++f)
    {
        object->SetFaceIndices(f, faces[f].a, faces[f].b, faces[f].c);
        if (object->attributesLocked)
            object->SetFaceAttribute(f, ar.separate ? uint32_t(faces[f].piece) : 0u);
    }
    qk_FinishSolid(object, layers, ar.twoSided, false, true, ar.flipSides);
    return true;
}

} // namespace

namespace
{
bool BuildArchway(vn_Object* object, bool archway)
{
    ArchShape ar;
    ReadParameters(*object->params, ar);
    if (!SizesAreNumbers(ar))
    {
        object->ReleaseGeometry();
        return false;
    }
    if (ar.L == 0) return MakeFlatStrip(object, ar);
    if (!MeasureFrame(ar) || !SettleStretch(ar))
    {
        object->ReleaseGeometry();
        return false;
    }
    FitCornerArcs(ar);
    std::vector<Node> inner = TraceInner(ar);
    std::vector<Node> outer = TraceOuter(ar, inner);
    LayerBox(ar, outer);
    if (!PathFractions(outer, true))
    {
        object->ReleaseGeometry();
        return false;
    }
    for (size_t i = 0; i < inner.size(); ++i)
        inner[i].t = outer[i].t;
    std::vector<Node> subInner, subOuter;
    SubPaths(ar, inner, outer, subInner, subOuter);
    Frame frame{ar.W, ar.L, ar.Lw, ar.Mw, ar.topSquare, ar.bottomSquare};
    SquareOuterCorners(subOuter, frame, ar.closed);
    PathFractions(subOuter, false);
    PathFractions(subInner, false);
    MoveOpening(ar, subInner);
    GatePieces(ar);

    // The grids, piece by piece.
    std::vector<WorkVertex> vertices;
    std::vector<WorkFace> faces;
    GridWriter grid(vertices, faces, ar.eps, ar.negW, ar.negL, ar.negT, ar.zs);
    for (int piece = 0; piece < kPieceCount; ++piece)
    {
        if (!ar.enabled[piece]) continue;
        if (piece == kBack || piece == kFront)
            WriteFacePiece(ar, grid, piece, subInner, subOuter);
        else if (piece == kOuterWall || piece == kInnerWall)
            WriteWallPiece(ar, grid, piece, subInner, subOuter);
        else
            WriteCapPiece(ar, grid, piece, subInner, subOuter);
    }
    return StoreMesh(object, ar, vertices, faces, archway);
}
} // namespace

bool qk_BuildArchway(vn_Object* object, const vn_BuildArgs&)
{
    return BuildArchway(object, true);
}

bool qk_BuildRoundedFrame(vn_Object* object, const vn_BuildArgs&)
{
    return BuildArchway(object, false);
}
