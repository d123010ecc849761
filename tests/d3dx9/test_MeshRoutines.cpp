// test_MeshRoutines.cpp - adjacency, normals, weld, clean-up and validation of D3DX meshes against
// brute force over all face pairs, and the weld against meshoptimizer's vertex remap.
#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "../d3d9/D3D9Fixture.h"
#include "d3dx9/D3DX9Math.h"
#include "d3dx9/D3DX9Mesh.h"

namespace
{
// Builds small D3DX meshes, runs the library's adjacency, normal, weld and clean-up routines on
// them, and compares the results with simple reference calculations written out in the tests. The
// fixture turns position and index lists into a mesh and reads faces and vertices back as plain
// vectors. Most inputs are random, from generators with fixed seeds, and snapped to lattices whose
// spacing is close to the tolerances used. The references rest on one rule for coinciding points:
// a vertex joins the lowest earlier vertex that stands for itself, and never joins through a
// vertex that was itself merged.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL;
// Matches kFvf member for member: six floats with no padding. The weld test hands whole vertices
// to meshoptimizer as raw bytes, so a padding gap or an unset member would change its count.
struct Vertex
{
    D3DXVECTOR3 p, n;
};

class MeshRoutines : public d3d9test::DeviceTest
{
protected:
    // Gives every vertex the normal (0, 0, 1) and face f the attribute f, so tests can spot an
    // untouched normal and tell which input face survived. Indices are written without a range
    // check, which the normals test uses to name a vertex past the end. With wide false, indices
    // are cut to 16 bits and must fit in them.
    ID3DXMesh* Make(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& faces,
                    bool wide = true)
    {
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXCreateMeshFVF(DWORD(faces.size() / 3), DWORD(positions.size()),
                                    D3DXMESH_MANAGED | (wide ? D3DXMESH_32BIT : 0), kFvf, device, &mesh),
                  D3D_OK);
        Vertex* v = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
        for (size_t i = 0; i < positions.size(); ++i)
            v[i] = {positions[i], D3DXVECTOR3(0, 0, 1)};
        void* indices = nullptr;
        mesh->LockIndexBuffer(0, &indices);
        for (size_t n = 0; n < faces.size(); ++n)
            if (wide)
                static_cast<uint32_t*>(indices)[n] = faces[n];
            else
                static_cast<uint16_t*>(indices)[n] = uint16_t(faces[n]);
        DWORD* attributes = nullptr;
        mesh->LockAttributeBuffer(0, &attributes);
        for (size_t f = 0; f < faces.size() / 3; ++f)
            attributes[f] = DWORD(f);
        return mesh;
    }
    // Reads the index width from the mesh's own options and widens to 32 bits, so callers compare
    // indices without caring how the mesh was made.
    static std::vector<uint32_t> Faces(ID3DXMesh* mesh)
    {
        std::vector<uint32_t> out(size_t(mesh->GetNumFaces()) * 3);
        void* indices = nullptr;
        mesh->LockIndexBuffer(0, &indices);
        for (size_t n = 0; n < out.size(); ++n)
            out[n] = (mesh->GetOptions() & D3DXMESH_32BIT) ? static_cast<uint32_t*>(indices)[n]
                                                           : static_cast<uint16_t*>(indices)[n];
        return out;
    }
    // Returns a copy, so the result still holds the old vertices after a later call changes the
    // mesh in place.
    static std::vector<Vertex> Vertices(ID3DXMesh* mesh)
    {
        Vertex* v = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
        return std::vector<Vertex>(v, v + mesh->GetNumVertices());
    }
};

// Random positions snapped to a coarse lattice (so corners coincide), random faces over them.
void RandomSoup(std::mt19937& rng, std::vector<D3DXVECTOR3>& positions, std::vector<uint32_t>& faces)
{
    // x and y step by 1, z by 0.0004 from 0 to 0.0012. At tolerance 0.001, points one or two z
    // steps apart coincide and points three steps apart do not, so closeness is not transitive. At
    // tolerance 0 only equal positions coincide.
    std::uniform_int_distribution<int> coordinate(0, 3), count(3, 40);
    positions.resize(size_t(count(rng)));
    for (D3DXVECTOR3& p : positions)
        p = D3DXVECTOR3(float(coordinate(rng)), float(coordinate(rng)), float(coordinate(rng)) * 0.0004f);
    std::uniform_int_distribution<uint32_t> vertex(0, uint32_t(positions.size() - 1));
    faces.resize(size_t(count(rng)) * 3);
    // Indices are drawn independently, so a face may name the same vertex twice and some vertices
    // may belong to no face.
    for (uint32_t& i : faces)
        i = vertex(rng);
}

// Tests a box, not a sphere: each axis is compared on its own and the limit is included. A NaN
// difference fails each comparison, so NaN matches nothing, and an infinity does not even match
// itself because inf - inf is NaN. -0 and +0 differ by 0 and match even at eps 0.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps)
{
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
} // namespace

TEST_F(MeshRoutines, AdjacencyAgreesWithBruteForceOverFacePairs)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> f;
        RandomSoup(rng, p, f);
        // Even rounds ask for exact matches, odd rounds for a tolerance that joins neighbouring z
        // steps of the lattice.
        const float eps = round % 2 ? 0.001f : 0.0f;
        ID3DXMesh* mesh = Make(p, f);
        std::vector<DWORD> adjacency(f.size());
        ASSERT_EQ(mesh->GenerateAdjacency(eps, adjacency.data()), D3D_OK);
        // Brute force: a point is the first vertex within eps of the vertex's first point.
        std::vector<uint32_t> point(p.size());
        std::vector<uint32_t> reps;
        for (uint32_t v = 0; v < p.size(); ++v)
        {
            point[v] = v;
            // Only representatives are candidates, in ascending order. Take z values 0, 0.0008 and
            // 0.0012 at eps 0.001: the second joins the first, while the third is too far from the
            // first and stands for itself, though it is within reach of the second.
            for (uint32_t r : reps)
                if (Near(p[v], p[r], eps))
                {
                    point[v] = r;
                    break;
                }
            if (point[v] == v) reps.push_back(v);
        }
        // Pairing in face and corner order: each unpaired edge takes the first later unpaired
        // edge of another face over the same two points.
        std::vector<DWORD> expected(f.size(), D3DX_NO_NEIGHBOUR);
        for (size_t a = 0; a < f.size(); ++a)
        {
            // Edge a runs from corner a to the next corner of the same face, wrapping at the end.
            // For a = 5 the face starts at 3 and (2 + 1) % 3 is 0, so the edge goes from corner 5
            // to corner 3.
            const uint32_t x = point[f[a]], y = point[f[a / 3 * 3 + (a % 3 + 1) % 3]];
            // An edge whose ends fall on one point never gets a neighbour, and an edge already
            // taken by an earlier one is not paired again.
            if (x == y || expected[a] != D3DX_NO_NEIGHBOUR) continue;
            for (size_t b = a + 1; b < f.size(); ++b)
            {
                const uint32_t u = point[f[b]], w = point[f[b / 3 * 3 + (b % 3 + 1) % 3]];
                // Direction does not matter, so faces of opposite winding still pair. Edges of the
                // same face never pair with each other.
                if (b / 3 == a / 3 || expected[b] != D3DX_NO_NEIGHBOUR ||
                    !((u == x && w == y) || (u == y && w == x)))
                    continue;
                // Both sides are filled in at once, which takes them out of later searches. If
                // three faces share an edge, the first two pair and the third keeps no neighbour.
                expected[a] = DWORD(b / 3);
                expected[b] = DWORD(a / 3);
                break;
            }
        }
        ASSERT_EQ(adjacency, expected) << "round " << round;
        mesh->Release();
    }
}

TEST_F(MeshRoutines, ComputedNormalsAreUnitMeansOfFaceNormals)
{
    // Two faces meeting at a right angle along the x axis.
    ID3DXMesh* mesh = Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 3, 1});
    ASSERT_EQ(D3DXComputeNormals(mesh, nullptr), D3D_OK);
    const std::vector<Vertex> v = Vertices(mesh);
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(v[0].n.y, h, 1e-6f);
    EXPECT_NEAR(v[0].n.z, h, 1e-6f);
    EXPECT_NEAR(v[2].n.z, 1.0f, 1e-6f);
    EXPECT_NEAR(v[3].n.y, 1.0f, 1e-6f);
    mesh->Release();
}

// Random faces over 16- and 32-bit indices, with a vertex no face uses (its normal left as it
// was), two only a degenerate face uses (zero normals) and a face naming a vertex past the end
// (left out): each used vertex's normal is the unit mean of its faces' unit normals.
TEST_F(MeshRoutines, ComputedNormalsMatchTheMeanOfFaceNormalsOverBothIndexWidths)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    for (bool wide : {true, false})
    {
        SCOPED_TRACE(wide);
        std::vector<D3DXVECTOR3> p;
        for (int i = 0; i < 40; ++i)
            p.emplace_back(coordinate(rng), coordinate(rng), coordinate(rng));
        p.emplace_back(5.0f, 5.0f, 5.0f); // 40: unused
        p.emplace_back(7.0f, 7.0f, 7.0f); // 41, 42: one degenerate face
        p.emplace_back(7.0f, 7.0f, 7.0f);
        std::vector<uint32_t> f;
        for (int n = 0; n < 60; ++n)
        {
            // The offset added to a lies between 1 and 39, so modulo 40 b can never equal a. c
            // steps upward until it differs from both: with a = 5, b = 6 and c = 5 it goes to 6
            // and then 7.
            const uint32_t a = uint32_t(rng() % 40), b = (a + 1 + uint32_t(rng() % 39)) % 40;
            uint32_t c = uint32_t(rng() % 40);
            while (c == a || c == b)
                c = (c + 1) % 40;
            f.insert(f.end(), {a, b, c});
        }
        // There are 43 vertices, so index 43 is the first one past the end. That face has to come
        // last, because the reference loop leaves out exactly the final three indices.
        f.insert(f.end(), {41, 42, 41, 0, 1, 43});
        ID3DXMesh* mesh = Make(p, f, wide);
        ASSERT_EQ(D3DXComputeNormals(mesh, nullptr), D3D_OK);
        const std::vector<Vertex> v = Vertices(mesh);
        std::vector<double> sum(3 * p.size(), 0.0);
        for (size_t k = 0; k + 3 <= f.size() - 3; k += 3)
        {
            const D3DXVECTOR3 &a = p[f[k]], &b = p[f[k + 1]], &c = p[f[k + 2]];
            const double e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (length == 0) continue;
            // Each normal is divided by its length before it is added, so a large face counts no
            // more than a small one.
            for (int corner = 0; corner < 3; ++corner)
                for (int axis = 0; axis < 3; ++axis)
                    sum[3 * f[k + corner] + axis] += n[axis] / length;
        }
        for (size_t i = 0; i < 40; ++i)
        {
            const double* s = &sum[3 * i];
            const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
            if (length == 0) continue; // no face of the sample uses it
            EXPECT_NEAR(v[i].n.x, s[0] / length, 1e-5) << i;
            EXPECT_NEAR(v[i].n.y, s[1] / length, 1e-5) << i;
            EXPECT_NEAR(v[i].n.z, s[2] / length, 1e-5) << i;
        }
        EXPECT_EQ(v[40].n, D3DXVECTOR3(0, 0, 1)) << "an unused vertex keeps its normal";
        // The only face of these two vertices has no area and adds nothing to the sum. The
        // expected result is a zero vector, neither the old normal nor a NaN from dividing by
        // zero.
        EXPECT_EQ(v[41].n, D3DXVECTOR3(0, 0, 0));
        EXPECT_EQ(v[42].n, D3DXVECTOR3(0, 0, 0));
        mesh->Release();
    }
}

TEST_F(MeshRoutines, WeldAtToleranceZeroKeepsAsManyVerticesAsMeshoptimizer)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 50; ++round)
    {
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> f;
        RandomSoup(rng, p, f);
        ID3DXMesh* mesh = Make(p, f, round % 2 == 0);
        // The weld changes the mesh in place, so the vertices for meshoptimizer are copied out
        // first.
        const std::vector<Vertex> before = Vertices(mesh);
        std::vector<unsigned int> remap(before.size());
        // Without an index buffer, each vertex counts once, whether or not a face uses it. The
        // comparison is by bytes, which agrees with tolerance 0 here because the soup contains no
        // -0 or NaN and all normals are equal.
        const size_t unique = meshopt_generateVertexRemap(remap.data(), nullptr, before.size(), before.data(),
                                                          before.size(), sizeof(Vertex));
        D3DXWELDEPSILONS eps{};
        std::vector<DWORD> adjacency(f.size()), faceRemap(f.size() / 3), vertexRemap(p.size());
        ASSERT_EQ(D3DXWeldVertices(mesh, D3DXWELDEPSILONS_WELDALL, &eps, nullptr, adjacency.data(),
                                   faceRemap.data(), vertexRemap.data()),
                  D3D_OK);
        ASSERT_EQ(mesh->GetNumVertices(), unique);
        const std::vector<Vertex> after = Vertices(mesh);
        const std::vector<uint32_t> welded = Faces(mesh);
        ASSERT_EQ(welded.size(), f.size());
        for (size_t n = 0; n < f.size(); ++n)
        {
            ASSERT_LT(welded[n], after.size());
            EXPECT_EQ(after[welded[n]].p, p[f[n]]) << "every corner keeps its position";
        }
        // vertexRemap leads from a new vertex to the old one it came from. It is sized for the old
        // count, and only its first after.size() entries are read.
        for (size_t v = 0; v < after.size(); ++v)
            EXPECT_EQ(after[v].p, p[vertexRemap[v]]);
        mesh->Release();
    }
    // Partial matches are not offered.
    ID3DXMesh* mesh = Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    D3DXWELDEPSILONS eps{};
    EXPECT_EQ(D3DXWeldVertices(mesh, D3DXWELDEPSILONS_WELDALL | D3DXWELDEPSILONS_WELDPARTIALMATCHES, &eps,
                               nullptr, nullptr, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    mesh->Release();
}

TEST_F(MeshRoutines, CleanMeshOutputIsValidAndCoversTheSameTriangles)
{
    // A bowtie (two fans meeting at vertex 0), a degenerate face and a repeated face.
    const std::vector<D3DXVECTOR3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}};
    // The last face, 1 2 0, is the first one with its corners rotated, so it names the same
    // triangle.
    const std::vector<uint32_t> f = {0, 1, 2, 0, 3, 4, 1, 1, 2, 1, 2, 0};
    ID3DXMesh* mesh = Make(p, f, false);
    std::vector<DWORD> adjacency(f.size());
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adjacency.data()), D3D_OK);
    EXPECT_EQ(D3DXValidMesh(mesh, adjacency.data(), nullptr), D3DXERR_INVALIDMESH);
    ID3DXMesh* clean = nullptr;
    std::vector<DWORD> cleanAdjacency(f.size());
    ASSERT_EQ(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, mesh, adjacency.data(), &clean, cleanAdjacency.data(),
                            nullptr),
              D3D_OK);
    // Of four faces, the degenerate one and the repeat go. The five vertices become six because
    // the two remaining faces touch only at vertex 0 and no longer share it.
    ASSERT_EQ(clean->GetNumFaces(), 2u);
    EXPECT_EQ(clean->GetNumVertices(), 6u) << "the second fan has its own copy of vertex 0";
    EXPECT_EQ(D3DXValidMesh(clean, cleanAdjacency.data(), nullptr), D3D_OK);
    const std::vector<uint32_t> faces = Faces(clean);
    const std::vector<Vertex> v = Vertices(clean);
    // Indices 0 and 3 are the first corners of the two remaining faces. They must sit at the same
    // position yet be different vertices.
    EXPECT_EQ(v[faces[0]].p, p[0]);
    EXPECT_EQ(v[faces[3]].p, p[0]);
    EXPECT_NE(faces[0], faces[3]);
    DWORD* attributes = nullptr;
    clean->LockAttributeBuffer(0, &attributes);
    // Make numbered the faces through their attributes, so 0 and 1 show that the first two input
    // faces were kept, in order, with their attributes.
    EXPECT_EQ(attributes[0], 0u);
    EXPECT_EQ(attributes[1], 1u);
    clean->Release();
    mesh->Release();

    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<D3DXVECTOR3> rp;
        std::vector<uint32_t> rf;
        RandomSoup(rng, rp, rf);
        ID3DXMesh* soup = Make(rp, rf);
        std::vector<DWORD> in(rf.size()), out(rf.size());
        const float eps = round % 2 ? 0.001f : 0.0f;
        ASSERT_EQ(soup->GenerateAdjacency(eps, in.data()), D3D_OK);
        ID3DXMesh* made = nullptr;
        const HRESULT hr =
            D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, soup, in.data(), &made, out.data(), nullptr);
        // The triangles of the input that are not degenerate at this tolerance, as position triples.
        std::set<std::vector<float>> expected, got;
        // Triangles are compared by position because cleaning may copy and renumber vertices. The
        // key keeps the corner order, so a triangle with its winding reversed would count as a
        // different one.
        auto key = [](const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
        { return std::vector<float>{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z}; };
        for (size_t t = 0; t < rf.size() / 3; ++t)
        {
            const D3DXVECTOR3 &a = rp[rf[3 * t]], &b = rp[rf[3 * t + 1]], &c = rp[rf[3 * t + 2]];
            if (rf[3 * t] != rf[3 * t + 1] && rf[3 * t + 1] != rf[3 * t + 2] && rf[3 * t] != rf[3 * t + 2])
                expected.insert(key(a, b, c));
        }
        // A random soup may be beyond repair. The only failure accepted is D3DXERR_INVALIDMESH,
        // and the output mesh is not touched in that case.
        if (hr != D3D_OK)
        {
            EXPECT_EQ(hr, D3DXERR_INVALIDMESH);
            soup->Release();
            continue;
        }
        EXPECT_EQ(D3DXValidMesh(made, out.data(), nullptr), D3D_OK) << "round " << round;
        const std::vector<uint32_t> mf = Faces(made);
        const std::vector<Vertex> mv = Vertices(made);
        for (size_t t = 0; t < mf.size() / 3; ++t)
            got.insert(key(mv[mf[3 * t]].p, mv[mf[3 * t + 1]].p, mv[mf[3 * t + 2]].p));
        for (const std::vector<float>& g : got)
            EXPECT_TRUE(expected.count(g)) << "round " << round << ": a triangle the input did not have";
        made->Release();
        soup->Release();
    }
}

// The weld at a tolerance against brute force: each vertex joins the lowest earlier vertex that
// is its own representative and lies within the tolerance in position and (unless welding all)
// normal. Points sit
// near one another around the tolerance (so some chains join and some stop), normals come from
// a few directions, two of them within the normal tolerance in some rounds (so some close points
// stay apart and some coincident ones join), and a few positions are -0, NaN or infinite (within
// tolerance of nothing, -0 of +0).
TEST_F(MeshRoutines, WeldAtAToleranceAgreesWithBruteForce)
{
    std::mt19937 rng(23);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int round = 0; round < 300; ++round)
    {
        // The two tolerances run through six combinations. Round 0 has 0 for both, round 1 has
        // 0.001 for position and 0.0005 for normals, and round 3 has 0 for position but 0.0005 for
        // normals, so each limit gets to decide the outcome on its own.
        const float eps = round % 3 == 0 ? 0.0f : round % 3 == 1 ? 0.001f : 0.0004f;
        const float normalEps = round % 2 ? 0.0005f : eps;
        std::uniform_int_distribution<int> count(3, 60), lattice(0, 2), steps(-3, 3), normal(0, 2),
            odd(0, 19);
        std::vector<Vertex> vertices(size_t(count(rng)));
        for (Vertex& v : vertices)
        {
            v.p = D3DXVECTOR3(float(lattice(rng)), float(lattice(rng)) * 0.5f, 0.0f);
            v.p.z = float(steps(rng)) * 0.0004f;
            // Offsets in x are multiples of 0.00035. At tolerance 0.001, two steps (0.0007) are
            // within reach and three (0.00105) are just outside.
            v.p.x += float(steps(rng)) * 0.00035f;
            switch (odd(rng))
            {
            case 0: v.p.y = -0.0f; break;
            case 1: v.p.x = nan; break;
            case 2: v.p.z = inf; break;
            default: break;
            }
            const int n = normal(rng);
            // Normals 0 and 2 differ by 0.0003 in z, which every nonzero normal tolerance here
            // accepts and a tolerance of 0 rejects. Normal 1 points along x and is far from both.
            v.n = D3DXVECTOR3(n == 1 ? 1.0f : 0.0f, 0.0f, n == 1 ? 0.0f : n == 2 ? 1.0003f : 1.0f);
        }
        std::uniform_int_distribution<uint32_t> vertex(0, uint32_t(vertices.size() - 1));
        std::vector<uint32_t> faces(size_t(count(rng)) * 3);
        for (uint32_t& i : faces)
            i = vertex(rng);
        std::vector<D3DXVECTOR3> positions;
        for (const Vertex& v : vertices)
            positions.push_back(v.p);
        for (const bool weldAll : {false, true})
        {
            SCOPED_TRACE(weldAll ? "weld all" : "every element");
            // The weld alters its mesh, so each mode starts from a new one. Make sets a fixed
            // normal, and the loop below replaces it with the random ones.
            ID3DXMesh* mesh = Make(positions, faces, round % 2 == 0);
            Vertex* stored = nullptr;
            mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&stored));
            for (size_t i = 0; i < vertices.size(); ++i)
                stored[i].n = vertices[i].n;

            std::vector<uint32_t> rep(vertices.size()), reps;
            for (uint32_t v = 0; v < vertices.size(); ++v)
            {
                rep[v] = v;
                // Representatives are tried from the lowest index up and the first match wins,
                // even if a later one is closer. A vertex with a NaN or infinite coordinate
                // matches none and always remains on its own.
                for (uint32_t r : reps)
                    if (Near(vertices[v].p, vertices[r].p, eps) &&
                        (weldAll || Near(vertices[v].n, vertices[r].n, normalEps)))
                    {
                        rep[v] = r;
                        break;
                    }
                if (rep[v] == v) reps.push_back(v);
            }
            std::vector<uint32_t> renumber(vertices.size());
            // Surviving vertices keep their order and close up: with representatives 0, 1 and 4,
            // old vertex 4 becomes new vertex 2. Entries of merged vertices stay 0 and are never
            // read, since lookups go through rep first.
            for (uint32_t k = 0; k < reps.size(); ++k)
                renumber[reps[k]] = k;

            D3DXWELDEPSILONS epsilons{};
            epsilons.Position = eps;
            epsilons.Normal = normalEps;
            std::vector<DWORD> vertexRemap(vertices.size());
            // With flags 0 the normal tolerance counts as well. With D3DXWELDEPSILONS_WELDALL only
            // position decides, as in the reference above.
            ASSERT_EQ(D3DXWeldVertices(mesh, weldAll ? D3DXWELDEPSILONS_WELDALL : 0, &epsilons, nullptr,
                                       nullptr, nullptr, vertexRemap.data()),
                      D3D_OK);
            ASSERT_EQ(mesh->GetNumVertices(), reps.size()) << "round " << round;
            for (size_t k = 0; k < reps.size(); ++k)
                EXPECT_EQ(vertexRemap[k], reps[k]) << "round " << round;
            const std::vector<uint32_t> welded = Faces(mesh);
            for (size_t n = 0; n < faces.size(); ++n)
                ASSERT_EQ(welded[n], renumber[rep[faces[n]]]) << "round " << round << ", index " << n;
            // A welded vertex carries its representative's normal.
            const std::vector<Vertex> after = Vertices(mesh);
            // Normals are taken over, not averaged, which shows most when welding all, where
            // merged vertices may have quite different normals. A NaN position would not compare
            // equal even to itself.
            for (size_t k = 0; k < reps.size(); ++k)
                EXPECT_EQ(after[k].n, vertices[reps[k]].n) << "round " << round;
            mesh->Release();
        }
    }
}

// A tolerance near the top of the float range beside coordinates near its ends: the tolerance
// boxes reach past the largest float, and the search must stay within the finite cells (it
// once walked some 10^18 cells).
TEST_F(MeshRoutines, HugeToleranceAtTheEdgeOfTheFloatRangeEndsAndPairs)
{
    // The largest finite float is about 3.4028e38. Subtracting the 5e37 tolerance from this
    // coordinate would give about -3.9e38, which a float can only hold as minus infinity.
    const float edge = -3.4e38f;
    ID3DXMesh* mesh = Make({{edge, 0, 0}, {edge, 1, 0}, {edge, 0, 1}, {edge, 1, 1}}, {0, 1, 2, 2, 1, 3});
    std::vector<DWORD> adjacency(6);
    ASSERT_EQ(mesh->GenerateAdjacency(5e37f, adjacency.data()), D3D_OK);
    // Every point lies within the tolerance of vertex 0: every edge has both ends on one point.
    EXPECT_EQ(adjacency, std::vector<DWORD>(6, D3DX_NO_NEIGHBOUR));
    // At 0.5 the four points are distinct again, since they differ by 1 in y or z. The faces share
    // only the edge between vertices 1 and 2, which is slot 1 of face 0 and slot 3, the first of
    // face 1, so those two slots name each other's face.
    ASSERT_EQ(mesh->GenerateAdjacency(0.5f, adjacency.data()), D3D_OK);
    EXPECT_EQ(adjacency, (std::vector<DWORD>{D3DX_NO_NEIGHBOUR, 1, D3DX_NO_NEIGHBOUR, 0, D3DX_NO_NEIGHBOUR,
                                             D3DX_NO_NEIGHBOUR}));
    mesh->Release();
}
