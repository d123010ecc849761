// Evaluator.h - the arithmetic expression evaluator of number boxes and formula images.
#pragma once

#include <cstdint>
#include <memory>

// Status codes of CEvaluator::Evaluate.
enum : int16_t
{
    VN_EVAL_OK = 0,
    VN_EVAL_PARENTHESES = -1, // the parentheses of the whole text do not balance
    VN_EVAL_EMPTY = -2,       // empty expression, or a malformed angle conversion
    VN_EVAL_MATH = -3,        // domain error, overflow, division by ~0, bad variable triple
    VN_EVAL_UNKNOWN = -4,     // unknown name or token, misused variable function, too deep
};

class CNoise;

// No plug-in reads an evaluator's fields.
class CEvaluator
{
public:
    explicit CEvaluator(int seed);
    ~CEvaluator();
    CEvaluator(const CEvaluator&) = delete;
    CEvaluator& operator=(const CEvaluator&) = delete;

    // Evaluates the text, which is changed in place (callers pass a copy). depth is 0 for a
    // caller; variables is an array of 26 doubles (A..Z) or null. The result is written only on
    // VN_EVAL_OK.
    int16_t Evaluate(char* text, double* result, int depth, double* variables);

    // a = a * v or a / v without leaving +-1e300; 0 or -1.
    static int16_t SafeMulDiv(double* accumulator, double value, bool divide);
    // Dot product of two triples with the same range guards; 0 or -1.
    static int16_t SafeDot3(const double* u, const double* v, double* result);
    // Decimal conversion of a number text with very small exponents read exactly.
    static double ParseNumber(const char* text);
    // "CONANG(argument,from,to)": angle unit conversion.
    int16_t ConvertAngle(double* variables, char* text, double* result);

    // Deepest sub-expression nesting accepted; deeper texts fail with VN_EVAL_UNKNOWN.
    static constexpr int kMaxDepth = 400;

    double m_Variables[26] = {};

private:
    int16_t EvaluateSpan(char* text, char* end, double* result, int depth, double* variables);
    int16_t EvaluateItem(char* text, char* end, double* result, int depth, double* variables);
    int16_t EvaluateVariableFunction(char* text, char* end, double* result, int depth, double* variables);
    int16_t ConvertAngleSpan(double* variables, char* text, char* end, double* result, int depth);

    std::unique_ptr<CNoise> m_Noise; // basis 0, made with the evaluator's seed
};
