// The inventory view in the player's frame: an Inventory Object behaviour puts a box into the
// inventory, the Inventory Mode key (real SDL key events) opens the view over the scene darkened
// by a black checkerboard with the box on the ring, and closes it again.
#include <SDL.h>

#include "tests/behaviours/PlayerSceneFixture.h"

using behaviourtest::PlayerSceneTest;

namespace
{
class InventoryViewTest : public PlayerSceneTest
{
protected:
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        // The desktop the screen shots read from (start-up sets it from the display).
        qk_App().deviceFacts.displayWidth = 640;
        qk_App().deviceFacts.displayHeight = 480;
        vn_View& v = scene->View(-1);
        v.Eye = D3DXVECTOR3(0, -100, 0);
        v.Target = D3DXVECTOR3(0, 0, 0);
        v.Up = D3DXVECTOR3(0, 0, 1);
        window_->RenderFrame(); // the first poll acquires the devices
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PlayerSceneTest::TearDown();
    }
    void Key(SDL_Scancode scancode, bool down)
    {
        PushKey(scancode, down);
        app_->PumpMessages();
    }
    vn_Animation* Immediate(vn_Object* o, int kind)
    {
        vn_Animation* a = o->AddNewAnimation(kind);
        a->params.GetItem(1)->value.i = 0; // Immediate
        return a;
    }
    D3DCOLOR At(const std::vector<D3DCOLOR>& p, UINT w, int x, int y)
    {
        return p[size_t(y) * w + x] & 0xFFFFFF;
    }
};
} // namespace

TEST_F(InventoryViewTest, TheModeKeyOpensTheRingOverACheckeredBackdropAndClosesIt)
{
    vn_Object* gem = scene->CreateObject(VN_OBJ_BOX, true);
    gem->name = "Gem";
    gem->RebuildGeometry(-1, true, 1.0f);
    Immediate(gem, VN_BEH_INVENTORY_OBJECT);
    vn_Object* keeper = scene->CreateObject(VN_OBJ_BOX, true);
    keeper->name = "Keeper";
    keeper->flags &= ~uint32_t(VN_OF_VISIBLE);
    Immediate(keeper, VN_BEH_INVENTORY_MODE); // the key I
    scene->StartObjectAnimations();
    ASSERT_TRUE(window_->RenderFrame());
    ASSERT_NE(scene->FindInventoryEntry(gem), nullptr);
    EXPECT_FALSE(gem->flags & VN_OF_VISIBLE) << "hidden in the scene once carried";
    UINT w = 0;
    const std::vector<D3DCOLOR> scenePixels = BackBuffer(&w);
    const D3DCOLOR backdrop = At(scenePixels, w, 10, 10);
    ASSERT_NE(backdrop, 0u) << "the view's own colour behind the scene";

    Key(SDL_SCANCODE_I, true);
    ASSERT_TRUE(window_->RenderFrame());
    ASSERT_TRUE(window_->RenderFrame()); // holding the key toggles once
    EXPECT_EQ(scene->inventoryMode, 1);
    ASSERT_NE(scene->InventoryBackdrop(), nullptr);
    std::vector<D3DCOLOR> p = BackBuffer(&w);
    // Every other pixel of the backdrop is black, in a checkerboard.
    EXPECT_EQ(At(p, w, 10, 10), backdrop);
    EXPECT_EQ(At(p, w, 10, 11), 0u);
    EXPECT_EQ(At(p, w, 11, 10), 0u);
    EXPECT_EQ(At(p, w, 11, 11), backdrop);
    EXPECT_EQ(At(p, w, 600, 450), At(p, w, 601, 451));
    // The box on the ring: lit pixels that are neither the backdrop nor the checkerboard.
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            lit += At(p, w, x, y) != 0u && At(p, w, x, y) != backdrop;
    EXPECT_GT(lit, 50);

    Key(SDL_SCANCODE_I, false);
    ASSERT_TRUE(window_->RenderFrame());
    Key(SDL_SCANCODE_I, true);
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(scene->inventoryMode, 0);
    EXPECT_EQ(scene->InventoryBackdrop(), nullptr);
    p = BackBuffer(&w);
    EXPECT_EQ(At(p, w, 10, 11), backdrop) << "the scene again, no checkerboard";
    Key(SDL_SCANCODE_I, false);
}
