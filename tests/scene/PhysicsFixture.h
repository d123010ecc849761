// PhysicsFixture.h - a scene with a physics world, a player that plays, and helpers that place
// shapes without meshes (their sizes come from their boxes).
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "scene/ObjectPhysics.h"
#include "scene/PhysicsClass.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "tests/scene/SceneFixture.h"
#include "win32/Time.h"
#include "tests/support/FakePlayers.h"

namespace physicstest
{
class PlayingPlayer : public scenetest::FakePlayer
{
public:
    uint32_t frameStep = 16;
    bool paused = false;
    uint32_t FrameStep() override { return frameStep; }
    bool Paused() override { return paused; }
    bool KeyHeld(int code) const override { return keysDown.count(code) != 0; }
    std::set<int> keysDown;
};

struct Hit
{
    vn_Object* target;
    vn_Object* hitter;
};

class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pl_SetScriptedClock(true, 1000);
        player.playState = VN_PLAY_RUNNING;
        testsupport::InstallPlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
        ASSERT_TRUE(scene->InitPhysics());
        world = scene->physics.get();
        world->hitDispatcher = [this](vn_Object* target, vn_Object* hitter) {
            hits.push_back({target, hitter});
        };
        scene->EnablePhysics();
    }
    void TearDown() override
    {
        delete scene;
        testsupport::RemovePlayer(&player);
        pl_SetScriptedClock(false);
    }

    // An object of the collision shape whose box spans centre +- half sizes (no mesh).
    vn_Object* Place(int shape, D3DXVECTOR3 centre, D3DXVECTOR3 sizes, const char* name = nullptr)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
        if (name) o->SetName(name);
        o->collisionShape = shape;
        o->boxMin = centre - sizes * 0.5f;
        o->boxMax = centre + sizes * 0.5f;
        o->radius = 0.5f * sizes.x;
        o->friction = 500.0f;
        o->bounce = 0.1f;
        o->flags |= VN_OF_COLLISION;
        return o;
    }
    // The same on a body with the shape's mass; a plane stays static (it has no mass).
    vn_Object* PlaceBody(int shape, D3DXVECTOR3 centre, D3DXVECTOR3 sizes, float density = 1.0f)
    {
        vn_Object* o = Place(shape, centre, sizes);
        EXPECT_TRUE(o->CreatePhysicsGeom(nullptr, nullptr, false));
        if (shape == VN_SHAPE_PLANE) return o;
        EXPECT_TRUE(o->CreatePhysicsBody());
        dMass m;
        EXPECT_TRUE(o->SetPhysicsMass(&m, density, false));
        dBodySetMass(o->body, &m);
        dGeomSetBody(o->geom, o->body);
        return o;
    }

    PlayingPlayer player;
    CSceneMgr* scene = nullptr;
    vn_PhysicsWorld* world = nullptr;
    std::vector<Hit> hits;
};

inline dContactGeom* ContactAt(std::vector<dContact>& c, int i)
{
    return &c[size_t(i)].geom;
}
} // namespace physicstest
