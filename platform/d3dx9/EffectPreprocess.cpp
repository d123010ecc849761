// EffectPreprocess.cpp - the preprocessor of effect and shader text (see EffectPreprocess.h).
// Comments go first (to spaces, line breaks kept), then logical lines (continuations joined) are
// either directives or text; runs of text lines are macro-expanded as one piece, so an invocation
// may span lines, and the lines it took are given back after its expansion.
#include "d3dx9/EffectPreprocess.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "d3dx9/D3DX9Effect.h"

namespace vn_d3dx9
{
namespace
{
// Turns text with directives into plain text in which every surviving line can still be traced to
// its source line, either by kept line breaks or by #line marks around an include. The caller's
// macros are defined first, then Run walks the text and re-enters itself through Include, all
// adding to one output string. The macro table and the expansion count are shared by all depths,
// while the stack of conditionals belongs to one Run call. An #if condition passes through the
// same Expand as ordinary text and is then read by a recursive-descent parser working on m_expr
// and m_at. A failure is written to log and travels up as false, which ends the run.
constexpr int kMaxIncludeDepth = 8;
// Counts argument expansion and rescanning alike: each goes one level deeper in Expand, so this
// bounds its recursion.
constexpr int kMaxExpansionDepth = 64;
// 16 MiB, checked against the whole output in Run and Include, and against the piece being built
// inside Expand.
constexpr size_t kMaxOutput = size_t(16) << 20;
// Depth alone does not bound the work: a chain of macros that each name the previous one twice
// doubles at every step while staying shallow. This count stops such a chain.
constexpr size_t kMaxExpansions = 200000; // macro expansions of one text

bool IsIdentStart(char c)
{
    // The cast matters: isalpha is undefined for a negative char, which a byte above 127 can be.
    return isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdent(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Comments to spaces (line breaks kept); string and character literals left as they are.
std::string StripComments(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        char c = s[i];
        // Literals are tested before comments, so the // in "a//b" is not taken for one.
        if (c == '"' || c == '\'')
        {
            size_t j = i + 1;
            // A backslash takes the next character with it, so \" does not close the literal. The
            // scan also stops at a line break, so a lone apostrophe, as in the words of an #error,
            // affects no more than its own line.
            while (j < s.size() && s[j] != c && s[j] != '\n')
                j += s[j] == '\\' && j + 1 < s.size() && s[j + 1] != '\n' ? 2 : 1;
            if (j < s.size() && s[j] == c) ++j;
            out.append(s, i, j - i);
            i = j;
        }
        else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/')
        {
            while (i < s.size() && s[i] != '\n')
                ++i;
            // The line break itself is left for the next round, which copies it.
            out += ' ';
        }
        else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*')
        {
            size_t close = s.find("*/", i + 2);
            // A comment that is never closed runs to the end of the text and is no error.
            size_t end = close == std::string::npos ? s.size() : close + 2;
            out += ' ';
            for (size_t k = i; k < end; ++k)
                if (s[k] == '\n') out += '\n';
            i = end;
        }
        else
            out += c, ++i;
    }
    return out;
}

// function is kept apart from params because F() has no parameters and is still function-like: F
// without parentheses after it then stays plain text.
struct Macro
{
    bool function = false;
    std::vector<std::string> params;
    std::string body;
};

// One open #if group. For #if 0, #elif 1, #elif 1, #else the value of active runs false, true,
// false, false, because taken stays set once a branch was read. Under a parent that is not read,
// no branch can become active.
struct Conditional
{
    bool parentActive; // the enclosing text is read
    bool active;       // this branch is read
    bool taken;        // a branch of this group was read
    bool sawElse;
};

class Preprocessor
{
public:
    explicit Preprocessor(ID3DXInclude* include) : m_include(include) {}

    std::string log;

    // Takes what follows the word #define, or a "NAME value" string built from the caller's macro
    // list. Defining a name again replaces the earlier macro without a message.
    bool Define(const std::string& text, int line)
    {
        size_t i = 0;
        while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
            ++i;
        size_t start = i;
        while (i < text.size() && IsIdent(text[i]))
            ++i;
        if (i == start || !IsIdentStart(text[start])) return Error(line, "#define without a macro name");
        std::string name = text.substr(start, i - start);
        Macro m;
        // The parenthesis must touch the name: F(x) x*2 has a parameter, while A (1) is a plain
        // macro with the body (1).
        if (i < text.size() && text[i] == '(')
        {
            m.function = true;
            size_t close = text.find(')', i);
            if (close == std::string::npos) return Error(line, "unclosed parameter list of macro " + name);
            std::string list = text.substr(i + 1, close - i - 1);
            size_t p = 0;
            // The <= gives an empty list one round, with an empty piece and no comma after it, so
            // F() ends up with zero parameters instead of an error. An empty piece before a comma,
            // as in (,a), is refused.
            while (p <= list.size())
            {
                size_t comma = list.find(',', p);
                if (comma == std::string::npos) comma = list.size();
                std::string param = Trim(list.substr(p, comma - p));
                if (!param.empty())
                    m.params.push_back(param);
                else if (comma < list.size())
                    return Error(line, "empty parameter of macro " + name);
                p = comma + 1;
            }
            i = close + 1;
        }
        m.body = Trim(text.substr(i));
        m_macros[name] = m;
        return true;
    }

    // Appends the result of source to out; depth is 0 for the main text and grows by one per
    // include. The conditionals are local, so an #if opened in an included text must be closed in
    // it, while macros defined there stay for the text that follows the #include.
    bool Run(const std::string& source, int depth, std::string& out)
    {
        const std::string text = StripComments(source);
        std::vector<Conditional> conditions;
        std::string pending; // text lines waiting to be expanded
        int pendingLine = 1; // line of the first of them
        int line = 1;
        size_t p = 0;
        auto active = [&] { return conditions.empty() || conditions.back().active; };
        // Expands the collected text with the macros as they stand now. An empty pending succeeds
        // at once, so it can be called before every directive.
        auto flush = [&]
        {
            if (pending.empty()) return true;
            std::set<std::string> disabled;
            std::string expanded;
            bool ok = Expand(pending, disabled, 0, pendingLine, expanded);
            pending.clear();
            out += expanded;
            return ok && Budget(out);
        };
        while (p < text.size())
        {
            // One logical line: physical lines joined where they end in a backslash.
            std::string logical;
            int first = line, lines = 0;
            while (p < text.size())
            {
                size_t eol = text.find('\n', p);
                size_t end = eol == std::string::npos ? text.size() : eol;
                // The carriage return of a CRLF ending is dropped first; otherwise it would hide a
                // backslash standing before it and the lines would not be joined.
                size_t content = end > p && text[end - 1] == '\r' ? end - 1 : end;
                ++lines;
                bool joined = content > p && text[content - 1] == '\\';
                logical.append(text, p, (joined ? content - 1 : content) - p);
                p = eol == std::string::npos ? text.size() : eol + 1;
                if (!joined) break;
            }
            line += lines;
            // One break for each physical line taken: a text line continued over three lines comes
            // out as one line followed by two empty ones, so the lines after it keep their
            // numbers.
            const std::string breaks(size_t(lines), '\n');
            size_t hash = logical.find_first_not_of(" \t");
            if (hash == std::string::npos || logical[hash] != '#')
            {
                // Text in a branch that is not read still gives its breaks, again to keep the
                // numbering.
                if (active())
                {
                    if (pending.empty()) pendingLine = first;
                    pending += logical;
                    pending += breaks;
                }
                else
                    out += breaks;
                continue;
            }
            // This must come before the directive acts: text above an #undef A still has to see A.
            // It also means that a macro invocation cannot reach across a directive; its
            // parenthesis counts as unclosed.
            if (!flush()) return false;
            size_t nameStart = logical.find_first_not_of(" \t", hash + 1);
            size_t nameEnd = nameStart;
            while (nameEnd < logical.size() && IsIdent(logical[nameEnd]))
                ++nameEnd;
            std::string name = nameStart == std::string::npos
                                   ? std::string()
                                   : logical.substr(nameStart, nameEnd - nameStart);
            std::string rest = nameStart == std::string::npos ? std::string() : Trim(logical.substr(nameEnd));
            if (name == "if" || name == "ifdef" || name == "ifndef")
            {
                bool parent = active();
                bool value = false;
                // Under a parent that is not read the condition is not evaluated, so a malformed
                // one there is no error. The group is pushed all the same, so that its #endif
                // finds its match.
                if (parent)
                {
                    if (name == "if")
                    {
                        int64_t v = 0;
                        if (!Evaluate(rest, first, v)) return false;
                        value = v != 0;
                    }
                    else
                    {
                        std::string macro = Trim(rest);
                        if (macro.empty() || !IsIdentStart(macro[0]))
                            return Error(first, "#" + name + " without a macro name");
                        value = m_macros.count(FirstWord(macro)) != 0;
                        if (name == "ifndef") value = !value;
                    }
                }
                conditions.push_back({parent, parent && value, parent && value, false});
            }
            else if (name == "elif" || name == "else")
            {
                if (conditions.empty() || conditions.back().sawElse)
                    return Error(first, "#" + name + " without #if");
                Conditional& c = conditions.back();
                bool value = false;
                // Once a branch was taken, later #elif conditions are not evaluated either. #else
                // uses the same path with v left at 1.
                if (c.parentActive && !c.taken)
                {
                    int64_t v = 1;
                    if (name == "elif" && !Evaluate(rest, first, v)) return false;
                    value = v != 0;
                }
                c.active = value;
                c.taken = c.taken || value;
                c.sawElse = name == "else";
            }
            else if (name == "endif")
            {
                if (conditions.empty()) return Error(first, "#endif without #if");
                conditions.pop_back();
            }
            else if (!active())
                ; // any other directive in a branch that is not read is skipped
            else if (name == "define")
            {
                if (!Define(rest, first)) return false;
            }
            else if (name == "undef")
                m_macros.erase(FirstWord(rest));
            else if (name == "include")
            {
                if (!Include(rest, first, depth, out)) return false;
                out += "#line " + std::to_string(line) + "\n";
                continue;
            }
            else if (name == "error")
                return Error(first, "#error " + rest);
            else if (name == "line")
            {
                // Passed on for whoever reads the output, with a single break so that the number
                // applies to the very next line. The line counter here keeps counting physical
                // lines.
                out += logical + "\n";
                continue;
            }
            else if (name != "pragma" && !name.empty())
                return Error(first, "unknown directive #" + name);
            out += breaks;
        }
        if (!flush()) return false;
        if (!conditions.empty()) return Error(line, "#if without #endif");
        return true;
    }

private:
    ID3DXInclude* m_include;
    std::map<std::string, Macro> m_macros;

    static std::string Trim(const std::string& s)
    {
        size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }
    static std::string FirstWord(const std::string& s)
    {
        size_t a = s.find_first_not_of(" \t");
        if (a == std::string::npos) return std::string();
        size_t b = a;
        while (b < s.size() && IsIdent(s[b]))
            ++b;
        return s.substr(a, b - a);
    }
    // Returns false so that a caller can report and fail in one statement.
    bool Error(int line, const std::string& what)
    {
        log += "(" + std::to_string(line) + "): error: " + what + "\n";
        return false;
    }
    bool Budget(const std::string& out)
    {
        if (out.size() <= kMaxOutput) return true;
        log += "error: the preprocessed text is too long\n";
        return false;
    }

    // Opens the named text through the caller's handler and runs it straight into out, at the
    // place of the directive. Without a handler every #include fails.
    bool Include(const std::string& rest, int line, int depth, std::string& out)
    {
        std::string target = rest;
        // A target that starts with neither quote nor angle bracket is taken as macro text and
        // must expand to one of the two forms.
        if (!target.empty() && target[0] != '"' && target[0] != '<')
        {
            std::set<std::string> disabled; // #include MACRO
            std::string expanded;
            if (!Expand(target, disabled, 0, line, expanded)) return false;
            target = Trim(expanded);
        }
        // The opening character decides the closing one, and later whether the handler is asked
        // for a system or a local include. With anything else close is 0 and the directive is
        // malformed.
        char close = target.empty() ? 0 : target[0] == '<' ? '>' : target[0] == '"' ? '"' : 0;
        size_t end = close ? target.find(close, 1) : std::string::npos;
        if (end == std::string::npos) return Error(line, "malformed #include");
        std::string name = target.substr(1, end - 1);
        // The main text has depth 0 and an include is refused when it would get depth 8, so the
        // deepest one has depth 7. This is also what ends a text that includes itself without a
        // guard.
        if (depth + 1 >= kMaxIncludeDepth) return Error(line, "#include nested too deeply: " + name);
        const void* data = nullptr;
        UINT bytes = 0;
        if (!m_include ||
            FAILED(m_include->Open(close == '>' ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(), nullptr,
                                   &data, &bytes)) ||
            (!data && bytes))
            return Error(line, "cannot open include file \"" + name + "\"");
        // The bytes are copied before Close, after which the handler may release them. Null data
        // with a size of zero counts as an empty include; null with a size was refused above.
        std::string included = data ? std::string(static_cast<const char*>(data), bytes) : std::string();
        m_include->Close(data);
        out += "#line 1\n";
        if (!Run(included, depth + 1, out)) return false;
        if (!out.empty() && out.back() != '\n') out += '\n';
        return Budget(out);
    }

    // The arguments of an invocation whose '(' is at text[p]; p ends after the ')'.
    static bool Arguments(const std::string& text, size_t& p, std::vector<std::string>& args)
    {
        int nesting = 0;
        std::string current;
        for (++p; p < text.size(); ++p)
        {
            char c = text[p];
            // A literal is copied whole, so commas and parentheses inside it do not count.
            if (c == '"' || c == '\'')
            {
                size_t q = p + 1;
                while (q < text.size() && text[q] != c && text[q] != '\n')
                    q += text[q] == '\\' ? 2 : 1;
                q = std::min(q, text.size() - 1);
                current.append(text, p, q - p + 1);
                p = q;
                continue;
            }
            if (c == '(')
                ++nesting;
            else if (c == ')' && nesting-- == 0)
            {
                args.push_back(current);
                ++p;
                return true;
            }
            else if (c == ',' && nesting == 0)
            {
                args.push_back(current);
                current.clear();
                continue;
            }
            current += c;
        }
        return false;
    }

    // Backslashes and quotes get a backslash before them, so an argument "a" becomes "\"a\"" and
    // is still one literal.
    static std::string Stringize(const std::string& arg)
    {
        std::string out = "\"";
        for (char c : Trim(arg))
        {
            if (c == '"' || c == '\\') out += '\\';
            out += c == '\n' ? ' ' : c;
        }
        return out + "\"";
    }

    // The body of a function-like macro with its arguments in place (# and ## applied).
    std::string Substitute(const Macro& m, const std::vector<std::string>& raw,
                           const std::vector<std::string>& expanded) const
    {
        auto param = [&](const std::string& word) -> int
        {
            for (size_t i = 0; i < m.params.size(); ++i)
                if (m.params[i] == word) return int(i);
            return -1;
        };
        const std::string& b = m.body;
        std::string out;
        bool pasting = false; // the last piece ended in ##: the next is joined without spaces
        size_t i = 0;
        while (i < b.size())
        {
            char c = b[i];
            // Spaces on both sides of ## are removed, those before it from out and those after it
            // from the body, so the two neighbours touch.
            if (c == '#' && i + 1 < b.size() && b[i + 1] == '#')
            {
                while (!out.empty() && isspace(static_cast<unsigned char>(out.back())))
                    out.pop_back();
                i += 2;
                while (i < b.size() && isspace(static_cast<unsigned char>(b[i])))
                    ++i;
                pasting = true;
                continue;
            }
            if (c == '#')
            {
                size_t j = i + 1;
                while (j < b.size() && isspace(static_cast<unsigned char>(b[j])))
                    ++j;
                size_t k = j;
                while (k < b.size() && IsIdent(b[k]))
                    ++k;
                // A # that is not followed by a parameter name gives -1 and is copied as an
                // ordinary character.
                int index = k > j ? param(b.substr(j, k - j)) : -1;
                if (index >= 0)
                {
                    out += Stringize(raw[size_t(index)]);
                    i = k, pasting = false;
                    continue;
                }
            }
            if (IsIdentStart(c))
            {
                size_t k = i;
                while (k < b.size() && IsIdent(b[k]))
                    ++k;
                std::string word = b.substr(i, k - i);
                int index = param(word);
                size_t next = b.find_first_not_of(" \t", k);
                bool pasteNext = next != std::string::npos && b.compare(next, 2, "##") == 0;
                if (index >= 0)
                    out += pasting || pasteNext ? Trim(raw[size_t(index)]) : expanded[size_t(index)];
                else
                    out += word;
                i = k, pasting = false;
                continue;
            }
            out += c, ++i, pasting = false;
        }
        return out;
    }

    // Appends the expansion of in to out. disabled holds the macros whose replacement is being
    // rescanned; line is a local copy that follows the breaks in the text for messages.
    bool Expand(const std::string& in, std::set<std::string>& disabled, int depth, int line, std::string& out)
    {
        if (depth > kMaxExpansionDepth) return Error(line, "macros expand too deeply");
        size_t i = 0;
        while (i < in.size())
        {
            char c = in[i];
            if (c == '"' || c == '\'')
            {
                size_t q = i + 1;
                while (q < in.size() && in[q] != c && in[q] != '\n')
                    q += in[q] == '\\' ? 2 : 1;
                q = std::min(q + 1, in.size());
                out.append(in, i, q - i);
                i = q;
                continue;
            }
            // A number is taken with its letters and points, so the f of 1.0f or the x1F of 0x1F
            // is never looked up as a macro.
            if (isdigit(static_cast<unsigned char>(c)))
            {
                size_t k = i;
                while (k < in.size() && (IsIdent(in[k]) || in[k] == '.'))
                    ++k;
                out.append(in, i, k - i);
                i = k;
                continue;
            }
            if (!IsIdentStart(c))
            {
                if (c == '\n') ++line;
                out += c, ++i;
                continue;
            }
            size_t k = i;
            while (k < in.size() && IsIdent(in[k]))
                ++k;
            std::string word = in.substr(i, k - i);
            auto it = m_macros.find(word);
            // A disabled name stays as it is, which ends self-reference: with A defined as A+1,
            // the text A gives A+1 once.
            if (it == m_macros.end() || disabled.count(word))
            {
                out += word;
                i = k;
                continue;
            }
            if (++m_expansions > kMaxExpansions) return Error(line, "macros expand too far");
            // The reference stays valid across the nested calls, because expansion does not change
            // m_macros.
            const Macro& m = it->second;
            std::string replacement;
            int consumedLines = 0;
            if (!m.function)
            {
                replacement = m.body;
                i = k;
            }
            else
            {
                // Line breaks are skipped here too, so the parenthesis may stand on a later line
                // than the name.
                size_t open = in.find_first_not_of(" \t\r\n", k);
                if (open == std::string::npos || in[open] != '(')
                {
                    out += word; // the name alone is no invocation
                    i = k;
                    continue;
                }
                std::vector<std::string> raw, expanded;
                size_t after = open;
                if (!Arguments(in, after, raw)) return Error(line, "unclosed invocation of macro " + word);
                // F() is read as one empty argument. That is right for a macro with one parameter,
                // but for one with none it has to be dropped before the counts are compared.
                if (raw.size() == 1 && Trim(raw[0]).empty() && m.params.empty()) raw.clear();
                if (raw.size() != m.params.size())
                    return Error(line, "macro " + word + " takes " + std::to_string(m.params.size()) +
                                           " arguments, " + std::to_string(raw.size()) + " given");
                for (size_t n = k; n < after; ++n)
                    consumedLines += in[n] == '\n';
                for (std::string& a : raw)
                {
                    std::string e;
                    // Arguments are expanded before word is disabled, so nested use works: with
                    // F(x) defined as x+1, F(F(1)) gives 1+1+1.
                    if (!Expand(a, disabled, depth + 1, line, e)) return false;
                    // The breaks inside arguments become spaces, because they are already in
                    // consumedLines and a parameter used twice would repeat them.
                    for (char& ch : a)
                        if (ch == '\n') ch = ' ';
                    for (char& ch : e)
                        if (ch == '\n') ch = ' ';
                    expanded.push_back(e);
                }
                replacement = Substitute(m, raw, expanded);
                i = after;
            }
            // The name was not in the set, as tested above, so the erase after the rescan restores
            // the set exactly for the caller.
            disabled.insert(word);
            std::string result;
            bool ok = Expand(replacement, disabled, depth + 1, line, result);
            disabled.erase(word);
            if (!ok) return false;
            out += result;
            out.append(size_t(consumedLines), '\n');
            line += consumedLines;
            // Checked after each replacement, so growth is stopped while the piece is still being
            // built.
            if (out.size() > kMaxOutput) return Budget(out);
        }
        return true;
    }

    // ---- #if expressions -------------------------------------------------------------------
    bool Evaluate(const std::string& expression, int line, int64_t& value)
    {
        // defined X and defined(X) first, then the macros, then names left read 0.
        std::string text;
        // defined is resolved before the macros are expanded, for otherwise defined(A) with A
        // defined as 3 would turn into defined(3).
        for (size_t i = 0; i < expression.size();)
        {
            if (IsIdentStart(expression[i]))
            {
                size_t k = i;
                while (k < expression.size() && IsIdent(expression[k]))
                    ++k;
                std::string word = expression.substr(i, k - i);
                if (word == "defined")
                {
                    size_t a = expression.find_first_not_of(" \t", k);
                    bool paren = a != std::string::npos && expression[a] == '(';
                    if (paren) a = expression.find_first_not_of(" \t", a + 1);
                    size_t b = a;
                    while (b != std::string::npos && b < expression.size() && IsIdent(expression[b]))
                        ++b;
                    if (a == std::string::npos || b == a) return Error(line, "defined without a macro name");
                    // The spaces keep the digit from joining whatever stands next to it.
                    text += m_macros.count(expression.substr(a, b - a)) ? " 1 " : " 0 ";
                    if (paren)
                    {
                        b = expression.find_first_not_of(" \t", b);
                        if (b == std::string::npos || expression[b] != ')')
                            return Error(line, "')' expected");
                        ++b;
                    }
                    i = b;
                    continue;
                }
                text += word;
                i = k;
                continue;
            }
            text += expression[i++];
        }
        std::set<std::string> disabled;
        std::string expanded;
        if (!Expand(text, disabled, 0, line, expanded)) return false;
        // The parser state is set afresh for each condition. Expand is finished by now and does
        // not touch it.
        m_expr = expanded;
        m_at = 0;
        m_depth = 0;
        m_exprError.clear();
        value = Ternary();
        Skip();
        // Text left after a complete expression, such as the second number in 1 2, is an error.
        if (m_exprError.empty() && m_at < m_expr.size()) m_exprError = "unexpected text in #if";
        if (!m_exprError.empty()) return Error(line, m_exprError);
        return true;
    }

    // Only the first failure of a condition is kept here; Evaluate adds the line number and writes
    // it to log.
    std::string m_expr, m_exprError;
    size_t m_at = 0;
    int m_depth = 0; // of parentheses, unary operators and conditionals being read
    // Never reset, so text, includes and #if conditions draw on the same kMaxExpansions.
    size_t m_expansions = 0;

    void Skip()
    {
        while (m_at < m_expr.size() && isspace(static_cast<unsigned char>(m_expr[m_at])))
            ++m_at;
    }
    // Skips spaces, then moves past op only if it stands there as a whole operator.
    bool Take(const char* op)
    {
        Skip();
        size_t n = strlen(op);
        if (m_expr.compare(m_at, n, op) != 0) return false;
        // "<" is not "<<" or "<=", "&" not "&&", "|" not "||", "!" not "!=", "=" never alone.
        char next = m_at + n < m_expr.size() ? m_expr[m_at + n] : 0;
        // Tighter levels try their operators first: on 1 && 1 the level of & is asked before that
        // of && and must not take half of it.
        if (n == 1 && ((op[0] == '<' && (next == '<' || next == '=')) ||
                       (op[0] == '>' && (next == '>' || next == '=')) || (op[0] == '&' && next == '&') ||
                       (op[0] == '|' && next == '|') || (op[0] == '!' && next == '=')))
            return false;
        m_at += n;
        return true;
    }
    int64_t Fail(const char* what)
    {
        if (m_exprError.empty()) m_exprError = what;
        // Moving to the end makes every later Take fail, so all open levels return without a loop
        // of their own to stop. Further failures on the way out do not replace the first message.
        m_at = m_expr.size();
        return 0;
    }
    // One level of nesting for the reader below it; false (the expression failed) past the limit,
    // so that hostile text cannot run the stack out.
    bool Enter()
    {
        constexpr int kMaxNesting = 256; // far beyond what a condition written by hand holds
        if (m_depth >= kMaxNesting)
        {
            Fail("#if expression nested too deeply");
            return false;
        }
        ++m_depth;
        return true;
    }
    // Gives back the level taken by Enter on every return path. It is created only after Enter
    // succeeded, since a refused Enter has not raised the count.
    struct Nested
    {
        int& depth;
        ~Nested() { --depth; }
    };
    // Reads an operand with its prefix operators. A parenthesis costs two levels, one here and one
    // in Ternary, so 127 nested pairs around a number fit the limit of 256 and 128 do not.
    int64_t Primary()
    {
        if (!Enter()) return 0;
        Nested leave{m_depth};
        Skip();
        if (m_at >= m_expr.size()) return Fail("an expression expected in #if");
        char c = m_expr[m_at];
        if (Take("("))
        {
            int64_t v = Ternary();
            if (!Take(")")) return Fail("')' expected in #if");
            return v;
        }
        if (Take("!")) return !Unary();
        // Negated as unsigned, where wrapping is defined; negating INT64_MIN as a signed value
        // would overflow.
        if (Take("-")) return int64_t(0 - uint64_t(Unary()));
        if (Take("+")) return Unary();
        if (Take("~")) return ~Unary();
        if (isdigit(static_cast<unsigned char>(c)))
        {
            size_t k = m_at;
            // The point is taken along so that 1.5 is refused as a whole by the check of *end
            // below.
            while (k < m_expr.size() && (IsIdent(m_expr[k]) || m_expr[k] == '.'))
                ++k;
            std::string number = m_expr.substr(m_at, k - m_at);
            m_at = k;
            while (!number.empty() && (number.back() == 'u' || number.back() == 'U' || number.back() == 'l' ||
                                       number.back() == 'L'))
                number.pop_back();
            char* end = nullptr;
            // Base 0 follows the C prefixes: 0x10 is 16, 010 is 8 and 10 is 10. Suffixes were cut
            // off above because strtoull would stop at them.
            uint64_t v = strtoull(number.c_str(), &end, 0);
            if (end == number.c_str() || *end) return Fail("an integer expected in #if");
            return int64_t(v);
        }
        if (IsIdentStart(c))
        {
            while (m_at < m_expr.size() && IsIdent(m_expr[m_at]))
                ++m_at;
            return 0; // a name that is no macro
        }
        return Fail("an expression expected in #if");
    }
    int64_t Unary() { return Primary(); }
    // Precedence climbing: level 0 binds loosest, and past the last level an operand is read. In 1
    // + 2 * 3 the level of + has 1 on its left, and its right side, read one level tighter, comes
    // back as 6, which gives 7. The loop groups to the left, so 8 - 4 - 2 is 2.
    int64_t Binary(int level)
    {
        static const std::vector<std::vector<const char*>> ops = {
            {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<=", ">=", "<", ">"},
            {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        if (level >= int(ops.size())) return Unary();
        int64_t left = Binary(level + 1);
        for (;;)
        {
            const char* found = nullptr;
            for (const char* op : ops[size_t(level)])
                if (Take(op))
                {
                    found = op;
                    break;
                }
            if (!found) return left;
            int64_t right = Binary(level + 1);
            std::string op = found;
            // Sums, products, left shifts and bit operations work on the unsigned copies, so that
            // overflow wraps instead of being undefined.
            uint64_t l = uint64_t(left), r = uint64_t(right);
            if (op == "||")
                left = left || right;
            else if (op == "&&")
                left = left && right;
            else if (op == "|")
                left = int64_t(l | r);
            else if (op == "^")
                left = int64_t(l ^ r);
            else if (op == "&")
                left = int64_t(l & r);
            else if (op == "==")
                left = left == right;
            else if (op == "!=")
                left = left != right;
            else if (op == "<=")
                left = left <= right;
            else if (op == ">=")
                left = left >= right;
            else if (op == "<")
                left = left < right;
            else if (op == ">")
                left = left > right;
            else if (op == "<<")
                left = int64_t(l << (r & 63));
            else if (op == ">>")
                left = left >> (r & 63);
            else if (op == "+")
                left = int64_t(l + r);
            else if (op == "-")
                left = int64_t(l - r);
            else if (op == "*")
                left = int64_t(l * r);
            else if (right == 0)
                return Fail("division by zero in #if");
            else if (left == INT64_MIN && right == -1)
                left = op == "/" ? INT64_MIN : 0;
            else
                left = op == "/" ? left / right : left % right;
        }
    }
    // Both branches are read whatever the condition says, because reading is what moves m_at past
    // them. The recursion for the last one groups a ? b : c ? d : e to the right.
    int64_t Ternary()
    {
        if (!Enter()) return 0;
        Nested leave{m_depth};
        int64_t c = Binary(0);
        if (!Take("?")) return c;
        int64_t a = Ternary();
        if (!Take(":")) return Fail("':' expected in #if");
        int64_t b = Ternary();
        return c ? a : b;
    }
};
} // namespace

// Each call has its own Preprocessor, so no macro outlives it. Messages are added to log. If a
// macro of the caller is malformed, out is left untouched; if the run itself fails, out holds the
// text produced so far.
bool PreprocessEffect(const std::string& text, const D3DXMACRO* defines, ID3DXInclude* include,
                      std::string& out, std::string& log)
{
    Preprocessor pp(include);
    for (const D3DXMACRO* d = defines; d && d->Name; ++d)
        if (!pp.Define(std::string(d->Name) + " " + (d->Definition ? d->Definition : "1"), 0))
        {
            log += pp.log;
            return false;
        }
    out.clear();
    bool ok = pp.Run(text, 0, out);
    log += pp.log;
    return ok;
}
} // namespace vn_d3dx9
