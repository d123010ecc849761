// Expand.cpp - Expand: a ring around every point of the vertex path, perpendicular to it, with a
// radius from a curve along the path and sides in proportion to the radius; neighbouring rings
// joined by strips, optional caps at both ends.
#include "alterations/Expand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "alterations/SweepHelpers.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

namespace
{
// The work is measured before it is built: the path is read into a profile, each path point gets a
// Ring with its radius, side count and direction, and the sums over the rings size the new mesh.
// One pass then places the ring vertices, and a single face counter runs through base cap, strips
// and tip cap in that order. The counts, the index layout and the writing loops describe the same
// mesh, so they must change together. The failing returns all come before Commit.
constexpr float kFullTurn = 6.2831855f;

struct Ring
{
    float radius = 0;
    uint64_t sides = 3;
    // Kept so that the seam vertices and the cap rims reuse exactly the same positions and leave
    // no gap.
    std::vector<D3DXVECTOR3> points;
    D3DXVECTOR3 direction{0, 0, 1};
    float t = 0;
    uint64_t first = 0; // its first vertex
    uint64_t seam = 0;  // its seam vertex (mapped tubes)
};

D3DXVECTOR3 Unit(const D3DXVECTOR3& v, const D3DXVECTOR3& fallback)
{
    // Zero length occurs when two path points coincide or two directions cancel; the fallback
    // avoids dividing by it.
    const float length = D3DXVec3Length(&v);
    return length > 0.0f ? v / length : fallback;
}
} // namespace

bool qk_AlterExpand(vn_Object* object, vn_Alteration* alteration, float scale, int)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // The scale acts on the radius here and on the side count below, so a smaller tube also gets
    // fewer sides, down to 3.
    float R = p.ReadNextFloat() * scale;
    vn_Curve* curve = p.ReadNextCurve(); // the curve of the second "Radius", by its place
    const int64_t S = std::max(qk_ScaleRounded(p.ReadNextInt(), scale), 3);
    const bool capBase = p.ReadNextBool(), capTip = p.ReadNextBool();
    if (object->vertexCount < 2 || R == 0.0f || !std::isfinite(R)) return false;
    R = std::fabs(R);
    vn_Profile profile;
    // Written as a negated comparison so that a NaN total is refused as well as zero.
    if (!qk_ReadProfile(object, false, profile) || !(profile.total > 0.0)) return false;
    const std::vector<D3DXVECTOR3>& P = profile.points;
    const size_t n = P.size() - 1;
    std::vector<Ring> rings(P.size());
    std::vector<D3DXVECTOR3> segment(n);
    for (size_t k = 0; k < n; ++k)
        segment[k] = Unit(P[k + 1] - P[k], D3DXVECTOR3(0, 0, 1));
    uint64_t sum = 0;
    for (size_t i = 0; i <= n; ++i)
    {
        Ring& r = rings[i];
        r.t = profile.U(i);
        // Without a curve the radius is R throughout; a curve value that is zero or negative is
        // raised to 1% of R, so no ring collapses to a point.
        r.radius = std::max(curve ? curve->Evaluate(r.t, R) : R, 0.01f * R);
        // Rounds to the nearest count: with S = 8 and half the radius, 4 + 0.5 truncates to 4
        // sides. Non-finite values give 3, and the 1e12 limit keeps the integer conversion in
        // range.
        const double sides = std::max(0.6, double(S) * double(r.radius) / double(R)) + 0.5;
        r.sides = std::max<uint64_t>(std::isfinite(sides) ? uint64_t(std::min(sides, 1e12)) : 3, 3);
        sum += r.sides;
        if (i == 0)
            r.direction = segment[0];
        else if (i == n)
            r.direction = segment[n - 1];
        else
            r.direction = Unit(segment[i - 1] + segment[i], segment[i - 1]);
    }
    vn_BuildLayers layers(object, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    const bool mapped = layers.Any();
    const uint64_t N0 = rings[0].sides, Nn = rings[n].sides;
    // Each cap has its own centre and rim copies, because its normals and mapping differ from the
    // tube's; mapping adds one seam vertex per ring.
    const uint64_t vertices = sum + (capBase ? N0 + 1 : 0) + (capTip ? Nn + 1 : 0) + (mapped ? n + 1 : 0);
    // A strip has as many faces as its two rings have sides together, and a cap has one per side.
    // Two rings of 8 with both caps give 16 + 8 + 8 = 32, which is 2 * sum.
    const uint64_t faces = 2 * sum - (capBase ? 0 : N0) - (capTip ? 0 : Nn);
    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(vertices, faces)) return false;
    vn_Object& out = replacement.New();
    {
        const vn_LendWraps lent(object, &out);
        vn_MeshWriter writer(&out);
        auto wrap = [&](uint64_t v, int uAxis, int vAxis, float a, float b, float offsetU, float offsetV)
        {
            if (mapped)
                out.ApplyUVWrapsToVertex(int(v), uAxis, vAxis, a, b, layers.M(), layers.R(), offsetU, offsetV,
                                         false, 0);
        };
        // The layout: base cap, rings, tip cap, seams.
        uint64_t next = capBase ? N0 + 1 : 0;
        for (Ring& r : rings)
        {
            r.first = next;
            next += r.sides;
        }
        const uint64_t tip = next;
        next += capTip ? Nn + 1 : 0;
        // Seam indices are assigned even without mapping, but then lie past the allocated
        // vertices, so they may be used only when mapped is true.
        for (Ring& r : rings)
            r.seam = next++;
        // Ring points by a rotation-minimising frame; antiparallel directions leave it unturned.
        D3DXVECTOR3 u(1, 0, 0), v(0, 1, 0), previous(0, 0, 1);
        for (size_t i = 0; i <= n; ++i)
        {
            Ring& r = rings[i];
            // The frame is carried from the previous ring's direction, so rings must be handled in
            // path order to keep point 0 from twisting between neighbours.
            qk_CarryFrame(previous, r.direction, &u, &v);
            r.points.resize(size_t(r.sides));
            for (uint64_t j = 0; j < r.sides; ++j)
            {
                const float a = float(j) * kFullTurn / float(r.sides);
                r.points[size_t(j)] = P[i] + (u * std::cos(a) + v * std::sin(a)) * r.radius;
                const uint32_t at = uint32_t(r.first + j);
                writer.Position(at, r.points[size_t(j)]);
                writer.Normal(at, Unit(r.points[size_t(j)] - P[i], D3DXVECTOR3(0, 0, 1)));
                wrap(at, 2, 3, float(j) / float(r.sides), float(i) / float(n), 0, 0);
            }
            if (mapped)
            {
                // Same place as point 0 but with u = 1, since point 0 itself already holds u = 0
                // and one vertex cannot carry both.
                writer.Position(uint32_t(r.seam), r.points[0]);
                writer.Normal(uint32_t(r.seam), Unit(r.points[0] - P[i], D3DXVECTOR3(0, 0, 1)));
                wrap(r.seam, 2, 3, 1.0f, float(i) / float(n), 0, 0);
            }
            previous = r.direction;
        }
        uint32_t face = 0;
        auto cap = [&](const Ring& r, uint64_t centre, const D3DXVECTOR3& at, bool base)
        {
            // The base looks back along the path, so its normal is negated and its triangles are
            // wound the other way round.
            const D3DXVECTOR3 normal = base ? -r.direction : r.direction;
            writer.Position(uint32_t(centre), at);
            writer.Normal(uint32_t(centre), normal);
            wrap(centre, 0, 1, 0.5f, 0.5f, base ? 0.0f : 1.0f, 1.0f);
            for (uint64_t j = 1; j <= r.sides; ++j)
            {
                const uint32_t c = uint32_t(centre + j);
                writer.Position(c, r.points[size_t(j - 1)]);
                writer.Normal(c, normal);
                const float b = float(j - 1) * kFullTurn / float(r.sides);
                wrap(c, 0, 1, 0.5f + 0.5f * std::sin(b), 0.5f + 0.5f * std::cos(b), 0.0f, 1.0f);
                const uint32_t following = uint32_t(j == r.sides ? centre + 1 : centre + j + 1);
                base ? writer.Face(face++, uint32_t(centre), following, c)
                     : writer.Face(face++, uint32_t(centre), c, following);
            }
        };
        if (capBase) cap(rings[0], 0, P[0], true);
        for (size_t i = 0; i < n; ++i)
        {
            const Ring &a = rings[i], &b = rings[i + 1];
            const bool bigFirst = a.sides >= b.sides;
            const Ring &B = bigFirst ? a : b, &Sm = bigFirst ? b : a;
            const uint64_t Nb = B.sides, Ns = Sm.sides;
            for (uint64_t k = 0; k < Nb; ++k)
            {
                auto point = [&](uint64_t e)
                {
                    // Maps a step on the larger ring to the nearest point of the smaller one. For
                    // 8 against 4 sides, steps 0 to 3 give 0, 1, 1, 2; where both ends agree one
                    // triangle is enough, so the strip has 8 + 4 faces.
                    const uint64_t m = uint64_t(double(k + e) * double(Ns) / double(Nb) + 0.5);
                    return m >= Ns ? 0 : m;
                };
                const uint64_t m0 = point(0), m1 = point(1);
                uint32_t b0 = uint32_t(B.first + k), b1 = uint32_t(B.first + (k + 1 == Nb ? 0 : k + 1));
                const uint32_t s0 = uint32_t(Sm.first + m0);
                uint32_t s1 = uint32_t(Sm.first + m1);
                if (mapped && k + 1 == Nb && m0 != m1)
                {
                    b1 = uint32_t(B.seam);
                    s1 = uint32_t(Sm.seam);
                }
                // When the larger ring is the later one, the roles of the rings are swapped, so
                // the winding is reversed to keep the strip facing the same way.
                if (bigFirst)
                {
                    writer.Face(face++, b0, b1, s1);
                    if (m0 != m1) writer.Face(face++, b0, s1, s0);
                }
                else
                {
                    writer.Face(face++, b1, b0, s0);
                    if (m0 != m1) writer.Face(face++, b1, s0, s1);
                }
            }
        }
        if (capTip) cap(rings[n], tip, P[n], false);
    }
    replacement.Commit();
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    qk_ApplyDiffuseColor(object);
    qk_ApplySpecularColor(object);
    object->ComputeBounds(true);
    return true;
}

// Scale 1 leaves the radius and the side count as entered, apart from the minimum of 3 sides.
bool qk_AlterExpandPlain(vn_Object* object, vn_Alteration* alteration)
{
    return qk_AlterExpand(object, alteration, 1.0f, 0);
}
