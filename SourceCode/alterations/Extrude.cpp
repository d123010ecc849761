// Extrude.cpp - Extrude: the vertex sequence read as an outline, swept along a fixed offset in
// rings, with side walls, optional caps and back faces.
#include "alterations/Extrude.h"

#include <algorithm>

#include "alterations/CapOutline.h"
#include "alterations/MeshHelpers.h"
#include "alterations/SweepHelpers.h"
#include "scene/SceneMgr.h"

namespace
{
// Material ids of the parts with "Separate Material Indexes".
constexpr int kSideMaterial = 0, kTopMaterial = 1, kBottomMaterial = 2;

// Both caps are sized first, because their vertex and face counts, added to those of the walls,
// fix the size of the new mesh before anything is written. The mesh is then filled in one order,
// walls, bottom cap, top cap, with running vertex and face positions, and back faces are added
// last from the finished front. After Commit the work continues on the object itself: colours,
// normals, the optional flip and the bounds. A change to how a part is written needs the same
// change in its count.
struct Cap
{
    bool wanted = false;
    vn_CapOutline outline; // best fit only
    // Both stay 0 for a cap that is not wanted or whose outline could not be built; the writing
    // loop skips such a cap and the extrusion goes on without it.
    uint64_t vertices = 0, faces = 0;
};

// A cap's size: the outline of the points through the cap outline operations, or a fan of the
// centre and every point.
void SizeCap(Cap& cap, bool bestFit, const std::vector<D3DXVECTOR3>& points)
{
    if (!cap.wanted) return;
    if (bestFit)
    {
        if (qk_BuildCapOutline(points, cap.outline))
        {
            // Best-fit caps share no vertices: each triangle corner has its own, so the index
            // count is also the vertex count.
            cap.vertices = cap.outline.indexCount;
            cap.faces = cap.outline.triangleCount;
        }
        return;
    }
    cap.vertices = points.size() + 1;
    // One triangle per pair of consecutive points. The last point is not joined to the first, so
    // the fan closes only if the list ends where it began.
    cap.faces = points.size() - 1;
}
} // namespace

bool qk_AlterExtrude(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const float ax = p.ReadNextFloat(), ay = p.ReadNextFloat(), az = p.ReadNextFloat();
    // At least one segment, as the offset is divided by this number below.
    const int64_t segments = std::max<int64_t>(p.ReadNextInt(), 1);
    const bool closed = p.ReadNextBool();
    Cap top, bottom;
    top.wanted = p.ReadNextBool();
    bottom.wanted = p.ReadNextBool();
    const bool smooth = p.ReadNextBool(), twoSided = p.ReadNextBool(), flipSides = p.ReadNextBool();
    const bool bestFit = p.ReadNextBool(), separate = p.ReadNextBool();
    if (object->vertexCount < 2 || (ax == 0.0f && ay == 0.0f && az == 0.0f)) return false;
    // Side, top and bottom use material ids 0 to 2, so three slots have to exist.
    if (separate && object->MaterialCount() < 3) object->SetMaterialSlotCount(3, true);

    vn_Profile profile;
    if (!qk_ReadProfile(object, closed, profile)) return false;
    const std::vector<D3DXVECTOR3>& pts = profile.points;
    const uint64_t L = pts.size(), S = uint64_t(segments);
    const D3DXVECTOR3 offset(ax, ay, az), step = offset / float(segments);

    // Reversed so that the best-fit top runs the opposite way round to the bottom and faces away
    // from it. The fan keeps the original order and swaps its winding instead.
    std::vector<D3DXVECTOR3> topPoints(pts.rbegin(), pts.rend());
    for (D3DXVECTOR3& q : topPoints)
        q += offset;
    SizeCap(top, bestFit, bestFit ? topPoints : pts);
    SizeCap(bottom, bestFit, pts);

    const bool normals = object->normalOffset >= 0;
    // Smooth walls share one column of S + 1 vertices per outline point; otherwise every edge owns
    // two columns, so neighbouring walls can have different normals. With L = 5 and S = 2 that is
    // 15 against 24 vertices, and 16 faces either way.
    const uint64_t sideVertices = smooth ? L * (S + 1) : (L - 1) * 2 * (S + 1);
    const uint64_t sideFaces = 2 * (L - 1) * S;
    const uint64_t frontVertices = sideVertices + bottom.vertices + top.vertices;
    const uint64_t frontFaces = sideFaces + bottom.faces + top.faces;
    // Back faces need vertices of their own only when there are normals to reverse; without
    // normals they reuse the front's.
    const uint64_t vertexTotal = frontVertices * (twoSided && normals ? 2 : 1);
    const uint64_t faceTotal = frontFaces * (twoSided ? 2 : 1);

    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(vertexTotal, faceTotal)) return false;
    vn_Object& out = replacement.New();
    {
        const vn_BuildLayers layers(object, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
        const vn_LendWraps lent(object, &out);
        vn_MeshWriter writer(&out);
        auto wrap = [&](uint32_t v, float u, float w, int material)
        {
            if (layers.Any())
                out.ApplyUVWrapsToVertex(int(v), 0, 1, u, w, layers.M(), layers.R(), 0.0f, 0.0f, separate,
                                         material);
        };
        const float invS = 1.0f / float(segments);
        if (smooth)
        {
            for (uint64_t i = 0; i < L; ++i)
                for (uint64_t k = 0; k <= S; ++k)
                {
                    const uint32_t v = uint32_t(i * (S + 1) + k);
                    writer.Position(v, pts[i] + step * float(k));
                    wrap(v, profile.U(i), float(k) * invS, kSideMaterial);
                }
            for (uint64_t i = 0; i + 1 < L; ++i)
                for (uint64_t k = 0; k < S; ++k)
                {
                    // Vertices run up each column first. With S = 2, i = 1 and k = 0, a is 3, b is
                    // 6 and f is 4, giving the triangles 3, 4, 7 and 3, 7, 6.
                    const uint32_t a = uint32_t(i * (S + 1) + k), b = uint32_t((i + 1) * (S + 1) + k);
                    const uint32_t f = uint32_t(2 * (i * S + k));
                    writer.Face(f, a, a + 1, b + 1);
                    writer.Face(f + 1, a, b + 1, b);
                }
        }
        else
        {
            for (uint64_t e = 0; e + 1 < L; ++e)
            {
                const uint32_t base = uint32_t(e * 2 * (S + 1));
                const float uP = profile.U(e), uQ = profile.U(e + 1);
                for (uint64_t k = 0; k <= S; ++k)
                {
                    const uint32_t pv = base + uint32_t(2 * k), qv = pv + 1;
                    writer.Position(pv, pts[e] + step * float(k));
                    writer.Position(qv, pts[e + 1] + step * float(k));
                    wrap(pv, uP, float(k) * invS, kSideMaterial);
                    wrap(qv, uQ, float(k) * invS, kSideMaterial);
                    // There is one more row of vertices than of quads, so the last row only closes
                    // the quads below it.
                    if (k == S) continue;
                    const uint32_t f = uint32_t(2 * (e * S + k));
                    writer.Face(f, qv, pv, qv + 2);
                    writer.Face(f + 1, qv + 2, pv, pv + 2);
                }
            }
        }
        // Caps: the bottom's vertices and faces follow the sides', the top's follow the bottom's.
        uint32_t vertex = uint32_t(sideVertices), face = uint32_t(sideFaces);
        // Fan caps are mapped from x and y within the outline's bounds; z plays no part.
        const float rangeX = profile.hi.x - profile.lo.x, rangeY = profile.hi.y - profile.lo.y;
        auto fan = [&](const Cap& cap, bool isTop)
        {
            const int material = separate ? (isTop ? kTopMaterial : kBottomMaterial) : 0;
            const D3DXVECTOR3 shift = isTop ? offset : D3DXVECTOR3(0, 0, 0);
            const D3DXVECTOR3 normal(0, 0, isTop ? 1.0f : -1.0f);
            const uint32_t c = vertex;
            for (uint64_t n = 0; n <= L; ++n)
            {
                const D3DXVECTOR3 q = n == 0 ? profile.centroid + shift : pts[n - 1] + shift;
                writer.Position(c + uint32_t(n), q);
                if (n > 0) writer.Normal(c + uint32_t(n), normal);
                wrap(c + uint32_t(n), qk_Ratio(q.x - profile.lo.x, rangeX),
                     qk_Ratio(q.y - profile.lo.y, rangeY), material);
            }
            for (uint64_t n = 0; n + 1 < L; ++n)
            {
                const uint32_t f = face + uint32_t(n), a = c + 1 + uint32_t(n), b = c + 2 + uint32_t(n);
                // Swapping the first two corners turns the top to face the opposite way from the
                // bottom.
                isTop ? writer.Face(f, a, c, b) : writer.Face(f, c, a, b);
                out.SetFaceAttribute(f, uint32_t(material));
            }
            vertex += uint32_t(cap.vertices);
            face += uint32_t(cap.faces);
        };
        // Bottom before top, matching the layout; the running positions must advance by exactly
        // the sizes counted earlier.
        for (Cap* cap : {&bottom, &top})
        {
            if (cap->vertices == 0) continue;
            const bool isTop = cap == &top;
            if (!bestFit)
            {
                fan(*cap, isTop);
                continue;
            }
            const int material = separate ? (isTop ? kTopMaterial : kBottomMaterial) : 0;
            // No shift is passed, since the top's outline was built from points that already
            // include the offset.
            qk_TriangulateCap(&out, face, vertex, cap->outline, layers.MatricesOrNull(),
                              layers.RotationsOrNull(), separate, material);
            vertex += uint32_t(cap->vertices);
            face += uint32_t(cap->faces);
        }
        // Has to follow the walls and caps, as it doubles the faces written so far.
        if (twoSided) out.AddBackFaces(normals, -1);
    }
    replacement.Commit();
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    qk_ApplyDiffuseColor(object);
    qk_ApplySpecularColor(object);
    // The walls were written without normals, so they are computed here, before any flip; the flip
    // then turns winding and normals together and the two stay in agreement.
    if (normals) qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    if (flipSides)
    {
        object->FlipFaceWinding(false);
        qk_FlipNormals(object, false);
    }
    object->ComputeBounds(true);
    return true;
}
