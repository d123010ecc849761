// Evaluator.cpp - the arithmetic expression evaluator.
//
// The evaluator splits the text at its loosest operators (sums, then products, then powers) and
// evaluates each part as a sub-expression one level deeper, so an expression is read the way a
// person reads it off the box. Work happens on spans of the caller's buffer: nothing is copied.
#include "foundation/Evaluator.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/Noise.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "win32/CRuntime.h"

namespace
{
// The constants the evaluator has always used; formulas in stored scenes rely on these digits.
constexpr double kPi = 3.141592654;
// RAD and DEG are factors to multiply by: 90*RAD gives about 1.5708 and (PI/2)*DEG gives 90.
// Angles in the trigonometric functions below are in radians.
constexpr double kRad = kPi / 180.0;
constexpr double kDeg = 180.0 / kPi;
// Magnitudes at or near this bound count as zero in the range checks below, so log10 is not taken
// of 0 there.
constexpr double kTiny = 1e-300;
// log10(e): x times this is the decimal exponent of e^x. The limit of 300 used with it is reached
// at x of about 690.8, short of where a double overflows (about 1.8e308).
constexpr double kLog10E = 0.4342944819032518;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Expects a span that holds one number. Anything above 1e-40 in magnitude is returned from the
// first read; smaller values, zero included, go through the search for a negative exponent.
// "5e-50" is then read as 5 and -50, and "2e-310" gives 0 because -310 is below -300.
double ParseNumberSpan(const char* text, const char* end)
{
    const double a = qk_DecimalPrefix(text, end);
    if (std::fabs(a) > 1e-40) return a;
    // Very small values: read mantissa and exponent apart so that an exponent far below the
    // double range gives a clean 0.
    for (const char* p = text; p + 1 < end; ++p)
    {
        if ((p[0] == 'E' || p[0] == 'e') && p[1] == '-')
        {
            const double m = qk_DecimalPrefix(text, p);
            const double n = qk_DecimalPrefix(p + 1, end);
            if (n < -300) return 0.0;
            return m * std::pow(10.0, n);
        }
    }
    return a;
}

// The variable index of a triple letter (A, D, G, J, M, P, S, V), or -1.
int TripleIndex(char c)
{
    // The letter names the first of three consecutive variables, so D means D, E and F. The last
    // triple is V, W, X (indices 21 to 23), which keeps index + 2 inside a table of 26; Y and Z
    // belong to no triple.
    switch (c)
    {
    case 'A':
    case 'D':
    case 'G':
    case 'J':
    case 'M':
    case 'P':
    case 'S':
    case 'V': return c - 'A';
    default: return -1;
    }
}

// Spans are not zero-terminated at their end, so the length is compared first and memcmp stays
// inside the span.
bool SpanEquals(const char* text, const char* end, const char* word)
{
    const size_t n = strlen(word);
    return size_t(end - text) == n && memcmp(text, word, n) == 0;
}

bool SpanStarts(const char* text, const char* end, const char* word)
{
    const size_t n = strlen(word);
    return size_t(end - text) >= n && memcmp(text, word, n) == 0;
}

// The position of the ')' matching the '(' at text, or null.
const char* MatchingParen(const char* text, const char* end)
{
    // Returns the first ')' that brings the level back to 0. For "(A)+(B)" that is the one after
    // A, which tells EvaluateSpan that the first and last parentheses are not a pair it may strip.
    int level = 0;
    for (const char* p = text; p < end; ++p)
    {
        if (*p == '(')
            ++level;
        else if (*p == ')' && --level == 0)
            return p;
    }
    return nullptr;
}

// The length counts the '(' that ends the name. EvaluateItem steps back by one from it to hand
// over the argument with its parentheses.
struct Function
{
    const char* name;
    int length;
};

// These values index kFunctions and select the case in ApplyFunction, so the three must be changed
// together and the order here must match the table.
enum FunctionId
{
    F_ABS,
    F_ACOS,
    F_ASIN,
    F_ATAN,
    F_COS,
    F_COSH,
    F_EXP,
    F_LOG,
    F_LOG10,
    F_SIN,
    F_SINH,
    F_TAN,
    F_TANH,
    F_SQRT,
    F_COUNT
};

// The '(' is part of each name, so "COS(" cannot match "COSH(" and "LOG(" cannot match "LOG10(";
// the order is therefore free as far as matching goes.
constexpr Function kFunctions[F_COUNT] = {
    {"ABS(", 4}, {"ACOS(", 5},  {"ASIN(", 5}, {"ATAN(", 5}, {"COS(", 4}, {"COSH(", 5}, {"EXP(", 4},
    {"LOG(", 4}, {"LOG10(", 6}, {"SIN(", 4},  {"SINH(", 5}, {"TAN(", 4}, {"TANH(", 5}, {"SQRT(", 5},
};

// Applies a function to x; false for an argument outside its domain.
bool ApplyFunction(int id, double x, double* out)
{
    switch (id)
    {
    case F_ABS: *out = std::fabs(x); return true;
    case F_ACOS:
        if (x < -1 || x > 1) return false;
        *out = std::acos(x);
        return true;
    case F_ASIN:
        if (x < -1 || x > 1) return false;
        *out = std::asin(x);
        return true;
    case F_ATAN: *out = std::atan(x); return true;
    case F_COS:
        if (std::fabs(x) > 1e10) return false;
        *out = std::cos(x);
        return true;
    case F_COSH:
        // cosh grows with the magnitude of x on both sides, so the limit applies to |x|, unlike
        // EXP, where a large negative x just runs towards 0.
        if (std::fabs(x) * kLog10E > 300) return false;
        *out = std::cosh(x);
        return true;
    case F_EXP:
        if (x * kLog10E > 300) return false;
        *out = std::exp(x);
        return true;
    case F_LOG:
        if (x < kTiny) return false;
        *out = std::log(x);
        return true;
    case F_LOG10:
        if (x < kTiny) return false;
        *out = std::log10(x);
        return true;
    case F_SIN:
        if (std::fabs(x) > 1e10) return false;
        *out = std::sin(x);
        return true;
    case F_SINH:
        if (std::fabs(x) * kLog10E > 300) return false;
        *out = std::sinh(x);
        return true;
    case F_TAN:
        // The tangent has a pole where the cosine is 0, hence the second test.
        if (std::fabs(x) > 1e10 || std::fabs(std::cos(x)) < kTiny) return false;
        *out = std::tan(x);
        return true;
    case F_TANH: *out = std::tanh(x); return true;
    case F_SQRT:
        // A negative argument is a domain error, not a NaN handed back as a success.
        if (!(x >= 0)) return false;
        *out = std::sqrt(x);
        return true;
    default: return false;
    }
}

// base ^ exponent with the evaluator's range rules; false for a mathematical error.
bool SafePower(double base, double exponent, double* out)
{
    // A negative base has a real power only for a whole exponent: -2 to the 3 is -8, while -8 to
    // the 0.5 is refused.
    if (base < 0 && exponent != std::floor(exponent)) return false;
    // log10 of a double stays within a few hundred, so this bound keeps the product t below
    // finite.
    if (std::fabs(exponent) > 1e297) return false;
    // Tested before the zero base, so 0^0 gives 1.
    if (std::fabs(exponent) < kTiny)
    {
        *out = 1.0;
        return true;
    }
    if (std::fabs(base) < kTiny)
    {
        // Exponents near 0 have been dealt with, so what fails here is a negative one: 0^-1 would
        // be a division by zero, 0^2 is 0.
        if (exponent <= kTiny) return false;
        *out = 0.0;
        return true;
    }
    // The decimal exponent of the result, worked out before pow runs. 1e200^2 gives 400 and is an
    // error; 1e-200^2 gives -400 and becomes 0.
    const double t = exponent * std::log10(std::fabs(base));
    if (t > 300) return false;
    if (t < -300)
    {
        *out = 0.0;
        return true;
    }
    *out = std::pow(base, exponent);
    return true;
}

// Whether a '+' or '-' at p splits a sum. A sign right after an exponent marker belongs to the
// number; a sign right after another operator is the sign of the operand that follows it
// ("2^-1" is one half, "2*-3" minus six).
bool IsSumSplit(const char* text, const char* p)
{
    // A leading sign splits off an empty left part, which counts as 0: "-5" is 0 - 5, and "-2^2"
    // is 0 - 4 = -4 because the power sits inside the right part.
    if (p == text) return true;
    switch (p[-1])
    {
    // Only the lower-case 'e' marks an exponent. Evaluate has turned the markers down and all
    // other letters up, so "2e-3" stays whole while "E-3" is variable E minus 3.
    case 'e':
    case '*':
    case '/':
    case '^':
    case '+':
    case '-': return false;
    default: return true;
    }
}
} // namespace

CEvaluator::CEvaluator(int seed) : m_Noise(std::make_unique<CNoise>(seed, CNoise::BASIS_PERLIN)) {}

CEvaluator::~CEvaluator() = default;

// Multiplies or divides the accumulator in place; 0 on success, -1 on a mathematical error, which
// leaves the accumulator as it was. The result's decimal exponent is estimated from logarithms
// first: 1e200 * 1e200 gives 400 and fails, 1e-200 * 1e-200 gives -400 and becomes 0.
int16_t CEvaluator::SafeMulDiv(double* accumulator, double value, bool divide)
{
    const double a = *accumulator;
    const double av = std::fabs(value);
    const double aa = std::fabs(a);
    if (divide)
    {
        // Written as a negation so that a NaN divisor is refused too. It comes before the zero
        // numerator test, so 0/0 is an error and not 0.
        if (!(av > kTiny)) return -1;
        if (aa <= kTiny)
        {
            *accumulator = 0.0;
            return 0;
        }
        const double t = std::log10(aa) - std::log10(av);
        if (t > 300) return -1;
        *accumulator = t < -300 ? 0.0 : a / value;
        return 0;
    }
    if (aa <= kTiny || av <= kTiny)
    {
        *accumulator = 0.0;
        return 0;
    }
    const double t = std::log10(aa) + std::log10(av);
    if (t > 300) return -1;
    *accumulator = t < -300 ? 0.0 : a * value;
    return 0;
}

// Dot product of two triples with the range rules of SafeMulDiv per term: a term below 1e-300 is
// dropped, one above 1e300 returns -1 and leaves the result unwritten. Passing the same triple
// twice gives the squared length.
int16_t CEvaluator::SafeDot3(const double* u, const double* v, double* result)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const double au = std::fabs(u[i]);
        const double av = std::fabs(v[i]);
        if (au <= kTiny || av <= kTiny) continue;
        const double t = std::log10(au) + std::log10(av);
        if (t > 300) return -1;
        if (t < -300) continue;
        sum += u[i] * v[i];
    }
    *result = sum;
    return 0;
}

double CEvaluator::ParseNumber(const char* text)
{
    if (!text) return 0.0;
    return ParseNumberSpan(text, text + strlen(text));
}

// Entry point for whole expressions. At depth 0 the caller's buffer is rewritten in place unless
// the text is a plain number, so it must be writable and may come back shorter. Other depths skip
// that step and expect text already in the cleaned form.
int16_t CEvaluator::Evaluate(char* text, double* result, int depth, double* variables)
{
    if (!text || !result) return VN_EVAL_EMPTY;
    char* end = text + strlen(text);
    if (depth == 0)
    {
        // Plain numbers are taken before the text is touched.
        bool plain = !(variables && end - text == 1 && IsLetter(text[0]));
        for (const char* p = text; plain && p < end; ++p)
            plain = !strchr("+-*/(^DIKdik", *p);
        if (plain)
        {
            *result = qk_DecimalPrefix(text, end);
            return VN_EVAL_OK;
        }
        // Blanks out, letters up, exponent markers down; then the parentheses must balance.
        char* out = text;
        int level = 0;
        // The write position never overtakes the read position, so no character is overwritten
        // before it has been read.
        for (char* p = text; p < end; ++p)
        {
            char c = *p;
            if (c == ' ' || c == '\t') continue;
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            // Looks at the last character kept, not the last one read, so "2 E-3" also becomes
            // "2e-3". It must follow the upper-casing, which would otherwise undo the marker.
            if (c == 'E' && out > text && (IsDigit(out[-1]) || out[-1] == '.')) c = 'e';
            if (c == '(')
                ++level;
            else if (c == ')')
                --level;
            *out++ = c;
        }
        *out = '\0';
        end = out;
        if (level != 0) return VN_EVAL_PARENTHESES;
    }
    return EvaluateSpan(text, end, result, depth, variables);
}

// Tries the loosest operator first and recurses into the parts, so tighter operators are worked
// out deeper down. "2+3*4^2" splits at '+', its right part at '*', and that one's right part at
// '^': 16, then 48, then 50. Operators inside parentheses are skipped until those are the outer
// pair of a span.
int16_t CEvaluator::EvaluateSpan(char* text, char* end, double* result, int depth, double* variables)
{
    // Bounds the recursion and so the stack used. Redundant parentheses cost no level, since step
    // 3 strips them in a loop; each operator split or function argument costs one.
    if (depth > kMaxDepth)
    {
        vn_LogMessage("Expression nested more than %i levels deep", kMaxDepth);
        return VN_EVAL_UNKNOWN;
    }

    // 1. Plain number.
    {
        // Repeats the test of Evaluate because the parts of a split arrive here directly. An empty
        // span passes it as well, which is how the missing operand before a leading sign gets its
        // value.
        bool plain = !(variables && end - text == 1 && IsLetter(text[0]));
        for (const char* p = text; plain && p < end; ++p)
        {
            // A number with a signed exponent such as "1e-3" fails this test through its '-'.
            // IsSumSplit then keeps it in one piece and EvaluateItem reads it.
            switch (*p)
            {
            case '+':
            case '-':
            case '*':
            case '/':
            case '(':
            case '^':
            case 'D':
            case 'I':
            case 'K':
            case 'd':
            case 'i':
            case 'k': plain = false; break;
            default: break;
            }
        }
        if (plain)
        {
            *result = qk_DecimalPrefix(text, end);
            return VN_EVAL_OK;
        }
    }

    // 3. Outer parentheses.
    while (text < end && *text == '(' && MatchingParen(text, end) == end - 1)
        ++text, --end;
    // Reached with nothing left after stripping, as for "()" or the argument of "SQRT()".
    if (text == end) return VN_EVAL_EMPTY;

    // 4. Sums.
    {
        int level = 0;
        bool any = false;
        double sum = 0.0;
        // Holds the operator in front of the current part; the initial '+' adds the first part to
        // 0. For "7-2-1" the sum goes 7, 5, 4, so equal operators group from the left.
        char op = '+';
        char* part = text;
        for (char* p = text; p < end; ++p)
        {
            const char c = *p;
            if (c == '(')
                ++level;
            else if (c == ')')
                --level;
            else if (level == 0 && (c == '+' || c == '-') && IsSumSplit(text, p))
            {
                double v = 0.0;
                const int16_t status = EvaluateSpan(part, p, &v, depth + 1, variables);
                if (status != VN_EVAL_OK) return status;
                sum = op == '+' ? sum + v : sum - v;
                op = c;
                part = p + 1;
                any = true;
            }
        }
        if (any)
        {
            // The last part has no operator behind it, so the loop leaves it to be added here.
            double v = 0.0;
            const int16_t status = EvaluateSpan(part, end, &v, depth + 1, variables);
            if (status != VN_EVAL_OK) return status;
            *result = op == '+' ? sum + v : sum - v;
            return VN_EVAL_OK;
        }
    }

    // 5. Products and 6. powers, both left to right.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Pass 0 looks for '*' and '/', pass 1 for '^', and pass 1 is reached only when no product
        // was found at this level. Both group from the left: 8/4*2 is 4, and 2^3^2 is (2^3)^2 =
        // 64, not 512.
        int level = 0;
        bool any = false;
        double acc = 0.0;
        char op = 0;
        char* part = text;
        // Folds the part up to partEnd into acc using the operator in front of that part. It
        // captures op and part by reference, so the loop must call it before storing the new
        // operator and start. An op of 0 marks the first part, which is just taken over.
        auto combine = [&](char* partEnd) -> int16_t
        {
            double v = 0.0;
            const int16_t status = EvaluateSpan(part, partEnd, &v, depth + 1, variables);
            if (status != VN_EVAL_OK) return status;
            if (op == 0)
                acc = v;
            else if (pass == 0)
            {
                if (SafeMulDiv(&acc, v, op == '/') != 0) return VN_EVAL_MATH;
            }
            else if (!SafePower(acc, v, &acc))
                return VN_EVAL_MATH;
            return VN_EVAL_OK;
        };
        for (char* p = text; p < end; ++p)
        {
            const char c = *p;
            if (c == '(')
                ++level;
            else if (c == ')')
                --level;
            else if (level == 0 && (pass == 0 ? (c == '*' || c == '/') : c == '^'))
            {
                const int16_t status = combine(p);
                if (status != VN_EVAL_OK) return status;
                op = c;
                part = p + 1;
                any = true;
            }
        }
        if (any)
        {
            const int16_t status = combine(end);
            if (status != VN_EVAL_OK) return status;
            *result = acc;
            return VN_EVAL_OK;
        }
    }

    // 7. One item.
    return EvaluateItem(text, end, result, depth, variables);
}

// Handles a non-empty span without a splitting operator at its outer level: a function call, a
// named constant, a variable or a number, tried in that order.
int16_t CEvaluator::EvaluateItem(char* text, char* end, double* result, int depth, double* variables)
{
    const ptrdiff_t length = end - text;
    // Six characters is the shortest call, such as "ABS(5)".
    if (length >= 6 && end[-1] == ')')
    {
        for (int id = 0; id < F_COUNT; ++id)
        {
            if (!SpanStarts(text, end, kFunctions[id].name)) continue;
            double x = 0.0;
            // The argument keeps its parentheses and EvaluateSpan strips them: "SIN(A+B)" passes
            // on "(A+B)".
            char* argument = text + kFunctions[id].length - 1; // from the '(' on
            const int16_t status = EvaluateSpan(argument, end, &x, depth + 1, variables);
            if (status != VN_EVAL_OK) return status;
            double value = 0.0;
            if (!ApplyFunction(id, x, &value)) return VN_EVAL_MATH;
            *result = value;
            return VN_EVAL_OK;
        }
        // Kept apart from kFunctions because these need the variable table and do not take one
        // ordinary number as their argument.
        static const char* const kVariableFunctions[] = {"PNOISE(", "TNOISE(", "VNOISE(", "GNOISE(", "VDOT(",
                                                         "VLEN(",   "VANG(",   "VPLEN(",  "CONANG("};
        for (const char* name : kVariableFunctions)
            if (SpanStarts(text, end, name))
                return EvaluateVariableFunction(text, end, result, depth, variables);
    }

    // MI and KM are reciprocals, so multiplying by one undoes the other up to rounding.
    static const struct
    {
        const char* name;
        double value;
    } kConstants[] = {{"PI", kPi}, {"RAD", kRad}, {"DEG", kDeg}, {"MI", 0.621371192237334}, {"KM", 1.609344}};
    // Every occurrence draws a new number, unscaled, so RAND-RAND need not be 0.
    if (SpanEquals(text, end, "RAND"))
    {
        *result = crt_rand();
        return VN_EVAL_OK;
    }
    for (const auto& constant : kConstants)
    {
        if (SpanEquals(text, end, constant.name))
        {
            *result = constant.value;
            return VN_EVAL_OK;
        }
    }
    // The table must hold 26 doubles, as Z reads index 25.
    if (variables && length == 1 && text[0] >= 'A' && text[0] <= 'Z')
    {
        *result = variables[text[0] - 'A'];
        return VN_EVAL_OK;
    }
    // Gets the numbers that were not plain, such as "1e-3", and those freed from parentheses, such
    // as "(5)".
    if (strchr("+-.0123456789", text[0]))
    {
        *result = ParseNumberSpan(text, end);
        return VN_EVAL_OK;
    }
    return VN_EVAL_UNKNOWN;
}

// The noise and vector functions are read by fixed character positions, so their operands must be
// single letters and not expressions; CONANG has its own parser. A wrong layout gives
// VN_EVAL_UNKNOWN, an unsuitable letter VN_EVAL_MATH.
int16_t CEvaluator::EvaluateVariableFunction(char* text, char* end, double* result, int depth,
                                             double* variables)
{
    if (!variables) return VN_EVAL_UNKNOWN;
    const ptrdiff_t length = end - text;
    auto isVariable = [](char c) { return c >= 'A' && c <= 'Z'; };

    if (SpanStarts(text, end, "PNOISE(") || SpanStarts(text, end, "TNOISE(") ||
        SpanStarts(text, end, "VNOISE(") || SpanStarts(text, end, "GNOISE("))
    {
        // NAME( c c X , Y ): the two characters after the '(' are not examined.
        if (length != 13 || text[10] != ',') return VN_EVAL_UNKNOWN;
        // In the 13 characters the '(' is at index 6, the operands are at 9 and 11 and the ')' is
        // at 12. Both values are narrowed to float for the noise.
        if (!isVariable(text[9]) || !isVariable(text[11])) return VN_EVAL_MATH;
        *result = m_Noise->Noise2D(float(variables[text[9] - 'A']), float(variables[text[11] - 'A']));
        return VN_EVAL_OK;
    }
    if (SpanStarts(text, end, "VLEN("))
    {
        if (length != 7) return VN_EVAL_UNKNOWN;
        const int x = TripleIndex(text[5]);
        double dot = 0.0;
        // The length is the root of the triple's dot product with itself: 3, 4, 0 gives 25 and
        // then 5.
        if (x < 0 || SafeDot3(variables + x, variables + x, &dot) != 0) return VN_EVAL_MATH;
        *result = std::sqrt(dot);
        return VN_EVAL_OK;
    }
    if (SpanStarts(text, end, "VDOT(") || SpanStarts(text, end, "VANG(") || SpanStarts(text, end, "VPLEN("))
    {
        // The first operand is at index 5 after the four-letter names and at 6 after VPLEN. What
        // follows must be exactly four characters, as in "A,D)".
        const int open = text[4] == '(' ? 5 : 6;
        if (length != open + 4 || text[open + 1] != ',') return VN_EVAL_UNKNOWN;
        const int x = TripleIndex(text[open]);
        const int y = TripleIndex(text[open + 2]);
        if (x < 0 || y < 0) return VN_EVAL_MATH;
        const double* u = variables + x;
        const double* v = variables + y;
        double dot = 0.0;
        if (SafeDot3(u, v, &dot) != 0) return VN_EVAL_MATH;
        // The second letter tells the three names apart: D for VDOT, P for VPLEN, A for VANG.
        if (text[1] == 'D')
        {
            *result = dot;
            return VN_EVAL_OK;
        }
        double vv = 0.0;
        if (SafeDot3(v, v, &vv) != 0) return VN_EVAL_MATH;
        if (text[1] == 'P')
        {
            // The signed length of u's projection on v, dot / |v|. With u = 3, 4, 0 and v = 2, 0,
            // 0 that is 6 / 2 = 3. A zero v makes the division fail.
            double value = dot;
            if (SafeMulDiv(&value, std::sqrt(vv), true) != 0) return VN_EVAL_MATH;
            *result = value;
            return VN_EVAL_OK;
        }
        double uu = 0.0;
        if (SafeDot3(u, u, &uu) != 0) return VN_EVAL_MATH;
        // The cosine of the angle is dot / (|u| * |v|). If either vector is zero the product is 0
        // and the division below reports a mathematical error.
        double lengths = std::sqrt(uu);
        if (SafeMulDiv(&lengths, std::sqrt(vv), false) != 0) return VN_EVAL_MATH;
        double quotient = dot;
        if (SafeMulDiv(&quotient, lengths, true) != 0) return VN_EVAL_MATH;
        // Rounding can push the quotient of parallel vectors just past 1 or -1, where acos returns
        // NaN; the clamp prevents that. The angle comes out in radians.
        quotient = quotient < -1 ? -1 : quotient > 1 ? 1 : quotient;
        *result = std::acos(quotient);
        return VN_EVAL_OK;
    }
    if (SpanStarts(text, end, "CONANG(")) return ConvertAngleSpan(variables, text, end, result, depth);
    return VN_EVAL_UNKNOWN;
}

// Direct entry for a CONANG text. It bypasses the clean-up in Evaluate, so the text must already
// be in upper case and without blanks.
int16_t CEvaluator::ConvertAngle(double* variables, char* text, double* result)
{
    if (!text || !result) return VN_EVAL_EMPTY;
    if (!variables) return VN_EVAL_UNKNOWN;
    return ConvertAngleSpan(variables, text, text + strlen(text), result, 0);
}

// Converts "CONANG(argument,source,target)". RAD and DEG sources take any expression and convert
// to each other; DMS and HMS sources take the letter of a triple and convert to RAD or DEG.
// Malformed text and other unit pairs return VN_EVAL_EMPTY.
int16_t CEvaluator::ConvertAngleSpan(double* variables, char* text, char* end, double* result, int depth)
{
    if (!SpanStarts(text, end, "CONANG(") || end[-1] != ')') return VN_EVAL_EMPTY;
    char* argument = text + 7;
    char* close = end - 1;
    // The units are the last two fields, so an argument may hold commas of its own.
    char* second = nullptr;
    char* first = nullptr;
    // Searching from the back makes a nested call work: in "CONANG(CONANG(A,DMS,DEG),DEG,RAD)" the
    // last two commas bound the outer units and the inner call stays whole as the argument.
    for (char* p = close - 1; p >= argument; --p)
    {
        if (*p != ',') continue;
        if (!second)
            second = p;
        else
        {
            first = p;
            break;
        }
    }
    if (!first || !second) return VN_EVAL_EMPTY;

    // The order must match the list in unitOf, which derives the value from the position of the
    // name.
    enum Unit
    {
        RAD,
        DEG,
        DMS,
        HMS,
        NONE
    };
    auto unitOf = [](const char* from, const char* to) -> int
    {
        static const std::string units = "|RAD|DEG|DMS|HMS|";
        // An empty field has to be caught here, because find reports an empty string at position 0
        // and it would pass for RAD.
        if (to <= from) return NONE;
        const size_t at = units.find(std::string(from, to));
        if (at == std::string::npos) return NONE;
        // Names start at 1, 5, 9 and 13, so (at - 1) / 4 gives 0 to 3; DMS at 9 gives 2.
        const int unit = at == 0 ? 0 : int(at - 1) / 4;
        return unit > HMS ? HMS : unit;
    };
    const int source = unitOf(first + 1, second);
    const int target = unitOf(second + 1, close);
    if (source == NONE || target == NONE || target == DMS || target == HMS || source == target)
        return VN_EVAL_EMPTY;

    double value = 0.0;
    if (source == RAD || source == DEG)
    {
        const int16_t status = EvaluateSpan(argument, first, &value, depth + 1, variables);
        if (status != VN_EVAL_OK) return status;
        const bool toDeg = source == RAD;
        if (SafeMulDiv(&value, toDeg ? 180.0 : kPi, false) != 0 ||
            SafeMulDiv(&value, toDeg ? kPi : 180.0, true) != 0)
            return VN_EVAL_MATH;
        *result = value;
        return VN_EVAL_OK;
    }
    // Degrees (or hours), minutes and seconds held in a triple.
    if (first - argument != 1) return VN_EVAL_EMPTY;
    const int triple = TripleIndex(argument[0]);
    if (triple < 0) return VN_EVAL_MATH;
    // Copies are scaled, so the caller's variables keep their values. With 10, 30, 36 the sum is
    // 10 + 0.5 + 0.01 = 10.51.
    double minutes = variables[triple + 1];
    double seconds = variables[triple + 2];
    if (SafeMulDiv(&minutes, 60.0, true) != 0 || SafeMulDiv(&seconds, 3600.0, true) != 0) return VN_EVAL_MATH;
    value = variables[triple] + minutes + seconds;
    // One hour is 15 degrees, so 10.51 hours become 157.65 degrees. This must come before the step
    // to radians, which expects degrees.
    if (source == HMS && SafeMulDiv(&value, 15.0, false) != 0) return VN_EVAL_MATH;
    if (target == RAD && (SafeMulDiv(&value, kPi, false) != 0 || SafeMulDiv(&value, 180.0, true) != 0))
        return VN_EVAL_MATH;
    *result = value;
    return VN_EVAL_OK;
}
