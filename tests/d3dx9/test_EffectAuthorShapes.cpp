// test_EffectAuthorShapes.cpp - effects in the shapes their authors wrote for Direct3D 9's
// compiler (tests/fixtures/effects), drawn on the 640 x 480 device and probed: pow() of a negative
// base, arrays sized by named constants, a vertex shader beside the fixed-function pixel side,
// matrices in shader constant states read by assembly, lit(), the pixel position through an "in"
// parameter, pixel shader input arrays, round() of halves, DirectX 8 style assembly and
// three-component write masks.
#include <string>

#include "tests/d3dx9/EffectFixture.h"

using d3d9test::At;
using d3d9test::Near;

namespace
{
const D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
} // namespace

class EffectAuthorShapes : public fxtest::EffectDeviceTest
{
protected:
    ID3DXEffect* Load(const char* name)
    {
        const std::string text = fxtest::FixtureText(name);
        EXPECT_FALSE(text.empty()) << name;
        return Create(text);
    }
    // The technique validates, is chosen, and its passes draw the whole target; the pixels.
    std::vector<D3DCOLOR> DrawTechnique(ID3DXEffect* effect, const char* technique, bool textured = false)
    {
        D3DXHANDLE t = effect->GetTechniqueByName(technique);
        EXPECT_NE(t, nullptr) << technique;
        EXPECT_EQ(effect->ValidateTechnique(t), D3D_OK) << technique;
        EXPECT_EQ(effect->SetTechnique(t), D3D_OK) << technique;
        device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        if (textured)
            DrawPasses(effect, D3DFVF_XYZ | D3DFVF_TEX1, fxtest::kFullQuad, sizeof fxtest::kFullQuad[0]);
        else
            DrawPasses(effect, D3DFVF_XYZ, fxtest::kClipQuad, sizeof fxtest::kClipQuad[0]);
        return ReadBackBuffer();
    }
};

// pow(x, y) takes |x|: a dot product of -0.8 cubed gives 0.512, not NaN (black) or 0.
TEST_F(EffectAuthorShapes, PowOfANegativeBase)
{
    ID3DXEffect* effect = Load("pow_negative_base.fx");
    ASSERT_NE(effect, nullptr);
    effect->SetMatrix("WorldViewProj", &kIdentity);
    const std::vector<D3DCOLOR> px = DrawTechnique(effect, "Default");
    ASSERT_FALSE(px.empty());
    // 0.25 + 0.512 * 0.5 = 0.506.
    EXPECT_TRUE(Near(At(px, 320, 240), 0xFF818181, 2)) << std::hex << At(px, 320, 240);
    effect->Release();
}

// "static const int TapCount = 4; float2 TapOffsets[TapCount];": arrays of 4 and TapCount / 2
// elements, set through the array setters and drawn.
TEST_F(EffectAuthorShapes, ArraySizedByANamedConstant)
{
    ID3DXEffect* effect = Load("named_array_size.fx");
    ASSERT_NE(effect, nullptr);
    D3DXPARAMETER_DESC desc{};
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterByName(nullptr, "TapOffsets"), &desc), D3D_OK);
    EXPECT_EQ(desc.Elements, 4u);
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterByName(nullptr, "Bias"), &desc), D3D_OK);
    EXPECT_EQ(desc.Elements, 2u);
    IDirect3DTexture9* white = Flat2D(0xFFFFFFFF);
    effect->SetTexture("Scene", white);
    // Four taps of 0.125 over white: 0.5.
    std::vector<D3DCOLOR> px = DrawTechnique(effect, "Blur", true);
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(Near(At(px, 320, 240), 0xFF808080, 2)) << std::hex << At(px, 320, 240);
    // New weights and a bias in the second element reach the shader.
    const float weights[4] = {0.25f, 0.25f, 0.0f, 0.0f};
    const D3DXVECTOR4 bias[2] = {{0, 0, 0, 0}, {0.25f, 0, 0, 0}};
    EXPECT_EQ(effect->SetFloatArray("TapWeights", weights, 4), D3D_OK);
    EXPECT_EQ(effect->SetVectorArray("Bias", bias, 2), D3D_OK);
    px = DrawTechnique(effect, "Blur", true);
    EXPECT_TRUE(Near(At(px, 320, 240), 0xFFBF8080, 2)) << std::hex << At(px, 320, 240);
    effect->Release();
    white->Release();
}

// A vertex shader writing a float2 texture coordinate feeds the texture stages of the
// fixed-function pixel side: the texture is drawn (its left half red, right half blue).
TEST_F(EffectAuthorShapes, VertexShaderBesideFixedFunctionPixels)
{
    ID3DXEffect* effect = Load("vs_only_texcoord2.fx");
    ASSERT_NE(effect, nullptr);
    effect->SetMatrix("WorldViewProj", &kIdentity);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
    {
        D3DCOLOR* row = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch);
        row[0] = 0xFFFF0000, row[1] = 0xFF0000FF;
    }
    texture->UnlockRect(0);
    effect->SetTexture("Diffuse", texture);
    const std::vector<D3DCOLOR> px = DrawTechnique(effect, "Textured", true);
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(Near(At(px, 160, 240), 0xFFFF0000, 2)) << std::hex << At(px, 160, 240);
    EXPECT_TRUE(Near(At(px, 480, 240), 0xFF0000FF, 2)) << std::hex << At(px, 480, 240);
    effect->Release();
    texture->Release();
}

// Integer outputs reach the fixed-function pixel side as floats (an int4 diffuse colour draws
// magenta); an output it cannot read at all (a matrix) fails creation with a message, not the draw.
TEST_F(EffectAuthorShapes, VertexShaderOutputsForFixedFunctionPixels)
{
    ID3DXEffect* effect = Create(R"(
struct OUT { float4 Pos : POSITION; int4 Colour : COLOR0; };
OUT VS(float4 p : POSITION) { OUT o; o.Pos = p; o.Colour = int4(1, 0, 1, 1); return o; }
technique T { pass P { CullMode = None; Lighting = False; VertexShader = compile vs_2_0 VS();
    ColorOp[0] = SelectArg1; ColorArg1[0] = Diffuse; ColorOp[1] = Disable; } }
)");
    ASSERT_NE(effect, nullptr);
    const std::vector<D3DCOLOR> px = DrawTechnique(effect, "T");
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(Near(At(px, 320, 240), 0xFFFF00FF, 2)) << std::hex << At(px, 320, 240);
    effect->Release();
    const std::string messages = FailedMessages(R"(
struct OUT { float4 Pos : POSITION; float4x4 Frame : TEXCOORD0; };
OUT VS(float4 p : POSITION) { OUT o; o.Pos = p; o.Frame = float4x4(p, p, p, p); return o; }
technique T { pass P { VertexShader = compile vs_2_0 VS(); } }
)");
    EXPECT_NE(messages.find("TEXCOORD0"), std::string::npos) << messages;
}

// Matrices in VertexShaderConstant states go in as the registers assembly reads with m4x4: one
// column of the matrix each. A translation moves the quad into the right half.
TEST_F(EffectAuthorShapes, MatrixConstantsReadByAssembly)
{
    ID3DXEffect* effect = Load("toon_asm_constants.fx");
    ASSERT_NE(effect, nullptr);
    // Row vectors: x' = 0.5 x + 0.5.
    const D3DXMATRIX half(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
    effect->SetMatrix("WorldViewProj", &half);
    effect->SetMatrix("World", &kIdentity);
    const std::vector<D3DCOLOR> px = DrawTechnique(effect, "Outline");
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(Near(At(px, 160, 240), 0xFF000000, 2)) << std::hex << At(px, 160, 240);
    EXPECT_TRUE(Near(At(px, 480, 240), 0xFF0080FF, 2)) << std::hex << At(px, 480, 240);
    EXPECT_TRUE(Near(At(px, 480, 40), 0xFF0080FF, 2)) << std::hex << At(px, 480, 40);
    effect->Release();
}

// lit(n.l, n.h, m): specular (n.h)^m = 0.5^8, diffuse n.l = 0.5.
TEST_F(EffectAuthorShapes, LitRaisesTheSpecularToThePower)
{
    ID3DXEffect* effect = Load("lit_terrain.fx");
    ASSERT_NE(effect, nullptr);
    std::vector<D3DCOLOR> px = DrawTechnique(effect, "Terrain");
    ASSERT_FALSE(px.empty());
    // 0.5 x 0.5 + 0.0039 = 0.254.
    EXPECT_TRUE(Near(At(px, 320, 240), 0xFF414141, 1)) << std::hex << At(px, 320, 240);
    // Facing away from the light: no diffuse, no specular.
    const D3DXVECTOR4 away(0, 0, 1, 0);
    effect->SetVector("LightDir", &away);
    px = DrawTechnique(effect, "Terrain");
    EXPECT_TRUE(Near(At(px, 320, 240), 0xFF000000, 1)) << std::hex << At(px, 320, 240);
    effect->Release();
}

// The smaller shapes, one technique each.
TEST_F(EffectAuthorShapes, SmallerShapes)
{
    ID3DXEffect* effect = Load("small_shapes.fx");
    ASSERT_NE(effect, nullptr);
    struct Probe
    {
        const char* technique;
        UINT x, y;
        D3DCOLOR expected;
    } probes[] = {
        // VPOS through "in float2": whole-number pixel positions over the target's size.
        {"ScreenPosition", 320, 240, 0xFF808000},
        {"ScreenPosition", 64, 400, 0xFF1AD500},
        // Two registers of one input array, added: (0.25, 0.5, 0, 1).
        {"InputArray", 320, 240, 0xFF408000},
        // round(2.5) / 4, -round(-2.5) / 4, round(1.5) / 4.
        {"RoundHalves", 320, 240, 0xFFBFBF80},
        // An assembly vertex shader without dcl_ lines reads its position from v0.
        {"Dx8Assembly", 320, 240, 0xFF00FF80},
        // Three-component masks in both stages: (0.75, 0.3125, 0) + the vertex side's 0.25.
        {"ThreeComponentMasks", 320, 240, 0xFFFF8F40},
    };
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(p.technique);
        const std::vector<D3DCOLOR> px = DrawTechnique(effect, p.technique);
        ASSERT_FALSE(px.empty());
        EXPECT_TRUE(Near(At(px, p.x, p.y), p.expected, 2)) << std::hex << At(px, p.x, p.y);
    }
    effect->Release();
}
