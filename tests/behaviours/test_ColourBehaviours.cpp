// The colour and opacity kinds on the scene's records with a scripted clock: Material Opacity
// Adjust adding along a curve (held within 0..100), Material Power Change scaling the saved
// power and its reset, Opacity Adjust Object refusing objects without vertices, Ambient Color
// Change saving and restoring the view's colour.
#include "foundation/Curve.h"
#include "generators/Rebuild.h"
#include "scene/Materials.h"
#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
class ColourBehaviours : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        lamp = Make(VN_OBJ_BOX, "Lamp");
        glass = scene->CreateMaterial();
        glass->name = "Glass";
    }
    vn_Animation* OnMaterial(int kind)
    {
        vn_Animation* a = Add(lamp, kind);
        a->params.FindParam("Material")->SetFromText("Glass", 1.0f);
        SetIndex(a, 1, 1); // Triggered
        return a;
    }
    static void Linear(vn_Animation* a, const char* name, float from, float to)
    {
        vn_Curve* c = a->params.FindParam(name)->curve;
        ASSERT_NE(c, nullptr);
        c->type = 0;
        c->intParam = 200;
        c->SetPoints({{0.0f, 1.0f - from}, {1.0f, 1.0f - to}});
    }
    void Trigger(vn_Animation* a)
    {
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, lamp, nullptr);
    }
    bool Run(vn_Animation* a, uint32_t ms)
    {
        player.clock += ms;
        vn_AnimateFlags flags;
        bool rebuilt = false;
        return a->Animate(flags, rebuilt, lamp);
    }
    vn_Object* lamp = nullptr;
    vn_Material* glass = nullptr;
};

TEST_F(ColourBehaviours, MaterialOpacityAddRaisesByTheCurvesRiseHeldAt100)
{
    for (float start : {0.0f, 30.0f})
    {
        glass->opacity = start;
        vn_Animation* a = OnMaterial(VN_BEH_MATERIAL_OPACITY_ADJUST);
        Set(a, "Effect", 1); // Add
        Set(a, "Action", 1); // Stop at ends
        Linear(a, "Opacity", 0.0f, 1.0f);
        Trigger(a);
        for (int i = 0; i < 120; ++i)
            Run(a, 100);
        EXPECT_NEAR(glass->opacity, 100.0f, 0.5f) << start;
        lamp->RemoveAnimation(a);
    }
}

TEST_F(ColourBehaviours, ReplacingTheOpacityKeepsItAPercentage)
{
    vn_Animation* a = OnMaterial(VN_BEH_MATERIAL_OPACITY_ADJUST);
    Linear(a, "Opacity", 1.5f, 1.5f); // a curve above 1
    Trigger(a);
    Run(a, 10);
    Run(a, 10);
    EXPECT_EQ(glass->opacity, 100.0f);
}

TEST_F(ColourBehaviours, PowerChangeScalesTheSavedPowerAndTheResetRestoresIt)
{
    glass->deviceMaterial.Power = 40.0f;
    vn_Animation* a = OnMaterial(VN_BEH_MATERIAL_POWER_CHANGE);
    Linear(a, "Power", 0.5f, 0.5f);
    Trigger(a);
    Run(a, 10);
    Run(a, 10);
    EXPECT_FLOAT_EQ(glass->deviceMaterial.Power, 20.0f);
    Run(a, 10);
    EXPECT_FLOAT_EQ(glass->deviceMaterial.Power, 20.0f); // scaled from the saved power, not again
    bool rebuild = false, bounds = false;
    a->Reset(lamp, rebuild, bounds);
    EXPECT_FLOAT_EQ(glass->deviceMaterial.Power, 40.0f);
}

TEST_F(ColourBehaviours, OpacityAdjustObjectOnALightChangesNothing)
{
    vn_Object* light = Make(VN_OBJ_LIGHT, "Sun");
    vn_Animation* a = Add(light, VN_BEH_OPACITY_ADJUST_OBJECT);
    a->Start(0, light, false);
    const float before = light->opacity;
    vn_AnimateFlags flags;
    bool rebuilt = false;
    player.clock += 10;
    EXPECT_FALSE(a->Animate(flags, rebuilt, light));
    EXPECT_EQ(light->opacity, before);
    EXPECT_FALSE(light->flags & VN_OF_OWN_OPACITY);
}

TEST_F(ColourBehaviours, AmbientColourIsSavedAndPutBackByTheReset)
{
    vn_View& view = scene->View(-1);
    view.AmbientColor = 0x00112233;
    vn_Animation* a = Add(lamp, VN_BEH_AMBIENT_COLOR_CHANGE);
    SetIndex(a, 1, 1);
    Trigger(a);
    Run(a, 10);
    Run(a, 10);
    EXPECT_EQ(view.AmbientColor >> 24, 0xFFu); // a device colour, written with alpha 0xFF
    bool rebuild = false, bounds = false;
    a->Reset(lamp, rebuild, bounds);
    EXPECT_EQ(view.AmbientColor, 0x00112233u);
}

TEST_F(ColourBehaviours, SetObjectColorFadesEachChannelFromTheFirstVertex)
{
    qk_InstallGenerators();
    lamp->fvf |= D3DFVF_DIFFUSE;
    lamp->RebuildGeometry(-1, true, 1.0f);
    ASSERT_GE(lamp->diffuseOffset, 0);
    ASSERT_TRUE(lamp->LockVertices());
    for (uint32_t i = 0; i < lamp->vertexCount; ++i)
        lamp->SetVertexDiffuse(i, 0xFF204060); // r 0x20, g 0x40, b 0x60
    lamp->UnlockVertices(false);
    vn_Animation* a = Add(lamp, VN_BEH_SET_OBJECT_COLOR);
    SetIndex(a, 1, 1);
    Set(a, "Animate Time Sec", 2.0f);
    Set(a, "Color", float(0x00A08060)); // packed: r 0x60, g 0x80, b 0xA0
    Trigger(a);
    Run(a, 1000); // half way
    D3DCOLOR c = 0;
    ASSERT_TRUE(lamp->LockVertices());
    ASSERT_TRUE(lamp->GetVertexDiffuse(0, &c));
    lamp->UnlockVertices(false);
    auto channel = [](D3DCOLOR v, int shift) { return int((v >> shift) & 0xFF); };
    EXPECT_NEAR(channel(c, 16), (0x20 + 0x60) / 2, 1);
    EXPECT_NEAR(channel(c, 8), (0x40 + 0x80) / 2, 1);
    EXPECT_NEAR(channel(c, 0), (0x60 + 0xA0) / 2, 1);
    // With no duration the colour is set at once and the behaviour stops.
    Set(a, "Animate Time Sec", 0.0f);
    Run(a, 10);
    ASSERT_TRUE(lamp->LockVertices());
    ASSERT_TRUE(lamp->GetVertexDiffuse(0, &c));
    lamp->UnlockVertices(false);
    EXPECT_EQ(c & 0xFFFFFF, 0x6080A0u);
    EXPECT_FALSE(a->Started);
}

TEST_F(ColourBehaviours, ALensFlareLookedAtIsTheCurveAtOneAndBehindTheEyeAtZero)
{
    vn_View& view = scene->View(-1);
    view.Eye = D3DXVECTOR3(0, 0, -10);
    view.Target = D3DXVECTOR3(0, 0, 0);
    view.Up = D3DXVECTOR3(0, 1, 0);
    view.viewport.Width = 640;
    view.viewport.Height = 480;
    scene->SetupViewTransforms(-1); // the matrices; without a device it answers false
    vn_Object* sun = Make(VN_OBJ_BOX, "Sun");
    sun->physMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixTranslation(sun->physMatrix.get(), 0.0f, 0.0f, 5.0f);
    vn_Animation* a = Add(lamp, VN_BEH_LENS_FLARE);
    a->params.FindParam("Center")->SetFromText("Sun", 1.0f);
    Linear(a, "Opacity", 0.0f, 1.0f);
    SetIndex(a, 1, 1);
    Trigger(a);
    Run(a, 10);
    EXPECT_NEAR(lamp->opacity, 100.0f, 0.5f);
    EXPECT_TRUE(lamp->flags & VN_OF_OWN_OPACITY);
    D3DXMatrixTranslation(sun->physMatrix.get(), 0.0f, 0.0f, -30.0f); // behind the eye
    Run(a, 10);
    EXPECT_NEAR(lamp->opacity, 0.0f, 0.5f);
    // A centre at the ray's origin (no direction to it) counts as looked at.
    D3DXVECTOR3 origin, direction;
    ASSERT_TRUE(scene->ScreenPointToRay(&origin, &direction, 320, 240, scene->currentView, false));
    D3DXMatrixTranslation(sun->physMatrix.get(), origin.x, origin.y, origin.z);
    Run(a, 10);
    EXPECT_NEAR(lamp->opacity, 100.0f, 0.5f);
}
} // namespace
