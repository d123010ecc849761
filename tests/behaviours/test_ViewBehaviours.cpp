// View kinds: the camera motion they load (its goal is the camera object's settings), View
// Rotate of 180 degrees mirroring the target about the eye, moves without time taken at once,
// a missing path leaving the eye, View Follow Object's dampening (1 exact, 25 the recursive
// mean), and behaviours deleted while their motion plays.
#include <cmath>

#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
class ViewKinds : public BehaviourTest
{
protected:
    vn_View& View() { return scene->View(-1); }
    void Trigger(vn_Animation* a, vn_Object* o)
    {
        SetIndex(a, 1, 1);
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, o, nullptr);
        ASSERT_TRUE(a->Started);
    }
};

TEST_F(ViewKinds, CameraMatchLoadsTheCamerasSettingsAsItsGoal)
{
    vn_Object* camera = Make(VN_OBJ_CAMERA, "Cam");
    D3DXMatrixTranslation(&camera->local, 10, 20, 30);
    vn_Animation* match = Add(camera, VN_BEH_VIEW_CAMERA_MATCH);
    Trigger(match, camera);
    View().Eye = D3DXVECTOR3(1, 2, 3);
    camera->EvaluateAnimations(true);
    EXPECT_FALSE(match->Started);
    const vn_ViewTransition& motion = scene->Transition();
    EXPECT_EQ(motion.mode, 1);
    EXPECT_EQ(motion.duration, 1000u);
    EXPECT_EQ(motion.start.eye, D3DXVECTOR3(1, 2, 3));
    D3DXVECTOR3 eye, target, up;
    float fov = 0, nearPlane = 0, farPlane = 0, height = 0;
    bool perspective = false;
    camera->GetCameraSettings(&perspective, &fov, &nearPlane, &farPlane, &eye, &target, &up, &height);
    EXPECT_EQ(motion.end.eye, eye);
    EXPECT_EQ(motion.end.target, target);
    EXPECT_EQ(motion.end.fieldOfView, fov);
    // The motion plays the scene's copy of the curve: deleting the behaviour leaves nothing behind.
    camera->RemoveAnimation(match);
    ASSERT_NE(motion.speedCurve, nullptr);
    EXPECT_GE(motion.speedCurve->Evaluate(1.0f, 1.0f), 0.0f);
}

TEST_F(ViewKinds, CameraMatchWithoutTimeSwitchesTheViewAtOnce)
{
    vn_Object* camera = Make(VN_OBJ_CAMERA, "Cam");
    D3DXMatrixTranslation(&camera->local, 10, 20, 30);
    camera->params->GetItem(0)->value.b = 0; // orthographic
    vn_Object* other = Make(VN_OBJ_BOX, "Switch");
    vn_Animation* match = Add(other, VN_BEH_VIEW_CAMERA_MATCH);
    Set(match, "Animate Time Sec", 0);
    match->params.GetItem(4)->SetFromText("Cam", 1.0f);
    Trigger(match, other);
    other->EvaluateAnimations(true);
    EXPECT_EQ(View().Perspective, 0);
    EXPECT_NEAR(View().Eye.x, 10.0f, 1e-4f);
    EXPECT_EQ(scene->Transition().mode, 0);
}

TEST_F(ViewKinds, CameraMatchOnAnythingButACameraWithoutANameWaits)
{
    vn_Object* box = Make(VN_OBJ_BOX, "Box");
    vn_Animation* match = Add(box, VN_BEH_VIEW_CAMERA_MATCH);
    Trigger(match, box);
    box->EvaluateAnimations(true);
    EXPECT_TRUE(match->Started);
    EXPECT_EQ(scene->Transition().mode, 0);
}

TEST_F(ViewKinds, ViewRotateOfAHalfTurnMirrorsTheTargetAboutTheEye)
{
    vn_Object* box = Make(VN_OBJ_BOX, "Box");
    vn_Animation* rotate = Add(box, VN_BEH_VIEW_ROTATE);
    Trigger(rotate, box);
    View().Eye = D3DXVECTOR3(1, 1, 1);
    View().Target = D3DXVECTOR3(4, 5, 1);
    box->EvaluateAnimations(true);
    EXPECT_EQ(scene->Transition().mode, 4);
    EXPECT_EQ(scene->Transition().duration, 2000u);
    EXPECT_NEAR(scene->Transition().end.target.z, 3.14159265f, 1e-5f);
    // The same at once.
    Set(rotate, "Animate Time Sec", 0);
    Trigger(rotate, box);
    box->EvaluateAnimations(true);
    EXPECT_NEAR(View().Target.x, -2.0f, 1e-4f);
    EXPECT_NEAR(View().Target.y, -3.0f, 1e-4f);
    EXPECT_NEAR(View().Target.z, 1.0f, 1e-4f);
    EXPECT_EQ(View().Eye, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(scene->Transition().mode, 0);
}

TEST_F(ViewKinds, FollowPathWithoutAPathLeavesTheEye)
{
    vn_Object* box = Make(VN_OBJ_BOX, "Box");
    vn_Animation* follow = Add(box, VN_BEH_VIEW_FOLLOW_PATH);
    follow->params.FindParam("Path")->SetFromText("Nowhere", 1.0f);
    Trigger(follow, box);
    View().Eye = D3DXVECTOR3(7, 7, 7);
    box->EvaluateAnimations(true);
    EXPECT_EQ(scene->Transition().mode, 0);
    EXPECT_EQ(View().Eye, D3DXVECTOR3(7, 7, 7));
    EXPECT_FALSE(follow->Started);
}

TEST_F(ViewKinds, FollowObjectDampening)
{
    vn_Object* car = Make(VN_OBJ_BOX, "Car");
    vn_Animation* follow = Add(car, VN_BEH_VIEW_FOLLOW_OBJECT);
    Set(follow, "Dampening amount", 1);
    Trigger(follow, car);
    D3DXVECTOR3 centre;
    car->GetPivotPoint(&centre, 5, true);
    car->EvaluateAnimations(true);
    // Behind the object on its X axis at "Distance from" 5, 5 above; the target 2 above.
    EXPECT_NEAR(View().Eye.x, centre.x + 5, 1e-4f);
    EXPECT_NEAR(View().Eye.z, centre.z + 5, 1e-4f);
    EXPECT_NEAR(View().Target.z, centre.z + 2, 1e-4f);

    // With 25 each frame goes 1/n of the way to the new sample.
    Set(follow, "Dampening amount", 25);
    car->EvaluateAnimations(true); // trail made afresh: the sample itself
    const float first = View().Eye.x;
    float expected = first;
    for (int n = 2; n <= 30; ++n)
    {
        D3DXMatrixTranslation(&car->local, float(n), 0, 0);
        car->ComputeBounds(true);
        car->GetPivotPoint(&centre, 5, true);
        car->EvaluateAnimations(true);
        const float sample = centre.x + 5;
        expected += (sample - expected) / float(std::min(n, 25));
        EXPECT_NEAR(View().Eye.x, expected, 1e-3f) << n;
    }
    // A damaged value below 1 holds one sample.
    Set(follow, "Dampening amount", 0);
    car->EvaluateAnimations(true);
    EXPECT_NEAR(View().Eye.x, centre.x + 5, 1e-4f);
}
} // namespace
