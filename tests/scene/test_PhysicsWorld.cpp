// Physics world: the step clock, ballistics of the exact stepper, the near callback's surface,
// exclusions and hit events, and destruction asked for by a hit handler inside a step.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/Handles.h"
#include "tests/scene/PhysicsFixture.h"

using physicstest::PhysicsTest;

namespace
{
// A free sphere body with no collision partner: only gravity moves it.
class PhysicsClockTest : public PhysicsTest
{
protected:
    vn_Object* Ball()
    {
        vn_Object* o = PlaceBody(VN_SHAPE_SPHERE, {0, 0, 100}, {2, 2, 2});
        return o;
    }
    double VelocityZ(vn_Object* o) { return dBodyGetLinearVel(o->body)[2]; }
    // Time passes on the player's scene clock (the physics clock) and on the timer alike.
    void Pass(uint32_t ms)
    {
        pl_AdvanceScriptedClock(ms);
        player.clock += ms;
    }
};
} // namespace

TEST_F(PhysicsClockTest, StepsOnceMoreThan14MsGathered)
{
    vn_Object* ball = Ball();
    world->lastTime = player.clock;
    Pass(5);
    EXPECT_FALSE(scene->StepPhysics());
    Pass(5);
    EXPECT_FALSE(scene->StepPhysics());
    Pass(5);
    ASSERT_TRUE(scene->StepPhysics());
    // 15 ms gathered: one step of 15 x 0.00058823527 s under gravity 80.
    EXPECT_NEAR(VelocityZ(ball), -80.0 * 15 * kPhysicsSecondsPerMs, 1e-9);
    EXPECT_EQ(world->accumulatedMs, 0u);
}

// The scene's gravity changed while the world runs (a saved state read back, a scene record read
// again) pulls the bodies from the next step on.
TEST_F(PhysicsClockTest, AGravityChangeReachesTheRunningWorld)
{
    vn_Object* ball = Ball();
    world->lastTime = player.clock;
    scene->SetGravity(D3DXVECTOR3(0, 0, -20));
    EXPECT_EQ(scene->Gravity(), D3DXVECTOR3(0, 0, -20));
    Pass(15);
    ASSERT_TRUE(scene->StepPhysics());
    EXPECT_NEAR(VelocityZ(ball), 20.0 * 15 * kPhysicsSecondsPerMs, 1e-9);
    // A world made afterwards starts with it too.
    ASSERT_TRUE(scene->InitPhysics());
    dVector3 pull;
    dWorldGetGravity(world->world, pull);
    EXPECT_EQ(pull[2], 20.0);
}

TEST_F(PhysicsClockTest, LongFrameStepsNothingThenAtMost200Ms)
{
    vn_Object* ball = Ball();
    world->lastTime = player.clock;
    player.frameStep = 0; // a frame over 300 ms has no scene-time step
    Pass(2000);
    EXPECT_FALSE(scene->StepPhysics());
    EXPECT_EQ(VelocityZ(ball), 0.0);
    player.frameStep = 16;
    Pass(1);
    ASSERT_TRUE(scene->StepPhysics());
    EXPECT_NEAR(VelocityZ(ball), -80.0 * 200 * kPhysicsSecondsPerMs, 1e-9);
}

TEST_F(PhysicsClockTest, DisabledWorldGathersAtMost200Ms)
{
    vn_Object* ball = Ball();
    world->lastTime = player.clock;
    scene->EnablePhysics(false);
    for (int i = 0; i < 10; ++i)
    {
        Pass(50);
        EXPECT_FALSE(scene->StepPhysics());
    }
    scene->EnablePhysics();
    Pass(1);
    ASSERT_TRUE(scene->StepPhysics());
    EXPECT_NEAR(VelocityZ(ball), -80.0 * 200 * kPhysicsSecondsPerMs, 1e-9);
}

TEST_F(PhysicsClockTest, PauseIsNeverSimulated)
{
    vn_Object* ball = Ball();
    world->lastTime = player.clock;
    player.paused = true;
    Pass(60000);
    EXPECT_FALSE(scene->StepPhysics());
    player.paused = false;
    Pass(20);
    ASSERT_TRUE(scene->StepPhysics());
    EXPECT_NEAR(VelocityZ(ball), -80.0 * 20 * kPhysicsSecondsPerMs, 1e-9);
}

TEST_F(PhysicsClockTest, StoppedPlayerStepsNothing)
{
    Ball();
    world->lastTime = player.clock;
    player.playState = VN_PLAY_STOPPED;
    Pass(100);
    EXPECT_FALSE(scene->StepPhysics());
    EXPECT_EQ(world->stepsRun, 0u);
}

// The physics clock is the player's scene clock: the timer running on its own (time spent
// between frames or inside one) steps nothing, and a scene clock that starts again gathers nothing.
TEST_F(PhysicsClockTest, OnlyTheSceneClockGathersTime)
{
    vn_Object* ball = Ball();
    world->lastTime = player.clock;
    pl_AdvanceScriptedClock(500);
    EXPECT_FALSE(scene->StepPhysics());
    EXPECT_EQ(world->accumulatedMs, 0u);
    player.clock += 20;
    ASSERT_TRUE(scene->StepPhysics());
    EXPECT_NEAR(VelocityZ(ball), -80.0 * 20 * kPhysicsSecondsPerMs, 1e-9);
    player.clock -= 1000;
    EXPECT_FALSE(scene->StepPhysics());
    EXPECT_EQ(world->accumulatedMs, 0u);
    player.clock += 15;
    EXPECT_TRUE(scene->StepPhysics());
}

// A step of up to 17 ms is one integration; a longer one is integrated in equal parts of at most
// 17 ms (33 ms: two of 16.5, the cap of 200 ms: twelve of 16.67), each semi-implicit.
TEST_F(PhysicsClockTest, BallisticsOfTheSemiImplicitStep)
{
    vn_Object* ball = Ball();
    dBodySetLinearVel(ball->body, 0, 0, 7.5);
    const double z0 = dBodyGetPosition(ball->body)[2], v0 = 7.5;
    struct Case
    {
        int ms, parts;
    };
    for (const Case c : {Case{16, 1}, Case{33, 2}, Case{15, 1}, Case{17, 1}, Case{18, 2}, Case{200, 12}})
    {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(vn_PhysicsWorld::SubstepsOf(uint32_t(c.ms)), c.parts);
        dBodySetPosition(ball->body, 0, 0, z0);
        dBodySetLinearVel(ball->body, 0, 0, v0);
        const double dt = c.ms * kPhysicsSecondsPerMs / c.parts;
        for (int n = 1; n <= 50; ++n)
        {
            world->Step(float(c.ms));
            const int k = n * c.parts;
            const double expected = z0 + k * dt * v0 - 80.0 * dt * dt * k * (k + 1) / 2.0;
            ASSERT_NEAR(dBodyGetPosition(ball->body)[2], expected, 1e-9) << "step " << n;
            ASSERT_NEAR(dBodyGetLinearVel(ball->body)[2], v0 - 80.0 * dt * k, 1e-9) << "step " << n;
        }
    }
}

TEST_F(PhysicsTest, ContactSurfaceIsTheMeanOfBothObjects)
{
    struct Case
    {
        float frictionA, frictionB, bounceA, bounceB;
        double mu, bounce;
    };
    const Case cases[] = {
        {500, 300, 0.1f, 0.3f, 400, 0.2},
        {-10, 0, -1, 0.5f, 0, 0},
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        vn_Object a(scene), b(scene);
        a.friction = c.frictionA;
        b.friction = c.frictionB;
        a.bounce = c.bounceA;
        b.bounce = c.bounceB;
        a.bounceVelocity = 2;
        b.bounceVelocity = 4;
        const dSurfaceParameters s = qk_ContactSurface(&a, &b);
        EXPECT_EQ(s.mode, int(dContactBounce | dContactApprox1));
        EXPECT_NEAR(s.mu, c.mu, 1e-6);
        EXPECT_NEAR(s.bounce, c.bounce, 1e-6);
        EXPECT_NEAR(s.bounce_vel, 3.0, 1e-6);
    }
}

TEST_F(PhysicsTest, ObjectsNamingEachOtherNeverTouch)
{
    vn_Object* floor = Place(VN_SHAPE_BOX, {0, 0, -1}, {20, 20, 2});
    ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
    vn_Object* ball = PlaceBody(VN_SHAPE_SPHERE, {0, 0, 0.9f}, {2, 2, 2});
    ball->ignoreContactsWith = floor->serial;
    for (int i = 0; i < 20; ++i)
        world->Step(16);
    EXPECT_TRUE(hits.empty());
    EXPECT_LT(dBodyGetPosition(ball->body)[2], 0.5); // fell through
}

TEST_F(PhysicsTest, RestingBallHitsBothWays)
{
    vn_Object* floor = Place(VN_SHAPE_BOX, {0, 0, -1}, {20, 20, 2});
    ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
    vn_Object* ball = PlaceBody(VN_SHAPE_SPHERE, {0, 0, 0.99f}, {2, 2, 2});
    world->Step(16);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_TRUE((hits[0].target == floor && hits[0].hitter == ball) ||
                (hits[0].target == ball && hits[0].hitter == floor));
    EXPECT_EQ(hits[1].target, hits[0].hitter);
    for (int i = 0; i < 200; ++i)
        world->Step(16);
    // Rests on the floor (its surface at 0) within the shape tolerance.
    EXPECT_NEAR(dBodyGetPosition(ball->body)[2], 1.0, 0.05);
}

// A long step is integrated in parts, each colliding the space again; a pair touching in all of
// them raises its two hit events once for the step.
TEST_F(PhysicsTest, APairRaisesItsHitsOncePerStep)
{
    vn_Object* floor = Place(VN_SHAPE_BOX, {0, 0, -1}, {20, 20, 2});
    ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
    vn_Object* ball = PlaceBody(VN_SHAPE_SPHERE, {0, 0, 0.99f}, {2, 2, 2});
    for (int ms : {16, 200, 100})
    {
        SCOPED_TRACE(ms);
        hits.clear();
        world->Step(float(ms));
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_NE(hits[0].target, hits[1].target);
        EXPECT_TRUE(hits[0].target == floor || hits[0].target == ball);
    }
}

TEST_F(PhysicsTest, StaticShapesTouchingSendNoHit)
{
    vn_Object* box = Place(VN_SHAPE_BOX, {0, 0, 0}, {2, 2, 2});
    vn_Object* sphere = Place(VN_SHAPE_SPHERE, {0, 0, 1.9f}, {2, 2, 2});
    ASSERT_TRUE(box->CreatePhysicsGeom(nullptr, nullptr, false));
    ASSERT_TRUE(sphere->CreatePhysicsGeom(nullptr, nullptr, false));
    // The box-sphere collider has no body test: it reports the contact ...
    std::vector<dContact> c(8);
    EXPECT_EQ(dCollide(box->geom, sphere->geom, 8, &c[0].geom, sizeof(dContact)), 1);
    // ... but a step sends no hit: neither has a body.
    world->Step(16);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsTest, HandlerDeletingAnObjectDefersItsPhysics)
{
    struct Case
    {
        const char* name;
        bool deleteFloor, deleteBall;
    };
    for (const Case& c : {Case{"floor", true, false}, Case{"ball", false, true}, Case{"both", true, true}})
    {
        SCOPED_TRACE(c.name);
        hits.clear();
        vn_Object* floor = Place(VN_SHAPE_BOX, {0, 0, -1}, {20, 20, 2});
        ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
        vn_Object* ball = PlaceBody(VN_SHAPE_SPHERE, {0, 0, 0.99f}, {2, 2, 2});
        int dispatched = 0;
        world->hitDispatcher = [&](vn_Object* target, vn_Object*)
        {
            ++dispatched;
            vn_Object* slot = target;
            if ((target == floor && c.deleteFloor) || (target == ball && c.deleteBall))
                scene->DeleteObject(&slot, false);
            if (c.deleteFloor && c.deleteBall)
            {
                vn_Object* other = target == floor ? ball : floor;
                scene->DeleteObject(&other, false);
            }
        };
        world->Step(16);
        // Both deleted in the first dispatch: the second finds its target gone. A hitter deleted
        // by the first dispatch still reaches the second as a record.
        EXPECT_EQ(dispatched, c.deleteFloor && c.deleteBall ? 1 : 2);
        world->Step(16);
        world->Step(16);
        for (vn_Object* o : scene->Objects())
            if (o) o->DestroyPhysics();
        world->hitDispatcher = nullptr;
    }
}

TEST_F(PhysicsTest, ShutdownInsideAStepWaitsForItsEnd)
{
    vn_Object* floor = Place(VN_SHAPE_BOX, {0, 0, -1}, {20, 20, 2});
    ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
    PlaceBody(VN_SHAPE_SPHERE, {0, 0, 0.99f}, {2, 2, 2});
    bool restart = false;
    world->hitDispatcher = [&](vn_Object*, vn_Object*)
    {
        if (restart)
            scene->InitPhysics();
        else
            scene->ShutdownPhysics();
    };
    world->Step(16);
    EXPECT_EQ(world->world, nullptr);
    EXPECT_EQ(floor->geom, nullptr);

    ASSERT_TRUE(scene->InitPhysics());
    ASSERT_TRUE(floor->CreatePhysicsGeom(nullptr, nullptr, false));
    PlaceBody(VN_SHAPE_SPHERE, {0, 0, 0.99f}, {2, 2, 2});
    restart = true;
    world->Step(16);
    // A fresh world once the step was over; the old geometries went with the old world.
    EXPECT_NE(world->world, nullptr);
    EXPECT_EQ(floor->geom, nullptr);
    world->hitDispatcher = nullptr;
}
