// Object events: dispatch by behaviour name and position, the hit's handlers and ancestors with
// their vetoes, the nesting limit, one frame of evaluation (composition, the cull, edge-triggered
// hits on a scripted collision query), resets, group time and the list operations; handlers that
// delete their object, a behaviour or the whole scene in the middle of a walk.
#include <cfloat>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/SeamSlot.h"
#include "scene/ScenePhysics.h"
#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
// A behaviour handler for the tests: records (kind, display name, event) of what reaches it.
std::vector<std::string>* g_log = nullptr;
// Points at the fixture's onEvent while a test runs and is null outside it. RecordEvent is a free
// function, so this is how it reaches the callback of the current test.
std::function<void(vn_Animation*, int, vn_Object*)>* g_onEvent = nullptr;

// The log entry is written before the callback runs, so it is there even when the callback deletes
// the behaviour. Nothing may read a or object after the callback, as either may be gone by then.
void RecordEvent(vn_Animation* a, int event, bool&, vn_Object* object, vn_Object*)
{
    if (g_log) g_log->push_back(a->GetDisplayName() + "/" + std::to_string(event));
    // Two checks are needed: the pointer is null outside a test, and the function it points to is
    // empty in tests that set no callback. Calling an empty std::function throws.
    if (g_onEvent && *g_onEvent) (*g_onEvent)(a, event, object);
}

// The behaviours' own hooks, with the events recorded in place of the activation rules once a
// test asks, and the collision query scripted while one is set.
struct TestHooks : vn_BehaviourRunner
{
    // While recording is set, the event is logged and goes no further, so no behaviour starts or
    // stops because of it. Otherwise the real activation rules run, which
    // AStartHandlerDeletingItsObjectEndsTheStart depends on.
    void HandleEvent(vn_Animation* a, int event, bool& rebuild, vn_Object* object, vn_Object* other) override
    {
        if (recording)
            RecordEvent(a, event, rebuild, object, other);
        else
            vn_BehaviourRunner::HandleEvent(a, event, rebuild, object, other);
    }
    vn_Object* FindCollidingObject(vn_Object* object, bool movingOnly) override
    {
        return query ? query(object, movingOnly)
                     : vn_BehaviourRunner::FindCollidingObject(object, movingOnly);
    }
    bool recording = false;
    // A plain function pointer cannot hold captures, so a scripted query finds its state through
    // the global g_world. Null means the real collision query.
    vn_Object* (*query)(vn_Object*, bool) = nullptr;
};

class ObjectEvents : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        // The hooks go in after the base set-up and come out before the base tear-down, so the
        // installation lies wholly inside the life of the base fixture.
        installed.emplace(qk_BehaviourHooks, qk_SetBehaviourHooks, &hooks);
        g_log = &log;
        g_onEvent = &onEvent;
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture, so they are cleared before those members
        // are destroyed. An event sent during the rest of the tear-down then records nothing.
        g_log = nullptr;
        g_onEvent = nullptr;
        installed.reset();
        BehaviourTest::TearDown();
    }
    // Events reach RecordEvent instead of the activation rules.
    void Record() { hooks.recording = true; }
    TestHooks hooks;
    std::optional<vn_SeamInstall<vn_BehaviourHooks>> installed;
    std::vector<std::string> log;
    std::function<void(vn_Animation*, int, vn_Object*)> onEvent;
};

// A name matches whole and without regard to case: "door" reaches "Door" and "DOOR" but not
// "Doors". The log shows each behaviour's own spelling, not the name asked for.
TEST_F(ObjectEvents, NamesSelectBehavioursWithoutRegardToCase)
{
    vn_Object* o = Make(VN_OBJ_BOX, "House");
    Add(o, VN_BEH_ROTATE, "Door");
    Add(o, VN_BEH_ROTATE, "DOOR");
    Add(o, VN_BEH_ROTATE, "Doors");
    Add(o, VN_BEH_MOVE, "2");
    Add(o, VN_BEH_MOVE, "ab");
    Record();
    o->DispatchEvent(4, "door", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Door/4", "DOOR/4"}));
    log.clear();
    // "2" stands at position 3: it gets no event for the name 2; "ab" reads as 0, not its place.
    o->DispatchEvent(4, "2", nullptr, nullptr);
    o->DispatchEvent(4, "ab", nullptr, nullptr);
    EXPECT_TRUE(log.empty());
    // Skipping the first behaviour moves the others up one place: "2" stands at 2 then.
    o->DispatchEvent(4, "2", nullptr, o->animations[0].get());
    EXPECT_EQ(log, (std::vector<std::string>{"2/4"}));
    log.clear();
    // The removal does for good what the skipped behaviour did for one call: "2" moves from
    // position 3 to 2, so its name and its position agree and it gets the event.
    o->RemoveAnimation(o->animations[0].get());
    o->DispatchEvent(4, "2", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"2/4"}));
    log.clear();
    // The all-marker is matched byte for byte.
    o->DispatchEvent(4, "<ALL>", nullptr, nullptr);
    EXPECT_TRUE(log.empty());
    // Four behaviours are left after the removal and the first of them is skipped, so three get
    // the event.
    o->DispatchEvent(4, "<all>", nullptr, o->animations[0].get());
    EXPECT_EQ(log.size(), 3u);
}

// The counterpart of the case above: "ab" reads as the number 0 and this behaviour stands at
// position 0, so the event arrives. The different case of "AB" does not matter.
TEST_F(ObjectEvents, ABehaviourNamedAbOnlyAtPositionZero)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Thing");
    Add(o, VN_BEH_MOVE, "ab");
    Record();
    o->DispatchEvent(4, "AB", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"ab/4"}));
}

// Two orders are checked. Scene handlers and plug-ins go from the hit object outwards (Leaf,
// Middle, Top), while behaviours get event 3 from the outermost ancestor inwards (Top, Middle,
// Leaf).
TEST_F(ObjectEvents, HitsRunHandlersOnceForEachAncestorNearestFirst)
{
    vn_Object* top = Make(VN_OBJ_GROUP, "Top");
    vn_Object* middle = Make(VN_OBJ_GROUP, "Middle", top);
    vn_Object* leaf = Make(VN_OBJ_BOX, "Leaf", middle);
    vn_Object* ball = Make(VN_OBJ_BOX, "Ball");
    // Each behaviour takes the name of its object, so the log tells which level of the tree was
    // reached.
    for (vn_Object* o : {top, middle, leaf})
        Add(o, VN_BEH_MOVE, o->Name());
    Record();
    player.SetEventCode(kSceneEventObjectColis, "t");
    leaf->DispatchEvent(3, nullptr, ball, nullptr);
    EXPECT_EQ(player.plugIns,
              (std::vector<std::string>{"colis:Leaf:Ball", "colis:Middle:Ball", "colis:Top:Ball"}));
    EXPECT_EQ(player.fired, (std::vector<std::string>{"38:scene:Leaf", "38:scene:Middle", "38:scene:Top"}));
    EXPECT_EQ(log, (std::vector<std::string>{"Top/3", "Middle/3", "Leaf/3"}));
    EXPECT_EQ(player.variables["vHitByObject"], "Ball");

    // A plug-in's veto at the object stops everything.
    log.clear();
    player.plugIns.clear();
    player.vetoColisAt = "Leaf";
    leaf->DispatchEvent(3, nullptr, ball, nullptr);
    EXPECT_EQ(player.plugIns.size(), 1u);
    EXPECT_TRUE(log.empty());
    // A veto at an ancestor ends the passing there; the object's behaviours still get it.
    player.plugIns.clear();
    player.vetoColisAt = "Middle";
    leaf->DispatchEvent(3, nullptr, ball, nullptr);
    EXPECT_EQ(player.plugIns, (std::vector<std::string>{"colis:Leaf:Ball", "colis:Middle:Ball"}));
    // Neither Middle nor Top gets the event for its behaviours: the ancestor that vetoes is left
    // out along with those beyond it.
    EXPECT_EQ(log, (std::vector<std::string>{"Leaf/3"}));
}

// The scene handler comes first in the chain. Its veto keeps back the leaf's own handler, the
// plug-ins, the parent and the behaviours, so one fired entry is all that remains.
TEST_F(ObjectEvents, ANilSceneHandlerEndsTheHit)
{
    vn_Object* parent = Make(VN_OBJ_GROUP, "Parent");
    vn_Object* leaf = Make(VN_OBJ_BOX, "Leaf", parent);
    Add(leaf, VN_BEH_MOVE);
    Record();
    player.SetEventCode(kSceneEventObjectColis, "nil");
    // The leaf needs code of its own here, otherwise the single fired entry would not show that
    // the object's handler was held back.
    leaf->onColis = vn_NewFileBuffer(2);
    player.vetoEvent = kSceneEventObjectColis;
    player.vetoOwn = false;
    leaf->DispatchEvent(3, nullptr, nullptr, nullptr);
    EXPECT_EQ(player.fired, (std::vector<std::string>{"38:scene:Leaf"}));
    EXPECT_TRUE(player.plugIns.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(player.variables["vHitByObject"], "");
    // The test allocated this buffer by hand, so it frees it by hand too.
    qk_FreeFileBuffer(&leaf->onColis);
}

// The object has one behaviour, so each level of nesting makes one callback and deepest counts the
// levels let through. The counter must be back at 0 afterwards: a level left over would bring
// later events nearer to the limit.
TEST_F(ObjectEvents, NestingDeeperThanAHundredIsRefusedAndTheCounterStaysBalanced)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Echo");
    Add(o, VN_BEH_MOVE);
    Record();
    int depth = 0, deepest = 0;
    onEvent = [&](vn_Animation*, int, vn_Object* object)
    {
        ++depth;
        deepest = std::max(deepest, depth);
        object->DispatchEvent(4, nullptr, nullptr, nullptr); // forever, but for the limit
        --depth;
    };
    o->DispatchEvent(4, nullptr, nullptr, nullptr);
    EXPECT_EQ(deepest, kMaxEventNesting);
    EXPECT_EQ(scene->eventNesting, 0);
}

// B1 deletes, in turn, the whole object, the behaviour B2 that the walk has not reached yet, and
// the whole scene. The walk must neither touch freed behaviours nor skip a survivor: with B2 gone,
// B3 still gets its event.
TEST_F(ObjectEvents, HandlersMayDeleteTheirObjectOrABehaviourOrTheSceneMidWalk)
{
    Record();
    for (int what = 0; what < 3; ++what)
    {
        SCOPED_TRACE(what);
        vn_Object* o = Make(VN_OBJ_BOX, "Victim");
        for (int i = 0; i < 4; ++i)
            Add(o, VN_BEH_MOVE, ("B" + std::to_string(i)).c_str());
        log.clear();
        onEvent = [&, what](vn_Animation* a, int, vn_Object* object)
        {
            if (a->name != "B1") return;
            if (what == 0)
            {
                // DeleteObject takes the address of a pointer, so it is given a local copy and not
                // the callback's parameter.
                vn_Object* slot = object;
                scene->DeleteObject(&slot, false);
            }
            else if (what == 1)
                object->RemoveAnimation(object->animations[2].get());
            else
                scene->DeleteAllObjects();
        };
        o->DispatchEvent(4, nullptr, nullptr, nullptr);
        // After the dispatch o may dangle, so the checks read the log and not the object.
        if (what == 1)
            EXPECT_EQ(log, (std::vector<std::string>{"B0/4", "B1/4", "B3/4"}));
        else
            EXPECT_EQ(log, (std::vector<std::string>{"B0/4", "B1/4"}));
        onEvent = nullptr;
        // Clears what the round left behind, such as the victim that survives when only B2 was
        // removed, so that each round starts with an empty scene.
        scene->DeleteAllObjects();
    }
}

// Record is not called, so the event really starts the Move, and the plug-in callback deletes the
// object in the middle of that start. The second behaviour gives the walk a further entry that it
// must not visit. The count of walks has to return to 0.
TEST_F(ObjectEvents, AStartHandlerDeletingItsObjectEndsTheStart)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Victim");
    vn_Animation* move = Add(o, VN_BEH_MOVE);
    SetIndex(move, 1, 1); // Triggered
    Add(o, VN_BEH_MOVE);
    player.onPlugIn = [&]
    {
        vn_Object* slot = o;
        scene->DeleteObject(&slot, false);
    };
    o->DispatchEvent(4, nullptr, nullptr, nullptr);
    EXPECT_EQ(scene->WalksInProgress(), 0);
    EXPECT_EQ(scene->FindObjectByName("Victim"), nullptr);
    // The callback holds a reference to the local o, so it is dropped before the test returns.
    player.onPlugIn = nullptr;
}

// The object has no behaviours at all: the pick (event 1) hides it because of its inventory flag
// alone.
TEST_F(ObjectEvents, InventoryObjectsHideWhenPicked)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Key");
    o->flags |= VN_OF_INVENTORY | VN_OF_VISIBLE;
    o->DispatchEvent(1, nullptr, nullptr, nullptr);
    EXPECT_EQ(o->flags & VN_OF_VISIBLE, 0u);
}

// ---- Evaluation

class Frames : public ObjectEvents
{
};

// The product is a then b, and D3DX multiplies row vectors, so a acts first. The origin moves to
// (1, 0, 0) and the quarter turn takes it to (0, 1, 0); in the other order it would end at (1, 0,
// 0).
TEST_F(Frames, TransformsComposeInListOrderAndOffBehavioursKeepTheirPose)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Mover");
    vn_Animation* a = Add(o, VN_BEH_FOLLOW_PATH); // keeps its transform
    vn_Animation* b = Add(o, VN_BEH_MOVE_TO_VIEWPORT);
    D3DXMatrixTranslation(&a->transform, 1, 0, 0);
    D3DXMatrixRotationZ(&b->transform, 1.5707963f);
    SetIndex(b, 0, 0); // off: not run, still composed
    ASSERT_TRUE(o->EvaluateAnimations(false));
    D3DXMATRIX expected;
    D3DXMatrixMultiply(&expected, &a->transform, &b->transform);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&o->animMatrix->_11)[i], (&expected._11)[i], 1e-6f) << i;
    EXPECT_NE(o->prevAnimMatrix, nullptr);
    // With no behaviours there is nothing to compose, and the evaluation reports false.
    EXPECT_FALSE(Make(VN_OBJ_BOX, "Empty")->EvaluateAnimations(false));
}

// A Follow Path is not a key transform, so while stopped its shift of 3 is left out. The animation
// matrix is still made, which is why it can be read in both states.
TEST_F(Frames, WhileStoppedOnlyKeyTransformsRun)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Keys");
    vn_Animation* path = Add(o, VN_BEH_FOLLOW_PATH);
    D3DXMatrixTranslation(&path->transform, 3, 0, 0);
    player.playState = VN_PLAY_STOPPED;
    o->EvaluateAnimations(false);
    EXPECT_EQ(o->animMatrix->_41, 0.0f);
    player.playState = VN_PLAY_RUNNING;
    o->EvaluateAnimations(false);
    EXPECT_EQ(o->animMatrix->_41, 3.0f);
}

TEST_F(Frames, HeldBehavioursAccumulateNoTime)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Held");
    vn_Animation* a = Add(o, VN_BEH_MOVE);
    a->Hold = true;
    player.clock = 5000;
    o->EvaluateAnimations(false);
    // LastClock keeps up with the clock during the hold. Left at its old value, it would make the
    // held 5000 ms look like one long frame after the release.
    EXPECT_EQ(a->LastClock, 5000u);
}

// The cull acts on behaviours after it in the list, so it has to be added first. At 150 units,
// beyond the limit of 100, the later shift of 2 drops out of the matrix; at 50 it is back.
TEST_F(Frames, AnimationCullSwitchesOffLaterBehavioursWhileTheViewerIsFar)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Far");
    vn_Animation* cull = Add(o, VN_BEH_ANIMATION_CULL);
    Set(cull, "Distance to cull", 100);
    vn_Animation* later = Add(o, VN_BEH_FOLLOW_PATH);
    D3DXMatrixTranslation(&later->transform, 2, 0, 0);
    D3DXVECTOR3 centre;
    o->GetPivotPoint(&centre, 5, true);
    scene->View(-1).Eye = centre + D3DXVECTOR3(150, 0, 0);
    o->EvaluateAnimations(false);
    EXPECT_EQ(o->animMatrix->_41, 0.0f);
    scene->View(-1).Eye = centre + D3DXVECTOR3(50, 0, 0);
    o->EvaluateAnimations(false);
    EXPECT_EQ(o->animMatrix->_41, 2.0f);
}

// A collision query that answers as scripted (the behaviours' collision hook).
struct ScriptedPhysics
{
    vn_Object* hit = nullptr;
    int queries = 0;
    bool moverSeen = false, movingOnlySeen = false;
};
ScriptedPhysics* g_world = nullptr;
// Besides returning the hit, it stores the hit's serial in the scene. It also notes whether the
// scene named this object as the mover during the query, which can't be seen afterwards because
// the field is cleared again.
vn_Object* ScriptedQuery(vn_Object* object, bool movingOnly)
{
    ++g_world->queries;
    g_world->moverSeen = object->scene->collisionMover == object->serial;
    g_world->movingOnlySeen = movingOnly;
    if (g_world->hit) object->scene->lastCollidingObject = g_world->hit->serial;
    return g_world->hit;
}

// Three frames in contact give one event. A frame without a hit clears inCollision, and the next
// contact then counts as new, which makes two events in all.
TEST_F(Frames, HitsAreEdgeTriggered)
{
    ScriptedPhysics script;
    ScriptedPhysics* world = &script;
    g_world = world;
    hooks.query = ScriptedQuery;
    vn_Object* o = Make(VN_OBJ_BOX, "Ball");
    vn_Object* wall = Make(VN_OBJ_BOX, "Wall");
    Add(o, VN_BEH_COLLISION_TRIGGER, "Hit");
    Record();
    o->EvaluateAnimations(false);
    EXPECT_EQ(world->queries, 1);
    EXPECT_TRUE(world->moverSeen);
    EXPECT_TRUE(log.empty());
    world->hit = wall;
    for (int frame = 0; frame < 3; ++frame)
        o->EvaluateAnimations(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Hit/3"}));
    EXPECT_EQ(player.plugIns.back(), "colis:Ball:Wall");
    world->hit = nullptr;
    o->EvaluateAnimations(false);
    EXPECT_EQ(o->inCollision, 0);
    world->hit = wall;
    o->EvaluateAnimations(false);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(scene->collisionMover, 0u);
    // The script is a local of this test, so the query that reads it is taken out before it goes.
    hooks.query = nullptr;
}

// A plain Rotate costs no collision query. Either "Trigger Collisions" or the Collision activation
// asks for one, and each such evaluation adds exactly one to the count.
TEST_F(Frames, CollisionModeAsksForTheQuery)
{
    ScriptedPhysics script;
    ScriptedPhysics* world = &script;
    g_world = world;
    hooks.query = ScriptedQuery;
    vn_Object* o = Make(VN_OBJ_BOX, "Mover");
    vn_Animation* rotate = Add(o, VN_BEH_ROTATE);
    o->EvaluateAnimations(false);
    EXPECT_EQ(world->queries, 0);
    Set(rotate, "Trigger Collisions", 1);
    o->EvaluateAnimations(false);
    EXPECT_EQ(world->queries, 1);
    // Despite the variable's name this is a Material Power Change behaviour. It sits on a second
    // object, so the Rotate is not evaluated again and the count rises from 1 to 2 through the
    // activation setting alone.
    vn_Animation* sound = Add(Make(VN_OBJ_BOX, "Other"), VN_BEH_MATERIAL_POWER_CHANGE);
    SetIndex(sound, 1, 2); // Collision
    scene->FindObjectByName("Other")->EvaluateAnimations(false);
    EXPECT_EQ(world->queries, 2);
    hooks.query = nullptr;
}

// ---- Resets, group time, lists

TEST_F(ObjectEvents, ResetByOwnNameWithActivation)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Lamp");
    vn_Animation* a = Add(o, VN_BEH_ROTATE, "Spin");
    vn_Animation* b = Add(o, VN_BEH_ROTATE);
    a->RepeatsDone = b->RepeatsDone = 5;
    o->animMatrix = std::make_unique<D3DXMATRIX>();
    o->inCollision = 1;
    // The name limits which behaviours are reset, so b keeps its 5 repeats. The object's own
    // state, its animation matrix and collision flag, is cleared whatever the name.
    o->ResetAnimations("SPIN", true, false);
    EXPECT_EQ(a->RepeatsDone, 0);
    EXPECT_EQ(b->RepeatsDone, 5);
    EXPECT_EQ(o->animMatrix, nullptr);
    EXPECT_EQ(o->inCollision, 0);
    Record();
    a->Elapsed = 40;
    // A null name takes in every behaviour, and this call also sends them event 5. The unnamed one
    // is logged under its kind's name, "Rotate".
    o->ResetAnimations(nullptr, false, true);
    EXPECT_EQ(a->Elapsed, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Spin/5", "Rotate/5"}));
}

TEST_F(ObjectEvents, GroupTimeReachesKeyTransformsOfTheTree)
{
    vn_Object* group = Make(VN_OBJ_GROUP, "Group");
    vn_Object* child = Make(VN_OBJ_BOX, "Child", group);
    vn_Animation* keys = Add(child, VN_BEH_KEY_TRANSFORM);
    keys->keys = std::make_unique<vn_TransformKeys>();
    vn_Animation* ignoring = Add(child, VN_BEH_KEY_TRANSFORM);
    ignoring->keys = std::make_unique<vn_TransformKeys>();
    Set(ignoring, "Ignore Group Time?", 1);
    // The time set on the group goes down to the child's key transforms, except the one told to
    // ignore group time.
    EXPECT_TRUE(group->SetGroupTime(2.5f, true, false));
    EXPECT_EQ(keys->keys->groupTimeOverride, 1);
    EXPECT_EQ(keys->keys->groupTime, 2.5f);
    EXPECT_EQ(ignoring->keys->groupTimeOverride, 0);
    EXPECT_EQ(group->groupTime, 2.5f);
    // Setting the same time a second time marks the child as held.
    group->SetGroupTime(2.5f, true, false);
    EXPECT_EQ(child->groupTimeHeld, 1);
    // With these flags the time reaches even the behaviour that ignores group time, and the group
    // itself is left with FLT_MAX in place of a time.
    group->SetGroupTime(1.0f, false, true);
    EXPECT_EQ(ignoring->keys->groupTime, 1.0f);
    EXPECT_EQ(group->groupTime, FLT_MAX);
}

TEST_F(ObjectEvents, ListOperations)
{
    vn_Object* group = Make(VN_OBJ_GROUP, "Group");
    D3DXMatrixTranslation(&group->local, 4, 0, 0);
    // Adding a rigid body to a group clears the group's own offset: the 4 set just before becomes
    // 0.
    group->AddNewAnimation(VN_BEH_RIGID_BODY);
    EXPECT_EQ(group->local._41, 0.0f);
    vn_Object* source = Make(VN_OBJ_BOX, "Source");
    Add(source, VN_BEH_MOVE, "Walk");
    Add(source, VN_BEH_KEYBOARD_TRIGGER);
    Add(source, VN_BEH_KEY_TRANSFORM)->keys = std::make_unique<vn_TransformKeys>();
    source->animations[0]->Started = true;
    vn_Object* copy = Make(VN_OBJ_BOX, "Copy");
    // The Keyboard Trigger is left behind, so the Key Transform moves from place 2 in the source
    // to place 1 in the copy. Its keys come along, but the running state does not: the copied Move
    // is not started.
    EXPECT_TRUE(copy->CopyAnimationsFrom(source));
    ASSERT_EQ(copy->animations.size(), 2u); // flag 1 kinds only
    EXPECT_EQ(copy->animations[0]->name, "Walk");
    EXPECT_FALSE(copy->animations[0]->Started);
    EXPECT_NE(copy->animations[1]->keys, nullptr);
    EXPECT_EQ(copy->FindAnimation("WALK"), copy->animations[0].get());
    // A behaviour without a name of its own is found by its kind's name.
    EXPECT_EQ(copy->FindAnimation("Key Transform"), copy->animations[1].get());
    EXPECT_EQ(copy->FindAnimation("Run"), nullptr);
    EXPECT_FALSE(copy->CopyAnimationsFrom(nullptr));
}
} // namespace

namespace
{
class ColourHelpers : public BehaviourTest
{
protected:
    // Just enough geometry to carry colours; positions are not set. Diffuse and specular get
    // different alphas (0x80 and 0x40), so a mix-up of the two would show.
    vn_Object* Mesh(const char* name, vn_Object* parent = nullptr)
    {
        vn_Object* o = Make(VN_OBJ_MESH, name, parent);
        o->fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
        EXPECT_TRUE(o->AllocateGeometry(2, 1));
        EXPECT_TRUE(o->LockVertices());
        for (uint32_t i = 0; i < 2; ++i)
        {
            o->SetVertexDiffuse(i, 0x80112233);
            o->SetVertexSpecular(i, 0x40445566);
        }
        o->UnlockVertices(true);
        return o;
    }
    // Starts from 0, so a read that fails gives a colour that none of the tests expect.
    static D3DCOLOR Diffuse(vn_Object* o, uint32_t i)
    {
        D3DCOLOR c = 0;
        o->LockVertices();
        o->GetVertexDiffuse(i, &c);
        o->UnlockVertices(true);
        return c;
    }
};

TEST_F(ColourHelpers, OpacityAlphaIsKeptInTheByteRange)
{
    vn_Object* o = Mesh("Glass");
    struct Case
    {
        int mode;
        float value, alpha;
        float opacity;
        uint32_t alphaByte;
    };
    // Mode 0 with 300 was the low 8 bits of 300 (44); it is 255 now.
    const Case cases[] = {
        {0, 40, 300, 40, 255}, {0, 40, -5, 40, 0},     {1, 70, 100, 100, 100},
        {2, 150, 30, 0, 70},   {0, 55, 77.9f, 55, 77},
    };
    // The cases share one mesh, so their order matters. Mode 0 sets, mode 1 adds, mode 2
    // subtracts. From opacity 40 and alpha 0, adding 70 and 100 gives 110, held at 100, and alpha
    // 100; subtracting 150 and 30 then gives 0 and alpha 70. Fractions are cut off: 77.9 becomes
    // 77.
    for (const Case& c : cases)
    {
        o->AdjustOpacity(c.value, c.alpha, c.mode);
        EXPECT_FLOAT_EQ(o->opacity, c.opacity) << c.mode << " " << c.alpha;
        EXPECT_EQ(Diffuse(o, 1) >> 24, c.alphaByte) << c.mode << " " << c.alpha;
        EXPECT_EQ(Diffuse(o, 1) & 0xFFFFFF, 0x112233u);
    }
    EXPECT_TRUE(o->flags & VN_OF_OWN_OPACITY);
}

// Index 0 picks the diffuse colour, 1 the specular, and other values do nothing. The alpha of the
// colour passed in is ignored: 0xFFABCDEF over 0x80112233 gives 0x80ABCDEF. A group hands the call
// on to its children.
TEST_F(ColourHelpers, VertexColoursKeepAlphaAndGroupsPassThem)
{
    vn_Object* group = Make(VN_OBJ_GROUP, "Group");
    vn_Object* a = Mesh("A", group);
    group->SetVertexColors(0, 0xFFABCDEF);
    EXPECT_EQ(Diffuse(a, 0), 0x80ABCDEFu);
    a->SetVertexColors(1, 0x010203);
    D3DCOLOR s = 0;
    a->LockVertices();
    a->GetVertexSpecular(0, &s);
    a->UnlockVertices(true);
    EXPECT_EQ(s, 0x40010203u);
    a->SetVertexColors(7, 0); // no such colour: nothing
    EXPECT_EQ(Diffuse(a, 0), 0x80ABCDEFu);
    EXPECT_EQ(a->GetBodySpeed(), 0.0f);
}
} // namespace
