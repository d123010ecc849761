// LispPrinter.cpp - cells to text, the console ring and the bindings file.
//
// The printer walks lists with an explicit stack. A list whose cdr chain comes back on itself is
// cut with " ..." (Brent's cycle test along each chain), nesting beyond kMaxPrintDepth and output
// beyond kMaxPrintBytes are cut the same way, so no structure prints forever.
#include <cstdio>
#include <vector>

#include "foundation/AppContext.h"
#include "script/LispEval.h"
#include "script/ScriptFiles.h"

namespace
{
// Deep enough for any list a script builds by hand (the tests print one nested 100,000 deep).
constexpr size_t kMaxPrintDepth = 1 << 20;
// A shared substructure can make a small heap print as an exponentially long text.
constexpr size_t kMaxPrintBytes = 64u << 20;

void AppendInt(std::string& out, int32_t value)
{
    char buffer[16];
    int n = std::snprintf(buffer, sizeof buffer, "%d", value);
    out.append(buffer, n);
}

void AppendAtom(std::string& out, const vn_LispCell* c, bool quote)
{
    switch (c ? c->type : LISP_NIL)
    {
    case LISP_NIL: out += "nil"; break;
    case LISP_T: out += "T"; break;
    case LISP_INT: AppendInt(out, c->value.integer); break;
    case LISP_SYMBOL:
        if (c->value.text) out += c->value.text;
        break;
    case LISP_STRING:
    {
        const char* text = c->value.text ? c->value.text : "";
        if (!quote)
        {
            out += text;
            break;
        }
        out += '"';
        for (const char* p = text; *p; ++p)
        {
            static const char kEscapes[] = "abtnvfr"; // codes 7..13
            if (*p >= 7 && *p <= 13)
            {
                out += '\\';
                out += kEscapes[*p - 7];
            }
            else
                out += *p;
        }
        out += '"';
        break;
    }
    case LISP_REAL:
    {
        int decimals = qk_App().settings.numberDecimals;
        if (decimals < 0 || decimals > 20) decimals = 3;
        char buffer[80];
        int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(c->value.real));
        if (n >= static_cast<int>(sizeof buffer))
        {
            std::string big(static_cast<size_t>(n) + 1, '\0');
            std::snprintf(big.data(), big.size(), "%.*f", decimals, static_cast<double>(c->value.real));
            big.resize(static_cast<size_t>(n));
            out += big;
        }
        else
            out.append(buffer, static_cast<size_t>(n));
        break;
    }
    case LISP_FILE:
    {
        char buffer[48];
        int n = std::snprintf(buffer, sizeof buffer, "<file: %p>", static_cast<void*>(c->value.file));
        out.append(buffer, static_cast<size_t>(n));
        break;
    }
    default: break;
    }
}
} // namespace

void CLispEvaluator::PrintCell(vn_LispCell* cell, std::string& out, bool quoteStrings)
{
    struct Frame
    {
        vn_LispCell* rest;     // what follows the element being printed
        vn_LispCell* tortoise; // Brent's cycle test along the cdr chain
        uint64_t steps;
        uint64_t power;
    };
    std::vector<Frame> open;
    vn_LispCell* c = cell;
    size_t limit = out.size() + kMaxPrintBytes;
    for (;;)
    {
        if (out.size() > limit)
        {
            out += " ...";
            return;
        }
        if (c && c->type == LISP_CONS)
        {
            if (open.size() >= kMaxPrintDepth)
                out += "...";
            else
            {
                out += '(';
                open.push_back({Cdr(c), c, 0, 1});
                c = Car(c);
                continue;
            }
        }
        else
            AppendAtom(out, c, open.empty() ? quoteStrings : true);

        // The element is written: go on along the innermost list, closing finished ones.
        for (;;)
        {
            if (open.empty()) return;
            Frame& f = open.back();
            vn_LispCell* rest = f.rest;
            if (rest && rest->type == LISP_CONS)
            {
                if (rest == f.tortoise || out.size() > limit)
                {
                    out += " ...)";
                    open.pop_back();
                    continue;
                }
                if (++f.steps == f.power)
                {
                    f.tortoise = rest;
                    f.power *= 2;
                    f.steps = 0;
                }
                out += ' ';
                f.rest = Cdr(rest);
                c = Car(rest);
                break;
            }
            if (!IsNil(rest))
            {
                out += " . ";
                AppendAtom(out, rest, true);
            }
            out += ')';
            open.pop_back();
        }
    }
}

void CLispEvaluator::AppendConsole(const char* text)
{
    if (!text) return;
    for (const char* p = text; *p; ++p)
    {
        if (*p != '\n')
        {
            console_[0] += *p;
            continue;
        }
        for (int i = kConsoleLines - 1; i > 1; --i)
            console_[i] = std::move(console_[i - 1]);
        console_[1] = std::move(console_[0]);
        console_[0].clear();
    }
}

bool CLispEvaluator::DumpBindings(const char* fileName)
{
    FILE* file = vn_ScriptOpenFile(fileName, "w");
    if (!file)
    {
        ReportError("%s", fileName ? fileName : "");
        return false;
    }
    std::string line;
    for (vn_LispBinding* b = bindings_; b; b = b->next)
    {
        line = "(setq ";
        AppendAtom(line, b->symbol, false);
        line += ' ';
        PrintCell(b->value, line, true);
        line += ")\n";
        std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fclose(file);
    return true;
}
