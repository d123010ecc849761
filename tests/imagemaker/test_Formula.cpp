// Formula images: every preset against the Lisp path of the same text respaced, preset matching,
// the mirrored counters, even and empty fields, and the limits of the formula's own interpreter
// (pure builtins, a step budget, a bounded nesting).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/ColorRamp.h"
#include "foundation/Noise.h"
#include "imagemaker/FormulaLisp.h"
#include "imagemaker/Ops.h"
#include "tests/imagemaker/OpsFixture.h"
#include "win32/CRuntime.h"

namespace
{
// The preset texts but the noises and the repeats.
const char* const kPresetTexts[] = {
    "(sin (* x y))",
    "(cos (* x y))",
    "(* (sin (+ x y)) (cos (+ x y)))",
    "(* x y)",
    "(+ x y)",
    "(- x y)",
    "(abs (+ (* x y) x y))",
    "(* (+ x y) (- x y))",
    "(+ (pow (- x y) 2) (pow (+ x y) 2))",
    "(rand)",
    "(+ (pow x 2) (pow y 2))",
    "(+ x (sin (* y 2 pi)))",
    "(+ y (sin (* x 2 pi)))",
    "(+ x y (/ (cos (* x 2 pi)) 20) (/ (sin (* y 2 pi)) 20))",
    "(+ (- (* x x) (* y x)) (abs (* y (+ x y))))",
    "(- (* x y) (* (+ y x) (- x y)))",
    "(/ (+ y (/ x (+ (abs y) 1))) (+ (abs x) 1))",
    "(+ (pow x 2) (abs (* 2 x y)) (pow y 2))",
    "(+ (abs (* x y)) (* x y))",
    "(sqrt (+ (* x x) (* y y)))",
    "(+ a (* (abs y) (abs x) (abs y)))",
    "(* (cos (* 2 x pi)) (sin (* 2 (+ x y) pi)))",
    "(* (cos (+ x y)) (sin (- x y)))",
    "(+ (sin (* x y)) (sin (* pi (+ x y))))",
    "(+ (- (* x x) (abs (+ y x))) (* y y) (abs (- x y)))",
    "(* (sqrt (- x y)) (sqrt (+ x y)))",
    "(* (/ 1 (+ 0.2 (abs x))) (/ 1 (+ 0.2 (abs y))))",
    "(* (cos (* 2 x pi)) (sin (* 2 y pi)))",
    "(/ (+ (sin (* pi y)) (cos (* pi x 2))) 5)",
    "(sin (sin (* pi x pi y)))",
    "(* (cos x) (sin y))",
};

class FormulaTest : public OpsFixture
{
protected:
    vn_ImageLayerItem* Formula(const char* name, int w, int h, const std::string& text, int scale = 200)
    {
        vn_ProcImage* img = Define(name, w, h);
        vn_ImageLayerItem* item = Add(img, 106);
        item->params.GetItem(0)->value.i = 5;
        item->params.GetItem(2)->SetFromText(text.c_str(), 1.0f);
        item->params.GetItem(11)->value.i = scale;
        return item;
    }
    vn_FormulaField Field(vn_ImageLayerItem* item)
    {
        item->params.m_Cursor = 0;
        vn_FormulaField f;
        EXPECT_TRUE(qk_ComputeFormulaField(item->owner, item, &f));
        return f;
    }
    // The text with a blank after every opening parenthesis: the same formula, no preset.
    static std::string Respaced(const char* text)
    {
        std::string out;
        for (const char* p = text; *p; ++p)
        {
            out += *p;
            if (*p == '(') out += ' ';
        }
        return out;
    }
};

TEST_F(FormulaTest, PresetsAgreeWithTheirLispText)
{
    std::vector<const char*> texts(std::begin(kPresetTexts), std::end(kPresetTexts));
    texts.insert(texts.end(), {"(noise 0 x y)", "(noise 3 x y)", "(noise 7 x y)"});
    for (const char* text : texts)
    {
        const int number = qk_FormulaPresetNumber(text);
        // (rand) draws differently as a builtin call; preset 26's negative roots are no numbers.
        if (number == 10 || number == 26) continue;
        ASSERT_NE(number, 0) << text;
        ASSERT_EQ(qk_FormulaPresetNumber(Respaced(text).c_str()), 0) << text;
        const vn_FormulaField preset = Field(Formula("Preset", 24, 20, text));
        const vn_FormulaField lisp = Field(Formula("Lisp", 24, 20, Respaced(text)));
        ASSERT_EQ(preset.computed, 24u * 20u) << text;
        ASSERT_EQ(lisp.computed, 24u * 20u) << text;
        const double range = std::max(1.0, double(preset.maximum) - double(preset.minimum));
        for (size_t i = 0; i < preset.computed; ++i)
            ASSERT_NEAR(preset.values[i], lisp.values[i], 1e-5 * range) << text << " at " << i;
    }
}

// Every preset but the noises, natively and through the Lisp path, against numpy's closed forms of
// the same values (tests/oracle/imageops_oracle.py) within 1e-5 of the value range, over grids
// mirrored into several tiles, centred or not; a root of a negative is not a number in all three.
TEST_F(FormulaTest, PresetsAgreeWithNumpyClosedForms)
{
    struct Grid
    {
        int w, h, u, v, scale;
        bool centred;
        float a;
    } grids[] = {
        {23, 19, 1, 1, 200, true, 1.0f}, {30, 26, 3, 2, 37, false, -2.5f}, {17, 33, 2, 5, 611, true, 40.0f}};
    int seed = 11;
    for (const Grid& g : grids)
    {
        ++seed;
        std::ostringstream args;
        args << "imageops_oracle.py formula " << g.w << " " << g.h << " " << g.u << " " << g.v << " " << g.a
             << " " << g.scale << " " << int(g.centred) << " " << seed;
        for (const char* text : kPresetTexts)
            args << " " << qk_FormulaPresetNumber(text);
        const std::vector<std::string> lines = vn_RunOracle(args.str());
        ASSERT_EQ(lines.size(), std::size(kPresetTexts) * size_t(g.w))
            << "the oracle did not run: " << args.str();
        size_t line = 0;
        for (const char* text : kPresetTexts)
        {
            std::vector<float> expected;
            for (int x = 0; x < g.w; ++x)
            {
                std::istringstream in(lines[line++].substr(2));
                for (std::string t; in >> t;)
                    expected.push_back(std::strtof(t.c_str(), nullptr));
            }
            ASSERT_EQ(expected.size(), size_t(g.w) * size_t(g.h)) << text;
            float lo = 0.0f, hi = 0.0f;
            for (float e : expected)
                if (std::isfinite(e)) lo = std::min(lo, e), hi = std::max(hi, e);
            const double range = std::max(1.0, double(hi) - double(lo));
            for (bool lisp : {false, true})
            {
                // The Lisp path's (rand) is a builtin call, not the preset's draw per pixel.
                if (lisp && qk_FormulaPresetNumber(text) == 10) continue;
                vn_ImageLayerItem* item =
                    Formula("Closed", g.w, g.h, lisp ? Respaced(text) : std::string(text), g.scale);
                item->params.GetItem(0)->value.i = seed;
                SetInts(item, {{3, g.u}, {4, g.v}});
                item->params.GetItem(5)->value.f = g.a;
                item->params.GetItem(12)->value.b = g.centred;
                const vn_FormulaField f = Field(item);
                ASSERT_EQ(f.computed, expected.size()) << text << (lisp ? " (Lisp)" : "");
                for (size_t i = 0; i < f.computed; ++i)
                {
                    if (std::isnan(expected[i]))
                        ASSERT_TRUE(std::isnan(f.values[i])) << text << " at " << i;
                    else
                        ASSERT_NEAR(f.values[i], expected[i], 1e-5 * range)
                            << text << (lisp ? " (Lisp)" : "") << " grid " << g.w << "x" << g.h << " at "
                            << i;
                }
            }
        }
    }
}

TEST_F(FormulaTest, PresetMatchingIgnoresCaseButNotBlanks)
{
    EXPECT_EQ(qk_FormulaPresetNumber("(SIN (* X Y))"), 1);
    EXPECT_EQ(qk_FormulaPresetNumber("(sin (* x  y))"), 0);
    EXPECT_EQ(qk_FormulaPresetNumber("(rand)"), 10);
    EXPECT_EQ(qk_FormulaPresetNumber("(+ x y)"), 5);
    // Preset 10 draws a new number per pixel: another seed, another picture.
    vn_ImageLayerItem* a = Formula("RandA", 8, 8, "(rand)");
    vn_FormulaField fa = Field(a);
    a->params.GetItem(0)->value.i = 6;
    vn_FormulaField fb = Field(a);
    EXPECT_NE(fa.values, fb.values);
}

TEST_F(FormulaTest, CentredCounterBouncesBetweenTheTileEdges)
{
    // 256 x 1, V = 1, scale 1: the column counter starts at 128, rises to 256, then falls.
    vn_ImageLayerItem* item = Formula("Counter", 256, 1, "(+ x y)", 1000);
    const vn_FormulaField f = Field(item);
    ASSERT_EQ(f.computed, 256u);
    EXPECT_FLOAT_EQ(f.values[0], 128.0f);
    EXPECT_FLOAT_EQ(f.values[128], 256.0f);
    EXPECT_FLOAT_EQ(f.values[129], 255.0f);
    EXPECT_FLOAT_EQ(f.values[255], 129.0f);
    item->params.GetItem(12)->value.b = 0; // not centred: from 0
    const vn_FormulaField g = Field(item);
    EXPECT_FLOAT_EQ(g.values[0], 0.0f);
    EXPECT_FLOAT_EQ(g.values[255], 255.0f);
}

TEST_F(FormulaTest, EvenAndEmptyFieldsTakeTheFirstRampEntry)
{
    for (const char* text : {"(* x 0)", "(quote a)", "(fileopen \"x\" \"w\")", "(setq x 1)", "(+ x"})
    {
        vn_ImageLayerItem* item = Formula("Even", 12, 10, text);
        ASSERT_TRUE(RenderIt(item->owner)) << text;
        const uint32_t first = item->params.GetItem(1)->ramp->Lookup(0.0f) & 0xFFFFFF;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(At(item->owner, x, y), first) << text;
    }
}

TEST_F(FormulaTest, TheInterpreterIsBoundedAndPure)
{
    vn_FormulaLisp lisp;
    double v = 0.0;
    ASSERT_TRUE(lisp.Read("(let ((k (+ 2 3))) (if (> k 4) (cond ((= k 1) 0) (t (* k 2))) 7))"));
    ASSERT_TRUE(lisp.Evaluate(&v));
    EXPECT_EQ(v, 10.0);
    ASSERT_TRUE(lisp.Read("(/ 7 2)"));
    ASSERT_TRUE(lisp.Evaluate(&v));
    EXPECT_EQ(v, 3.0); // integers stay integers
    ASSERT_TRUE(lisp.Read("(/ 1 0)"));
    EXPECT_FALSE(lisp.Evaluate(&v));
    // A long formula spends its step budget: no result.
    std::string longText = "(progn";
    for (int i = 0; i < 30000; ++i)
        longText += " (+ 1 1)";
    longText += ")";
    ASSERT_TRUE(lisp.Read(longText.c_str()));
    EXPECT_FALSE(lisp.Evaluate(&v));
    lisp.stepBudget = 200000;
    EXPECT_TRUE(lisp.Evaluate(&v));
    // Nesting beyond the reader's bound is refused, not a stack overflow.
    std::string deep(5000, '(');
    deep += "1" + std::string(5000, ')');
    EXPECT_FALSE(lisp.Read(deep.c_str()));
    // Only the allow-list: anything else gives no result.
    for (const char* text : {"(load \"a.lsp\")", "(shell \"ls\")", "(setq y 2)", "(unknown 1)"})
    {
        ASSERT_TRUE(lisp.Read(text)) << text;
        EXPECT_FALSE(lisp.Evaluate(&v)) << text;
    }
}

// The flat program a branch-free formula is run as gives what the tree walk gives: wrapped in
// progn (never compiled) the same formula goes through the tree. Integer truncation, failures
// (division by zero, an unbound variable), rand's sequence and noise, per point of a grid.
TEST_F(FormulaTest, CompiledFormulasMatchTheTreeWalk)
{
    const char* const texts[] = {
        "(sin (* x y))",
        "(/ 7 2)",
        "(+ 1 2 3.5)",
        "(- x)",
        "(/ x)",
        "(/ 1 (- x x))",
        "(/ (+ 3 4) 2 x)",
        "(* k 2)",
        "(+ (rand) (rand 5))",
        "(rand -3 3)",
        "(noise 0 x y)",
        "(noise 1 x y (* x y))",
        "(pow 2 10)",
        "(pow x 0.5)",
        "(abs (- 3 (* 2 x)))",
        "(sqrt (abs (- y x)))",
        "(+ u (cos (/ y 3)))",
        "(- 10 3 2.5 x y)",
        "x",
        "7",
        "(* 100000 100000 x)",
        "(noise 0 x)",
        "(+ x nil)",
        "(sin 1 2)",
    };
    CNoise noiseA(5, 0), noiseB(5, 0);
    vn_FormulaLisp compiled, tree;
    compiled.noise = &noiseA, tree.noise = &noiseB;
    for (vn_FormulaLisp* l : {&compiled, &tree})
        l->SetIntVariable("U", 3);
    for (const char* text : texts)
    {
        ASSERT_TRUE(compiled.Read(text)) << text;
        ASSERT_TRUE(tree.Read(("(progn " + std::string(text) + ")").c_str())) << text;
        for (int i = 0; i < 25; ++i)
        {
            const double x = (i % 5) * 0.75 - 1.5, y = (i / 5) * 1.25 - 2.0;
            for (vn_FormulaLisp* l : {&compiled, &tree})
                l->SetRealSlot(l->VariableSlot("X"), x), l->SetRealSlot(l->VariableSlot("Y"), y);
            double a = -1.0, b = -2.0;
            crt_srand(uint32_t(i));
            const bool okA = compiled.Evaluate(&a);
            crt_srand(uint32_t(i));
            const bool okB = tree.Evaluate(&b);
            ASSERT_EQ(okA, okB) << text << " at " << i;
            if (okA && !(std::isnan(a) && std::isnan(b)))
            {
                EXPECT_EQ(a, b) << text << " at " << i;
            }
        }
    }
    // A variable turning from real into integer after the first evaluation truncates from then on.
    double v = 0.0;
    ASSERT_TRUE(compiled.Read("(* k 2)"));
    compiled.SetRealVariable("K", 1.75);
    ASSERT_TRUE(compiled.Evaluate(&v));
    EXPECT_EQ(v, 3.5);
    compiled.SetIntVariable("K", 3);
    ASSERT_TRUE(compiled.Evaluate(&v));
    EXPECT_EQ(v, 6.0);
    // The compiled form spends the same steps: (+ 1 (* 2 3)) is five.
    ASSERT_TRUE(compiled.Read("(+ 1 (* 2 3))"));
    compiled.stepBudget = 5;
    EXPECT_TRUE(compiled.Evaluate(&v));
    EXPECT_EQ(v, 7.0);
    compiled.stepBudget = 4;
    EXPECT_FALSE(compiled.Evaluate(&v));
    // Without a noise generator noise gives no result, and gives one again once it is set.
    ASSERT_TRUE(compiled.Read("(noise 0 1.5)"));
    compiled.stepBudget = vn_FormulaLisp::kDefaultStepBudget;
    compiled.noise = nullptr;
    EXPECT_FALSE(compiled.Evaluate(&v));
    compiled.noise = &noiseA;
    EXPECT_TRUE(compiled.Evaluate(&v));
}

// The tree walk's own forms (branches, binding, logic, comparison, quote), each with its value or
// no result, and the steps each spends (the smallest budget that still gives the result).
TEST_F(FormulaTest, TheTreeWalksFormsKeepTheirValuesAndSteps)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
        int steps;
    };
    const Case cases[] = {
        {"(if (< x 1) 2 3)", true, 2, 5},
        {"(if (> x 1) 2)", false, 0, 0},
        {"(if nil 2 (+ x 4))", true, 4.5, 5},
        {"(cond ((> x 1) 1) ((= 1 1)) (t 3))", false, 0, 0},
        {"(cond ((> x 1) 1) ((< x 1) 5 6) (t 3))", true, 6, 9},
        {"(cond (nil 1))", false, 0, 0},
        {"(cond 1)", false, 0, 0},
        {"(progn 1 2 (* x 2))", true, 1, 6},
        {"(progn)", false, 0, 0},
        {"(let ((k 2) (j (* k 3))) (+ k j))", false, 0, 0},
        {"(let ((k 2) m) (+ k 1) (* k x))", true, 1, 8},
        {"(progn (let ((x 3)) x) x)", true, 0.5, 5},
        {"(let (((k) 2)) k)", false, 0, 0},
        {"(let 1 2)", false, 0, 0},
        {"(if (and 1 (> x 0) t) 7 8)", true, 7, 8},
        {"(if (and 1 nil (/ 1 0)) 7 8)", true, 8, 5},
        {"(and 1 2 x)", true, 0.5, 4},
        {"(if (or nil (< x 0) nil) 7 8)", true, 8, 8},
        {"(or nil 4 (/ 1 0))", true, 4, 3},
        {"(if (or) 1 2)", true, 2, 3},
        {"(if (and) 1 2)", true, 1, 3},
        {"(if (not nil) 1 2)", true, 1, 4},
        {"(if (not 0) 1 2)", true, 2, 4},
        {"(not 1 2)", false, 0, 0},
        {"(if (<= x 0.5) (if (>= x 0.5) (if (/= x 0.5) 1 2) 3) 4)", true, 2, 13},
        {"(if (= x 1 2) 1 2)", false, 0, 0},
        {"(quote 2.5)", true, 2.5, 1},
        {"(quote a)", false, 0, 0},
        {"(progn (- 7) (/ 4) (/ 4.0))", true, 0.25, 7},
        {"(progn (/ 0))", false, 0, 0},
        {"(progn (abs -3) (sqrt 16))", true, 4, 5},
        {"(progn (pow 2.0 0.5))", true, 1.4142135623730951, 4},
        {"(progn (rand 4 4))", true, 4, 4},
        {"(progn (+))", false, 0, 0},
        {"(progn ())", false, 0, 0},
        {"(progn (1 2))", false, 0, 0},
    };
    CNoise noise(5, 0);
    vn_FormulaLisp lisp;
    lisp.noise = &noise;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(lisp.Read(c.text));
        lisp.SetRealSlot(lisp.VariableSlot("X"), 0.5);
        lisp.stepBudget = vn_FormulaLisp::kDefaultStepBudget;
        double v = -1.0;
        ASSERT_EQ(lisp.Evaluate(&v), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(v, c.value);
        int steps = 1;
        for (lisp.stepBudget = 1; !lisp.Evaluate(nullptr); ++lisp.stepBudget)
            ++steps;
        EXPECT_EQ(steps, c.steps);
    }
}
} // namespace
