// test_EffectParse.cpp - the effect text reader on a two-pass effect with annotated parameters
// (tests/fixtures/effects/two_pass.fx), its HLSL compiled, and damaged texts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "d3dx9/EffectCompile.h"
#include "d3dx9/EffectParse.h"

using namespace vn_d3dx9;

namespace
{
// Runs texts through ParseEffect and checks the FxEffect it fills, without any device. The first
// test follows a whole effect from parameters to pass states, then gives the remaining HLSL to
// CompileHLSL under the entry names found in those states, so the reader and the compiler are
// checked as a chain. The second expects false and a fitting message for each damaged text.
std::string Fixture(const char* name)
{
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/tests/fixtures/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares names exactly and returns null when there is no match. The pointer leads into the
// effect's own list, so it lasts only as long as that list is unchanged.
const FxParameter* Find(const FxEffect& e, const char* name)
{
    for (const FxParameter& p : e.parameters)
        if (p.name == name) return &p;
    return nullptr;
}
} // namespace

TEST(EffectParse, ParametersTechniquesAndPassesOfATwoPassEffect)
{
    std::string text = Fixture("two_pass.fx");
    // A missing file reads as empty text, and ParseEffect accepts empty text, so the cause has to
    // be caught here.
    ASSERT_FALSE(text.empty());
    FxEffect e;
    std::string error;
    ASSERT_TRUE(ParseEffect(text.data(), text.size(), e, error)) << error;
    ASSERT_EQ(e.parameters.size(), 5u); // the static one is not a parameter
    const FxParameter* wvp = Find(e, "WorldViewProj");
    ASSERT_NE(wvp, nullptr);
    EXPECT_EQ(wvp->type, "float4x4");
    EXPECT_EQ(wvp->semantic, "WorldViewProjection");
    const FxParameter* bump = Find(e, "Bumpiness");
    ASSERT_NE(bump, nullptr);
    ASSERT_EQ(bump->annotations.size(), 4u);
    EXPECT_EQ(bump->annotations[1].name, "UIType");
    // Annotation values stay text at this level: strings lose their quotes, and the number in
    // entry 3 is compared as "2".
    EXPECT_EQ(bump->annotations[1].value, "slider");
    EXPECT_EQ(bump->annotations[3].value, "2");
    ASSERT_EQ(bump->values.size(), 1u);
    EXPECT_FLOAT_EQ(bump->values[0], 0.25f);
    const FxParameter* tint = Find(e, "Tint");
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->values, (std::vector<float>{1, 0.5f, 0, 1}));
    const FxParameter* base = Find(e, "Base");
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->sampler.size(), 4u);
    EXPECT_EQ(base->sampler[0].name, "Texture");
    // The reader keeps the angle brackets and does not replace the name by the parameter it refers
    // to.
    EXPECT_EQ(base->sampler[0].value, "< BaseTexture >");
    EXPECT_EQ(base->sampler[1].value, "Linear");
    EXPECT_EQ(Find(e, "BaseTexture")->annotations[0].value, "brick.bmp");

    ASSERT_EQ(e.techniques.size(), 1u);
    const FxTechnique& t = e.techniques[0];
    EXPECT_EQ(t.name, "TwoPasses");
    ASSERT_EQ(t.passes.size(), 2u);
    EXPECT_EQ(t.passes[0].name, "Base");
    ASSERT_EQ(t.passes[0].states.size(), 4u);
    EXPECT_EQ(t.passes[0].states[2].name, "VertexShader");
    // A compile expression is split into its profile and its entry function, and the entry is what
    // CompileHLSL is given below.
    EXPECT_EQ(t.passes[0].states[2].profile, "vs_2_0");
    EXPECT_EQ(t.passes[0].states[2].entry, "MainVS");
    EXPECT_EQ(t.passes[1].states[3].name, "Sampler");
    EXPECT_EQ(t.passes[1].states[3].index, 0);
    EXPECT_EQ(t.passes[1].states[1].value, "One");

    // What is left is HLSL the compiler takes, on the same lines.
    EXPECT_EQ(e.hlsl.size(), text.size());
    EXPECT_EQ(e.hlsl.find("technique"), std::string::npos);
    EXPECT_EQ(e.hlsl.find("sampler_state"), std::string::npos);
    std::string glsl, log;
    // One HLSL text serves both stages; the entry name and the stage choose what is built.
    EXPECT_TRUE(CompileHLSL(e.hlsl, t.passes[0].states[2].entry, ShaderStage::Vertex, glsl, log)) << log;
    EXPECT_TRUE(CompileHLSL(e.hlsl, t.passes[0].states[3].entry, ShaderStage::Pixel, glsl, log)) << log;
}

TEST(EffectParse, DamagedTextsGiveALineAndFalse)
{
    // The number in brackets is the line of the error: the bad state index stands after one line
    // break, hence (2).
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"float4 a < string UIName = \"x\"; ", "(1): error"},
        {"technique T { pass P { ZEnable = true; }", "(1): error"},
        {"technique T { pass P { VertexShader = asm { mov oPos, v0 }; }", "(1): error"},
        {"float x = 1 /* unclosed", "unclosed comment"},
        {"string s = \"no end\n;", "unclosed string"},
        {"technique T {\n pass P { Sampler[x] = 1; } }", "(2): error: a state index expected"},
        {"float4 a[0];", "array size"},
        {"float4 a = float4(1, 2;", "(1): error"},
        {"float", "(1): error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new effect for each case, so nothing read from an earlier text carries over.
        FxEffect e;
        std::string error;
        EXPECT_FALSE(ParseEffect(c.text, strlen(c.text), e, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    FxEffect e;
    std::string error;
    // A null pointer is refused even with length 0, while a real but empty text is a valid effect.
    EXPECT_FALSE(ParseEffect(nullptr, 0, e, error));
    EXPECT_TRUE(ParseEffect("", 0, e, error));
}
