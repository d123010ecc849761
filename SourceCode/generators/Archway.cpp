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
} // namespace

namespace
{
bool BuildArchway(vn_Object* object, bool archway)
{
    vn_ParamList& p = *object->params;
    float W = p.ReadNextFloat();
    float L = p.ReadNextFloat();
    const float T = p.ReadNextFloat();
    const float wall1 = p.ReadNextFloat() * 0.01f, wall2 = p.ReadNextFloat() * 0.01f;
    const float bottomRad1 = p.ReadNextFloat() * 0.01f, bottomRad2 = p.ReadNextFloat() * 0.01f;
    float sb = p.ReadNextFloat() * kGenDegrees, ib = p.ReadNextFloat() * kGenDegrees;
    const bool bottomSquare = p.ReadNextBool();
    const float topRad1 = p.ReadNextFloat() * 0.01f, topRad2 = p.ReadNextFloat() * 0.01f;
    float st = p.ReadNextFloat() * kGenDegrees, it = p.ReadNextFloat() * kGenDegrees;
    const bool topSquare = p.ReadNextBool();
    const bool keepAngles = p.ReadNextBool();
    const int C = std::max(p.ReadNextInt(), 1), D = std::max(p.ReadNextInt(), 1);
    const int E = std::max(p.ReadNextInt(), 1), F = std::max(p.ReadNextInt(), 1);
    const int Nr = std::max(p.ReadNextInt(), 1), Nt = std::max(p.ReadNextInt(), 1);
    float start = p.ReadNextFloat() * 0.01f, total = p.ReadNextFloat() * 0.01f;
    bool enabled[kPieceCount];
    for (bool& e : enabled)
        e = p.ReadNextBool();
    const float innerAngle = p.ReadNextFloat() * kGenDegrees;
    const float innerTaper = p.ReadNextFloat() * 0.01f, outerTaper = p.ReadNextFloat() * 0.01f;
    const float offset1 = p.ReadNextFloat() * 0.01f, offset2 = p.ReadNextFloat() * 0.01f;
    const float offset3 = p.ReadNextFloat() * 0.01f;
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();

    for (float value :
         {W,  L,  T,     wall1, wall2,      bottomRad1, bottomRad2, sb,      ib,      topRad1, topRad2,
          st, it, start, total, innerAngle, innerTaper, outerTaper, offset1, offset2, offset3})
        if (!std::isfinite(value))
        {
            object->ReleaseGeometry();
            return false;
        }

    // "Outer length" 0: a flat two-sided strip W by T.
    if (L == 0)
    {
        if (!qk_MakePlaneMesh(object, W, T, Nr, Nt, true, false, false, false)) return false;
        if (object->LockVertices())
        {
            for (uint32_t i = 0; i < object->vertexCount; ++i)
            {
                D3DXVECTOR3 v;
                if (!object->GetVertexPosition(i, &v)) continue;
                v.x += W / 2;
                v.y -= T / 2;
                object->SetVertexPosition(i, &v);
            }
            object->UnlockVertices(false);
        }
        return true;
    }

    // Thicknesses and the z placement of the inner edge.
    float tin = T * (1 + innerTaper), tout = T * (1 + outerTaper);
    const float dq = std::max(W, L) * offset3 - std::fabs(T) * innerTaper / 2;
    const float zs = T * outerTaper / 2;
    const float dt = dq + std::fabs(T) * outerTaper / 2;

    const bool negW = W < 0, negL = L < 0, negT = tout < 0;
    W = std::fabs(W);
    L = std::fabs(L);
    tout = std::fabs(tout);
    tin = std::fabs(tin);
    if (!(W > 0) || !(L > 0))
    {
        object->ReleaseGeometry();
        return false;
    }
    const float eps = 0.00001f * std::max({W, L, tout, tin});

    // Walls and the opening.
    float Lw = std::fabs(W * wall1), Mw = std::fabs(L * wall2);
    if (Lw > W - Lw) Lw = W / 2;
    if (Mw > L - Mw) Mw = L / 2;
    const float Q = W - 2 * Lw, R = L - 2 * Mw;

    // The stretch built.
    bool closed = false;
    if (std::fabs(total) >= 1)
    {
        closed = true;
        start = 0;
        total = 1;
    }
    else
    {
        if (total < 0)
        {
            start += total;
            total = -total;
        }
        start = start - std::trunc(start);
        if (start < 0) start += 1;
        if (total < 0.00001f)
        {
            object->ReleaseGeometry();
            return false;
        }
    }
    const float end = start + total;

    // Corner arcs.
    if (keepAngles)
    {
        sb = std::clamp(sb, 0.0f, kHalfPi);
        ib = std::clamp(ib, 0.0f, kHalfPi - sb);
        st = std::clamp(st, 0.0f, kHalfPi);
        it = std::clamp(it, 0.0f, kHalfPi - st);
    }
    float rxb = std::fabs(bottomRad1 * W), ryb = std::fabs(rxb * bottomRad2);
    float rxt = std::fabs(topRad1 * W), ryt = std::fabs(rxt * topRad2);
    if (Q < eps || R < eps)
        rxb = ryb = rxt = ryt = 0;
    else
    {
        auto limitChord = [&](float& rx, float& ry, float s, float i)
        {
            const float dx = (std::cos(s) - std::cos(s + i)) * rx;
            const float ratio = 2 * dx / Q;
            if (ratio > 1)
            {
                rx /= ratio;
                ry /= ratio;
            }
        };
        limitChord(rxb, ryb, sb, ib);
        limitChord(rxt, ryt, st, it);
        const float rise =
            ((std::sin(sb + ib) - std::sin(sb)) * ryb + (std::sin(st + it) - std::sin(st)) * ryt) / R;
        if (rise > 1)
        {
            rxb /= rise;
            ryb /= rise;
            rxt /= rise;
            ryt /= rise;
        }
        if (rxb < eps || ryb < eps) rxb = ryb = 0;
        if (rxt < eps || ryt < eps) rxt = ryt = 0;
    }
    const float dxb = (std::cos(sb) - std::cos(sb + ib)) * rxb,
                dyb = (std::sin(sb + ib) - std::sin(sb)) * ryb;
    const float dxt = (std::cos(st) - std::cos(st + it)) * rxt,
                dyt = (std::sin(st + it) - std::sin(st)) * ryt;

    // The inner outline, counter-clockwise from the lower right.
    std::vector<Node> inner;
    inner.reserve(size_t(2 * (C + D + E + F)));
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
    const float sideStep = (R - dyb - dyt) / float(E);
    edge(W - Lw, Mw + dyb, 0, sideStep, E, -1, 0, kRightEdge);
    arc(st, it, D, rxt, ryt, kUpperRightArc);
    edge(W - Lw - dxt, L - Mw, -(Q - 2 * dxt) / float(F), 0, F, 0, -1, kTopEdge);
    arc(kPi - st - it, it, D, rxt, ryt, kUpperLeftArc);
    edge(Lw, L - Mw - dyt, 0, -sideStep, E, 1, 0, kLeftEdge);
    arc(kPi + sb, ib, C, rxb, ryb, kLowerLeftArc);
    edge(Lw + dxb, Mw, (Q - 2 * dxb) / float(F), 0, F, 0, 1, kBottomEdge);
    arc(kArcTwoPi - sb - ib, ib, C, rxb, ryb, kLowerRightArc);

    // The outer outline from the inner one.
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
            o.x = n.x - Lw * n.nx;
            o.y = n.y - Mw * n.ny;
            continue;
        }
        ++run;
        const int corner = (n.type - 1) / 2;
        const int segments = n.type <= kUpperLeftArc ? D : C;
        const float psi = float(run) * kHalfPi / float(segments) + float(corner) * kHalfPi;
        o.x = n.x + Lw * std::cos(psi);
        o.y = n.y + Mw * std::sin(psi);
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
    float boxX0 = 0, boxY0 = 0, boxX1 = W, boxY1 = L;
    if (!keepAngles)
        for (const Node& o : outer)
        {
            if (!(o.type & 1)) continue;
            const bool upper = o.type <= kUpperLeftArc;
            if (upper ? topSquare : bottomSquare) continue;
            boxX0 = std::min(boxX0, o.x);
            boxY0 = std::min(boxY0, o.y);
            boxX1 = std::max(boxX1, o.x);
            boxY1 = std::max(boxY1, o.y);
        }
    const float boxW = boxX1 - boxX0 != 0 ? boxX1 - boxX0 : 1.0f;
    const float boxH = boxY1 - boxY0 != 0 ? boxY1 - boxY0 : 1.0f;

    if (!PathFractions(outer, true))
    {
        object->ReleaseGeometry();
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        inner[i].t = outer[i].t;

    // The sub-path of both outlines.
    std::vector<Node> subInner, subOuter;
    if (closed)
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
            if (outer[i].t <= start) c = i;
        auto fraction = [&](size_t j) { return outer[j % count].t + float(j / count); };
        size_t last = c; // the last node within the stretch
        while (last + 1 - c <= count && fraction(last + 1) <= end)
            ++last;
        for (int which = 0; which < 2; ++which)
        {
            const std::vector<Node>& from = which ? inner : outer;
            std::vector<Node>& to = which ? subInner : subOuter;
            to.push_back(
                Interpolate(from[c], from[(c + 1) % count], fraction(c), fraction(c + 1), start, which));
            for (size_t j = c + 1; j <= last; ++j)
                to.push_back(from[j % count]);
            to.push_back(Interpolate(from[last % count], from[(last + 1) % count], fraction(last),
                                     fraction(last + 1), end, which));
        }
    }

    Frame frame{W, L, Lw, Mw, topSquare, bottomSquare};
    SquareOuterCorners(subOuter, frame, closed);
    PathFractions(subOuter, false);
    PathFractions(subInner, false);

    if (std::fabs(innerAngle) > 0.00001f)
    {
        const float c = std::cos(innerAngle), s = std::sin(innerAngle);
        for (Node& n : subInner)
        {
            const float x = n.x - W / 2, y = n.y - L / 2;
            n.x = W / 2 + x * c - y * s;
            n.y = L / 2 + x * s + y * c;
            const float nx = n.nx * c - n.ny * s, ny = n.nx * s + n.ny * c;
            n.nx = nx;
            n.ny = ny;
        }
    }
    const float shiftX = offset1 * W, shiftY = offset2 * L;
    if (std::fabs(shiftX) > eps || std::fabs(shiftY) > eps)
        for (Node& n : subInner)
        {
            n.x += shiftX;
            n.y += shiftY;
        }

    // Piece gating.
    if (closed && (Q < eps || R < eps)) enabled[kInnerWall] = false;
    if (!topSquare && !bottomSquare && Lw < eps && Mw < eps)
        enabled[kBack] = enabled[kFront] = enabled[kBeginCap] = enabled[kEndCap] = false;
    if (tout < eps) enabled[kOuterWall] = false;
    if (tin < eps) enabled[kInnerWall] = false;
    if (closed || (tout < eps && tin < eps)) enabled[kBeginCap] = enabled[kEndCap] = false;

    // The grids, piece by piece.
    std::vector<WorkVertex> vertices;
    std::vector<WorkFace> faces;
    GridWriter grid(vertices, faces, eps, negW, negL, negT, zs);
    const size_t columns = subOuter.size();
    for (int piece = 0; piece < kPieceCount; ++piece)
    {
        if (!enabled[piece]) continue;
        if (piece == kBack || piece == kFront)
        {
            for (size_t j = 0; j < columns; ++j)
            {
                const Node &a = subInner[j], &b = subOuter[j];
                const float zi = piece == kBack ? dt : dt + tin, zo = piece == kBack ? 0.0f : tout;
                const float dx = b.x - a.x, dy = b.y - a.y, dz = zo - zi;
                D3DXVECTOR3 n(-dz * dx, -dz * dy, dx * dx + dy * dy);
                if (D3DXVec3LengthSq(&n) > 0)
                    D3DXVec3Normalize(&n, &n);
                else
                    n = dz >= 0 ? D3DXVECTOR3(a.nx, a.ny, 0) : D3DXVECTOR3(b.nx, b.ny, 0);
                if (piece == kBack) n = -n;
                const uint32_t first = grid.Count();
                for (int r = 0; r <= Nr; ++r)
                {
                    const float g = float(r) / float(Nr);
                    const D3DXVECTOR3 position(a.x + dx * g, a.y + dy * g, zi + dz * g);
                    grid.Vertex(piece, 0, position, n, (position.x - boxX0) / boxW,
                                (position.y - boxY0) / boxH);
                }
                if (j > 0) grid.Join(piece, first - uint32_t(Nr + 1), Nr);
            }
        }
        else if (piece == kOuterWall || piece == kInnerWall)
        {
            const std::vector<Node>& path = piece == kOuterWall ? subOuter : subInner;
            const float z0 = piece == kOuterWall ? 0.0f : dt, height = piece == kOuterWall ? tout : tin;
            for (size_t j = 0; j < columns; ++j)
            {
                const Node& a = path[j];
                float v = total * a.t + start;
                while (v > 1)
                    v -= 1;
                const uint32_t first = grid.Count();
                for (int r = 0; r <= Nt; ++r)
                    grid.Vertex(piece, 1, D3DXVECTOR3(a.x, a.y, z0 + height * float(r) / float(Nt)),
                                D3DXVECTOR3(a.nx, a.ny, 0), float(r) / float(Nt), v);
                if (j > 0) grid.Join(piece, first - uint32_t(Nt + 1), Nt);
            }
        }
        else
        {
            const size_t at = piece == kBeginCap ? 0 : columns - 1;
            const Node &a = subInner[at], &b = subOuter[at];
            const float dx = b.x - a.x, dy = b.y - a.y;
            float nx = piece == kBeginCap ? dy : -dy, ny = piece == kBeginCap ? -dx : dx;
            Normalise2(nx, ny, 0, 0);
            for (int j = 0; j <= Nt; ++j)
            {
                const float g = float(j) / float(Nt);
                const float zi = g * tin + dt, zo = g * tout;
                const uint32_t first = grid.Count();
                for (int r = 0; r <= Nr; ++r)
                {
                    const float h = float(r) / float(Nr);
                    grid.Vertex(piece, 1, D3DXVECTOR3(a.x + dx * h, a.y + dy * h, zi + (zo - zi) * h),
                                D3DXVECTOR3(nx, ny, 0), h, g);
                }
                if (j > 0) grid.Join(piece, first - uint32_t(Nr + 1), Nr);
            }
        }
    }

    // Storage from the counts just made.
    if (!qk_AllocateCounted(object, uint64_t(vertices.size()) * qk_BackVertexFactor(object, twoSided),
                            uint64_t(faces.size()) * (twoSided ? 2u : 1u),
                            archway ? "Archway" : "Rounded Frame"))
        return false;
    if (separate) object->SetMaterialSlotCount(kPieceCount, false);
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(W / 2, L / 2, T / 2);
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
        qk_ApplyUVWrapsToLocalUV(object, w.u, w.v, i, w.mode, layers, separate, w.piece);
    }
    for (uint32_t f = 0; f < uint32_t(faces.size()); ++f)
    {
        object->SetFaceIndices(f, faces[f].a, faces[f].b, faces[f].c);
        if (object->attributesLocked) object->SetFaceAttribute(f, separate ? uint32_t(faces[f].piece) : 0u);
    }
    qk_FinishSolid(object, layers, twoSided, false, true, flipSides);
    return true;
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
