// Move, Scale and Rotate against closed forms: each legacy system at t = 0, 0.25, 0.5 and 1
// (rotation about a pivot = translate, turn, translate back), Add to Last Animation, the curve's
// zero, the World system's increments, and WV Wrap Move scrolling one repeat per second.
#include <cmath>

#include "foundation/Geometry.h"
#include "generators/Rebuild.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "tests/generators/MeshChecks.h"

using behaviourtest::BehaviourTest;

namespace
{
constexpr float kPi = 3.14159265358979f;

class Motion : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        box = Make(VN_OBJ_BOX, "Box");
    }
    // Starts a behaviour (Triggered) and runs frames of `ms` each.
    void Run(vn_Animation* a)
    {
        SetIndex(a, 1, 1);
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, box, nullptr);
        ASSERT_TRUE(a->Started);
    }
    void Frame(uint32_t ms)
    {
        player.clock += ms;
        box->EvaluateAnimations(true);
    }
    D3DXVECTOR3 Apply(const D3DXVECTOR3& p) const
    {
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &p, box->animMatrix.get());
        return out;
    }
    static void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
    vn_Object* box = nullptr;
};

TEST_F(Motion, MoveInWorldLegacyFollowsTheLinearCurveAndStopsAtTheEnd)
{
    vn_Animation* move = Add(box, VN_BEH_MOVE);
    Set(move, "Coord sys", 0);
    Run(move);
    const D3DXVECTOR3 origin(0, 0, 0);
    for (const auto& [ms, x] : {std::pair{0u, 0.0f}, {250u, 1.25f}, {250u, 2.5f}, {500u, 5.0f}, {700u, 5.0f}})
    {
        Frame(ms);
        ExpectNear(Apply(origin), D3DXVECTOR3(x, 0, 0));
    }
    EXPECT_FALSE(move->Started);
}

TEST_F(Motion, RotateTurnsAboutItsPivotAlongTheHalfToOneCurve)
{
    vn_Animation* rotate = Add(box, VN_BEH_ROTATE);
    Set(rotate, "Coord sys", 0);
    Set(rotate, "Action", 1); // stop at ends
    Run(rotate);
    D3DXVECTOR3 pivot;
    box->GetPivotPoint(&pivot, 0, false);
    const D3DXVECTOR3 p(3, 1, 2);
    for (const auto& [ms, t] : {std::pair{250u, 0.25f}, {250u, 0.5f}, {500u, 1.0f}})
    {
        Frame(ms);
        // Preset 7 rises from 0.5 to 1: the angle is 360 degrees x (2f - 1) = 360 x t.
        const float angle = 2.0f * kPi * t;
        D3DXMATRIX to, turn, back, expected;
        D3DXMatrixTranslation(&to, -pivot.x, -pivot.y, -pivot.z);
        D3DXMatrixRotationZ(&turn, angle);
        D3DXMatrixTranslation(&back, pivot.x, pivot.y, pivot.z);
        D3DXMatrixMultiply(&expected, &to, &turn);
        D3DXMatrixMultiply(&expected, &expected, &back);
        D3DXVECTOR3 want;
        D3DXVec3TransformCoord(&want, &p, &expected);
        ExpectNear(Apply(p), want);
    }
}

TEST_F(Motion, ScaleInWorldLegacyRunsFromOneToItsAmount)
{
    vn_Animation* scale = Add(box, VN_BEH_SCALE);
    Set(scale, "Coord sys", 0);
    Set(scale, "Scale Amount Y", 0.5f);
    Set(scale, "Scale Amount Z", 1.0f);
    Run(scale);
    D3DXVECTOR3 pivot;
    box->GetPivotPoint(&pivot, 5, false);
    Frame(500);
    const D3DXVECTOR3 p = pivot + D3DXVECTOR3(2, 2, 2);
    // X runs 1 -> 2.5, Y 1 -> 0.5, Z stays.
    ExpectNear(Apply(p) - pivot, D3DXVECTOR3(2 * 1.75f, 2 * 0.75f, 2));
}

TEST_F(Motion, AddToLastAnimationStartsEachRunWhereTheLastEnded)
{
    vn_Animation* move = Add(box, VN_BEH_MOVE);
    Set(move, "Coord sys", 0);
    Set(move, "Add to Last Animation", 1);
    Run(move);
    Frame(1000);
    Frame(10);
    EXPECT_FALSE(move->Started);
    ExpectNear(Apply(D3DXVECTOR3(0, 0, 0)), D3DXVECTOR3(5, 0, 0));
    Run(move);
    Frame(500);
    ExpectNear(Apply(D3DXVECTOR3(0, 0, 0)), D3DXVECTOR3(7.5f, 0, 0));
}

TEST_F(Motion, ARotationOfNothingIsNoTurn)
{
    vn_Animation* rotate = Add(box, VN_BEH_ROTATE);
    Set(rotate, "Coord sys", 0);
    Set(rotate, "Rotate Amount Z", 0);
    Run(rotate);
    Frame(300);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite((&box->animMatrix->_11)[i]));
    ExpectNear(Apply(D3DXVECTOR3(1, 2, 3)), D3DXVECTOR3(1, 2, 3));
}

TEST_F(Motion, BlendIndexOutsideOneToFiveBlendsNothing)
{
    box->flags |= VN_OF_BLEND_WEIGHTS;
    vn_Animation* scale = Add(box, VN_BEH_SCALE); // Blend Index 0
    Set(scale, "Coord sys", 0);
    Run(scale);
    Frame(500);
    EXPECT_EQ(scale->blendMatrices, nullptr);
    vn_Animation* move = Add(box, VN_BEH_MOVE); // Blend Index 1
    Set(move, "Coord sys", 0);
    Run(move);
    Frame(500);
    ASSERT_NE(move->blendMatrices, nullptr);
    EXPECT_NEAR(move->blendMatrices->matrices[0]._41, 2.5f, 1e-3f);
    EXPECT_EQ(move->transform._41, 0.0f);
}

// The World, Native and Object systems move the object itself by each frame's increment: the
// placement stays from frame to frame (the evaluation remakes the animation matrix), and the
// drawn matrix carries it. A box turned a quarter about z moves along world x (World) or along
// its own x, which is world y (Native: its local axes; Object: its pivot frame's).
TEST_F(Motion, MoveInTheNewSystemsAccumulatesInThePlacement)
{
    const struct
    {
        int coord;
        D3DXVECTOR3 along;
    } cases[] = {{2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {0, 1, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.coord);
        box->placeMatrix.reset();
        D3DXMatrixRotationZ(&box->local, kPi / 2);
        box->basePoint = D3DXVECTOR3(0, 0, 0);
        box->animations.clear();
        vn_Animation* move = Add(box, VN_BEH_MOVE);
        Set(move, "Coord sys", float(c.coord));
        Run(move);
        for (const auto& [ms, x] :
             {std::pair{0u, 0.0f}, {250u, 1.25f}, {250u, 2.5f}, {500u, 5.0f}, {700u, 5.0f}})
        {
            Frame(ms);
            D3DXMATRIX drawn;
            ASSERT_TRUE(box->GetChainMatrix(&drawn, true));
            D3DXVECTOR3 at;
            D3DXVec3TransformCoord(&at, &box->basePoint, &drawn);
            ExpectNear(at, c.along * x);
        }
        // A reset stops the behaviour and leaves the object where the increments put it.
        box->ResetAnimations(nullptr, false, false);
        D3DXMATRIX world;
        ASSERT_TRUE(box->GetFrameMatrix(&world, true));
        ExpectNear(D3DXVECTOR3(world._41, world._42, world._43), c.along * 5.0f);
    }
}

TEST_F(Motion, RotateInTheWorldSystemTurnsThePlacement)
{
    box->basePoint = D3DXVECTOR3(2, 0, 0);
    vn_Animation* rotate = Add(box, VN_BEH_ROTATE);
    Set(rotate, "Coord sys", 2);
    Set(rotate, "Action", 1);
    Set(rotate, "Rotate Amount Z", 90);
    Run(rotate);
    Frame(0);
    Frame(1000);
    Frame(100);
    D3DXMATRIX world;
    ASSERT_TRUE(box->GetFrameMatrix(&world, true));
    // Preset 7 ends at 1: a quarter turn about z through the base point, which stays.
    ExpectNear(D3DXVECTOR3(world._11, world._12, world._13), D3DXVECTOR3(0, 1, 0));
    ExpectNear(D3DXVECTOR3(world._41, world._42, world._43), D3DXVECTOR3(2, 0, 0));
}

// A Move and a Rotate in the World system edit the placement twice a frame; the animated bounds
// that culling and collisions read are the box under the frame's last placement, and a parent
// grown around the object holds them.
TEST_F(Motion, WorldEditsLeaveTheAnimatedBoundsOnTheDrawnBox)
{
    vn_Object* group = Make(VN_OBJ_GROUP, "Group");
    box = Make(VN_OBJ_BOX, "Inner", group);
    ASSERT_EQ(box->parent, group);
    vn_Animation* move = Add(box, VN_BEH_MOVE);
    Set(move, "Coord sys", 2);
    vn_Animation* rotate = Add(box, VN_BEH_ROTATE);
    Set(rotate, "Coord sys", 2);
    Set(rotate, "Rotate Amount Z", 90);
    Run(move);
    Run(rotate);
    for (const uint32_t ms : {0u, 250u, 300u, 200u})
    {
        Frame(ms);
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        box->ApplyAnimatedTransforms(&m, nullptr);
        D3DXVECTOR3 lo = box->boxMin, hi = box->boxMax;
        qk_TransformBoundingBox(&lo, &hi, &m);
        ExpectNear(box->GetBoundsMin(), lo, 1e-4f);
        ExpectNear(box->GetBoundsMax(), hi, 1e-4f);
        const D3DXVECTOR3 outerLo = group->GetBoundsMin(), outerHi = group->GetBoundsMax();
        EXPECT_TRUE(outerLo.x <= lo.x + 1e-4f && outerLo.y <= lo.y + 1e-4f && outerHi.x >= hi.x - 1e-4f &&
                    outerHi.y >= hi.y - 1e-4f);
    }
    D3DXMATRIX world;
    ASSERT_TRUE(box->GetFrameMatrix(&world, true));
    EXPECT_GT(world._41, 1.0f) << "the Move carried the box along x";
}

// Scale in the World system sets the axis lengths, in the Native and Object systems it multiplies
// them by this frame's factor over the last: both run from 1 to the amount along the box's own
// axes (turned a quarter about z here) and stay there, and an amount of 1 leaves its axis alone.
TEST_F(Motion, ScaleInTheNewSystemsSetsTheAxisLengths)
{
    for (const int coord : {2, 3, 4})
    {
        SCOPED_TRACE(coord);
        box->placeMatrix.reset();
        D3DXMatrixRotationZ(&box->local, kPi / 2);
        box->animations.clear();
        vn_Animation* scale = Add(box, VN_BEH_SCALE);
        Set(scale, "Coord sys", float(coord));
        Set(scale, "Scale Amount Y", 0.5f);
        Set(scale, "Scale Amount Z", 1.0f);
        Run(scale);
        for (const auto& [ms, f] : {std::pair{0u, 0.0f}, {500u, 0.5f}, {500u, 1.0f}, {300u, 1.0f}})
        {
            Frame(ms);
            D3DXVECTOR3 lengths;
            ASSERT_TRUE(box->GetScale(&lengths, true));
            ExpectNear(lengths, D3DXVECTOR3(1 + 1.5f * f, 1 - 0.5f * f, 1));
        }
    }
}

TEST_F(Motion, WVWrapMoveScrollsOneRepeatPerSecond)
{
    qk_InstallGenerators();
    box->AddUVWrap(); // one generator-mapped layer: texture set 0
    ASSERT_TRUE(box->RebuildGeometry());
    ASSERT_GT(box->vertexCount, 0u);
    float u0 = 0, v0 = 0;
    ASSERT_TRUE(box->LockVertices());
    ASSERT_TRUE(box->GetVertexTexCoord(0, 0, &u0, &v0));
    box->UnlockVertices(false);
    vn_Animation* wrap = Add(box, VN_BEH_WV_WRAP_MOVE);
    Set(wrap, "Action", 0); // loop
    Run(wrap);
    Frame(250);
    Frame(250);
    float u = 0, v = 0;
    ASSERT_TRUE(box->LockVertices());
    box->GetVertexTexCoord(0, 0, &u, &v);
    box->UnlockVertices(false);
    EXPECT_NEAR(u - u0, 0.5f, 1e-3f);
    EXPECT_NEAR(v, v0, 1e-6f);
    qk_SetSceneGenerators(nullptr);
}

// The whole result of the three kinds in every system (with and without Add to Last Animation,
// about two pivots, the action looping or reversing) over a run of uneven frames, and of their
// texture forms on a generated layer, pinned by one digest: the animation matrix, the placement
// and the amounts kept, and the layer's coordinates.
TEST_F(Motion, KeepsItsOutputOverATableOfSystemsAndOptions)
{
    qk_InstallGenerators();
    gentest::Digest d;
    const int kinds[] = {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE};
    const float amounts[3][3] = {{2, -1, 0.5f}, {2, 0.5f, 1}, {30, 0, 45}};
    const uint32_t frames[] = {0, 150, 250, 400, 300, 10, 600};
    int n = 0;
    // Starts the behaviour (Triggered) and runs the frames, `record` after each.
    auto run = [&](vn_Animation* a, vn_Object* o, auto&& record)
    {
        SetIndex(a, 1, 1);
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, o, nullptr);
        for (uint32_t ms : frames)
        {
            player.clock += ms;
            o->EvaluateAnimations(true);
            record();
        }
    };
    for (int k = 0; k < 3; ++k)
        for (int coord = 0; coord < 5; ++coord)
            for (int option = 0; option < 4; ++option, ++n)
            {
                vn_Object* o = Make(VN_OBJ_BOX, "Moved");
                o->SetRotation(D3DXVECTOR3(0.2f, 0.3f, 0.1f), 1);
                vn_Animation* a = Add(o, kinds[k]);
                for (int i = 0; i < 3; ++i)
                    a->params.GetItem(5 + i)->value.f = amounts[k][i];
                Set(a, "Coord sys", float(coord));
                Set(a, "Axis", float(option & 1 ? 3 : 0));
                Set(a, "Action", float(option & 2 ? 2 : 0));
                Set(a, "Add to Last Animation", float(option == 1 || option == 2));
                run(a, o,
                    [&]
                    {
                        if (o->animMatrix) d.Add(*o->animMatrix);
                        d.Add(o->local);
                        if (const D3DXMATRIX* placed = o->PlacementMatrix(false)) d.Add(*placed);
                        d.Add(a->LastAmounts);
                        d.Add(a->WorkPoint);
                    });
            }
    for (int kind : {VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE, VN_BEH_WV_WRAP_ROTATE})
    {
        vn_Object* o = Make(VN_OBJ_BOX, "Wrapped");
        o->AddUVWrap();
        ASSERT_TRUE(o->RebuildGeometry());
        vn_Animation* a = Add(o, kind);
        Set(a, "Action", 0);
        run(a, o, [&] { gentest::AddMeshToDigest(d, o); });
    }
    qk_SetSceneGenerators(nullptr);
    EXPECT_EQ(d.Value(), 0x59a1a108efa82ce7ull) << "digest 0x" << std::hex << d.Value();
}
} // namespace

// The turn angle of the parented and Object(Legacy) rotations: a quaternion whose w rounds a
// step past +-1 gives the angle of w = +-1, never NaN.
TEST(MotionAngles, TurnAngleHoldsWInsideAcosDomain)
{
    const struct
    {
        float w;
        float angle;
    } cases[] = {
        {std::nextafter(1.0f, 2.0f), 0.0f},      {1.0f, 0.0f}, {0.0f, kPi}, {-1.0f, 2 * kPi},
        {std::nextafter(-1.0f, -2.0f), 2 * kPi},
    };
    for (const auto& c : cases)
    {
        const D3DXQUATERNION q(1e-3f, 0.0f, 0.0f, c.w);
        const float angle = qk_QuaternionTurnAngle(q);
        EXPECT_TRUE(std::isfinite(angle)) << c.w;
        EXPECT_NEAR(angle, c.angle, 1e-5f) << c.w;
    }
}
