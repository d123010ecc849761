// The scene's side of the lower subsystems' seams on a device: debug lines draw through the scene's buffers,
// rendering into an image lends out and puts back the current view, and canvas shapes on the back buffer
// reuse the scene's buffers.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/SceneFixture.h"
#include "foundation/AppContext.h"
#include "foundation/Geometry.h"
#include "foundation/SceneSeam.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"

using scenetest::SceneTest;

namespace
{
class SeamsTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        qk_InstallSceneSeams(scene);
        qk_App().deviceFacts.device = player.device;
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        qk_App().deviceFacts.device = nullptr;
        SceneTest::TearDown();
    }
};
} // namespace

TEST_F(SeamsTest, DebugLinesUseTheScenesBuffers)
{
    player.device->BeginScene();
    D3DXVECTOR3 a(0, 0, 0), b(1, 1, 1);
    EXPECT_TRUE(qk_DebugDrawLine(&a, &b, 0xFFFF0000));
    player.device->EndScene();
    IDirect3DVertexBuffer9** slot = scene->DebugVertexBuffer(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(*slot, nullptr) << "made on the first debug draw, kept by the scene";
}

TEST_F(SeamsTest, CanvasShapesReuseTheScenesBuffers)
{
    vn_Image back;
    back.InitAsBackBuffer();
    ASSERT_EQ(player.device->BeginScene(), D3D_OK);
    IDirect3DVertexBuffer9* first = nullptr;
    {
        vn_Canvas c(&back);
        c.SetPenColor(0, 0, 255, 255);
        EXPECT_TRUE(c.DrawLine(2, 30, 40, 30, true));
        first = *scene->CanvasVertexBuffer(1);
        ASSERT_NE(first, nullptr) << "the line buffer is made once";
        EXPECT_TRUE(c.DrawLine(2, 40, 40, 40, true));
        c.SetFillColor(255, 0, 0, 255);
        EXPECT_TRUE(c.FillRect(2, 2, 9, 5));
        EXPECT_TRUE(c.FillRect(12, 2, 19, 5));
    }
    ASSERT_EQ(player.device->EndScene(), D3D_OK);
    EXPECT_EQ(*scene->CanvasVertexBuffer(1), first) << "and reused";
    EXPECT_NE(*scene->CanvasVertexBuffer(0), nullptr);
}
