// Bounds, pivots and bakes, against brute force in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/scene/SceneFixture.h"

using scenetest::SceneTest;

namespace
{
// Fixture for checking boxes, centres, radii, pivots and bakes on small hand-made scenes. The
// tests build their geometry through MeshOf, whose object starts outside the scene: a test either
// hands it to a parent or the scene, or deletes it itself.
class BoundsTest : public SceneTest
{
protected:
    bool WantsDevice() const override { return false; } // software meshes: no device needed
    // A Mesh object holding the given vertex positions.
    vn_Object* MeshOf(const std::vector<D3DXVECTOR3>& points, int kind = VN_OBJ_MESH)
    {
        vn_Object* o = scene->CreateObject(kind, false);
        o->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        player.maxVertices = 0; // no device: software meshes
        EXPECT_TRUE(o->AllocateGeometry(uint32_t(points.size()), 1));
        EXPECT_TRUE(o->LockVertices());
        // Only positions are written; the normals that fvf declares are not filled in, so a test
        // must not rely on them.
        for (uint32_t i = 0; i < points.size(); ++i)
            o->SetVertexPosition(i, &points[i]);
        o->UnlockVertices(true);
        return o;
    }
    // Compares axis by axis, so a failure names the axis that is off. The tolerance is absolute,
    // not relative to the size of the value.
    static void ExpectNear(const D3DXVECTOR3& a, double x, double y, double z, double tolerance = 1e-4)
    {
        EXPECT_NEAR(a.x, x, tolerance);
        EXPECT_NEAR(a.y, y, tolerance);
        EXPECT_NEAR(a.z, z, tolerance);
    }
};
} // namespace

TEST_F(BoundsTest, MeshAgainstBruteForce)
{
    // The fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-50.0f, 50.0f);
    std::vector<D3DXVECTOR3> points(500);
    for (D3DXVECTOR3& p : points)
        p = D3DXVECTOR3(spread(random), spread(random), spread(random));
    vn_Object* o = MeshOf(points);
    // Different offsets per axis make a mix-up of axes visible. The expected box and centre below
    // leave the offset out; only the radius takes it in.
    o->pivotOffset = D3DXVECTOR3(1, 2, 3);
    ASSERT_TRUE(o->ComputeBounds(true));
    // The start values lie far outside the -50 to 50 spread, so the first point replaces them.
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30}, sum[3] = {};
    for (const D3DXVECTOR3& p : points)
    {
        const double v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
            sum[k] += v[k];
        }
    }
    ExpectNear(o->boxMin, lo[0], lo[1], lo[2]);
    ExpectNear(o->boxMax, hi[0], hi[1], hi[2]);
    // The centre is the mean of the vertices, not the middle of the box. The tolerance is wider
    // because single-precision rounding can build up over 500 additions.
    ExpectNear(o->centre, sum[0] / 500, sum[1] / 500, sum[2] / 500, 1e-3);
    double c[3], radius = 0;
    // k + 1 repeats the pivot offset (1, 2, 3): the radius is measured from the box middle plus
    // that offset. A box from -50 to 50 on every axis would give the point (1, 2, 3).
    for (int k = 0; k < 3; ++k)
        c[k] = (lo[k] + hi[k]) / 2 + (k + 1);
    // The radius reaches to the farthest vertex, which can be nearer than the farthest corner of
    // the box.
    for (const D3DXVECTOR3& p : points)
        radius = std::max(radius, std::sqrt((p.x - c[0]) * (p.x - c[0]) + (p.y - c[1]) * (p.y - c[1]) +
                                            (p.z - c[2]) * (p.z - c[2])));
    EXPECT_NEAR(o->radius, radius, 1e-3);
    EXPECT_TRUE(o->geometryValid);
    delete o;
}

TEST_F(BoundsTest, GroupWithALightAndABox)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, false);
    D3DXMatrixTranslation(&light->local, 10, 0, 0);
    vn_Object* box = MeshOf({{-1, -1, -1}, {1, 1, 1}});
    group->AddChild(light, true, true, true, -1);
    group->AddChild(box, true, true, true, -1);
    // A light has an empty box of its own; give it a point box so it counts.
    light->ComputeBounds(true);
    light->boxMin = D3DXVECTOR3(9.9f, 0, 0);
    light->boxMax = D3DXVECTOR3(10.1f, 0, 0);
    light->geometryValid = 1;
    group->ComputeBounds(false);
    ExpectNear(group->boxMin, -1, -1, -1);
    // The light counts by its position, x = 10, not by the 10.1 edge of the box set by hand.
    ExpectNear(group->boxMax, 10, 1, 1);
    // The mean of x = 10 and x = 0 is 5; the middle of the group's box, (-1 + 10) / 2 = 4.5, would
    // fail here.
    ExpectNear(group->centre, 5, 0, 0); // the mean of the light position and the box centre
}

TEST_F(BoundsTest, ScreenChildrenAndCameras)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    group->AddChild(MeshOf({{0, 0, 0}, {2, 2, 2}}), true, true, true, -1);
    vn_Object* blit = scene->CreateObject(VN_OBJ_2D_TEXT_BLIT, false);
    group->AddChild(blit, true, true, true, -1);
    group->ComputeBounds(true);
    EXPECT_EQ(group->boxMin.x, -1e9f) << "a blit child last gives the huge box";
    EXPECT_EQ(group->boxMax.z, 1e9f);
    // The blit first: the counted child's box replaces the huge one.
    std::swap(group->children[0], group->children[1]);
    group->ComputeBounds(true);
    ExpectNear(group->boxMax, 2, 2, 2);
    // A Camera's box comes from its first 35 vertices; its radius from all of them.
    std::vector<D3DXVECTOR3> points(40, D3DXVECTOR3(0, 0, 0));
    points[1] = D3DXVECTOR3(1, 1, 1);
    // Index 39 lies past the 35 vertices that make the box (0 to 34), while index 1 lies within
    // them. The box therefore ends at 1 although a vertex sits at x = 100.
    points[39] = D3DXVECTOR3(100, 0, 0);
    vn_Object* camera = MeshOf(points, VN_OBJ_CAMERA);
    camera->ComputeBounds(true);
    ExpectNear(camera->boxMax, 1, 1, 1);
    // From the box middle (0.5, 0.5, 0.5) to (100, 0, 0) is about 99.5; the first 35 vertices
    // alone would give about 0.87.
    EXPECT_GT(camera->radius, 99.0f);
    delete camera;
}

TEST_F(BoundsTest, ReferencesLoopsAndSingularSources)
{
    vn_Object* source = MeshOf({{0, 0, 0}, {1, 1, 1}});
    scene->AddObject(source, nullptr);
    vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
    ASSERT_TRUE(reference->SetChild(0, source, false, true));
    D3DXMatrixTranslation(&reference->local, 5, 0, 0);
    reference->ComputeBounds(true);
    // A Reference's box includes its own matrix: the source's 0 to 1 becomes 5 to 6 on x.
    ExpectNear(reference->boxMin, 5, 0, 0);
    ExpectNear(reference->boxMax, 6, 1, 1);
    // The radius of a Reference is measured from its box centre plus its pivot offset.
    EXPECT_NEAR(reference->radius, std::sqrt(0.75), 1e-4);
    // A singular source matrix: the identity is used, with a log line.
    D3DXMatrixScaling(&source->local, 0, 0, 0);
    // A zero scale has no inverse, so dividing by its determinant would put infinities or NaNs
    // into the bounds.
    reference->ComputeBounds(true);
    for (float f : {reference->boxMin.x, reference->boxMax.x, reference->centre.x})
        EXPECT_TRUE(std::isfinite(f));
    // Two References that are each other's source: the guard ends the walk.
    vn_Object* a = scene->CreateObject(VN_OBJ_REFERENCE, true);
    vn_Object* b = scene->CreateObject(VN_OBJ_REFERENCE, true);
    a->SetChild(0, b, false, true);
    b->SetChild(0, a, false, true);
    // Both the bounds and the bake follow sources, so each is run on the loop. Without an end to
    // the walk the recursion would never return; reaching the last line is the whole check.
    a->ComputeBounds(true);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1, 0, 0);
    a->BakeTransform(&m, true);
    SUCCEED();
}

TEST_F(BoundsTest, PivotModes)
{
    vn_Object* o = MeshOf({{0, 0, 0}, {2, 4, 6}});
    o->ComputeBounds(true);
    // Set after ComputeBounds on purpose: GetPivotPoint adds the offset when asked. The middle (1,
    // 2, 3) plus (1, 0, 0) gives the expected (2, 2, 3).
    o->pivotOffset = D3DXVECTOR3(1, 0, 0);
    D3DXVECTOR3 p;
    o->GetPivotPoint(&p, 5, false);
    ExpectNear(p, 2, 2, 3);
    o->GetPivotPoint(&p, 1, false);
    ExpectNear(p, 2, 2, 3);
    o->GetPivotPoint(&p, 0, false);
    D3DXVECTOR3 base = p;
    o->GetPivotPoint(&p, 9, false); // from a SCENE record beyond the table: the base point
    EXPECT_EQ(p, base);
    // Mode -1 with an option value of 42 must also end at the base point, like the out-of-range
    // mode 9 above.
    scene->sceneOption7 = 42;
    o->GetPivotPoint(&p, -1, false);
    EXPECT_EQ(p, base);
    delete o;
}

TEST_F(BoundsTest, BakesIntoGroupsPointsAndCameras)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* child = scene->CreateObject(VN_OBJ_NULL_OBJECT, false);
    group->AddChild(child, true, true, true, -1);
    vn_Object* user = scene->CreateObject(VN_OBJ_REFERENCE, true);
    user->SetChild(0, group, false, true);
    // The Reference is offset along z and the bake moves along x, so the old placement and the
    // correction can be told apart.
    D3DXMatrixTranslation(&user->local, 0, 0, 7);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 3, 0, 0);
    group->BakeTransform(&m, true);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&group->local));
    // The group hands the matrix down to its child and ends with identity itself, so the child's
    // world position still moves by 3.
    EXPECT_FLOAT_EQ(child->local._41, 3.0f);
    // The Reference user keeps its world placement: inverse(M) x its old matrix.
    EXPECT_FLOAT_EQ(user->local._41, -3.0f);
    EXPECT_FLOAT_EQ(user->local._43, 7.0f);

    vn_Object* point = scene->CreateObject(VN_OBJ_POINT, true);
    float x0 = point->params->GetItem(0)->value.f;
    // A Point takes the move into its parameters and keeps an identity matrix; the later zero move
    // must not add to them again.
    point->BakeTranslation(1, 2, 3, false);
    EXPECT_FLOAT_EQ(point->params->GetItem(0)->value.f, x0 + 1);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&point->local));
    point->BakeTranslation(0, 0, 0, false);
    EXPECT_FLOAT_EQ(point->params->GetItem(0)->value.f, x0 + 1);

    vn_Object* camera = scene->CreateObject(VN_OBJ_CAMERA, true);
    scene->sceneOption1 = 12;
    float distance = camera->params->GetItem(2)->value.f;
    camera->BakeTranslation(0, 3, 0, false);
    // The camera also takes the move into its parameters: 3 along y appears as 1 more in item 2.
    EXPECT_NEAR(camera->params->GetItem(2)->value.f, distance + 1.0f, 1e-5f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&camera->local));
    // A marker value: if a unit scale were recorded, it would overwrite the nines.
    scene->lastScale = D3DXVECTOR3(9, 9, 9);
    camera->ScaleAboutPivot(1, 1, 1, false);
    EXPECT_EQ(scene->lastScale, D3DXVECTOR3(9, 9, 9)) << "(1, 1, 1) records nothing";
    // A scale bake leaves a Bone's parameters alone.
    vn_Object* bone = scene->CreateObject(VN_OBJ_BONE, true);
    uint8_t shown = bone->params->GetItem(0)->value.b;
    bone->BakeTranslation(5, 5, 5, false);
    EXPECT_EQ(bone->params->GetItem(0)->value.b, shown);
}

TEST_F(BoundsTest, AnimatedBoundsAndKeyTracks)
{
    vn_Object* o = MeshOf({{0, 0, 0}, {1, 1, 1}});
    o->ComputeBounds(true);
    o->animMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixTranslation(o->animMatrix.get(), 10, 0, 0);
    // With no earlier matrix to compare against, the box is worked out anew and GetBoundsMin then
    // returns the animated one, 0 + 10 on x.
    ASSERT_TRUE(o->UpdateAnimatedBounds(nullptr, false, nullptr));
    ExpectNear(o->GetBoundsMin(), 10, 0, 0);
    D3DXMATRIX same = *o->animMatrix;
    *o->animBoxMin = D3DXVECTOR3(-5, -5, -5);
    // The matrix equals the earlier one passed in, so the call must return false without rewriting
    // the box. The -5 planted by hand shows whether it did.
    EXPECT_FALSE(o->UpdateAnimatedBounds(nullptr, false, &same)) << "nothing moved";
    ExpectNear(o->GetBoundsMin(), -5, -5, -5);
    // Key tracks: a key of no rotation stays; turned axes are unit.
    auto animation = std::make_unique<vn_Animation>(scene);
    animation->kind = VN_BEH_KEY_TRANSFORM;
    animation->keys = std::make_unique<vn_TransformKeys>();
    // The last four numbers are the quaternion; (0, 0, 0, 1) is no rotation and so has no axis
    // that could be scaled to unit length.
    animation->keys->rotations.push_back({0, 0, 0, 0, 1});
    D3DXQUATERNION q;
    D3DXVECTOR3 axis(0, 0, 1);
    D3DXQuaternionRotationAxis(&q, &axis, 0.5f);
    animation->keys->rotations.push_back({1, q.x, q.y, q.z, q.w});
    // Ownership moves to the object and the local pointer is empty from here on, so the keys are
    // read back through o->animations.
    o->animations.push_back(std::move(animation));
    D3DXMATRIX m;
    // Scaling by 3 stretches a carried axis to length 3. Left like that, the half-radian key would
    // have length sqrt(0.969² + (3 x 0.247)²), about 1.22, instead of 1.
    D3DXMatrixScaling(&m, 3, 3, 3);
    o->TransformKeyTracks(m);
    const vn_TransformKeys& keys = *o->animations[0]->keys;
    EXPECT_EQ(keys.rotations[0].w, 1.0f);
    D3DXQUATERNION turned(keys.rotations[1].x, keys.rotations[1].y, keys.rotations[1].z, keys.rotations[1].w);
    EXPECT_NEAR(D3DXQuaternionLength(&turned), 1.0f, 1e-5f);
    delete o;
}
