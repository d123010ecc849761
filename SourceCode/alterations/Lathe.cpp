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
} // namespace

bool qk_AlterLathe(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    int axis = p.ReadNextInt();
    if (axis < 0 || axis > 2) axis = 2;
    const float angle = p.ReadNextFloat() * kDegrees, radius = p.ReadNextFloat();
    int offsetAxis = p.ReadNextInt();
    if (offsetAxis < 0 || offsetAxis > 2) offsetAxis = 0;
    int boundary = p.ReadNextInt();
    if (boundary < kDefault || boundary > kMaximum) boundary = kDefault;
    const float offset = p.ReadNextFloat();
    const int64_t sides = p.ReadNextInt();
    const bool retain = p.ReadNextBool();
    bool side1 = p.ReadNextBool(), side2 = p.ReadNextBool();
    const bool top = p.ReadNextBool(), bottom = p.ReadNextBool(), smoothCap = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool(), flip = p.ReadNextBool(), unsmooth = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    if (object->vertexCount == 0 || angle == 0.0f || sides <= 0) return false;
    const uint64_t S = uint64_t(sides);
    const bool full = qk_NearlyEqual(angle, kFullTurn, 0.00001);
    if (full) side1 = side2 = false;

    D3DXVECTOR3 C = alteration->centre;
    if (boundary == kMinimum) Axis(C, offsetAxis) = (&object->boxMin.x)[offsetAxis];
    if (boundary == kMaximum) Axis(C, offsetAxis) = (&object->boxMax.x)[offsetAxis];
    Axis(C, offsetAxis) += offset;

    vn_Profile profile;
    if (!qk_ReadProfile(object, false, profile)) return false;
    std::vector<D3DXVECTOR3> P = profile.points;
    const uint64_t V = P.size();
    // The length along the profile, the closing step back to the first point included.
    double total = profile.total + qk_Distance3D(&P.back(), &P.front());
    auto along = [&](uint64_t j) { return total > 0.0 ? float(profile.length[j] / total) : 0.0f; };

    const bool normals = object->normalOffset >= 0;
    const uint64_t ring = S + 1, cap = S + (smoothCap ? 0 : ring);
    const uint64_t surfaceVertices = V * ring;
    const uint64_t topStart = surfaceVertices, bottomStart = topStart + (top ? cap : 0);
    const uint64_t side1Start = bottomStart + (bottom ? cap : 0),
                   side2Start = side1Start + (side1 ? 2 * V : 0);
    const uint64_t frontVertices = side2Start + (side2 ? 2 * V : 0);
    const uint64_t surfaceFaces = 2 * S * (V - 1);
    const uint64_t topFace = surfaceFaces, bottomFace = topFace + (top ? S : 0);
    const uint64_t side1Face = bottomFace + (bottom ? S : 0),
                   side2Face = side1Face + (side1 ? 2 * (V - 1) : 0);
    const uint64_t frontFaces = side2Face + (side2 ? 2 * (V - 1) : 0);
    if (separate && object->MaterialCount() < 5) object->SetMaterialSlotCount(5, true);

    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(frontVertices * (twoSided && normals ? 2 : 1), frontFaces * (twoSided ? 2 : 1)))
        return false;
    vn_Object& out = replacement.New();
    {
        const vn_BuildLayers layers(object, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
        const vn_LendWraps lent(object, &out);
        vn_MeshWriter writer(&out);
        auto wrap = [&](uint64_t v, int uAxis, int vAxis, float u, float w, int part)
        {
            if (layers.Any())
                out.ApplyUVWrapsToVertex(int(v), uAxis, vAxis, u, w, layers.M(), layers.R(), 0.0f, 0.0f,
                                         separate, part);
        };
        auto onAxis = [&](const D3DXVECTOR3& q)
        {
            D3DXVECTOR3 a = C;
            Axis(a, axis) = (&q.x)[axis];
            return a;
        };
        // Each angle from its step number (not summed), and a full turn's last column on its
        // first, so the seam closes; one sine and cosine a column serves every ring.
        std::vector<std::pair<float, float>> turns(ring);
        for (uint64_t n = 0; n <= S; ++n)
        {
            const double a = full && n == S ? 0.0 : double(n) * double(angle) / double(S);
            turns[n] = {float(std::sin(a)), float(std::cos(a))};
        }
        // The surface, and the cap rings and side columns that copy it.
        std::vector<D3DXVECTOR3> surface(surfaceVertices);
        for (uint64_t j = 0; j < V; ++j)
        {
            const D3DXVECTOR3 foot = onAxis(P[j]);
            const D3DXVECTOR3 base = retain ? P[j] : foot;
            const float r = retain ? radius : float(qk_Distance3D(&P[j], &foot)) + radius;
            for (uint64_t n = 0; n <= S; ++n)
            {
                const float s = r * turns[n].first, c = r * turns[n].second;
                D3DXVECTOR3 q = base;
                if (axis == 0)
                    q.y += s, q.z += c;
                else if (axis == 1)
                    q.x += s, q.z += c;
                else
                    q.x += s, q.y += c;
                if (!retain) Axis(q, axis) = (&P[j].x)[axis];
                const uint64_t v = j * ring + n;
                surface[v] = q;
                writer.Position(uint32_t(v), q);
                const float u = float(n) / float(S);
                wrap(v, 2, 3, u, along(j), kSurface);
                if (!smoothCap && top && j == 0)
                {
                    writer.Position(uint32_t(topStart + S + n), q);
                    wrap(topStart + S + n, 0, 1, u, along(j), kTop);
                }
                if (!smoothCap && bottom && j == V - 1)
                {
                    writer.Position(uint32_t(bottomStart + S + n), q);
                    wrap(bottomStart + S + n, 0, 1, u, along(j), kBottom);
                }
                if (side1 && n == 0)
                {
                    writer.Position(uint32_t(side1Start + V + j), q);
                    wrap(side1Start + V + j, 2, 3, u, along(j), kSide1);
                }
                if (side2 && n == S)
                {
                    writer.Position(uint32_t(side2Start + V + j), q);
                    wrap(side2Start + V + j, 2, 3, u, along(j), kSide2);
                }
            }
        }
        for (uint64_t j = 0; j + 1 < V; ++j)
            for (uint64_t n = 0; n < S; ++n)
            {
                const uint32_t a = uint32_t(j * ring + n), f = uint32_t(2 * (j * S + n));
                writer.Face(f, a, a + 1, a + uint32_t(ring));
                writer.Face(f + 1, a + 1, a + uint32_t(ring) + 1, a + uint32_t(ring));
            }
        // Surface normals: the mean of the triangles about each vertex (four inside, two on a rim).
        if (normals && V > 1)
        {
            // The two triangle normals of every quad of a row, kept for the row below and the
            // row above it (each triangle serves three vertices).
            std::vector<D3DXVECTOR3> rows[2][2];
            for (auto& row : rows)
                for (auto& half : row)
                    half.resize(S);
            auto fillRow = [&](int64_t j)
            {
                std::vector<D3DXVECTOR3>* half = rows[j & 1];
                for (uint64_t n = 0; n < S; ++n)
                {
                    const uint64_t a = uint64_t(j) * ring + n;
                    half[0][n] = Normal(surface[a], surface[a + 1], surface[a + ring]);
                    half[1][n] = Normal(surface[a + 1], surface[a + ring + 1], surface[a + ring]);
                }
            };
            // Triangle `which` (1 or 2) of quad (j, n); false outside the grid (across the seam
            // of a full turn the quads continue).
            auto tri = [&](int64_t j, int64_t n, int which, D3DXVECTOR3* out)
            {
                if (j < 0 || j >= int64_t(V) - 1) return false;
                if (n < 0 || n >= int64_t(S))
                {
                    if (!full) return false;
                    n = (n + int64_t(S)) % int64_t(S);
                }
                *out = rows[j & 1][which - 1][size_t(n)];
                return true;
            };
            for (int64_t j = 0; j < int64_t(V); ++j)
            {
                if (j < int64_t(V) - 1) fillRow(j);
                for (int64_t k = 0; k <= int64_t(S); ++k)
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
                    if (flip) n = -n;
                    writer.Normal(uint32_t(uint64_t(j) * ring + uint64_t(k)), n);
                }
            }
        }
        auto faceNormal = [&](uint32_t f)
        {
            uint32_t a, b, c;
            D3DXVECTOR3 pa, pb, pc;
            if (!out.GetFaceIndices(f, &a, &b, &c) || !out.GetVertexPosition(a, &pa) ||
                !out.GetVertexPosition(b, &pb) || !out.GetVertexPosition(c, &pc))
                return;
            D3DXVECTOR3 n = Normal(pa, pb, pc);
            if (flip) n = -n;
            writer.Normal(a, n);
            writer.Normal(b, n);
            writer.Normal(c, n);
        };
        // The caps.
        for (int end = 0; end < 2; ++end)
        {
            const bool isTop = end == 0;
            if (isTop ? !top : !bottom) continue;
            const uint64_t start = isTop ? topStart : bottomStart, firstFace = isTop ? topFace : bottomFace;
            const uint64_t row = isTop ? 0 : V - 1;
            const D3DXVECTOR3 centre = retain ? P[row] : onAxis(P[row]);
            const int part = isTop ? kTop : kBottom;
            for (uint64_t n = 0; n < S; ++n)
            {
                const uint32_t c = uint32_t(start + n), f = uint32_t(firstFace + n);
                writer.Position(c, centre);
                wrap(c, 0, 1, float(n) / float(S), isTop ? 1.0f : 0.0f, part);
                const uint32_t q0 = uint32_t(smoothCap ? row * ring + n : start + S + n), q1 = q0 + 1;
                if (smoothCap)
                    isTop ? writer.Face(f, c, q1, q0) : writer.Face(f, c, q0, q1);
                else
                    isTop ? writer.Face(f, q0, c, q1) : writer.Face(f, q1, c, q0);
                if (separate) out.SetFaceAttribute(f, uint32_t(part));
            }
            if (normals)
                for (uint64_t n = 0; n < S; ++n)
                    faceNormal(uint32_t(firstFace + n));
        }
        // The walls of a partial turn.
        for (int wall = 0; wall < 2; ++wall)
        {
            const bool first = wall == 0;
            if (first ? !side1 : !side2) continue;
            const uint64_t start = first ? side1Start : side2Start, firstFace = first ? side1Face : side2Face;
            const int part = first ? kSide1 : kSide2;
            for (uint64_t j = 0; j < V; ++j)
            {
                writer.Position(uint32_t(start + j), retain ? P[j] : onAxis(P[j]));
                wrap(start + j, 2, 3, first ? 1.0f : 0.0f, along(j), part);
            }
            for (uint64_t j = 0; j + 1 < V; ++j)
            {
                const uint32_t a0 = uint32_t(start + j), a1 = a0 + 1, p0 = uint32_t(start + V + j),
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
                if (separate)
                {
                    out.SetFaceAttribute(f, uint32_t(part));
                    out.SetFaceAttribute(f + 1, uint32_t(part));
                }
            }
            if (normals && V > 1)
            {
                // The wall is flat: the normal of its first face for every one of its vertices.
                uint32_t a, b, c;
                D3DXVECTOR3 pa, pb, pc;
                if (out.GetFaceIndices(uint32_t(firstFace), &a, &b, &c) && out.GetVertexPosition(a, &pa) &&
                    out.GetVertexPosition(b, &pb) && out.GetVertexPosition(c, &pc))
                {
                    D3DXVECTOR3 n = Normal(pa, pb, pc);
                    if (flip) n = -n;
                    for (uint64_t v = start; v < start + 2 * V; ++v)
                        writer.Normal(uint32_t(v), n);
                }
            }
        }
        if (twoSided) out.AddBackFaces(normals, -1);
    }
    replacement.Commit();
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    if (flip && !twoSided) object->FlipFaceWinding(false);
    qk_ApplyDiffuseColor(object);
    qk_ApplySpecularColor(object);
    if (unsmooth)
    {
        qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, false, false);
        if (normals) qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    }
    object->ComputeBounds(true);
    return true;
}
