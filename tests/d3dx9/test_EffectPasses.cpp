// test_EffectPasses.cpp - effects written in the styles effect files use, drawn on the 640 x 480
// device and probed: samplers of several kinds each on its own unit, a vertex-output struct read
// whole by the pixel shader, pixel-shader-only and vertex-shader-only passes joined with the
// fixed-function side, and passes whose programs cannot link failing at creation.
#include <cstring>
#include <string>

#include "tests/d3dx9/EffectFixture.h"

using d3d9test::At;
using d3d9test::Near;

using fxtest::kFullQuad;
using fxtest::QuadVertex;

using fxtest::Messages;

class EffectPasses : public fxtest::EffectDeviceTest
{
};

// Four samplers (2D at a register, cube, volume, 2D by order): each channel of the result comes
// from another one, so a sampler on another's unit shows as a wrong channel.
TEST_F(EffectPasses, EachSamplerReadsItsOwnTexture)
{
    const std::string text = R"(
texture RedMap;
texture GreenCube;
texture BlueVolume;
texture QuarterMap;
sampler2D Red : register(s3) = sampler_state { Texture = <RedMap>; MinFilter = Point; MagFilter = Point; };
samplerCUBE Green = sampler_state { Texture = <GreenCube>; };
sampler3D Blue = sampler_state { Texture = (BlueVolume); };
sampler Quarter { Texture = <QuarterMap>; AddressU = Clamp; };

struct VS_OUT { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };
VS_OUT VS(float4 p : POSITION, float2 t : TEXCOORD0) { VS_OUT o; o.Pos = p; o.Tex = t; return o; }
float4 PS(VS_OUT i) : COLOR
{
    float r = tex2D(Red, i.Tex).r * tex2D(Quarter, i.Tex).r * 2;
    return float4(r, texCUBE(Green, float3(1, i.Tex)).g, tex3D(Blue, float3(i.Tex, 0.5)).b, 1);
}
technique Samplers { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
    ID3DXEffect* effect = Create(text);
    ASSERT_NE(effect, nullptr);
    IDirect3DTexture9* red = Flat2D(0xFFFF0000);
    IDirect3DCubeTexture9* green = FlatCube(0xFF00FF00);
    IDirect3DVolumeTexture9* blue = FlatVolume(0xFF0000FF);
    IDirect3DTexture9* quarter = Flat2D(0xFF404040);
    EXPECT_EQ(effect->SetTexture("RedMap", red), D3D_OK);
    EXPECT_EQ(effect->SetTexture("GreenCube", green), D3D_OK);
    EXPECT_EQ(effect->SetTexture("BlueVolume", blue), D3D_OK);
    EXPECT_EQ(effect->SetTexture("QuarterMap", quarter), D3D_OK);
    DrawPasses(effect, D3DFVF_XYZ | D3DFVF_TEX1, kFullQuad, sizeof kFullQuad[0]);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // Red 1 x quarter 0.25 x 2 = 0.5; green and blue whole.
    EXPECT_TRUE(Near(At(pixels, 320, 240), 0xFF80FFFF, 3, false)) << std::hex << At(pixels, 320, 240);
    EXPECT_EQ(effect->Release(), 0u);
    red->Release(), green->Release(), blue->Release(), quarter->Release();
}

// The common pattern: the pixel shader takes the vertex shader's output struct, POSITION member
// included; an input the vertex side does not write reads zero; ps_3_0's VPOS is the pixel.
TEST_F(EffectPasses, PixelShaderReadsTheVertexOutputStruct)
{
    const std::string text = R"(
struct VS_OUTPUT
{
    float4 Position : POSITION;
    float4 Colour   : COLOR0;
    float2 Tex      : TEXCOORD0;
};
struct PS_INPUT
{
    float4 Position : POSITION;
    float4 Colour   : COLOR0;
    float2 Tex      : TEXCOORD0;
    float4 Unwritten : TEXCOORD5;
};
VS_OUTPUT VS(float4 p : POSITION, float2 t : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Position = p;
    o.Colour = float4(0.25, 0.5, 0.75, 1);
    o.Tex = t;
    return o;
}
float4 PS(VS_OUTPUT i) : COLOR { return i.Colour + i.Position * 0; }
float4 PSUnwritten(PS_INPUT i) : COLOR { return i.Colour + i.Unwritten; }
float4 PSPosition(float2 vpos : VPOS) : COLOR { return float4(vpos.x / 1024, vpos.y / 1024, 0, 1); }
technique Whole { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
technique Unwritten { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSUnwritten(); } }
technique Position { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPosition(); } }
)";
    ID3DXEffect* effect = Create(text);
    ASSERT_NE(effect, nullptr);
    for (const char* technique : {"Whole", "Unwritten"})
    {
        SCOPED_TRACE(technique);
        EXPECT_EQ(effect->SetTechnique(technique), D3D_OK);
        DrawPasses(effect, D3DFVF_XYZ | D3DFVF_TEX1, kFullQuad, sizeof kFullQuad[0]);
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(Near(At(pixels, 100, 100), 0xFF4080BF, 2, false)) << std::hex << At(pixels, 100, 100);
    }
    EXPECT_EQ(effect->SetTechnique("Position"), D3D_OK);
    DrawPasses(effect, D3DFVF_XYZ | D3DFVF_TEX1, kFullQuad, sizeof kFullQuad[0]);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // Pixel (512, 256) has VPOS (512, 256) in Direct3D: 0.5 and 0.25, rows counted from the top.
    EXPECT_TRUE(Near(At(pixels, 512, 256), 0xFF804000, 1, false)) << std::hex << At(pixels, 512, 256);
    EXPECT_TRUE(Near(At(pixels, 0, 0), 0xFF000000, 1, false)) << std::hex << At(pixels, 0, 0);
    EXPECT_EQ(effect->Release(), 0u);
}

// A post effect: no vertex shader, a pre-transformed quad, the pixel shader on the fixed-function
// vertex side (coordinates and colour as Direct3D hands them over).
TEST_F(EffectPasses, PixelShaderOnlyPostEffectOnATransformedQuad)
{
    const std::string text = R"(
texture Scene;
sampler SceneSampler = sampler_state { Texture = <Scene>; MinFilter = Point; MagFilter = Point; };
float4 Invert(float2 tex : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return float4(1 - tex2D(SceneSampler, tex).rgb, 1) * colour;
}
technique Post { pass P { ZEnable = false; CullMode = None;
    VertexShader = NULL; PixelShader = compile ps_2_0 Invert(); } }
)";
    ID3DXEffect* effect = Create(text);
    ASSERT_NE(effect, nullptr);
    IDirect3DTexture9* scene = Flat2D(0xFF20C040);
    EXPECT_EQ(effect->SetTexture("Scene", scene), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The right half, white vertex colour on the top, half grey at the bottom.
    const d3d9test::Vertex quad[] = {{320, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {640, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                     {320, 480, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                     {640, 480, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    DrawPasses(effect, d3d9test::kVertexFVF, quad, sizeof quad[0]);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 480, 240), 0xFFDF3FBF, 2, false)) << std::hex << At(pixels, 480, 240);
    EXPECT_TRUE(Near(At(pixels, 160, 240), 0xFF000000, 1, false)) << std::hex << At(pixels, 160, 240);
    // The quad's left edge lies on pixel 320 exactly, as a fixed-function quad's does.
    EXPECT_TRUE(Near(At(pixels, 320, 240), 0xFFDF3FBF, 2, false)) << std::hex << At(pixels, 320, 240);
    EXPECT_TRUE(Near(At(pixels, 319, 240), 0xFF000000, 1, false)) << std::hex << At(pixels, 319, 240);
    EXPECT_EQ(effect->Release(), 0u);
    scene->Release();
}

// A stencil-shadow style extrusion: a vertex shader alone, its colour output drawn by the
// fixed-function stages the pass sets.
TEST_F(EffectPasses, VertexShaderOnlyPassWithFixedFunctionStages)
{
    const std::string text = R"(
float4 Extrude = {1, 0, 0, 0};
struct OUT { float4 Pos : POSITION; float4 Diffuse : COLOR0; };
OUT ExtrudeVS(float4 p : POSITION)
{
    OUT o;
    o.Pos = p + Extrude;
    o.Diffuse = float4(0, 1, 0, 1);
    return o;
}
technique Shadow { pass P { ZEnable = false; CullMode = None; Lighting = false;
    ColorOp[0] = SelectArg1; ColorArg1[0] = Diffuse; AlphaOp[0] = SelectArg1; AlphaArg1[0] = Diffuse;
    ColorOp[1] = Disable;
    VertexShader = compile vs_2_0 ExtrudeVS(); PixelShader = NULL; } }
)";
    ID3DXEffect* effect = Create(text);
    ASSERT_NE(effect, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The left half in clip space, moved right by the extrusion.
    const QuadVertex quad[] = {
        {-1, 1, 0.5f, 0, 0}, {0, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {0, -1, 0.5f, 1, 1}};
    DrawPasses(effect, D3DFVF_XYZ | D3DFVF_TEX1, quad, sizeof quad[0]);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 480, 240), 0xFF00FF00, 1, false)) << std::hex << At(pixels, 480, 240);
    EXPECT_TRUE(Near(At(pixels, 160, 240), 0xFF000000, 1, false)) << std::hex << At(pixels, 160, 240);
    // The stage states the pass set are put back at End.
    DWORD op = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(effect->Release(), 0u);
}

// A pass whose stages cannot be joined into one program fails creation with the linker's words.
TEST_F(EffectPasses, APassThatDoesNotLinkFailsCreation)
{
    // More varyings than any GL program takes.
    std::string members, writes, reads;
    for (int i = 0; i < 40; ++i)
    {
        members += "float4 t" + std::to_string(i) + " : TEXCOORD" + std::to_string(i) + ";\n";
        writes += "o.t" + std::to_string(i) + " = p * " + std::to_string(i) + ";\n";
        reads += " + i.t" + std::to_string(i);
    }
    const std::string text = "struct V { float4 p : POSITION;\n" + members +
                             "};\nV VS(float4 p : POSITION) { V o; o.p = p;\n" + writes +
                             "return o; }\nfloat4 PS(V i) : COLOR { return 0" + reads +
                             "; }\ntechnique T { pass P { VertexShader = compile vs_3_0 VS(); "
                             "PixelShader = compile ps_3_0 PS(); } }\n";
    ID3DXEffect* effect = nullptr;
    LPD3DXBUFFER errors = nullptr;
    EXPECT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect,
                               &errors),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(Messages(errors).find("does not link"), std::string::npos) << Messages(errors);
    if (errors) errors->Release();
}

// A vertex shader's clip position gets the half-pixel offset, as fixed-function draws do: across a
// whole-target quad, pixel i reads the coordinate of Direct3D's pixel centre, i / width, where GL's
// own centre would give (i + 0.5) / width.
TEST_F(EffectPasses, VertexShaderDrawsTakeDirect3DPixelCentres)
{
    const std::string text = R"(
struct V { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };
V VS(float4 p : POSITION, float2 t : TEXCOORD0) { V o; o.Pos = p; o.Tex = t; return o; }
// Half a pixel apart the fractions differ by a quarter.
float4 PS(float2 t : TEXCOORD0) : COLOR { return float4(frac(t.x * 320 + 0.125), frac(t.y * 240 + 0.125), 0, 1); }
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
    ID3DXEffect* effect = Create(text);
    ASSERT_NE(effect, nullptr);
    DrawPasses(effect, D3DFVF_XYZ | D3DFVF_TEX1, kFullQuad, sizeof kFullQuad[0]);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // Pixel (10, 10): 0.125 in both; pixel (11, 11): 0.625 in both (GL's centres: 0.375, 0.875).
    EXPECT_TRUE(Near(At(pixels, 10, 10), 0xFF202000, 3, false)) << std::hex << At(pixels, 10, 10);
    EXPECT_TRUE(Near(At(pixels, 11, 11), 0xFF9F9F00, 3, false)) << std::hex << At(pixels, 11, 11);
    EXPECT_EQ(effect->Release(), 0u);
}

// A sampler written at register(s0) in the pixel shader beside a compiled vertex shader: both
// stages' blocks of globals stay at one binding, so the pass links and draws.
TEST_F(EffectPasses, ASamplerAtRegisterZeroBesideAVertexShaderLinks)
{
    ID3DXEffect* effect = Create(R"(
float4 Tint = {1, 0.5, 1, 1};
texture Map;
sampler MapSampler : register(s0) = sampler_state { Texture = <Map>; };
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR { return tex2D(MapSampler, float2(0.5, 0.5)) * Tint; }
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)");
    ASSERT_NE(effect, nullptr);
    IDirect3DTexture9* map = Flat2D(0xFF80FF40);
    EXPECT_EQ(effect->SetTexture("Map", map), D3D_OK);
    EXPECT_TRUE(Near(DrawnMiddle(effect), 0xFF808040, 2, false)) << std::hex << DrawnMiddle(effect);
    EXPECT_EQ(effect->Release(), 0u);
    map->Release();
}

// A vertex shader reading a texture (a height map's colour here) through its own sampler, beside
// a pixel shader reading another texture at register(s0): each reads its own.
TEST_F(EffectPasses, SamplersReadByTheVertexShaderAndThePixelShader)
{
    ID3DXEffect* effect = Create(R"(
texture Height;
texture Detail;
sampler HeightSampler : register(s0) = sampler_state { Texture = <Height>; MinFilter = Point; MagFilter = Point; MipFilter = None; };
sampler DetailSampler : register(s1) = sampler_state { Texture = <Detail>; MinFilter = Point; MagFilter = Point; };
struct OUT { float4 Pos : POSITION; float4 Colour : COLOR0; };
OUT VS(float4 p : POSITION)
{
    OUT o;
    o.Pos = p;
    o.Colour = tex2Dlod(HeightSampler, float4(0.5, 0.5, 0, 0));
    return o;
}
float4 PS(float4 c : COLOR0) : COLOR
{
    // The height map read again here: each stage reads it through a binding of its own.
    return c + tex2D(DetailSampler, float2(0.5, 0.5)) + tex2D(HeightSampler, float2(0.5, 0.5)) * 0.25;
}
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)");
    ASSERT_NE(effect, nullptr);
    IDirect3DTexture9* height = Flat2D(0xFF800000);
    IDirect3DTexture9* detail = Flat2D(0xFF000040);
    EXPECT_EQ(effect->SetTexture("Height", height), D3D_OK);
    EXPECT_EQ(effect->SetTexture("Detail", detail), D3D_OK);
    // (0.5, 0, 0) + (0, 0, 0.25) + 0.25 * (0.5, 0, 0)
    EXPECT_TRUE(Near(DrawnMiddle(effect), 0xFFA00040, 2, false)) << std::hex << DrawnMiddle(effect);
    EXPECT_EQ(effect->Release(), 0u);
    height->Release();
    detail->Release();

    // A vertex shader has four samplers.
    const char five[] =
        "sampler S : register(s4);\n"
        "float4 VS(float4 p : POSITION) : POSITION { return p + tex2Dlod(S, float4(0, 0, 0, 0)); }\n"
        "technique T { pass P { VertexShader = compile vs_3_0 VS(); } }\n";
    const std::string messages = FailedMessages(five);
    EXPECT_NE(messages.find("samplers s0 to s3"), std::string::npos) << messages;
}
