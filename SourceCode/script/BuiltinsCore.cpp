// BuiltinsCore.cpp - special forms, definitions, assignment and the list builtins.
#include <cstring>

#include "script/LispBuiltins.h"
#include "script/ScriptFiles.h"

namespace
{
// Evaluates the forms for their effects, stopping on an error or an exit.
void EvalForEffect(CLispEvaluator& ev, vn_LispCell* forms)
{
    // No result is kept, so the scope is reset before each form.
    CLispEvaluator::RootScope scope(ev);
    for (vn_LispCell* f = forms; f->type == LISP_CONS && !ev.Stopped(); f = ev.Cdr(f))
    {
        scope.Reset();
        ev.Eval(ev.Car(f));
    }
}
} // namespace

// Returns the argument cell itself, unevaluated and not copied, so the result shares its cells
// with the program's own form.
vn_LispCell* Builtin_quote(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.Car(args);
}

// The work is in the evaluator's member, which if, when, unless, cond and the loops call directly
// for their bodies.
vn_LispCell* Builtin_progn(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.Builtin_progn(args);
}

// The first value is the result whatever the later forms give: (prog1 1 2 3) is 1.
vn_LispCell* Builtin_prog1(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* first = ev.Eval(ev.Car(args));
    EvalForEffect(ev, ev.Cdr(args));
    return first;
}

// (prog2 1 2 3) is 2. With one form only, or after a stop in the first, the result is nil.
vn_LispCell* Builtin_prog2(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* second = ev.Nil();
    ev.Eval(ev.Car(args));
    vn_LispCell* rest = ev.Cdr(args);
    if (rest->type == LISP_CONS && !ev.Stopped()) second = ev.Eval(ev.Car(rest));
    EvalForEffect(ev, ev.Cdr(rest));
    return second;
}

vn_LispCell* Builtin_defun(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* name = ev.Car(args);
    vn_LispCell* rest = ev.Cdr(args);
    // (defun f (x) (g x)) binds f to (lambda (x) (g x)). Name, parameters and body are not
    // evaluated, and the body cells are shared with the source form.
    vn_LispCell* lambda = ev.MakeCons(ev.MakeSymbol("lambda"), ev.MakeCons(ev.Car(rest), ev.Cdr(rest)));
    ev.Bind(name, lambda);
    return lambda;
}

// Unlike setq, the target is evaluated too, so an expression may yield the symbol. The value is
// evaluated before the target is checked, so its side effects happen even when the target is
// refused.
vn_LispCell* Builtin_set(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* symbol = ev.Eval(ev.Car(args));
    vn_LispCell* value = ev.Eval(ev.Car(ev.Cdr(args)));
    if (symbol->type != LISP_SYMBOL)
    {
        ev.ReportErrorCode(LISP_ERR_INVALID_ARGUMENT);
        return ev.Nil();
    }
    ev.Bind(symbol, value);
    return value;
}

vn_LispCell* Builtin_setq(CLispEvaluator& ev, vn_LispCell* args)
{
    // (setq a 1 b a) binds a before b's value is evaluated, and returns the last value, 1. A last
    // name without a value is bound to nil.
    vn_LispCell* value = ev.Nil();
    // Every pair is bound, also after a value reported an error.
    for (vn_LispCell* p = args; p->type == LISP_CONS; p = ev.Cdr(ev.Cdr(p)))
    {
        value = ev.Eval(ev.Car(ev.Cdr(p)));
        vn_LispCell* name = ev.Car(p);
        // A string is accepted as a name as well. A bad name ends the call, but pairs before it
        // stay bound.
        if (name->type != LISP_SYMBOL && name->type != LISP_STRING)
        {
            ev.ReportErrorCode(LISP_ERR_INVALID_ARGUMENT);
            return ev.Nil();
        }
        ev.Bind(name, value);
    }
    return value;
}

vn_LispCell* Builtin_cond(CLispEvaluator& ev, vn_LispCell* args)
{
    for (vn_LispCell* c = args; c->type == LISP_CONS && !ev.Stopped(); c = ev.Cdr(c))
    {
        vn_LispCell* clause = ev.Car(c);
        vn_LispCell* test = ev.Eval(ev.Car(clause));
        if (CLispEvaluator::IsNil(test)) continue;
        vn_LispCell* body = ev.Cdr(clause);
        // A clause without a body gives its test value, evaluated just once: (cond (5)) is 5.
        return body->type == LISP_CONS ? ev.Builtin_progn(body) : test;
    }
    return ev.Nil();
}

vn_LispCell* Builtin_if(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* test = ev.EvalTransient(ev.Car(args));
    // Must come before the nil test; otherwise a test that failed could run the else forms.
    if (ev.Stopped()) return ev.Nil();
    if (!CLispEvaluator::IsNil(test)) return ev.Eval(ev.Car(ev.Cdr(args)));
    // All forms after the second make up the else part, and the last one's value is the result.
    return ev.Builtin_progn(ev.Cdr(ev.Cdr(args)));
}

vn_LispCell* Builtin_when(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* test = ev.Eval(ev.Car(args));
    if (CLispEvaluator::IsNil(test) || ev.Stopped()) return ev.Nil();
    return ev.Builtin_progn(ev.Cdr(args));
}

vn_LispCell* Builtin_unless(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* test = ev.Eval(ev.Car(args));
    // The stop check keeps the body from running when the test gave nil because of an error.
    if (!CLispEvaluator::IsNil(test) || ev.Stopped()) return ev.Nil();
    return ev.Builtin_progn(ev.Cdr(args));
}

vn_LispCell* Builtin_while(CLispEvaluator& ev, vn_LispCell* args)
{
    CLispEvaluator::RootScope scope(ev);
    for (uint32_t pass = 0;; ++pass)
    {
        scope.Reset();
        vn_LispCell* test = ev.EvalTransient(ev.Car(args));
        // LoopAborted gets the number of passes completed so far, and is asked only when the test
        // holds and nothing has stopped the run.
        if (CLispEvaluator::IsNil(test) || ev.Stopped() || ev.LoopAborted(pass)) break;
        ev.Builtin_progn(ev.Cdr(args));
    }
    return ev.Nil();
}

vn_LispCell* Builtin_repeat(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t count = 0;
    // The count is evaluated once, before the loop, so the body cannot change it. Zero or a
    // negative count runs nothing and gives nil.
    if (!ev.ArgInt(args, &count, true)) return ev.Nil();
    CLispEvaluator::RootScope scope(ev);
    for (int32_t pass = 0; pass < count && !ev.Stopped(); ++pass)
    {
        scope.Reset();
        if (ev.LoopAborted(static_cast<uint32_t>(pass))) break;
        ev.Builtin_progn(ev.Cdr(args));
    }
    return ev.Nil();
}

// Gives the last value, or nil at the first nil one, leaving the later forms unevaluated. With no
// forms the result is nil, where Common Lisp gives T.
vn_LispCell* Builtin_and(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* value = ev.Nil();
    for (vn_LispCell* f = args; f->type == LISP_CONS; f = ev.Cdr(f))
    {
        value = ev.Eval(ev.Car(f));
        if (CLispEvaluator::IsNil(value) || ev.Stopped()) return ev.Nil();
    }
    return value;
}

vn_LispCell* Builtin_or(CLispEvaluator& ev, vn_LispCell* args)
{
    for (vn_LispCell* f = args; f->type == LISP_CONS && !ev.Stopped(); f = ev.Cdr(f))
    {
        vn_LispCell* value = ev.Eval(ev.Car(f));
        // The value itself is returned, not T: (or nil 5 6) is 5, and the 6 is never evaluated.
        if (!CLispEvaluator::IsNil(value)) return value;
    }
    return ev.Nil();
}

vn_LispCell* Builtin_not(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.MakeBool(CLispEvaluator::IsNil(ev.EvalTransient(ev.Car(args))));
}

vn_LispCell* Builtin_eval(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // A symbol whose text starts with a parenthesis is taken as source text and run as a program
    // under the current source name. A null result from that run becomes nil.
    if (v->type == LISP_SYMBOL && v->value.text && v->value.text[0] == '(')
    {
        vn_LispCell* result = ev.EvaluateString(v->value.text, ev.SourceName());
        return result ? result : ev.Nil();
    }
    return ev.Eval(ev.Eval(ev.Car(args)));
}

vn_LispCell* Builtin_exit(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // An integer is turned into a truth value: (exit 0) leaves nil and (exit 3) leaves T. Any
    // other value is kept as it is.
    if (v->type == LISP_INT) v = ev.MakeBool(v->value.integer != 0);
    ev.SetExitValue(v);
    return v;
}

vn_LispCell* Builtin_garbage_collect(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    ev.CollectGarbage();
    return ev.T();
}

vn_LispCell* Builtin_dump_memory(CLispEvaluator& ev, vn_LispCell* args)
{
    // The name is not evaluated, so it must be written as a literal string; a variable holding one
    // is refused.
    vn_LispCell* name = ev.Car(args);
    // More or less than one argument and a non-string both give the argument count error; an empty
    // string gives the missing argument one below.
    if (args->type != LISP_CONS || ev.Cdr(args)->type == LISP_CONS || name->type != LISP_STRING)
    {
        ev.ReportErrorCode(LISP_ERR_WRONG_ARGUMENT_COUNT);
        return ev.Nil();
    }
    if (!name->value.text || !name->value.text[0])
    {
        ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return ev.Nil();
    }
    return ev.MakeBool(ev.DumpBindings(name->value.text));
}

vn_LispCell* Builtin_type(CLispEvaluator& ev, vn_LispCell* args)
{
    // Indexed by the cell's type number, so the order must follow the LISP_ type constants. A new
    // type needs an entry here and a higher bound below, or it is shown as "SYM".
    static const char* const kNames[] = {"SYM", "SYM", "INT", "SYM", "STR", "LIST", "REAL", "FILE"};
    vn_LispCell* v = ev.Eval(ev.Car(args));
    return ev.MakeString(v->type < 8 ? kNames[v->type] : "SYM");
}

vn_LispCell* Builtin_read(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // The cell is changed in place and then returned, so whatever else refers to it sees the
    // change.
    ev.StringToSymbol(v);
    return v;
}

vn_LispCell* Builtin_car(CLispEvaluator& ev, vn_LispCell* args)
{
    // The inner Car picks the argument, the outer one works on its value; cdr below does the same.
    return ev.Car(ev.Eval(ev.Car(args)));
}

vn_LispCell* Builtin_cdr(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.Cdr(ev.Eval(ev.Car(args)));
}

// The first argument is evaluated before the second. A second value that is not a list makes a
// dotted pair.
vn_LispCell* Builtin_cons(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* first = ev.Eval(ev.Car(args));
    vn_LispCell* second = ev.Eval(ev.Car(ev.Cdr(args)));
    return ev.MakeCons(first, second);
}

vn_LispCell* Builtin_list(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* head = ev.Nil();
    vn_LispCell* tail = nullptr;
    for (vn_LispCell* f = args; f->type == LISP_CONS && !ev.Stopped(); f = ev.Cdr(f))
    {
        // The cons is linked in with nil as its car before the element is evaluated, so the list
        // is well formed throughout. The tail pointer spares a walk for each element. After a
        // stop, the part built so far is returned.
        vn_LispCell* cons = ev.MakeCons(ev.Nil(), ev.Nil());
        if (tail)
            tail->cdr = cons;
        else
            head = cons;
        tail = cons;
        cons->value.car = ev.Eval(ev.Car(f));
    }
    return head;
}

vn_LispCell* Builtin_length(CLispEvaluator& ev, vn_LispCell* args)
{
    if (args->type != LISP_CONS)
    {
        ev.ReportErrorCode(LISP_ERR_INVALID_ARGUMENT);
        return ev.Nil();
    }
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // An empty list is therefore an error, not 0. A value that is neither nil nor a list gives 0,
    // as the loop below never starts.
    if (v->type == LISP_NIL)
    {
        ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return ev.Nil();
    }
    int32_t n = 0;
    // A cyclic list would count forever: the walk stops when it comes back (Brent's test).
    vn_LispCell* tortoise = nullptr;
    int32_t power = 1, steps = 0;
    // The marker moves to the current cell after 1, 2, 4 and so on steps, and meeting it again
    // ends the walk. A ring of two cells gives 2, but a ring of three gives 5: for a cyclic list
    // the number is not its cell count.
    for (vn_LispCell* c = v; c->type == LISP_CONS && c != tortoise && n < INT32_MAX; c = ev.Cdr(c))
    {
        ++n;
        if (++steps == power)
        {
            tortoise = c;
            // Doubling stops at 2^30, since the next step would overflow int32_t.
            power = power < (1 << 30) ? power * 2 : power;
            steps = 0;
        }
    }
    return ev.MakeInt(n);
}

// Counts from 0: (nth 1 '(a b c)) is b. The list is evaluated before the index is checked for
// being negative, and an empty list is reported as a missing argument.
vn_LispCell* Builtin_nth(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t index = 0;
    if (!ev.ArgInt(args, &index, true)) return ev.Nil();
    vn_LispCell* list = ev.Eval(ev.Car(ev.Cdr(args)));
    if (index < 0)
    {
        ev.ReportErrorCode(LISP_ERR_INVALID_ARGUMENT);
        return ev.Nil();
    }
    if (list->type == LISP_NIL)
    {
        ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return ev.Nil();
    }
    // An index past the end stops at the list's final tail, and Car is taken of that.
    for (int32_t i = 0; i < index && list->type == LISP_CONS; ++i)
        list = ev.Cdr(list);
    return ev.Car(list);
}

// Nil is an atom too, since only a cons is excluded.
vn_LispCell* Builtin_atom(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.MakeBool(ev.Eval(ev.Car(args))->type != LISP_CONS);
}

vn_LispCell* Builtin_eq(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* a = ev.Eval(ev.Car(args));
    vn_LispCell* b = ev.Eval(ev.Car(ev.Cdr(args)));
    if (a == b) return ev.T();
    // Lists are equal only when they are the same cell, whatever they contain. Types must match as
    // well, so 1 and 1.0 differ, and so do a symbol and a string of the same text.
    if (a->type == LISP_CONS || b->type == LISP_CONS || a->type != b->type) return ev.Nil();
    switch (a->type)
    {
    case LISP_INT: return ev.MakeBool(a->value.integer == b->value.integer);
    case LISP_FILE: return ev.MakeBool(a->value.file == b->value.file);
    case LISP_REAL: return ev.MakeBool(a->value.real == b->value.real);
    case LISP_SYMBOL:
    case LISP_STRING:
        // The comparison is case-sensitive, and two cells without text are not equal.
        return ev.MakeBool(a->value.text && b->value.text && std::strcmp(a->value.text, b->value.text) == 0);
    default: return ev.Nil();
    }
}
