// Material effects: semantics bound by class, matrices against GLM, adjustable values from
// annotations, the stash round trip, effect names by the scene rule, and a world-view-projection
// effect that draws as fixed function does.
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <unistd.h>

#include <climits>
#include <cstring>

#include "foundation/AppContext.h"
#include "images/ImageMgr.h"
#include "scene/Shaders.h"
#include "tests/scene/DrawFixture.h"

namespace
{
// Checks material effects by loading small effect files from the source tree and reading back what
// an effect holds or draws. Most tests give a material its effect first, then look at its handles
// and adjustable values, or run Begin and End and compare the matrices bound. The setup publishes
// the fixture's device and image manager in the application's global facts and moves the process
// into the effects folder, so the bare file names used below resolve. The teardown undoes all of
// that, because the working folder and the global facts outlive a single test.
class ShaderTest : public scenetest::DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        qk_App().deviceFacts.imageMgr = &images;
        qk_App().deviceFacts.device = device;
        char here[PATH_MAX] = {};
        ASSERT_TRUE(getcwd(here, sizeof here));
        // Kept before the move below, since TearDown needs the starting folder to go back to.
        cwd = here;
        ASSERT_EQ(chdir((std::string(VN_SOURCE_DIR) + "/tests/fixtures/effects").c_str()), 0);
    }
    void TearDown() override
    {
        // An EXPECT rather than an ASSERT: a failed return is reported, yet the base teardown and
        // the clearing of the global pointers still run.
        EXPECT_EQ(chdir(cwd.c_str()), 0);
        DrawTest::TearDown();
        // The image manager is a member of the fixture and dies with it, so the global pointer
        // must not outlast the test.
        qk_App().deviceFacts.imageMgr = nullptr;
        qk_App().deviceFacts.device = nullptr;
    }
    // Names the effect file on the material and lets the draw-time lookup make the effect; a
    // failure prints the effect's log. ASSERT macros cannot be used in a function that returns a
    // value, so callers repeat the check as a fatal one before they use the result.
    vn_MaterialEffect* Effect(vn_Material* m)
    {
        m->effectFile = "material_semantics.fx";
        vn_MaterialEffect* fx = qk_MaterialEffectForDraw(m, scene);
        EXPECT_TRUE(fx && fx->effect) << (fx ? fx->log : "");
        return fx;
    }
    // The match is exact and case-sensitive; null means that no adjustable value has the name.
    vn_Param* Adjustable(vn_MaterialEffect* fx, const char* name)
    {
        for (int i = 0; i < fx->adjustableParams->Count(); ++i)
            if (vn_Param* p = fx->adjustableParams->GetItem(i); std::strcmp(p->definition->name, name) == 0)
                return p;
        return nullptr;
    }
    std::string cwd;
    CImageMgr images;
};

glm::mat4 Glm(const D3DXMATRIX& m)
{
    // The translation in _41 is the thirteenth float, which GLM takes as row 0 of column 3.
    // Transposing also reverses products, so world times view in D3DX is written V * W in the
    // tests.
    return glm::make_mat4(&m._11); // the transpose: GLM reads columns
}
} // namespace

TEST_F(ShaderTest, SemanticsBindByClassAndAnnotationsMakeAdjustableValues)
{
    vn_Material* m = Material("Fx", {1, 1, 1, 1});
    vn_MaterialEffect* fx = Effect(m);
    ASSERT_TRUE(fx && fx->effect);
    for (int slot = 0; slot < VN_FX_SLOT_COUNT; ++slot)
        EXPECT_NE(fx->handles[slot], nullptr) << slot;
    D3DXPARAMETER_DESC d{};
    fx->effect->GetParameterDesc(fx->handles[VN_FX_WORLDVIEWPROJECTION], &d);
    EXPECT_STREQ(d.Name, "Wvp") << "the vector of that semantic is not bound";
    ASSERT_EQ(fx->adjustableParams->Count(), 2) << "XFile and the matrices are never adjustable";
    vn_Param* slider = Adjustable(fx, "Bumpiness");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->valueType, VN_PT_FLOAT);
    EXPECT_STREQ(slider->definition->defaultText, "0.250000");
    EXPECT_FLOAT_EQ(slider->definition->maximum, 2.0f);
    vn_Param* tint = Adjustable(fx, "Tint");
    ASSERT_NE(tint, nullptr);
    EXPECT_STREQ(tint->definition->defaultText, "255,127,0");
    // Red is in the low byte: 255 is FF, green 127 is 7F and blue is 0, giving 0x00007FFF. Green
    // is 127 because 0.5 * 255 = 127.5 loses its fraction.
    EXPECT_EQ(tint->value.color, 0x00007FFFu);
    EXPECT_EQ(fx->techniqueNames, std::vector<std::string>{"Plain"});
    // The texture function filled a 64 x 64 image.
    ASSERT_EQ(fx->boundImages.size(), 1u);
    EXPECT_EQ(fx->boundImages[0]->width, 64);
    EXPECT_STREQ(fx->boundImages[0]->name, "Shader_Text");
}

TEST_F(ShaderTest, BeginSetsMatricesAsGlmComputesThemAndTheColourKeepsItsW)
{
    vn_Material* m = Material("Fx", {1, 1, 1, 1});
    vn_Object* o = MakeSquare(0.5f);
    vn_MaterialEffect* fx = Effect(m);
    ASSERT_TRUE(fx && fx->effect);
    D3DXMATRIX world;
    D3DXMatrixRotationYawPitchRoll(&world, 0.3f, 0.2f, 0.1f);
    // For a pure rotation the inverse transpose equals the matrix itself, so the translation is
    // what lets the test tell the two apart.
    world._41 = 1.5f;
    scene->SetWorldTransform(world);
    EXPECT_FALSE(fx->Begin(nullptr, m, 4, o)) << "view outside 0..3";
    EXPECT_FALSE(fx->Begin(nullptr, m, 0, nullptr)) << "no object";
    UINT passes = 0;
    ASSERT_TRUE(fx->Begin(&passes, m, 0, o));
    EXPECT_EQ(passes, 1u);
    const vn_View& v = scene->View(0);
    // Both sides are compared as sixteen floats in memory order, the same reading Glm uses, so no
    // further transpose is needed. The ASSERT inside leaves only this lambda, and the remaining
    // slots are still checked.
    auto expect = [&](vn_EffectSlot slot, const glm::mat4& e)
    {
        D3DXMATRIX got;
        ASSERT_EQ(fx->effect->GetMatrix(fx->handles[slot], &got), D3D_OK);
        const float* g = &got._11;
        const float* x = glm::value_ptr(e);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(g[i], x[i], 1e-4f) << slot << " element " << i;
    };
    const glm::mat4 W = Glm(world), V = Glm(v.viewMatrix), P = Glm(v.perspectiveProjection);
    expect(VN_FX_WORLDVIEW, V * W);
    expect(VN_FX_WORLDVIEWINVERSE, glm::inverse(V * W));
    expect(VN_FX_WORLDVIEWINVERSETRANSPOSE, glm::transpose(glm::inverse(V * W)));
    expect(VN_FX_VIEWINVERSE, glm::inverse(V));
    expect(VN_FX_WORLDINVERSETRANSPOSE, glm::transpose(glm::inverse(W)));
    expect(VN_FX_WORLDVIEWPROJECTION, P * V * W);
    D3DXVECTOR4 c;
    fx->effect->GetVector(fx->handles[VN_FX_POSITION], &c);
    EXPECT_EQ(c, D3DXVECTOR4(v.Eye.x, v.Eye.y, v.Eye.z, 0));
    // The colour (1, 0.5, 0) arrives as 255, 127, 0 over 255 with w as the effect has it.
    D3DXVECTOR4 tint;
    fx->effect->GetVector("Tint", &tint);
    EXPECT_NEAR(tint.y, 127.0f / 255.0f, 1e-6f);
    EXPECT_EQ(tint.w, 1.0f);
    EXPECT_TRUE(fx->BeginPass(0));
    EXPECT_TRUE(fx->End());
    EXPECT_FALSE(fx->End()) << "nothing begun";
    // A singular world binds the identity inverse.
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    scene->SetWorldTransform(flat);
    ASSERT_TRUE(fx->Begin(&passes, m, 0, o));
    D3DXMATRIX inverse;
    fx->effect->GetMatrix(fx->handles[VN_FX_WORLDINVERSE], &inverse);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // A byte comparison, so the identity has to be exact; even a negative zero would fail.
    EXPECT_EQ(std::memcmp(&inverse, &identity, sizeof identity), 0);
    fx->End();
}

TEST_F(ShaderTest, TheStashKeepsTheValuesAcrossAReCreation)
{
    vn_Material* m = Material("Fx", {1, 1, 1, 1});
    vn_MaterialEffect* fx = Effect(m);
    ASSERT_TRUE(fx && fx->effect);
    // More digits than the stash keeps: the line holds six decimals, 0.123457, and that rounded
    // value is what the restore is checked against.
    Adjustable(fx, "Bumpiness")->value.f = 0.1234567f;
    Adjustable(fx, "Tint")->value.color = 0x000080FF;
    qk_StashMaterialEffects(scene);
    EXPECT_EQ(qk_MaterialEffectOf(m), nullptr);
    // A zero component is written as nothing: 0x000080FF is red 255, green 128, blue 0, so the
    // line ends at the comma after 128.
    EXPECT_EQ(m->effectStash, (std::vector<std::string>{"Bumpiness,0.123457", "Tint,255,128,"}));
    qk_RestoreMaterialEffects(scene);
    ASSERT_NE(qk_MaterialEffectOf(m), nullptr);
    // The effect is looked up again from the material, because the stash took the earlier one away
    // and fx no longer stands for it.
    EXPECT_FLOAT_EQ(Adjustable(qk_MaterialEffectOf(m), "Bumpiness")->value.f, 0.123457f);
    EXPECT_EQ(Adjustable(qk_MaterialEffectOf(m), "Tint")->value.color, 0x000080FFu);
    EXPECT_EQ(m->effectStash.size(), 2u) << "kept by the restore";
    // A "y" line's name matches exactly; a line of 0 reads back as 0.
    EXPECT_FALSE(qk_MaterialEffectOf(m)->ApplyStashLine("bumpiness,0.75"));
    EXPECT_TRUE(qk_MaterialEffectOf(m)->ApplyStashLine("Bumpiness,"));
    EXPECT_EQ(Adjustable(qk_MaterialEffectOf(m), "Bumpiness")->value.f, 0.0f);
    // A stash line longer than any fixed buffer is kept whole.
    std::string longName(700, 'n');
    EXPECT_FALSE(qk_MaterialEffectOf(m)->ApplyStashLine(longName + ",1"));
}

TEST_F(ShaderTest, EffectNamesFollowTheSceneRule)
{
    vn_MaterialEffect fx(scene);
    EXPECT_FALSE(
        fx.LoadEffectFile((std::string(VN_SOURCE_DIR) + "/tests/fixtures/effects/two_pass.fx").c_str()))
        << "an absolute name";
    // This path and the absolute one both lead to a file that exists, the same one the bare name
    // opens next. They are refused for their form and not because nothing is there.
    EXPECT_FALSE(fx.LoadEffectFile("../effects/two_pass.fx")) << "climbing out";
    EXPECT_TRUE(fx.LoadEffectFile("two_pass.fx"));
}

TEST_F(ShaderTest, AWorldViewProjectionEffectDrawsAsFixedFunction)
{
    scene->View(0).Lighting = 0;
    vn_Material* plain = Material("Plain", {1, 1, 1, 1});
    vn_Material* fxMaterial = Material("Fx", {1, 1, 1, 1});
    fxMaterial->effectFile = "material_semantics.fx";
    // An emissive white material saturates to white however it is lit, as the effect's pixels are.
    plain->deviceMaterial.Emissive = {1, 1, 1, 1};
    vn_Object* o = MakeSquare(0.8f, 0, 0.3f, 0.2f);
    o->SetMaterial(plain, 0);
    scene->ApplyViewRenderStates(0);
    Clear();
    ASSERT_TRUE(o->Draw(0, true, false));
    const std::vector<D3DCOLOR> fixed = Pixels();
    o->SetMaterial(fxMaterial, 0);
    // Makes the second draw set its material up afresh instead of relying on what the first draw
    // left current.
    scene->ForgetCurrentMaterial();
    Clear();
    ASSERT_TRUE(o->Draw(0, true, false));
    vn_MaterialEffect* fx = qk_MaterialEffectOf(fxMaterial);
    ASSERT_TRUE(fx && fx->effect) << (fx ? fx->log : "");
    const std::vector<D3DCOLOR> effect = Pixels();
    size_t covered = 0, differ = 0;
    for (size_t i = 0; i < fixed.size(); ++i)
    {
        // Two blank pictures would also agree everywhere, so the pixels the square covers are
        // counted as well and must pass 1000.
        covered += fixed[i] != 0;
        differ += fixed[i] != effect[i];
    }
    EXPECT_GT(covered, 1000u);
    EXPECT_EQ(differ, 0u);
}
