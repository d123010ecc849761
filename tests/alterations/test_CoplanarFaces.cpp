// Quad and surface partners, and Volume Select's quad and surface modes, against the scene's
// coplanar-face scan asked face by face.
#include <algorithm>
#include <random>

#include "alterations/CoplanarFaces.h"
#include "collision/Collision.h"
#include "scene/SceneMgr.h"
#include "tests/alterations/AlterationMesh.h"

using namespace alttest;

namespace
{
// Checks coplanar partners and Volume Select's results against answers worked out with one scene
// scan per face. Meshes supplies the objects, BruteForce computes the selection expected for one
// set of limits, and the comparisons are of whole lists, so the order of the faces counts too. The
// first test compares the partners alone and the second complete selections, while the last uses
// lists written by hand, which do not depend on the scan.
class CoplanarFacesTest : public AlterationMeshTest
{
protected:
    // A grid of 2 x 1 quads whose listed vertices are lifted by dz, so that some quads leave the
    // plane.
    vn_Object* LiftedGrid(int w, int h, const std::vector<std::pair<int, float>>& lifts)
    {
        vn_Object* o = MakeGrid(w, h);
        o->LockVertices();
        for (uint32_t v = 0; v < o->vertexCount; ++v)
        {
            D3DXVECTOR3 p;
            o->GetVertexPosition(v, &p);
            p.x *= 2.0f;
            o->SetVertexPosition(v, &p);
        }
        for (const auto& [v, dz] : lifts)
        {
            D3DXVECTOR3 p;
            o->GetVertexPosition(uint32_t(v), &p);
            p.z += dz;
            o->SetVertexPosition(uint32_t(v), &p);
        }
        o->UnlockVertices(true);
        // BruteForce turns its percentages into positions through the object's bounds, so these
        // have to follow the moved vertices.
        o->ComputeBounds(true);
        return o;
    }
    // The meshes of the comparisons: flat and lifted grids, a shared-corner box, generated
    // spheres, boxes and planes.
    std::vector<vn_Object*> Meshes()
    {
        std::vector<vn_Object*> out = {MakeGrid(4, 3),
                                       LiftedGrid(5, 4, {{7, 0.5f}, {13, -0.25f}, {20, 1.0f}}),
                                       MakeBox({0, 0, 0}, {2, 1, 3})};
        for (int kind : {VN_OBJ_SPHERE, VN_OBJ_BOX, VN_OBJ_PLANE})
        {
            vn_Object* o = scene->CreateObject(kind, true);
            // A created object gets its faces here; the tests read faceCount straight afterwards.
            o->RebuildGeometry();
            out.push_back(o);
        }
        return out;
    }
    // Volume Select's quad and surface modes as a plain walk does them, with the scene's scan per
    // candidate face.
    std::vector<int32_t> BruteForce(vn_Object* o, int mode, bool crossing, bool outside, const float pct[6])
    {
        const Mesh m = Read(o);
        const D3DXVECTOR3 base = o->GetBoundsMin(), size = o->GetBoundsMax() - base;
        float low[3], high[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            // The two percentages of an axis may come in either order. On an axis from 0 to 2,
            // both 25, 75 and 75, 25 give the range 0.5 to 1.5.
            const float a = pct[2 * axis] * 0.01f, b = pct[2 * axis + 1] * 0.01f;
            // The small margin keeps points that lie on a limit inside despite rounding. It also
            // gives a flat mesh, whose z size is 0, a range with some thickness.
            low[axis] = (&base.x)[axis] + (&size.x)[axis] * std::min(a, b) - 0.00001f;
            high[axis] = (&base.x)[axis] + (&size.x)[axis] * std::max(a, b) + 0.00001f;
        }
        // Decides one face by how many of its three corners are inside. With two corners in,
        // crossing accepts the face both for inside (2 > 0) and for outside (2 < 3), and without
        // crossing both refuse it. The crossing choice is a parameter because partners are tested
        // with the strict rule only.
        auto rule = [&](int f, bool cross)
        {
            int in = 0;
            for (int k = 0; k < 3; ++k)
                in += PointInAabb(&m.positions[m.indices[size_t(3 * f + k)]].x, low, high) ? 1 : 0;
            if (!outside) return cross ? in > 0 : in == 3;
            return cross ? in < 3 : in == 0;
        };
        std::vector<int32_t> list;
        auto listed = [&](int f) { return std::find(list.begin(), list.end(), f) != list.end(); };
        for (int f = 0; f < int(m.indices.size() / 3); ++f)
        {
            if (listed(f) || !rule(f, crossing)) continue;
            if (mode == VN_SEL_QUAD)
            {
                const int g = scene->CollectCoplanarFaces(nullptr, nullptr, 4, false, o, f, true);
                // A face without a partner is never selected in quad mode. With crossing, the
                // partner comes along untested; without it, both halves must pass.
                if (g < 0 || (!crossing && !rule(g, false))) continue;
                // The partner goes in ahead of the face itself, which is why face 0 with partner 1
                // gives 1, 0.
                if (!listed(g)) list.push_back(g);
                list.push_back(f);
                continue;
            }
            std::vector<int> faces, vertices;
            scene->CollectCoplanarFaces(&faces, &vertices, 5, false, o, f, false);
            if (faces.empty()) continue;
            // Without crossing, one failing face rejects the whole surface. The faces already
            // passed are not listed then, so each of them repeats the scan and is rejected in its
            // turn.
            if (!crossing && !std::all_of(faces.begin(), faces.end(), [&](int g) { return rule(g, false); }))
                continue;
            // The starting face leads the list, and the check below keeps it from being added
            // again if the scan returned it as well.
            list.push_back(f);
            for (int g : faces)
                if (!listed(g)) list.push_back(g);
        }
        return list;
    }
};
} // namespace

TEST_F(CoplanarFacesTest, PartnersAreTheScansAnswers)
{
    for (vn_Object* o : Meshes())
    {
        SCOPED_TRACE(testing::Message() << "kind " << o->kind << " faces " << o->faceCount);
        // With no faces the loop below would check nothing and the test would still pass.
        ASSERT_GT(o->faceCount, 0u);
        const vn_CoplanarFaces partners(o);
        for (int f = 0; f < int(o->faceCount); ++f)
        {
            EXPECT_EQ(partners.QuadPartner(uint32_t(f)),
                      scene->CollectCoplanarFaces(nullptr, nullptr, 4, false, o, f, true))
                << "face " << f;
            std::vector<int> faces, vertices;
            scene->CollectCoplanarFaces(&faces, &vertices, 5, false, o, f, false);
            std::vector<uint32_t> surface;
            partners.Surface(uint32_t(f), surface);
            EXPECT_EQ(std::vector<int>(surface.begin(), surface.end()), faces) << "face " << f;
        }
    }
}

TEST_F(CoplanarFacesTest, VolumeSelectQuadAndSurfaceSelectWhatTheWalkSelects)
{
    // The fixed seed makes the same limits come up in each run. The range goes past 0 and 100 so
    // that some volumes reach beyond the bounds.
    std::mt19937 rng(55);
    std::uniform_real_distribution<float> pct(-10.0f, 110.0f);
    int nonEmpty = 0;
    for (vn_Object* o : Meshes())
        for (int mode : {VN_SEL_QUAD, VN_SEL_SURFACE})
            for (int trial = 0; trial < 12; ++trial)
            {
                // The two low bits of the trial give the four combinations: trial 6 is outside
                // without crossing. Trials 0 to 3 keep the full volume, and 4 to 11 go through the
                // combinations twice with random limits.
                const bool crossing = trial & 1, outside = (trial >> 1) & 1;
                float limits[6] = {0, 100, 0, 100, 0, 100};
                if (trial >= 4)
                    for (float& l : limits)
                        l = pct(rng);
                SCOPED_TRACE(testing::Message()
                             << "kind " << o->kind << " mode " << mode << " trial " << trial);
                vn_Alteration* v = o->NewAlteration(VN_ALT_VOLUME_SELECT_SUB_OBJECTS, nullptr, false);
                v->params.GetItem(1)->value.i = mode;
                v->params.GetItem(2)->value.b = crossing;
                v->params.GetItem(3)->value.b = outside;
                for (int k = 0; k < 6; ++k)
                    v->params.GetItem(4 + k)->value.f = limits[k];
                v->params.m_Cursor = 0;
                // One object serves 24 trials, each with a new alteration, so the one an earlier
                // trial may have left here is cleared first.
                o->selectionAlteration = nullptr;
                ASSERT_TRUE(qk_AlterVolumeSelectSubObjects(o, v));
                ASSERT_TRUE(v->entries);
                EXPECT_EQ(*v->entries, BruteForce(o, mode, crossing, outside, limits));
                nonEmpty += v->entries->empty() ? 0 : 1;
            }
    // There are 6 x 2 x 12 = 144 cases, and two empty lists compare equal. This keeps the
    // comparison from passing on empty selections alone.
    EXPECT_GT(nonEmpty, 40) << "the cases select something";
}

TEST_F(CoplanarFacesTest, QuadModeSelectsPairsAndSurfaceModeWholePlanes)
{
    // Two 2 x 1 quads side by side, the right one tilted up (squares split in two have no
    // longest edge, so no partner).
    vn_Object* o = MakeMesh({{0, 0, 0}, {2, 0, 0}, {4, 0, 1}, {0, 1, 0}, {2, 1, 0}, {4, 1, 1}},
                            {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4});
    vn_Alteration* v = o->NewAlteration(VN_ALT_VOLUME_SELECT_SUB_OBJECTS, nullptr, false);
    auto run = [&](int mode, float maxX, bool crossing)
    {
        v->params.GetItem(1)->value.i = mode;
        v->params.GetItem(2)->value.b = crossing;
        // Item 5 is the upper x limit. The mesh runs from x = 0 to 4, so 50 puts the limit at x =
        // 2, on the edge the two quads share.
        v->params.GetItem(5)->value.f = maxX;
        v->params.m_Cursor = 0;
        EXPECT_TRUE(qk_AlterVolumeSelectSubObjects(o, v));
        // Returns a copy, so a later run on the same alteration cannot change a list already
        // handed out.
        return *v->entries;
    };
    // Faces 0, 1: the flat quad (diagonal 0-4); faces 2, 3: the tilted one (diagonal 1-5).
    EXPECT_EQ(run(VN_SEL_QUAD, 50, false), (std::vector<int32_t>{1, 0}));
    // Face 0 adds 1 and 0, face 1 is skipped as already listed, and face 2 adds 3 and 2.
    EXPECT_EQ(run(VN_SEL_QUAD, 100, false), (std::vector<int32_t>{1, 0, 3, 2}));
    EXPECT_EQ(run(VN_SEL_SURFACE, 50, false), (std::vector<int32_t>{0, 1}));
    // Crossing: face 2 touches x = 1, so the tilted quad joins without its partner's test.
    EXPECT_EQ(run(VN_SEL_QUAD, 50, true), (std::vector<int32_t>{1, 0, 3, 2}));
    // A plane half inside is not selected without crossing.
    vn_Object* flat = MakeGrid(4, 1);
    // The lambda holds o and v by reference, so assigning them points run at the new mesh.
    o = flat;
    v = o->NewAlteration(VN_ALT_VOLUME_SELECT_SUB_OBJECTS, nullptr, false);
    EXPECT_TRUE(run(VN_SEL_SURFACE, 50, false).empty());
    // The first face that touches the volume brings in all 8 faces of the plane, including those
    // wholly beyond the limit.
    EXPECT_EQ(run(VN_SEL_SURFACE, 50, true).size(), 8u);
    EXPECT_EQ(run(VN_SEL_SURFACE, 100, false).size(), 8u);
}
