// Joint icons: the point counts, extents and last points of each type's icon, the lines to both
// bodies and the hinge's stop marks; while the scene runs the rebuild makes the physics joint.
#include <cmath>

#include "generators/Generators.h"
#include "generators/HelperIcons.h"
#include "scene/ObjectPhysics.h"
#include "tests/d3d9/D3D9Fixture.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
class JointIcons : public GeneratorTest
{
protected:
    vn_Object* Joint(int type, const char* body1, const char* body2)
    {
        vn_Object* o = Make(VN_OBJ_JOINT);
        SetInt(o, 3, type);
        o->params->GetItem(1)->SetFromText(body1, 1);
        o->params->GetItem(2)->SetFromText(body2, 1);
        return o;
    }
};

struct IconCase
{
    int type, points;
    D3DXVECTOR3 lo, hi, last;
};
// Counts, extents and last points of the six icons, in icon units.
const IconCase kIconCases[] = {
    {0, 106, {-1.213f, -1.051f, -1.213f}, {1.213f, 1.051f, 0.928f}, {0, 0, 0.9276f}},
    {1, 78, {-0.635f, -0.714f, -1.826f}, {0.757f, 0.714f, 1.836f}, {0, 0, 0}},
    {2, 66, {-0.676f, -0.731f, 0}, {0.75f, 0.731f, 3.999f}, {0, 0, 2}},
    {3, 94, {-2, -0.65f, -2}, {2, 0.649f, 2}, {0, 0, 0}},
    {4, 86, {-0.279f, -0.77f, -0.721f}, {1.157f, 0.729f, 3.717f}, {0, 0, 0}},
    {5, 19, {-0.676f, -0.731f, 0}, {0.75f, 0.731f, 0}, {0, 0, 0}},
};
} // namespace

TEST(JointIconTables, CountsExtentsAndLastPoints)
{
    for (const IconCase& c : kIconCases)
    {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(qk_JointIconPointCount(c.type), c.points);
        const D3DXVECTOR3* p = qk_JointIconPoints(c.type);
        D3DXVECTOR3 lo = p[0], hi = p[0];
        for (int i = 0; i < c.points; ++i)
        {
            D3DXVec3Minimize(&lo, &lo, &p[i]);
            D3DXVec3Maximize(&hi, &hi, &p[i]);
        }
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR((&lo.x)[k], (&c.lo.x)[k], 1e-5f) << "axis " << k;
            EXPECT_NEAR((&hi.x)[k], (&c.hi.x)[k], 1e-5f) << "axis " << k;
        }
        EXPECT_EQ(p[c.points - 1], c.last);
    }
    EXPECT_EQ(qk_JointIconPointCount(6), 0);
}

TEST_F(JointIcons, LinesReachBothBodiesAndHingeStopsAreMarked)
{
    vn_Object* a = Make(VN_OBJ_NULL_OBJECT);
    a->SetName("A");
    a->boxMin = {4, 0, 0};
    a->boxMax = {6, 0, 0};
    vn_Object* bone = Make(VN_OBJ_BONE);
    bone->SetName("B");
    bone->basePoint = {0, 3, 0};
    bone->boxMin = {10, 10, 10};
    bone->boxMax = {12, 12, 12};
    vn_Object* j = Joint(VN_JOINT_HINGE, "A", "B");
    SetBool(j, 4, true);
    Set(j, 5, -90.0f);
    j->RebuildGeometry();
    gentest::Mesh m = gentest::Read(j);
    ASSERT_EQ(m.positions.size(), 78u + 7u);
    const size_t n = 78;
    EXPECT_EQ(m.positions[n], D3DXVECTOR3(5, 0, 0));     // the box centre of A
    EXPECT_EQ(m.positions[n + 2], D3DXVECTOR3(0, 3, 0)); // the bone's base point
    EXPECT_EQ(m.positions[n + 1], m.positions[n - 1]);
    // The low stop: B's anchor turned -90 degrees about +z through the joint.
    EXPECT_NEAR(m.positions[n + 4].x, 3.0f, 1e-4f);
    EXPECT_NEAR(m.positions[n + 4].y, 0.0f, 1e-4f);
    // No high stop: the mark stays at the strip's start.
    EXPECT_EQ(m.positions[n + 6], m.positions[n - 1]);
    j->LockVertices();
    D3DCOLOR mark = 0, line = 0;
    j->GetVertexDiffuse(uint32_t(n + 4), &mark);
    j->GetVertexDiffuse(uint32_t(n), &line);
    j->UnlockVertices(true);
    EXPECT_EQ(mark & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(line & 0xFFFFFF, kIconColour & 0xFFFFFF);
}

TEST_F(JointIcons, SliderHasNoStopMarkAndMissingBodiesCollapse)
{
    vn_Object* j = Joint(VN_JOINT_SLIDER, "", "Nowhere");
    D3DXMatrixTranslation(&j->local, 1, 2, 3);
    SetBool(j, 4, true);
    j->RebuildGeometry();
    gentest::Mesh m = gentest::Read(j);
    ASSERT_EQ(m.positions.size(), 66u + 7u);
    EXPECT_EQ(m.positions[66], D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(m.positions[68], D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(m.positions[70], m.positions[65]);
    // A type outside 0..5 builds nothing.
    SetInt(j, 3, 6);
    EXPECT_TRUE(j->RebuildGeometry());
}

TEST_F(JointIcons, RunningSceneMakesTheJointInsteadOfAnIcon)
{
    ASSERT_TRUE(scene->InitPhysics());
    vn_Object* a = Make(VN_OBJ_NULL_OBJECT);
    a->SetName("A");
    a->boxMin = {-1, -1, -1};
    a->boxMax = {1, 1, 1};
    a->collisionShape = VN_SHAPE_BOX;
    ASSERT_TRUE(a->CreatePhysicsBody());
    vn_Object* j = Joint(5, "A", "");
    j->flags |= VN_OF_VISIBLE;
    player.playState = VN_PLAY_RUNNING;
    j->RebuildGeometry();
    player.playState = VN_PLAY_STOPPED;
    vn_JointData* data = qk_JointData(j, false);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->joint, nullptr);
    EXPECT_EQ(dJointGetType(data->joint), dJointTypeFixed);
}

// A slider's stops draw blue crosses on the screen, at each body's anchor moved along the axis by
// twice the stop (in icon lengths); a stop of 0 draws none, and other types draw none.
TEST_F(JointIcons, SliderStopsDrawCrossesAlongTheAxisFromEachBody)
{
    scene->ResetViewports();
    vn_View& v = scene->View(0);
    v.Eye = D3DXVECTOR3(0, -10, 0);
    v.Target = D3DXVECTOR3(0, 0, 0);
    v.Up = D3DXVECTOR3(0, 0, 1);
    ASSERT_TRUE(scene->SetupViewTransforms(0));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    scene->InitDeviceRenderStates();
    scene->SetWorldTransform(identity);
    vn_Object* a = Make(VN_OBJ_NULL_OBJECT);
    a->SetName("A");
    a->boxMin = a->boxMax = {-2, 0, 0};
    vn_Object* b = Make(VN_OBJ_NULL_OBJECT);
    b->SetName("B");
    b->boxMin = b->boxMax = {2, 0, 0};
    vn_Object* j = Joint(VN_JOINT_SLIDER, "A", "B");
    struct Stops
    {
        int type;
        float low, high;
    };
    for (const Stops& c : {Stops{VN_JOINT_SLIDER, -1.0f, 1.5f}, Stops{VN_JOINT_SLIDER, 0.0f, 1.5f},
                           Stops{VN_JOINT_HINGE, -1.0f, 1.5f}})
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", stops " << c.low << ", " << c.high);
        SetInt(j, 3, c.type);
        Set(j, 8, c.low);
        Set(j, 9, c.high);
        player.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        player.device->BeginScene();
        ASSERT_TRUE(j->RebuildGeometry());
        player.device->EndScene();
        const std::vector<D3DCOLOR> pixels = d3d9test::ReadBackBufferOf(player.device);
        ASSERT_EQ(pixels.size(), size_t(640 * 480));
        // The axis: +z, a quarter of the view's icon pixels long at the joint (the origin).
        const D3DXVECTOR3 origin(0, 0, 0);
        const float s = 0.25f * scene->GetWorldSizeOfPixels(0, &origin, v.keptInt4);
        ASSERT_GT(s, 0.0f);
        const D3DXVECTOR3 axis(0, 0, s);
        auto blueNear = [&](const D3DXVECTOR3& p)
        {
            int x = 0, y = 0;
            scene->WorldToScreen(&x, &y, &p, 0, false);
            int blue = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < 640 && y + dy >= 0 && y + dy < 480 &&
                        (pixels[size_t(y + dy) * 640 + size_t(x + dx)] & 0xFFFFFF) == 0x0000FF)
                        ++blue;
            return blue > 0;
        };
        int lit = 0;
        for (D3DCOLOR p : pixels)
            lit += (p & 0xFFFFFF) == 0x0000FF;
        const bool slider = c.type == VN_JOINT_SLIDER;
        for (const D3DXVECTOR3 anchor : {D3DXVECTOR3(-2, 0, 0), D3DXVECTOR3(2, 0, 0)})
        {
            EXPECT_EQ(blueNear(anchor + axis * (2.0f * c.low)), slider && c.low != 0.0f);
            EXPECT_EQ(blueNear(anchor + axis * (2.0f * c.high)), slider);
            EXPECT_FALSE(blueNear(anchor)) << "no cross at the anchor itself";
        }
        // Each cross is three short lines: a few dozen pixels, none elsewhere.
        const int crosses = slider ? (c.low != 0.0f ? 4 : 2) : 0;
        EXPECT_GE(lit, crosses * 6);
        EXPECT_LE(lit, crosses * 50);
    }
}
