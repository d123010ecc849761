// Camera navigation against closed forms and GLM: dolly steps (the target pushed ahead, the
// orthographic floor), orbits keeping the distance with the steep-sight guard, walk distances and
// the wall limit, free look and the run key, and the wall slide on collision objects.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "dinput/DIKCodes.h"
#include "foundation/AppContext.h"
#include "scene/Handles.h"
#include "tests/scene/DrawFixture.h"

using scenetest::DrawTest;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kWall = 3.0f, kHeight = 8.0f;

class NavigationTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
        ASSERT_EQ(View().viewport.Height, 480u);
    }
    void TearDown() override
    {
        qk_App().player.playState = VN_PLAY_STOPPED;
        DrawTest::TearDown();
    }
    vn_View& View() { return scene->View(-1); }
    void Move(int type, int dx, int dy, bool collide = false, float walk = 50.0f, float turn = 0.0f,
              float run = 0.0f, const D3DXVECTOR3* pan = nullptr)
    {
        scene->MoveViewCamera(type, collide, dx, dy, pan, kWall, kHeight, walk, turn, run, DIK_SPACE, 0, 0);
    }
    void Play()
    {
        player.playState = VN_PLAY_RUNNING;
        qk_App().player.playState = VN_PLAY_RUNNING;
    }
    static float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
    {
        const D3DXVECTOR3 d = a - b;
        return D3DXVec3Length(&d);
    }
    void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};

TEST_F(NavigationTest, DollyStepsFollowTheViewVolumeAtTheTarget)
{
    const float base = 2.0f * 100.0f * std::tan(View().FieldOfView * 0.5f);
    const float step = base * 3.0f * 48.0f / 480.0f;
    Move(0, 0, 48);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100 - step, 0));
    ExpectNear(View().Target, D3DXVECTOR3(0, 0, 0));
    EXPECT_NEAR(scene->NavigationTotals().zoom, -step, 1e-3f);
}

TEST_F(NavigationTest, DollyingThroughTheTargetPushesItAhead)
{
    Move(0, 0, -4800); // thirty view heights forward: far past the target
    const vn_View& v = View();
    EXPECT_GT(v.Eye.y, 0.0f);
    EXPECT_NEAR(Distance(v.Eye, v.Target), 100.0f, 1e-2f);
    EXPECT_GT(v.Target.y, v.Eye.y); // still looking along +y
    EXPECT_GT(scene->NavigationTotals().zoom, 0.0f);
}

TEST_F(NavigationTest, AnOrthographicDollyNeverReachesZeroHeight)
{
    View().Perspective = 0;
    View().ViewHeight = 1.0f;
    Move(0, 0, -480);
    EXPECT_FLOAT_EQ(View().ViewHeight, 0.00001f);
}

TEST_F(NavigationTest, OrbitsMatchGlmAndKeepTheDistance)
{
    struct Case
    {
        int dx, dy;
    } cases[] = {{120, 0}, {-40, 0}, {30, 20}, {-75, -35}, {0, 50}};
    for (const Case& c : cases)
    {
        Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
        const float yaw = kTwoPi / 480.0f * float(c.dx), pitch = kTwoPi / 480.0f * float(c.dy);
        // Yaw about up first, then pitch about the sideways axis of the starting sight.
        const glm::vec3 sight(0, -1, 0), up(0, 0, 1);
        const glm::vec3 side = glm::normalize(glm::cross(sight, up));
        const glm::mat4 m = glm::rotate(glm::mat4(1), pitch, side) * glm::rotate(glm::mat4(1), yaw, up);
        const glm::vec4 expected = m * glm::vec4(0, -100, 0, 1);
        Move(3, c.dx, c.dy);
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ExpectNear(View().Eye, D3DXVECTOR3(expected.x, expected.y, expected.z), 2e-3f);
        EXPECT_NEAR(Distance(View().Eye, View().Target), 100.0f, 1e-3f);
    }
    // A quarter turn to the left brings the eye from -y to +x.
    Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
    Move(3, 120, 0);
    ExpectNear(View().Eye, D3DXVECTOR3(100, 0, 0), 2e-3f);
}

TEST_F(NavigationTest, AnOrbitTooCloseToStraightDownIsRefusedWhole)
{
    Look(D3DXVECTOR3(0, -100, 80), D3DXVECTOR3(0, 0, 0));
    const D3DXVECTOR3 before = View().Eye;
    Move(3, 0, 66); // from 38.7 to 88.2 degrees of elevation: past z 0.99
    ExpectNear(View().Eye, before, 1e-5f);
    Move(3, 0, 2); // a small tip is taken
    EXPECT_GT(Distance(View().Eye, before), 0.1f);
}

TEST_F(NavigationTest, AViewFromStraightAboveOnlyTurns)
{
    vn_View& v = View();
    v.Eye = D3DXVECTOR3(0, 0, 50);
    v.Target = D3DXVECTOR3(0, 0, 0);
    v.Up = D3DXVECTOR3(0, 0, 1);
    Move(4, 20, 20);
    EXPECT_TRUE(std::isfinite(v.Target.x) && std::isfinite(v.Target.y) && std::isfinite(v.Target.z));
    ExpectNear(v.Target, D3DXVECTOR3(0, 0, 0), 1e-5f);
}

TEST_F(NavigationTest, WalkDistanceIsDyOverTheViewHeightTimesTheSpeed)
{
    struct Case
    {
        int type, dy;
        float walk, expectedBack;
    } cases[] = {
        {5, 48, 50.0f, 5.0f},    // a tenth of the height at 50 units
        {5, -96, 50.0f, -10.0f}, // negative dy walks forward
        {5, 480, 0.0f, 0.0001f}, // walk speed 0 creeps at 0.0001 per height
        {6, 480, 50.0f, kWall},  // type 6 never steps past the wall distance
        {6, -480, 50.0f, -kWall},
    };
    for (const auto& c : cases)
    {
        Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
        Move(c.type, 0, c.dy, false, c.walk);
        SCOPED_TRACE(testing::Message() << c.type << "," << c.dy);
        ExpectNear(View().Eye, D3DXVECTOR3(0, -100 - c.expectedBack, 0), 1e-5f);
        ExpectNear(View().Target, D3DXVECTOR3(0, -c.expectedBack, 0), 1e-5f);
    }
}

TEST_F(NavigationTest, WalkTurnsByDxAboutTheEye)
{
    // yaw = 0.7 x 2 pi / H x dx; a turn factor scales it by 0.02 per unit.
    Move(5, 120, 0);
    const float yaw = 0.7f * kTwoPi / 480.0f * 120.0f;
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100, 0));
    ExpectNear(View().Target, D3DXVECTOR3(-100 * std::sin(yaw), -100 + 100 * std::cos(yaw), 0));
    Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
    Move(5, 120, 0, false, 50.0f, 50.0f); // 0.02 x 50 = 1: the same turn
    ExpectNear(View().Target, D3DXVECTOR3(-100 * std::sin(yaw), -100 + 100 * std::cos(yaw), 0));
}

TEST_F(NavigationTest, TheRunKeyCountsOnlyWhileTheSceneRuns)
{
    player.keys[DIK_SPACE] = true;
    Move(5, 0, 48); // stopped: walk speed
    ExpectNear(View().Eye, D3DXVECTOR3(0, -105, 0));
    Play();
    Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
    Move(5, 0, 48); // running: three times the walk speed
    ExpectNear(View().Eye, D3DXVECTOR3(0, -115, 0));
    Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
    Move(5, 0, 48, false, 50.0f, 0.0f, 20.0f); // a run speed of its own
    ExpectNear(View().Eye, D3DXVECTOR3(0, -102, 0));
}

TEST_F(NavigationTest, ShiftTurnsAWalkIntoLookingAroundAndAsksForTheReturn)
{
    Play();
    player.keys[DIK_LSHIFT] = true;
    Move(5, 120, 0);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100, 0));
    ExpectNear(View().Target, D3DXVECTOR3(-100, -100, 0), 2e-3f); // a quarter turn about the eye
    EXPECT_TRUE(scene->retargetRequest);
    ExpectNear(scene->retargetPoint, D3DXVECTOR3(0, 0, 0));
}

TEST_F(NavigationTest, RollAndFieldOfView)
{
    Move(2, 0, 120); // a quarter turn of up about the line of sight
    EXPECT_NEAR(std::fabs(View().Up.x), 1.0f, 1e-4f);
    EXPECT_NEAR(View().Up.z, 0.0f, 1e-4f);
    const float fov = View().FieldOfView;
    Move(7, 0, 48);
    EXPECT_NEAR(View().FieldOfView, fov + 3.1415927f / 480.0f * 48.0f, 1e-6f);
}

TEST_F(NavigationTest, PanMovesEyeAndTargetAndCountsTheDistance)
{
    const D3DXVECTOR3 by(3, 4, 0);
    Move(1, 0, 0, false, 50, 0, 0, &by);
    ExpectNear(View().Eye, D3DXVECTOR3(3, -96, 0));
    ExpectNear(View().Target, D3DXVECTOR3(3, 4, 0));
    EXPECT_FLOAT_EQ(scene->NavigationTotals().slide, 5.0f);
    Move(1, 0, 0); // without a vector nothing moves
    ExpectNear(View().Eye, D3DXVECTOR3(3, -96, 0));
}

TEST_F(NavigationTest, NothingMovesDuringATransitionOrWhileTheRingIsUp)
{
    const vn_CameraState here{View().Eye, View().Target, View().Up};
    scene->StartCameraMove(here, D3DXVECTOR3(0, 0, 1), 1000, 0);
    Move(3, 50, 0);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100, 0));
    scene->StopCameraMotion();
    Play();
    scene->inventoryMode = 1;
    Move(3, 50, 0);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100, 0));
}

TEST_F(NavigationTest, AZeroViewportHeightCountsAsOnePixel)
{
    View().viewport.Height = 0;
    Move(5, 0, 1, false, 2.0f);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -102, 0));
}

// A wall in the plane y = 0, facing -y, marked as a collision object.
class WallTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        wall = MakeSquare(50.0f);
        wall->flags |= VN_OF_COLLISION;
    }
    vn_Object* wall = nullptr;
};

TEST_F(WallTest, WalkingStraightIntoAWallLeavesTheCameraWhereItWas)
{
    Look(D3DXVECTOR3(0, -3.5f, 0), D3DXVECTOR3(0, 10, 0));
    Move(5, 0, -48, true, 10.0f); // one unit forward: inside the wall distance
    ExpectNear(View().Eye, D3DXVECTOR3(0, -3.5f, 0));
    ExpectNear(View().Target, D3DXVECTOR3(0, 10, 0));
    EXPECT_EQ(scene->lastCollisionObject, qk_HandleOf(wall));
}

TEST_F(WallTest, WalkingAtAnAngleSlidesAlongTheWall)
{
    const D3DXVECTOR3 eye(0, -3.5f, 0), target(10, 6.5f, 0); // 45 degrees to the wall
    Look(eye, target);
    Move(5, 0, -48, true, 10.0f);
    const vn_View& v = View();
    // The slide turns the sight by 45 degrees and 0.01 rad towards the wall's line: the eye moves
    // one unit nearly along +x.
    const float theta = -(-0.7853982f + 1.5707964f + 0.01f);
    const float heading = 0.7853982f + theta;
    ExpectNear(v.Eye, eye + D3DXVECTOR3(std::cos(heading), std::sin(heading), 0), 1e-3f);
    ExpectNear(v.Target - v.Eye, target - eye, 1e-3f);
}

TEST_F(WallTest, ASlideThatCollidesItselfIsUndone)
{
    // A second wall across the slide's way, x = 0.
    vn_Object* side = MakeMesh({{0, -50, -50}, {0, -50, 50}, {0, 50, 50}, {0, 50, -50}},
                               {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}, {0, 1, 2, 0, 2, 3});
    side->flags |= VN_OF_COLLISION;
    scene->InvalidateObjectLists();
    const D3DXVECTOR3 eye(-3.5f, -3.5f, 0), target(6.5f, 6.5f, 0);
    Look(eye, target);
    Move(5, 0, -48, true, 10.0f);
    ExpectNear(View().Eye, eye);
    ExpectNear(View().Target, target);
}

TEST_F(WallTest, WithoutCollideTheCameraWalksThrough)
{
    Look(D3DXVECTOR3(0, -3.5f, 0), D3DXVECTOR3(0, 10, 0));
    Move(5, 0, -480, false, 10.0f);
    ExpectNear(View().Eye, D3DXVECTOR3(0, 6.5f, 0));
}
} // namespace
