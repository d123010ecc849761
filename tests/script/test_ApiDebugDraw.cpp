// Debug lines through the table on llvmpipe: the interface's 0x00BBGGRR colours land as the
// device's, the outlines are drawn as edges with their insides untouched.
#include <gtest/gtest.h>

#include "../d3d9/D3D9Fixture.h"
#include "../scene/SceneFixture.h"
#include "foundation/AppContext.h"
#include "script/ApiTable.h"

namespace
{
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}
class ApiDebugDrawTest : public scenetest::SceneTest
{
protected:
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        qk_InstallSceneSeams(scene);
        qk_App().deviceFacts.device = player.device;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        player.device->SetTransform(D3DTS_VIEW, &identity);
        player.device->SetTransform(D3DTS_PROJECTION, &identity);
        player.device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        qk_App().deviceFacts.device = nullptr;
        scenetest::SceneTest::TearDown();
    }
};
} // namespace

TEST_F(ApiDebugDrawTest, LinesInTheInterfacesColoursAndOutlinesOnly)
{
    IDirect3DDevice9* device = player.device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Clip space is world space here. Red in the interface's order is 0x000000FF.
    const vn_Vector3 a{-0.9f, 0.0f, 0.5f}, b{-0.1f, 0.0f, 0.5f};
    ASSERT_TRUE(Entry<vn_PFN_DrawDebugLine>(VN_SLOT_DrawDebugLine)(&a, &b, 0x000000FF));
    const vn_Vector3 t0{0.2f, 0.2f, 0.5f}, t1{0.8f, 0.2f, 0.5f}, t2{0.5f, 0.8f, 0.5f};
    ASSERT_TRUE(
        Entry<vn_PFN_DrawDebugTriangle>(VN_SLOT_DrawDebugTriangle)(&t0, &t1, &t2, 0x00FF0000)); // blue
    EXPECT_FALSE(Entry<vn_PFN_DrawDebugQuad>(VN_SLOT_DrawDebugQuad)(&t0, &t1, nullptr, &t2, 0));
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<D3DCOLOR> pixels = d3d9test::ReadBackBufferOf(device);
    ASSERT_FALSE(pixels.empty());
    auto lit = [&](UINT x, UINT y0, UINT y1, D3DCOLOR c)
    {
        for (UINT y = y0; y <= y1; ++y)
            if (d3d9test::Near(d3d9test::At(pixels, x, y), c, 2, false)) return true;
        return false;
    };
    // The line: row 240, x from 32 to 288, in red.
    EXPECT_TRUE(lit(100, 238, 241, 0x00FF0000));
    EXPECT_FALSE(lit(400, 238, 241, 0x00FF0000));
    // The triangle's base at row 192 in blue; its centre keeps the background.
    EXPECT_TRUE(lit(480, 190, 194, 0x000000FF));
    EXPECT_TRUE(d3d9test::Near(d3d9test::At(pixels, 480, 150), 0xFF000000, 2, false));
}
