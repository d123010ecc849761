// The expression evaluator: grammar, range rules, variable functions and nesting limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Evaluator.h"
#include "foundation/Noise.h"
#include "tests/foundation/test_EvaluatorOracle.h"
#include "win32/CRuntime.h"

namespace
{
// Checks CEvaluator by running expression texts through Eval, which hands back the status and the
// number as one Outcome. Fixed rows in kCases cover grammar and range rules, and the tests after
// them cover variables, angle conversion, noise, RAND, nesting and the static arithmetic helpers.
// The last test compares thousands of expressions with results computed by a Python script. The
// evaluators are built with a fixed seed, so runs repeat.
struct Outcome
{
    int status;
    double value;
};

// Evaluate rewrites the text it is given, so each call works on its own copy. The value starts at
// -12345, a number no row expects, so a caller can tell that a failed evaluation left it
// untouched.
Outcome Eval(CEvaluator& ev, const std::string& text, double* vars = nullptr)
{
    std::string copy = text;
    double value = -12345.0;
    const int status = ev.Evaluate(copy.data(), &value, 0, vars);
    return {status, value};
}

struct Case
{
    const char* text;
    int status;
    // Compared only when status is 0; rows that expect a failure carry 0 here and it is ignored.
    double value;
};

// Operators of equal rank group from the left, powers included: 2^3^2 is (2^3)^2 = 64, not 2^9 =
// 512, and 8/2/2 is 2. A leading minus binds weaker than the power, so -2^2 is -(2^2) = -4. In
// these rows -1 marks unbalanced parentheses, -2 an empty pair, -3 a result or argument out of
// range, and -4 an unknown function or one that lacks what it needs.
const Case kCases[] = {
    {"2+3*4", 0, 14},
    {"(2+3)*4", 0, 20},
    {"2^3^2", 0, 64},
    {"-2^2", 0, -4},
    {"1e-5*2", 0, 0.00002},
    {"1E-5*2", 0, 0.00002},
    {"2^-1", 0, 0.5}, // a sign after an operator is the operand's own
    {"2*-3", 0, -6},
    {"2/-4", 0, -0.5},
    {"2--3", 0, 5},
    {"2+-3", 0, -1},
    {"3+", 0, 3},
    {"()", -2, 0},
    {"(1+2", -1, 0},
    {"1+2)", -1, 0},
    {"abs(-3)", 0, 3},
    {"LOG(0)", -3, 0},
    {"ACOS(2)", -3, 0},
    {"1/0", -3, 0},
    {"10^400", -3, 0},
    {"10^(-400)", 0, 0},
    {"0^-1", -3, 0},
    {"0^2", 0, 0},
    {"(-8)^(1/3)", -3, 0},
    {"(-2)^3", 0, -8},
    {"SQRT(-1)", -3, 0}, // no NaN handed back as a success
    {"SQRT(16)", 0, 4},
    {"PI*2", 0, 6.283185308},
    {"90*RAD", 0, 1.570796327},
    {"DEG", 0, 180.0 / 3.141592654},
    {"MI+KM", 0, 0.621371192237334 + 1.609344},
    {"  7 ", 0, 7},
    {"12abc", 0, 12}, // plain number: reading stops at the first character that does not fit
    {"nan", 0, 0},    // decimal only: no "nan", "inf" or hexadecimal forms
    {"0x10", 0, 0},
    {"X", 0, 0}, // no variables: a plain number
    {"X+0", 0, 0},
    {"Q(1)", -4, 0},
    {"FOO", 0, 0}, // no operator or D, I, K: the plain-number rule reads 0
    {"FOOD", -4, 0},
    {"ABS()", -4, 0},
    {"VDOT(A,D)", -4, 0},
    {"1e-400", 0, 0},
    {"2.5e-41*1", 0, 2.5e-41},
    {"1e-301*1e10", 0, 0},
    {"1e300*1e10", -3, 0},
    {"EXP(700)", -3, 0},
    {"EXP(-700)", 0, std::exp(-700.0)},
    {"COSH(700)", -3, 0},
    {"SIN(1e11)", -3, 0},
    {"TAN(1)", 0, std::tan(1.0)},
    {"LOG10(1000)", 0, 3},
    {"ATAN(1)*4", 0, std::atan(1.0) * 4},
    {"TANH(0.5)+SINH(0.5)", 0, std::tanh(0.5) + std::sinh(0.5)},
    {"((((3))))", 0, 3},
    {"(1)+(2)", 0, 3},
    {"2*(3+4)*5", 0, 70},
    {"8/2/2", 0, 2},
    {"1-2-3", 0, -4},
};

TEST(Evaluator, CaseTable)
{
    CEvaluator ev(1);
    for (const Case& c : kCases)
    {
        const Outcome r = Eval(ev, c.text);
        EXPECT_EQ(r.status, c.status) << c.text;
        // The value is compared only when both sides succeeded; after a status mismatch, which is
        // already reported, it would just be the starting number. The tolerance is 1e-9 absolute
        // for results up to 1 and relative above that, so for 70 it is 7e-8.
        if (c.status == 0 && r.status == 0)
        {
            EXPECT_NEAR(r.value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.text;
        }
        if (c.status != 0)
        {
            EXPECT_EQ(r.value, -12345.0) << c.text << ": the result is written only on success";
        }
    }
}

TEST(Evaluator, TextIsNormalisedInPlace)
{
    CEvaluator ev(1);
    // Must be a writable array, because the blanks are squeezed out and the letters raised in this
    // very buffer. The e of the exponent in 1e1 stays lower case.
    char text[] = "abs( -2 ) * 1e1";
    double value = 0;
    ASSERT_EQ(ev.Evaluate(text, &value, 0, nullptr), 0);
    EXPECT_EQ(value, 20);
    // The std::string stops at the new terminator, after 11 characters, so taking up to 13 would
    // also show a leftover tail.
    EXPECT_EQ(std::string(text).substr(0, 13), "ABS(-2)*1e1");
}

TEST(Evaluator, Variables)
{
    CEvaluator ev(1);
    // One slot per letter, indexed by letter minus 'A'. Vector functions name only the first
    // letter and read three slots in a row, so A means A B C.
    double vars[26] = {};
    vars['X' - 'A'] = 2.5;
    vars[0] = 3; // A B C = 3 4 0
    vars[1] = 4;
    vars[3] = 0; // D E F = 0 2 0
    vars[4] = 2;
    EXPECT_EQ(Eval(ev, "X", vars).value, 2.5);
    EXPECT_EQ(Eval(ev, "x+0", vars).value, 2.5);
    EXPECT_EQ(Eval(ev, "X*X", vars).value, 6.25);
    // 3*0 + 4*2 + 0*0 = 8.
    EXPECT_EQ(Eval(ev, "VDOT(A,D)", vars).value, 8);
    EXPECT_EQ(Eval(ev, "VLEN(A)", vars).value, 5);
    // B C D holds 4 0 0, a vector with a length, yet B is refused as a starting letter.
    EXPECT_EQ(Eval(ev, "VLEN(B)", vars).status, -3);
    EXPECT_EQ(Eval(ev, "VLEN(A,D)", vars).status, -4);
    // The dot product 8 divided by the length 2 of the second vector gives 4.
    EXPECT_EQ(Eval(ev, "VPLEN(A,D)", vars).value, 4);
    EXPECT_NEAR(Eval(ev, "VANG(A,D)", vars).value, std::acos(8.0 / 10.0), 1e-12);
    EXPECT_EQ(Eval(ev, "VANG(A,G)", vars).status, -3); // G is the zero vector
    // A vector starting at Z would need two slots past the 26, and '[' is the character right
    // after 'Z', so its index 26 is already outside the array.
    EXPECT_EQ(Eval(ev, "VDOT(A,Z)", vars).status, -3);
    EXPECT_EQ(Eval(ev, "VDOT(A,[)", vars).status, -3);
}

TEST(Evaluator, ConvertAngle)
{
    CEvaluator ev(1);
    double vars[26] = {};
    vars[0] = 10; // A B C = 10 degrees 30 minutes 36 seconds
    vars[1] = 30;
    vars[2] = 36;
    EXPECT_NEAR(Eval(ev, "CONANG(PI,RAD,DEG)", vars).value, 180, 1e-9);
    // The first argument may be a whole expression. The evaluator's PI is the rounded 3.141592654,
    // so with a tolerance of 1e-12 the expected value has to use the same digits.
    EXPECT_NEAR(Eval(ev, "CONANG(90+90,DEG,RAD)", vars).value, 3.141592654, 1e-12);
    // 10 + 30/60 + 36/3600 = 10.51 degrees.
    EXPECT_NEAR(Eval(ev, "CONANG(A,DMS,DEG)", vars).value, 10.51, 1e-12);
    // Read as hours the same triple is worth 15 degrees per hour: 10.51 * 15 = 157.65.
    EXPECT_NEAR(Eval(ev, "CONANG(A,HMS,DEG)", vars).value, 157.65, 1e-12);
    EXPECT_NEAR(Eval(ev, "CONANG(A,DMS,RAD)", vars).value, 10.51 * 3.141592654 / 180, 1e-12);
    EXPECT_EQ(Eval(ev, "CONANG(B,DMS,DEG)", vars).status, -3);
    // DMS reads its triple from three variables, so its argument must be a bare letter and not an
    // expression. The next rows refuse DMS as a target, equal units, unknown units and missing
    // arguments, all with -2.
    EXPECT_EQ(Eval(ev, "CONANG(A+1,DMS,DEG)", vars).status, -2);
    EXPECT_EQ(Eval(ev, "CONANG(1,DEG,DMS)", vars).status, -2);
    EXPECT_EQ(Eval(ev, "CONANG(1,DEG,DEG)", vars).status, -2);
    EXPECT_EQ(Eval(ev, "CONANG(1,XYZ,DEG)", vars).status, -2);
    EXPECT_EQ(Eval(ev, "CONANG(1,DEG)", vars).status, -2);
    EXPECT_EQ(Eval(ev, "CONANG(1,,DEG)", vars).status, -2);
    // Without a variable array the function is refused with -4, even though these arguments use no
    // variable.
    EXPECT_EQ(Eval(ev, "CONANG(1,DEG,RAD)").status, -4);
    EXPECT_NEAR(Eval(ev, "2*CONANG(1,RAD,DEG)+1", vars).value, 2 * 180 / 3.141592654 + 1, 1e-9);
}

TEST(Evaluator, NoiseFunctionsSampleTheOwnGenerator)
{
    double vars[26] = {};
    vars['X' - 'A'] = 2.3;
    vars['Y' - 'A'] = -7.1;
    CEvaluator ev(700);
    // Same seed as the evaluator above, so both generators hold the same noise and the results can
    // be compared exactly.
    CNoise reference(700, CNoise::BASIS_PERLIN);
    // The arguments are floats, so the evaluator has to narrow the doubles 2.3 and -7.1 in the
    // same way to give an identical result.
    const double expected = reference.Noise2D(2.3f, -7.1f);
    // All four names, in either case and with different leading arguments, must give the one
    // expected value.
    for (const char* name : {"PNOISE(0,X,Y)", "TNOISE(1,X,Y)", "VNOISE(ab X,Y)", "gnoise(1,x,y)"})
    {
        const Outcome r = Eval(ev, name, vars);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.value, expected) << name;
    }
    EXPECT_EQ(Eval(ev, "PNOISE(0,X,Y)").status, -4);
    EXPECT_EQ(Eval(ev, "PNOISE(X,Y)", vars).status, -4);
    EXPECT_EQ(Eval(ev, "PNOISE(0,X,[)", vars).status, -3);
}

TEST(Evaluator, RandUsesTheRuntimeGenerator)
{
    CEvaluator ev(1);
    crt_srand(5);
    const int expected = crt_rand();
    // Seeding again rewinds the shared generator, so the draw made by RAND is the first after the
    // seed, like the one kept in expected. Any draw in between would shift it.
    crt_srand(5);
    EXPECT_EQ(Eval(ev, "RAND").value, expected);
}

TEST(Evaluator, DeepNestingFailsCleanly)
{
    CEvaluator ev(1);
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "-(";
    deep += "1";
    deep += std::string(5000, ')');
    // 5000 nested signs with parentheses must come back as a status instead of exhausting the
    // stack.
    EXPECT_EQ(Eval(ev, deep).status, -4);
    std::string wide = "1";
    for (int i = 0; i < 20000; ++i)
        wide += "+1";
    // Length alone is no limit: 20000 additions at one level give 1 + 20000, and 2000 nested
    // parentheses below are still accepted.
    EXPECT_EQ(Eval(ev, wide).value, 20001);
    EXPECT_EQ(Eval(ev, std::string(2000, '(') + "2" + std::string(2000, ')')).value, 2);
}

TEST(Evaluator, SafeMulDivAndDot)
{
    double a = 6;
    // True divides. 6 / 1e-301 is 6e301, which a double could still hold, yet the call reports -1
    // and leaves a at 6.
    EXPECT_EQ(CEvaluator::SafeMulDiv(&a, 1e-301, true), -1);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(CEvaluator::SafeMulDiv(&a, 1e-200, false), 0);
    EXPECT_NEAR(a, 6e-200, 1e-210);
    a = 0;
    EXPECT_EQ(CEvaluator::SafeMulDiv(&a, 3, true), 0);
    EXPECT_EQ(a, 0);
    const double u[3] = {1e200, 1, 0};
    const double v[3] = {1e200, 2, 5};
    double dot = 0;
    // The first product is 1e400, beyond a double. With w the products are 1, 1 and 0, so the sum
    // is 2.
    EXPECT_EQ(CEvaluator::SafeDot3(u, v, &dot), -1);
    const double w[3] = {1e-200, 1, 3};
    EXPECT_EQ(CEvaluator::SafeDot3(u, w, &dot), 0);
    EXPECT_EQ(dot, 1 + 1);
    EXPECT_EQ(CEvaluator::ParseNumber("1.5e-50"), 1.5e-50);
    EXPECT_EQ(CEvaluator::ParseNumber("3e-500"), 0);
}
} // namespace

namespace
{
TEST(Evaluator, AgreesWithPythonArithmetic)
{
    const std::vector<std::string> lines = vn_RunOracle("eval_oracle.py 20261226 4000");
    // One VARS line followed by 4000 expressions. An interpreter or script that fails to run gives
    // fewer lines and stops the test here.
    ASSERT_EQ(lines.size(), 4001u) << "the oracle generator did not run";
    double vars[26] = {};
    {
        ASSERT_EQ(lines[0].rfind("VARS ", 0), 0u);
        const char* p = lines[0].c_str() + 5;
        // strtod leaves next behind the number it read, and the following call skips the blank
        // before the next one, so 26 numbers in a row fill A to Z.
        for (double& v : vars)
        {
            char* next = nullptr;
            v = strtod(p, &next);
            p = next;
        }
    }
    CEvaluator ev(1);
    int failures = 0;
    // Stops after 20 failures so that one broken rule does not flood the log.
    for (size_t i = 1; i < lines.size() && failures < 20; ++i)
    {
        const size_t tab = lines[i].find('\t');
        ASSERT_NE(tab, std::string::npos);
        const std::string text = lines[i].substr(0, tab);
        const std::string expected = lines[i].substr(tab + 1);
        const Outcome r = Eval(ev, text, vars);
        // The script says only that the expression fails, so any nonzero status is accepted.
        if (expected == "ERR")
        {
            if (r.status == 0)
            {
                ++failures;
                ADD_FAILURE() << text << " should fail, gave " << r.value;
            }
            continue;
        }
        const double want = strtod(expected.c_str(), nullptr);
        // Relative tolerance of 1e-6 with a floor for small results: 200 allows 2e-4, while
        // anything below 1e-3, zero included, allows 1e-9.
        if (r.status != 0 || std::fabs(r.value - want) > 1e-6 * std::max(std::fabs(want), 1e-3))
        {
            ++failures;
            ADD_FAILURE() << text << ": status " << r.status << " value " << r.value << ", Python "
                          << expected;
        }
    }
}
} // namespace
