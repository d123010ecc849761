// test_EffectStates.cpp - the fixed-function states an effect pass sets (texture stages, indexed
// sampler states, a light, the material, transforms, shader constants) drawn against the same
// draw set up by hand, and put back when the technique ends.
#include <cstring>
#include <string>

#include "tests/d3dx9/EffectFixture.h"

using d3d9test::At;
using d3d9test::Near;

namespace
{
// Draws one lit, textured quad twice into the same target, first with the states set by an effect
// pass and then with the same states set by direct device calls, and compares the two images. The
// effect draws first because the hand-made states stay on the device: in the other order, a pass
// that set nothing would still match. Between the two draws the device is read back to see that
// End restored what the pass had changed. The values in the effect text and those in the hand-made
// half mirror each other, so a change to one needs the same change to the other.
struct LitVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
// Direct3D reads the vertex as position, normal, then one texture coordinate pair, so the member
// order of LitVertex has to follow this code.
constexpr DWORD kLitFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// A quad in the middle of the target facing the viewer (normal towards -z).
const LitVertex kQuad[] = {{-0.5f, 0.5f, 0.5f, 0, 0, -1, 0, 0},
                           {0.5f, 0.5f, 0.5f, 0, 0, -1, 1, 0},
                           {-0.5f, -0.5f, 0.5f, 0, 0, -1, 0, 1},
                           {0.5f, -0.5f, 0.5f, 0, 0, -1, 1, 1}};

// The parameters carry their own defaults, which the pass reads through the angle brackets.
// Picture has no default, so the test must set it before drawing. The fourth row of World holds
// the translation, 0.25 along x.
const char kLitEffect[] = R"(
float4 LightColour = {1, 0.5, 0.25, 1};
float4x4 World = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0.25, 0, 0, 1};
float4x4 Identity = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4 Register = {0.125, 0.25, 0.5, 1};
texture Picture;
technique FixedFunction
{
    pass Lit
    {
        ZEnable = false;
        CullMode = None;
        Lighting = true;
        LightType[0] = Directional;
        LightDiffuse[0] = <LightColour>;
        LightDirection[0] = float4(0, 0, 1, 0);
        LightEnable[0] = true;
        MaterialDiffuse = {1, 1, 1, 1};
        MaterialAmbient = {0, 0, 0, 0};
        Ambient = 0;
        WorldTransform[0] = <World>;
        ViewTransform = <Identity>;
        ProjectionTransform = <Identity>;
        Texture[0] = <Picture>;
        MinFilter[0] = Point;
        MagFilter[0] = Point;
        AddressU[0] = Clamp;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = SelectArg1;
        AlphaArg1[0] = Texture;
        ColorOp[1] = Disable;
        VertexShaderConstant[4] = <Register>;
    }
}
)";
} // namespace

class EffectStates : public fxtest::EffectDeviceTest
{
protected:
    // Both halves of the test draw through here, so vertices, format and stride are the same and
    // only the device states can differ. Two strip triangles use the four vertices in the order
    // top left, top right, bottom left, bottom right.
    void Draw()
    {
        device->SetFVF(kLitFVF);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof kQuad[0]), D3D_OK);
    }
};

TEST_F(EffectStates, PassStatesDrawAsTheSameStatesSetByHand)
{
    ID3DXEffect* effect = nullptr;
    LPD3DXBUFFER errors = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, kLitEffect, UINT(strlen(kLitEffect)), nullptr, nullptr, 0, nullptr,
                               &effect, &errors),
              D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    IDirect3DTexture9* grey = Flat2D(0xFF808080);
    EXPECT_EQ(effect->SetTexture("Picture", grey), D3D_OK);
    // Lighting is on by default in Direct3D 9. Turning it off here gives the pass something to
    // change and End a value to put back that differs from the one the pass sets.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);

    // Through the effect.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    float constant[4] = {};
    device->GetVertexShaderConstantF(4, constant, 1);
    // Register is {0.125, 0.25, 0.5, 1}, so 0.5 in the third component shows that the pass has
    // already written it to constant 4.
    EXPECT_EQ(constant[2], 0.5f);
    Draw();
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    std::vector<D3DCOLOR> byEffect = ReadBackBuffer();

    // Put back at End.
    DWORD lighting = 1, op = 0;
    // The locals start at values the checks below would reject, so a getter that writes nothing
    // cannot pass for a restored state.
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    BOOL enabled = TRUE;
    device->GetLightEnable(0, &enabled);
    EXPECT_EQ(lighting, DWORD(FALSE));
    EXPECT_EQ(op, DWORD(D3DTOP_MODULATE));
    EXPECT_FALSE(enabled);
    device->GetVertexShaderConstantF(4, constant, 1);
    EXPECT_EQ(constant[2], 0.0f);
    D3DMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world.m[3][0], 0.0f);

    // By hand.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 0.5f, 0.25f, 1};
    // The light travels along +z and the quad's normal is -z, so the diffuse factor is exactly 1
    // and the light colour arrives undimmed.
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DMATRIX moved{}, identity{};
    for (int i = 0; i < 4; ++i)
        moved.m[i][i] = identity.m[i][i] = 1;
    // Row vectors put the translation in the fourth row. With identity view and projection, the
    // quad's x range goes from -0.5..0.5 to -0.25..0.75.
    moved.m[3][0] = 0.25f;
    device->SetTransform(D3DTS_WORLD, &moved);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    device->SetTexture(0, grey);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Draw();
    ASSERT_EQ(device->EndScene(), D3D_OK);
    std::vector<D3DCOLOR> byHand = ReadBackBuffer();

    ASSERT_EQ(byEffect.size(), byHand.size());
    ASSERT_FALSE(byEffect.empty());
    // Grey 0.5 x light (1, 0.5, 0.25), moved a quarter of the half width to the right.
    EXPECT_TRUE(Near(At(byHand, 400, 240), 0xFF804020, 2, false)) << std::hex << At(byHand, 400, 240);
    for (UINT y = 0; y < d3d9test::kHeight; y += 40)
        for (UINT x = 0; x < d3d9test::kWidth; x += 40)
            EXPECT_TRUE(Near(At(byEffect, x, y), At(byHand, x, y), 1, false)) << x << ", " << y;
    EXPECT_EQ(effect->Release(), 0u);
    grey->Release();
}
