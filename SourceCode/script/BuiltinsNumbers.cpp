// BuiltinsNumbers.cpp - arithmetic, comparisons and the numeric functions.
//
// Arithmetic runs in single precision; an all-integer result is truncated back to an integer at
// the end, saturating at the 32-bit ends (NaN gives 0).
#include <cmath>
#include <cstring>

#include "foundation/Geometry.h"
#include "foundation/Noise.h"
#include "foundation/TextFormat.h"
#include "script/LispBuiltins.h"
#include "win32/Bytes.h"
#include "win32/CRuntime.h"

namespace
{
// Turns Lisp number cells into floats, computes with them and makes a new integer or real cell, or
// T and nil for tests. The named builtins are thin wrappers that pass an operation code to one of
// three workers, for arithmetic, comparison and mathematics; the integer remainder stands alone.
// Arithmetic and comparison try a short path for two integers first and fall back to a general
// one. The codes for add, subtract and multiply are offsets from LISP_QUICK_ADD, so their values
// must keep that order. Random numbers and noise rely on state that lasts between calls.
enum ArithmeticOp
{
    OP_ADD = 0,
    OP_SUBTRACT = 1,
    OP_MULTIPLY = 2,
    OP_DIVIDE = 3,
    OP_MIN = 4,
    OP_MAX = 5,
};

// One real argument makes the whole result real: 7 / 2 is computed as 3.5 and comes back as 3,
// while 7.0 / 2 stays 3.5.
vn_LispCell* NumberResult(CLispEvaluator& ev, float value, bool real)
{
    return real ? ev.MakeReal(value) : ev.IntResult(LispTruncFloat(value));
}

// The general walk; the first one or two argument values may come evaluated already.
vn_LispCell* ArithmeticLoop(CLispEvaluator& ev, vn_LispCell* args, ArithmeticOp op, vn_LispCell* v0,
                            vn_LispCell* v1)
{
    // The neutral start for adding and multiplying. Subtraction and division also start at 0 when
    // they have a single argument: -(5) is 0 - 5 = -5 and /(5) is 0 / 5 = 0.
    float acc = op == OP_MULTIPLY ? 1.0f : 0.0f;
    bool real = false;
    bool first = true;
    // Tells a lone argument from the first of several, which subtraction and division treat
    // differently.
    bool only = ev.Cdr(args)->type != LISP_CONS;
    vn_LispCell* p = args;
    int index = 0;
    do
    {
        // Values the caller has already evaluated are used as they are, since evaluating their
        // forms again would repeat side effects. A null v1 means the second form has not been
        // evaluated yet.
        vn_LispCell* v = index == 0 ? v0 : index == 1 && v1 ? v1 : ev.Eval(ev.Car(p));
        ++index;
        float value = 0.0f;
        // Integers above 16777216 may lose their last digits as floats: 16777217 becomes 16777216.
        if (v->type == LISP_INT)
            value = static_cast<float>(v->value.integer);
        else if (v->type == LISP_REAL)
        {
            value = v->value.real;
            real = true;
        }
        else
        {
            ev.ReportErrorCode(LISP_ERR_NON_NUMBER);
            first = false;
            // Must advance here, because continue jumps straight to the loop test and would
            // otherwise meet the same argument for ever. The skipped argument still uses up the
            // first place.
            p = ev.Cdr(p);
            continue;
        }
        switch (op)
        {
        case OP_ADD: acc += value; break;
        case OP_MULTIPLY: acc *= value; break;
        case OP_SUBTRACT:
            // With several arguments the first one is the starting value: 10 3 2 gives 10, 7, 5.
            if (first && !only)
                acc = value;
            else
                acc -= value;
            break;
        case OP_DIVIDE:
            if (first && !only)
                acc = value;
            else if (value == 0.0f)
            {
                // The accumulator drops to 0 and the walk goes on, so later arguments are still
                // evaluated and checked.
                ev.ReportErrorCode(LISP_ERR_DIVISION_BY_ZERO);
                acc = 0.0f;
            }
            else
                acc /= value;
            break;
        case OP_MIN:
        case OP_MAX:
            // The first value replaces the starting 0, which would otherwise win a minimum over
            // positive numbers. For later reals the negated tests mean that a NaN on either side
            // lets the newer value in.
            if (first)
                acc = value;
            else if (v->type == LISP_INT)
            {
                // Against an integer argument the accumulator is truncated first and the two
                // compared as integers: the minimum of 2.5 and 3 becomes 2, returned as 2.0
                // because a real took part.
                int32_t truncated = qk_TruncToInt32(acc);
                int32_t iv = v->value.integer;
                acc = static_cast<float>(op == OP_MIN ? (iv < truncated ? iv : truncated)
                                                      : (iv > truncated ? iv : truncated));
            }
            else if (op == OP_MIN ? !(value > acc) : !(acc > value))
                acc = value;
            break;
        }
        first = false;
        p = ev.Cdr(p);
    } while (p->type == LISP_CONS); // an argument in error is skipped, the rest still count
    return NumberResult(ev, acc, real);
}

// Evaluates up to two arguments itself and answers two integers directly; every other case goes to
// ArithmeticLoop together with the values already evaluated.
[[gnu::always_inline]] inline vn_LispCell* BuiltinArithmetic(CLispEvaluator& ev, vn_LispCell* args,
                                                             ArithmeticOp op)
{
    // The first value needs holding only while a second form is evaluated; the loop takes each
    // value into the accumulator before it evaluates the next argument.
    vn_LispCell* rest = ev.Cdr(args);
    vn_LispCell* second = ev.Car(rest);
    vn_LispCell* v = second->type == LISP_CONS ? ev.Eval(ev.Car(args)) : ev.EvalTransient(ev.Car(args));
    // The short path needs an integer first, exactly two arguments and an operation up to
    // OP_MULTIPLY. So 1 2 3, a real first value, or a division goes to the loop, with v handed
    // over so that its form runs once.
    if (v->type != LISP_INT || rest->type != LISP_CONS || ev.Cdr(rest)->type == LISP_CONS || op > OP_MULTIPLY)
        return ArithmeticLoop(ev, args, op, v, nullptr);
    vn_LispCell* w = ev.EvalTransient(second);
    // The second value is handed over as well, for the same reason.
    if (w->type != LISP_INT) return ArithmeticLoop(ev, args, op, v, w);
    // The code is found by offset: OP_MULTIPLY asks for LISP_QUICK_ADD + 2.
    return LispIntPairResult(ev, LISP_QUICK_ADD + static_cast<int>(op), v->value.integer, w->value.integer);
}

// The values are offsets from LISP_QUICK_LESS, and the four ordering tests must come before the
// two equality tests, since BuiltinCompare separates them with one <=.
enum CompareOp
{
    CMP_LESS = 0,
    CMP_GREATER = 1,
    CMP_LESS_EQUAL = 2,
    CMP_GREATER_EQUAL = 3,
    CMP_EQUAL = 4,
    CMP_NOT_EQUAL = 5,
};

// Compares the first two arguments only; further forms are neither evaluated nor reported.
// Mismatched types give nil instead of an error.
[[gnu::always_inline]] inline vn_LispCell* BuiltinCompare(CLispEvaluator& ev, vn_LispCell* args, CompareOp op)
{
    vn_LispCell* second = ev.Car(ev.Cdr(args));
    vn_LispCell* cells[2] = {
        second->type == LISP_CONS ? ev.Eval(ev.Car(args)) : ev.EvalTransient(ev.Car(args)), nullptr};
    cells[1] = ev.EvalTransient(second); // both are read at once, before anything is made
    // Two integers are passed on as integers, so large neighbours such as 16777216 and 16777217
    // are not rounded together by the float conversion below.
    if (cells[0]->type == LISP_INT && cells[1]->type == LISP_INT)
        return LispIntPairResult(ev, LISP_QUICK_LESS + static_cast<int>(op), cells[0]->value.integer,
                                 cells[1]->value.integer);
    float values[2] = {};
    bool isString[2] = {};
    int constant[2] = {}; // 1 nil, 2 T
    bool ordering = op <= CMP_GREATER_EQUAL;
    for (int i = 0; i < 2; ++i)
    {
        vn_LispCell* c = cells[i];
        switch (c->type)
        {
        case LISP_INT: values[i] = static_cast<float>(c->value.integer); break;
        case LISP_REAL: values[i] = c->value.real; break;
        // Ordering looks at the first byte alone, taken as signed: "apple" < "avocado" is nil
        // while <= gives T. Bytes from 128 up count as negative and come before ASCII letters;
        // empty text counts as 0.
        case LISP_STRING:
            values[i] = c->value.text ? static_cast<float>(static_cast<signed char>(c->value.text[0])) : 0.0f;
            isString[i] = true;
            break;
        case LISP_NIL:
        case LISP_T:
            // Nil and T have no order, so <, >, <= and >= give nil as soon as either appears.
            if (ordering) return ev.Nil();
            constant[i] = c->type == LISP_NIL ? 1 : 2;
            break;
        // Other types, such as lists and files, give nil for every comparison, not-equal included.
        default: return ev.Nil();
        }
    }
    // A string against anything else gives nil for equal and for not-equal alike, so the two are
    // not always opposites.
    if (isString[0] != isString[1]) return ev.Nil();
    switch (op)
    {
    case CMP_LESS: return ev.MakeBool(values[0] < values[1]);
    case CMP_GREATER: return ev.MakeBool(values[0] > values[1]);
    case CMP_LESS_EQUAL: return ev.MakeBool(values[0] <= values[1]);
    case CMP_GREATER_EQUAL: return ev.MakeBool(values[0] >= values[1]);
    case CMP_EQUAL:
    case CMP_NOT_EQUAL:
    {
        bool equal;
        // Nil equals only nil and T only T. Nil against 0 compares 1 with 0 and is unequal,
        // although both values entries are 0.
        if (constant[0] || constant[1])
            equal = constant[0] == constant[1];
        else if (isString[0])
            equal = std::strcmp(cells[0]->value.text ? cells[0]->value.text : "",
                                cells[1]->value.text ? cells[1]->value.text : "") == 0;
        else
            equal = values[0] == values[1];
        // Strings were compared here in full, with a missing text read as "". For numbers a NaN is
        // equal to nothing, so not-equal gives T.
        return ev.MakeBool(op == CMP_EQUAL ? equal : !equal);
    }
    }
    return ev.Nil();
}

// The order is free here: these codes are only matched by name, not used as offsets.
enum MathOp
{
    MATH_ACOS,
    MATH_ASIN,
    MATH_ATAN,
    MATH_COS,
    MATH_SIN,
    MATH_TAN,
    MATH_SQRT,
    MATH_EXP,
    MATH_LOG,
    MATH_LOG10,
    MATH_COSH,
    MATH_SINH,
    MATH_TANH,
    MATH_ABS,
    MATH_FIX,
    MATH_FLOAT,
    MATH_MINUSP,
    MATH_ZEROP,
    MATH_SRAND,
    MATH_RAND,
    MATH_POW,
    MATH_NOISE,
    MATH_DEGREE_TO_RADIAN,
    MATH_RADIAN_TO_DEGREE,
};

// 1/32767 as the float nearest to it (bits 0x38000100): r = 32767 reaches the top of the range.
constexpr float kRandScale = 3.05185094e-05f;

// Evaluates the arguments, converts the first used of them to floats in slot, then computes in
// double. Conversion errors end the call before any operation runs.
vn_LispCell* BuiltinMath(CLispEvaluator& ev, vn_LispCell* args, MathOp op, int used)
{
    // The first two defaults are the bounds of a random number called without arguments; the last
    // two are noise coordinates left out.
    float slot[4] = {-32768.0f, 32768.0f, 0.0f, 0.0f};
    bool given[4] = {};
    vn_LispCell* cells[4];
    vn_LispCell* p = args;
    for (int i = 0; i < 4; ++i)
    {
        // Four forms are always evaluated, even for one-argument functions, so side effects in
        // extra arguments happen; their types are not checked.
        cells[i] = ev.Eval(ev.Car(p));
        p = ev.Cdr(p);
    }
    // Only the random function may lack its first argument: nil and 5 then mean a range from
    // -32768 to 5.
    if (cells[0]->type == LISP_NIL && op != MATH_RAND)
    {
        ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return ev.Nil();
    }
    bool real = false;
    for (int i = 0; i < used; ++i)
    {
        vn_LispCell* c = cells[i];
        // Nil keeps the default in slot and leaves given false, which later tells an omitted value
        // from a real one.
        if (c->type == LISP_NIL) continue;
        if (c->type == LISP_INT)
            slot[i] = static_cast<float>(c->value.integer);
        else if (c->type == LISP_REAL)
        {
            slot[i] = c->value.real;
            real = true;
        }
        else
        {
            // The two predicates answer nil quietly for a non-number; the other functions report
            // it.
            if (op != MATH_MINUSP && op != MATH_ZEROP) ev.ReportErrorCode(LISP_ERR_NON_NUMBER);
            return ev.Nil();
        }
        given[i] = true;
    }
    // The second slot holds 32768 by default, so without this check a missing exponent or
    // coordinate would be taken as that number.
    if ((op == MATH_POW || op == MATH_NOISE) && !given[1])
    {
        ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return ev.Nil();
    }
    double x = slot[0];
    double result = 0.0;
    switch (op)
    {
    case MATH_ACOS:
        result = std::acos(x);
        real = true;
        break;
    case MATH_ASIN:
        result = std::asin(x);
        real = true;
        break;
    case MATH_ATAN:
        // The choice rests on given, not on the value, so a second argument of 0 still uses atan2.
        // The first argument is y: 1 and -1 give about 2.356, the angle in the second quadrant.
        result = given[1] ? std::atan2(x, static_cast<double>(slot[1])) : std::atan(x);
        real = true;
        break;
    case MATH_COS:
        result = std::cos(x);
        real = true;
        break;
    case MATH_SIN:
        result = std::sin(x);
        real = true;
        break;
    case MATH_TAN:
        result = std::tan(x);
        real = true;
        break;
    case MATH_SQRT:
    {
        // Only positive zero, whose bits are all zero, is answered directly; every other value
        // goes to qk_FastSqrt.
        result = pl_FloatBits(slot[0]) == 0 ? 0.0 : qk_FastSqrt(slot[0]);
        real = true;
        break;
    }
    case MATH_EXP:
        result = std::exp(x);
        real = true;
        break;
    case MATH_LOG:
        result = std::log(x);
        real = true;
        break;
    case MATH_LOG10:
        result = std::log10(x);
        real = true;
        break;
    case MATH_COSH:
        result = std::cosh(x);
        real = true;
        break;
    case MATH_SINH:
        result = std::sinh(x);
        real = true;
        break;
    case MATH_TANH:
        result = std::tanh(x);
        real = true;
        break;
    // Leaves real as it was, so the absolute value of an integer is an integer again.
    case MATH_ABS: result = std::fabs(x); break;
    case MATH_FIX:
        result = x;
        // Clearing the flag makes NumberResult truncate: -2.7 becomes -2.
        real = false;
        break;
    case MATH_FLOAT:
        result = x;
        real = true;
        break;
    case MATH_MINUSP: return ev.MakeBool(x < 0.0);
    case MATH_ZEROP: return ev.MakeBool(x == 0.0);
    // A negative seed wraps, so -1 seeds with 4294967295.
    case MATH_SRAND: crt_srand(static_cast<uint32_t>(qk_TruncToInt32(x))); return ev.T();
    case MATH_RAND:
    {
        float low = slot[0], high = slot[1];
        // An empty or reversed range, or a NaN bound, returns the low bound without drawing, so
        // the random sequence does not advance.
        if (!(low < high)) return ev.MakeInt(qk_TruncToInt32(low));
        float r = static_cast<float>(crt_rand());
        // For 0 to 10 a draw of 16384 gives about 5.0002 and so 5. Truncation makes 10 itself
        // appear only for the top draw of 32767; 32766 gives 9.
        return ev.MakeInt(qk_TruncToInt32(low + r * kRandScale * (high - low)));
    }
    // Integers give an integer: 2 to the power -1 is 0.5 and comes back as 0, while 2.0 to the
    // power -1 stays 0.5.
    case MATH_POW: result = std::pow(x, static_cast<double>(slot[1])); break;
    case MATH_NOISE:
    {
        CNoise* noise = ev.Noise();
        // The first argument selects the kind of noise and is not a coordinate. It is stored in
        // the evaluator's generator and remains set after the call.
        noise->basisType = qk_TruncToInt32(x);
        // The last coordinate given decides the dimension; one skipped before it counts as 0.
        if (given[3])
            result = noise->Noise3D(slot[1], slot[2], slot[3]);
        else if (given[2])
            result = noise->Noise2D(slot[1], slot[2]);
        else
            result = noise->Noise1D(slot[1]);
        break;
    }
    case MATH_DEGREE_TO_RADIAN:
        result = x * static_cast<double>(0.0174532924f);
        real = true;
        break;
    case MATH_RADIAN_TO_DEGREE:
        result = x * static_cast<double>(57.2957764f);
        real = true;
        break;
    }
    // Double results are rounded to single precision only here, and real decides between
    // truncation and a real cell.
    return NumberResult(ev, static_cast<float>(result), real);
}
} // namespace

vn_LispCell* Builtin_plus(CLispEvaluator& ev, vn_LispCell* args)
{
    return BuiltinArithmetic(ev, args, OP_ADD);
}
vn_LispCell* Builtin_minus(CLispEvaluator& ev, vn_LispCell* args)
{
    return BuiltinArithmetic(ev, args, OP_SUBTRACT);
}
vn_LispCell* Builtin_multiply(CLispEvaluator& ev, vn_LispCell* args)
{
    return BuiltinArithmetic(ev, args, OP_MULTIPLY);
}
vn_LispCell* Builtin_divide(CLispEvaluator& ev, vn_LispCell* args)
{
    return BuiltinArithmetic(ev, args, OP_DIVIDE);
}
vn_LispCell* Builtin_min(CLispEvaluator& ev, vn_LispCell* args)
{
    return BuiltinArithmetic(ev, args, OP_MIN);
}
vn_LispCell* Builtin_max(CLispEvaluator& ev, vn_LispCell* args)
{
    return BuiltinArithmetic(ev, args, OP_MAX);
}

vn_LispCell* Builtin_percent(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* a = ev.Eval(ev.Car(args));
    vn_LispCell* b = ev.Eval(ev.Car(ev.Cdr(args)));
    // Integers only: a real such as 7.0 is refused, not truncated.
    if (a->type != LISP_INT || b->type != LISP_INT)
    {
        ev.ReportErrorCode(LISP_ERR_INVALID_ARGUMENT);
        return ev.Nil();
    }
    // Must come before the %, which is undefined in C++ for a zero divisor.
    if (b->value.integer == 0)
    {
        ev.ReportErrorCode(LISP_ERR_MODULE_BY_ZERO);
        return ev.Nil();
    }
    if (b->value.integer == -1)
        return ev.MakeInt(0); // INT32_MIN % -1 overflows in C; the remainder is 0 for every value
    // The remainder takes the sign of the first value: -7 and 3 give -1.
    return ev.MakeInt(a->value.integer % b->value.integer);
}

// Defines one builtin per line with the common signature; each passes a constant code into the
// inlined comparison.
#define VN_COMPARE_BUILTIN(name, op)                                                                         \
    vn_LispCell* name(CLispEvaluator& ev, vn_LispCell* args)                                                 \
    {                                                                                                        \
        return BuiltinCompare(ev, args, op);                                                                 \
    }
// In the mathematical list further down, the last number is how many arguments BuiltinMath
// converts and checks: 2 for the arc tangent and its optional second value, 4 for noise. Too small
// a number there would make it ignore an argument the operation reads.
VN_COMPARE_BUILTIN(Builtin_lessthan, CMP_LESS)
VN_COMPARE_BUILTIN(Builtin_greaterthan, CMP_GREATER)
VN_COMPARE_BUILTIN(Builtin_lessthan_or_equal, CMP_LESS_EQUAL)
VN_COMPARE_BUILTIN(Builtin_greaterthan_or_equal, CMP_GREATER_EQUAL)
VN_COMPARE_BUILTIN(Builtin_equals, CMP_EQUAL)
VN_COMPARE_BUILTIN(Builtin_notequal, CMP_NOT_EQUAL)

#define VN_MATH_BUILTIN(name, op, used)                                                                      \
    vn_LispCell* name(CLispEvaluator& ev, vn_LispCell* args)                                                 \
    {                                                                                                        \
        return BuiltinMath(ev, args, op, used);                                                              \
    }
VN_MATH_BUILTIN(Builtin_acos, MATH_ACOS, 1)
VN_MATH_BUILTIN(Builtin_asin, MATH_ASIN, 1)
VN_MATH_BUILTIN(Builtin_atan, MATH_ATAN, 2)
VN_MATH_BUILTIN(Builtin_cos, MATH_COS, 1)
VN_MATH_BUILTIN(Builtin_sin, MATH_SIN, 1)
VN_MATH_BUILTIN(Builtin_tan, MATH_TAN, 1)
VN_MATH_BUILTIN(Builtin_sqrt, MATH_SQRT, 1)
VN_MATH_BUILTIN(Builtin_exp, MATH_EXP, 1)
VN_MATH_BUILTIN(Builtin_log, MATH_LOG, 1)
VN_MATH_BUILTIN(Builtin_log10, MATH_LOG10, 1)
VN_MATH_BUILTIN(Builtin_cosh, MATH_COSH, 1)
VN_MATH_BUILTIN(Builtin_sinh, MATH_SINH, 1)
VN_MATH_BUILTIN(Builtin_tanh, MATH_TANH, 1)
VN_MATH_BUILTIN(Builtin_abs, MATH_ABS, 1)
VN_MATH_BUILTIN(Builtin_fix, MATH_FIX, 1)
VN_MATH_BUILTIN(Builtin_float, MATH_FLOAT, 1)
VN_MATH_BUILTIN(Builtin_minusp, MATH_MINUSP, 1)
VN_MATH_BUILTIN(Builtin_zerop, MATH_ZEROP, 1)
VN_MATH_BUILTIN(Builtin_srand, MATH_SRAND, 1)
VN_MATH_BUILTIN(Builtin_rand, MATH_RAND, 2)
VN_MATH_BUILTIN(Builtin_pow, MATH_POW, 2)
VN_MATH_BUILTIN(Builtin_noise, MATH_NOISE, 4)
VN_MATH_BUILTIN(Builtin_degreetoradian, MATH_DEGREE_TO_RADIAN, 1)
VN_MATH_BUILTIN(Builtin_radiantodegree, MATH_RADIAN_TO_DEGREE, 1)
