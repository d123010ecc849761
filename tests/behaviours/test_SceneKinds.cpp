// The inventory, cursor and scene-control kinds: Set as Cursor swapping the carried object and
// its un-trigger bringing the previous one back, Inventory Object, Inventory Mode's key edge, Set
// Windows Cursor and its restore, Make Object Non-Pickable, Reset Object Animation's fallback to
// its own object, and Exit and Restart Scene handing their request to the player.
#include <string>
#include <vector>

#include "scene/Handles.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "tests/support/FakePlayers.h"

using behaviourtest::BehaviourPlayer;
using behaviourtest::BehaviourTest;

namespace
{
// The fake player records cursor changes and exit and restart requests, and serves as its own
// keyboard. Tests deliver an activation with Event, let the instance act in one frame with Run,
// and then read the scene, the object or this player. Most kinds here act once and clear Started
// in that frame, while an un-trigger takes effect inside Event, with no frame after it.
class ScenePlayer : public BehaviourPlayer, public testsupport::FakeKeyboard
{
public:
    // Codes outside the array count as not held instead of reading past it.
    bool KeyHeld(int code) const override { return code >= 0 && code < 256 && keys[code]; }
    vn_InputDevices* InputDevices() override { return this; }
    int CurrentCursor() override { return cursor; }
    void SetCurrentCursor(int resource) override { cursor = resource; }
    void ExitScene() override { ++exits; }
    bool RestartScene() override
    {
        ++restarts;
        return true;
    }
    bool keys[256] = {};
    int cursor = 159, exits = 0, restarts = 0;
};

class SceneKinds : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        // The scene exists only after the base set-up. Once installed, this is the player whose
        // clock and keys count, so Run moves scenePlayer.clock and not the base fixture's.
        scenePlayer.scene = scene;
        testsupport::InstallPlayer(&scenePlayer);
    }
    void Run(vn_Animation* a, vn_Object* o, uint32_t ms = 10)
    {
        scenePlayer.clock += ms;
        vn_AnimateFlags flags;
        bool rebuilt = false;
        a->Animate(flags, rebuilt, o);
    }
    // Only delivers the event; the mesh rebuild request is dropped because these tests draw
    // nothing.
    void Event(vn_Animation* a, vn_Object* o, int event)
    {
        bool rebuild = false;
        a->HandleActivationEvent(event, rebuild, o, nullptr);
    }
    ScenePlayer scenePlayer;
};

TEST_F(SceneKinds, SetAsCursorSwapsTheCarriedObjectAndTheUnTriggerRestoresThePrevious)
{
    vn_Object* a = Make(VN_OBJ_BOX, "A");
    vn_Object* b = Make(VN_OBJ_BOX, "B");
    vn_Animation* onA = Add(a, VN_BEH_SET_AS_CURSOR);
    vn_Animation* onB = Add(b, VN_BEH_SET_AS_CURSOR);
    // Choice 4 makes event 4 the trigger and event 7 the un-trigger. A keeps its default choice,
    // which event 1 activates.
    SetIndex(onB, 1, 4); // Trigger/Restore Untrig
    Set(onA, "X Angle", 90.0f);
    Event(onA, a, 1);
    Run(onA, a);
    EXPECT_EQ(scene->cursorObject, qk_HandleOf(a));
    EXPECT_FALSE(a->flags & VN_OF_VISIBLE);
    ASSERT_TRUE(a->inventoryData);
    // The parameter is in degrees, the stored angle in radians: 90 becomes half of pi.
    EXPECT_NEAR(a->inventoryData->cursorAngles.x, 1.5707963f, 1e-6);
    EXPECT_FALSE(onA->Started);
    Event(onB, b, 4);
    Run(onB, b);
    EXPECT_EQ(scene->cursorObject, qk_HandleOf(b));
    EXPECT_NE(scene->FindInventoryEntry(a), nullptr); // A went back into the inventory
    Event(onB, b, 7);
    // No frame is run after event 7, so the un-trigger itself must bring A back from the inventory
    // to the cursor.
    EXPECT_EQ(scene->cursorObject, qk_HandleOf(a));
}

TEST_F(SceneKinds, AnInventoryObjectJoinsTheListOnceAndHides)
{
    vn_Object* key = Make(VN_OBJ_BOX, "Key");
    vn_Animation* inv = Add(key, VN_BEH_INVENTORY_OBJECT);
    Set(inv, "Size", 2.5f);
    // This frame comes before any activation: it already creates the object's inventory data with
    // its size, but must not put the object into the list.
    Run(inv, key);
    ASSERT_TRUE(key->inventoryData);
    EXPECT_EQ(key->inventoryData->inventorySize, 2.5f); // made before the gate
    EXPECT_EQ(scene->FindInventoryEntry(key), nullptr);
    // The second pick finds the object already listed and must not add it again.
    for (int pick = 0; pick < 2; ++pick)
    {
        Event(inv, key, 1);
        Run(inv, key);
    }
    ASSERT_TRUE(scene->inventory);
    EXPECT_EQ(scene->inventory->size(), 1u);
    EXPECT_FALSE(key->flags & VN_OF_VISIBLE);
}

TEST_F(SceneKinds, InventoryModeTogglesOncePerPress)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Bag");
    vn_Animation* mode = Add(o, VN_BEH_INVENTORY_MODE);
    Event(mode, o, 5); // Immediate
    const int I = 23;
    std::vector<int> seen;
    // The key is pressed at the second and the sixth frame. Holding it for three frames toggles
    // the mode once, releasing it changes nothing, and the next press switches the mode off again.
    const bool keyDown[] = {false, true, true, true, false, true, false, false};
    for (bool down : keyDown)
    {
        scenePlayer.keys[I] = down;
        Run(mode, o);
        seen.push_back(scene->inventoryMode);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 1, 1, 0, 0, 0}));
    // Unlike the kinds that act once, this one has to stay started to go on watching the key.
    EXPECT_TRUE(mode->Started);
}

TEST_F(SceneKinds, SetWindowsCursorShowsTheHandAndItsUnTriggerBringsThePreviousBack)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Link");
    vn_Animation* c = Add(o, VN_BEH_SET_WINDOWS_CURSOR);
    Set(c, "Cursor", 1);
    SetIndex(c, 1, 4); // Trigger/Reset Untrig
    // Different from the player's initial 159, so that bringing back the previous cursor cannot be
    // mistaken for falling back to the initial one.
    scenePlayer.cursor = 344;
    Event(c, o, 4);
    Run(c, o);
    EXPECT_EQ(scenePlayer.cursor, 343);
    EXPECT_FALSE(c->Started);
    Event(c, o, 7);
    EXPECT_EQ(scenePlayer.cursor, 344);
    bool rebuild = false, bounds = false;
    c->Reset(o, rebuild, bounds);
    // Reset forgets the remembered cursor: WorkInt returns to 159, not to the 344 saved by the
    // trigger.
    EXPECT_EQ(c->WorkInt, 159);
}

TEST_F(SceneKinds, NonPickableSetsTheSecondFlagsWordsBit)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Wall");
    vn_Animation* n = Add(o, VN_BEH_MAKE_OBJECT_NON_PICKABLE);
    Event(n, o, 5);
    Run(n, o);
    EXPECT_TRUE(o->flags2 & VN_OF2_NOT_PICKABLE);
    // Both flag words have a not-pickable bit. The behaviour may touch only the one in flags2.
    EXPECT_FALSE(o->flags & VN_OF_NOT_PICKABLE);
    EXPECT_FALSE(n->Started);
}

TEST_F(SceneKinds, AResetOfAnObjectThatIsNotThereResetsTheOwnObjectsBehaviour)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Lever");
    vn_Animation* spin = Add(o, VN_BEH_ROTATE, "Spin");
    // Non-zero values are put in first, so that the reset shows.
    spin->RepeatsDone = 4;
    spin->Elapsed = 700;
    vn_Animation* r = Add(o, VN_BEH_RESET_OBJECT_ANIMATION);
    // No object has this name, so the search for Spin falls back to the object carrying the reset
    // behaviour.
    r->params.FindParam("Object")->SetFromText("Nobody", 1.0f);
    r->params.FindParam("Animation")->SetFromText("Spin", 1.0f);
    Event(r, o, 4);
    Run(r, o);
    EXPECT_EQ(spin->RepeatsDone, 0);
    EXPECT_EQ(spin->Elapsed, 0);
    EXPECT_FALSE(r->Started);
}

TEST_F(SceneKinds, ExitAndRestartAreHandedToThePlayer)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Door");
    vn_Animation* exitScene = Add(o, VN_BEH_EXIT_SCENE);
    vn_Animation* restart = Add(o, VN_BEH_RESTART_SCENE);
    Event(exitScene, o, 1);
    Event(restart, o, 1);
    Run(exitScene, o);
    Run(restart, o);
    // The first frame cleared Started, so this second one must not ask for another restart: the
    // count stays at 1.
    Run(restart, o);
    EXPECT_EQ(scenePlayer.exits, 1);
    EXPECT_EQ(scenePlayer.restarts, 1);
    EXPECT_FALSE(exitScene->Started);
    EXPECT_FALSE(restart->Started);
}
} // namespace
