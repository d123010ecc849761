// Collision class and object physics: the rank dispatch through dCollide, colliders on posed
// geometries, object collision tests, collision sizes, masses, joints, and the guards that keep
// values ODE would stop the program for away from it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "collision/Collision.h"
#include "tests/scene/PhysicsFixture.h"

using physicstest::PhysicsTest;

namespace
{
dContactGeom* At(std::vector<dContact>& c, int i)
{
    return &c[size_t(i)].geom;
}

// A geometry of each shape near the origin, all overlapping one another, on enabled bodies.
class DispatchTest : public PhysicsTest
{
protected:
    vn_Object* Shape(int shape, D3DXVECTOR3 centre) { return PlaceBody(shape, centre, {1.0f, 1.0f, 1.5f}); }
};
} // namespace

TEST_F(DispatchTest, EveryPairAgreesWithTheSevenClassRule)
{
    // Overlapping shapes a little apart, so every pair meets at a definite point.
    const D3DXVECTOR3 places[7] = {{0, 0, 0},    {0.3f, 0, 0},    {0, 0.3f, 0},      {0, 0, 0.3f},
                                   {0, 0, 0.2f}, {0.2f, 0.1f, 0}, {0.1f, 0.2f, 0.1f}};
    std::vector<vn_Object*> shapes;
    for (int s = 1; s < 7; ++s)
        shapes.push_back(Shape(s, places[s]));
    for (vn_Object* x : shapes)
        for (vn_Object* y : shapes)
        {
            if (x == y) continue;
            SCOPED_TRACE(testing::Message() << x->collisionShape << " against " << y->collisionShape);
            std::vector<dContact> ode(16), direct(16);
            const int n = dCollide(x->geom, y->geom, 16, At(ode, 0), sizeof(dContact));
            // Seven classes: the earlier-registered shape's row runs with its geometry first;
            // for the other order ODE flips every contact.
            const bool xFirst = qk_ShapeRank(x->collisionShape) <= qk_ShapeRank(y->collisionShape);
            vn_Object* row = xFirst ? x : y;
            vn_Object* column = xFirst ? y : x;
            vn_ColliderFn fn = qk_ShapeCollider(row->collisionShape, column->collisionShape);
            ASSERT_NE(fn, nullptr);
            const int m = fn(row->geom, column->geom, 16, At(direct, 0), sizeof(dContact));
            ASSERT_EQ(n, m);
            const double sign = xFirst ? 1.0 : -1.0;
            for (int i = 0; i < n; ++i)
            {
                const dContactGeom& a = *At(ode, i);
                const dContactGeom& b = *At(direct, i);
                for (int k = 0; k < 3; ++k)
                {
                    EXPECT_EQ(a.pos[k], b.pos[k]);
                    EXPECT_EQ(a.normal[k], sign * b.normal[k]);
                }
                EXPECT_EQ(a.depth, b.depth);
                EXPECT_EQ(a.g1, xFirst ? b.g1 : b.g2);
                EXPECT_EQ(a.g2, xFirst ? b.g2 : b.g1);
            }
        }
}

TEST_F(DispatchTest, NormalsSeparateTheFirstGeometry)
{
    // Moving each contact's first geometry along the normal separates it from the second.
    vn_Object* box = Shape(VN_SHAPE_BOX, {0, 0, 0});
    for (int s : {VN_SHAPE_BOX, VN_SHAPE_SPHERE, VN_SHAPE_CYLINDER, VN_SHAPE_CONE, VN_SHAPE_CAPSULE})
    {
        SCOPED_TRACE(s);
        vn_Object* other = Shape(s, {0, 0, 1.2f});
        for (bool boxFirst : {true, false})
        {
            std::vector<dContact> c(16);
            dGeomID g1 = boxFirst ? box->geom : other->geom, g2 = boxFirst ? other->geom : box->geom;
            const int n = dCollide(g1, g2, 16, At(c, 0), sizeof(dContact));
            ASSERT_GT(n, 0);
            for (int i = 0; i < n; ++i)
            {
                const dContactGeom& k = *At(c, i);
                // The box lies below: the normal points down when the box's geometry is second.
                const double up = k.g1 == box->geom ? -1.0 : 1.0;
                EXPECT_GT(up * k.normal[2], 0.5) << "contact " << i;
            }
        }
        other->DestroyPhysics();
    }
}

TEST_F(PhysicsTest, SpherePairContactPointDepthAndNormal)
{
    dGeomID a = qk_CreateSphereGeom(nullptr, 1.0f), b = qk_CreateSphereGeom(nullptr, 1.0f);
    dGeomSetPosition(a, 0, 0, 0);
    dGeomSetPosition(b, 0, 0, 1.5);
    std::vector<dContact> c(4);
    // The collider: the point on the second sphere toward the first, the normal towards the first.
    vn_ColliderFn spheres = qk_ShapeCollider(VN_SHAPE_SPHERE, VN_SHAPE_SPHERE);
    ASSERT_EQ(spheres(a, b, 4, At(c, 0), sizeof(dContact)), 1);
    const dContactGeom& k = *At(c, 0);
    EXPECT_NEAR(k.pos[2], 0.5, 1e-6);
    EXPECT_NEAR(k.depth, 0.5, 1e-6);
    EXPECT_NEAR(k.normal[2], -1.0, 1e-6);
    EXPECT_EQ(k.g1, a);
    // Through dCollide ODE runs a class against itself in the other order and flips the contact:
    // the point lies on the first sphere, the normal and the geometries as before.
    ASSERT_EQ(dCollide(a, b, 4, At(c, 0), sizeof(dContact)), 1);
    EXPECT_NEAR(k.pos[2], 1.0, 1e-6);
    EXPECT_NEAR(k.depth, 0.5, 1e-6);
    EXPECT_NEAR(k.normal[2], -1.0, 1e-6);
    EXPECT_EQ(k.g1, a);
    EXPECT_EQ(k.g2, b);
    dGeomSetPosition(b, 0, 0, 1.999995);
    EXPECT_EQ(dCollide(a, b, 4, At(c, 0), sizeof(dContact)), 0);
    dGeomDestroy(a);
    dGeomDestroy(b);
}

TEST_F(PhysicsTest, PairsWithoutContactsAndLimits)
{
    // Two static boxes stacked: the box-box collider leaves at once.
    vn_Object* low = Place(VN_SHAPE_BOX, {0, 0, 0}, {2, 2, 2});
    vn_Object* high = Place(VN_SHAPE_BOX, {0, 0, 1.99f}, {2, 2, 2});
    ASSERT_TRUE(low->CreatePhysicsGeom(nullptr, nullptr, false));
    ASSERT_TRUE(high->CreatePhysicsGeom(nullptr, nullptr, false));
    std::vector<dContact> c(16);
    EXPECT_EQ(dCollide(low->geom, high->geom, 16, At(c, 0), sizeof(dContact)), 0);
    // With a body: face to face, up to 8 contacts sharing one normal and depth, capped by the room.
    ASSERT_TRUE(high->CreatePhysicsBody());
    dGeomSetBody(high->geom, high->body);
    const int n = dCollide(high->geom, low->geom, 16, At(c, 0), sizeof(dContact));
    EXPECT_GE(n, 4);
    EXPECT_LE(n, 8);
    for (int i = 1; i < n; ++i)
    {
        EXPECT_EQ(At(c, i)->depth, At(c, 0)->depth);
        EXPECT_EQ(At(c, i)->normal[2], At(c, 0)->normal[2]);
    }
    EXPECT_EQ(dCollide(high->geom, low->geom, 3, At(c, 0), sizeof(dContact)), 3);
    // Two planes never touch.
    dGeomID p1 = qk_CreatePlaneGeom(nullptr, 0, 0, 1, 0), p2 = qk_CreatePlaneGeom(nullptr, 0, 1, 0, 0);
    EXPECT_EQ(dCollide(p1, p2, 16, At(c, 0), sizeof(dContact)), 0);
    dGeomDestroy(p1);
    dGeomDestroy(p2);
}

TEST_F(PhysicsTest, ConeAndCylinderUseTheConeTestBothWays)
{
    vn_Object* cone = PlaceBody(VN_SHAPE_CONE, {0, 0, 0}, {2, 2, 2});
    vn_Object* cylinder = PlaceBody(VN_SHAPE_CYLINDER, {0, 0, 1.8f}, {2, 2, 2});
    std::vector<dContact> a(8), b(8);
    const int n = dCollide(cone->geom, cylinder->geom, 8, At(a, 0), sizeof(dContact));
    const int m = dCollide(cylinder->geom, cone->geom, 8, At(b, 0), sizeof(dContact));
    ASSERT_GT(n, 0);
    ASSERT_EQ(n, m);
    // The same cone-cylinder contacts; the second order gets them flipped.
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(At(a, i)->g1, cone->geom);
        EXPECT_EQ(At(b, i)->g1, cylinder->geom);
        EXPECT_EQ(At(a, i)->pos[2], At(b, i)->pos[2]);
        EXPECT_EQ(At(a, i)->normal[2], -At(b, i)->normal[2]);
    }
}

TEST_F(PhysicsTest, ObjectCollisionTests)
{
    vn_Object* a = Place(VN_SHAPE_BOX, {0, 0, 0}, {2, 2, 2});
    vn_Object* b = Place(VN_SHAPE_SPHERE, {0, 0, 1.4f}, {1, 1, 1});
    // On the box's top: the bounding spheres are taken about the centres (about the box's base
    // the pre-test would miss a contact on its top face).
    EXPECT_EQ(scene->CollideObjects(a, b), 1);
    EXPECT_EQ(scene->CollideObjects(b, a), 1);
    // Boxes apart: 0 without measuring either.
    vn_Object* far = Place(VN_SHAPE_SPHERE, {10, 0, 0}, {1, 1, 1});
    EXPECT_EQ(scene->CollideObjects(a, far), 0);
    EXPECT_EQ(far->collisionSizes, nullptr);
    // Two planes: 1 unless parallel.
    vn_Object* p1 = Place(VN_SHAPE_PLANE, {0, 0, 0}, {4, 4, 0.1f});
    vn_Object* p2 = Place(VN_SHAPE_PLANE, {0, 0, 0.05f}, {4, 4, 0.1f});
    EXPECT_EQ(scene->CollideObjects(p1, p2), 0);
    D3DXMatrixRotationX(&p2->local, 0.5f);
    p2->collisionVolume.reset();
    EXPECT_EQ(scene->CollideObjects(p1, p2), 1);
    // A shape outside 0..6 has no pair test: -1 once the boxes meet (neither a hit nor a miss),
    // still 0 when they do not.
    b->collisionShape = 9;
    EXPECT_EQ(scene->CollideObjects(a, b), -1);
    EXPECT_EQ(scene->CollideObjects(b, a), -1);
    a->collisionShape = -1;
    EXPECT_EQ(scene->CollideObjects(a, p1), -1);
    far->collisionShape = 7;
    EXPECT_EQ(scene->CollideObjects(a, far), 0);
}

TEST_F(PhysicsTest, CollisionSizesFromBoundsScaleAndCapsule)
{
    vn_Object* o = Place(VN_SHAPE_BOX, {0, 0, 0}, {2, 4, 6});
    o->collisionVolume = std::make_unique<vn_CollisionVolume>();
    o->collisionVolume->scale = {2, 1, 0.5f};
    float r = 0;
    D3DXVECTOR3 s;
    ASSERT_TRUE(o->CreatePhysicsGeom(&r, &s, false));
    EXPECT_FLOAT_EQ(s.x, 4);
    EXPECT_FLOAT_EQ(s.y, 4);
    EXPECT_FLOAT_EQ(s.z, 3);
    EXPECT_EQ(o->geom, nullptr); // both outputs: measured only
    o->collisionShape = VN_SHAPE_CYLINDER;
    o->radius = 1.5f;
    ASSERT_TRUE(o->CreatePhysicsGeom(&r, &s, false));
    EXPECT_FLOAT_EQ(r, 3);   // radius x scale x
    EXPECT_FLOAT_EQ(s.z, 6); // length 6 x scale y
    EXPECT_FLOAT_EQ(s.y, 2); // the y extent 4 x scale z
    // A capsule of radius 0.5 and height 0.8: the cylindrical part is 0.0001.
    vn_Object* c = Place(VN_SHAPE_CAPSULE, {0, 0, 0}, {1, 1, 0.8f});
    ASSERT_TRUE(c->CreatePhysicsGeom(nullptr, nullptr, false));
    float radius = 0, length = 0;
    qk_GetCapsuleGeomFrame(c->geom, nullptr, nullptr, &radius, &length);
    EXPECT_FLOAT_EQ(radius, 0.5f);
    EXPECT_FLOAT_EQ(length, 0.0001f);
    // Zero sizes never reach a geometry.
    vn_Object* flat = Place(VN_SHAPE_BOX, {0, 0, 0}, {0, 0, 0});
    flat->radius = 0;
    ASSERT_TRUE(flat->CreatePhysicsGeom(nullptr, nullptr, false));
    float sizes[3];
    qk_GetBoxGeomFrame(flat->geom, nullptr, nullptr, nullptr, sizes);
    EXPECT_FLOAT_EQ(sizes[0], 0.00001f);
}

TEST_F(PhysicsTest, PlaneGeometryPassesThroughTheCentre)
{
    vn_Object* o = Place(VN_SHAPE_PLANE, {1, 2, 3}, {4, 4, 0});
    D3DXMatrixRotationX(&o->local, float(D3DX_PI / 2));
    ASSERT_TRUE(o->CreatePhysicsGeom(nullptr, nullptr, false));
    float a, b, c, d;
    qk_GetPlaneGeomParams(o->geom, &a, &b, &c, &d);
    // The z axis turned a quarter about x lies along y; the plane passes through (1, 2, 3).
    EXPECT_NEAR(a * 1 + b * 2 + c * 3 + d, 0.0f, 1e-5);
    EXPECT_NEAR(std::fabs(b), 1.0f, 1e-5);
    dMass m;
    dMassSetSphere(&m, 1, 1);
    const dReal before = m.mass;
    EXPECT_TRUE(o->SetPhysicsMass(&m, 1, false));
    EXPECT_EQ(m.mass, before);
}

TEST(PhysicsMass, ConeExample)
{
    dMass m;
    ASSERT_TRUE(qk_MassSetCone(&m, 1, 3, 1, 3));
    EXPECT_NEAR(m.mass, 3.1415927, 1e-6);
    EXPECT_NEAR(m.I[0], 1.5315264, 1e-6);
    EXPECT_NEAR(m.I[5], 1.5315264, 1e-6);
    EXPECT_NEAR(m.I[10], 0.9424778, 1e-6);
    EXPECT_EQ(m.c[0], 0);
    // Direction 1: the x entry is the axial one.
    ASSERT_TRUE(qk_MassSetCone(&m, 1, 1, 1, 3));
    EXPECT_NEAR(m.I[0], 0.9424778, 1e-6);
    EXPECT_NEAR(m.I[10], 1.5315264, 1e-6);
    EXPECT_FALSE(qk_MassSetCone(nullptr, 1, 3, 1, 3));
    EXPECT_FALSE(qk_MassSetCone(&m, 1, 4, 1, 3));
    EXPECT_FALSE(qk_MassSetCone(&m, 1, 3, 0, 3));
}

namespace
{
class JointTest : public PhysicsTest
{
protected:
    vn_Object* Joint(const char* body1, const char* body2, int type)
    {
        vn_Object* j = scene->CreateObject(VN_OBJ_JOINT, true);
        j->flags |= VN_OF_VISIBLE;
        j->params->GetItem(1)->SetFromText(body1, 1);
        j->params->GetItem(2)->SetFromText(body2, 1);
        j->params->GetItem(3)->value.i = type;
        return j;
    }
    void SetStops(vn_Object* j, bool useLow, float low, bool useHigh, float high)
    {
        j->params->GetItem(4)->value.b = useLow;
        j->params->GetItem(5)->value.f = low;
        j->params->GetItem(6)->value.b = useHigh;
        j->params->GetItem(7)->value.f = high;
    }
    void SetUp() override
    {
        PhysicsTest::SetUp();
        a = PlaceBody(VN_SHAPE_BOX, {0, 0, 0}, {1, 1, 1});
        a->SetName("A");
        b = PlaceBody(VN_SHAPE_BOX, {2, 0, 0}, {1, 1, 1});
        b->SetName("B");
    }
    vn_Object* a = nullptr;
    vn_Object* b = nullptr;
};
} // namespace

TEST_F(JointTest, HingeStopsReadBack)
{
    struct Case
    {
        bool useLow;
        float low;
        bool useHigh;
        float high;
        double lo, hi;
    };
    const Case cases[] = {
        {false, -30, true, 90, -double(FLT_MAX), 1.5707964},
        {true, -45, false, 90, -0.78539816, double(FLT_MAX)},
        {true, -180, true, 180, -3.1415927, 3.1415927},
    };
    vn_Object* j = Joint("A", "B", VN_JOINT_HINGE);
    for (const Case& c : cases)
    {
        SetStops(j, c.useLow, c.low, c.useHigh, c.high);
        ASSERT_TRUE(j->UpdateJoint());
        dJointID joint = qk_JointData(j, false)->joint;
        EXPECT_EQ(dJointGetType(joint), dJointTypeHinge);
        EXPECT_NEAR(dJointGetHingeParam(joint, dParamLoStop), c.lo, 1e-6);
        EXPECT_NEAR(dJointGetHingeParam(joint, dParamHiStop), c.hi, 1e-6);
        EXPECT_EQ(dJointGetData(joint), j);
    }
}

TEST_F(JointTest, SliderWithZeroStopsHasNoLimits)
{
    vn_Object* j = Joint("A", "B", VN_JOINT_SLIDER);
    ASSERT_TRUE(j->UpdateJoint());
    dJointID joint = qk_JointData(j, false)->joint;
    EXPECT_EQ(dJointGetSliderParam(joint, dParamLoStop), -double(FLT_MAX));
    EXPECT_EQ(dJointGetSliderParam(joint, dParamHiStop), double(FLT_MAX));
    j->params->GetItem(8)->value.f = -2;
    j->params->GetItem(9)->value.f = 3;
    ASSERT_TRUE(j->UpdateJoint());
    EXPECT_EQ(dJointGetSliderParam(joint, dParamLoStop), -2.0);
    EXPECT_EQ(dJointGetSliderParam(joint, dParamHiStop), 3.0);
}

TEST_F(JointTest, BallTwiceMakesOneJointAndOneMotor)
{
    vn_Object* j = Joint("A", "B", VN_JOINT_BALL);
    ASSERT_TRUE(j->UpdateJoint());
    vn_JointData* data = qk_JointData(j, false);
    dJointID joint = data->joint, motor = data->motor;
    ASSERT_NE(motor, nullptr);
    ASSERT_TRUE(j->UpdateJoint());
    EXPECT_EQ(data->joint, joint);
    EXPECT_EQ(data->motor, motor);
    // Euler mode always drives three axes, whatever number was set before it.
    EXPECT_EQ(dJointGetAMotorNumAxes(motor), 3);
    EXPECT_NEAR(dJointGetAMotorParam(motor, dParamHiStop), 0.47123891, 1e-9);
    EXPECT_NEAR(dJointGetAMotorParam(motor, dParamLoStop2), -0.01, 1e-9);
    EXPECT_EQ(dJointGetAMotorMode(motor), int(dAMotorEuler));
    // Hiding destroys both; showing makes them again.
    j->flags &= ~uint32_t(VN_OF_VISIBLE);
    EXPECT_FALSE(j->UpdateJoint());
    EXPECT_EQ(data->joint, nullptr);
    EXPECT_EQ(data->motor, nullptr);
    j->flags |= VN_OF_VISIBLE;
    ASSERT_TRUE(j->UpdateJoint());
    EXPECT_NE(data->motor, nullptr);
}

TEST_F(JointTest, MissingBodyJoinsTheStaticWorld)
{
    vn_Object* j = Joint("A", "Nowhere", VN_JOINT_HINGE);
    ASSERT_TRUE(j->UpdateJoint());
    dJointID joint = qk_JointData(j, false)->joint;
    EXPECT_EQ(dJointGetBody(joint, 0), a->body);
    EXPECT_EQ(dJointGetBody(joint, 1), nullptr);
    EXPECT_FALSE(Joint("", "Nowhere", VN_JOINT_HINGE)->UpdateJoint());
}

TEST_F(JointTest, WheelAxleLinksTheChassis)
{
    vn_Object* j = Joint("A", "B", VN_JOINT_WHEEL_AXLE);
    ASSERT_TRUE(j->UpdateJoint());
    EXPECT_EQ(b->ignoreContactsWith, a->serial);
    EXPECT_TRUE(a->flags & VN_OF_WHEEL_AXLE_BODY);
    EXPECT_EQ(dJointGetType(qk_JointData(j, false)->joint), dJointTypeHinge2);
    EXPECT_EQ(dBodyGetData(a->body), a);
}

TEST_F(JointTest, ChangedTypeMakesANewJoint)
{
    vn_Object* j = Joint("A", "B", VN_JOINT_HINGE);
    ASSERT_TRUE(j->UpdateJoint());
    j->params->GetItem(3)->value.i = VN_JOINT_WHEEL_AXLE;
    ASSERT_TRUE(j->UpdateJoint());
    EXPECT_EQ(dJointGetType(qk_JointData(j, false)->joint), dJointTypeHinge2);
    j->params->GetItem(3)->value.i = 9;
    EXPECT_FALSE(j->UpdateJoint());
}

// Values ODE stops the program for: each in a child process, which must live and log.
namespace
{
class GuardTest : public JointTest
{
};
} // namespace

TEST_F(GuardTest, BadValuesNeverReachOde)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"mass 0", [this] { EXPECT_FALSE(world->SetMass(a, 0.0f)); }},
        {"negative density",
         [this]
         {
             dMass m;
             EXPECT_FALSE(a->SetPhysicsMass(&m, -1.0f, false));
         }},
        {"zero-size sphere", [] { EXPECT_EQ(qk_CreateSphereGeom(nullptr, 0.0f), nullptr); }},
        {"NaN box", [] { EXPECT_EQ(qk_CreateBoxGeom(nullptr, NAN, 1, 1), nullptr); }},
        {"parallel axle axes",
         [this]
         {
             vn_Object* j = Joint("A", "B", VN_JOINT_WHEEL_AXLE);
             D3DXMatrixScaling(&j->local, 1, 1, 0);
             EXPECT_FALSE(j->UpdateJoint());
         }},
        {"hinge-2 calls on a hinge",
         [this]
         {
             vn_Object* j = Joint("A", "B", VN_JOINT_HINGE);
             EXPECT_TRUE(j->UpdateJoint());
             j->params->GetItem(3)->value.i = VN_JOINT_WHEEL_AXLE;
             EXPECT_TRUE(j->UpdateJoint());
         }},
        {"body to itself", [this] { EXPECT_FALSE(Joint("A", "A", VN_JOINT_HINGE)->UpdateJoint()); }},
        {"degenerate placement",
         [this]
         {
             D3DXMatrixScaling(&a->local, 0, 0, 0);
             a->collisionVolume.reset();
             EXPECT_TRUE(a->CreatePhysicsBody());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                c.run();
                world->Step(16);
                std::exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
