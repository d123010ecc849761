// LispEval.cpp - evaluation of cells and texts, error reports and the argument readers.
//
// Errors never unwind: ReportError sets the error flag and every loop stops at its next test.
// Evaluation nests on the C stack, so its depth is bounded (kMaxEvalDepth and a guard below the
// thread's stack floor) and a runaway recursion ends in an error, not a crash.
#include <pthread.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "script/LispEval.h"

const char* const kLispErrorTexts[9] = {
    "Non number argument",    "Non string argument",       "Division by zero",           "Module by zero",
    "Missing argument",       "Wrong number of arguments", "Function `%s' is undefined", "Invalid argument",
    "Invalid message number",
};

namespace
{
// Nested evaluations: far beyond what a scene's handlers need (fib and tak stay below 200).
constexpr int kMaxEvalDepth = 100000;
// Stack left unused below the guard: room for a builtin's own frames and the error report.
constexpr size_t kStackReserve = 256 * 1024;

int g_nesting = 0; // one counter for every interpreter of the process
// Code buffers replaced while an evaluation ran, freed when the outermost one returns.
std::vector<vn_FileBuffer*> g_retired;

const char* ThreadStackFloor()
{
    thread_local const char* floor = nullptr;
    thread_local bool known = false;
    if (!known)
    {
        known = true;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0)
        {
            void* address = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &address, &size) == 0 && size > 2 * kStackReserve)
                floor = static_cast<const char*>(address) + kStackReserve;
            pthread_attr_destroy(&attr);
        }
    }
    return floor;
}
} // namespace

int CLispEvaluator::NestingLevel()
{
    return g_nesting;
}

void CLispEvaluator::ReportError(const char* format, ...)
{
    errorFlag_ = true;
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const char* help = helpText_ ? helpText_ : "";
    char line[1200];
    if (sourceName_)
    {
        std::snprintf(line, sizeof line, "%s(%i%s%s %s\n", sourceName_, lineNumber_, ") : Error: ", message,
                      help);
        AppendConsole(line);
        if (showErrorBox_)
        {
            std::snprintf(line, sizeof line, "%s (%i%s%s\n%s", sourceName_, lineNumber_,
                          ") : Error: ", message, help);
            qk_MessageBox(nullptr, nullptr, line, 0x10);
        }
    }
    else
    {
        AppendConsole(message);
        if (showErrorBox_)
        {
            std::snprintf(line, sizeof line, "(%i%s%s\n%s", lineNumber_, ") : Error: ", message, help);
            qk_MessageBox(nullptr, nullptr, line, 0x10);
        }
    }
}

void CLispEvaluator::GrowRoots()
{
    roots_.resize(roots_.empty() ? 1024 : roots_.size() * 2);
    rootBase_ = roots_.data();
    rootCapacity_ = roots_.size();
}

namespace
{
// An operand a quick builtin reads without evaluating a form: an integer literal or a bound
// symbol holding an integer; null for anything else.
[[gnu::always_inline]] inline vn_LispCell* IntOperand(vn_LispCell* c)
{
    if (c->type == LISP_SYMBOL && c->binding) c = c->binding->value;
    return c && c->type == LISP_INT ? c : nullptr;
}

// The two operands of a quick builtin's argument list when it holds exactly two integers at hand.
[[gnu::always_inline]] inline bool IntPair(vn_LispCell* args, vn_LispCell** a, vn_LispCell** b)
{
    if (args->type != LISP_CONS) return false;
    vn_LispCell* rest = args->cdr;
    if (rest->type != LISP_CONS || rest->cdr->type == LISP_CONS) return false;
    *a = IntOperand(args->value.car);
    *b = *a ? IntOperand(rest->value.car) : nullptr;
    return *b != nullptr;
}
} // namespace

[[gnu::always_inline]] inline bool CLispEvaluator::NestedTooDeeply() const
{
    return evalDepth_ >= kMaxEvalDepth ||
           (stackFloor_ && static_cast<const char*>(__builtin_frame_address(0)) < stackFloor_);
}

// The step's checks (stopped, collection due, depth, stack, step budget) all pass, and the form is
// a quick arithmetic or comparison builtin on two integers: its value as Apply gives it.
[[gnu::always_inline]] inline vn_LispCell* CLispEvaluator::QuickLeaf(vn_LispCell* form)
{
    vn_LispCell* head = form->value.car;
    if (head->type != LISP_SYMBOL || head->builtin < 0) return nullptr;
    const vn_LispBuiltin& entry = builtins_[static_cast<size_t>(head->builtin)];
    if (entry.quick < LISP_QUICK_ADD || entry.quick > LISP_QUICK_NOT_EQUAL) return nullptr;
    vn_LispCell *a, *b;
    if (!IntPair(form->cdr, &a, &b) || Stopped() || liveCount_ >= collectThreshold_ || stepBudget_ ||
        NestedTooDeeply())
        return nullptr;
    helpText_ = entry.help;
    return LispIntPairResult(*this, entry.quick, a->value.integer, b->value.integer);
}

[[gnu::always_inline]] inline vn_LispCell* CLispEvaluator::EvalTransientLeaf(vn_LispCell* cell)
{
    if (cell && cell->type == LISP_CONS)
        if (vn_LispCell* value = QuickLeaf(cell)) return value;
    return EvalTransient(cell);
}

[[gnu::always_inline]] inline vn_LispCell* CLispEvaluator::Apply(vn_LispCell* form)
{
    vn_LispCell* head = Car(form);
    vn_LispCell* args = Cdr(form);
    if (head->type != LISP_SYMBOL || !head->value.text) return nil_;
    if (head->builtin == kNotLookedUp) IsLambdaSymbol(head);
    int32_t builtin = head->builtin;
    if (builtin == kLambdaSymbol) return form;
    if (builtin >= 0)
    {
        const vn_LispBuiltin& entry = builtins_[static_cast<size_t>(builtin)];
        helpText_ = entry.help;
        if (entry.quick == LISP_QUICK_NOT) return MakeBool(IsNil(EvalTransientLeaf(Car(args))));
        if (entry.quick == LISP_QUICK_IF)
        {
            // The handler's values are dropped with its scope when it returns, so none is held.
            vn_LispCell* test = EvalTransientLeaf(Car(args));
            if (Stopped()) return nil_;
            vn_LispCell* rest = Cdr(args);
            vn_LispCell* result;
            if (!IsNil(test))
                result = EvalTransient(Car(rest));
            else if ((rest = Cdr(rest))->type == LISP_CONS && rest->cdr->type != LISP_CONS)
                result = EvalTransient(rest->value.car);
            else
                result = PrognForms(rest);
            return result ? result : nil_;
        }
        // Two integers at hand: the handler's result without its walk (nothing is evaluated,
        // nothing can fail but the allocation of a large integer).
        vn_LispCell *a, *b;
        if (entry.quick && IntPair(args, &a, &b))
            return LispIntPairResult(*this, entry.quick, a->value.integer, b->value.integer);
        int saved = currentBuiltin_;
        currentBuiltin_ = builtin;
        vn_LispCell* result;
        {
            RootScope scope(*this);
            result = entry.handler(*this, args);
        }
        currentBuiltin_ = saved;
        return result ? result : nil_;
    }
    vn_LispCell* value = head->binding ? head->binding->value : SymbolValue(head);
    if (!IsNil(value)) return CallLambda(value, args);
    ReportError(kLispErrorTexts[LISP_ERR_UNDEFINED_FUNCTION], head->value.text);
    return nil_;
}

vn_LispCell* CLispEvaluator::ApplyForm(vn_LispCell* form)
{
    // After an error or an exit nothing more is applied: a runaway recursion that hit the depth
    // bound unwinds without starting new calls.
    if (Stopped()) return nil_;
    if (liveCount_ >= collectThreshold_)
        CollectGarbage(); // a safe point: everything in progress is on the root stack
    if (NestedTooDeeply())
    {
        if (!errorFlag_) ReportError("Evaluation nested too deeply");
        return nil_;
    }
    if (stepBudget_ && --stepBudget_ == 0)
    {
        ReportError("Step budget used up");
        return nil_;
    }
    ++evalDepth_;
    vn_LispCell* result = Apply(form);
    --evalDepth_;
    return result;
}

bool CLispEvaluator::IsLambdaSymbol(vn_LispCell* symbol)
{
    if (symbol->type != LISP_SYMBOL || !symbol->value.text) return false;
    // The symbol's lookup cache also remembers that it is "lambda" (exactly, case-sensitive).
    if (symbol->builtin == kNotLookedUp)
        symbol->builtin =
            std::strcmp(symbol->value.text, "lambda") == 0 ? kLambdaSymbol : FindBuiltin(symbol->value.text);
    return symbol->builtin == kLambdaSymbol;
}

const char* CLispEvaluator::CurrentBuiltinName() const
{
    return currentBuiltin_ >= 0 ? builtins_[static_cast<size_t>(currentBuiltin_)].name : "";
}

// The count is kept in the first cons's unused builtin slot: a list's cdr chain never changes once
// it is evaluated (nothing rewrites a cdr, and a reused cell starts without a count).
int32_t CLispEvaluator::CountList(vn_LispCell* list)
{
    if (list->type != LISP_CONS) return 0;
    int32_t n = 0;
    for (vn_LispCell* c = list; c->type == LISP_CONS && n < INT32_MAX; c = c->cdr)
        ++n;
    if (!IsSpare(list)) list->builtin = n;
    return n;
}

vn_LispCell* CLispEvaluator::CallLambda(vn_LispCell* lambda, vn_LispCell* args)
{
    if (!lambda || lambda->type != LISP_CONS) return nil_;
    vn_LispCell* head = Car(lambda);
    if (head->builtin != kLambdaSymbol && !IsLambdaSymbol(head)) return nil_;
    vn_LispCell* params = Car(Cdr(lambda));
    if (ListLength(params) != ListLength(args))
    {
        ReportErrorCode(LISP_ERR_WRONG_ARGUMENT_COUNT);
        return nil_;
    }
    if (UserAborted(++lambdaCalls_)) return nil_;

    RootScope scope(*this);
    Hold(lambda); // the body stays alive even when the call rebinds the function's own name
    // The argument values and then the saved values sit on the root stack, found by position.
    size_t base = rootTop_;
    for (vn_LispCell* a = args; a->type == LISP_CONS; a = a->cdr)
    {
        vn_LispCell* arg = a->value.car;
        // A symbol's value is what Eval gives, and so is a quick form's (a cell it makes for a large
        // integer is held once below, as Eval's would be).
        vn_LispCell* value = nullptr;
        if (arg->type == LISP_SYMBOL && arg->binding)
            value = arg->binding->value;
        else if (arg->type == LISP_CONS)
            value = QuickLeaf(arg);
        if (!value)
        {
            size_t before = rootTop_;
            value = Eval(arg);
            rootTop_ = before;
        }
        PushRoot(value);
    }
    size_t saved = rootTop_;
    size_t bound = 0;
    for (vn_LispCell* p = params; p->type == LISP_CONS && !Stopped(); p = p->cdr, ++bound)
    {
        vn_LispCell* symbol = p->value.car;
        // A symbol that has its binding cached swaps the value in place; others go through Bind.
        vn_LispBinding* binding = symbol->type == LISP_SYMBOL ? symbol->binding : nullptr;
        if (binding)
        {
            PushRoot(binding->value);
            binding->value = rootBase_[base + bound];
        }
        else
        {
            PushRoot(SymbolValue(symbol));
            Bind(symbol, rootBase_[base + bound]);
        }
    }
    vn_LispCell* result = Builtin_progn(Cdr(Cdr(lambda)));
    Hold(result);
    size_t i = 0;
    for (vn_LispCell* p = params; p->type == LISP_CONS && i < bound; p = p->cdr, ++i)
    {
        vn_LispCell* symbol = p->value.car;
        vn_LispBinding* binding = symbol->type == LISP_SYMBOL ? symbol->binding : nullptr;
        if (binding)
            binding->value = rootBase_[saved + i];
        else
            Bind(symbol, rootBase_[saved + i]);
    }
    return result;
}

vn_LispCell* CLispEvaluator::PrognForms(vn_LispCell* forms)
{
    vn_LispCell* result = nil_;
    RootScope scope(*this);
    for (vn_LispCell* f = forms; f->type == LISP_CONS; f = Cdr(f))
    {
        scope.Reset();
        result = Eval(Car(f));
        if (Stopped()) break;
    }
    return result;
}

bool CLispEvaluator::LoopAborted(uint32_t pass)
{
    if (stepBudget_ && --stepBudget_ == 0)
    {
        ReportError("Step budget used up");
        return true;
    }
    return UserAborted(pass);
}

bool CLispEvaluator::UserAbortRequested()
{
    if (!qk_App().player.userAbort && !qk_CheckUserAbort()) return false;
    ReportError("Stopped by the user (Escape)");
    return true;
}

bool CLispEvaluator::ArgInt(vn_LispCell* args, int32_t* out, bool required)
{
    vn_LispCell* v = Eval(Car(args));
    switch (v->type)
    {
    case LISP_NIL:
        if (required) ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return false;
    case LISP_T: *out = 1; return true;
    case LISP_INT: *out = v->value.integer; return true;
    case LISP_REAL: *out = qk_TruncToInt32(v->value.real); return true;
    default:
        if (required) ReportErrorCode(LISP_ERR_NON_NUMBER);
        return false;
    }
}

bool CLispEvaluator::ArgReal(vn_LispCell* args, float* out, bool required)
{
    vn_LispCell* v = Eval(Car(args));
    switch (v->type)
    {
    case LISP_NIL:
        if (required) ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return false;
    case LISP_INT: *out = static_cast<float>(v->value.integer); return true;
    case LISP_REAL: *out = v->value.real; return true;
    default:
        if (required) ReportErrorCode(LISP_ERR_NON_NUMBER);
        return false;
    }
}

bool CLispEvaluator::ArgString(vn_LispCell* args, const char** out, bool required)
{
    vn_LispCell* v = Eval(Car(args));
    if (v->type == LISP_STRING)
    {
        *out = v->value.text ? v->value.text : "";
        return true;
    }
    if (required) ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_STRING);
    return false;
}

bool CLispEvaluator::ArgFile(vn_LispCell* args, FILE** out)
{
    vn_LispCell* v = Eval(Car(args));
    if (v->type == LISP_FILE && v->value.file)
    {
        *out = v->value.file;
        return true;
    }
    ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_STRING);
    return false;
}

void CLispEvaluator::ReleaseWhenIdle(vn_FileBuffer* buffer)
{
    if (!buffer) return;
    if (g_nesting > 0)
        g_retired.push_back(buffer);
    else
        qk_FreeFileBuffer(&buffer);
}

vn_LispCell* CLispEvaluator::EvaluateText(const vn_FileBuffer* text, const char* sourceName)
{
    if (!text || !text->data) return nullptr;
    bool outermost = ++g_nesting == 1;
    ReaderState saved{};
    if (outermost)
    {
        lineNumber_ = 1;
        errorFlag_ = false;
        exitValue_ = nullptr;
        sourceName_ = sourceName;
        stackFloor_ = ThreadStackFloor();
        // A text that stopped on an error skipped its last collection; its garbage goes before
        // this text is read, when it counts.
        if (liveCount_ >= collectThreshold_) CollectGarbage();
    }
    else
    {
        saved.text = text_;
        saved.position = position_;
        saved.available = available_;
        std::memcpy(saved.pushback, pushback_, sizeof pushback_);
        saved.pushbackTop = pushbackTop_;
    }
    int32_t length = text->size > 0 ? static_cast<int32_t>(text->size - 1) : 0;
    SetReaderText(reinterpret_cast<const char*>(text->data), length);
    qk_App().player.userAbort = 0;

    vn_LispCell* last = nullptr;
    {
        RootScope scope(*this);
        for (;;)
        {
            scope.Reset();
            vn_LispCell* form = ReadForm(false);
            if (!form || Stopped()) break; // a form the reader reported an error in is not run
            Hold(form);
            last = Eval(form);
            if (Stopped()) break;
            resultHold_ = last; // survives the collection after the form
            CollectGarbage();
        }
    }
    if (!outermost)
    {
        text_ = saved.text;
        position_ = saved.position;
        available_ = saved.available;
        std::memcpy(pushback_, saved.pushback, sizeof pushback_);
        pushbackTop_ = saved.pushbackTop;
    }
    if (--g_nesting == 0)
        while (!g_retired.empty())
        {
            vn_FileBuffer* buffer = g_retired.back();
            g_retired.pop_back();
            qk_FreeFileBuffer(&buffer);
        }
    vn_LispCell* result = exitValue_ ? exitValue_ : errorFlag_ ? nullptr : last;
    resultHold_ = result;
    Hold(result);
    return result;
}

vn_LispCell* CLispEvaluator::EvaluateString(std::string_view text, const char* sourceName)
{
    std::string copy(text);
    vn_FileBuffer buffer;
    buffer.data = reinterpret_cast<uint8_t*>(copy.data());
    buffer.size = static_cast<uint32_t>(copy.size() + 1);
    return EvaluateText(&buffer, sourceName);
}
