// Object placement through the table (slots 179-196, 221, 494) over objects of a scene behind a
// fake player window, through the objects' placement operations: world and parent-relative readings of a
// child, setters that land the object where asked whatever its parent does, and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/Objects.h"
#include "scene/SceneSeams.h"
#include "script/ApiTable.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FakePlayers.h"

namespace
{
constexpr float kTolerance = 1e-4f;

// Shared ground of the placement tests. The table entries take no scene argument, so SetUp
// publishes scene_ through the fake player and the scene seams before a test calls them. parent_
// and child_ are declared after scene_, so they are destroyed before the scene they were built
// with.
class ApiPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player_.scene = &scene_;
        testsupport::InstallPlayer(&player_);
        qk_InstallSceneSeams(&scene_);
        // A parent placed turned a quarter about Z and moved; the child sits at (1, 2, 3) below it.
        D3DXMATRIX turn, move;
        D3DXMatrixRotationZ(&turn, float(M_PI / 2));
        D3DXMatrixTranslation(&move, 10, 0, 0);
        // With row vectors the left factor applies first, so the object is turned and then moved.
        // The other order would swing the move too, and the parent's origin would land at (0, 10,
        // 0) instead of (10, 0, 0).
        parent_.placeMatrix = std::make_unique<D3DXMATRIX>(*D3DXMatrixMultiply(&turn, &turn, &move));
        child_.parent = &parent_;
        D3DXMatrixIdentity(&child_.local);
        // local stays identity, so the child's position below the parent comes from basePoint
        // alone and the expected numbers can be worked out by hand.
        child_.basePoint = D3DXVECTOR3(1, 2, 3);
    }
    void TearDown() override
    {
        // Both global hooks are undone here because the members they point at are destroyed only
        // after TearDown has returned.
        qk_InstallSceneSeams(nullptr);
        testsupport::RemovePlayer(&player_);
    }
    // Slot and function type are passed separately, so a call has to name a matching pair, as in
    // Entry<vn_PFN_GetObjectScale>(VN_SLOT_GetObjectScale).
    template <class T> T Entry(int slot) { return VN_API_ENTRY(T, vn_GetApiTable(), slot); }
    // Reads a position through the table. In the calls below, space 1 is world and 0 is relative
    // to the parent, while point 1 is the origin and 2 the pivot.
    vn_Vector3 Location(vn_Object* object, int space, int point)
    {
        // No test expects -99, so an entry that returns true without writing its output still
        // fails the comparison that follows.
        vn_Vector3 out{-99, -99, -99};
        // EXPECT rather than ASSERT, since a fatal gtest assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(Entry<vn_PFN_GetObjectLocation>(VN_SLOT_GetObjectLocation)(object, &out, space, point));
        return out;
    }
    // World angles in radians, one per axis in x, y, z order. The yaw-pitch-roll entries use the
    // reverse order.
    vn_Vector3 Angles(vn_Object* object)
    {
        vn_Vector3 out{-99, -99, -99};
        EXPECT_TRUE(Entry<vn_PFN_GetObjectRotation>(VN_SLOT_GetObjectRotation)(object, &out, 1, 1));
        return out;
    }
    // Passes true to read the whole scale of the object. The scale test also passes false, which
    // reads the local matrix.
    vn_Vector3 Scale(vn_Object* object)
    {
        vn_Vector3 out{-99, -99, -99};
        EXPECT_TRUE(Entry<vn_PFN_GetObjectScale>(VN_SLOT_GetObjectScale)(object, &out, true));
        return out;
    }
    scenetest::FakePlayer player_;
    CSceneMgr scene_{false};
    vn_Object parent_{&scene_};
    vn_Object child_{&scene_};
};

// Compares within kTolerance, as sines and cosines of float angles are rarely exact. The label
// names the failing step, because the tests check several states in a row.
void ExpectVector(const vn_Vector3& got, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(got.x, x, kTolerance) << what;
    EXPECT_NEAR(got.y, y, kTolerance) << what;
    EXPECT_NEAR(got.z, z, kTolerance) << what;
}
} // namespace

TEST_F(ApiPlacementTest, AChildIsReadInWorldAndLocalSpaceAndAtItsPivot)
{
    ExpectVector(Location(&child_, 1, 1), 8, 1, 3, "world origin"); // (1, 2) turned to (-2, 1), moved by 10
    ExpectVector(Location(&child_, 0, 1), 1, 2, 3, "local origin");
    // The pivot differs from the origin by the pivot offset turned into world space.
    child_.pivotOffset = D3DXVECTOR3(0, 5, 0);
    // The parent's quarter turn carries the offset (0, 5, 0) to (-5, 0, 0), so the pivot is at 8 -
    // 5 = 3 on X. Read relative to the parent, the offset is not turned and gives 2 + 5 = 7 on Y.
    ExpectVector(Location(&child_, 1, 2), 3, 1, 3, "world pivot");
    ExpectVector(Location(&child_, 0, 2), 1, 7, 3, "local pivot");
    // The child has no turn of its own, so this quarter turn is entirely the parent's.
    ExpectVector(Angles(&child_), 0, 0, float(M_PI / 2), "world angles");
    vn_Vector3 ypr;
    ASSERT_TRUE(Entry<vn_PFN_GetObjectYawPitchRoll>(VN_SLOT_GetObjectYawPitchRoll)(&child_, &ypr, 1, 1));
    ExpectVector(ypr, float(M_PI / 2), 0, 0, "yaw pitch roll");
    vn_Vector3 position, x, z;
    // The null stands for the Y axis: an output the caller does not want may be left out and the
    // others are still filled.
    ASSERT_TRUE(Entry<vn_PFN_GetObjectAxesAndLocation>(VN_SLOT_GetObjectAxesAndLocation)(
        &child_, &position, &x, nullptr, &z, 1, 1));
    ExpectVector(x, 0, 1, 0, "X axis");
    ExpectVector(z, 0, 0, 1, "Z axis");
}

TEST_F(ApiPlacementTest, SettersLandTheObjectWhereAskedWhateverItsParentDoes)
{
    const vn_Vector3 target{-4, 6, 2};
    ASSERT_TRUE(Entry<vn_PFN_SetObjectLocation>(VN_SLOT_SetObjectLocation)(&child_, &target, 1));
    ExpectVector(Location(&child_, 1, 1), -4, 6, 2, "set location");
    // Under the parent's turn this offset points along world Y, so pivot and origin no longer
    // coincide. To bring the pivot to (-4, 6, 2), the setter has to put the origin at (-4, 5, 2).
    child_.pivotOffset = D3DXVECTOR3(1, 0, 0);
    ASSERT_TRUE(Entry<vn_PFN_SetObjectLocation>(VN_SLOT_SetObjectLocation)(&child_, &target, 2));
    ExpectVector(Location(&child_, 1, 2), -4, 6, 2, "set pivot location");

    // Three different angles with mixed signs, so that a swapped axis or a lost sign shows. They
    // are world angles: the child has to make up for the parent's quarter turn to read back the
    // same values.
    const vn_Vector3 angles{0.3f, -0.2f, 1.1f};
    // Mode 2 turns about the pivot. The origin may move, but the pivot set above has to stay where
    // it is.
    ASSERT_TRUE(Entry<vn_PFN_SetObjectRotation>(VN_SLOT_SetObjectRotation)(&child_, &angles, 2));
    ExpectVector(Angles(&child_), 0.3f, -0.2f, 1.1f, "set angles");
    ExpectVector(Location(&child_, 1, 2), -4, 6, 2, "the pivot stays in place");

    vn_Quaternion q{}, back{};
    // The cast relies on vn_Quaternion having the layout of D3DXQUATERNION, four floats in the
    // order x, y, z, w.
    D3DXQuaternionRotationYawPitchRoll(reinterpret_cast<D3DXQUATERNION*>(&q), 0.4f, 0.1f, -0.7f);
    ASSERT_TRUE(
        Entry<vn_PFN_SetObjectRotationQuaternion>(VN_SLOT_SetObjectRotationQuaternion)(&child_, &q, 1));
    ASSERT_TRUE(
        Entry<vn_PFN_GetObjectRotationQuaternion>(VN_SLOT_GetObjectRotationQuaternion)(&child_, &back, 1, 1));
    // The sign is taken from w, which is about 0.92 for these angles and so far enough from zero
    // to decide it reliably.
    const float sign = back.w * q.w < 0 ? -1.0f : 1.0f; // q and -q turn alike
    EXPECT_NEAR(back.x * sign, q.x, kTolerance);
    EXPECT_NEAR(back.y * sign, q.y, kTolerance);
    EXPECT_NEAR(back.z * sign, q.z, kTolerance);
    EXPECT_NEAR(back.w * sign, q.w, kTolerance);

    // Each axis has length 2, and X along world Y with Y along negative world X is a quarter turn
    // about Z. One call therefore sets position, scale 2 and orientation together. X cross Y
    // points along Z, so the axes are not mirrored.
    const vn_Vector3 position{1, 1, 1}, x{0, 2, 0}, y{-2, 0, 0}, z{0, 0, 2};
    ASSERT_TRUE(Entry<vn_PFN_SetObjectAxesAndLocation>(VN_SLOT_SetObjectAxesAndLocation)(&child_, &position,
                                                                                         &x, &y, &z, 1));
    ExpectVector(Location(&child_, 1, 1), 1, 1, 1, "axes and location");
    ExpectVector(Scale(&child_), 2, 2, 2, "axes' lengths");
    ExpectVector(Angles(&child_), 0, 0, float(M_PI / 2), "axes' orientation");
}

TEST_F(ApiPlacementTest, ScaleIsKeptByRotationAndSetByAxis)
{
    const vn_Vector3 factors{2, 3, 4};
    // With true the factors apply along the object's own axes, so the parent's turn does not mix
    // them up.
    ASSERT_TRUE(Entry<vn_PFN_ScaleObject>(VN_SLOT_ScaleObject)(&child_, &factors, true));
    ExpectVector(Scale(&child_), 2, 3, 4, "own axes");
    const vn_Vector3 none{0, 0, 0};
    // Lines the child's axes up with the world's, which the world-axis scaling below depends on.
    // Still under the parent's turn, X would run along world Y and the factor 5 would stretch X
    // instead of Y.
    ASSERT_TRUE(Entry<vn_PFN_SetObjectRotation>(VN_SLOT_SetObjectRotation)(&child_, &none, 1));
    ExpectVector(Scale(&child_), 2, 3, 4, "a rotation keeps the scale");
    ExpectVector(Angles(&child_), 0, 0, 0, "no rotation");
    // World axes scale each axis row component by component: X now runs along world X.
    const vn_Vector3 world{1, 5, 1};
    ASSERT_TRUE(Entry<vn_PFN_ScaleObject>(VN_SLOT_ScaleObject)(&child_, &world, false));
    // Only the Y row has a Y component, so it grows from 3 to 3 * 5 = 15, while X and Z are
    // multiplied by 1.
    ExpectVector(Scale(&child_), 2, 15, 4, "world axes");
    const vn_Vector3 unit{1, 1, 1};
    // Unlike ScaleObject, which multiplies, this sets the scale outright: (2, 15, 4) becomes (1,
    // 1, 1).
    ASSERT_TRUE(Entry<vn_PFN_SetObjectScale>(VN_SLOT_SetObjectScale)(&child_, &unit));
    ExpectVector(Scale(&child_), 1, 1, 1, "set scale");
    vn_Vector3 local;
    ASSERT_TRUE(Entry<vn_PFN_GetObjectScale>(VN_SLOT_GetObjectScale)(&child_, &local, false));
    ExpectVector(local, 1, 1, 1, "the local matrix is not scaled");
}

TEST_F(ApiPlacementTest, TurnsAboutAxesAndPivots)
{
    // A quarter turn about world Z through the world origin carries (8, 1, 3) to (-1, 8, 3).
    const vn_Vector3 origin{0, 0, 0}, up{0, 0, 1};
    ASSERT_TRUE(Entry<vn_PFN_RotateObjectAboutAxis>(VN_SLOT_RotateObjectAboutAxis)(&child_, &origin, &up,
                                                                                   float(M_PI / 2), 0, 0));
    ExpectVector(Location(&child_, 1, 1), -1, 8, 3, "turned about the world Z axis");
    vn_Vector3 x;
    ASSERT_TRUE(Entry<vn_PFN_GetObjectAxesAndLocation>(VN_SLOT_GetObjectAxesAndLocation)(
        &child_, nullptr, &x, nullptr, nullptr, 1, 1));
    ExpectVector(x, -1, 0, 0, "turned twice a quarter");
    // About the object's own origin (pivot mode 1) the origin stays.
    const vn_Vector3 turn{0, 0, float(-M_PI / 2)};
    // Only one angle is nonzero, so the axis order 123 has no influence on the result. The half
    // turn reached above, less a quarter, leaves a quarter.
    ASSERT_TRUE(Entry<vn_PFN_AddObjectRotation>(VN_SLOT_AddObjectRotation)(&child_, &turn, 123, 1, 0));
    ExpectVector(Location(&child_, 1, 1), -1, 8, 3, "turned in place");
    ExpectVector(Angles(&child_), 0, 0, float(M_PI / 2), "turned back a quarter");
    // All angles 0: true and nothing moves.
    const vn_Vector3 none{0, 0, 0};
    ASSERT_TRUE(Entry<vn_PFN_AddObjectRotation>(VN_SLOT_AddObjectRotation)(&child_, &none, 321, 0, 2));
    ExpectVector(Location(&child_, 1, 1), -1, 8, 3, "no angles");
    // An axis of no length cannot be turned about.
    EXPECT_FALSE(Entry<vn_PFN_RotateObjectAboutAxis>(VN_SLOT_RotateObjectAboutAxis)(&child_, &origin, &none,
                                                                                    1.0f, 0, 0));
    // Offsets along the world axes and along the object's own.
    const vn_Vector3 step{1, 0, 0};
    // The space argument runs opposite to the one of GetObjectLocation: here 0 means world axes
    // and 1 the object's own.
    ASSERT_TRUE(Entry<vn_PFN_AddObjectOffset>(VN_SLOT_AddObjectOffset)(&child_, &step, 0));
    ExpectVector(Location(&child_, 1, 1), 0, 8, 3, "world offset");
    ASSERT_TRUE(Entry<vn_PFN_AddObjectOffset>(VN_SLOT_AddObjectOffset)(&child_, &step, 1));
    // The child stands at a quarter turn, so its own X step of 1 raises world Y from 8 to 9 and
    // leaves world X at 0.
    ExpectVector(Location(&child_, 1, 1), 0, 9, 3, "own offset: X points along world Y");
}

TEST_F(ApiPlacementTest, PivotsFromBoundsPointsAndYawPitchRollTriples)
{
    // Pivot mode 3: the static box's centre (1, 0, 0), carried to world space by the placement
    // below the local matrix, is (10, 1, 0); half a turn about world Z through it.
    child_.boxMin = D3DXVECTOR3(0, -1, -1);
    child_.boxMax = D3DXVECTOR3(2, 1, 1);
    const vn_Vector3 half{0, 0, float(M_PI)};
    // The origin (8, 1, 3) lies 2 before the centre on X and level with it on Y. Half a turn puts
    // it 2 beyond, at 12, and Z does not change in a turn about Z.
    ASSERT_TRUE(Entry<vn_PFN_AddObjectRotation>(VN_SLOT_AddObjectRotation)(&child_, &half, 123, 3, 0));
    ExpectVector(Location(&child_, 1, 1), 12, 1, 3, "turned about the box centre");
    // A yaw-pitch-roll triple is (z, y, x): a yaw of a quarter turns about Z.
    const vn_Vector3 yaw{float(M_PI / 2), 0, 0};
    ASSERT_TRUE(Entry<vn_PFN_AddObjectYawPitchRoll>(VN_SLOT_AddObjectYawPitchRoll)(&child_, &yaw, 0, 1, 0));
    ExpectVector(Location(&child_, 1, 1), 12, 1, 3, "turned in place");
    vn_Vector3 x;
    ASSERT_TRUE(Entry<vn_PFN_GetObjectAxesAndLocation>(VN_SLOT_GetObjectAxesAndLocation)(
        &child_, nullptr, &x, nullptr, nullptr, 1, 1));
    ExpectVector(x, 1, 0, 0, "a quarter, a half and a quarter: a whole turn about Z");
    // The yaw-pitch-roll setter takes the triple in the same order.
    const vn_Vector3 tilt{0, 0, float(M_PI / 2)};
    // The last member of the triple is the angle about X, so it comes back as the first component
    // of Angles.
    ASSERT_TRUE(Entry<vn_PFN_SetObjectYawPitchRoll>(VN_SLOT_SetObjectYawPitchRoll)(&child_, &tilt, 1));
    ExpectVector(Angles(&child_), float(M_PI / 2), 0, 0, "a roll about X");
}

TEST_F(ApiPlacementTest, NullArgumentsAndNoSceneFailWithoutEffect)
{
    vn_Vector3 v{1, 2, 3};
    EXPECT_FALSE(Entry<vn_PFN_GetObjectLocation>(VN_SLOT_GetObjectLocation)(nullptr, &v, 1, 1));
    EXPECT_FALSE(Entry<vn_PFN_GetObjectLocation>(VN_SLOT_GetObjectLocation)(&child_, nullptr, 1, 1));
    EXPECT_FALSE(Entry<vn_PFN_SetObjectLocation>(VN_SLOT_SetObjectLocation)(&child_, nullptr, 1));
    // The setter refuses a missing Y axis, while the getter accepts null for an axis that is not
    // wanted.
    EXPECT_FALSE(Entry<vn_PFN_SetObjectAxesAndLocation>(VN_SLOT_SetObjectAxesAndLocation)(&child_, &v, &v,
                                                                                          nullptr, &v, 1));
    vn_Matrix m;
    EXPECT_FALSE(
        Entry<vn_PFN_GetObjectCombinedMatrix>(VN_SLOT_GetObjectCombinedMatrix)(nullptr, &m, true, true));
    // The object still exists, so the refusals below come from the missing scene and not from a
    // bad handle. Reading the combined matrix is refused as well.
    player_.scene = nullptr; // no scene loaded: setters refuse
    EXPECT_FALSE(Entry<vn_PFN_SetObjectLocation>(VN_SLOT_SetObjectLocation)(&child_, &v, 1));
    EXPECT_FALSE(Entry<vn_PFN_AddObjectRotation>(VN_SLOT_AddObjectRotation)(&child_, &v, 123, 1, 0));
    EXPECT_FALSE(
        Entry<vn_PFN_GetObjectCombinedMatrix>(VN_SLOT_GetObjectCombinedMatrix)(&child_, &m, true, true));
    // The scene has to be back before Location is called, since that helper expects its entry to
    // succeed.
    player_.scene = &scene_;
    ExpectVector(Location(&child_, 1, 1), 8, 1, 3, "unchanged");
}

TEST_F(ApiPlacementTest, CombinedMatrixAndTheGridCentre)
{
    D3DXMatrixTranslation(&child_.local, 0, 0, 7);
    vn_Matrix m;
    // The first flag asks for the local matrix and the second for the placement above it. The
    // translation sits in the fourth row, as usual with row vectors.
    ASSERT_TRUE(
        Entry<vn_PFN_GetObjectCombinedMatrix>(VN_SLOT_GetObjectCombinedMatrix)(&child_, &m, true, false));
    EXPECT_EQ(m.m[3][2], 7.0f);
    ASSERT_TRUE(
        Entry<vn_PFN_GetObjectCombinedMatrix>(VN_SLOT_GetObjectCombinedMatrix)(&child_, &m, false, true));
    // 10 and not 8: the child's basePoint (1, 2, 3) is not part of this matrix, or its turned X of
    // -2 would show here.
    EXPECT_NEAR(m.m[3][0], 10.0f, kTolerance); // the parent's placement
    EXPECT_NEAR(m.m[0][1], 1.0f, kTolerance);

    scene_.View(-1).PlaneOrigin = D3DXVECTOR3(4, 5, 6);
    // Selector 5 asks for the grid centre, which comes from the view's PlaneOrigin and not from
    // the object's box.
    auto point = Entry<vn_PFN_GetObjectBoundsPoint>(VN_SLOT_GetObjectBoundsPoint);
    vn_Vector3 centre{};
    ASSERT_TRUE(point(&child_, &centre, 5));
    ExpectVector(centre, 4, 5, 6, "grid centre");
    player_.scene = nullptr;
    EXPECT_FALSE(point(&child_, &centre, 5));
}

namespace
{
// A whole scene manager with its kind tables and a device (on llvmpipe), for cameras and views.
class ApiCameraTest : public scenetest::SceneTest
{
protected:
    template <class T> T Entry(int slot) { return VN_API_ENTRY(T, vn_GetApiTable(), slot); }
};
} // namespace

TEST_F(ApiCameraTest, CamerasAndTheViewMatchEachOtherAndPointsReachTheWindow)
{
    // A reference, so the writes below change the scene's own view, and the checks after the
    // camera call read what that call wrote.
    vn_View& v = scene->View(-1);
    v.viewport = {0, 0, 640, 480, 0.0f, 1.0f};
    v.Eye = D3DXVECTOR3(10, -20, 5);
    v.Target = D3DXVECTOR3(1, 2, 3);
    v.Up = D3DXVECTOR3(0, 0, 1);
    v.Perspective = 1;
    ASSERT_TRUE(scene->SetupViewTransforms(-1));
    // The test owns both objects. As locals they are destroyed before the fixture takes down the
    // scene they were built in.
    std::unique_ptr<vn_Object> camera(vn_Object::ConstructKind(VN_OBJ_CAMERA, scene, true, false));
    std::unique_ptr<vn_Object> box(vn_Object::ConstructKind(VN_OBJ_BOX, scene, true, false));
    // Direction is easy to mix up: MatchViewToCamera stores the view in the camera, and
    // MatchCameraToView brings the camera's values back into the view.
    auto toCamera = Entry<vn_PFN_MatchViewToCamera>(VN_SLOT_MatchViewToCamera);
    auto fromCamera = Entry<vn_PFN_MatchCameraToView>(VN_SLOT_MatchCameraToView);
    ASSERT_TRUE(toCamera(camera.get()));
    // Overwrites the view, so that the values checked below can only have come back from the
    // camera.
    v.Eye = D3DXVECTOR3(0, 0, 0);
    v.Target = D3DXVECTOR3(0, 1, 0);
    ASSERT_TRUE(fromCamera(camera.get()));
    EXPECT_NEAR(v.Eye.x, 10.0f, 1e-3f);
    EXPECT_NEAR(v.Eye.y, -20.0f, 1e-3f);
    // Z falls from 5 at the eye to 3 at the target, so this value is right only if the distance
    // between them, about 23.9, survives along with the direction.
    EXPECT_NEAR(v.Target.z, 3.0f, 1e-3f);
    EXPECT_FALSE(toCamera(box.get())); // only Camera objects
    EXPECT_FALSE(fromCamera(box.get()));
    EXPECT_FALSE(fromCamera(nullptr));

    // The target is seen in the middle of the window.
    auto toScreen = Entry<vn_PFN_ConvertWorldToScreen>(VN_SLOT_ConvertWorldToScreen);
    const vn_Vector3 target{1, 2, 3};
    int x = -1, y = -1;
    ASSERT_TRUE(toScreen(&target, &x, &y));
    // A point on the view axis projects to the viewport's centre whatever the opening angle: 640 /
    // 2 = 320 and 480 / 2 = 240. One pixel of slack allows for rounding to int.
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 240, 1);
    EXPECT_FALSE(toScreen(nullptr, &x, &y));
    player.scene = nullptr;
    EXPECT_FALSE(toScreen(&target, &x, &y));
    EXPECT_FALSE(toCamera(camera.get()));
}
