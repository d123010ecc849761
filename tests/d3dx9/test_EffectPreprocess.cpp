// test_EffectPreprocess.cpp - the preprocessor of effect text: directives, macros (object-like,
// function-like, # and ##, invocations across lines), conditions, includes through the caller's
// interface, line numbers kept, damaged texts refused; and whole effects whose techniques macros
// write, with the caller's macro list choosing between variants.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/d3dx9/EffectFixture.h"
#include "d3dx9/EffectPreprocess.h"

using vn_d3dx9::PreprocessEffect;

namespace
{
// Collapses runs of white space, so that expansions compare as text.
std::string Squeeze(const std::string& s)
{
    // Leading white space is dropped and a later run becomes one space, so "a \t\n b" turns into
    // "a b".
    std::string out;
    for (char c : s)
    {
        bool space = c == ' ' || c == '\t' || c == '\n';
        // Looking for a plain space is enough here, because tabs and newlines are stored as spaces
        // below.
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Serves includes from memory: a test fills files before the run. open goes up on a successful
// Open and down on Close, so a count of 0 afterwards shows that the calls were paired.
struct MapInclude final : ID3DXInclude
{
    std::map<std::string, std::string> files;
    int open = 0;
    HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override
    {
        // The data handed out points into the map's own string, so the entry must stay unchanged
        // while the include is open.
        auto it = files.find(name);
        // An unknown name fails before the count is raised, so a failed Open needs no matching
        // Close.
        if (it == files.end()) return E_FAIL;
        *data = it->second.data();
        *bytes = UINT(it->second.size());
        ++open;
        return S_OK;
    }
    // Open allocates nothing, so there is nothing to free and the pointer is ignored.
    HRESULT Close(const void*) override
    {
        --open;
        return S_OK;
    }
};
} // namespace

TEST(EffectPreprocess, DirectivesAndMacros)
{
    // With V as 3, V > 4 fails and V > 2 holds, so the #elif branch gives "middle". In the A and B
    // pair, A becomes B and B becomes A, which then stays because A is already being expanded.
    // Under #if 0 even #error and an unknown directive are passed over.
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"#define N 4\nfloat a[N];", "float a[4];"},
        {"#define SQ(x) ((x) * (x))\nfloat b = SQ(1 + 2);", "float b = ((1 + 2) * (1 + 2));"},
        {"#define CAT(a, b) a##b\nfloat CAT(Light, 0);", "float Light0;"},
        {"#define STR(a) #a\nstring s = STR(hello world);", "string s = \"hello world\";"},
        {"#define A B\n#define B A\nA", "A"}, // no endless expansion
        {"#define F(x) x\nF(\n1\n)", "1"},
        {"#if 2 * 3 == 6 && !defined(NOPE)\nyes\n#else\nno\n#endif", "yes"},
        {"#define V 3\n#if V > 4\nbig\n#elif V > 2\nmiddle\n#else\nsmall\n#endif", "middle"},
        {"#ifdef X\nx\n#endif\n#ifndef X\nnot x\n#endif", "not x"},
        {"#if 0\n#error not read\n#bogus\n#endif\nok", "ok"},
        {"#define X 1\n#undef X\n#ifdef X\nx\n#endif\ngone", "gone"},
        {"float /* a\nb */ c; // d\n", "float c;"},
        {"#define LONG 1 + \\\n 2\nLONG", "1 + 2"},
        {"#pragma pack_matrix(row_major)\nkept", "kept"},
        {"#if (1 ? 5 : 6) == 5 && (7 % 4) == 3 && (1 << 4) == 16 && -1 < 0\nmath\n#endif", "math"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string out, log;
        // With no macro list and no include interface, the result depends on the text alone. A
        // refused text ends the test, as its output would not be worth comparing.
        ASSERT_TRUE(PreprocessEffect(c.text, nullptr, nullptr, out, log)) << log;
        // Only the output is squeezed, so expected must be written with single spaces and none at
        // its ends.
        EXPECT_EQ(Squeeze(out), c.expected);
    }
}

TEST(EffectPreprocess, LinesKeepTheirNumbers)
{
    MapInclude include;
    include.files["common.fxh"] = "float common;\nfloat more;\n";
    std::string out, log;
    ASSERT_TRUE(PreprocessEffect("#define X 1\n/* two\nlines */\n#include \"common.fxh\"\nfloat after;\n",
                                 nullptr, &include, out, log))
        << log;
    EXPECT_EQ(include.open, 0);
    // The include's text, then "#line 5" before the line that followed it.
    size_t after = out.find("float after;");
    // The position has to be valid before it is used: npos would make the rfind below search the
    // whole output.
    ASSERT_NE(after, std::string::npos) << out;
    size_t line = out.rfind("#line 5\n", after);
    EXPECT_NE(line, std::string::npos) << out;
    EXPECT_NE(out.find("float common;"), std::string::npos);
}

TEST(EffectPreprocess, DamagedTextsAreRefusedWithTheirLine)
{
    // message is a fragment to be found in the log. Where it starts with a number in brackets, the
    // reported line is checked too: the stray #endif stands on the second line, hence "(2)".
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"#if 1\nx\n", "#if without #endif"},
        {"x\n#endif\n", "(2): error: #endif without #if"},
        {"#else\n", "#else without #if"},
        {"#if 1\n#else\n#else\n#endif\n", "#else without #if"},
        {"#error stop here\n", "(1): error: #error stop here"},
        {"#include \"missing.fxh\"\n", "cannot open include file \"missing.fxh\""},
        {"#define F(a, b) a\nF(1)\n", "takes 2 arguments"},
        {"#define F(a) a\nF(1\n", "unclosed invocation"},
        {"#if 1 / 0\n#endif\n", "division by zero"},
        {"#if 1 +\n#endif\n", "expression expected"},
        {"#frobnicate\n", "unknown directive"},
        {"#define\n", "without a macro name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string out, log;
        // The include interface is null, so the "missing.fxh" case also covers an #include that
        // nobody can open.
        EXPECT_FALSE(PreprocessEffect(c.text, nullptr, nullptr, out, log));
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
    // Conditions nested past any written by hand are refused, not read until the stack runs out
    // (found by the effect fuzz target; its input kept in its corpus).
    std::string conditional;
    // Two levels would read "1 ? 1 ? 1 : 0 : 0". As many " : 0" follow as "1 ? " came before, so
    // the expression is well formed and its depth is the reason to refuse it.
    for (int k = 0; k < 3000; ++k)
        conditional += "1 ? ";
    conditional += "1";
    for (int k = 0; k < 3000; ++k)
        conditional += " : 0";
    // Parentheses, unary operators and conditionals nest in different ways, so the depth limit is
    // tried on each of the three.
    for (const std::string& deep :
         {"#if " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\n#endif\n",
          "#if " + std::string(5000, '!') + "1\n#endif\n", "#if " + conditional + "\n#endif\n"})
    {
        std::string out, log;
        EXPECT_FALSE(PreprocessEffect(deep, nullptr, nullptr, out, log));
        EXPECT_NE(log.find("nested too deeply"), std::string::npos) << log.substr(0, 200);
    }
    // Includes that include themselves stop at the nesting limit.
    MapInclude include;
    // MapInclude hands this file out as often as it is asked, so the recursion has to be stopped
    // by the preprocessor.
    include.files["self.fxh"] = "#include \"self.fxh\"\n";
    std::string out, log;
    EXPECT_FALSE(PreprocessEffect("#include \"self.fxh\"\n", nullptr, &include, out, log));
    EXPECT_NE(log.find("nested too deeply"), std::string::npos) << log;
    // Giving up in the middle of the nesting must still close the includes opened on the way down.
    EXPECT_EQ(include.open, 0);
    // Macros that double at every step stop at the expansion limit.
    std::string bomb = "#define A0 x x\n";
    // A0 is two words and each further macro doubles the one before: A1 gives 4, A2 gives 8, and
    // A39 would give 2 to the 40th, from a text of about forty short lines.
    for (int i = 1; i < 40; ++i)
        bomb += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                std::to_string(i - 1) + "\n";
    bomb += "A39\n";
    // log was filled by the include case above; clearing it ties the message checked below to this
    // run.
    log.clear();
    EXPECT_FALSE(PreprocessEffect(bomb, nullptr, nullptr, out, log));
    EXPECT_NE(log.find("macros expand too far"), std::string::npos) << log;
}

class EffectMacros : public fxtest::EffectDeviceTest
{
};

// Techniques written by a macro, one per variant; the caller's macro list picks the colour.
TEST_F(EffectMacros, TechniquesWrittenByMacrosAndChosenByTheCallersList)
{
    // The #ifndef lets a COLOUR from the caller's list win over the red default. In TECHNIQUE, the
    // parameter ps is replaced in "ps()" but not in "ps_2_0", which is a single longer identifier.
    const char text[] = R"(
#ifndef COLOUR
#define COLOUR float4(1, 0, 0, 1)
#endif
#define TECHNIQUE(name, ps) \
    technique name { pass P { ZEnable = false; CullMode = None; \
        VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 ps(); } }
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 Plain() : COLOR { return COLOUR; }
float4 Half() : COLOR { return COLOUR * 0.5; }
TECHNIQUE(PlainTech, Plain)
TECHNIQUE(HalfTech, Half)
)";
    struct Variant
    {
        const char* colour;
        const char* technique;
        D3DCOLOR expected;
    } variants[] = {
        {nullptr, "PlainTech", 0xFFFF0000},
        {"float4(0, 1, 0, 1)", "PlainTech", 0xFF00FF00},
        {"float4(0, 1, 0, 1)", "HalfTech", 0xFF008000},
    };
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.technique);
        // The entry with the null name ends the list. A variant without a colour passes no list at
        // all, so the entry with a null definition is not handed over.
        D3DXMACRO macros[] = {{"COLOUR", v.colour}, {nullptr, nullptr}};
        ID3DXEffect* effect = Create(text, v.colour ? macros : nullptr);
        ASSERT_NE(effect, nullptr);
        D3DXEFFECT_DESC desc{};
        effect->GetDesc(&desc);
        // One technique for each TECHNIQUE line, whichever of them the variant draws.
        EXPECT_EQ(desc.Techniques, 2u);
        ASSERT_EQ(effect->SetTechnique(v.technique), D3D_OK);
        D3DCOLOR middle = DrawnMiddle(effect);
        EXPECT_TRUE(d3d9test::Near(middle, v.expected, 2, false)) << std::hex << middle;
        EXPECT_EQ(effect->Release(), 0u);
    }
}
