// BuiltinsText.cpp - text handling, conversions between texts and numbers, console output and
// the clock.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/TextFormat.h"
#include "script/LispBuiltins.h"
#include "win32/Time.h"

namespace
{
// Every argument must be a string: the texts joined, or false after the report.
bool CollectTexts(CLispEvaluator& ev, vn_LispCell* args, std::string* joined, size_t* length)
{
    // Arguments are evaluated from left to right up to the first one that is not a string. Texts
    // joined before that stay in the output, so callers drop it when the result is false.
    for (vn_LispCell* p = args; p->type == LISP_CONS; p = ev.Cdr(p))
    {
        vn_LispCell* v = ev.Eval(ev.Car(p));
        if (v->type != LISP_STRING)
        {
            ev.ReportErrorCode(LISP_ERR_NON_STRING);
            return false;
        }
        const char* text = v->value.text ? v->value.text : "";
        // The joined text must fit the interpreter's budget before it is built.
        if (joined && !ev.RoomForText(joined->size() + std::strlen(text) + 1)) return false;
        // Both outputs are optional: Builtin_strcat passes only joined, Builtin_strlen only
        // length, which spares it building a text and the budget check.
        if (joined) *joined += text;
        if (length) *length += std::strlen(text);
    }
    return true;
}
} // namespace

vn_LispCell* Builtin_princ(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* value = ev.Nil();
    vn_LispCell* p = args;
    std::string text;
    // The body runs at least once, so a call without arguments still prints one value. Each value
    // is printed before the next is evaluated, and a stopped script ends the loop early.
    do
    {
        value = ev.Eval(ev.Car(p));
        text.clear();
        ev.PrintCell(value, text, false);
        ev.AppendConsole(text.c_str());
        p = ev.Cdr(p);
    } while (p->type == LISP_CONS && !ev.Stopped());
    // Returns the last value itself, not its printed text, so the call can be used inside another
    // expression.
    return value;
}

vn_LispCell* Builtin_strcat(CLispEvaluator& ev, vn_LispCell* args)
{
    // CollectTexts accepts an empty list and would give an empty string, so the missing argument
    // has to be reported here.
    if (args->type != LISP_CONS)
    {
        ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return ev.Nil();
    }
    std::string joined;
    if (!CollectTexts(ev, args, &joined, nullptr)) return ev.Nil();
    return ev.MakeString(joined);
}

vn_LispCell* Builtin_strlen(CLispEvaluator& ev, vn_LispCell* args)
{
    size_t length = 0;
    if (args->type != LISP_CONS)
    {
        ev.ReportErrorCode(LISP_ERR_NON_STRING);
        return ev.Nil();
    }
    if (!CollectTexts(ev, args, nullptr, &length)) return ev.Nil();
    // The lengths of all arguments are added up, so "ab" and "cde" give 5. The sum is capped
    // because it must fit a 32-bit integer cell.
    return ev.MakeInt(static_cast<int32_t>(length > INT32_MAX ? INT32_MAX : length));
}

vn_LispCell* Builtin_strcase(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!ev.ArgString(args, &text, true)) return ev.Nil();
    // Any value but nil selects lower case; nil or no second argument selects upper case.
    bool lower = !CLispEvaluator::IsNil(ev.Eval(ev.Car(ev.Cdr(args))));
    std::string out(text);
    // Works byte by byte in the C library's current locale, so characters made of several bytes
    // are not converted as a whole.
    for (char& c : out)
        c = static_cast<char>(lower ? std::tolower(static_cast<unsigned char>(c))
                                    : std::toupper(static_cast<unsigned char>(c)));
    return ev.MakeString(out);
}

vn_LispCell* Builtin_substr(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!ev.ArgString(args, &text, true)) return ev.Nil();
    vn_LispCell* startCell = ev.Eval(ev.Car(ev.Cdr(args)));
    if (startCell->type != LISP_INT)
    {
        ev.ReportErrorCode(LISP_ERR_NON_NUMBER);
        return ev.Nil();
    }
    vn_LispCell* countCell = ev.Eval(ev.Car(ev.Cdr(ev.Cdr(args))));
    int64_t length = static_cast<int64_t>(std::strlen(text));
    // Must come before the clamping: with length 0 the start would be clamped to 0, and the
    // pointer below would lie one before the text.
    if (length == 0) return ev.MakeString("");
    int64_t start = startCell->value.integer;
    if (start < 1) start = 1; // starts below 1 begin at the first character
    if (start > length) start = length;
    // A count that is missing or no integer means "up to the end"; the cut below reduces it to
    // what is left.
    int64_t count = countCell->type == LISP_INT ? countCell->value.integer : length;
    int64_t available = length - (start - 1);
    // For "hello" with start 2 and count 3, available is 4 and the result is "ell". With start 9
    // the start becomes 5, available is 1 and the result is "o". A negative count takes the whole
    // rest, while 0 gives an empty string.
    if (count < 0 || count > available) count = available;
    return ev.MakeString(std::string_view(text + start - 1, static_cast<size_t>(count)));
}

vn_LispCell* Builtin_ascii(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!ev.ArgString(args, &text, true)) return ev.Nil();
    // Bytes from 128 up come out negative: 0xE9 gives -23. Builtin_chr masks its number with 0xFF
    // and so turns -23 back into the same byte. An empty text gives 0, its terminator.
    return ev.MakeInt(static_cast<signed char>(text[0]));
}

vn_LispCell* Builtin_atof(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!ev.ArgString(args, &text, true)) return ev.Nil();
    return ev.MakeReal(static_cast<float>(qk_DecimalPrefix(text, text + std::strlen(text))));
}

vn_LispCell* Builtin_atoi(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!ev.ArgString(args, &text, true)) return ev.Nil();
    return ev.MakeInt(qk_DecimalInt(text, text + std::strlen(text))); // saturates at the 32-bit ends
}

vn_LispCell* Builtin_chr(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    if (v->type != LISP_INT)
    {
        // An explicit nil can't be told from a missing argument here, so both are reported as
        // missing.
        ev.ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_NUMBER);
        return ev.Nil();
    }
    // Only the low eight bits count, so 321 gives the same "A" as 65.
    char c = static_cast<char>(v->value.integer & 0xFF);
    // Code 0 gives an empty string instead of a string holding a zero byte.
    return ev.MakeString(c ? std::string_view(&c, 1) : std::string_view());
}

vn_LispCell* Builtin_itoa(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t value = 0;
    if (!ev.ArgInt(args, &value, true)) return ev.Nil();
    return ev.MakeString(std::to_string(value));
}

vn_LispCell* Builtin_ftoa(CLispEvaluator& ev, vn_LispCell* args)
{
    float value = 0.0f;
    if (!ev.ArgReal(args, &value, true)) return ev.Nil();
    char text[64]; // a float's "%f" is at most 47 characters
    // Always writes six decimals: 1.5 becomes "1.500000", and 0.0000001 becomes "0.000000".
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return ev.MakeString(text);
}

vn_LispCell* Builtin_totalmstime(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    uint32_t ms = timeGetTime();
    // From 0x80000000 on, after about 24.8 days, the count no longer fits a positive 32-bit
    // integer. The subtraction lets it go on from 1, so a time taken just before this step is
    // larger than one taken after it.
    if (ms >= 0x80000000u) ms -= 0x7FFFFFFFu;
    return ev.MakeInt(static_cast<int32_t>(ms));
}

vn_LispCell* Builtin_timeseconds(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    // The fixed offset is taken off in 64 bits before narrowing, which keeps the number small: a
    // clock of 1700000000 gives 610000000.
    return ev.MakeInt(static_cast<int32_t>(static_cast<int64_t>(std::time(nullptr)) - 1090000000));
}

vn_LispCell* Builtin_timestring(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    std::time_t now = std::time(nullptr);
    // Zero-filled so that a failed localtime_r gives an empty string.
    char buffer[64] = {};
    struct tm local;
    if (localtime_r(&now, &local))
        std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local); // ctime's layout
    return ev.MakeString(buffer);
}
