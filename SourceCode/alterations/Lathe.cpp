// Lathe.cpp - Lathe: the vertices, read as a profile in index order, revolved about an axis
// through the centre point (or, with Retain Orientation, each carried around a circle of its own)
// into a surface with end caps and the walls of a partial turn.
#include "alterations/Lathe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "alterations/SweepHelpers.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

namespace
{
constexpr float kDegrees = 0.017453292522222223f;
constexpr float kFullTurn = 6.2831855f;

// Material ids of the parts with "Separate Material Indexes" (and the wraps' part filter).
enum Part : int
{
    kSurface = 0,
    kSide1 = 1,
    kSide2 = 2,
    kTop = 3,
    kBottom = 4,
};

enum Boundary : int
{
    kDefault = 0,
    kMinimum = 1,
    kMaximum = 2,
};

float& Axis(D3DXVECTOR3& v, int axis)
{
    return (&v.x)[axis];
}

D3DXVECTOR3 Normal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    D3DXVECTOR3 n;
    qk_ComputeTriangleNormal(&a, &b, &c, &n);
    return n;
}

// The options as read, the centre of the turn, the profile, and where each part's vertices and
// faces start in the new storage.
struct LatheLayout
{
    int axis = 2;
    float angle = 0, radius = 0;
    bool retain = false, side1 = false, side2 = false, top = false, bottom = false, smoothCap = false;
    bool twoSided = false, flip = false, unsmooth = false, separate = false;
    uint64_t S = 0;
    bool full = false;
    D3DXVECTOR3 C{0, 0, 0};
    std::vector<D3DXVECTOR3> P;
    uint64_t V = 0;
    std::vector<double> length;
    double total = 0;
    bool normals = false;
    uint64_t ring = 0, cap = 0, surfaceVertices = 0, topStart = 0, bottomStart = 0, side1Start = 0;
    uint64_t side2Start = 0, frontVertices = 0, surfaceFaces = 0, topFace = 0, bottomFace = 0, side1Face = 0;
    uint64_t side2Face = 0, frontFaces = 0;
};

// Reads the options and places the centre of the turn; false when the lathe is off or makes
// nothing.
bool ReadOptions(vn_Object* object, vn_Alteration* alteration, LatheLayout& l)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    l.axis = p.ReadNextInt();
    if (l.axis < 0 || l.axis > 2) l.axis = 2;
    l.angle = p.ReadNextFloat() * kDegrees;
    l.radius = p.ReadNextFloat();
    int offsetAxis = p.ReadNextInt();
    if (offsetAxis < 0 || offsetAxis > 2) offsetAxis = 0;
    int boundary = p.ReadNextInt();
    if (boundary < kDefault || boundary > kMaximum) boundary = kDefault;
    const float offset = p.ReadNextFloat();
    const int64_t sides = p.ReadNextInt();
    l.retain = p.ReadNextBool();
    l.side1 = p.ReadNextBool();
    l.side2 = p.ReadNextBool();
    l.top = p.ReadNextBool();
    l.bottom = p.ReadNextBool();
    l.smoothCap = p.ReadNextBool();
    l.twoSided = p.ReadNextBool();
    l.flip = p.ReadNextBool();
    l.unsmooth = p.ReadNextBool();
    l.separate = p.ReadNextBool();
    if (object->vertexCount == 0 || l.angle == 0.0f || sides <= 0) return false;
    l.S = uint64_t(sides);
    l.full = qk_NearlyEqual(l.angle, kFullTurn, 0.00001);
    if (l.full) l.side1 = l.side2 = false;

    D3DXVECTOR3& C = l.C;
    C = alteration->centre;
    if (boundary == kMinimum) Axis(C, offsetAxis) = (&object->boxMin.x)[offsetAxis];
    if (boundary == kMaximum) Axis(C, offsetAxis) = (&object->boxMax.x)[offsetAxis];
    Axis(C, offsetAxis) += offset;
    return true;
}

// The profile, and the layout of the parts: the surface (a ring a profile point), the caps (their
// centres, and their own ring copies unless smooth), the walls (the profile on the axis and its
// copy at the turn's end).
bool Layout(vn_Object* object, LatheLayout& l)
{
    vn_Profile profile;
    if (!qk_ReadProfile(object, false, profile)) return false;
    l.P = profile.points;
    l.V = l.P.size();
    l.length = profile.length;
    // The length along the profile, the closing step back to the first point included.
    l.total = profile.total + qk_Distance3D(&l.P.back(), &l.P.front());

    l.normals = object->normalOffset >= 0;
    l.ring = l.S + 1;
    l.cap = l.S + (l.smoothCap ? 0 : l.ring);
    l.surfaceVertices = l.V * l.ring;
    l.topStart = l.surfaceVertices;
    l.bottomStart = l.topStart + (l.top ? l.cap : 0);
    l.side1Start = l.bottomStart + (l.bottom ? l.cap : 0);
    l.side2Start = l.side1Start + (l.side1 ? 2 * l.V : 0);
    l.frontVertices = l.side2Start + (l.side2 ? 2 * l.V : 0);
    l.surfaceFaces = 2 * l.S * (l.V - 1);
    l.topFace = l.surfaceFaces;
    l.bottomFace = l.topFace + (l.top ? l.S : 0);
    l.side1Face = l.bottomFace + (l.bottom ? l.S : 0);
    l.side2Face = l.side1Face + (l.side1 ? 2 * (l.V - 1) : 0);
    l.frontFaces = l.side2Face + (l.side2 ? 2 * (l.V - 1) : 0);
    return true;
}

// The parts written into the new storage.
class LatheWriter
{
public:
    LatheWriter(const LatheLayout& l, vn_Object& out, const vn_BuildLayers& layers)
        : m_l(l), m_out(out), m_writer(&out), m_layers(layers)
    {
    }

    // The surface, and the cap rings and side columns that copy it. Each angle from its step
    // number (not summed), and a full turn's last column on its first, so the seam closes; one
    // sine and cosine a column serves every ring.
    void Surface()
    {
        const LatheLayout& l = m_l;
        vn_MeshWriter& writer = m_writer;
        std::vector<std::pair<float, float>> turns(l.ring);
        for (uint64_t n = 0; n <= l.S; ++n)
        {
            const double a = l.full && n == l.S ? 0.0 : double(n) * double(l.angle) / double(l.S);
            turns[n] = {float(std::sin(a)), float(std::cos(a))};
        }
        // The surface, and the cap rings and side columns that copy it.
        std::vector<D3DXVECTOR3> surface(l.surfaceVertices);
        for (uint64_t j = 0; j < l.V; ++j)
        {
            const D3DXVECTOR3 foot = OnAxis(l.P[j]);
            const D3DXVECTOR3 base = l.retain ? l.P[j] : foot;
            const float r = l.retain ? l.radius : float(qk_Distance3D(&l.P[j], &foot)) + l.radius;
            for (uint64_t n = 0; n <= l.S; ++n)
            {
                const float s = r * turns[n].first, c = r * turns[n].second;
                D3DXVECTOR3 q = base;
                if (l.axis == 0)
                    q.y += s, q.z += c;
                else if (l.axis == 1)
                    q.x += s, q.z += c;
                else
                    q.x += s, q.y += c;
                if (!l.retain) Axis(q, l.axis) = (&l.P[j].x)[l.axis];
                const uint64_t v = j * l.ring + n;
                surface[v] = q;
                writer.Position(uint32_t(v), q);
                const float u = float(n) / float(l.S);
                Wrap(v, 2, 3, u, Along(j), kSurface);
                if (!l.smoothCap && l.top && j == 0)
                {
                    writer.Position(uint32_t(l.topStart + l.S + n), q);
                    Wrap(l.topStart + l.S + n, 0, 1, u, Along(j), kTop);
                }
                if (!l.smoothCap && l.bottom && j == l.V - 1)
                {
                    writer.Position(uint32_t(l.bottomStart + l.S + n), q);
                    Wrap(l.bottomStart + l.S + n, 0, 1, u, Along(j), kBottom);
                }
                if (l.side1 && n == 0)
                {
                    writer.Position(uint32_t(l.side1Start + l.V + j), q);
                    Wrap(l.side1Start + l.V + j, 2, 3, u, Along(j), kSide1);
                }
                if (l.side2 && n == l.S)
                {
                    writer.Position(uint32_t(l.side2Start + l.V + j), q);
                    Wrap(l.side2Start + l.V + j, 2, 3, u, Along(j), kSide2);
                }
            }
        }
        m_surface = surface;
    }

    void SurfaceFaces()
    {
        const LatheLayout& l = m_l;
        vn_MeshWriter& writer = m_writer;
        for (uint64_t j = 0; j + 1 < l.V; ++j)
            for (uint64_t n = 0; n < l.S; ++n)
            {
                const uint32_t a = uint32_t(j * l.ring + n), f = uint32_t(2 * (j * l.S + n));
                writer.Face(f, a, a + 1, a + uint32_t(l.ring));
                writer.Face(f + 1, a + 1, a + uint32_t(l.ring) + 1, a + uint32_t(l.ring));
            }
    }

    // Surface normals: the mean of the triangles about each vertex (four inside, two on a rim).
    void SurfaceNormals()
    {
        const LatheLayout& l = m_l;
        vn_MeshWriter& writer = m_writer;
        const std::vector<D3DXVECTOR3>& surface = m_surface;
        if (l.normals && l.V > 1)
        {
            // The two triangle normals of every quad of a row, kept for the row below and the
            // row above it (each triangle serves three vertices).
            std::vector<D3DXVECTOR3> rows[2][2];
            for (auto& row : rows)
                for (auto& half : row)
                    half.resize(l.S);
            auto fillRow = [&](int64_t j)
            {
                std::vector<D3DXVECTOR3>* half = rows[j & 1];
                for (uint64_t n = 0; n < l.S; ++n)
                {
                    const uint64_t a = uint64_t(j) * l.ring + n;
                    half[0][n] = Normal(surface[a], surface[a + 1], surface[a + l.ring]);
                    half[1][n] = Normal(surface[a + 1], surface[a + l.ring + 1], surface[a + l.ring]);
                }
            };
            // Triangle `which` (1 or 2) of quad (j, n); false outside the grid (across the seam
            // of a full turn the quads continue).
            auto tri = [&](int64_t j, int64_t n, int which, D3DXVECTOR3* out)
            {
                if (j < 0 || j >= int64_t(l.V) - 1) return false;
                if (n < 0 || n >= int64_t(l.S))
                {
                    if (!l.full) return false;
                    n = (n + int64_t(l.S)) % int64_t(l.S);
                }
                *out = rows[j & 1][which - 1][size_t(n)];
                return true;
            };
            for (int64_t j = 0; j < int64_t(l.V); ++j)
            {
                if (j < int64_t(l.V) - 1) fillRow(j);
                for (int64_t k = 0; k <= int64_t(l.S); ++k)
                {
                    D3DXVECTOR3 sum(0, 0, 0);
                    int count = 0;
                    const std::pair<int64_t, int64_t> around[4] = {
                        {j - 1, k - 1}, {j - 1, k}, {j, k - 1}, {j, k}};
                    const int which[4] = {2, 1, 2, 1};
                    for (int i = 0; i < 4; ++i)
                    {
                        D3DXVECTOR3 t;
                        if (!tri(around[i].first, around[i].second, which[i], &t)) continue;
                        sum += t;
                        ++count;
                    }
                    D3DXVECTOR3 n = sum * (count == 4 ? 0.25f : 0.5f);
                    if (l.flip) n = -n;
                    writer.Normal(uint32_t(uint64_t(j) * l.ring + uint64_t(k)), n);
                }
            }
        }
    }

    // The caps.
    void Caps()
    {
        const LatheLayout& l = m_l;
        vn_MeshWriter& writer = m_writer;
        vn_Object& out = m_out;
        for (int end = 0; end < 2; ++end)
        {
            const bool isTop = end == 0;
            if (isTop ? !l.top : !l.bottom) continue;
            const uint64_t start = isTop ? l.topStart : l.bottomStart,
                           firstFace = isTop ? l.topFace : l.bottomFace;
            const uint64_t row = isTop ? 0 : l.V - 1;
            const D3DXVECTOR3 centre = l.retain ? l.P[row] : OnAxis(l.P[row]);
            const int part = isTop ? kTop : kBottom;
            for (uint64_t n = 0; n < l.S; ++n)
            {
                const uint32_t c = uint32_t(start + n), f = uint32_t(firstFace + n);
                writer.Position(c, centre);
                Wrap(c, 0, 1, float(n) / float(l.S), isTop ? 1.0f : 0.0f, part);
                const uint32_t q0 = uint32_t(l.smoothCap ? row * l.ring + n : start + l.S + n), q1 = q0 + 1;
                if (l.smoothCap)
                    isTop ? writer.Face(f, c, q1, q0) : writer.Face(f, c, q0, q1);
                else
                    isTop ? writer.Face(f, q0, c, q1) : writer.Face(f, q1, c, q0);
                if (l.separate) out.SetFaceAttribute(f, uint32_t(part));
            }
            if (l.normals)
                for (uint64_t n = 0; n < l.S; ++n)
                    FaceNormal(uint32_t(firstFace + n));
        }
    }

    // The walls of a partial turn.
    void Walls()
    {
        const LatheLayout& l = m_l;
        vn_MeshWriter& writer = m_writer;
        vn_Object& out = m_out;
        for (int wall = 0; wall < 2; ++wall)
        {
            const bool first = wall == 0;
            if (first ? !l.side1 : !l.side2) continue;
            const uint64_t start = first ? l.side1Start : l.side2Start,
                           firstFace = first ? l.side1Face : l.side2Face;
            const int part = first ? kSide1 : kSide2;
            for (uint64_t j = 0; j < l.V; ++j)
            {
                writer.Position(uint32_t(start + j), l.retain ? l.P[j] : OnAxis(l.P[j]));
                Wrap(start + j, 2, 3, first ? 1.0f : 0.0f, Along(j), part);
            }
            for (uint64_t j = 0; j + 1 < l.V; ++j)
            {
                const uint32_t a0 = uint32_t(start + j), a1 = a0 + 1, p0 = uint32_t(start + l.V + j),
                               p1 = p0 + 1;
                const uint32_t f = uint32_t(firstFace + 2 * j);
                if (first)
                {
                    writer.Face(f, a0, p0, a1);
                    writer.Face(f + 1, a1, p0, p1);
                }
                else
                {
                    writer.Face(f, a0, a1, p0);
                    writer.Face(f + 1, a1, p1, p0);
                }
                if (l.separate)
                {
                    out.SetFaceAttribute(f, uint32_t(part));
                    out.SetFaceAttribute(f + 1, uint32_t(part));
                }
            }
            if (l.normals && l.V > 1)
            {
                // The wall is flat: the normal of its first face for every one of its vertices.
                uint32_t a, b, c;
                D3DXVECTOR3 pa, pb, pc;
                if (out.GetFaceIndices(uint32_t(firstFace), &a, &b, &c) && out.GetVertexPosition(a, &pa) &&
                    out.GetVertexPosition(b, &pb) && out.GetVertexPosition(c, &pc))
                {
                    D3DXVECTOR3 n = Normal(pa, pb, pc);
                    if (l.flip) n = -n;
                    for (uint64_t v = start; v < start + 2 * l.V; ++v)
                        writer.Normal(uint32_t(v), n);
                }
            }
        }
    }

private:
    void Wrap(uint64_t v, int uAxis, int vAxis, float u, float w, int part)
    {
        if (m_layers.Any())
            m_out.ApplyUVWrapsToVertex(int(v), uAxis, vAxis, u, w, m_layers.M(), m_layers.R(), 0.0f, 0.0f,
                                       m_l.separate, part);
    }
    // The foot of a point on the axis through the centre.
    D3DXVECTOR3 OnAxis(const D3DXVECTOR3& q) const
    {
        D3DXVECTOR3 a = m_l.C;
        Axis(a, m_l.axis) = (&q.x)[m_l.axis];
        return a;
    }
    // The length along the profile at point j over the whole, the closing step included.
    float Along(uint64_t j) const { return m_l.total > 0.0 ? float(m_l.length[j] / m_l.total) : 0.0f; }
    // The normal of face f given to its three corners.
    void FaceNormal(uint32_t f)
    {
        uint32_t a, b, c;
        D3DXVECTOR3 pa, pb, pc;
        if (!m_out.GetFaceIndices(f, &a, &b, &c) || !m_out.GetVertexPosition(a, &pa) ||
            !m_out.GetVertexPosition(b, &pb) || !m_out.GetVertexPosition(c, &pc))
            return;
        D3DXVECTOR3 n = Normal(pa, pb, pc);
        if (m_l.flip) n = -n;
        m_writer.Normal(a, n);
        m_writer.Normal(b, n);
        m_writer.Normal(c, n);
    }

    const LatheLayout& m_l;
    vn_Object& m_out;
    vn_MeshWriter m_writer;
    const vn_BuildLayers& m_layers;
    std::vector<D3DXVECTOR3> m_surface;
};
} // namespace

bool qk_AlterLathe(vn_Object* object, vn_Alteration* alteration)
{
    LatheLayout l;
    if (!ReadOptions(object, alteration, l) || !Layout(object, l)) return false;
    if (l.separate && object->MaterialCount() < 5) object->SetMaterialSlotCount(5, true);

    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(l.frontVertices * (l.twoSided && l.normals ? 2 : 1),
                              l.frontFaces * (l.twoSided ? 2 : 1)))
        return false;
    vn_Object& out = replacement.New();
    {
        const vn_BuildLayers layers(object, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
        const vn_LendWraps lent(object, &out);
        LatheWriter writer(l, out, layers);
        writer.Surface();
        writer.SurfaceFaces();
        writer.SurfaceNormals();
        writer.Caps();
        writer.Walls();
        if (l.twoSided) out.AddBackFaces(l.normals, -1);
    }

    replacement.Commit();
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    if (l.flip && !l.twoSided) object->FlipFaceWinding(false);
    qk_ApplyDiffuseColor(object);
    qk_ApplySpecularColor(object);
    if (l.unsmooth)
    {
        qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, false, false);
        if (l.normals) qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    }
    object->ComputeBounds(true);
    return true;
}
