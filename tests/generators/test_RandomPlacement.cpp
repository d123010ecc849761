// The Random Placement and the glue's drop: the draws in their documented order against a
// transcribed generator, negative spins, the glue never rebuilding a running rebuild, and
// qk_SnapObjectAlongAxis in its four point modes.
#include <algorithm>
#include <cmath>
#include <map>

#include "generators/Generators.h"
#include "tests/generators/MeshChecks.h"
#include "foundation/Utility.h"
#include "win32/CRuntime.h"

using gentest::GeneratorTest;

namespace
{
// The thread generator as documented: state x 214013 + 2531011, (state >> 16) & 0x7FFF.
struct Lcg
{
    uint32_t state;
    float Unit()
    {
        state = state * 214013u + 2531011u;
        return float((state >> 16) & 0x7FFF) * (1.0f / 32767.0f);
    }
};

class PlacementRandomTest : public GeneratorTest
{
protected:
    // A Random Placement over a square outline (0..10, 0..10 at z 0) with a Box template, first
    // in the scene's list so that it goes before the sources its slots name.
    vn_Object* Scatter(int count)
    {
        vn_Object* outline = Make(VN_OBJ_LINE);
        outline->linePoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        outline->RebuildGeometry();
        vn_Object* box = Make(VN_OBJ_BOX);
        box->RebuildGeometry();
        vn_Object* scatter = Make(VN_OBJ_RANDOM_PLACEMENT);
        EXPECT_TRUE(scatter->SetChild(0, outline, false, false));
        EXPECT_TRUE(scatter->SetChild(1, box, false, false));
        SetInt(scatter, 1, count);
        scene->TakeFromTopLevel(scatter);
        scene->AddObjectAtHead(scatter);
        return scatter;
    }
    static std::vector<vn_Object*> Copies(vn_Object* holder)
    {
        std::vector<vn_Object*> copies;
        for (size_t i = 2; i < holder->children.size(); ++i)
            if (holder->children[i]) copies.push_back(holder->children[i]);
        return copies;
    }
};
} // namespace

// The copies are generated records, left out of the scene's name index.
TEST_F(PlacementRandomTest, CopiesStayOutOfTheNameIndex)
{
    vn_Object* scatter = Scatter(4);
    ASSERT_TRUE(scatter->RebuildGeometry());
    const std::vector<vn_Object*> copies = Copies(scatter);
    ASSERT_FALSE(copies.empty());
    for (vn_Object* copy : copies)
        EXPECT_TRUE(copy->flags & VN_OF_GENERATED);
    copies.front()->SetName("Scattered");
    scene->ResetNameIndex();
    EXPECT_EQ(scene->FindObjectByName("Scattered"), nullptr);
}

// A flat outline draws x and y per attempt (no z), then the scale; no spin draws without spins.
TEST_F(PlacementRandomTest, DrawsFollowTheDocumentedOrder)
{
    vn_Object* scatter = Scatter(6);
    scatter->RebuildGeometry();
    const auto copies = Copies(scatter);
    ASSERT_EQ(copies.size(), 6u);
    Lcg lcg{3};
    for (vn_Object* copy : copies)
    {
        const float x = lcg.Unit() * 10, y = lcg.Unit() * 10;
        lcg.Unit(); // the scale (the constant curve)
        EXPECT_NEAR(copy->local._41, x, 1e-4f);
        EXPECT_NEAR(copy->local._42, y, 1e-4f);
        EXPECT_NEAR(copy->local._11, 1.0f, 1e-5f);
    }
    const int next = crt_rand();
    lcg.Unit();
    EXPECT_EQ(next, int((lcg.state >> 16) & 0x7FFF));

    // Negative spins never turn a copy and draw nothing.
    vn_Object* negative = Scatter(4);
    for (int i : {4, 5, 6})
        Set(negative, i, -90);
    negative->RebuildGeometry();
    for (vn_Object* copy : Copies(negative))
        EXPECT_NEAR(copy->local._11, 1.0f, 1e-5f);
    // A positive spin draws once per copy and turns it.
    vn_Object* spun = Scatter(4);
    Set(spun, 6, 90);
    spun->RebuildGeometry();
    Lcg again{3};
    for (vn_Object* copy : Copies(spun))
    {
        again.Unit();
        again.Unit();
        again.Unit();
        const float angle = again.Unit() * 1.5707964f;
        EXPECT_NEAR(copy->local._11, std::cos(angle), 1e-4f);
    }
}

// A glue object that is the Random Placement's own ancestor is not rebuilt from inside its
// rebuild while the scene loads: the build ends.
TEST_F(PlacementRandomTest, GlueNeverRebuildsARunningRebuild)
{
    vn_Object* scatter = Scatter(3);
    vn_Object* group = Make(VN_OBJ_GROUP);
    group->SetName("Holder");
    ASSERT_TRUE(group->AddChild(scatter, true, false, false, -1));
    scene->TakeFromTopLevel(group);
    scene->AddObjectAtHead(group);
    qk_SetString(&scatter->params->GetItem(7)->text, "Holder");
    // Every rebuild counted, and any that starts while the same object's is still running.
    struct CountingRebuild : vn_SceneGenerators
    {
        vn_SceneGenerators& inner = qk_SceneGenerators();
        std::map<const vn_Object*, int> rebuilds, running;
        int reentered = 0;
        bool GeneratesGeometry() override { return inner.GeneratesGeometry(); }
        bool RebuildGeometry(vn_Object* object, int view, bool flag, float scale) override
        {
            ++rebuilds[object];
            if (running[object]++) ++reentered;
            const bool ok = inner.RebuildGeometry(object, view, flag, scale);
            --running[object];
            return ok;
        }
    } counting;
    const vn_SeamInstall<vn_SceneGenerators> install(qk_SceneGenerators, qk_SetSceneGenerators, &counting);
    const auto& rebuilds = counting.rebuilds;
    const int& reentered = counting.reentered;
    scene->loading = 1;
    // While the holder's rebuild runs, the placement inside it builds without rebuilding it.
    group->SetBeingRebuilt(true);
    scatter->RebuildGeometry();
    group->SetBeingRebuilt(false);
    EXPECT_EQ(rebuilds.count(group), 0u);
    EXPECT_EQ(Copies(scatter).size(), 3u);
    // With the holder idle, the placement rebuilds its storeless glue, which does not start the
    // placement again.
    scatter->RebuildGeometry();
    scene->loading = 0;
    EXPECT_EQ(rebuilds.at(group), 1);
    EXPECT_EQ(rebuilds.at(scatter), 2);
    EXPECT_EQ(reentered, 0);
    EXPECT_EQ(Copies(scatter).size(), 3u);
}

// A box above a plane dropped along z: mode 0 puts its lowest face on the plane, 1 its highest,
// 2 its base point, 3 its centre; a box beside the plane stays.
TEST_F(PlacementRandomTest, SnapOntoAPlane)
{
    vn_Object* plane = Make(VN_OBJ_PLANE);
    Set(plane, 0, 100);
    Set(plane, 1, 100);
    plane->RebuildGeometry();
    plane->ComputeBounds(true);
    for (int mode = 0; mode < 4; ++mode)
    {
        vn_Object* box = Make(VN_OBJ_BOX);
        D3DXMatrixTranslation(&box->local, 0, 0, 7);
        box->RebuildGeometry();
        box->ComputeBounds(true);
        D3DXVECTOR3 before(0, 0, 0);
        if (mode == 2) box->GetPivotPoint(&before, 0, false);
        ASSERT_TRUE(qk_SnapObjectAlongAxis(box, plane, mode, 2, false)) << mode;
        box->RebuildGeometry();
        box->ComputeBounds(true);
        const float lo = box->GetBoundsMin().z, hi = box->GetBoundsMax().z;
        D3DXVECTOR3 base(0, 0, 0);
        box->GetPivotPoint(&base, 0, false);
        const float expected[4] = {lo, hi, base.z, (lo + hi) / 2};
        EXPECT_NEAR(expected[mode], 0.0f, 1e-4f) << mode;
    }
    vn_Object* aside = Make(VN_OBJ_BOX);
    D3DXMatrixTranslation(&aside->local, 500, 0, 7);
    aside->RebuildGeometry();
    aside->ComputeBounds(true);
    EXPECT_FALSE(qk_SnapObjectAlongAxis(aside, plane, 0, 2, false));
}

// A target that shows only its children (flag 0x2000000) is hit through the first child whose
// bounds the ray meets; without the flag the target's own (empty) geometry is asked and nothing
// is hit.
TEST_F(PlacementRandomTest, SnapOntoTheChildrenOfATargetThatShowsOnlyThem)
{
    vn_Object* holder = Make(VN_OBJ_GROUP);
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(500, 0, 0), D3DXVECTOR3(0, 0, 3), D3DXVECTOR3(0, 0, -4)})
    {
        vn_Object* plane = Make(VN_OBJ_PLANE);
        Set(plane, 0, 100);
        Set(plane, 1, 100);
        D3DXMatrixTranslation(&plane->local, at.x, at.y, at.z);
        plane->RebuildGeometry();
        plane->ComputeBounds(true);
        scene->TakeFromTopLevel(plane);
        ASSERT_TRUE(holder->AddChild(plane, true, false, false, -1));
    }
    for (bool showsOnlyChildren : {false, true})
    {
        SCOPED_TRACE(showsOnlyChildren ? "through the children" : "the target itself");
        if (showsOnlyChildren) holder->flags |= VN_OF_REBUILD_REQUEST;
        vn_Object* box = Make(VN_OBJ_BOX);
        D3DXMatrixTranslation(&box->local, 0, 0, 7);
        box->RebuildGeometry();
        box->ComputeBounds(true);
        const float before = box->GetBoundsMin().z;
        ASSERT_EQ(qk_SnapObjectAlongAxis(box, holder, 0, 2, false), showsOnlyChildren);
        box->RebuildGeometry();
        box->ComputeBounds(true);
        // Dropped onto the second child (z 3), the first whose bounds lie under the box.
        EXPECT_NEAR(box->GetBoundsMin().z, showsOnlyChildren ? 3.0f : before, 1e-4f);
    }
}
