// The image entries that reach the player window and the scene, on the real device (llvmpipe): the
// back-buffer image, resizing an image behind its handle, rendering the scene from a camera into an
// image, and releasing an image from the package and the scene's materials.
#include <gtest/gtest.h>

#include "foundation/AppContext.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/Materials.h"
#include "script/ApiTable.h"
#include "tests/scene/DrawFixture.h"
#include "tests/support/FakePlayers.h"
#include "script/ScriptPlayer.h"

namespace
{
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}
#define ENTRY(name) Entry<vn_PFN_##name>(VN_SLOT_##name)

class WindowPlayer : public scenetest::DrawPlayer, public vn_ScriptPlayer
{
public:
    vn_Image* backBuffer = nullptr;
    vn_Image* BackBufferImage() override { return backBuffer; }
    bool CanRenderIntoFormat(int) override { return true; }
    void BeginScene() override { device->BeginScene(); }
    void EndScene() override { device->EndScene(); }
};

class ApiImageEntriesTest : public scenetest::DrawTest
{
protected:
    void SetUp() override
    {
        scenetest::DrawTest::SetUp();
        window.device = player.device;
        window.caps = player.caps;
        window.scene = scene;
        testsupport::InstallPlayer(&window);
        savedFacts = qk_App().deviceFacts;
        vn_DeviceFacts& facts = qk_App().deviceFacts;
        facts.device = device;
        facts.backBufferWidth = 640;
        facts.backBufferHeight = 480;
        facts.backBufferFormat = D3DFMT_X8R8G8B8;
        images = new CImageMgr();
        facts.imageMgr = images;
        qk_InstallSceneSeams(scene);
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        delete scene; // its materials let their images go first
        scene = nullptr;
        delete images;
        qk_App().deviceFacts = savedFacts;
        device->EndScene();
        keptSeams.reset();
        testsupport::RemovePlayer(&window);
    }
    // Reads pixel (x, y) of an image as 0x00RRGGBB.
    uint32_t PixelOf(vn_Image* image, int x, int y)
    {
        vn_Canvas c(image);
        if (!c.Lock()) return 0xDEADBEEF;
        int r = 0, g = 0, b = 0, a = 0;
        c.GetPixelRGBA(x, y, &r, &g, &b, &a);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
    WindowPlayer window;
    vn_DeviceFacts savedFacts;
    CImageMgr* images = nullptr;
};
} // namespace

TEST_F(ApiImageEntriesTest, TheBackBufferImageComesFromThePlayerWindow)
{
    EXPECT_EQ(ENTRY(GetBackBufferImage)(), nullptr);
    vn_Image back;
    window.backBuffer = &back;
    EXPECT_EQ(ENTRY(GetBackBufferImage)(), &back);
    EXPECT_EQ(ENTRY(GetImage)("*BackBuffer*"), &back);
    testsupport::RemovePlayer(&window);
    EXPECT_EQ(ENTRY(GetBackBufferImage)(), nullptr);
    EXPECT_EQ(ENTRY(GetImage)("*BackBuffer*"), nullptr);
    testsupport::InstallPlayer(&window);
}

TEST_F(ApiImageEntriesTest, ResizingKeepsTheHandleAndStretchesTheContent)
{
    vn_Image* image = images->CreateImage(VN_IMAGE_TEXTURE, 8, 8, "sized", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(image, nullptr);
    {
        vn_Canvas c(image);
        ASSERT_TRUE(c.Lock());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                c.SetPixelRGBA(x, y, x < 4 ? 255 : 0, 0, x < 4 ? 0 : 255, 255);
    }
    const int count = images->count;
    ASSERT_TRUE(ENTRY(SetImageSize)(image, 16, 4));
    EXPECT_EQ(ENTRY(GetImageWidth)(image), 16);
    EXPECT_EQ(ENTRY(GetImageHeight)(image), 4);
    EXPECT_EQ(images->count, count);
    EXPECT_EQ(images->bytesInUse, int64_t(image->level0Bytes) + image->otherLevelBytes);
    EXPECT_EQ(PixelOf(image, 2, 1), 0xFF0000u);
    EXPECT_EQ(PixelOf(image, 13, 2), 0x0000FFu);
    // Refused: sizes below 1, a locked image (its drawing surface holds the old pixels), no image.
    EXPECT_FALSE(ENTRY(SetImageSize)(image, 0, 4));
    EXPECT_FALSE(ENTRY(SetImageSize)(image, 16, -1));
    ASSERT_TRUE(ENTRY(LockImage)(image));
    EXPECT_FALSE(ENTRY(SetImageSize)(image, 32, 32));
    ASSERT_TRUE(ENTRY(UnlockImage)(image));
    EXPECT_FALSE(ENTRY(SetImageSize)(nullptr, 32, 32));
    EXPECT_EQ(image->width, 16);
}

TEST_F(ApiImageEntriesTest, TheSceneRendersFromTheCameraInTheViewsBackground)
{
    vn_Image* target = images->CreateImage(VN_IMAGE_TEXTURE, 32, 32, "shot", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(target, nullptr);
    vn_Object* camera = scene->CreateObject(VN_OBJ_CAMERA, true);
    ASSERT_NE(camera, nullptr);
    scene->View(scene->currentView).BackColor = 0xFF00FF00;
    device->EndScene(); // the render makes its own scene bracket
    EXPECT_TRUE(ENTRY(RenderSceneToImage)(target, camera));
    device->BeginScene();
    EXPECT_EQ(PixelOf(target, 16, 16), 0x00FF00u);
    EXPECT_FALSE(ENTRY(RenderSceneToImage)(target, nullptr));
    EXPECT_FALSE(ENTRY(RenderSceneToImage)(nullptr, camera));
}

TEST_F(ApiImageEntriesTest, ReleasingAnImageTakesItFromTheMaterials)
{
    vn_Image* image = images->CreateImage(VN_IMAGE_TEXTURE, 4, 4, "brick.bmp", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(image, nullptr);
    image->namedAsset = true;
    vn_Material* a = Material("a", {1, 1, 1, 1});
    vn_Material* b = Material("b", {1, 1, 1, 1});
    for (vn_Material* m : {a, b})
    {
        m->stages.push_back(std::make_unique<vn_TextureStage>(0, scene));
        m->stages[0]->image = image;
        ++image->refCount;
    }
    EXPECT_FALSE(ENTRY(ReleaseImage)(""));
    EXPECT_FALSE(ENTRY(ReleaseImage)("missing.bmp"));
    ASSERT_TRUE(ENTRY(ReleaseImage)("BRICK.BMP"));
    EXPECT_EQ(a->stages[0]->image, nullptr);
    EXPECT_EQ(b->stages[0]->image, nullptr);
    EXPECT_EQ(image->refCount, 1); // the creator's reference is left
}
