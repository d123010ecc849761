// test_EffectReader.cpp - effect texts in the forms files use, created and drawn: expressions and
// constructors as annotation and initial values, registers after parameters, SamplerState,
// matrix member swizzles, a shader that writes a global, vector casts to arrays, an asm vertex shader on the
// fixed-function pixel side, and techniques that this device cannot run skipped by validation.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "../fuzz/EffectSeedInclude.h"
#include "tests/d3dx9/EffectFixture.h"

using d3d9test::Near;

class EffectReader : public fxtest::EffectDeviceTest
{
};

TEST_F(EffectReader, ExpressionValuesRegistersAndSamplerStates)
{
    // Scale puts its register before the annotations and its initial value after them; Offset has
    // a register and annotations but no initial value. The pixel shader returns Scale as red and
    // the texture's green as green, so one pixel shows both.
    ID3DXEffect* effect = Create(R"(
float Scale : register(c4) < float UIMin = 12.0f / 13.0f; float4 UIDefault = float4(1.5f, 0, 0, 0);
                              string UIName = "Scale"; > = 2 * 0.25;
float4 Offset : register(c5) < bool UIHidden = true; >;
texture Map;
SamplerState MapSampler { Texture = <Map>; MinFilter = Point; };
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR { return float4(Scale, tex2D(MapSampler, float2(0.5, 0.5)).g, 0, 1); }
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)");
    ASSERT_NE(effect, nullptr);
    float scale = 0, minimum = 0;
    // The initial value is the expression 2 * 0.25, which has to be worked out to 0.5 when the
    // effect is created.
    ASSERT_EQ(effect->GetFloat("Scale", &scale), D3D_OK);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    // Parameters and annotations are both named by strings here: "Scale" serves as the handle of
    // the parameter that owns "UIMin".
    ASSERT_EQ(effect->GetFloat(effect->GetAnnotationByName("Scale", "UIMin"), &minimum), D3D_OK);
    EXPECT_FLOAT_EQ(minimum, 12.0f / 13.0f);
    D3DXVECTOR4 defaults;
    ASSERT_EQ(effect->GetVector(effect->GetAnnotationByName("Scale", "UIDefault"), &defaults), D3D_OK);
    EXPECT_FLOAT_EQ(defaults.x, 1.5f);
    BOOL hidden = FALSE;
    ASSERT_EQ(effect->GetBool(effect->GetAnnotationByName("Offset", "UIHidden"), &hidden), D3D_OK);
    EXPECT_TRUE(hidden);
    D3DXPARAMETER_DESC desc{};
    // A parameter declared with the SamplerState keyword must be reported as a plain sampler.
    ASSERT_EQ(effect->GetParameterDesc("MapSampler", &desc), D3D_OK);
    EXPECT_EQ(desc.Type, D3DXPT_SAMPLER);
    IDirect3DTexture9* map = Flat2D(0xFF00FF00);
    EXPECT_EQ(effect->SetTexture("Map", map), D3D_OK);
    D3DCOLOR middle = DrawnMiddle(effect);
    // Scale 0.5 gives red 0x80, the green texture gives 0xFF, and blue is the constant 0.
    EXPECT_TRUE(Near(middle, 0xFF80FF00, 2, false)) << std::hex << middle;
    EXPECT_EQ(effect->Release(), 0u);
    map->Release();
}

TEST_F(EffectReader, MatrixSwizzlesAndAShaderWritingAGlobal)
{
    ID3DXEffect* effect = Create(R"(
float4x4 View;
float4 Tint = {0, 0, 0, 1};
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR
{
    Tint.rg = View._m02_m12;           // the third column's first two rows
    Tint.b = View._33 * 0.5;           // from one: row 3, column 3
    return Tint;
}
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)");
    ASSERT_NE(effect, nullptr);
    // The constructor takes the elements row by row, so the third column reads 0.25, 0.75, 1, 0.
    // _m02 and _m12 count from zero and give 0.25 and 0.75; _33 counts from one and gives 1,
    // halved to 0.5. That makes 0x40, 0xBF and 0x80. A transposed matrix would leave red and green
    // at 0.
    D3DXMATRIX view(0, 0, 0.25f, 0, 0, 0, 0.75f, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(effect->SetMatrix("View", &view), D3D_OK);
    D3DCOLOR middle = DrawnMiddle(effect);
    EXPECT_TRUE(Near(middle, 0xFF40BF80, 2, false)) << std::hex << middle;
    // The parameter keeps the value set; the shader's write was its own.
    D3DXVECTOR4 tint;
    // The shader wrote 0.25 to red while drawing, so reading the initial 0 here tells the two
    // values apart.
    ASSERT_EQ(effect->GetVector("Tint", &tint), D3D_OK);
    EXPECT_EQ(tint.x, 0.0f);
    EXPECT_EQ(effect->Release(), 0u);
}

TEST_F(EffectReader, AssembledVertexShaderOnTheFixedFunctionPixelSide)
{
    // The colour travels from the parameter to the pixel without a pixel shader:
    // VertexShaderConstant[1] loads Colour into c1, the shader copies c1 to the diffuse output
    // oD0, and stage 0 selects Diffuse as its result. {0, 0.5, 1} therefore appears as 0x0080FF.
    ID3DXEffect* effect = Create(R"(
float4 Colour = {0, 0.5, 1, 1};
technique T
{
    pass P
    {
        ZEnable = false;
        CullMode = None;
        Lighting = false;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        VertexShaderConstant[1] = <Colour>;
        VertexShader = asm
        {
            vs_1_1
            dcl_position v0
            mov oPos, v0
            mov oD0, c1
        };
        PixelShader = NULL;
    }
}
)");
    ASSERT_NE(effect, nullptr);
    D3DXPASS_DESC pass{};
    ASSERT_EQ(effect->GetPassDesc(effect->GetPass("T", 0), &pass), D3D_OK);
    // The next call reads the tokens through this pointer, so the test stops if there are none.
    ASSERT_NE(pass.pVertexShaderFunction, nullptr);
    UINT count = 0;
    // With a null array the call reports just the number of inputs, which is one for the single
    // dcl_position.
    ASSERT_EQ(D3DXGetShaderInputSemantics(pass.pVertexShaderFunction, nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 1u);
    D3DCOLOR middle = DrawnMiddle(effect);
    EXPECT_TRUE(Near(middle, 0xFF0080FF, 2, false)) << std::hex << middle;
    IDirect3DVertexShader9* after = nullptr;
    device->GetVertexShader(&after);
    EXPECT_EQ(after, nullptr); // put back when the pass ended
    EXPECT_EQ(effect->Release(), 0u);
}

TEST_F(EffectReader, TechniquesThisDeviceCannotRunAreSkipped)
{
    // The order matters to the search below: the technique that cannot run comes first, so finding
    // the first valid one already means skipping it.
    ID3DXEffect* effect = Create(R"(
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 Red() : COLOR { return float4(1, 0, 0, 1); }
technique Newer { pass P { VertexShader = compile vs_4_0 VS(); PixelShader = compile ps_4_0 Red(); } }
technique PixelAssembly { pass P { PixelShader = asm { ps_1_1
    mov r0, v0 }; } }
technique Runs { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 Red(); } }
)");
    // One technique that fails to validate does not stop creation as long as others can run; the
    // last part of this test covers the case where none can.
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->ValidateTechnique("Newer"), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->ValidateTechnique("PixelAssembly"), D3D_OK); // translated
    EXPECT_EQ(effect->ValidateTechnique("Runs"), D3D_OK);
    D3DXHANDLE next = nullptr;
    ASSERT_EQ(effect->FindNextValidTechnique(nullptr, &next), D3D_OK);
    EXPECT_EQ(next, effect->GetTechniqueByName("PixelAssembly"));
    // next can be both the start and the result, because the handle is passed in by value before
    // the new one is written.
    ASSERT_EQ(effect->FindNextValidTechnique(next, &next), D3D_OK);
    EXPECT_EQ(next, effect->GetTechniqueByName("Runs"));
    // The end of the list is reported as S_FALSE, which is a success code, so a loop that tests
    // with SUCCEEDED would not stop on it; the null handle marks the end as well.
    EXPECT_EQ(effect->FindNextValidTechnique(next, &next), S_FALSE);
    EXPECT_EQ(next, nullptr);
    // A technique that does not validate does not draw something else.
    ASSERT_EQ(effect->SetTechnique("Newer"), D3D_OK);
    // SetTechnique and Begin both accept the technique, and the refusal comes from BeginPass. As
    // no pass was begun, End follows without EndPass.
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(effect->BeginPass(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->End(), D3D_OK);
    EXPECT_EQ(effect->Release(), 0u);

    // No technique that can draw: creation fails and says why.
    const char none[] = "float4 Red() : COLOR { return 1; }\n"
                        "technique Newer { pass P { PixelShader = compile ps_4_0 Red(); } }\n";
    // Calls D3DXCreateEffect directly because both the result code and the error text are checked.
    ID3DXEffect* failed = nullptr;
    LPD3DXBUFFER errors = nullptr;
    EXPECT_EQ(
        D3DXCreateEffect(device, none, UINT(strlen(none)), nullptr, nullptr, 0, nullptr, &failed, &errors),
        D3DERR_INVALIDCALL);
    EXPECT_NE(fxtest::Messages(errors).find("no technique"), std::string::npos) << fxtest::Messages(errors);
    if (errors) errors->Release();
}

// The effect fuzz target's seeds that are whole effects are created as the target creates them
// (its include file and macro list), so that the fuzzer starts from inputs that reach the link.
TEST_F(EffectReader, FuzzSeedsAreCreated)
{
    EffectSeedInclude include;
    const D3DXMACRO* macros = EffectSeedMacros();
    for (const char* name :
         {"skinning.fx", "post.fx", "extrude.fx", "two_pass.fx", "assembly.fx", "structs.fx"})
    {
        SCOPED_TRACE(name);
        // Binary mode keeps the bytes as they are in the file, with no newline translation. A file
        // that cannot be opened leaves the text empty, which the ASSERT below reports.
        std::ifstream in(std::string(VN_SOURCE_DIR) + "/tests/fuzz/corpus/effect/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        ASSERT_FALSE(text.empty());
        ID3DXEffect* effect = nullptr;
        LPD3DXBUFFER errors = nullptr;
        // EXPECT lets the remaining seeds run after one fails, so effect may still be null below
        // and is tested before its release.
        EXPECT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), macros, &include, 0, nullptr,
                                   &effect, &errors),
                  D3D_OK)
            << fxtest::Messages(errors);
        if (errors) errors->Release();
        if (effect) effect->Release();
    }
}

// A vector cast to an array, as skinning shaders write their weights and indices.
TEST_F(EffectReader, VectorCastToAnArray)
{
    // Both casts split a float4 into four elements, the second one converting to int as well. w[0]
    // is 0.25 and index[0] is 2, which picks the blue palette entry; w[1] is 0.5 with green; w[2]
    // + w[3] is 0.25 with index[2] = 0, red. The palette entries used have 0 in their last
    // component, so alpha is set to 1 separately.
    ID3DXEffect* effect = Create(R"(
float4 Weights = {0.25, 0.5, 0.125, 0.125};
float4 Indices = {2, 1, 0, 3};
float4 Palette[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
struct OUT { float4 Pos : POSITION; float4 Colour : COLOR0; };
OUT VS(float4 p : POSITION)
{
    OUT o;
    float w[4] = (float[4])Weights;
    int index[4] = (int[4]) Indices;
    o.Pos = p;
    o.Colour = w[0] * Palette[index[0]] + w[1] * Palette[index[1]] + (w[2] + w[3]) * Palette[index[2]];
    o.Colour.a = 1;
    return o;
}
float4 PS(float4 c : COLOR0) : COLOR { return c; }
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)");
    ASSERT_NE(effect, nullptr);
    // 0.25 blue, 0.5 green, 0.25 red
    D3DCOLOR middle = DrawnMiddle(effect);
    EXPECT_TRUE(Near(middle, 0xFF408040, 2, false)) << std::hex << middle;
    EXPECT_EQ(effect->Release(), 0u);
}
