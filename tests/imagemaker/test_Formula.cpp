// Formula images: every preset against the Lisp path of the same text respaced, preset matching,
// the mirrored counters, even and empty fields, and the limits of the formula's own interpreter
// (pure builtins, a step budget, a bounded nesting).
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/ColorRamp.h"
#include "imagemaker/FormulaLisp.h"
#include "imagemaker/Ops.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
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
    const char* texts[] = {
        "(sin (* x y))",
        "(cos (* x y))",
        "(* (sin (+ x y)) (cos (+ x y)))",
        "(* x y)",
        "(+ x y)",
        "(- x y)",
        "(abs (+ (* x y) x y))",
        "(* (+ x y) (- x y))",
        "(+ (pow (- x y) 2) (pow (+ x y) 2))",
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
        "(* (/ 1 (+ 0.2 (abs x))) (/ 1 (+ 0.2 (abs y))))",
        "(* (cos (* 2 x pi)) (sin (* 2 y pi)))",
        "(/ (+ (sin (* pi y)) (cos (* pi x 2))) 5)",
        "(sin (sin (* pi x pi y)))",
        "(* (cos x) (sin y))",
        "(noise 0 x y)",
        "(noise 3 x y)",
        "(noise 7 x y)",
    };
    for (const char* text : texts)
    {
        ASSERT_NE(qk_FormulaPresetNumber(text), 0) << text;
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
} // namespace
