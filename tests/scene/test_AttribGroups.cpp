// Attribute groups on the real device: a stage below 100 percent drawn as a second pass blended by
// its percent, and bump stages drawn once per bump light in both the material's pass and the bump
// pass (the device's draw counter), with the player's own lighting vertex shader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "d3dx9/EffectShader.h"
#include "tests/scene/DrawFixture.h"
#include "tests/scene/ImageFiles.h"

using scenetest::DrawTest;

namespace
{
std::string RenderFixtures()
{
    const char* root = getenv("VN_SOURCE_DIR");
    return std::string(root ? root : VN_SOURCE_DIR) + "/tests/fixtures/render/";
}

class AttribGroupsTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        images = std::make_unique<scenetest::ImageFiles>(device, RenderFixtures());
        scene->ResetRenderStates();
    }
    void TearDown() override
    {
        for (vn_Material* m : scene->materials)
            m->ClearStages();
        images.reset();
        if (player.lightingShader) player.lightingShader->Release();
        DrawTest::TearDown();
    }
    vn_TextureStage* AddStage(vn_Material* m, int kind, float percent)
    {
        vn_TextureStage* stage = m->AddNewStage();
        stage->kind = kind;
        stage->percent = percent;
        stage->imageName = "black.png";
        EXPECT_TRUE(stage->LoadImage());
        return stage;
    }
    // The player's tangent-space lighting shader, as the player assembles it.
    IDirect3DVertexShader9* LightingShader()
    {
        std::ifstream in(VN_SOURCE_DIR "/res/shaders/TangentLight.vsh");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LPD3DXBUFFER tokens = nullptr;
        EXPECT_EQ(D3DXAssembleShader(text.c_str(), UINT(text.size()), nullptr, nullptr, 0, &tokens, nullptr),
                  D3D_OK);
        if (!tokens) return nullptr;
        IDirect3DVertexShader9* shader = nullptr;
        EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(tokens->GetBufferPointer()), &shader),
                  D3D_OK);
        tokens->Release();
        return shader;
    }
    vn_Object* BumpLight(bool forBump)
    {
        vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
        light->flags |= VN_OF_VISIBLE;
        light->params->GetItem(4)->value.b = forBump; // "Apply to Bump Mapping"
        auto record = std::make_unique<vn_LightRecord>();
        record->light.Type = D3DLIGHT_DIRECTIONAL;
        record->light.Direction = {0, 1, 0};
        light->kindData = std::move(record);
        scene->InvalidateObjectLists();
        return light;
    }
    uint64_t DrawsOfAFrame()
    {
        Clear();
        const uint64_t before = pl_D3D9DrawCount(device);
        scene->ForgetCurrentMaterial();
        EXPECT_TRUE(scene->RenderView(0, true));
        return pl_D3D9DrawCount(device) - before;
    }
    std::unique_ptr<scenetest::ImageFiles> images;
};
} // namespace

// White lit paint under a black stage: at 50 percent the stage is a second pass blended by
// 127/255 (0x7F7F7F7F), leaving 255 x 128/255 = 128 of the white; a factor of 128 would leave 127.
TEST_F(AttribGroupsTest, AFiftyPercentStageIsASecondPassBlendedBy0x7F)
{
    scene->View(0).AmbientColor = 0x00FFFFFF;
    scene->View(0).SpecHighlights = 0;
    vn_Material* m = Material("Half", {1, 1, 1, 1}, {1, 1, 1, 1});
    vn_Object* square = MakeSquare(1.0f);
    square->SetMaterial(m, 0);
    const POINT centre = Screen(D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(DrawsOfAFrame(), 1u);
    EXPECT_EQ(Pixel(centre.x, centre.y), 0xFFFFFFu) << "the paint alone";
    vn_TextureStage* stage = AddStage(m, VN_STAGE_NORMAL, 50.0f);
    ASSERT_NE(stage->image, nullptr);
    EXPECT_EQ(DrawsOfAFrame(), 2u);
    EXPECT_EQ(Pixel(centre.x, centre.y), 0x808080u);
    DWORD factor = 0;
    device->GetRenderState(D3DRS_BLENDFACTOR, &factor);
    EXPECT_EQ(factor, 0xFFFFFFFFu) << "the pass puts the factor back";
    // At 100 percent the stage is in the material's own pass: one draw, the black texel.
    stage->percent = 100.0f;
    EXPECT_EQ(DrawsOfAFrame(), 1u);
    EXPECT_EQ(Pixel(centre.x, centre.y), 0u);
}

// A base stage and a bump stage: with two bump lights the material's pass draws twice and the
// bump pass twice more; a light not applied to bump mapping adds nothing; without any bump light
// each pass draws once (the light at the camera).
TEST_F(AttribGroupsTest, TwoBumpLightsDoubleBothPasses)
{
    player.bumpMapping = true;
    player.lightingShader = LightingShader();
    ASSERT_NE(player.lightingShader, nullptr);
    vn_Material* m = Material("Bumpy", {1, 1, 1, 1});
    AddStage(m, VN_STAGE_NORMAL, 100.0f);
    vn_TextureStage* bump = AddStage(m, VN_STAGE_BUMP, 100.0f);
    ASSERT_NE(bump->image, nullptr);
    MakeSquare(1.0f)->SetMaterial(m, 0);
    EXPECT_EQ(DrawsOfAFrame(), 2u) << "no bump light";
    BumpLight(false);
    EXPECT_EQ(DrawsOfAFrame(), 2u) << "a light not for bump mapping";
    BumpLight(true);
    BumpLight(true);
    EXPECT_EQ(DrawsOfAFrame(), 4u) << "two bump lights";
    IDirect3DVertexShader9* shader = nullptr;
    device->GetVertexShader(&shader);
    EXPECT_EQ(shader, nullptr) << "the fixed function is back after the bump pass";
    if (shader) shader->Release();
}
