// test_GeometryDraw.cpp - the debug line strips drawn with a real device (llvmpipe) and read back.
#include <optional>

#include "../d3d9/D3D9Fixture.h"

#include "foundation/AppContext.h"
#include "foundation/Geometry.h"
#include "foundation/SceneSeam.h"
#include "foundation/SeamSlot.h"

using namespace d3d9test;

namespace
{
// The scene manager's side of the debug drawing, as a test keeps it.
struct TestScene : vn_SceneSeam
{
    IDirect3DDevice9* device = nullptr;
    D3DXMATRIX world;
    IDirect3DVertexBuffer9* buffers[3] = {nullptr, nullptr, nullptr};
    int resets = 0;

    D3DXMATRIX GetWorldMatrix() override { return world; }
    void SetWorldTransform(const D3DXMATRIX& m) override
    {
        world = m;
        device->SetTransform(D3DTS_WORLD, &m);
    }
    void ResetRenderStates(CSceneMgr*) override { ++resets; }
    IDirect3DVertexBuffer9** DebugVertexBuffer(int shape) override { return &buffers[shape]; }
    bool ViewLighting() override { return true; }
    void Release()
    {
        for (IDirect3DVertexBuffer9*& b : buffers)
            if (b) b->Release(), b = nullptr;
    }
};

class DebugDraw : public DeviceTest
{
protected:
    TestScene scene;
    std::optional<vn_SeamInstall<vn_SceneSeam>> install;
    void SetUp() override
    {
        DeviceTest::SetUp();
        scene.device = device;
        D3DXMatrixTranslation(&scene.world, 0.25f, 0.0f, 0.0f);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        qk_App().deviceFacts.device = device;
        install.emplace(qk_SceneSeam, qk_SetSceneSeam, &scene);
    }
    void TearDown() override
    {
        qk_App().deviceFacts.device = nullptr;
        install.reset();
        scene.Release();
        DeviceTest::TearDown();
    }
};
} // namespace

TEST_F(DebugDraw, LineAndOutlinesInWorldSpace)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Clip space is world space here: a horizontal line across the middle, left half only.
    const D3DXVECTOR3 a(-0.9f, 0.0f, 0.5f), b(-0.1f, 0.0f, 0.5f);
    ASSERT_TRUE(qk_DebugDrawLine(&a, &b, 0xFFFF0000));
    // A triangle outline in the upper right quarter.
    const D3DXVECTOR3 t0(0.2f, 0.2f, 0.5f), t1(0.8f, 0.2f, 0.5f), t2(0.5f, 0.8f, 0.5f);
    ASSERT_TRUE(qk_DebugDrawTriangle(&t0, &t1, &t2, 0xFF00FF00));
    // A quad outline in the lower right quarter.
    const D3DXVECTOR3 q0(0.2f, -0.8f, 0.5f), q1(0.8f, -0.8f, 0.5f), q2(0.8f, -0.2f, 0.5f),
        q3(0.2f, -0.2f, 0.5f);
    ASSERT_TRUE(qk_DebugDrawQuad(&q0, &q1, &q2, &q3, 0xFF0000FF));
    ASSERT_EQ(device->EndScene(), D3D_OK);

    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    auto lit = [&](UINT x, UINT y0, UINT y1, D3DCOLOR c)
    {
        for (UINT y = y0; y <= y1; ++y)
            if (Near(At(pixels, x, y), c)) return true;
        return false;
    };
    // The line: x from 32 to 288 on row 240 (one of rows 239, 240).
    EXPECT_TRUE(lit(100, 238, 241, 0xFFFF0000));
    EXPECT_TRUE(lit(250, 238, 241, 0xFFFF0000));
    EXPECT_FALSE(lit(400, 238, 241, 0xFFFF0000)); // drawn with identity world, not the kept one
    // The triangle's base at y = 0.2 (row 192), and nothing inside it.
    EXPECT_TRUE(lit(480, 190, 194, 0xFF00FF00));
    EXPECT_TRUE(Near(At(pixels, 480, 140), 0xFF000000));
    // The quad's left side at x = 0.2 (column 384) and its closing edge at y = -0.2 (row 288).
    EXPECT_TRUE(Near(At(pixels, 384, 330), 0xFF0000FF) || Near(At(pixels, 383, 330), 0xFF0000FF));
    EXPECT_TRUE(lit(450, 286, 290, 0xFF0000FF));

    // The world matrix and the view's lighting are back; each shape made its own buffer once.
    EXPECT_FLOAT_EQ(scene.world._41, 0.25f);
    D3DMATRIX deviceWorld;
    device->GetTransform(D3DTS_WORLD, &deviceWorld);
    EXPECT_FLOAT_EQ(deviceWorld._41, 0.25f);
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD(TRUE));
    EXPECT_EQ(scene.resets, 3);
    for (IDirect3DVertexBuffer9* buffer : scene.buffers)
        EXPECT_NE(buffer, nullptr);
    D3DVERTEXBUFFER_DESC desc;
    scene.buffers[1]->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 80u);
    EXPECT_EQ(desc.FVF, 0x42u);
}

TEST_F(DebugDraw, NothingToDrawWith)
{
    const D3DXVECTOR3 a(0, 0, 0), b(1, 1, 1);
    qk_SetSceneSeam(nullptr);
    EXPECT_FALSE(qk_DebugDrawLine(&a, &b, 0xFFFFFFFF));
    qk_SetSceneSeam(&scene);
    EXPECT_FALSE(qk_DebugDrawLine(&a, nullptr, 0xFFFFFFFF));
}
