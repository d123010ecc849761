// Delete Inside Faces and the inside test of a mesh's parts, against the scene's ContainsPoint
// on the other parts made into an object of their own.
#include <algorithm>
#include <random>

#include "alterations/Cleanup.h"
#include "alterations/InsideFaces.h"
#include "foundation/Geometry.h"
#include "tests/alterations/AlterationMesh.h"

using namespace alttest;

namespace
{
struct Boxes
{
    std::vector<D3DXVECTOR3> positions;
    std::vector<uint32_t> faces;
    std::vector<int> part; // per face: the box it came from
    // A box of 12 outward faces with its own 8 corners, turned by the yaw about its centre.
    void Add(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, float yaw = 0.0f)
    {
        const uint32_t base = uint32_t(positions.size());
        const D3DXVECTOR3 centre = (lo + hi) * 0.5f;
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, yaw);
        for (int i = 0; i < 8; ++i)
        {
            D3DXVECTOR3 p(i & 1 ? hi.x : lo.x, (i >> 1) & 1 ? hi.y : lo.y, (i >> 2) & 1 ? hi.z : lo.z);
            p -= centre;
            D3DXVec3TransformCoord(&p, &p, &turn);
            positions.push_back(p + centre);
        }
        static const uint32_t kFaces[36] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                            2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        const int id = part.empty() ? 0 : part.back() + 1;
        for (uint32_t i : kFaces)
            faces.push_back(base + i);
        part.insert(part.end(), 12, id);
    }
};

class InsideFacesTest : public AlterationMeshTest
{
protected:
    // The faces whose corner probes all lie inside one of the other boxes, each box made into an
    // object of its own and asked with the scene's ContainsPoint.
    std::vector<int> BruteForce(const Boxes& b)
    {
        const int parts = b.part.back() + 1;
        std::vector<vn_Object*> box(size_t(parts), nullptr);
        for (int id = 0; id < parts; ++id)
        {
            std::vector<D3DXVECTOR3> p;
            std::vector<uint32_t> f;
            for (size_t face = 0; face < b.part.size(); ++face)
                for (int k = 0; k < 3 && b.part[face] == id; ++k)
                {
                    f.push_back(uint32_t(p.size()));
                    p.push_back(b.positions[b.faces[3 * face + size_t(k)]]);
                }
            box[size_t(id)] = MakeMesh(p, f);
        }
        std::vector<int> out;
        for (size_t f = 0; f < b.part.size(); ++f)
        {
            const D3DXVECTOR3* c[3] = {&b.positions[b.faces[3 * f]], &b.positions[b.faces[3 * f + 1]],
                                       &b.positions[b.faces[3 * f + 2]]};
            D3DXVECTOR3 n;
            qk_ComputeTriangleNormal(c[0], c[1], c[2], &n);
            bool all = true;
            for (int k = 0; k < 3 && all; ++k)
            {
                bool inside = false;
                for (int id = 0; id < parts && !inside; ++id)
                    inside =
                        id != b.part[f] && box[size_t(id)]->ContainsPoint(*c[k] + n * 0.00001f, nullptr) == 1;
                all = inside;
            }
            if (all) out.push_back(int(f));
        }
        return out;
    }
    // The faces (three corners and the material id) of a mesh, sorted.
    static std::vector<std::array<float, 10>> FaceSet(const Mesh& m, const std::vector<int>& drop)
    {
        std::vector<std::array<float, 10>> out;
        for (size_t f = 0; f < m.indices.size() / 3; ++f)
        {
            if (std::find(drop.begin(), drop.end(), int(f)) != drop.end()) continue;
            std::array<float, 10> e{};
            for (int k = 0; k < 3; ++k)
            {
                const D3DXVECTOR3& p = m.positions[m.indices[3 * f + size_t(k)]];
                e[size_t(3 * k)] = p.x, e[size_t(3 * k + 1)] = p.y, e[size_t(3 * k + 2)] = p.z;
            }
            e[9] = float(m.attributes[f]);
            out.push_back(e);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Runs Delete Inside Faces on the boxes and checks that exactly the brute force's faces went,
    // the others kept with their material ids. Returns the deleted faces.
    std::vector<int> Check(const Boxes& b)
    {
        const std::vector<int> expected = BruteForce(b);
        vn_Object* o = MakeMesh(b.positions, b.faces);
        const Mesh before = Read(o);
        EXPECT_TRUE(Run(o, VN_ALT_DELETE_INSIDE_FACES));
        const Mesh after = Read(o);
        ExpectSane(after);
        EXPECT_EQ(FaceSet(after, {}), FaceSet(before, expected));
        return expected;
    }
};
} // namespace

TEST_F(InsideFacesTest, TheLiteralOwnMeshProbeMissesFacesWhollyInside)
{
    // A small box inside a large one, one mesh: the probes of the small box's corners lie within
    // 0.00001 of its own faces, so the whole mesh's rays find most of them on the surface.
    Boxes b;
    b.Add({0, 0, 0}, {2, 2, 2});
    b.Add({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    vn_Object* o = MakeMesh(b.positions, b.faces);
    const Mesh m = Read(o);
    int ownMeshInside = 0;
    for (size_t f = 12; f < 24; ++f)
    {
        const D3DXVECTOR3* c[3] = {&m.positions[m.indices[3 * f]], &m.positions[m.indices[3 * f + 1]],
                                   &m.positions[m.indices[3 * f + 2]]};
        D3DXVECTOR3 n;
        qk_ComputeTriangleNormal(c[0], c[1], c[2], &n);
        bool all = true;
        for (int k = 0; k < 3; ++k)
            all = all && o->ContainsPoint(*c[k] + n * 0.00001f, nullptr) == 1;
        ownMeshInside += all ? 1 : 0;
    }
    EXPECT_LT(ownMeshInside, 12);
    EXPECT_EQ(Check(b).size(), 12u) << "every face of the inner box goes";
    EXPECT_EQ(o->faceCount, 24u);
    ASSERT_TRUE(Run(o, VN_ALT_DELETE_INSIDE_FACES));
    EXPECT_EQ(o->faceCount, 12u);
}

TEST_F(InsideFacesTest, RemovesExactlyTheFacesInsideAnotherPart)
{
    struct Case
    {
        const char* name;
        std::vector<std::array<D3DXVECTOR3, 2>> boxes;
        size_t deleted;
    };
    const Case cases[] = {
        // A's x = 2 side lies inside B; B's x = 1 side crosses A's surface and stays.
        {"side inside", {{{{0, 0, 0}, {2, 2, 2}}}, {{{1, -1, -1}, {3, 3, 3}}}}, 2},
        // Overlapping corners: every side crosses the other box.
        {"corners", {{{{0, 0, 0}, {2, 2, 2}}}, {{{1.3f, 1.2f, 1.1f}, {3.1f, 3.3f, 3.2f}}}}, 0},
        // Touching sides: the probes lie on the other box's surface.
        {"touching", {{{{0, 0, 0}, {1, 1, 1}}}, {{{1, 0, 0}, {2, 1, 1}}}}, 0},
        // Apart.
        {"apart", {{{{0, 0, 0}, {1, 1, 1}}}, {{{3, 3, 3}, {4, 4, 4}}}}, 0},
        // A's x = 2 side lies inside B and inside C, where the two overlap.
        {"two covers",
         {{{{0, 0, 0}, {2, 2, 2}}}, {{{1, -1, -1}, {3, 3, 3}}}, {{{1.5f, -1, -1}, {4, 3, 3}}}},
         2},
        // Nested twice: the middle and the inner box are inside the outer one.
        {"nested", {{{{0, 0, 0}, {6, 6, 6}}}, {{{1, 1, 1}, {5, 5, 5}}}, {{{2, 2, 2}, {4, 4, 4}}}}, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Boxes b;
        for (const auto& box : c.boxes)
            b.Add(box[0], box[1]);
        EXPECT_EQ(Check(b).size(), c.deleted);
    }
}

TEST_F(InsideFacesTest, RandomTurnedBoxesMatchTheBruteForce)
{
    std::mt19937 rng(60);
    std::uniform_real_distribution<float> at(0.0f, 4.0f), size(0.3f, 3.0f), yaw(0.0f, 3.14159f);
    size_t deleted = 0;
    for (int trial = 0; trial < 12; ++trial)
    {
        SCOPED_TRACE(trial);
        Boxes b;
        for (int k = 0; k < 4; ++k)
        {
            const D3DXVECTOR3 lo(at(rng), at(rng), at(rng));
            b.Add(lo, lo + D3DXVECTOR3(size(rng), size(rng), size(rng)), k % 2 ? yaw(rng) : 0.0f);
        }
        deleted += Check(b).size();
    }
    EXPECT_GT(deleted, 0u);
}

TEST_F(InsideFacesTest, OnlySelectedFacesAndOnlyWithAMesh)
{
    Boxes b;
    b.Add({0, 0, 0}, {2, 2, 2});
    b.Add({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    vn_Object* o = MakeMesh(b.positions, b.faces);
    // A face selection of one inner face, an outer face, a repeat and an entry past the range.
    Select(o, VN_SEL_FACE, {13, 0, 13, 99});
    ASSERT_TRUE(Run(o, VN_ALT_DELETE_INSIDE_FACES));
    EXPECT_EQ(o->faceCount, 23u);
    // Switched off: false, nothing changes.
    o->selectionAlteration = nullptr;
    EXPECT_FALSE(Run(o, VN_ALT_DELETE_INSIDE_FACES, [](vn_ParamList& p) { p.GetItem(0)->value.b = 0; }));
    EXPECT_EQ(o->faceCount, 23u);
    // A line has no mesh: false.
    vn_Object* line = MakeLine({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(Run(line, VN_ALT_DELETE_INSIDE_FACES));
    EXPECT_EQ(line->vertexCount, 2u);
    // A software mesh takes the same path.
    vn_Object* soft = MakeMesh(b.positions, b.faces, kFvf, true);
    ASSERT_TRUE(soft->softwareMesh);
    ASSERT_TRUE(Run(soft, VN_ALT_DELETE_INSIDE_FACES));
    EXPECT_EQ(soft->faceCount, 12u);
}

TEST_F(InsideFacesTest, PartsJoinThroughCornersAtOnePosition)
{
    // Two quads with their own corners meeting along an edge form one part; a far triangle another.
    vn_Object* o = MakeMesh(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}},
        {0, 1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<vn_InsideTest::Triangle> faces;
    std::vector<uint8_t> valid;
    std::vector<int> parts;
    ASSERT_TRUE(qk_MeshParts(o, faces, valid, parts));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], parts[1]);
    EXPECT_NE(parts[0], parts[2]);
    EXPECT_EQ(valid, (std::vector<uint8_t>{1, 1, 1}));
}
