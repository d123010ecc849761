// User Spin-able and User Movable under a right-button drag: a quarter of the viewport height
// turns the object a quarter turn about the view's up axis through its box centre (GLM), Ctrl
// keeps only the tip, the mouse-up puts it back with "Reset on Mouse Up"; Limit Axis Z moves only
// up and down; Stop on Collision holds the object at a wall, once, and leads the cursor back; a
// hit sound plays once for a stay at the wall (the real sound system on the loopback device).
#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/Sound.h"
#include "dinput/DIKCodes.h"
#include "tests/behaviours/ControlsFixture.h"
#include "tests/dsound/LoopbackAudio.h"
#include "win32/Time.h"

using behaviourtest::ControlsTest;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr int kPick = 1, kMouseUp = 2;

class MouseControls : public ControlsTest
{
protected:
    // A cube of half-size 1 about the point, as a mesh of 12 faces.
    vn_Object* Box(const char* name, const D3DXVECTOR3& at)
    {
        vn_Object* o = Make(VN_OBJ_MESH, name);
        o->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        EXPECT_TRUE(o->AllocateGeometry(8, 12));
        o->LockVertices();
        o->LockIndices();
        for (uint32_t i = 0; i < 8; ++i)
        {
            const D3DXVECTOR3 p =
                at + D3DXVECTOR3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
            D3DXVECTOR3 n = p - at;
            D3DXVec3Normalize(&n, &n);
            o->SetVertexPosition(i, &p);
            o->SetVertexNormal(i, &n);
        }
        static constexpr uint32_t kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                                   {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                                   {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        for (uint32_t f = 0; f < 12; ++f)
            o->SetFaceIndices(f, kFaces[f][0], kFaces[f][1], kFaces[f][2]);
        o->UnlockIndices(true);
        o->UnlockVertices(true);
        o->ComputeBounds(true);
        return o;
    }
    void Pick(vn_Object* o, vn_Animation* a, int x, int y)
    {
        input.mouseX = x;
        input.mouseY = y;
        input.right = true;
        bool rebuild = false;
        a->HandleActivationEvent(kPick, rebuild, o, nullptr);
        ASSERT_TRUE(a->Started);
    }
    static D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p)
    {
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &p, &m);
        return out;
    }
};

TEST_F(MouseControls, AQuarterHeightDragTurnsAQuarterTurnAboutTheViewUpThroughTheCentre)
{
    vn_Object* box = Box("Box", D3DXVECTOR3(3, 0, 0));
    vn_Animation* spin = Add(box, VN_BEH_USER_SPIN_ABLE);
    Pick(box, spin, 200, 200);
    input.mouseX = 320; // 120 pixels right of 480
    Frame(box);
    D3DXVECTOR3 centre;
    box->GetPivotPoint(&centre, 5, false);
    const glm::mat4 expected = glm::translate(glm::mat4(1), glm::vec3(centre.x, centre.y, centre.z)) *
                               glm::rotate(glm::mat4(1), kTwoPi / 4, glm::vec3(0, 0, 1)) *
                               glm::translate(glm::mat4(1), -glm::vec3(centre.x, centre.y, centre.z));
    const D3DXVECTOR3 p(centre.x + 1, centre.y + 2, centre.z + 0.5f);
    const glm::vec4 e = expected * glm::vec4(p.x, p.y, p.z, 1);
    ExpectNear(Apply(spin->transform, p), D3DXVECTOR3(e.x, e.y, e.z), 1e-4f);
    EXPECT_EQ(spin->PickX, 320);

    // Releasing the button ends the drag; the mouse-up puts the object back.
    input.right = false;
    Frame(box);
    EXPECT_FALSE(spin->Started);
    bool rebuild = false;
    spin->HandleActivationEvent(kMouseUp, rebuild, box, nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(spin->transform, identity);
}

TEST_F(MouseControls, CtrlKeepsOnlyTheTip)
{
    vn_Object* box = Box("Box", D3DXVECTOR3(0, 0, 0));
    vn_Animation* spin = Add(box, VN_BEH_USER_SPIN_ABLE);
    Pick(box, spin, 200, 200);
    input.keys = {DIK_LCONTROL};
    input.mouseX = 320;
    input.mouseY = 80; // up: a tip of a quarter turn
    Frame(box);
    D3DXVECTOR3 centre;
    box->GetPivotPoint(&centre, 5, false);
    // No turn about up: a point straight above the centre stays in the x = centre plane.
    const D3DXVECTOR3 above = Apply(spin->transform, centre + D3DXVECTOR3(0, 0, 1));
    EXPECT_NEAR(above.x, centre.x, 1e-4f);
    EXPECT_GT(std::fabs(above.y - centre.y), 0.9f);
}

TEST_F(MouseControls, LimitAxisZMovesOnlyUpAndDown)
{
    vn_Object* box = Box("Box", D3DXVECTOR3(0, 0, 0));
    vn_Animation* move = Add(box, VN_BEH_USER_MOVABLE);
    Set(move, "Limit Axis", 2);
    Set(move, "Stop on Collision", 0);
    Look(D3DXVECTOR3(-100, 0, 0), D3DXVECTOR3(0, 0, 0)); // facing the plane x = 0
    Pick(box, move, 320, 240);
    for (int i = 1; i <= 5; ++i)
    {
        input.mouseX = 320 + 15 * i;
        input.mouseY = 240 - 10 * i;
        Frame(box);
    }
    EXPECT_FLOAT_EQ(move->transform._41, 0.0f);
    EXPECT_FLOAT_EQ(move->transform._42, 0.0f);
    EXPECT_GT(move->transform._43, 1.0f);
}

TEST_F(MouseControls, StopOnCollisionHoldsTheObjectAtAWallAndLeadsTheCursorBack)
{
    vn_Object* box = Box("Box", D3DXVECTOR3(0, 0, 0));
    vn_Object* wall = Box("Wall", D3DXVECTOR3(6, 0, 0));
    wall->flags |= VN_OF_COLLISION;
    vn_Animation* move = Add(box, VN_BEH_USER_MOVABLE);
    Set(move, "Limit Axis", 0); // along x, over the ground plane
    Look(D3DXVECTOR3(0, -60, 80), D3DXVECTOR3(0, 0, 0));
    Pick(box, move, 320, 240);
    int held = 0;
    float furthest = 0.0f;
    for (int i = 1; i <= 40; ++i)
    {
        input.mouseX = 320 + 6 * i;
        Frame(box);
        furthest = std::max(furthest, move->transform._41);
        if (move->Reverse) ++held;
    }
    // The cube (radius about 1.7) never reaches into the wall's cube at x = 6.
    EXPECT_LT(furthest, 6.0f - box->radius);
    EXPECT_GT(held, 0);
    EXPECT_FALSE(input.cursorMoves.empty());
    EXPECT_FALSE(move->transform._42 != 0.0f || move->transform._43 != 0.0f);
}

TEST_F(MouseControls, StayingAtAWallPlaysTheHitSoundOnce)
{
    LoopbackMode loopback;
    pl_SetScriptedClock(true, 5000);
    qk_App().settings.searchLists[VN_KIND_SOUNDS] = {std::string(VN_SOURCE_DIR) + "/tests/fixtures/sounds/"};
    CSound sound;
    ASSERT_TRUE(sound.Initialize(reinterpret_cast<HWND>(1)));
    input.sound = &sound;
    vn_Object* box = Box("Box", D3DXVECTOR3(0, 0, 0));
    vn_Object* wall = Box("Wall", D3DXVECTOR3(6, 0, 0));
    wall->flags |= VN_OF_COLLISION;
    vn_Animation* move = Add(box, VN_BEH_USER_MOVABLE);
    Set(move, "Limit Axis", 0);
    move->params.FindParam("Hit Snd")->SetFromText("tone440_mono16.wav", 1.0f);
    Look(D3DXVECTOR3(0, -60, 80), D3DXVECTOR3(0, 0, 0));
    Pick(box, move, 320, 240);
    int plays = 0, held = 0;
    uint32_t lastStart = 0;
    // Frames of 20 ms, the mix rendered as the clock runs (the 0.25 s tone ends while held).
    for (int i = 1; i <= 40; ++i)
    {
        input.mouseX = i <= 20 ? 320 + 6 * i : 440;
        pl_AdvanceScriptedClock(20);
        RenderFrames(kLoopbackRate / 50);
        Frame(box);
        if (move->Reverse) ++held;
        const vn_Sound* record = sound.FindSound("tone440_mono16.wav");
        if (record && record->lastPlayTime != lastStart)
        {
            ++plays;
            lastStart = record->lastPlayTime;
        }
    }
    EXPECT_GT(held, 15) << "the drag stays at the wall past the tone's end";
    EXPECT_EQ(plays, 1);
    input.sound = nullptr;
    sound.Shutdown();
    pl_SetScriptedClock(false);
    qk_App().settings.searchLists[VN_KIND_SOUNDS].clear();
}
} // namespace
