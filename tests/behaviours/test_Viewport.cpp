// Viewport-facing kinds: a billboard's axes are the camera's (GLM's right-handed look-at as the
// peer), the locks keep it upright, Spin's planar angle, Move to Viewport at the eye; finite
// results with the eye on the target.
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "foundation/Geometry.h"
#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
constexpr float kPi = 3.14159265358979f;

// The sign is a box with no behaviour until a test adds one. Its base point is read in SetUp,
// before that happens, so it is the unanimated position the results are measured from.
class Viewport : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        object = Make(VN_OBJ_BOX, "Sign");
        object->GetPivotPoint(&base, 0, true);
    }
    vn_View& View() { return scene->View(-1); }
    // Fills in the view matrix as well as the eye, target and up vector, so a behaviour that reads
    // either form sees the same camera.
    void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up)
    {
        View().Eye = eye;
        View().Target = target;
        View().Up = up;
        D3DXMatrixLookAtRH(&View().viewMatrix, &eye, &target, &up);
    }
    // Evaluates the behaviours, sends the point base + along through the result and subtracts the
    // base. For a turn about the base this is the turned direction; any shift of the base itself
    // shows up as well, which is why a zero vector tests that it stays put.
    D3DXVECTOR3 Axis(const D3DXVECTOR3& along)
    {
        object->EvaluateAnimations(true);
        D3DXVECTOR3 a = base + along, out;
        D3DXVec3TransformCoord(&out, &a, object->animMatrix.get());
        return out - base;
    }
    static void ExpectNear(const D3DXVECTOR3& a, const glm::vec3& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    vn_Object* object = nullptr;
    D3DXVECTOR3 base;
};

TEST_F(Viewport, AlignedAxesAreTheCamerasAxes)
{
    Add(object, VN_BEH_ALIGN_TO_VIEWPORT);
    for (const auto& [eye, up] : {std::pair{D3DXVECTOR3(30, -40, 25), D3DXVECTOR3(0, 0, 1)},
                                  {D3DXVECTOR3(-10, 5, 60), D3DXVECTOR3(0, 1, 0)}})
    {
        Look(eye, base, up);
        const glm::vec3 e(eye.x, eye.y, eye.z), t(base.x, base.y, base.z), u(up.x, up.y, up.z);
        const glm::mat4 view = glm::lookAtRH(e, t, u);
        // The camera's axes in world space are the rows of the view rotation.
        const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
        const glm::vec3 camUp(view[0][1], view[1][1], view[2][1]);
        // A right-handed look-at looks down its negative Z, so the third row points from the
        // target back to the eye.
        const glm::vec3 back(view[0][2], view[1][2], view[2][2]);
        ExpectNear(Axis(D3DXVECTOR3(1, 0, 0)), right);
        ExpectNear(Axis(D3DXVECTOR3(0, 1, 0)), camUp);
        ExpectNear(Axis(D3DXVECTOR3(0, 0, 1)), back);
        // The base point stays where it is.
        ExpectNear(Axis(D3DXVECTOR3(0, 0, 0)), glm::vec3(0));
    }
}

TEST_F(Viewport, LockZKeepsTheBillboardUpright)
{
    vn_Animation* align = Add(object, VN_BEH_ALIGN_TO_VIEWPORT);
    Set(align, "Lock Z", 1);
    // The camera stands steeply above the sign. Without the lock, local Y would follow the
    // camera's up vector, about (-0.93, 0, 0.37), and fail the checks on x and z.
    Look(base + D3DXVECTOR3(20, 0, 50), base, D3DXVECTOR3(0, 0, 1));
    const D3DXVECTOR3 up = Axis(D3DXVECTOR3(0, 1, 0));
    EXPECT_NEAR(up.x, 0.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    // Either direction along Z counts as upright.
    EXPECT_NEAR(std::fabs(up.z), 1.0f, 1e-4f);
}

TEST_F(Viewport, EveryLockOnTheTargetStaysFinite)
{
    vn_Animation* align = Add(object, VN_BEH_ALIGN_TO_VIEWPORT);
    for (const char* lock : {"Lock X", "Lock Y", "Lock Z"})
        Set(align, lock, 1);
    // With all three axes locked only finite numbers are asked for, not a particular orientation.
    Look(base + D3DXVECTOR3(3, 4, 5), base, D3DXVECTOR3(0, 0, 1));
    const D3DXVECTOR3 x = Axis(D3DXVECTOR3(1, 0, 0));
    EXPECT_TRUE(std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z));
}

TEST_F(Viewport, PointsAreNotAligned)
{
    vn_Object* point = Make(VN_OBJ_POINT, "Point");
    vn_Animation* align = Add(point, VN_BEH_ALIGN_TO_VIEWPORT);
    // From this eye an aligned object would have a camera right vector of about (-0.71, 0.71, 0)
    // in its first row, so an exact 1 in _11 shows that no turn was made.
    Look(D3DXVECTOR3(10, 10, 10), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
    point->EvaluateAnimations(true);
    EXPECT_EQ(align->transform._11, 1.0f);
    EXPECT_EQ(align->transform._41, 0.0f);
}

TEST_F(Viewport, SpinTakesTheEyesPlanarAngle)
{
    vn_Animation* spin = Add(object, VN_BEH_SPIN_TO_VIEWPORT);
    D3DXVECTOR3 local;
    object->GetPivotPoint(&local, 0, false);
    // The planar angle is measured from +Y towards +X: an eye at (0, 10, 0) gives atan2(0, 10) =
    // 0, one at (10, 0, 0) gives atan2(10, 0) = pi / 2.
    for (const auto& [eye, angle] :
         {std::pair{D3DXVECTOR3(0, 10, 0), 0.0f}, {D3DXVECTOR3(10, 0, 0), kPi / 2}})
    {
        // The eye is placed relative to the local pivot, the same point the expected rotation
        // turns about.
        View().Eye = local + eye;
        object->EvaluateAnimations(true);
        // The spin is the base angle (0) minus the planar angle, about Z through the base point.
        D3DXMATRIX expected;
        const D3DXVECTOR3 angles(0, 0, -angle);
        qk_BuildRotationAboutPoint(&expected, &angles, &local, nullptr);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR((&spin->transform._11)[i], (&expected._11)[i], 1e-5f);
    }
}

TEST_F(Viewport, MoveToViewportCarriesTheBaseToTheEyeAndTurnsWithTheHeading)
{
    Add(object, VN_BEH_MOVE_TO_VIEWPORT);
    D3DXVECTOR3 local;
    object->GetPivotPoint(&local, 0, false);
    const D3DXVECTOR3 eye(5, 6, 7);
    // The view also dips 3 in 10, about 17 degrees. The offset tested below lies along X, across
    // the line of sight, so the dip leaves its X component alone.
    Look(eye, eye + D3DXVECTOR3(0, 10, -3), D3DXVECTOR3(0, 0, 1));
    object->EvaluateAnimations(true);
    D3DXVECTOR3 at;
    D3DXVec3TransformCoord(&at, &local, object->animMatrix.get());
    EXPECT_NEAR(at.x, eye.x, 1e-4f);
    EXPECT_NEAR(at.y, eye.y, 1e-4f);
    EXPECT_NEAR(at.z, eye.z, 1e-4f);
    // Looking along +Y the heading is atan2(1, 0) + 90 degrees = 180 degrees about Z.
    D3DXVECTOR3 ahead = local + D3DXVECTOR3(1, 0, 0), turned;
    D3DXVec3TransformCoord(&turned, &ahead, object->animMatrix.get());
    EXPECT_NEAR(turned.x - eye.x, -1.0f, 1e-4f);
    // The eye on the target: no aim turn, nothing infinite.
    Look(eye, eye, D3DXVECTOR3(0, 0, 1));
    object->EvaluateAnimations(true);
    // Dividing by the zero-length view direction would leave a NaN or an infinity in one of the
    // sixteen entries.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite((&object->animMatrix->_11)[i]));
}
} // namespace
