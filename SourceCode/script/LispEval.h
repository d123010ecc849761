// LispEval.h - CLispEvaluator, the interpreter of the scene scripts.
//
// One interpreter object holds its cells, its global bindings, the reader state, the console and
// the builtin table. The modules that implement it: LispCells (cells, atoms, bindings),
// LispCollector (mark and sweep), LispReader, LispPrinter (printer, console, bindings file),
// LispEval (evaluation, errors, texts), LispBuiltins (the table) and the Builtins* families.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/LispCells.h"

struct vn_FileBuffer;
class CNoise;
class CLispEvaluator;

using vn_LispHandler = vn_LispCell* (*)(CLispEvaluator& ev, vn_LispCell* args);

// Builtins the evaluator runs itself: the arithmetic and comparisons when given two integers it
// can read without evaluating a form (integer literals, bound symbols holding integers; anything
// else goes to the handler), "not" and "if" always (their handlers' steps, without a call).
enum vn_LispQuickOp : int8_t
{
    LISP_QUICK_NONE = 0,
    LISP_QUICK_ADD = 1, // the arithmetic in the order of its handlers' operations
    LISP_QUICK_SUBTRACT = 2,
    LISP_QUICK_MULTIPLY = 3,
    LISP_QUICK_LESS = 4, // the comparisons likewise
    LISP_QUICK_GREATER = 5,
    LISP_QUICK_LESS_EQUAL = 6,
    LISP_QUICK_GREATER_EQUAL = 7,
    LISP_QUICK_EQUAL = 8,
    LISP_QUICK_NOT_EQUAL = 9,
    LISP_QUICK_NOT = 10, // "not" and "if" run in the evaluator on any operands
    LISP_QUICK_IF = 11,
};

// One entry of the builtin table.
struct vn_LispBuiltin
{
    const char* name = nullptr;
    const char* help = nullptr;
    const char* alias = nullptr;
    vn_LispHandler handler = nullptr;
    int8_t quick = LISP_QUICK_NONE;
};

// Messages the builtins report by entry.
enum vn_LispError : int
{
    LISP_ERR_NON_NUMBER = 0,
    LISP_ERR_NON_STRING = 1,
    LISP_ERR_DIVISION_BY_ZERO = 2,
    LISP_ERR_MODULE_BY_ZERO = 3,
    LISP_ERR_MISSING_ARGUMENT = 4,
    LISP_ERR_WRONG_ARGUMENT_COUNT = 5,
    LISP_ERR_UNDEFINED_FUNCTION = 6,
    LISP_ERR_INVALID_ARGUMENT = 7,
    LISP_ERR_INVALID_MESSAGE = 8,
};
extern const char* const kLispErrorTexts[9];

class CLispEvaluator
{
public:
    static constexpr int kConsoleLines = 100;
    static constexpr int kPushbackDepth = 16;

    CLispEvaluator();
    ~CLispEvaluator();
    CLispEvaluator(const CLispEvaluator&) = delete;
    CLispEvaluator& operator=(const CLispEvaluator&) = delete;

    // ---- Cells, atoms and bindings (LispCells.cpp)
    vn_LispCell* NewCell(uint32_t type);
    vn_LispCell* MakeInt(int32_t value);
    vn_LispCell* MakeReal(float value);
    vn_LispCell* MakeString(std::string_view text);
    vn_LispCell* MakeSymbol(std::string_view text);
    vn_LispCell* MakeCons(vn_LispCell* car, vn_LispCell* cdr);
    vn_LispCell* MakeBool(bool value) { return value ? t_ : nil_; }
    // An integer result of arithmetic: a shared cell for the small values (never collected,
    // never changed: integers compare by value), a new cell for the others.
    vn_LispCell* IntResult(int32_t value)
    {
        const uint32_t index = static_cast<uint32_t>(value) - static_cast<uint32_t>(kSmallIntLow);
        return index < kSmallInts ? &smallInts_[index] : MakeInt(value);
    }
    vn_LispCell* FindSymbolCell(const char* text);
    vn_LispCell* FindStringCell(const char* text);
    vn_LispCell* FindIntCell(int32_t value);
    vn_LispCell* FindRealCell(float value);
    vn_LispBinding* FindBinding(const char* name);
    vn_LispBinding* Bind(vn_LispCell* symbol, vn_LispCell* value);
    vn_LispCell* SymbolValue(vn_LispCell* symbol);
    void SetCellVariable(const char* name, vn_LispCell* cell);
    void SetStringVariable(const char* name, const char* text);
    void SetIntVariable(const char* name, int32_t value);
    void SetRealVariable(const char* name, float value);
    // Turns a string cell into a symbol cell with the same text, in place ("read").
    void StringToSymbol(vn_LispCell* cell);

    vn_LispCell* Nil() const { return nil_; }
    vn_LispCell* T() const { return t_; }
    // Car and cdr that read a cell that is not a cons as nil. A cons never holds null: every
    // writer of a car or a cdr (MakeCons, NewCell, the reader, "list") stores nil for a missing part.
    vn_LispCell* Car(vn_LispCell* c) const { return c && c->type == LISP_CONS ? c->value.car : nil_; }
    vn_LispCell* Cdr(vn_LispCell* c) const { return c && c->type == LISP_CONS ? c->cdr : nil_; }
    static bool IsNil(const vn_LispCell* c) { return !c || c->type == LISP_NIL; }

    vn_LispBinding* Bindings() const { return bindings_; }
    int LiveCount() const { return liveCount_; }
    int FreeCount() const { return freeCount_; }
    int PeakLiveCount() const { return peakLive_; }
    vn_LispCell* LiveList() const { return live_; }

    // ---- Collector (LispCollector.cpp)
    void CollectGarbage();
    void MarkRoots();
    void MarkCell(vn_LispCell* cell);
    int32_t Generation() const { return generation_; }
    void SetGeneration(int32_t generation) { generation_ = generation; }
    // Live count above which a collection runs at the next evaluation step, besides the one after
    // each top-level form.
    void SetCollectThreshold(int cells) { collectThreshold_ = baseThreshold_ = cells; }
    // Test hook: the cell allocation fails once this many cells exist (0: no limit).
    void SetCellLimit(int cells) { cellLimit_ = cells; }
    // Bytes the interpreter may hold in cells, texts and bindings (the player's setting
    // scriptMemoryBudget by default); an allocation past it is an error, not a larger process.
    void SetMemoryBudget(uint64_t bytes);
    uint64_t MemoryBudget() const { return memoryBudget_; }
    uint64_t MemoryInUse() const
    {
        return static_cast<uint64_t>(liveCount_) * sizeof(vn_LispCell) + textBytes_ + bindingBytes_;
    }
    // True when a text of this many more bytes fits the budget; otherwise reports the error (a
    // builtin asks before it builds a long text).
    bool RoomForText(uint64_t bytes);
    // Test hook for fuzzing: applications allowed before evaluation stops with an error (0: no
    // limit).
    void SetStepBudget(uint64_t steps) { stepBudget_ = steps; }

    // Cells that code in progress holds without a binding stay alive while a scope is open: every
    // cell made and every value evaluated inside it is held until the scope closes.
    class RootScope
    {
    public:
        explicit RootScope(CLispEvaluator& ev) : ev_(ev), mark_(ev.rootTop_) { ++ev_.scopeDepth_; }
        ~RootScope()
        {
            ev_.rootTop_ = mark_;
            --ev_.scopeDepth_;
        }
        // Drops what was held since the scope opened (between passes of a loop).
        void Reset() { ev_.rootTop_ = mark_; }

    private:
        CLispEvaluator& ev_;
        size_t mark_;
    };
    void Hold(vn_LispCell* cell)
    {
        if (scopeDepth_ > 0) PushRoot(cell);
    }
    void PushRoot(vn_LispCell* cell)
    {
        if (rootTop_ == rootCapacity_) GrowRoots();
        rootBase_[rootTop_++] = cell;
    }

    // ---- Reader (LispReader.cpp)
    int NextToken();
    vn_LispCell* ReadForm(bool useCurrentToken);
    void SetReaderText(const char* text, int32_t length);
    int LineNumber() const { return lineNumber_; }
    const std::string& TokenText() const { return token_; }

    // ---- Printer and console (LispPrinter.cpp)
    void PrintCell(vn_LispCell* cell, std::string& out, bool quoteStrings);
    void AppendConsole(const char* text);
    // Console line 0 is the line being built, 1..99 the completed lines, newest first.
    const std::string& ConsoleLine(int index) const { return console_[index]; }
    bool DumpBindings(const char* fileName);

    // ---- Evaluation (LispEval.cpp)
    vn_LispCell* EvaluateText(const vn_FileBuffer* text, const char* sourceName);
    // Convenience for callers that hold a text: the same as a record of its bytes plus one.
    vn_LispCell* EvaluateString(std::string_view text, const char* sourceName);
    // Symbols and self-evaluating cells inline; a form through EvalForm. A self-evaluating cell
    // is not held: it stays reachable through the form or the value it came from.
    vn_LispCell* Eval(vn_LispCell* cell)
    {
        if (!cell) return nil_;
        if (cell->type == LISP_CONS) return EvalForm(cell);
        if (cell->type != LISP_SYMBOL) return cell;
        vn_LispCell* value = cell->binding ? cell->binding->value : SymbolValue(cell);
        Hold(value);
        return value;
    }
    // Eval for a caller that uses the value at once, before it evaluates another form: the value
    // is not held (no collection can come between).
    vn_LispCell* EvalTransient(vn_LispCell* cell)
    {
        if (!cell) return nil_;
        if (cell->type == LISP_CONS) return ApplyForm(cell);
        if (cell->type != LISP_SYMBOL) return cell;
        return cell->binding ? cell->binding->value : SymbolValue(cell);
    }
    vn_LispCell* EvalForm(vn_LispCell* form)
    {
        vn_LispCell* result = ApplyForm(form);
        Hold(result);
        return result;
    }
    // The evaluation step's depth bound: the nesting count or the thread's stack floor passed
    // (inline, so the frame looked at is the caller's).
    bool NestedTooDeeply() const;
    // A form's value, not held: the checks of each evaluation step, then Apply.
    vn_LispCell* ApplyForm(vn_LispCell* form);
    vn_LispCell* Apply(vn_LispCell* form);
    // A form of a quick builtin on two integer operands evaluated in place, without an
    // evaluation step's call, when none of the step's checks would act; null otherwise.
    vn_LispCell* QuickLeaf(vn_LispCell* form);
    // EvalTransient, trying QuickLeaf first for a form.
    vn_LispCell* EvalTransientLeaf(vn_LispCell* cell);
    vn_LispCell* CallLambda(vn_LispCell* lambda, vn_LispCell* args);
    // Runs a body; a body of one form is that form's value, held by the caller's scope.
    vn_LispCell* Builtin_progn(vn_LispCell* forms)
    {
        if (forms->type == LISP_CONS && forms->cdr->type != LISP_CONS) return Eval(forms->value.car);
        return PrognForms(forms);
    }
    vn_LispCell* PrognForms(vn_LispCell* forms);
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ReportErrorCode(vn_LispError code) { ReportError("%s", kLispErrorTexts[code]); }
    bool ArgInt(vn_LispCell* args, int32_t* out, bool required);
    bool ArgReal(vn_LispCell* args, float* out, bool required);
    bool ArgString(vn_LispCell* args, const char** out, bool required);
    bool ArgFile(vn_LispCell* args, FILE** out);
    // True once an error was reported or "exit" ran: every loop stops at its next test.
    bool Stopped() const { return errorFlag_ || exitValue_; }
    bool ErrorFlag() const { return errorFlag_; }
    vn_LispCell* ExitValue() const { return exitValue_; }
    void SetExitValue(vn_LispCell* value) { exitValue_ = value; }
    void SetShowErrorBox(bool show) { showErrorBox_ = show; }
    const char* SourceName() const { return sourceName_; }
    // The name of the builtin being called (for the stubs' log lines).
    const char* CurrentBuiltinName() const;
    // Checks the user-abort flag every few thousand passes of a loop; true (with an error
    // reported) when the user asked to stop.
    bool LoopAborted(uint32_t pass);
    // The same look at the user-abort flag without the step budget (lambda calls count their own
    // passes, so a loop made of recursion stops on Escape too).
    bool UserAborted(uint32_t pass)
    {
        return pass % kAbortCheckPasses == kAbortCheckPasses - 1 && UserAbortRequested();
    }
    // Passes between two looks at the user-abort flag: often enough to answer Escape at once,
    // rarely enough to cost nothing.
    static constexpr uint32_t kAbortCheckPasses = 4096;
    bool UserAbortRequested();
    // The nesting counter shared by every interpreter of the process.
    static int NestingLevel();
    // Frees a code buffer an evaluation may still be reading (event code replaced from inside
    // its own run): now when no evaluation runs, else once the outermost one has returned.
    static void ReleaseWhenIdle(vn_FileBuffer* buffer);

    // ---- Builtin table (LispBuiltins.cpp)
    void AddBuiltin(const char* name, const char* alias, vn_LispHandler handler, const char* help);
    void SortBuiltins();
    int FindBuiltin(const char* name) const;
    const std::vector<vn_LispBuiltin>& BuiltinTable() const { return builtins_; }

    // ---- State the builtin families keep in the interpreter
    CNoise* Noise();

    // ---- Engine values of the property and system-variable entries (BuiltinArgs.cpp)
    // A kind code and its 8 bytes; a text points into the value's own copy.
    struct ApiValue
    {
        int kind = -1;
        alignas(8) uint8_t bytes[8] = {};
        std::string text;
        // The bytes to hand to an entry (a text's pointer written now, so the value may move).
        const void* Data();
    };
    // The remaining arguments as one engine value: nil integer 0, T integer 1, an integer, a real,
    // a string (a copy); kind -1 for anything else. When the second and third values are both
    // integers, the colour whose low bytes are the three values (red first).
    void ApiValueFromArgs(vn_LispCell* args, ApiValue* out);
    // An engine value as a new cell: integer, real, bool as 0 or 1, text (copied), colour as
    // (red green blue 255); nil for any other kind.
    vn_LispCell* CellFromApiValue(int kind, const void* value);

    // ---- Handlers shared by several builtin names, by selector (the Builtins* families)
    vn_LispCell* BuiltinTransform(vn_LispCell* args, int selector);
    vn_LispCell* BuiltinPhysicsPush(vn_LispCell* args, int selector);
    vn_LispCell* BuiltinOnOff(vn_LispCell* args, int selector);
    vn_LispCell* BuiltinGetKindVar(vn_LispCell* args, int selector);
    vn_LispCell* BuiltinGetKindVarByDesc(vn_LispCell* args, int selector);
    vn_LispCell* BuiltinDrawColour(vn_LispCell* args, int selector);
    vn_LispCell* BuiltinPenValue(vn_LispCell* args, int selector);
    vn_LispCell* BuiltinPenFlag(vn_LispCell* args, int selector);

private:
    friend class RootScope;
    vn_LispCell* AllocateCell();
    void IndexCell(vn_LispCell* cell);
    void RebuildIndexes();
    void FreeCellContents(vn_LispCell* cell);
    char* CopyText(std::string_view text);
    void ReportBudgetUsedUp();
    void SetCollectThresholds();
    vn_LispCell* ReadAtom(int token);
    // True for a symbol named exactly "lambda"; fills the symbol's builtin cache either way.
    bool IsLambdaSymbol(vn_LispCell* symbol);
    // The number of conses along a list's cdr chain, counted once per list.
    int32_t ListLength(vn_LispCell* list)
    {
        if (list->type == LISP_CONS && list->builtin >= 0 && !IsSpare(list)) return list->builtin;
        return CountList(list);
    }
    int32_t CountList(vn_LispCell* list);
    static constexpr int32_t kNotLookedUp = -2;
    static constexpr int32_t kLambdaSymbol = -3;

    // Reader state.
    const char* text_ = nullptr;
    int32_t position_ = 0;
    int32_t available_ = 0;
    bool showErrorBox_ = false;
    bool errorFlag_ = false;
    vn_LispCell* exitValue_ = nullptr;
    int32_t lineNumber_ = 0;
    const char* helpText_ = nullptr;
    int pushback_[kPushbackDepth] = {};
    int pushbackTop_ = 0;
    std::string token_;
    int tokenCode_ = 0;

    vn_LispCell* t_ = nullptr;
    vn_LispCell* nil_ = nullptr;
    vn_LispBinding* bindings_ = nullptr;
    std::unordered_map<std::string, vn_LispBinding*> bindingIndex_; // by lower-cased name

    // Cells: allocated in blocks, reused through the free list.
    vn_LispCell* free_ = nullptr;
    vn_LispCell* live_ = nullptr;
    int32_t freeCount_ = 0;
    int32_t liveCount_ = 0;
    int32_t peakLive_ = 0;
    int32_t generation_ = 0;
    std::vector<std::unique_ptr<vn_LispCell[]>> blocks_;
    size_t blockUsed_ = 0;
    int cellLimit_ = 0;
    int totalCells_ = 0;
    int collectThreshold_ = 0;
    int baseThreshold_ = 0; // the threshold before the budget's cap
    uint64_t memoryBudget_ = 0;
    uint64_t textBytes_ = 0;     // texts of live symbol and string cells
    uint64_t bindingBytes_ = 0;  // binding records and their index keys (kept once made)
    uint64_t textThreshold_ = 0; // text bytes that trigger a collection at the next step
    uint32_t lambdaCalls_ = 0;
    // Handed out when the allocation fails, so callers never see null: one per type, so that a
    // caller writing its value never meets another caller's type in the same cell. Not on the
    // live list, never freed, texts always the empty literal.
    vn_LispCell spares_[8];
    static constexpr int32_t kSmallIntLow = -256;
    static constexpr uint32_t kSmallInts = 1280; // -256 .. 1023
    vn_LispCell smallInts_[kSmallInts];
    bool IsSpare(const vn_LispCell* c) const { return c >= spares_ && c < spares_ + 8; }

    // Shared-atom indexes: one live cell per text or value.
    std::unordered_map<std::string_view, vn_LispCell*> symbolIndex_;
    std::unordered_map<std::string_view, vn_LispCell*> stringIndex_;
    std::unordered_map<int32_t, vn_LispCell*> intIndex_;
    std::unordered_map<uint32_t, vn_LispCell*> realIndex_;

    // Cells held by evaluations in progress.
    // Cells held by evaluations in progress: a stack of rootTop_ entries in roots_ (sized to its
    // capacity, so holding is a store and an increment).
    std::vector<vn_LispCell*> roots_;
    vn_LispCell** rootBase_ = nullptr;
    size_t rootTop_ = 0;
    size_t rootCapacity_ = 0;
    void GrowRoots();
    std::vector<vn_LispCell*> markStack_;
    int scopeDepth_ = 0;
    vn_LispCell* resultHold_ = nullptr;
    int evalDepth_ = 0;
    uint64_t stepBudget_ = 0;
    const char* stackFloor_ = nullptr;

    std::string console_[kConsoleLines];
    const char* sourceName_ = nullptr;
    std::unique_ptr<CNoise> noise_;
    std::vector<vn_LispBuiltin> builtins_;
    int currentBuiltin_ = -1;

public:
    // Reader state saved by a nested EvaluateText.
    struct ReaderState
    {
        const char* text;
        int32_t position, available;
        int pushback[kPushbackDepth];
        int pushbackTop;
    };
};

// qk_TruncToInt32 of a float, inline for the arithmetic's integer results.
inline int32_t LispTruncFloat(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The value of a quick builtin on two integers, as its handler computes it.
inline vn_LispCell* LispIntPairResult(CLispEvaluator& ev, int quick, int32_t x, int32_t y)
{
    // Two integers, the common case: the arithmetic loop's own single-precision steps (0 + a + b,
    // a - b, 1 x a x b, each exact in its first step); comparisons as floats, as the general walk.
    float a = static_cast<float>(x), b = static_cast<float>(y);
    switch (quick)
    {
    case LISP_QUICK_ADD: return ev.IntResult(LispTruncFloat(a + b));
    case LISP_QUICK_SUBTRACT: return ev.IntResult(LispTruncFloat(a - b));
    case LISP_QUICK_MULTIPLY: return ev.IntResult(LispTruncFloat(a * b));
    case LISP_QUICK_LESS: return ev.MakeBool(a < b);
    case LISP_QUICK_GREATER: return ev.MakeBool(a > b);
    case LISP_QUICK_LESS_EQUAL: return ev.MakeBool(a <= b);
    case LISP_QUICK_GREATER_EQUAL: return ev.MakeBool(a >= b);
    case LISP_QUICK_EQUAL: return ev.MakeBool(a == b);
    case LISP_QUICK_NOT_EQUAL: return ev.MakeBool(a != b);
    default: return ev.Nil();
    }
}
