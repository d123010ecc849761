// The scene's side of the lower subsystems' seams on a device: the frame helpers reach objects,
// debug lines draw through the scene's buffers, rendering into an image lends out and puts back
// the current view, and canvas shapes on the back buffer reuse the scene's buffers.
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

TEST_F(SeamsTest, FrameHelpersReachObjects)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, false);
    group->AddChild(box, true, true, true, -1);
    D3DXMatrixTranslation(&box->local, 1, 2, 3);
    box->basePoint = D3DXVECTOR3(1, 2, 3);
    box->pivotOffset = D3DXVECTOR3(0, 0, 1);
    vn_SceneSeam* seam = qk_App().sceneSeam;
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(seam->GetObjectType(box), int(VN_OBJ_BOX));
    EXPECT_EQ(seam->GetObjectType(nullptr), -1);
    EXPECT_EQ(seam->GetObjectParent(box), group);
    D3DXVECTOR3 p;
    ASSERT_TRUE(seam->GetObjectBasePoint(box, &p, 0));
    EXPECT_EQ(p, D3DXVECTOR3(1, 2, 3));
    // Flag 1: the base point by the kind's pivot rule, without the offset, which the pivot frame
    // adds once (its origin is the object's origin plus the pivot offset).
    ASSERT_TRUE(seam->GetObjectBasePoint(box, &p, 1));
    EXPECT_EQ(p, D3DXVECTOR3(1, 2, 3));
    D3DXMATRIX world;
    EXPECT_EQ(seam->GetObjectTransformMatrix(box, false), nullptr) << "no placement until one is made";
    D3DXMATRIX* placement = seam->GetObjectTransformMatrix(box, true);
    ASSERT_NE(placement, nullptr);
    D3DXMatrixTranslation(placement, 0, 0, 5);
    ASSERT_TRUE(qk_GetObjectMatrices(box, nullptr, nullptr, nullptr, &world, nullptr));
    EXPECT_FLOAT_EQ(world._43, 5.0f);
    D3DXMATRIX frame;
    ASSERT_TRUE(qk_GetObjectFrameMatrix(box, &frame, 0));
    EXPECT_EQ(D3DXVECTOR3(frame._41, frame._42, frame._43), D3DXVECTOR3(1, 2, 4));
}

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
