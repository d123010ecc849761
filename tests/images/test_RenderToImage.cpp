// Rendering a scene into an image through the scene manager's seam: a small scene drawn by the
// test's scene into the image and read back, the view put back afterwards, the target sizes, the
// format checks, and a depth buffer of the target's own size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <optional>

#include "tests/images/ImageFixture.h"
#include "foundation/PlayerSeam.h"
#include "foundation/SceneSeam.h"
#include "foundation/SeamSlot.h"

namespace
{
// The test's scene and player window: one view with a viewport, and a scene that draws two quads,
// the second one behind the first (depth test on), so a missing or short depth buffer shows.
class TestScene : public vn_SceneSeam, public vn_PlayerSeam
{
public:
    explicit TestScene(IDirect3DDevice9* d) : device(d) {}

    bool CanRenderIntoFormat(int format) override { return format != refusedFormat; }
    void BeginScene() override
    {
        ++begins;
        device->BeginScene();
    }
    void EndScene() override
    {
        ++ends;
        device->EndScene();
    }
    void SetImageRenderingMark(bool on) override { renderingMark = on; }
    bool SetRenderingIntoImage(CSceneMgr*, bool on) override
    {
        intoImage = on;
        return true;
    }
    void SaveViewState(CSceneMgr*) override { saved = viewport, savedCamera = camera; }
    void RestoreViewState(CSceneMgr*) override { viewport = saved, camera = savedCamera; }
    D3DVIEWPORT9 ViewViewport(CSceneMgr*) override { return viewport; }
    void SetViewViewport(CSceneMgr*, const D3DVIEWPORT9& v) override { viewport = v; }
    void ApplyCameraSettings(CSceneMgr*, vn_Object* object) override { camera = object, ++cameraReads; }
    void CopyApplicationSetting(CSceneMgr*) override {}
    void DisableLights(CSceneMgr*) override {}
    void SetupViewTransforms(CSceneMgr*) override {}
    void SetWorldTransformFromView(CSceneMgr*) override {}
    void ApplyViewRenderStates(CSceneMgr*) override
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTexture(0, nullptr);
    }
    void RenderView(CSceneMgr*) override
    {
        ASSERT_TRUE(renderingMark);
        drawnInto = viewport;
        const float w = float(viewport.Width), h = float(viewport.Height);
        Quad(0, 0, w / 2, h, 0xFFFF0000, 0.2f); // red, near, left half
        Quad(0, 0, w, h, 0xFF0000FF, 0.6f);     // blue, far, everywhere: hidden where red is
    }
    void ResetRenderStates(CSceneMgr*) override {}
    void DestroyScene(CSceneMgr*) override { ++destroyed; }

    void Quad(float l, float t, float r, float b, D3DCOLOR c, float z)
    {
        d3d9test::Vertex v[4] = {{l - 0.5f, t - 0.5f, z, 1, c, 0, 0},
                                 {r - 0.5f, t - 0.5f, z, 1, c, 1, 0},
                                 {l - 0.5f, b - 0.5f, z, 1, c, 0, 1},
                                 {r - 0.5f, b - 0.5f, z, 1, c, 1, 1}};
        device->SetFVF(d3d9test::kVertexFVF);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(d3d9test::Vertex));
    }

    IDirect3DDevice9* device;
    D3DVIEWPORT9 viewport{0, 0, 640, 480, 0, 1};
    D3DVIEWPORT9 saved{}, drawnInto{};
    vn_Object* camera = nullptr;
    vn_Object* savedCamera = nullptr;
    int refusedFormat = -1;
    int begins = 0, ends = 0, cameraReads = 0, destroyed = 0;
    bool renderingMark = false, intoImage = false;
};

CSceneMgr* const kScene = reinterpret_cast<CSceneMgr*>(0x1000);

class RenderToImageTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        scene = std::make_unique<TestScene>(device);
        sceneSeam.emplace(qk_SceneSeam, qk_SetSceneSeam, scene.get());
        playerSeam.emplace(qk_PlayerSeam, qk_SetPlayerSeam, scene.get());
    }
    void TearDown() override
    {
        sceneSeam.reset();
        playerSeam.reset();
        scene.reset();
        ImageTest::TearDown();
    }
    static UINT TargetWidth(const vn_RenderToImage& b)
    {
        D3DSURFACE_DESC d{};
        b.renderTarget->GetDesc(&d);
        return d.Width;
    }
    std::unique_ptr<TestScene> scene;
    std::optional<vn_SeamInstall<vn_SceneSeam>> sceneSeam;
    std::optional<vn_SeamInstall<vn_PlayerSeam>> playerSeam;
};
} // namespace

TEST_F(RenderToImageTest, DrawsTheSceneIntoTheImageAndPutsTheViewBack)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 64, 32, "rendered", D3DFMT_A8R8G8B8, 1);
    ASSERT_TRUE(img);
    vn_RenderToImage binding;
    binding.Init(kScene, nullptr, 0xFF00FF00);
    ASSERT_TRUE(binding.Render(img, false));
    EXPECT_EQ(scene->drawnInto.Width, 64u);
    EXPECT_EQ(scene->drawnInto.Height, 32u);
    // The view has its former viewport again; the scene bracket is balanced.
    EXPECT_EQ(scene->viewport.Width, 640u);
    EXPECT_EQ(scene->begins, 1);
    EXPECT_EQ(scene->ends, 1);
    EXPECT_EQ(scene->cameraReads, 0); // without a camera the view's own one is used
    EXPECT_FALSE(scene->intoImage);
    // Red in front on the left, blue behind on the right (0x00BBGGRR).
    EXPECT_EQ(Pixel(img, 5, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(Pixel(img, 50, 10) & 0xFFFFFF, 0xFF0000u);
    binding.Free();
}

TEST_F(RenderToImageTest, DepthBufferOfTheTargetsOwnSize)
{
    // Larger than the device's 640 x 480 back buffer and its depth buffer.
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 1024, 512, "big", D3DFMT_X8R8G8B8, 1);
    ASSERT_TRUE(img);
    vn_RenderToImage binding;
    binding.Init(kScene, nullptr, 0);
    ASSERT_TRUE(binding.Render(img, false));
    EXPECT_EQ(Pixel(img, 100, 500) & 0xFFFFFF, 0x0000FFu); // below row 480: red still wins the depth test
    EXPECT_EQ(Pixel(img, 1000, 500) & 0xFFFFFF, 0xFF0000u);
    binding.Free();
}

TEST_F(RenderToImageTest, FormatChecks)
{
    vn_Image* argb = mgr->CreateImage(VN_IMAGE_TEXTURE, 16, 16, "argb", D3DFMT_A8R8G8B8, 1);
    vn_Image* x555 = mgr->CreateImage(VN_IMAGE_TEXTURE, 16, 16, "x555", D3DFMT_X1R5G5B5, 1);
    ASSERT_TRUE(argb && x555);
    vn_RenderToImage binding;
    binding.Init(kScene, nullptr, 0);
    scene->refusedFormat = D3DFMT_A8R8G8B8;
    EXPECT_FALSE(binding.Render(argb, false));
    scene->refusedFormat = D3DFMT_X1R5G5B5; // format 24 has no flag: never refused
    EXPECT_TRUE(binding.Render(x555, false));
    EXPECT_FALSE(binding.Render(nullptr, false));
    binding.Free();
}

TEST_F(RenderToImageTest, CameraAndOwnedScene)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 16, 16, "cam", D3DFMT_A8R8G8B8, 1);
    ASSERT_TRUE(img);
    vn_Object* cameraObject = reinterpret_cast<vn_Object*>(0x2000);
    vn_RenderToImage binding;
    binding.Init(kScene, cameraObject, 0);
    binding.ownsScene = true;
    ASSERT_TRUE(binding.Render(img, false));
    EXPECT_EQ(scene->cameraReads, 1);
    EXPECT_EQ(scene->camera, nullptr); // the view's former camera is back
    binding.Free();
    EXPECT_EQ(scene->destroyed, 1);
    EXPECT_EQ(binding.renderTarget, nullptr);
}

TEST_F(RenderToImageTest, WithoutASceneSeamNothingIsRendered)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 16, 16, "none", D3DFMT_A8R8G8B8, 1);
    ASSERT_TRUE(img);
    qk_SetSceneSeam(nullptr); // the default: a scene with nothing in it
    vn_RenderToImage binding;
    binding.Init(kScene, nullptr, 0);
    EXPECT_FALSE(binding.Render(img, false));
    EXPECT_EQ(binding.renderTarget, nullptr);
    EXPECT_EQ(scene->begins, 0);
    binding.Free();
}

class RenderToImagePow2 : public RenderToImageTest
{
protected:
    bool Pow2Only() const override { return true; }
};

TEST_F(RenderToImagePow2, ExtraSizeChoosesTheTargetSize)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 100, 60, "padded", D3DFMT_A8R8G8B8, 1);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width + img->extraWidth, 128);
    vn_RenderToImage binding;
    binding.Init(kScene, nullptr, 0);
    ASSERT_TRUE(binding.Render(img, true));
    EXPECT_EQ(TargetWidth(binding), 128u);
    ASSERT_TRUE(binding.Render(img, false));
    EXPECT_EQ(TargetWidth(binding), 100u);
    binding.Free();
}
