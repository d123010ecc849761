// test_EffectAssembly.cpp - shader assembly in effect asm blocks (ps_1_1 .. ps_1_4,
// ps_2_0) drawn on the 640 x 480 device and probed: a table of instructions and modifiers against
// their published results, texture reads of 2D and cube samplers on their units, constants from
// def, pass states and the caller, beside the fixed-function vertex side and a compiled vertex
// shader, and what is not translated failing creation with its line.
#include <cstdint>
#include <cstring>
#include <string>

#include "d3dx9/EffectAssemblyHLSL.h"
#include "tests/d3dx9/EffectFixture.h"
#include "tests/support/Digest.h"

using d3d9test::At;
using d3d9test::Near;
using fxtest::Messages;

namespace
{
// A quad over the whole target as a pre-transformed one, white, texture coordinates 0..1.
const d3d9test::Vertex kScreenQuad[] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                        {640, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                        {0, 480, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                        {640, 480, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
} // namespace

class EffectAssembly : public fxtest::EffectDeviceTest
{
protected:
    D3DCOLOR DrawnScreenMiddle(ID3DXEffect* effect, const d3d9test::Vertex* quad = kScreenQuad)
    {
        DrawPasses(effect, d3d9test::kVertexFVF, quad, sizeof quad[0]);
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        return pixels.empty() ? 0 : At(pixels, 320, 240);
    }
};

// Each body runs after "def c0, 0.25, 0.5, 0.75, 1.0" and "def c1, 0.5, 0.25, 1.0, 0.0"; the
// colour it leaves in r0 (ps_1_x) or oC0 (ps_2_0) is as Direct3D's instruction reference gives it.
TEST_F(EffectAssembly, InstructionsAndModifiersGiveTheirPublishedResults)
{
    struct Case
    {
        const char* version;
        const char* body;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {"ps_1_1", "mov r0, c0", 0xFF4080BF},
        {"ps_1_1", "add r0, c0, c1", 0xFFBFBFFF},             // 0.75, 0.75, 1.75 -> 1 (saturated target), 1
        {"ps_1_1", "sub r0, c0, c1", 0x00004000},             // -0.25, 0.25, -0.25, 1: written clamped
        {"ps_1_1", "mul r0, c0, c1", 0x002020BF},             // 0.125, 0.125, 0.75, 0
        {"ps_1_1", "mad r0, c0, c1, c0", 0xFF609FFF},         // 0.375, 0.625, 1.5, 1
        {"ps_1_1", "lrp r0, c1, c0, c1", 0x006050BF},         // c1 * c0 + (1 - c1) * c1
        {"ps_1_1", "dp3 r0, c0, c1", 0xFFFFFFFF},             // 0.125 + 0.125 + 0.75 = 1.0
        {"ps_1_1", "mul_x2 r0, c0, c1", 0x004040FF},          // 0.25, 0.25, 1.5, 0
        {"ps_1_1", "mov r0, 1-c0", 0x00BF8040},               // 0.75, 0.5, 0.25, 0
        {"ps_1_1", "mov r0, c0_bx2", 0xFF000080},             // -0.5, 0, 0.5, 1
        {"ps_1_1", "mov r0, c0.a", 0xFFFFFFFF},               // replicated alpha
        {"ps_1_1", "mov r0, c1\nmov r0.a, c0.b", 0xBF8040FF}, // alpha written alone
        {"ps_1_1", "mov r0, c0\n+mov r0.a, c1.b", 0xFF4080BF},
        {"ps_1_1", "mov r1, c1\ncnd r0, r1.a, c0, c1", 0x008040FF}, // r1.a = 0 is not over 0.5
        {"ps_1_4", "mov r1, c0\ncnd r0, r1, c1, c0", 0xFF4080FF},   // per component in ps_1_4
        {"ps_2_0", "sub r1, c0, c1\ncmp r0, r1, c0, c1\nmov oC0, r0", 0xFF8080FF},
        {"ps_2_0", "max r0, c0, c1\nmin r0, r0, c0.b\nmov oC0, r0", 0xBF8080BF},
        {"ps_2_0", "rcp r0, c0.x\nmul r0, r0, c0.x\nmov oC0, r0", 0xFFFFFFFF},
        {"ps_2_0", "rsq r0.x, c0.x\nmul r0, r0.x, c0.x\nmov oC0, r0", 0x80808080}, // 2 * 0.25
        {"ps_2_0", "mul_sat r0, c0, c0_abs\nadd oC0, r0, c1.w", 0xFF10408F},
        {"ps_2_0", "dp4 r0, c0, c1\nmul oC0, r0, c0.x", 0x40404040}, // 1.0 * 0.25
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + ": " + c.body);
        const std::string text =
            std::string("technique T { pass P { ZEnable = false; CullMode = None; Lighting = false;\n"
                        "    AlphaBlendEnable = false;\n"
                        "    VertexShader = NULL; PixelShader = asm {\n") +
            c.version + "\ndef c0, 0.25, 0.5, 0.75, 1.0\ndef c1, 0.5, 0.25, 1.0, 0.0\n" + c.body +
            "\n}; } }\n";
        ID3DXEffect* effect = Create(text);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(Near(DrawnScreenMiddle(effect), c.expected, 2, false))
            << std::hex << DrawnScreenMiddle(effect);
        effect->Release();
    }
}

// The common ps_1_1 pattern: the stage's texture read by "tex t0", modulated by the diffuse colour
// the fixed-function vertex side hands over.
TEST_F(EffectAssembly, TextureTimesDiffuseOnTheFixedFunctionVertexSide)
{
    ID3DXEffect* effect = Create(R"(
texture Base;
sampler BaseSampler = sampler_state { Texture = <Base>; MinFilter = Point; MagFilter = Point; };
technique T
{
    pass P
    {
        ZEnable = false;
        CullMode = None;
        Sampler[0] = (BaseSampler);
        VertexShader = NULL;
        PixelShader = asm
        {
            ps_1_1
            tex t0          // the base texture
            mul r0, t0, v0  ; times the diffuse colour
        };
    }
}
)");
    ASSERT_NE(effect, nullptr);
    IDirect3DTexture9* base = Flat2D(0xFF80C040);
    EXPECT_EQ(effect->SetTexture("Base", base), D3D_OK);
    d3d9test::Vertex quad[4];
    memcpy(quad, kScreenQuad, sizeof quad);
    for (auto& v : quad)
        v.colour = 0xFF8080FF;
    EXPECT_TRUE(Near(DrawnScreenMiddle(effect, quad), 0xFF406040, 2, false))
        << std::hex << DrawnScreenMiddle(effect, quad);
    EXPECT_EQ(effect->Release(), 0u);
    base->Release();
}

// ps_2_0 with declared samplers: a 2D one on unit 0 and a cube one on unit 1, each read through its
// own unit, the sum scaled by a constant the pass sets and one the caller sets on the device; the
// vertex side is a compiled vertex shader of the same effect.
TEST_F(EffectAssembly, DeclaredSamplersAndConstantsBesideACompiledVertexShader)
{
    ID3DXEffect* effect = Create(R"(
float4 Scale = {0.5, 0.5, 0.5, 1};
float4x4 Unused;
texture Flat;
texture Sky;
sampler FlatSampler = sampler_state { Texture = <Flat>; };
samplerCUBE SkySampler = sampler_state { Texture = <Sky>; };
struct VS_OUT { float4 Pos : POSITION; float2 Tex : TEXCOORD0; float3 Dir : TEXCOORD1; };
VS_OUT VS(float4 p : POSITION)
{
    VS_OUT o;
    o.Pos = p;
    o.Tex = p.xy * 0.5 + 0.5;
    o.Dir = float3(0, 0, 1);
    return o;
}
technique T
{
    pass P
    {
        ZEnable = false;
        CullMode = None;
        Sampler[0] = (FlatSampler);
        Sampler[1] = (SkySampler);
        PixelShaderConstant[2] = <Scale>;
        VertexShader = compile vs_2_0 VS();
        PixelShader = asm
        {
            ps_2_0
            dcl t0.xy
            dcl t1.xyz
            dcl_2d s0
            dcl_cube s1
            texld r0, t0, s0
            texld r1, t1, s1
            add r0, r0, r1
            mul r0, r0, c2
            mul r0.rgb, r0, c3
            mov oC0, r0
        };
    }
}
)");
    ASSERT_NE(effect, nullptr);
    IDirect3DTexture9* flat = Flat2D(0xFF400000);
    IDirect3DCubeTexture9* sky = FlatCube(0xFF008000);
    EXPECT_EQ(effect->SetTexture("Flat", flat), D3D_OK);
    EXPECT_EQ(effect->SetTexture("Sky", sky), D3D_OK);
    const float blue[4] = {1, 1, 0, 1}; // c3: the caller's, keeps red and green
    ASSERT_EQ(device->SetPixelShaderConstantF(3, blue, 1), D3D_OK);
    // (0x40, 0x80, 0) * 0.5 * (1, 1, 0)
    EXPECT_TRUE(Near(DrawnMiddle(effect), 0xFF204000, 2, false)) << std::hex << DrawnMiddle(effect);
    float after[4] = {};
    device->GetPixelShaderConstantF(2, after, 1);
    EXPECT_EQ(after[0], 0.0f); // the pass's constant was put back at End
    EXPECT_EQ(effect->Release(), 0u);
    flat->Release();
    sky->Release();
}

// What is not translated, or is no pixel shader assembly, fails creation with the block's line.
TEST_F(EffectAssembly, UntranslatedAssemblyFailsCreationWithItsLine)
{
    struct Case
    {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1", "(5): error: \"texbem\" is not translated"},
        {"ps_2_0\nfrob r0, c0\nmov oC0, r0", "(4): error: unknown instruction \"frob\""},
        {"ps_1_1\nmov r0, q7", "(4): error: no such register \"q7\""},
        {"vs_1_1\nmov oPos, v0", "(3): error: a ps_ version expected"},
        {"ps_2_0\nmov oC0, c0.xqz", "(4): error: bad swizzle"},
        {"ps_2_0\nadd r0, c0\nmov oC0, r0", "(4): error: \"add\" takes 3 operands"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const std::string text =
            std::string("technique T\n{ pass P { PixelShader = asm {\n") + c.body + "\n}; } }\n";
        const std::string messages = FailedMessages(text);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

// An asm vertex shader beside a compiled pixel shader: the assembly runs as HLSL, with its def
// constants, the device's constants (a pass state and the caller's) and relative addressing.
TEST_F(EffectAssembly, AssembledVertexShaderBesideACompiledPixelShader)
{
    ID3DXEffect* effect = Create(R"(
float4 Tint = {1, 0.5, 0.25, 1};
float4 Extra = {0.5, 1, 0, 0};
float4 PS(float4 c : COLOR0, float2 t : TEXCOORD0) : COLOR { return c * Tint + float4(t, 0, 1); }
technique T
{
    pass P
    {
        ZEnable = false;
        CullMode = None;
        VertexShaderConstant[4] = <Extra>;
        VertexShader = asm
        {
            vs_1_1
            dcl_position v0
            def c5, 0.25, 0.5, 0, 1
            m4x4 oPos, v0, c0     // the caller's matrix
            mov a0.x, c5.w        ; a0 = 1
            mov oD0, c[a0.x + 3]  ; c4
            mov oT0.xy, c5
        };
        PixelShader = compile ps_2_0 PS();
    }
}
)");
    ASSERT_NE(effect, nullptr);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(device->SetVertexShaderConstantF(0, identity, 4), D3D_OK);
    EXPECT_EQ(effect->ValidateTechnique("T"), D3D_OK);
    // (0.5, 1, 0) * (1, 0.5, 0.25) + (0.25, 0.5, 0)
    EXPECT_TRUE(Near(DrawnMiddle(effect), 0xFFBFFF00, 2, false)) << std::hex << DrawnMiddle(effect);
    EXPECT_EQ(effect->Release(), 0u);
}

// The HLSL each program translates to, and the log of each it refuses, stay the same to the letter
// over a table that reaches every instruction, modifier, declaration and refusal.
TEST(EffectAssemblyText, EachProgramKeepsItsTranslation)
{
    struct Case
    {
        bool vertex;
        const char* text;
        uint64_t digest;
    };
    const Case cases[] = {
        {false, "ps_1_1\ntex t0\ntexcoord t1\ntexkill t2\nmov r0, t0\n", 0x375099d72ebd507full},
        {false,
         "ps_1_1\ndef c0, 2, -3, 0.5, 1\nmul_x2_sat r0, v0, c0\nadd_d2 r1, r0_bx2, -v1_bias\n"
         "mad r0.rgb, 1-r1, c0.a, t0_x2\n+mov r0.a, v0.b\n",
         0x6e87af958a3e70e5ull},
        {false,
         "ps_1_4\ntexld r0, t0\ntexcrd r1.rgb, t1_dz\nphase\ntexld r2, r0_dw\ncmp r0, r1, r2, c1\n"
         "cnd r0, r0.a, r1, r2\nlrp r0, c0, r1, r2\nnop\n",
         0x8558fe7e04927202ull},
        {false,
         "ps_2_0\ndcl t0\ndcl_2d s0\ndcl_cube s1\ndcl_volume s2\ntexld r0, t0, s0\n"
         "texldp r1, t0, s1\ntexldb r2, t0, s2\ntexkill t0\nmov oC0, r0\n",
         0xab7efd017e4bcb56ull},
        {false,
         "ps_2_0\ndef c0, 1, 2, 3, 4\ndp3 r0, c0, v0\ndp4 r1, c0, v0\ndp2add r2, c0, v0, c1\n"
         "min r3, r0, r1\nmax r4, r0, r1\nrcp r5, c0.x\nrsq r6, c0.y\nexp r7, c0.z\nlog r8, c0.w\n"
         "pow r9, c0.x, c0.y\nfrc r10, c0\nabs r11, -c0\nnrm r12, c0\ncrs r13.xyz, c0, v0\n"
         "sincos r14.xy, c0.x, c1, c2\nsub r15, r0, r1\nmov_pp oC0, r15\nmov oDepth, r0.x\n",
         0xec8aca0d2b73fefcull},
        {true,
         "vs_1_1\ndcl_position v0\ndcl_normal v1\ndcl_texcoord1 v2\ndcl_color v3\nm4x4 oPos, v0, c0\n"
         "m3x3 r0.xyz, v1, c4\nm4x3 r1.xyz, v0, c8\nm3x4 r2, v1, c12\nm3x2 r3.xy, v1, c16\n"
         "mov a0.x, c20.x\nmov oD0, c[a0.x + 21]\nmov oT0, v2\nslt r4, v0, c1\nsge r5, v0, c1\n"
         "expp r6, c2.x\nlogp r7, c2.y\nlit r8, r0\ndst r9, r0, r1\nmov oFog, r0.x\nmov oPts, r1.x\n",
         0x48be853162c2914aull},
        {true,
         "vs_2_0\ndcl_position v0\nmova a0.x, c0.x\nsgn r0, v0, r1, r2\nmov oPos, c5[a0.x]\n"
         "mov oD1, c[a0.y + 2]\n",
         0x9d63b15cdd2a8786ull},
        // Refusals: each stops at its line with its reason.
        {false, "ps_1_1\nmul_x3 r0, v0, v1\n", 0x4f219fee598435a3ull},
        {false, "ps_1_1\nfoo r0, v0\n", 0x3d4e0144ebec6c9cull},
        {false, "ps_1_1\nadd r0, v0\n", 0x8d3f0088059b00a0ull},
        {false, "ps_2_0\ntexld r0, t0, c0\n", 0xd7fefecf11df9378ull},
        {false, "ps_2_0\ntexbem t1, t0\n", 0xc74295843b8ed58eull},
        {false, "ps_1_1\ndef r0, 1, 2, 3, 4\n", 0x3502e0c94d98bfe5ull},
        {false, "ps_1_1\ndef c0, 1, x, 3, 4\n", 0x2a446739dd330d73ull},
        {false, "ps_1_1\ntex r0\n", 0xab985dea516e0f6eull},
        {true, "vs_1_1\ntex t0\n", 0x13e6b76e26a27074ull},
        {true, "vs_1_1\ndcl_widget v0\n", 0xaf7e67f571acaa03ull},
        {true, "vs_1_1\nm4x4 oPos, v0, c254\n", 0xdacdb55e08a0469full},
        {true, "vs_1_1\nm4x4 oPos, v0, -c0\n", 0x89b75a27066d7b8dull},
        {false, "vs_1_1\nmov r0, v0\n", 0xaa6c8bfdcd46fd40ull},
        {false, "ps_1_1\nmov -r0, v0\n", 0x6913954ea4133aaull},
        {false, "ps_1_1\nmov r0.yx, v0\n", 0xe496bb9af264cce2ull},
    };
    const vn_d3dx9::AsmSampler kinds[vn_d3dx9::kAsmSamplers] = {
        vn_d3dx9::AsmSampler::Texture2D, vn_d3dx9::AsmSampler::Cube, vn_d3dx9::AsmSampler::Volume};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string hlsl, log;
        const bool ok = c.vertex ? vn_d3dx9::TranslateVertexAssembly(c.text, "main", 1, hlsl, log)
                                 : vn_d3dx9::TranslatePixelAssembly(c.text, "main", kinds, 1, hlsl, log);
        vn_test::Digest d;
        d.Add(std::string(ok ? "ok\n" : "refused\n") + hlsl + "\n--\n" + log);
        const uint64_t digest = d.Value();
        EXPECT_EQ(digest, c.digest) << "0x" << std::hex << digest << "\n" << hlsl << log;
    }
}

// A relative constant reads the same whichever side of the address register its offset is written.
TEST(EffectAssemblyText, TheRelativeOffsetReadsTheSameOnEitherSide)
{
    const char* forms[] = {"c[a0.y + 2]", "c[2 + a0.y]", "c2[a0.y]"};
    std::string first;
    for (const char* form : forms)
    {
        SCOPED_TRACE(form);
        std::string hlsl, log;
        const std::string text =
            std::string("vs_1_1\ndcl_position v0\nmov a0.y, v0.x\nmov oPos, ") + form + "\n";
        EXPECT_TRUE(vn_d3dx9::TranslateVertexAssembly(text, "main", 1, hlsl, log)) << log;
        if (first.empty()) first = hlsl;
        EXPECT_EQ(hlsl, first);
    }
}
