// FormulaLisp.h - the formula images' own small Lisp: a text read once into a tree, evaluated per
// pixel with pure numeric builtins only and a step budget, so a formula that came with a scene can
// neither reach files, the scene or plug-ins nor run without end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNoise;

class vn_FormulaLisp
{
public:
    // Steps (forms evaluated) one evaluation may take; a formula needing more gives no result.
    // Formulas of a few dozen forms stay far below it, while a runaway one ends quickly per pixel.
    static constexpr int kDefaultStepBudget = 20000;

    vn_FormulaLisp();
    ~vn_FormulaLisp();
    vn_FormulaLisp(const vn_FormulaLisp&) = delete;
    vn_FormulaLisp& operator=(const vn_FormulaLisp&) = delete;

    // Reads the text into the form evaluated from then on; false (and a reason) when it is not one
    // well-formed expression.
    bool Read(const char* text);
    const std::string& Error() const { return m_Error; }

    // Variables, named without regard to case: an integer or a real value.
    void SetIntVariable(const char* name, int32_t value);
    void SetRealVariable(const char* name, double value);
    // The slot of a variable, for setting it per pixel without a lookup by name.
    int VariableSlot(const char* name);
    void SetRealSlot(int slot, double value)
    {
        if (slot < 0 || size_t(slot) >= m_Values.size()) return;
        if (!m_Real[size_t(slot)] || !m_Bound[size_t(slot)]) ForgetProgram();
        m_Values[size_t(slot)] = value, m_Real[size_t(slot)] = 1, m_Bound[size_t(slot)] = 1;
    }

    // Evaluates the form read; false when it gives no number (another type, an unknown name or
    // builtin, a division by zero, or the step budget spent).
    bool Evaluate(double* value);

    // The generator of the "noise" builtin (not owned; none: noise gives no result).
    CNoise* noise = nullptr;
    int stepBudget = kDefaultStepBudget;

    struct Node;
    struct Value;
    struct Op;

private:
    int Slot(const std::string& upperName);
    bool Eval(const Node& node, Value* out);
    bool EvalNumber(const Node& node, double* out, bool* real);
    // The tree walk's forms, each over a list whose head names it; `b` is the builtin.
    bool EvalQuote(const Node& node, Value* out);
    bool EvalIf(const Node& node, Value* out);
    bool EvalCond(const Node& node, Value* out);
    bool EvalProgn(const Node& node, Value* out);
    bool EvalLet(const Node& node, Value* out);
    bool EvalAndOr(const Node& node, bool isAnd, Value* out);
    bool EvalNot(const Node& node, Value* out);
    bool EvalArithmetic(const Node& node, int b, Value* out);
    bool EvalComparison(const Node& node, int b, Value* out);
    bool EvalUnary(const Node& node, int b, Value* out);
    bool EvalPow(const Node& node, Value* out);
    bool EvalNoise(const Node& node, Value* out);
    bool EvalRand(const Node& node, Value* out);
    // A formula of numbers, bound variables and the arithmetic and numeric builtins (no branches,
    // no binding) is translated into a flat program on first evaluation and run from then on; it
    // counts the same steps and gives the same value as the tree walk. Anything else, or a change
    // in which variables are bound or real, goes back to the tree.
    void Compile();
    bool CompileNode(const Node& node, bool* real, int depth);
    bool RunProgram(double* value);
    void ForgetProgram() { m_ProgramState = PROGRAM_UNKNOWN; }

    enum ProgramState : uint8_t
    {
        PROGRAM_UNKNOWN,
        PROGRAM_READY,
        PROGRAM_NONE,
    };
    std::vector<Op> m_Program;
    std::vector<double> m_Stack;
    ProgramState m_ProgramState = PROGRAM_UNKNOWN;
    int m_ProgramSteps = 0;
    int m_ProgramDepth = 0;
    CNoise* m_ProgramNoise = nullptr;

    std::unique_ptr<Node> m_Form;
    std::vector<std::string> m_Names; // upper-case names of the variable slots
    std::vector<double> m_Values;     // by slot
    std::vector<uint8_t> m_Real;      // by slot: 1 real, 0 integer
    std::vector<uint8_t> m_Bound;     // by slot: 1 when it holds a value
    std::string m_Error;
    int m_Steps = 0;
};
