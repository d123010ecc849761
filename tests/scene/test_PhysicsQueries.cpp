// Mesh colliders through ODE's dCollide and a real world step, the object lists (ground, collision,
// forces), the ground elevation under a point, the colliding-object search and the hit events that
// contacts raise through the objects' own event dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <vector>

#include "foundation/SeamSlot.h"
#include "scene/ObjectEvents.h"
#include "scene/PhysicsClass.h"
#include "scene/PhysicsWorld.h"
#include "tests/scene/DrawFixture.h"

namespace
{
class PhysicsQueryTest : public scenetest::DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        Events().clear();
        ASSERT_TRUE(scene->InitPhysics());
        world = scene->physics.get();
    }
    struct Event
    {
        int event;
        vn_Object* object;
        vn_Object* other;
    };
    static std::vector<Event>& Events()
    {
        static std::vector<Event> events;
        return events;
    }
    // A horizontal square of half-size h at height z facing +z.
    vn_Object* Floor(float h, float z, uint32_t flags, float x0 = 0.0f)
    {
        const D3DXVECTOR3 n(0, 0, 1);
        vn_Object* o = MakeMesh({{x0 - h, -h, z}, {x0 + h, -h, z}, {x0 + h, h, z}, {x0 - h, h, z}},
                                {n, n, n, n}, {0, 1, 2, 0, 2, 3});
        o->flags |= flags;
        o->collisionShape = VN_SHAPE_MESH;
        return o;
    }
    // Moves a top-level object under parent.
    void Adopt(vn_Object* parent, vn_Object* child)
    {
        scene->TakeFromTopLevel(child);
        parent->AddChild(child, true, true, false, -1);
        scene->InvalidateObjectLists();
    }
    // An object with one behaviour, so that its events reach the recording hook.
    void Listen(vn_Object* o, int kind = VN_BEH_MOVE) { o->AddNewAnimation(kind); }

    // Records every event the objects' behaviours are handed.
    struct RecordingHooks : vn_BehaviourHooks
    {
        void HandleEvent(vn_Animation*, int event, bool&, vn_Object* object, vn_Object* other) override
        {
            Events().push_back({event, object, other});
        }
    } recorder;
    vn_SeamInstall<vn_BehaviourHooks> hooks{qk_BehaviourHooks, qk_SetBehaviourHooks, &recorder};
    vn_PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsQueryTest, GroundElevationTakesTheHeightNearestThePoint)
{
    Floor(5, 0, VN_OF_GROUND);
    vn_Object* upper = Floor(5, 10, VN_OF_GROUND);
    Floor(5, 20, 0); // not ground
    float h = 0;
    vn_Object* ground = nullptr;
    ASSERT_TRUE(scene->GetGroundElevation(D3DXVECTOR3(1, 1, 12), &h, &ground));
    EXPECT_FLOAT_EQ(h, 10.0f);
    EXPECT_EQ(ground, upper);
    ASSERT_TRUE(scene->GetGroundElevation(D3DXVECTOR3(1, 1, 4), &h, &ground));
    EXPECT_FLOAT_EQ(h, 0.0f);
    // Beside every ground object: no height, the largest float.
    EXPECT_FALSE(scene->GetGroundElevation(D3DXVECTOR3(50, 0, 12), &h, &ground));
    EXPECT_EQ(h, FLT_MAX);
    EXPECT_EQ(ground, nullptr);
    // Through the physics interface as well.
    EXPECT_TRUE(world->GetGroundElevation(D3DXVECTOR3(1, 1, 12), &h, &ground));
    EXPECT_FLOAT_EQ(h, 10.0f);
}

TEST_F(PhysicsQueryTest, ListsHoldMeshObjectsByMaskAndReferencesForTheirChildren)
{
    vn_Object* wall = Floor(1, 0, VN_OF_COLLISION);
    vn_Object* plain = Floor(1, 1, 0);
    vn_Object* pending = Floor(1, 2, VN_OF_COLLISION | VN_OF_REBUILD_REQUEST);
    // Listed for a behaviour that collisions start ("Activate" 2 of a kind with flag 2).
    vn_Object* started = Floor(1, 3, 0);
    vn_Animation* body = started->AddNewAnimation(VN_BEH_RIGID_BODY);
    ASSERT_NE(body, nullptr);
    body->params.GetItem(1)->value.i = 2;
    // A Reference is listed in place of its flagged template child.
    vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
    vn_Object* templ = Floor(1, 4, VN_OF_COLLISION);
    Adopt(reference, templ);
    std::unique_ptr<std::vector<vn_Object*>> list;
    ASSERT_TRUE(scene->CollectObjectsWithFlags(VN_OF_COLLISION, &list));
    EXPECT_EQ(*list, (std::vector<vn_Object*>{wall, started, reference}));
    (void)plain;
    (void)pending;

    // Forces: Current, Magnet and Gravity objects, also inside Groups, never below other kinds.
    vn_Object* current = scene->CreateObject(VN_OBJ_CURRENT, true);
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* gravity = scene->CreateObject(VN_OBJ_GRAVITY, true);
    Adopt(group, gravity);
    vn_Object* magnet = scene->CreateObject(VN_OBJ_MAGNET, true);
    Adopt(wall, magnet);
    ASSERT_TRUE(scene->CollectObjectsWithFlags(-1, &list));
    EXPECT_EQ(*list, (std::vector<vn_Object*>{current, gravity}));
    EXPECT_EQ(scene->ForceList()->size(), 2u);
}

TEST_F(PhysicsQueryTest, SphereSearchStopsAtTheFirstWallAndReportsItsHit)
{
    vn_Object* handlerOnly = Floor(5, 0, 0);
    vn_Animation* trigger = handlerOnly->AddNewAnimation(VN_BEH_RIGID_BODY);
    trigger->params.GetItem(1)->value.i = 2;
    vn_Object* wall = Floor(5, 0.5f, VN_OF_COLLISION);
    Listen(wall);
    bool hit = false;
    vn_Object* object = nullptr;
    // The object listed only for its behaviour receives the event and the search goes on.
    ASSERT_TRUE(
        scene->FindCollidingObject(D3DXVECTOR3(0, 0, 0.2f), 0.5f, &hit, nullptr, &object, false, nullptr));
    EXPECT_TRUE(hit);
    EXPECT_EQ(object, wall);
    EXPECT_EQ(qk_ObjectFromHandle(scene->lastCollisionObject), wall);
    ASSERT_GE(Events().size(), 2u);
    EXPECT_EQ(Events()[0].object, handlerOnly);
    EXPECT_EQ(Events()[0].event, VN_EVENT_HIT);
    EXPECT_EQ(Events().back().object, wall);
    // Far from every face: nothing.
    hit = true;
    EXPECT_FALSE(
        scene->FindCollidingObject(D3DXVECTOR3(0, 0, 3), 0.5f, &hit, nullptr, nullptr, false, nullptr));
    EXPECT_FALSE(hit);
    EXPECT_EQ(scene->lastCollidingObject, 0u);
}

TEST_F(PhysicsQueryTest, MovingObjectIsTestedByItsShapeNotTheSphere)
{
    vn_Object* wall = Floor(5, 0, VN_OF_COLLISION);
    Listen(wall);
    vn_Object* ball = MakeSphere(0.5f, D3DXVECTOR3(0, 0, 0.4f), 8, 16);
    ball->collisionShape = VN_SHAPE_SPHERE;
    bool hit = false;
    // A sphere far away would miss: the moving object's shape decides.
    ASSERT_TRUE(
        scene->FindCollidingObject(D3DXVECTOR3(0, 0, 50), 0.01f, &hit, nullptr, nullptr, false, ball));
    EXPECT_TRUE(hit);
    EXPECT_EQ(qk_ObjectFromHandle(scene->lastCollidingObject), wall);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().back().object, wall);
    EXPECT_EQ(Events().back().other, ball);
    // Lifted clear of the floor: no hit (the animation matrix carries it up).
    ball->animMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixTranslation(ball->animMatrix.get(), 0, 0, 3);
    ball->UpdateAnimatedBounds(nullptr, false, nullptr);
    EXPECT_FALSE(
        scene->FindCollidingObject(D3DXVECTOR3(0, 0, 0), 10.0f, &hit, nullptr, nullptr, false, ball));
    EXPECT_EQ(world->FindCollidingObject(ball, false), nullptr);
}

TEST_F(PhysicsQueryTest, MeshColliderContactsFaceTheShapeInBothArgumentOrders)
{
    vn_Object* floor = Floor(5, 0, VN_OF_GROUND);
    ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
    dGeomID ball = qk_CreateSphereGeom(world->space, 1.0f);
    dBodyID body = dBodyCreate(world->world);
    dGeomSetBody(ball, body);
    dBodySetPosition(body, 0, 0, 0.5);
    dContactGeom c[8];
    const int n = dCollide(floor->geom, ball, 8, c, sizeof(dContactGeom));
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i)
    {
        // From the ball towards the mesh, the mesh first; depth the ball's reach below the face.
        EXPECT_NEAR(c[i].normal[2], -1.0, 1e-6);
        EXPECT_NEAR(c[i].depth, 0.5, 1e-5);
        EXPECT_EQ(c[i].g1, floor->geom);
        EXPECT_EQ(c[i].g2, ball);
    }
    const int m = dCollide(ball, floor->geom, 8, c, sizeof(dContactGeom));
    ASSERT_EQ(m, n);
    EXPECT_NEAR(c[0].normal[2], 1.0, 1e-6);
    EXPECT_EQ(c[0].g1, ball);
    // Without an enabled body nothing is tested.
    dBodyDisable(body);
    EXPECT_EQ(dCollide(floor->geom, ball, 8, c, sizeof(dContactGeom)), 0);
    dGeomDestroy(ball);
    dBodyDestroy(body);
}

TEST_F(PhysicsQueryTest, BallFallsOntoAMeshFloorRestsOnItAndRaisesHits)
{
    vn_Object* floor = Floor(20, 0, VN_OF_GROUND);
    Listen(floor);
    ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
    vn_Object* ball = MakeSphere(1.0f, D3DXVECTOR3(0, 0, 3), 8, 16);
    ball->collisionShape = VN_SHAPE_SPHERE;
    ball->flags |= VN_OF_COLLISION;
    Listen(ball);
    ASSERT_TRUE(ball->CreatePhysicsGeom(nullptr, nullptr, false));
    ASSERT_TRUE(ball->CreatePhysicsBody());
    dGeomSetBody(ball->geom, ball->body);
    dMass mass;
    ASSERT_TRUE(ball->SetPhysicsMass(&mass, 1.0f, false));
    dBodySetMass(ball->body, &mass);
    for (int i = 0; i < 400; ++i)
        world->Step(16.0f);
    const dReal* p = dBodyGetPosition(ball->body);
    EXPECT_NEAR(p[2], 1.0, 0.05);
    EXPECT_NEAR(p[0], 0.0, 1e-3);
    // Contacts raised the hit event on both objects, each with the other as the hitter.
    bool floorHit = false, ballHit = false;
    for (const Event& e : Events())
    {
        if (e.event != VN_EVENT_HIT) continue;
        floorHit |= e.object == floor && e.other == ball;
        ballHit |= e.object == ball && e.other == floor;
    }
    EXPECT_TRUE(floorHit);
    EXPECT_TRUE(ballHit);
}

// Unbounded boxes (mesh, plane, or every shape by the setting) go to the hash space's list of
// large boxes: stepping a world that holds them ends no process.
TEST_F(PhysicsQueryTest, UnboundedBoxesStepWithAPlaneUnderABall)
{
    for (bool infinite : {false, true})
    {
        SCOPED_TRACE(infinite);
        qk_SetPhysicsInfiniteBounds(infinite);
        dGeomID plane = qk_CreatePlaneGeom(world->space, 0, 0, 1, 0);
        dGeomID ball = qk_CreateSphereGeom(world->space, 1.0f);
        vn_Object* a = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
        vn_Object* b = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
        dGeomSetData(plane, a);
        dGeomSetData(ball, b);
        dBodyID body = dBodyCreate(world->world);
        dMass m;
        dMassSetSphere(&m, 1, 1);
        dBodySetMass(body, &m);
        dGeomSetBody(ball, body);
        dBodySetPosition(body, 0, 0, 2);
        for (int i = 0; i < 300; ++i)
            world->Step(16.0f);
        EXPECT_NEAR(dBodyGetPosition(body)[2], 1.0, 0.05);
        dGeomDestroy(ball);
        dGeomDestroy(plane);
        dBodyDestroy(body);
    }
    qk_SetPhysicsInfiniteBounds(false);
}

TEST_F(PhysicsQueryTest, CollideObjectsTestsAMeshAgainstShapesAndTheSmallerMeshAsABall)
{
    vn_Object* floor = Floor(5, 0, VN_OF_COLLISION);
    vn_Object* ball = MakeSphere(0.5f, D3DXVECTOR3(1, 1, 0.3f), 8, 16);
    ball->collisionShape = VN_SHAPE_SPHERE;
    EXPECT_EQ(scene->CollideObjects(floor, ball), 1);
    EXPECT_EQ(scene->CollideObjects(ball, floor), 1);
    // Both meshes: the ball is the smaller one, a ball of its radius.
    ball->collisionShape = VN_SHAPE_MESH;
    EXPECT_EQ(scene->CollideObjects(ball, floor), 1);
    vn_Object* high = MakeSphere(0.5f, D3DXVECTOR3(1, 1, 0.7f), 8, 16);
    high->collisionShape = VN_SHAPE_MESH;
    EXPECT_EQ(scene->CollideObjects(high, floor), 0);
}
} // namespace
