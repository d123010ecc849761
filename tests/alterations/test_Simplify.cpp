// Simplify: the target table, the platform simplifier beside meshoptimizer on a closed sphere
// (valid result, target met, sampled Hausdorff distance), vertex weights from the selection, the
// vertex target, and refusals that keep the mesh.
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

#include "alterations/Simplify.h"
#include "d3dx9/MeshSimplify.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// The distance of p from the triangle a, b, c.
double PointTriangle(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    // d1 and d2 measure how far p lies from a along each of the two edges. When neither is
    // positive, a itself is the nearest point. The same test follows at b and at c, and the edges
    // are tried only once all the corners have been ruled out.
    const D3DXVECTOR3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = D3DXVec3Dot(&ab, &ap), d2 = D3DXVec3Dot(&ac, &ap);
    auto length = [](const D3DXVECTOR3& v) { return double(D3DXVec3Length(&v)); };
    if (d1 <= 0 && d2 <= 0) return length(ap);
    const D3DXVECTOR3 bp = p - b;
    const double d3 = D3DXVec3Dot(&ab, &bp), d4 = D3DXVec3Dot(&ac, &bp);
    if (d3 >= 0 && d4 <= d3) return length(bp);
    const D3DXVECTOR3 cp = p - c;
    const double d5 = D3DXVec3Dot(&ab, &cp), d6 = D3DXVec3Dot(&ac, &cp);
    if (d6 >= 0 && d5 <= d6) return length(cp);
    // Up to a common factor, va, vb and vc are the barycentric weights of p's projection. A weight
    // that is zero or negative puts the projection on or beyond the edge opposite that corner.
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    // The quotient is the fraction of ab at which p projects. With ab 2 long and p projecting 0.5
    // from a, d1 is 1 and d3 is -3, giving 1 / 4.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return length(ap - ab * float(d1 / (d1 - d3)));
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return length(ap - ac * float(d2 / (d2 - d6)));
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
    {
        const D3DXVECTOR3 bc = c - b;
        return length(bp - bc * float((d4 - d3) / ((d4 - d3) + (d5 - d6))));
    }
    const double denom = 1.0 / (va + vb + vc), v = vb * denom, w = vc * denom;
    return length(ap - ab * float(v) - ac * float(w));
}

// The larger of the two one-sided distances, sampled at the vertices and face centres.
double Hausdorff(const std::vector<D3DXVECTOR3>& pa, const std::vector<uint32_t>& fa,
                 const std::vector<D3DXVECTOR3>& pb, const std::vector<uint32_t>& fb)
{
    auto oneSided = [](const std::vector<D3DXVECTOR3>& p, const std::vector<uint32_t>& f,
                       const std::vector<D3DXVECTOR3>& q, const std::vector<uint32_t>& g)
    {
        // Vertices alone would hide the error, because a simplified mesh that keeps old vertices
        // has them all on the old surface. The face centres show where a large new face cuts below
        // it.
        std::vector<D3DXVECTOR3> samples(p);
        for (size_t i = 0; i + 2 < f.size(); i += 3)
            samples.push_back((p[f[i]] + p[f[i + 1]] + p[f[i + 2]]) / 3.0f);
        double worst = 0;
        for (const D3DXVECTOR3& s : samples)
        {
            // If the other mesh has no faces this value stays, so an empty result counts as hugely
            // distant instead of perfect.
            double best = 1e30;
            for (size_t i = 0; i + 2 < g.size(); i += 3)
                best = std::min(best, PointTriangle(s, q[g[i]], q[g[i + 1]], q[g[i + 2]]));
            worst = std::max(worst, best);
        }
        return worst;
    };
    return std::max(oneSided(pa, fa, pb, fb), oneSided(pb, fb, pa, fa));
}

class SimplifyTest : public AlterationMeshTest
{
protected:
    // A closed sphere of radius 1: rings x segments with one vertex at each pole, all shared.
    vn_Object* Sphere(int rings, int segments)
    {
        std::vector<D3DXVECTOR3> p{{0, 0, 1}};
        for (int r = 1; r < rings; ++r)
            for (int s = 0; s < segments; ++s)
            {
                const double t = M_PI * r / rings, a = 2 * M_PI * s / segments;
                p.emplace_back(float(std::sin(t) * std::cos(a)), float(std::sin(t) * std::sin(a)),
                               float(std::cos(t)));
            }
        p.emplace_back(0.0f, 0.0f, -1.0f);
        const uint32_t south = uint32_t(p.size() - 1);
        // The modulo closes each ring: with 40 segments at(1, 40) is vertex 1 again, so the seam
        // has no duplicate vertices. Valid rings are 1 to rings - 1, as the poles are stored
        // apart, first and last.
        auto at = [&](int r, int s) { return uint32_t(1 + (r - 1) * segments + (s % segments)); };
        std::vector<uint32_t> f;
        for (int s = 0; s < segments; ++s)
            f.insert(f.end(), {0, at(1, s), at(1, s + 1)});
        for (int r = 1; r + 1 < rings; ++r)
            for (int s = 0; s < segments; ++s)
                f.insert(f.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1),
                                   at(r, s + 1)});
        // The two ring vertices are swapped compared with the north fan, which keeps the southern
        // faces wound outward too.
        for (int s = 0; s < segments; ++s)
            f.insert(f.end(), {south, at(rings - 1, s + 1), at(rings - 1, s)});
        return MakeMesh(p, f);
    }
    bool Simplify(vn_Object* o, float percent, int minCount, int compact)
    {
        return Run(o, VN_ALT_SIMPLIFY,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(1)->value.f = percent;
                       p.GetItem(3)->value.i = minCount;
                       p.GetItem(4)->value.i = compact;
                   });
    }
    static bool Valid(vn_Object* o)
    {
        // Adjacency takes three entries per face. With an epsilon of 0 only exactly coincident
        // points are joined.
        std::vector<DWORD> adjacency(size_t(o->mesh->GetNumFaces()) * 3);
        return o->mesh->GenerateAdjacency(0.0f, adjacency.data()) == D3D_OK &&
               D3DXValidMesh(o->mesh, adjacency.data(), nullptr) == D3D_OK;
    }
};
} // namespace

TEST_F(SimplifyTest, TheTargetFollowsPercentAndMinCount)
{
    struct Case
    {
        float percent;
        int minCount;
        int64_t count, target;
    };
    // The percentage is the share to remove, and the minimum wins over a smaller result: 50 % of
    // 60 leaves 30, raised to 50. 75 % of 10 leaves 2.5, which gives 2, and 200 % with a negative
    // minimum stops at 0.
    for (Case c : {Case{50, 50, 1000, 500}, Case{50, 50, 60, 50}, Case{0, 50, 1000, 1000},
                   Case{100, 50, 1000, 50}, Case{75, 1, 10, 2}, Case{200, -5, 10, 0}})
        EXPECT_EQ(qk_SimplifyTarget(c.percent, c.minCount, c.count), c.target)
            << c.percent << " " << c.minCount;
}

TEST_F(SimplifyTest, ASphereReducedBesideMeshoptimizer)
{
    vn_Object* o = Sphere(24, 40); // 1,840 faces
    const Mesh before = Read(o);
    // meshoptimizer's result at a tenth of the faces, without an error bound.
    std::vector<float> flat;
    for (const D3DXVECTOR3& p : before.positions)
        flat.insert(flat.end(), {p.x, p.y, p.z});
    std::vector<uint32_t> peer(before.indices.size());
    // Targets and results are counted in indices, not faces: 5,520 / 10 is 552 indices, or 184
    // faces. The output buffer must first have room for the full index count and is then cut to
    // the number returned.
    peer.resize(meshopt_simplify(peer.data(), before.indices.data(), before.indices.size(), flat.data(),
                                 before.positions.size(), 12, before.indices.size() / 10, 1.0f, 0, nullptr));
    const uint32_t peerFaces = uint32_t(peer.size() / 3);
    ASSERT_GT(peerFaces, 0u);
    // Removing 100 % leaves the minimum count as the target, so both simplifiers work to the same
    // face count.
    ASSERT_TRUE(Simplify(o, 100.0f, int(peerFaces), 0));
    const Mesh m = Read(o);
    ExpectSane(m);
    EXPECT_TRUE(Valid(o));
    EXPECT_LE(o->faceCount, peerFaces) << "the target is met";
    gentest::ExpectClosed(m, 1e-6f);
    const double ours = Hausdorff(before.positions, before.indices, m.positions, m.indices);
    // The peer indices still refer to the old vertex array. Vertices they no longer use are
    // sampled as well, but lie on the old surface and add nothing.
    const double theirs = Hausdorff(before.positions, before.indices, before.positions, peer);
    EXPECT_LE(ours, 1.5 * theirs) << "ours " << ours << ", meshoptimizer " << theirs;
    // Survivors keep their order: the positions are a subsequence of the old ones.
    size_t next = 0;
    for (const D3DXVECTOR3& p : m.positions)
    {
        // The search never goes back, so a moved, reordered or repeated vertex runs it off the end
        // and fails the assertion below.
        while (next < before.positions.size() && !(before.positions[next] == p))
            ++next;
        ASSERT_LT(next, before.positions.size());
        ++next;
    }
}

TEST_F(SimplifyTest, ASelectedHalfLosesMoreVertices)
{
    vn_Object* o = Sphere(16, 24);
    const Mesh before = Read(o);
    std::vector<int> upper;
    // The equator ring has z of about 6e-17 rather than 0, so it counts as upper. The upper part
    // therefore starts larger, 193 vertices to 169, and must still end up smaller.
    for (size_t v = 0; v < before.positions.size(); ++v)
        if (before.positions[v].z > 0.0f) upper.push_back(int(v));
    Select(o, 2, upper);
    ASSERT_TRUE(Simplify(o, 50.0f, 1, 0));
    const Mesh m = Read(o);
    EXPECT_TRUE(Valid(o));
    size_t up = 0, down = 0;
    for (const D3DXVECTOR3& p : m.positions)
        (p.z > 0.0f ? up : down)++;
    EXPECT_LT(up, down) << "weight 0 goes first";
}

TEST_F(SimplifyTest, AVertexTargetCountsVertices)
{
    vn_Object* o = Sphere(12, 16);
    ASSERT_TRUE(Simplify(o, 75.0f, 10, 1));
    // The sphere has 11 rings of 16 plus two poles, 178 vertices. A quarter of that is 44.5, well
    // above the minimum of 10.
    EXPECT_LE(o->vertexCount, uint32_t(qk_SimplifyTarget(75.0f, 10, 12 * 16 - 16 + 2)));
    EXPECT_TRUE(Valid(o));
    // A tetrahedron has no collapse that keeps it a valid closed mesh: it stays.
    vn_Object* t =
        MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
    // The call succeeds although the target of one face is not reached.
    ASSERT_TRUE(Simplify(t, 100.0f, 1, 0));
    EXPECT_EQ(t->faceCount, 4u);
}

TEST_F(SimplifyTest, RefusalsKeepTheMesh)
{
    vn_Object* soft = MakeGrid(4, 4, true);
    EXPECT_FALSE(Simplify(soft, 50.0f, 1, 0)) << "a software mesh is left alone";
    EXPECT_EQ(soft->faceCount, 32u);
    ID3DXMesh* out = nullptr;
    vn_Object* o = MakeGrid(2, 2);
    // The option is valid here, so the null adjacency alone causes the refusal. The second call
    // passes real adjacency, which leaves the two combined options as the cause.
    EXPECT_EQ(D3DXSimplifyMesh(o->mesh, nullptr, nullptr, nullptr, 4, D3DXMESHSIMP_FACE, &out),
              D3DERR_INVALIDCALL);
    std::vector<DWORD> adjacency(o->faceCount * 3);
    o->mesh->GenerateAdjacency(0, adjacency.data());
    EXPECT_EQ(D3DXSimplifyMesh(o->mesh, adjacency.data(), nullptr, nullptr, 4,
                               D3DXMESHSIMP_FACE | D3DXMESHSIMP_VERTEX, &out),
              D3DERR_INVALIDCALL);
}
