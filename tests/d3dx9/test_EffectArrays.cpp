// test_EffectArrays.cpp - parameter arrays, shader arrays and compile arguments: a 59-matrix bone
// palette set with SetMatrixArray and drawn on skinned quads against the closed form, the array
// setters and getters, a shader array chosen by an integer parameter, shader-typed parameters,
// compile arguments and integer parameters reaching their shaders.
#include <cstring>
#include <string>

#include "tests/d3dx9/EffectFixture.h"

using d3d9test::At;
using d3d9test::Near;

namespace
{
// One vertex is 36 bytes: position at 0, weights at 12, indices at 20. kSkinElements repeats these
// offsets and the draws pass sizeof(SkinVertex) as the stride, so a changed field needs both to
// agree.
struct SkinVertex
{
    float x, y, z;
    float weights[2];
    float indices[4];
};

// The bone indices are declared as four floats, matching the float4 the vertex shader takes, and
// not as packed bytes.
const D3DVERTEXELEMENT9 kSkinElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
    {0, 20, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0},
    D3DDECL_END(),
};

// CurNumBones indexes vsArray, so 0 picks SkinVS(1) and 1 picks SkinVS(2). The one-bone shader
// halves the colour, which lets a pixel show which of the two drew it, apart from where the quad
// landed.
const char kSkinning[] = R"(
// The SDK's skinning pattern: a palette of 4x3 matrices, bones blended by weight.
float4x3 Bones[59] : WORLDMATRIXARRAY;
float4 Colour = float4(1.0f, 0.5f, 0, 1);
int CurNumBones = 0; // bones per vertex less one, as the array is indexed

struct VS_INPUT { float4 Pos : POSITION; float2 Weights : BLENDWEIGHT; float4 Indices : BLENDINDICES; };
struct VS_OUTPUT { float4 Pos : POSITION; float4 Diffuse : COLOR0; };

VS_OUTPUT SkinVS(VS_INPUT i, uniform int NumBones)
{
    VS_OUTPUT o;
    float3 p = mul(i.Pos, Bones[i.Indices.x]) * i.Weights.x;
    if (NumBones > 1) p += mul(i.Pos, Bones[i.Indices.y]) * i.Weights.y;
    o.Pos = float4(p, 1);
    o.Diffuse = Colour * (NumBones > 1 ? 1 : 0.5f);
    return o;
}
float4 PassPS(float4 c : COLOR0) : COLOR { return c; }

VertexShader vsArray[2] = { compile vs_2_0 SkinVS(1), compile vs_2_0 SkinVS(2) };
pixelshader psColour = compile ps_2_0 PassPS();

technique Skinning
{
    pass P0
    {
        ZEnable = false;
        CullMode = None;
        VertexShader = (vsArray[CurNumBones]);
        PixelShader = (psColour);
    }
}
)";
} // namespace

class EffectArrays : public fxtest::EffectDeviceTest
{
};

TEST_F(EffectArrays, BonePaletteSetWholeAndDrawnOnSkinnedQuads)
{
    ID3DXEffect* effect = Create(kSkinning);
    ASSERT_NE(effect, nullptr);
    D3DXPARAMETER_DESC desc{};
    ASSERT_EQ(effect->GetParameterDesc("Bones", &desc), D3D_OK);
    EXPECT_EQ(desc.Elements, 59u);
    EXPECT_EQ(desc.Rows, 4u);
    EXPECT_EQ(desc.Columns, 3u);
    // An element is 4 * 3 floats, 48 bytes, so the fourth column of a D3DXMATRIX is no part of the
    // parameter's size.
    EXPECT_EQ(desc.Bytes, 59u * 48u);

    // Bone b moves x by b / 58 of the clip width's half.
    D3DXMATRIX bones[59];
    // The translation sits in the fourth row, as mul(i.Pos, Bones[n]) treats the position as a row
    // vector. Bone 58 moves x by 1, bone 30 by about 0.517.
    for (int b = 0; b < 59; ++b)
        bones[b] = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(b) / 58.0f, 0, 0, 1);
    EXPECT_EQ(effect->SetMatrixArray("Bones", bones, 59), D3D_OK);
    // One matrix more than the array holds is refused. The values read back below are those of the
    // 59-matrix call.
    EXPECT_EQ(effect->SetMatrixArray("Bones", bones, 60), D3DERR_INVALIDCALL);
    D3DXMATRIX back[59];
    ASSERT_EQ(effect->GetMatrixArray("Bones", back, 59), D3D_OK);
    EXPECT_FLOAT_EQ(back[30].m[3][0], 30.0f / 58.0f);
    EXPECT_FLOAT_EQ(back[30].m[0][3], 0.0f); // a 4x3 matrix has no fourth column
    // Elements run from 0 to 58. The handle of one element works like that of a plain matrix
    // parameter, and 59 gives a null handle.
    D3DXHANDLE element = effect->GetParameterElement("Bones", 58);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(effect->GetParameterElement("Bones", 59), nullptr);
    D3DXMATRIX last;
    ASSERT_EQ(effect->GetMatrix(element, &last), D3D_OK);
    EXPECT_FLOAT_EQ(last.m[3][0], 1.0f);

    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(kSkinElements, &declaration), D3D_OK);
    // Quad A at x -1..-0.5 on bone 58 alone; quad B at x -1..-0.9 half on bone 10, half on 30.
    auto quad = [](float left, float right, float top, float bottom, float b0, float b1, float w0)
    {
        std::vector<SkinVertex> v;
        // Corners go top left, top right, bottom left, bottom right, the order a two-triangle
        // strip needs. The second weight is 1 - w0, so the two sum to 1.
        for (float y : {top, bottom})
            for (float x : {left, right})
                v.push_back({x, y, 0.5f, {w0, 1 - w0}, {b0, b1, 0, 0}});
        return v;
    };
    std::vector<SkinVertex> a = quad(-1, -0.5f, 1, 0, 58, 0, 1), b = quad(-1, -0.9f, 0, -1, 10, 30, 0.5f);
    // Set before BeginPass, which applies the pass's VertexShader state and so selects SkinVS(1)
    // for quad A.
    ASSERT_EQ(effect->SetInt("CurNumBones", 0), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetVertexDeclaration(declaration);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, a.data(), sizeof(SkinVertex)), D3D_OK);
    // The second quad blends two bones: the array's other shader, chosen inside the pass.
    EXPECT_EQ(effect->SetInt("CurNumBones", 1), D3D_OK);
    // A parameter changed inside a pass reaches the device with CommitChanges. Without it quad B
    // would be drawn by the one-bone shader, with half of bone 10's result and half the colour.
    EXPECT_EQ(effect->CommitChanges(), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, b.data(), sizeof(SkinVertex)), D3D_OK);
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // A: moved by 1 to x 0..0.5 = pixels 320..480, top half, at half colour (one bone).
    EXPECT_TRUE(Near(At(pixels, 400, 120), 0xFF804000, 2, false)) << std::hex << At(pixels, 400, 120);
    // Quad A would cover x 0..160 if its bone had not moved it, so this point must still show the
    // clear colour.
    EXPECT_TRUE(Near(At(pixels, 80, 120), 0xFF000000, 1, false)) << std::hex << At(pixels, 80, 120);
    // B: moved by (10 + 30) / 2 / 58 to x -0.655..-0.555 = pixels 110..142, bottom half, whole colour.
    EXPECT_TRUE(Near(At(pixels, 126, 360), 0xFFFF8000, 2, false)) << std::hex << At(pixels, 126, 360);
    // Unmoved, quad B would cover x 0..32. The next probe, at 150, lies just past its right edge
    // at 142, so together they catch a wrong shift in either direction.
    EXPECT_TRUE(Near(At(pixels, 20, 360), 0xFF000000, 1, false)) << std::hex << At(pixels, 20, 360);
    EXPECT_TRUE(Near(At(pixels, 150, 360), 0xFF000000, 1, false)) << std::hex << At(pixels, 150, 360);
    declaration->Release();
    EXPECT_EQ(effect->Release(), 0u);
}

// The packed, vector, transposed and byte forms of the array calls, with their bounds.
TEST_F(EffectArrays, SettersAndGettersOfEveryForm)
{
    // The initialisers mix plain lists, constructors, a nested brace list and constant arithmetic;
    // the getters below check what each form left as the default value.
    ID3DXEffect* effect = Create(R"(
float Kernel[5] = {1, 2, 3, 4, 5};
float4 Lights[3] = {float4(1, 0, 0, 1), float4(0, 1, 0, 1), {0, 0, 1, 1}};
float3x2 Pairs[2];
int Counts[3] = {7, 8, 9};
bool Flags[2] = {true, false};
float Ratio = 12.0f / 13.0f;
float4 Scaled = float4(1.5f, 0, 0, 0) * 2;
technique T { pass P { } }
)");
    ASSERT_NE(effect, nullptr);
    float kernel[5] = {};
    ASSERT_EQ(effect->GetFloatArray("Kernel", kernel, 5), D3D_OK);
    EXPECT_EQ(kernel[4], 5.0f);
    EXPECT_EQ(effect->GetFloatArray("Kernel", kernel, 6), D3DERR_INVALIDCALL);
    const float set[3] = {9, 8, 7};
    // A count below the array's length writes just the leading elements: Kernel becomes 9, 8, 7,
    // 4, 5.
    EXPECT_EQ(effect->SetFloatArray("Kernel", set, 3), D3D_OK);
    ASSERT_EQ(effect->GetFloatArray("Kernel", kernel, 5), D3D_OK);
    EXPECT_EQ(kernel[0], 9.0f);
    EXPECT_EQ(kernel[3], 4.0f);

    D3DXVECTOR4 lights[3];
    ASSERT_EQ(effect->GetVectorArray("Lights", lights, 3), D3D_OK);
    EXPECT_EQ(lights[1].y, 1.0f);
    EXPECT_EQ(lights[2].z, 1.0f);
    D3DXVECTOR4 one(0.5f, 0.25f, 0, 1);
    // Setting through an element's handle changes that element alone, so Lights[0] keeps its
    // default.
    EXPECT_EQ(effect->SetVector(effect->GetParameterElement("Lights", 2), &one), D3D_OK);
    ASSERT_EQ(effect->GetVectorArray("Lights", lights, 3), D3D_OK);
    EXPECT_EQ(lights[2].x, 0.5f);
    EXPECT_EQ(lights[0].x, 1.0f);

    // The used 3x2 corner of m has the rows (1, 2), (3, 4), (5, 6). Stored transposed, Pairs[0]
    // becomes (1, 3), (2, 4), (0, 0).
    D3DXMATRIX m(1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0, 0, 0, 0, 0), t;
    EXPECT_EQ(effect->SetMatrixTransposeArray("Pairs", &m, 1), D3D_OK);
    ASSERT_EQ(effect->GetMatrixArray("Pairs", &t, 1), D3D_OK);
    EXPECT_EQ(t.m[0][1], 3.0f); // the transposed form took m's column 0 as row 0
    const D3DXMATRIX* pointers[2] = {&m, &m};
    // The pointer form takes one address per matrix, and both may name the same one. It stores m
    // untransposed, so the transposed read below finds m's 2 from row 0, column 1 at row 1, column
    // 0.
    EXPECT_EQ(effect->SetMatrixPointerArray("Pairs", pointers, 2), D3D_OK);
    ASSERT_EQ(effect->GetMatrixTransposeArray("Pairs", &t, 1), D3D_OK);
    EXPECT_EQ(t.m[1][0], 2.0f);

    INT counts[3] = {};
    ASSERT_EQ(effect->GetIntArray("Counts", counts, 3), D3D_OK);
    EXPECT_EQ(counts[2], 9);
    BOOL flags[2] = {};
    ASSERT_EQ(effect->GetBoolArray("Flags", flags, 2), D3D_OK);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    const INT bytes[3] = {1, 2, 3};
    // SetValue counts bytes and not elements: three INTs are 12 bytes, and the 16 tried below
    // exceed the parameter and are refused.
    EXPECT_EQ(effect->SetValue("Counts", bytes, sizeof bytes), D3D_OK);
    INT out[3] = {};
    ASSERT_EQ(effect->GetValue("Counts", out, sizeof out), D3D_OK);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(effect->SetValue("Counts", bytes, 16), D3DERR_INVALIDCALL);

    float ratio = 0;
    ASSERT_EQ(effect->GetFloat("Ratio", &ratio), D3D_OK);
    // Both operands are floats, so the default is about 0.923; an integer division would leave 0.
    EXPECT_FLOAT_EQ(ratio, 12.0f / 13.0f);
    D3DXVECTOR4 scaled;
    ASSERT_EQ(effect->GetVector("Scaled", &scaled), D3D_OK);
    EXPECT_EQ(scaled.x, 3.0f);
    EXPECT_EQ(effect->Release(), 0u);
}

// Integer and bool parameters reach the shader as the integers they are; compile arguments bind
// the function's uniform parameters.
TEST_F(EffectArrays, IntegerParametersAndCompileArguments)
{
    // Each colour channel answers for something different: red for Mode == 2 and the argument
    // scale, green for Bright, blue for the argument blue. PS(0.5, true) binds the uniform
    // parameters in the order they are declared.
    ID3DXEffect* effect = Create(R"(
int Mode = 2;
bool Bright = true;
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS(uniform float scale, uniform bool blue) : COLOR
{
    float4 c = Mode == 2 ? float4(scale, 0, 0, 1) : float4(0, 0, 0, 1);
    if (blue) c.b = 1;
    if (Bright) c.g = 0.5;
    return c;
}
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(0.5, true); } }
)");
    ASSERT_NE(effect, nullptr);
    D3DCOLOR middle = DrawnMiddle(effect);
    // Red 0.5, green 0.5 and blue 1 give 80 80 FF. If Mode did not compare equal to 2, red would
    // be 0.
    EXPECT_TRUE(Near(middle, 0xFF8080FF, 2, false)) << std::hex << middle;
    EXPECT_EQ(effect->Release(), 0u);
}
