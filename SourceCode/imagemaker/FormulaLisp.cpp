// FormulaLisp.cpp - reader and evaluator of the formula images' Lisp.
#include "imagemaker/FormulaLisp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/Noise.h"
#include "foundation/TextFormat.h"
#include "win32/CRuntime.h"

namespace
{
// Nesting the reader and the evaluator allow: deep enough for any formula a person writes, shallow
// enough that the recursion cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// Node::builtin holds these values as plain ints and starts at 0, so B_NONE has to stay 0. A new
// builtin needs a name in kBuiltins and a case in Eval; without a case in CompileNode, a formula
// that uses it is still evaluated, by the interpreter.
enum Builtin : int
{
    B_NONE = 0,
    B_QUOTE,
    B_IF,
    B_COND,
    B_PROGN,
    B_LET,
    B_AND,
    B_OR,
    B_NOT,
    B_PLUS,
    B_MINUS,
    B_TIMES,
    B_DIVIDE,
    B_LESS,
    B_GREATER,
    B_LESS_EQUAL,
    B_GREATER_EQUAL,
    B_EQUAL,
    B_NOT_EQUAL,
    B_SIN,
    B_COS,
    B_POW,
    B_ABS,
    B_SQRT,
    B_NOISE,
    B_RAND,
};

struct BuiltinName
{
    const char* name;
    Builtin id;
};
// The whole allow-list: numbers, comparisons, logic, binding and a few pure functions.
constexpr BuiltinName kBuiltins[] = {
    {"QUOTE", B_QUOTE},      {"IF", B_IF},    {"COND", B_COND},    {"PROGN", B_PROGN}, {"LET", B_LET},
    {"AND", B_AND},          {"OR", B_OR},    {"NOT", B_NOT},      {"+", B_PLUS},      {"-", B_MINUS},
    {"*", B_TIMES},          {"/", B_DIVIDE}, {"<", B_LESS},       {">", B_GREATER},   {"<=", B_LESS_EQUAL},
    {">=", B_GREATER_EQUAL}, {"=", B_EQUAL},  {"/=", B_NOT_EQUAL}, {"SIN", B_SIN},     {"COS", B_COS},
    {"POW", B_POW},          {"ABS", B_ABS},  {"SQRT", B_SQRT},    {"NOISE", B_NOISE}, {"RAND", B_RAND},
};

// The match is exact, so the caller passes the name in upper case. Variables and unknown names
// both come back as B_NONE. A linear search is enough because Read resolves the symbols once.
Builtin FindBuiltin(const std::string& upper)
{
    for (const BuiltinName& b : kBuiltins)
        if (upper == b.name) return b.id;
    return B_NONE;
}

std::string Upper(const std::string& s)
{
    std::string u = s;
    // The cast matters: toupper is undefined for negative values other than EOF, and a char above
    // 127 may be negative.
    for (char& c : u)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// A decimal number: sign, digits with an optional point, an optional exponent; at least one digit.
bool IsNumber(const std::string& t)
{
    // Digits on both sides of the point share one count, so 5. and .5 are numbers, while a lone +
    // or - has none and stays a symbol, which the arithmetic builtins rely on.
    size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
            ++digits;
    if (digits == 0) return false;
    // An exponent mark needs digits of its own: 1e5 and 1e-5 pass, 1e and 1e+ are read as symbols.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
    {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == t.size();
}

// 1/32767 as the float nearest to it, as the application's rand builtin scales.
constexpr float kRandScale = 3.05185094e-05f;
} // namespace

// One form of the parsed text. 'x and (quote x) give the same tree, a LIST of QUOTE and x. Read
// builds and resolves the tree; evaluation takes it as const.
struct vn_FormulaLisp::Node
{
    enum Kind
    {
        NUMBER,
        SYMBOL,
        LIST,
    } kind = NUMBER;
    double number = 0.0;
    // Type of a literal: 2 is an integer, 2.0 and 2e0 are real. Arithmetic on integers alone is
    // truncated.
    bool real = false;
    std::string name; // upper case
    // Stays -1 for NIL, T, numbers and lists, so a slot of 0 or more marks a symbol that can hold
    // a variable.
    int slot = -1;    // variable slot of a symbol
    // Worked out once when the text is read: the builtin a symbol names (B_NONE for none) and
    // whether it is the constant NIL or T.
    int builtin = 0;
    bool isNil = false, isTrue = false;
    std::vector<Node> children;
};

// One instruction of the compiled form: operands on a stack of doubles.
struct vn_FormulaLisp::Op
{
    // The codes carry no type. CompileNode settles which results are integers and places TRUNCATE
    // where the interpreter would truncate.
    enum Code : uint8_t
    {
        CONSTANT, // push number
        VARIABLE, // push m_Values[slot]
        ADD,      // the two on top: a op b
        SUBTRACT,
        MULTIPLY,
        DIVIDE,     // no result when b is 0
        NEGATE,     // the top in place
        RECIPROCAL, // no result when it is 0
        TRUNCATE,   // to a 32-bit integer, as an integer result is stored
        SIN,
        COS,
        SQRT,
        ABS,
        POW,
        NOISE, // count values: basis and 1 to 3 coordinates
        RAND,  // count values: none, low, or low and high
    } code = CONSTANT;
    // How many entries NOISE and RAND take from the stack; the other codes take a fixed number and
    // leave this at 0.
    uint8_t count = 0;
    int32_t slot = 0;
    double number = 0.0;
};

// A result of the interpreter. The number and its type mean something for NUMBER alone; SYMBOL
// stands for a quoted name or list and keeps nothing of it.
struct vn_FormulaLisp::Value
{
    enum Kind
    {
        NIL,
        TRUE,
        NUMBER,
        SYMBOL,
    } kind = NIL;
    double number = 0.0;
    bool real = false;
};

vn_FormulaLisp::vn_FormulaLisp()
{
    // PI carries the rounding of a float although it is stored as a double.
    SetRealVariable("PI", double(3.14159274f));
}

// Defined here, where Node is a complete type, as destroying the form requires.
vn_FormulaLisp::~vn_FormulaLisp() = default;

// Finds the name's slot or appends an unbound one. The four vectors run in parallel and must grow
// together. Slots are appended and not moved, so the indices kept in nodes and ops stay valid.
int vn_FormulaLisp::Slot(const std::string& upper)
{
    for (size_t i = 0; i < m_Names.size(); ++i)
        if (m_Names[i] == upper) return int(i);
    m_Names.push_back(upper);
    m_Values.push_back(0.0);
    m_Real.push_back(0);
    m_Bound.push_back(0);
    return int(m_Names.size() - 1);
}

void vn_FormulaLisp::SetIntVariable(const char* name, int32_t value)
{
    const int s = Slot(Upper(name ? name : ""));
    // A compiled program has the variable's type and bound state built in, so a change of either
    // discards it. A new value of the same type does not, because VARIABLE reads m_Values as it
    // runs: setting x to 1, 2 and 3 for successive evaluations compiles once.
    if (m_Real[size_t(s)] != 0 || !m_Bound[size_t(s)]) ForgetProgram();
    m_Values[size_t(s)] = value, m_Real[size_t(s)] = 0, m_Bound[size_t(s)] = 1;
}

void vn_FormulaLisp::SetRealVariable(const char* name, double value)
{
    const int s = Slot(Upper(name ? name : ""));
    // The type matters to the program: with the integer x = 7, (/ x 2) gives 3, and with the real
    // x = 7.0 it gives 3.5.
    if (m_Real[size_t(s)] != 1 || !m_Bound[size_t(s)]) ForgetProgram();
    m_Values[size_t(s)] = value, m_Real[size_t(s)] = 1, m_Bound[size_t(s)] = 1;
}

// Creates the slot when the name is new, so it can be asked for before the text is read. Such a
// slot stays unbound, and using it gives no result, until a value is set.
int vn_FormulaLisp::VariableSlot(const char* name)
{
    return Slot(Upper(name ? name : ""));
}

bool vn_FormulaLisp::Read(const char* text)
{
    // The old form goes first and the new one is stored after the last check, so a failed read
    // leaves no form and Evaluate returns false. Variables and their slots are kept.
    m_Form.reset();
    m_Error.clear();
    ForgetProgram();
    const char* p = text ? text : "";
    auto skip = [&]
    {
        while (*p && (std::isspace(static_cast<unsigned char>(*p)) || *p == ';'))
        {
            if (*p == ';')
                while (*p && *p != '\n')
                    ++p;
            else
                ++p;
        }
    };
    // Recursive descent with a depth bound; the quote mark reads as (quote form).
    auto readForm = [&](auto&& self, Node* out, int depth) -> bool
    {
        // The outermost form has depth 0, and a quote mark costs a level just as a list does. This
        // bound also limits resolve, CompileNode and Eval, which recurse over the same tree.
        if (depth > kMaxDepth) return m_Error = "nested too deep", false;
        skip();
        if (!*p) return m_Error = "ends early", false;
        if (*p == ')') return m_Error = "unexpected )", false;
        if (*p == '\'')
        {
            ++p;
            out->kind = Node::LIST;
            // Both children exist before the recursion, so the pointer to the second stays valid
            // while it is filled.
            out->children.resize(2);
            out->children[0].kind = Node::SYMBOL, out->children[0].name = "QUOTE";
            return self(self, &out->children[1], depth + 1);
        }
        if (*p == '(')
        {
            ++p;
            out->kind = Node::LIST;
            for (;;)
            {
                skip();
                if (!*p) return m_Error = "missing )", false;
                if (*p == ')')
                {
                    ++p;
                    return true;
                }
                // The pointer to the new child is finished with before the next emplace_back can
                // move the children.
                out->children.emplace_back();
                if (!self(self, &out->children.back(), depth + 1)) return false;
            }
        }
        // The token has at least one character: skip and the checks above have ruled out the
        // characters that stop the loop.
        const char* start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p)) && *p != '(' && *p != ')' && *p != '\'' &&
               *p != ';')
            ++p;
        const std::string token(start, size_t(p - start));
        if (IsNumber(token))
        {
            const char* b = token.data();
            const char* e = b + token.size();
            out->kind = Node::NUMBER;
            out->real = token.find_first_of(".eE") != std::string::npos;
            out->number = out->real ? qk_DecimalPrefix(b, e) : double(qk_DecimalInt(b, e));
            return true;
        }
        out->kind = Node::SYMBOL;
        out->name = Upper(token);
        return true;
    };
    auto form = std::make_unique<Node>();
    if (!readForm(readForm, form.get(), 0)) return false;
    skip();
    // One text holds one expression; several forms have to be wrapped, for example in progn.
    if (*p) return m_Error = "text after the expression", false;
    // Symbols name their variable slots and builtins once, so evaluation looks nothing up by name.
    auto resolve = [&](auto&& self, Node& n) -> void
    {
        if (n.kind == Node::SYMBOL)
        {
            // NIL and T get no slot and so cannot be bound. Other symbols get one even at the head
            // of a list: in (sin x) both SIN and X have slots, but the head is used through its
            // builtin.
            n.isNil = n.name == "NIL", n.isTrue = n.name == "T";
            if (!n.isNil && !n.isTrue) n.slot = Slot(n.name);
            n.builtin = FindBuiltin(n.name);
        }
        for (Node& c : n.children)
            self(self, c);
    };
    resolve(resolve, *form);
    m_Form = std::move(form);
    return true;
}

bool vn_FormulaLisp::Evaluate(double* value)
{
    if (!m_Form) return false;
    // CompileNode refuses noise calls without a noise source, so a changed pointer compiles again.
    // PROGRAM_NONE is not retried here; the interpreter looks at the pointer itself and serves the
    // form either way.
    if (m_ProgramState == PROGRAM_UNKNOWN || (m_ProgramState == PROGRAM_READY && m_ProgramNoise != noise))
        Compile();
    // A program has no branches, so its step count is known beforehand and one test replaces
    // counting as it runs. A program over the budget goes to Eval, which then gives no result.
    if (m_ProgramState == PROGRAM_READY && m_ProgramSteps <= stepBudget) return RunProgram(value);
    m_Steps = 0;
    Value v;
    // A formula that ends in T, NIL or a quoted symbol has no numeric result, and *value is left
    // untouched.
    if (!Eval(*m_Form, &v) || v.kind != Value::NUMBER) return false;
    if (value) *value = v.number;
    return true;
}

void vn_FormulaLisp::Compile()
{
    m_Program.clear();
    m_ProgramSteps = 0;
    m_ProgramDepth = 0;
    m_ProgramNoise = noise;
    bool real = false;
    // The form compiles as a whole or not at all: a single IF, comparison or unbound variable
    // gives PROGRAM_NONE, and the ops emitted up to there are not run.
    m_ProgramState = m_Form && CompileNode(*m_Form, &real, 0) ? PROGRAM_READY : PROGRAM_NONE;
    // Sized for the deepest point the program reaches, so RunProgram can push without a check or
    // an allocation.
    m_Stack.assign(size_t(m_ProgramDepth) + 1, 0.0);
}

// Emits the node's value onto the stack at `depth` (the entries below it are taken); true when
// the node is in the compiled subset and always gives a number. Each node is one step, as in Eval.
bool vn_FormulaLisp::CompileNode(const Node& node, bool* real, int depth)
{
    // The head symbol of a list is not counted, so (+ x 1) is three steps here and in Eval: the
    // list, x and 1. The two counts must agree for the budget to mean the same on both paths.
    ++m_ProgramSteps;
    m_ProgramDepth = std::max(m_ProgramDepth, depth + 1);
    Op op;
    if (node.kind == Node::NUMBER)
    {
        op.code = Op::CONSTANT, op.number = node.number;
        *real = node.real;
        m_Program.push_back(op);
        return true;
    }
    if (node.kind == Node::SYMBOL)
    {
        // NIL and T also end here, since their slot is -1.
        if (node.slot < 0 || !m_Bound[size_t(node.slot)]) return false;
        op.code = Op::VARIABLE, op.slot = node.slot;
        *real = m_Real[size_t(node.slot)] != 0;
        m_Program.push_back(op);
        return true;
    }
    if (node.children.empty() || node.children[0].kind != Node::SYMBOL) return false;
    const Builtin b = Builtin(node.children[0].builtin);
    const size_t argc = node.children.size() - 1;
    auto emit = [&](Op::Code code, int count = 0)
    {
        Op o;
        o.code = code, o.count = uint8_t(count);
        m_Program.push_back(o);
    };
    bool anyReal = false;
    auto args = [&](bool spread)
    {
        // Spread: each argument in its own entry; otherwise each after the first is folded in.
        for (size_t i = 0; i < argc; ++i)
        {
            bool r = false;
            // For (+ a b c) at depth 0, a goes to entry 0, b to entry 1, ADD folds b into entry 0,
            // c takes entry 1 again and ADD folds it too. Two entries serve however many plain
            // operands there are, while POW, NOISE and RAND need theirs side by side.
            if (!CompileNode(node.children[i + 1], &r, spread || i == 0 ? depth + int(i) : depth + 1))
                return false;
            anyReal = anyReal || r;
            if (spread || i == 0) continue;
            emit(b == B_PLUS    ? Op::ADD
                 : b == B_MINUS ? Op::SUBTRACT
                 : b == B_TIMES ? Op::MULTIPLY
                                : Op::DIVIDE);
        }
        return true;
    };
    switch (b)
    {
    case B_PLUS:
    case B_MINUS:
    case B_TIMES:
    case B_DIVIDE:
        if (argc == 0 || !args(false)) return false;
        if (argc == 1 && b == B_MINUS) emit(Op::NEGATE);
        if (argc == 1 && b == B_DIVIDE) emit(Op::RECIPROCAL);
        // Truncation comes once, after the last operand, as in EvalArithmetic: (+ 2147483647 1 -1)
        // passes through 2147483648 as a double and still ends at 2147483647.
        if (!anyReal) emit(Op::TRUNCATE);
        *real = anyReal;
        return true;
    case B_SIN:
    case B_COS:
    case B_SQRT:
    case B_ABS:
        if (argc != 1 || !args(true)) return false;
        emit(b == B_SIN ? Op::SIN : b == B_COS ? Op::COS : b == B_SQRT ? Op::SQRT : Op::ABS);
        *real = b == B_ABS ? anyReal : true;
        return true;
    case B_POW:
        if (argc != 2 || !args(true)) return false;
        emit(Op::POW);
        if (!anyReal) emit(Op::TRUNCATE);
        *real = anyReal;
        return true;
    case B_NOISE:
        // The pointer is tested while compiling, so the NOISE op uses it without a test; Evaluate
        // compiles again when it changes.
        if (argc < 2 || argc > 4 || !noise || !args(true)) return false;
        emit(Op::NOISE, int(argc));
        *real = true;
        return true;
    case B_RAND:
        if (argc > 2 || !args(true)) return false;
        // The result counts as an integer even with real bounds, so (/ (rand 0.0 9.0) 2) is
        // truncated.
        emit(Op::RAND, int(argc));
        *real = false;
        return true;
    default: return false;
    }
}

bool vn_FormulaLisp::RunProgram(double* value)
{
    double* const base = m_Stack.data();
    double* top = base - 1; // the entry on top
    // The ops run in the order in which the interpreter would finish the nodes, so random draws
    // and noise calls come in the same sequence on both paths.
    for (const Op& op : m_Program)
    {
        switch (op.code)
        {
        case Op::CONSTANT: *++top = op.number; break;
        case Op::VARIABLE: *++top = m_Values[size_t(op.slot)]; break;
        case Op::ADD: top[-1] += top[0], --top; break;
        case Op::SUBTRACT: top[-1] -= top[0], --top; break;
        case Op::MULTIPLY: top[-1] *= top[0], --top; break;
        case Op::DIVIDE:
            // Leaving midway needs no clean-up, because the next run starts again at the bottom of
            // the stack.
            if (top[0] == 0.0) return false;
            top[-1] /= top[0], --top;
            break;
        case Op::NEGATE: *top = -*top; break;
        case Op::RECIPROCAL:
            if (*top == 0.0) return false;
            *top = 1.0 / *top;
            break;
        case Op::TRUNCATE: *top = double(qk_TruncToInt32(*top)); break;
        case Op::SIN: *top = std::sin(*top); break;
        case Op::COS: *top = std::cos(*top); break;
        case Op::SQRT: *top = std::sqrt(*top); break;
        case Op::ABS: *top = std::fabs(*top); break;
        case Op::POW: top[-1] = std::pow(top[-1], top[0]), --top; break;
        case Op::NOISE:
        {
            // The result replaces the first operand: with four values in entries 0 to 3, v is
            // entry 0 and becomes the new top.
            double* v = top - (op.count - 1);
            noise->basisType = qk_TruncToInt32(v[0]);
            *v = op.count == 4   ? noise->Noise3D(float(v[1]), float(v[2]), float(v[3]))
                 : op.count == 3 ? noise->Noise2D(float(v[1]), float(v[2]))
                                 : noise->Noise1D(float(v[1]));
            top = v;
            break;
        }
        case Op::RAND:
        {
            double lohi[2] = {-32768.0, 32768.0};
            // With no arguments v is top + 1, so the result is pushed as a new entry; with two it
            // is top - 1, and both bounds collapse into the result.
            double* v = top - (op.count - 1);
            for (int i = 0; i < op.count; ++i)
                lohi[i] = v[i];
            const float low = float(lohi[0]), high = float(lohi[1]);
            top = v;
            *top = !(low < high) ? qk_TruncToInt32(low)
                                 : qk_TruncToInt32(low + float(crt_rand()) * kRandScale * (high - low));
            break;
        }
        }
    }
    if (value) *value = *top;
    return true;
}

// The flag real is raised but not cleared, so one flag passed along several arguments tells
// whether at least one was real; null means the type is not wanted. NIL and T have no slot, go
// through Eval and are refused as non-numbers.
bool vn_FormulaLisp::EvalNumber(const Node& node, double* out, bool* real)
{
    // Numbers and variables, the most common arguments, as Eval gives them without its call.
    if (node.kind == Node::NUMBER || (node.kind == Node::SYMBOL && node.slot >= 0))
    {
        // The shortcut counts its step as Eval would, so the budget does not depend on which way a
        // node is evaluated.
        if (++m_Steps > stepBudget) return false;
        bool isReal = node.real;
        if (node.kind == Node::NUMBER)
            *out = node.number;
        else
        {
            const size_t slot = size_t(node.slot);
            if (!m_Bound[slot]) return false;
            *out = m_Values[slot], isReal = m_Real[slot] != 0;
        }
        if (real && isReal) *real = true;
        return true;
    }
    Value v;
    if (!Eval(node, &v) || v.kind != Value::NUMBER) return false;
    *out = v.number;
    if (real && v.real) *real = true;
    return true;
}

namespace
{
// Anything but NIL is true, the number 0 included: (if 0 1 2) gives 1.
bool Truth(const vn_FormulaLisp::Value& v)
{
    return v.kind != vn_FormulaLisp::Value::NIL;
}

// Returns true for success, not the truth value, so that a caller can return the call directly.
bool SetBoolean(vn_FormulaLisp::Value* out, bool t)
{
    out->kind = t ? vn_FormulaLisp::Value::TRUE : vn_FormulaLisp::Value::NIL;
    return true;
}

// Needs a list with a head, as the subtraction would wrap on an empty one; Eval deals with the
// empty list before it calls the methods that use this.
size_t ArgCount(const vn_FormulaLisp::Node& node)
{
    return node.children.size() - 1;
}
} // namespace

bool vn_FormulaLisp::Eval(const Node& node, Value* out)
{
    // The count runs across the whole evaluation and is reset in Evaluate alone. A false return
    // means no result and is passed up by the callers.
    if (++m_Steps > stepBudget) return false;
    switch (node.kind)
    {
    case Node::NUMBER:
        out->kind = Value::NUMBER, out->number = node.number, out->real = node.real;
        return true;
    case Node::SYMBOL:
        if (node.isNil) return out->kind = Value::NIL, true;
        if (node.isTrue) return out->kind = Value::TRUE, true;
        if (node.slot < 0 || !m_Bound[size_t(node.slot)]) return false;
        out->kind = Value::NUMBER, out->number = m_Values[size_t(node.slot)],
        out->real = m_Real[size_t(node.slot)] != 0;
        return true;
    case Node::LIST: break;
    }
    // The empty list () is NIL, as a value and as a test.
    if (node.children.empty()) return out->kind = Value::NIL, true;
    const Node& head = node.children[0];
    if (head.kind != Node::SYMBOL) return false;
    const Builtin b = Builtin(head.builtin);
    switch (b)
    {
    case B_NONE: return false;
    case B_QUOTE: return EvalQuote(node, out);
    case B_IF: return EvalIf(node, out);
    case B_COND: return EvalCond(node, out);
    case B_PROGN: return EvalProgn(node, out);
    case B_LET: return EvalLet(node, out);
    case B_AND: return EvalAndOr(node, true, out);
    case B_OR: return EvalAndOr(node, false, out);
    case B_NOT: return EvalNot(node, out);
    case B_PLUS:
    case B_MINUS:
    case B_TIMES:
    case B_DIVIDE: return EvalArithmetic(node, b, out);
    case B_LESS:
    case B_GREATER:
    case B_LESS_EQUAL:
    case B_GREATER_EQUAL:
    case B_EQUAL:
    case B_NOT_EQUAL: return EvalComparison(node, b, out);
    case B_SIN:
    case B_COS:
    case B_SQRT:
    case B_ABS: return EvalUnary(node, b, out);
    case B_POW: return EvalPow(node, out);
    case B_NOISE: return EvalNoise(node, out);
    case B_RAND: return EvalRand(node, out);
    }
    return false;
}

bool vn_FormulaLisp::EvalQuote(const Node& node, Value* out)
{
    if (ArgCount(node) != 1) return false;
    const Node& arg = node.children[1];
    // A quoted number is the number itself. Another quoted form is not evaluated; it counts as
    // true in a test and is refused where a number is needed.
    if (arg.kind == Node::NUMBER)
        out->kind = Value::NUMBER, out->number = arg.number, out->real = arg.real;
    else
        out->kind = Value::SYMBOL;
    return true;
}

bool vn_FormulaLisp::EvalIf(const Node& node, Value* out)
{
    const size_t argc = ArgCount(node);
    if (argc < 2) return false;
    Value c;
    if (!Eval(node.children[1], &c)) return false;
    // Just the chosen branch is evaluated, so (if (= x 0) 0 (/ 1 x)) gives 0 for x = 0 instead of
    // failing on the division.
    if (Truth(c)) return Eval(node.children[2], out);
    if (argc > 2) return Eval(node.children[3], out);
    return out->kind = Value::NIL, true;
}

// The first clause whose test holds gives its last form's value (its test's, with no forms).
bool vn_FormulaLisp::EvalCond(const Node& node, Value* out)
{
    for (size_t i = 1; i < node.children.size(); ++i)
    {
        const Node& clause = node.children[i];
        // Clauses are checked as they are reached, so a malformed one after the clause that holds
        // does no harm.
        if (clause.kind != Node::LIST || clause.children.empty()) return false;
        Value c;
        if (!Eval(clause.children[0], &c)) return false;
        if (!Truth(c)) continue;
        *out = c;
        for (size_t j = 1; j < clause.children.size(); ++j)
            if (!Eval(clause.children[j], out)) return false;
        return true;
    }
    return out->kind = Value::NIL, true;
}

bool vn_FormulaLisp::EvalProgn(const Node& node, Value* out)
{
    out->kind = Value::NIL;
    for (size_t i = 1; i < node.children.size(); ++i)
        if (!Eval(node.children[i], out)) return false;
    return true;
}

// Values are computed first, then bound; the old bindings come back afterwards.
bool vn_FormulaLisp::EvalLet(const Node& node, Value* out)
{
    const size_t argc = ArgCount(node);
    if (argc < 1 || node.children[1].kind != Node::LIST) return false;
    struct Saved
    {
        int slot;
        double value;
        uint8_t real, bound;
    };
    std::vector<Saved> saved;
    std::vector<std::pair<int, Value>> fresh;
    // No binding takes effect in this loop, so an initial value sees the outer variables: with x =
    // 5 outside, (let ((x 1) (y x)) y) gives 5.
    for (const Node& binding : node.children[1].children)
    {
        const Node* name = &binding;
        const Node* init = nullptr;
        if (binding.kind == Node::LIST)
        {
            if (binding.children.empty() || binding.children.size() > 2) return false;
            name = &binding.children[0];
            if (binding.children.size() == 2) init = &binding.children[1];
        }
        if (name->kind != Node::SYMBOL || name->slot < 0) return false;
        // A bare name or (name) keeps this default NIL. The slot then becomes unbound, and the
        // outer value is hidden for the length of the body.
        Value v;
        if (init && !Eval(*init, &v)) return false;
        fresh.emplace_back(name->slot, v);
    }
    for (const auto& [slot, v] : fresh)
    {
        const size_t s = size_t(slot);
        saved.push_back(Saved{slot, m_Values[s], m_Real[s], m_Bound[s]});
        // A variable can hold numbers only. After T, NIL or a quoted symbol as initial value the
        // slot is unbound, and reading it in the body gives no result.
        m_Values[s] = v.number, m_Real[s] = v.real, m_Bound[s] = v.kind == Value::NUMBER;
    }
    bool ok = true;
    out->kind = Value::NIL;
    // A failing form ends the loop without returning, because the outer bindings must be restored
    // first.
    for (size_t i = 1; i < argc && ok; ++i)
        ok = Eval(node.children[i + 1], out);
    // Reverse order matters when a name is bound twice. With x = 9 outside, (let ((x 1) (x 2)) x)
    // saves 9 and then 1; undoing 1 first and 9 last brings back 9.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    {
        const size_t s = size_t(it->slot);
        m_Values[s] = it->value, m_Real[s] = it->real, m_Bound[s] = it->bound;
    }
    return ok;
}

// And stops at the first false value, or with T; or at the first true value, or with NIL.
bool vn_FormulaLisp::EvalAndOr(const Node& node, bool isAnd, Value* out)
{
    // This value stands when there are no arguments. Otherwise out holds the last value evaluated,
    // so (and 1 2) gives 2 and (or nil 3) gives 3.
    out->kind = isAnd ? Value::TRUE : Value::NIL;
    for (size_t i = 1; i < node.children.size(); ++i)
    {
        if (!Eval(node.children[i], out)) return false;
        if (Truth(*out) != isAnd) return true;
    }
    return true;
}

bool vn_FormulaLisp::EvalNot(const Node& node, Value* out)
{
    if (ArgCount(node) != 1) return false;
    Value v;
    if (!Eval(node.children[1], &v)) return false;
    return SetBoolean(out, !Truth(v));
}

bool vn_FormulaLisp::EvalArithmetic(const Node& node, int b, Value* out)
{
    const size_t argc = ArgCount(node);
    if (argc == 0) return false;
    bool real = false;
    double acc = 0.0;
    for (size_t i = 0; i < argc; ++i)
    {
        double v = 0.0;
        if (!EvalNumber(node.children[i + 1], &v, &real)) return false;
        if (i == 0)
        {
            // One argument: -x negates, / x is 1 / x; otherwise the first is the start.
            acc = argc == 1 && b == B_MINUS    ? -v
                  : argc == 1 && b == B_DIVIDE ? (v == 0.0 ? NAN : 1.0 / v)
                                               : v;
            // The NAN above does not leave the method; this line turns 1 / 0 into no result.
            if (argc == 1 && b == B_DIVIDE && v == 0.0) return false;
            continue;
        }
        switch (b)
        {
        case B_PLUS: acc += v; break;
        case B_MINUS: acc -= v; break;
        case B_TIMES: acc *= v; break;
        default:
            if (v == 0.0) return false; // division by zero: no result
            acc /= v;
            break;
        }
    }
    out->kind = Value::NUMBER, out->real = real;
    // One real argument makes the result real: (/ 7 2) is 3 and (/ 7 2.0) is 3.5. A nested list is
    // truncated on its own, so (* (/ 7 2) 2.0) gives 6.
    out->number = real ? acc : double(qk_TruncToInt32(acc));
    return true;
}

bool vn_FormulaLisp::EvalComparison(const Node& node, int b, Value* out)
{
    if (ArgCount(node) != 2) return false;
    double x = 0.0, y = 0.0;
    if (!EvalNumber(node.children[1], &x, nullptr) || !EvalNumber(node.children[2], &y, nullptr))
        return false;
    // The values are compared as doubles whatever their types, so (= 1 1.0) holds. With a NaN,
    // such as (sqrt -1), /= is true and the other comparisons are false.
    const bool r = b == B_LESS            ? x < y
                   : b == B_GREATER       ? x > y
                   : b == B_LESS_EQUAL    ? x <= y
                   : b == B_GREATER_EQUAL ? x >= y
                   : b == B_EQUAL         ? x == y
                                          : x != y;
    return SetBoolean(out, r);
}

// sin, cos and sqrt give reals; abs keeps its argument's type.
bool vn_FormulaLisp::EvalUnary(const Node& node, int b, Value* out)
{
    if (ArgCount(node) != 1) return false;
    bool real = false;
    double x = 0.0;
    if (!EvalNumber(node.children[1], &x, &real)) return false;
    out->kind = Value::NUMBER;
    if (b == B_ABS)
        out->number = std::fabs(x), out->real = real;
    else
        out->number = b == B_SIN ? std::sin(x) : b == B_COS ? std::cos(x) : std::sqrt(x), out->real = true;
    return true;
}

bool vn_FormulaLisp::EvalPow(const Node& node, Value* out)
{
    if (ArgCount(node) != 2) return false;
    bool real = false;
    double x = 0.0, y = 0.0;
    if (!EvalNumber(node.children[1], &x, &real) || !EvalNumber(node.children[2], &y, &real)) return false;
    const double r = std::pow(x, y);
    // Integer arguments give an integer even where the power is a fraction: (pow 2 -1) is 0 and
    // (pow 2.0 -1) is 0.5.
    out->kind = Value::NUMBER, out->real = real, out->number = real ? r : double(qk_TruncToInt32(r));
    return true;
}

// (noise basis x), (noise basis x y), (noise basis x y z).
bool vn_FormulaLisp::EvalNoise(const Node& node, Value* out)
{
    const size_t argc = ArgCount(node);
    if (argc < 2 || argc > 4 || !noise) return false;
    double v[4] = {};
    for (size_t i = 0; i < argc; ++i)
        if (!EvalNumber(node.children[i + 1], &v[i], nullptr)) return false;
    // The basis is set on the noise object itself and stays set after the call, for its other
    // users as well.
    noise->basisType = qk_TruncToInt32(v[0]);
    out->kind = Value::NUMBER, out->real = true;
    out->number = argc == 4   ? noise->Noise3D(float(v[1]), float(v[2]), float(v[3]))
                  : argc == 3 ? noise->Noise2D(float(v[1]), float(v[2]))
                              : noise->Noise1D(float(v[1]));
    return true;
}

// (rand), (rand low), (rand low high): an integer from low up to high, -32768..32768 unless
// given, as the application's builtin draws it.
bool vn_FormulaLisp::EvalRand(const Node& node, Value* out)
{
    const size_t argc = ArgCount(node);
    if (argc > 2) return false;
    double lohi[2] = {-32768.0, 32768.0};
    for (size_t i = 0; i < argc; ++i)
        if (!EvalNumber(node.children[i + 1], &lohi[i], nullptr)) return false;
    const float low = float(lohi[0]), high = float(lohi[1]);
    out->kind = Value::NUMBER, out->real = false;
    // The negated test also takes in NaN bounds. An empty range gives low without calling
    // crt_rand, so the random sequence does not advance. Otherwise, for (rand 0 10), a draw of
    // 16384 scales to about 0.50002 and gives 5.
    if (!(low < high))
        out->number = qk_TruncToInt32(low);
    else
        out->number = qk_TruncToInt32(low + float(crt_rand()) * kRandScale * (high - low));
    return true;
}
