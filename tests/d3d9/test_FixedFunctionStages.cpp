// test_FixedFunctionStages.cpp - the texture stage combiner: every colour operation with known
// texel, diffuse and factor values, argument modifiers, TEMP and the result argument, the alpha
// test, and the program cache.
#include "tests/d3d9/FFFixture.h"
#include "d3d9/Buffer.h"
#include "d3d9/FixedFunction.h"
#include "tests/support/Digest.h"
#include "d3d9/Texture.h"
#include "d3d9/VertexShader.h"

using namespace d3d9test;

namespace
{
// Draws quads over the target through the fixed-function texture stages and compares one probed
// pixel with a colour worked out on the CPU. For the operation table, Source turns an argument
// code into a colour, Channel picks one component, and the row's formula gives the expected value.
// Device state carries over from one draw to the next inside a test, so each loop sets again
// whatever its rows change. The cache and key tests draw small quads to count programs, or need no
// device and work on the key and the generated source directly.
class Stages : public FixedFunctionTest
{
};

// The three alphas, about 0.50, 0.25 and 0.75, all differ, so a blend weighted by the wrong one
// shows. With texture and factor as arguments, BLENDDIFFUSEALPHA gives red 0.753 x 0.251 + 0.188 x
// 0.749 = 0.33; the factor's alpha would give 0.61.
constexpr D3DCOLOR kTexel = 0x80C04020;   // a .50, r .75, g .25, b .125
constexpr D3DCOLOR kDiffuse = 0x40608090; // a .25
constexpr D3DCOLOR kFactor = 0xC0306090;

// One row of the operation table. The arguments are D3DTA codes that may carry modifier bits. A
// null f means the test loop supplies the formula itself: the dot product for DOTPRODUCT3, a1
// times a2 for any other operation.
struct OpCase
{
    const char* name;
    D3DTEXTUREOP op;
    DWORD arg1, arg2, arg0;
    // Expected per channel from a1, a2, a0 and the alphas of diffuse, texture, factor and current.
    float (*f)(float a1, float a2, float a0, float da, float ta, float fa, float ca);
};

// Applied by the formulas whose result can leave 0..1. Those without it return an argument, a
// product or a weighted mean of values in 0..1, which cannot. MODULATE4X in red gives 4 x 0.753 x
// 0.376 = 1.13, held at 1.
float Sat(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The formulas see arguments after their modifiers, so the COMPLEMENT row just returns a: Source
// has already made red 0.753 into 0.247. An arg0 of 0 is D3DTA_DIFFUSE and is ignored by formulas
// that take no third argument. For MULTIPLYADD and LERP it is the addend and the weight: LERP in
// red is 0.188 x 0.753 + 0.812 x 0.376 = 0.45.
const OpCase kOps[] = {
    {"SELECTARG1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float, float, float, float, float, float) { return a; }},
    {"SELECTARG2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float, float b, float, float, float, float, float) { return b; }},
    {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return a * b; }},
    {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return Sat(2 * a * b); }},
    {"MODULATE4X", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return Sat(4 * a * b); }},
    {"ADD", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return Sat(a + b); }},
    {"ADDSIGNED", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return Sat(a + b - 0.5f); }},
    {"ADDSIGNED2X", D3DTOP_ADDSIGNED2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return Sat(2 * (a + b - 0.5f)); }},
    {"SUBTRACT", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return Sat(a - b); }},
    {"ADDSMOOTH", D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float, float) { return Sat(a + b - a * b); }},
    {"BLENDDIFFUSEALPHA", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0,
     [](float a, float b, float, float da, float, float, float) { return a * da + b * (1 - da); }},
    {"BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float ta, float, float) { return a * ta + b * (1 - ta); }},
    {"BLENDFACTORALPHA", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float, float fa, float) { return a * fa + b * (1 - fa); }},
    {"BLENDTEXTUREALPHAPM", D3DTOP_BLENDTEXTUREALPHAPM, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0,
     [](float a, float b, float, float, float ta, float, float) { return Sat(a + b * (1 - ta)); }},
    {"BLENDCURRENTALPHA", D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0,
     [](float a, float b, float, float, float, float, float ca) { return a * ca + b * (1 - ca); }},
    {"DOTPRODUCT3", D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, nullptr},
    {"MULTIPLYADD", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR,
     [](float a, float b, float c, float, float, float, float) { return Sat(c + a * b); }},
    {"LERP", D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR,
     [](float a, float b, float c, float, float, float, float) { return c * a + (1 - c) * b; }},
    {"TEXTURE|COMPLEMENT", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0,
     [](float a, float, float, float, float, float, float) { return a; }},
    {"DIFFUSE|ALPHAREPLICATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, 0,
     nullptr},
};

float Channel(const Rgba& c, int i)
{
    return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
}

// Any selector other than TEXTURE and TFACTOR yields the diffuse colour. That is right for
// DIFFUSE, and for CURRENT in stage 0, but a row using SPECULAR or TEMP would need a branch of its
// own here. With both modifiers set, every channel becomes 1 - alpha.
Rgba Source(DWORD arg, const Rgba& texel, const Rgba& diffuse, const Rgba& factor)
{
    Rgba v = (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE   ? texel
             : (arg & D3DTA_SELECTMASK) == D3DTA_TFACTOR ? factor
                                                         : diffuse;
    if (arg & D3DTA_ALPHAREPLICATE) v = Rgba{v.a, v.a, v.a, v.a};
    if (arg & D3DTA_COMPLEMENT) v = Rgba{1 - v.r, 1 - v.g, 1 - v.b, 1 - v.a};
    return v;
}
} // namespace

TEST_F(Stages, EveryColourOperationMatchesItsFormula)
{
    IDirect3DTexture9* t = MakeTexture(kTexel, kTexel, kTexel, kTexel);
    ASSERT_NE(t, nullptr);
    const Rgba texel = FromColour(kTexel), diffuse = FromColour(kDiffuse), factor = FromColour(kFactor);
    for (const OpCase& c : kOps)
    {
        SCOPED_TRACE(c.name);
        // Without this clear, a draw that produced nothing would leave the previous row's colour
        // to be probed.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->SetTexture(0, t);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        device->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->BeginScene();
        DrawQuad(0, 0, float(kWidth), float(kHeight), kDiffuse);
        device->EndScene();
        Rgba a1 = Source(c.arg1, texel, diffuse, factor), a2 = Source(c.arg2, texel, diffuse, factor),
             a0 = Source(c.arg0, texel, diffuse, factor);
        Rgba expected{};
        // Pointers to the three colour fields let the loop write by index; alpha is set on its own
        // below, because the alpha operation is the same for every row.
        float* out[3] = {&expected.r, &expected.g, &expected.b};
        for (int i = 0; i < 3; ++i)
        {
            if (c.op == D3DTOP_DOTPRODUCT3)
            {
                // Each factor less 0.5 is half of a signed value in -1..1, so the product is a
                // quarter of the signed one and the sum is scaled by 4. The same scalar goes to
                // red, green and blue.
                float d = 0;
                for (int k = 0; k < 3; ++k)
                    d += (Channel(a1, k) - 0.5f) * (Channel(a2, k) - 0.5f);
                *out[i] = Sat(4 * d);
            }
            else if (!c.f)
                *out[i] = Channel(a1, i) * Channel(a2, i);
            else
                *out[i] = c.f(Channel(a1, i), Channel(a2, i), Channel(a0, i), diffuse.a, texel.a, factor.a,
                              diffuse.a);
        }
        expected.a = texel.a;
        EXPECT_TRUE(Near(Probe(), ToColour(expected), 2, false)); // the back buffer is X8R8G8B8
    }
}

// Follows a value through TEMP past a stage that overwrites CURRENT. In red, stage 0 gives 192 x
// 96 / 255 = 72, the factor adds 16, and the pixel should read 88. The factor is small enough that
// no sum passes 1, which is why the expected colour is not clamped.
TEST_F(Stages, AlphaOperationsAndTheCurrentChainAcrossStages)
{
    IDirect3DTexture9* t = MakeTexture(kTexel, kTexel, kTexel, kTexel);
    ASSERT_NE(t, nullptr);
    // Stage 0: texture x diffuse into TEMP; stage 1: factor into CURRENT; stage 2: TEMP + CURRENT.
    device->SetTexture(0, t);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x20101010);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Stage 1 replaces CURRENT with the factor, so the product survives to stage 2 only because it
    // is sent to TEMP here.
    device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEMP);
    device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_ADD);
    device->SetTextureStageState(2, D3DTSS_ALPHAARG1, D3DTA_TEMP);
    device->SetTextureStageState(2, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->BeginScene();
    DrawQuad(0, 0, float(kWidth), float(kHeight), kDiffuse);
    device->EndScene();
    Rgba tx = FromColour(kTexel), d = FromColour(kDiffuse), f = FromColour(0x20101010);
    Rgba expected{tx.r * d.r + f.r, tx.g * d.g + f.g, tx.b * d.b + f.b, tx.a * d.a + f.a};
    EXPECT_TRUE(Near(Probe(), ToColour(expected), 2, false)); // the back buffer is X8R8G8B8

    // A disabled stage ends the chain: stage 1 off leaves TEMP unused and CURRENT = diffuse.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->BeginScene();
    DrawQuad(0, 0, float(kWidth), float(kHeight), kDiffuse);
    device->EndScene();
    // There is no clear between the two draws: if the second left the target alone, the probe
    // would still read the earlier sum, about 0x583022, and fail against 0x608090.
    EXPECT_TRUE(Near(Probe(), kDiffuse, 2, false));
}

TEST_F(Stages, AlphaTestComparesWithTheReference)
{
    // The references sit on the quad's alpha or one step beside it, so an error of a single step
    // in 255 flips a result. The alpha is the left operand: GREATEREQUAL with 0x81 asks whether
    // 0x80 >= 0x81 and rejects the pixel.
    struct Case
    {
        D3DCMPFUNC func;
        DWORD ref;
        bool drawn; // the quad's alpha is 0x80
    } cases[] = {
        {D3DCMP_GREATEREQUAL, 0x80, true}, {D3DCMP_GREATEREQUAL, 0x81, false}, {D3DCMP_GREATER, 0x80, false},
        {D3DCMP_LESS, 0x81, true},         {D3DCMP_EQUAL, 0x80, true},         {D3DCMP_NOTEQUAL, 0x80, false},
        {D3DCMP_LESSEQUAL, 0x7F, false},   {D3DCMP_NEVER, 0, false},           {D3DCMP_ALWAYS, 0xFF, true},
    };
    // The second arguments are not set here. Direct3D's default for them is CURRENT, which in
    // stage 0 is the diffuse colour, so the quad's own alpha reaches the test.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "func " << c.func << " ref " << c.ref);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        device->SetRenderState(D3DRS_ALPHAREF, c.ref);
        device->BeginScene();
        DrawQuad(0, 0, float(kWidth), float(kHeight), 0x8000FF00);
        device->EndScene();
        EXPECT_TRUE(Near(Probe(), c.drawn ? 0x0000FF00 : 0x00000000, 2, false));
    }
}

TEST_F(Stages, OneProgramPerDistinctState)
{
    vn_d3d9::FFResetCacheStats();
    // Taken after the reset and subtracted below, so the check holds whether or not the reset also
    // clears the program count.
    uint64_t before = vn_d3d9::FFGetCacheStats().programs;
    device->BeginScene();
    for (int i = 0; i < 3; ++i)
    {
        // From the second round on, COLORARG1 still holds TFACTOR from the ADD draw, while in the
        // first round it had its earlier value. SELECTARG2 does not read it, so both must map to
        // the same program; otherwise the count below would exceed 2.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        DrawQuad(0, 0, 10, 10, 0xFFFFFFFF);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        DrawQuad(0, 0, 10, 10, 0xFFFFFFFF);
        // A value that changes no program text (the factor) adds none.
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000 + DWORD(i));
        DrawQuad(0, 0, 10, 10, 0xFFFFFFFF);
    }
    device->EndScene();
    vn_d3d9::FFCacheStats stats = vn_d3d9::FFGetCacheStats();
    // Three draws in each of three rounds make 9 lookups. Only the first SELECTARG2 draw and the
    // first ADD draw may miss, which also requires that the cache held neither program at the
    // start.
    EXPECT_EQ(stats.lookups, 9u);
    EXPECT_EQ(stats.programs - before, 2u);
    EXPECT_EQ(stats.misses, 2u);
}

TEST(FFKey, UnusedArgumentsDoNotSplitTheCache)
{
    vn_d3d9::DeviceState a, b;
    vn_d3d9::SetDefaultStates(a, true);
    vn_d3d9::SetDefaultStates(b, true);
    vn_d3d9::VertexLayout layout;
    vn_d3d9::LayoutFromFVF(kVertexFVF, layout);
    // Stage 0 has a 2D texture target; the remaining entries are zero.
    GLenum targets[vn_d3d9::kMaxStages] = {GL_TEXTURE_2D};
    a.stageStates[0][D3DTSS_COLOROP] = b.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    b.stageStates[0][D3DTSS_COLORARG2] = D3DTA_SPECULAR; // not read by SELECTARG1
    b.stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = 0;
    EXPECT_TRUE(vn_d3d9::MakeFFKey(a, layout, targets) == vn_d3d9::MakeFFKey(b, layout, targets));
    // The counterpart check: SELECTARG1 does read this argument, so a key that left it out would
    // hand one state the other's program.
    b.stageStates[0][D3DTSS_COLORARG1] = D3DTA_TFACTOR;
    EXPECT_FALSE(vn_d3d9::MakeFFKey(a, layout, targets) == vn_d3d9::MakeFFKey(b, layout, targets));
}

// The vertex program written for a key stays the same to the letter over a fixed spread of keys:
// pre-transformed and lit, blended, every light type, fog, points, clip planes and each stage's
// generated, sized and transformed coordinates.
TEST(FFKey, EachKeyKeepsItsVertexProgram)
{
    vn_test::FixedSpread spread(0x2545F4914F6CDD1Dull);
    auto next = [&](unsigned range) { return uint8_t(spread.Next(range)); };
    vn_test::Digest digest; // over every program in turn
    for (int n = 0; n < 400; ++n)
    {
        // Value initialisation zeroes the stages past stageCount, so nothing left from the
        // previous key can reach the source.
        vn_d3d9::FFKey k{};
        k.transformed = next(5) == 0;
        k.hasNormal = next(2), k.hasDiffuse = next(2), k.hasSpecular = next(2), k.hasPointSize = next(2);
        k.weights = next(4);
        k.lighting = next(3) != 0, k.localViewer = next(2), k.normalize = next(2), k.specular = next(2);
        k.diffuseSource = next(3), k.ambientSource = next(3), k.specularSource = next(3);
        k.emissiveSource = next(3);
        // A slot takes one draw when the first is 0 and two otherwise, so the number of values
        // used differs from key to key.
        for (uint8_t& type : k.lightTypes)
            type = next(2) ? next(4) : 0; // none, point, spot, directional
        k.vertexFog = next(4), k.rangeFog = next(2), k.tableFog = next(4), k.tableFogEye = next(2);
        k.pointScale = next(2), k.pointSprite = next(2), k.points = next(3) == 0;
        k.wholeCoordinates = next(4) == 0;
        k.clipMask = next(64), k.flat = next(2), k.alphaFunc = next(9), k.specularAdd = next(2);
        k.stageCount = next(vn_d3d9::kMaxStages + 1);
        for (unsigned i = 0; i < k.stageCount; ++i)
        {
            vn_d3d9::FFStageKey& st = k.stages[i];
            // The added 1 keeps both operations off 0, which is not a D3DTEXTUREOP value.
            st.colourOp = uint8_t(1 + next(25)), st.alphaOp = uint8_t(1 + next(25));
            st.sampler = next(4), st.coordSet = next(8), st.coordGen = next(5);
            st.coordSize = uint8_t(1 + next(4)), st.transformCount = next(5), st.projected = next(2);
        }
        digest.Add(vn_d3d9::FFVertexSource(k));
    }
    // One value stands for all 400 programs, so a mismatch tells that some text changed but not
    // for which key. The message prints the digest actually found.
    EXPECT_EQ(digest.Value(), 0x9b0b20bc4570af17ull) << "0x" << std::hex << digest.Value();
}
