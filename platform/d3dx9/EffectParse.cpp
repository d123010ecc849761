// EffectParse.cpp - the effect text reader (see EffectParse.h): a tokenizer, then declarations at
// the top level. Every step checks that a token is there before reading it.
#include "d3dx9/EffectParse.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "win32/Names.h"

namespace vn_d3dx9
{
namespace
{
// begin and end are byte offsets into the effect text, end being one past the token. For a string,
// text leaves the quotes out but the range includes them, so blanking or slicing by range takes
// the whole literal.
struct Token
{
    enum Kind
    {
        Word,
        Number,
        String,
        Punct,
    } kind;
    std::string text;
    size_t begin, end;
    int line;
};

// One pass over s. Offsets in the tokens index s itself, so they stay usable for as long as the
// caller keeps a text of the same layout. It fails for an unclosed comment or string and otherwise
// accepts unknown characters as punctuation.
bool Tokenize(const std::string& s, std::vector<Token>& out, std::string& error)
{
    size_t i = 0;
    int line = 1;
    bool lineStart = true;
    while (i < s.size())
    {
        char c = s[i];
        if (c == '\n')
        {
            ++line, ++i, lineStart = true;
            continue;
        }
        if (isspace(static_cast<unsigned char>(c)))
        {
            ++i;
            continue;
        }
        // lineStart is still true after leading blanks, so an indented directive counts, while a
        // '#' after other text on the line becomes an ordinary token. The directive's text is not
        // removed from the HLSL.
        if (c == '#' && lineStart) // "#line n" from the preprocessor renumbers; others are skipped
        {
            size_t eol = s.find('\n', i);
            if (eol == std::string::npos) eol = s.size();
            if (s.compare(i, 6, "#line ") == 0)
            {
                long n = strtol(s.c_str() + i + 6, nullptr, 10);
                if (n > 0 && n < 100000000) line = int(n) - 1;
            }
            i = eol;
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/')
        {
            while (i < s.size() && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*')
        {
            size_t close = s.find("*/", i + 2);
            if (close == std::string::npos)
            {
                error = "(" + std::to_string(line) + "): error: unclosed comment";
                return false;
            }
            // The comment is jumped over in one step, so its line breaks are counted here or later
            // errors would report too low a line.
            for (size_t k = i; k < close; ++k)
                line += s[k] == '\n';
            i = close + 2;
            continue;
        }
        size_t start = i;
        if (isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            while (i < s.size() && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
                ++i;
            out.push_back({Token::Word, s.substr(start, i - start), start, i, line});
        }
        else if (isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && i + 1 < s.size() && isdigit(static_cast<unsigned char>(s[i + 1]))))
        {
            // Taking letters and digits together keeps "0.5f", "0x1F" and "1e-3" as one token
            // each, while "1-3" gives three, since the sign joins only after an e. The first
            // character is a digit or a dot, so s[i - 1] is inside the token. A leading minus is
            // left to Unary.
            while (i < s.size() && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                                    ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            out.push_back({Token::Number, s.substr(start, i - start), start, i, line});
        }
        else if (c == '"')
        {
            size_t close = s.find('"', i + 1);
            // A line break before the closing quote also counts as unclosed, which keeps a stray
            // quote from swallowing the lines after it. With no line break left, find gives npos,
            // which is not below close.
            if (close == std::string::npos || s.find('\n', i + 1) < close)
            {
                error = "(" + std::to_string(line) + "): error: unclosed string";
                return false;
            }
            out.push_back({Token::String, s.substr(i + 1, close - i - 1), start, close + 1, line});
            i = close + 1;
        }
        else
        {
            // Punctuation is one character per token, so a reader that needs a longer operator
            // would see it in pieces.
            out.push_back({Token::Punct, std::string(1, c), start, i + 1, line});
            ++i;
        }
    }
    return true;
}

// Recursive descent over the tokens with m_p as the single cursor. A method moves m_p past what it
// accepted, or returns false with error set, and callers pass that false straight up. Results go
// into the effect as they are completed, so after a failure it may hold the declarations read
// before it. The effect's hlsl must be the text the tokens were cut from.
class Parser
{
public:
    Parser(std::vector<Token> tokens, FxEffect& effect) : m_t(std::move(tokens)), m_effect(effect) {}

    // The first word picks the reader, and anything unknown is tried as a declaration. Typedefs
    // are stepped over with their text left in the HLSL. Empty text has no tokens and succeeds.
    bool Run()
    {
        while (m_p < m_t.size())
        {
            const std::string& w = m_t[m_p].text;
            bool ok;
            if (w == "technique" || w == "technique9" || w == "technique10")
                ok = Technique();
            else if (w == "struct")
                ok = Struct();
            else if (w == "typedef")
                ok = SkipStatement();
            else if (w == ";")
                ++m_p, ok = true;
            else
                ok = Declaration();
            if (!ok) return false;
        }
        return true;
    }

    std::string error;

private:
    // Not changed after construction, so references to tokens stay valid while m_p moves.
    std::vector<Token> m_t;
    FxEffect& m_effect;
    size_t m_p = 0;
    // Values of the constants declared so far ("static const int TapCount = 4;"), for array sizes
    // and initial values that name them.
    std::map<std::string, std::vector<float>> m_constants;

    // The line is that of the current token, or of the last one when the text ended too early. It
    // returns false so that callers can write "return Fail(...)".
    bool Fail(const std::string& what)
    {
        int line = m_p < m_t.size() ? m_t[m_p].line : (m_t.empty() ? 1 : m_t.back().line);
        error = "(" + std::to_string(line) + "): error: " + what;
        return false;
    }
    // False past the last token as well as on a mismatch. Loops of the form "while (!Is("}"))"
    // therefore enter their body at the end of the text and stop there when Word or Expect fails.
    // A string literal holding "}" does not count as a brace.
    bool Is(const char* text) const
    {
        return m_p < m_t.size() && m_t[m_p].text == text && m_t[m_p].kind != Token::String;
    }
    bool Expect(const char* text)
    {
        if (!Is(text)) return Fail(std::string("'") + text + "' expected");
        ++m_p;
        return true;
    }
    bool Word(std::string& out)
    {
        if (m_p >= m_t.size() || m_t[m_p].kind != Token::Word) return Fail("a name expected");
        out = m_t[m_p++].text;
        return true;
    }
    // Blanks text [begin, end) of the HLSL, keeping the line breaks.
    void Blank(size_t begin, size_t end)
    {
        for (size_t i = begin; i < end && i < m_effect.hlsl.size(); ++i)
            if (m_effect.hlsl[i] != '\n') m_effect.hlsl[i] = ' ';
    }
    // Skips a balanced group opened by the current token.
    bool SkipGroup(const char* open, const char* close)
    {
        int depth = 0;
        while (m_p < m_t.size())
        {
            if (Is(open))
                ++depth;
            else if (Is(close) && --depth == 0)
            {
                ++m_p;
                return true;
            }
            ++m_p;
        }
        return Fail(std::string("'") + close + "' expected");
    }
    // A brace group is skipped as a unit, so the semicolons between a struct's members do not end
    // the statement; the one after the closing brace does.
    bool SkipStatement()
    {
        while (m_p < m_t.size() && !Is(";"))
        {
            if (Is("{"))
            {
                if (!SkipGroup("{", "}")) return false;
            }
            else
                ++m_p;
        }
        return Expect(";");
    }

    // The block is optional: without "<" this succeeds and leaves out empty. Its text is blanked
    // because the shader compiler reads the same HLSL.
    bool Annotations(std::vector<FxAnnotation>& out)
    {
        if (!Is("<")) return true;
        size_t begin = m_t[m_p].begin;
        ++m_p;
        while (!Is(">"))
        {
            FxAnnotation a;
            if (!Word(a.type) || !Word(a.name) || !Expect("=")) return false;
            if (m_p >= m_t.size()) return Fail("an annotation value expected");
            if (m_t[m_p].kind == Token::String)
                a.value = m_t[m_p++].text;
            else if (IsTypeName(a.type))
            {
                // Numbers, expressions and constructors: the values, comma-separated.
                Numbers numbers;
                if (!ValueItem(numbers, 0)) return false;
                // The value list becomes text again: "float3(1, 2, 3)" is stored as "1, 2, 3".
                // Nine digits are enough to get the same float back, so 0.1 is written as
                // 0.100000001. At most 64 numbers are kept.
                for (size_t k = 0; k < numbers.size() && k < 64; ++k)
                {
                    char number[32];
                    snprintf(number, sizeof number, "%s%.9g", k ? ", " : "", double(numbers[k]));
                    a.value += number;
                }
            }
            else
                while (m_p < m_t.size() && !Is(";"))
                    a.value += m_t[m_p++].text;
            if (!Expect(";")) return false;
            out.push_back(a);
        }
        // Blanked before the cursor moves, while m_t[m_p] is still the ">" that ends the block.
        Blank(begin, m_t[m_p].end);
        ++m_p;
        return true;
    }

    // The raw text of tokens [from, to).
    std::string Text(size_t from, size_t to) const
    {
        if (from >= to || to > m_t.size()) return std::string();
        return m_effect.hlsl.substr(m_t[from].begin, m_t[to - 1].end - m_t[from].begin);
    }

    // "compile <profile> <entry>(<arguments>)" or "asm { ... }" at the current token.
    bool Shader(FxShader& sh)
    {
        if (Is("asm"))
        {
            ++m_p;
            if (!Is("{")) return Fail("'{' expected after asm");
            size_t open = m_p;
            if (!SkipGroup("{", "}")) return false;
            sh.assembly = true;
            sh.line = m_t[open].line;
            // The text is taken between the braces by offset, so line breaks and comments survive,
            // which joining the tokens would lose.
            size_t from = m_t[open].end, to = m_t[m_p - 1].begin;
            sh.text = m_effect.hlsl.substr(from, to - from);
            return true;
        }
        ++m_p; // compile
        if (!Word(sh.profile) || !Word(sh.entry)) return false;
        // The argument list may be missing: "compile vs_2_0 Main" is complete without brackets.
        if (!Is("(")) return true;
        ++m_p;
        // The outer "(" is already consumed, so depth 0 means directly inside it. In "(f(a, b),
        // c)" the first comma stands at depth 1 and does not split, which gives the arguments
        // "f(a, b)" and "c".
        int depth = 0;
        size_t from = m_p;
        while (m_p < m_t.size())
        {
            if (Is("("))
                ++depth;
            else if (Is(")") && depth-- == 0)
                break;
            else if (Is(",") && depth == 0)
            {
                sh.arguments.push_back(Text(from, m_p));
                from = m_p + 1;
            }
            ++m_p;
        }
        if (m_p >= m_t.size()) return Fail("')' expected");
        // The test keeps "()" from adding one empty argument.
        if (m_p > from) sh.arguments.push_back(Text(from, m_p));
        ++m_p;
        return true;
    }

    // Name[index] = value; up to the closing brace of the block.
    bool States(std::vector<FxState>& out)
    {
        if (!Expect("{")) return false;
        while (!Is("}"))
        {
            FxState st;
            if (!Word(st.name)) return false;
            if (Is("["))
            {
                ++m_p;
                if (m_p >= m_t.size() || m_t[m_p].kind != Token::Number)
                    return Fail("a state index expected");
                st.index = atoi(m_t[m_p++].text.c_str());
                if (!Expect("]")) return false;
            }
            if (!Expect("=")) return false;
            // FxState derives from FxShader, so the shader goes into the state itself. Tokens
            // between it and the semicolon, if any, still end up in value.
            if ((Is("compile") || Is("asm")) && !Shader(st)) return false;
            while (m_p < m_t.size() && !Is(";"))
            {
                // Tokens are joined by single spaces, so "-0.5" is stored as "- 0.5" and
                // "float4(1,0)" as "float4 ( 1 , 0 )". Whoever reads numbers out of value must
                // accept a sign that stands apart.
                if (!st.value.empty()) st.value += " ";
                st.value += m_t[m_p++].text;
            }
            if (!Expect(";")) return false;
            out.push_back(st);
        }
        ++m_p;
        return true;
    }

    // ---- Initial values: constant expressions, constructors, casts and brace lists ---------
    using Numbers = std::vector<float>;

    // Counts the floats a scalar is spread over by a cast: "float" gives 1, "float3" gives 3, and
    // "float4x4" gives 4 * 4 = 16.
    static unsigned TypeComponents(const std::string& t)
    {
        size_t i = t.find_first_of("1234");
        if (i == std::string::npos) return 1;
        unsigned a = unsigned(t[i] - '0');
        if (i + 2 < t.size() + 0 && t[i + 1] == 'x' && t[i + 2] >= '1' && t[i + 2] <= '4')
            return a * unsigned(t[i + 2] - '0');
        return a;
    }
    // The base name must be the whole word or be followed by a digit, so "float4x4" is a type and
    // an identifier such as "floating" is not.
    static bool IsTypeName(const std::string& w)
    {
        for (const char* base : {"float", "half", "double", "int", "uint", "bool", "dword", "min16float"})
            if (w.compare(0, strlen(base), base) == 0 &&
                (w.size() == strlen(base) || isdigit(static_cast<unsigned char>(w[strlen(base)]))))
                return true;
        return w == "vector" || w == "matrix";
    }
    // Works component by component, for matrices too. A single number is spread over the other
    // side: {1, 2, 3} * {2} gives {2, 4, 6}. Otherwise the shorter side is filled with zeros, and
    // a division by zero gives 0, so no infinity comes from it.
    static Numbers Combine(const Numbers& a, const Numbers& b, char op)
    {
        size_t n = std::max(a.size(), b.size());
        Numbers out(n);
        for (size_t i = 0; i < n; ++i)
        {
            float x = a.size() == 1 ? a[0] : (i < a.size() ? a[i] : 0.0f);
            float y = b.size() == 1 ? b[0] : (i < b.size() ? b[i] : 0.0f);
            out[i] = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : (y != 0.0f ? x / y : 0.0f);
        }
        return out;
    }
    // The opening bracket is already consumed. Nested items are flattened in order and a comma
    // before the closing bracket is accepted, so "{ {1, 2}, float2(3, 4), }" gives 1, 2, 3, 4.
    bool ValueList(Numbers& out, const char* close, int depth)
    {
        while (m_p < m_t.size() && !Is(close))
        {
            Numbers item;
            if (!ValueItem(item, depth)) return false;
            out.insert(out.end(), item.begin(), item.end());
            if (Is(","))
                ++m_p;
            else if (!Is(close))
                return Fail(std::string("'") + close + "' expected");
        }
        return Expect(close);
    }
    bool ValueItem(Numbers& out, int depth)
    {
        // Braces, brackets, casts and signs each add to depth, so this bounds the recursion and
        // with it the stack that a deeply nested text can use.
        if (depth > 32) return Fail("an initial value nested too deeply");
        if (Is("{"))
        {
            ++m_p;
            return ValueList(out, "}", depth + 1);
        }
        return Sum(out, depth);
    }
    // Looping instead of recursing makes it group from the left: "8 - 3 - 2" is 3, not 7. Product
    // is read first on both sides, so "*" and "/" bind tighter.
    bool Sum(Numbers& out, int depth)
    {
        if (!Product(out, depth)) return false;
        while (Is("+") || Is("-"))
        {
            char op = m_t[m_p++].text[0];
            Numbers right;
            if (!Product(right, depth)) return false;
            out = Combine(out, right, op);
        }
        return true;
    }
    bool Product(Numbers& out, int depth)
    {
        if (!Unary(out, depth)) return false;
        while (Is("*") || Is("/"))
        {
            char op = m_t[m_p++].text[0];
            Numbers right;
            if (!Unary(right, depth)) return false;
            out = Combine(out, right, op);
        }
        return true;
    }
    bool Unary(Numbers& out, int depth)
    {
        // Checked again here because signs, casts and brackets come back to Unary without passing
        // through ValueItem.
        if (depth > 32) return Fail("an initial value nested too deeply");
        if (Is("-") || Is("+"))
        {
            bool negative = Is("-");
            ++m_p;
            if (!Unary(out, depth + 1)) return false;
            if (negative)
                for (float& f : out)
                    f = -f;
            return true;
        }
        if (m_p >= m_t.size()) return Fail("an initial value expected");
        // t stays on this token while m_p moves on, which the name lookup further down relies on.
        const Token& t = m_t[m_p];
        if (t.kind == Token::Number)
        {
            // strtof stops at the first character that is not part of the number, so the suffix in
            // "0.5f" is ignored.
            out = {strtof(t.text.c_str(), nullptr)};
            ++m_p;
            return true;
        }
        if (Is("true") || Is("false"))
        {
            out = {Is("true") ? 1.0f : 0.0f};
            ++m_p;
            return true;
        }
        if (Is("("))
        {
            // A cast "(float4)x" splats a scalar; otherwise a parenthesised expression.
            if (m_p + 2 < m_t.size() && m_t[m_p + 1].kind == Token::Word && IsTypeName(m_t[m_p + 1].text) &&
                m_t[m_p + 2].text == ")")
            {
                unsigned n = TypeComponents(m_t[m_p + 1].text);
                m_p += 3;
                // A cast takes just the next operand, so "(float4)1 + 2" spreads the 1 first and
                // then adds, giving four times 3. An operand that already has several numbers is
                // kept as it is.
                if (!Unary(out, depth + 1)) return false;
                if (out.size() == 1) out.assign(n, out[0]);
                return true;
            }
            ++m_p;
            if (!Sum(out, depth + 1)) return false;
            return Expect(")");
        }
        if (t.kind == Token::Word)
        {
            ++m_p;
            // The name in front of the bracket is not looked at, so a type's constructor and a
            // function call are read alike, as the list of their arguments.
            if (Is("(")) // a constructor: its arguments flattened
            {
                ++m_p;
                return ValueList(out, ")", depth + 1);
            }
            auto constant = m_constants.find(t.text);
            // Another parameter's name is not a constant here.
            out = constant != m_constants.end() ? constant->second : Numbers{0.0f};
            return true;
        }
        return Fail("an initial value expected");
    }
    // The name is optional. The technique is added after its closing brace was found, so an
    // unfinished one never reaches the effect.
    bool Technique()
    {
        size_t begin = m_t[m_p].begin;
        ++m_p;
        FxTechnique t;
        if (m_p < m_t.size() && m_t[m_p].kind == Token::Word) t.name = m_t[m_p++].text;
        if (!Annotations(t.annotations) || !Expect("{")) return false;
        while (!Is("}"))
        {
            if (!Expect("pass")) return false;
            FxPass pass;
            if (m_p < m_t.size() && m_t[m_p].kind == Token::Word) pass.name = m_t[m_p++].text;
            if (!Annotations(pass.annotations) || !States(pass.states)) return false;
            t.passes.push_back(pass);
        }
        // Blanking comes last because the compile arguments inside the passes are cut out of this
        // same text while they are read.
        Blank(begin, m_t[m_p].end);
        ++m_p;
        m_effect.techniques.push_back(t);
        return true;
    }

    // Type names are compared in lower case in Declaration, so "Texture" and "texture" are the
    // same there.
    static std::string Lower(const std::string& s)
    {
        std::string out;
        for (char c : s)
            out += char(tolower(static_cast<unsigned char>(c)));
        return out;
    }

    static bool IsModifier(const std::string& w)
    {
        return w == "uniform" || w == "extern" || w == "shared" || w == "const" || w == "static" ||
               w == "row_major" || w == "column_major" || w == "volatile";
    }

    // "[N]" after a name, repeated (sizes multiply); elements stays 0 without one. N is a number
    // or an expression of the constants declared before ("[TapCount]", "[TapCount / 2]").
    bool ArraySize(unsigned& elements)
    {
        while (Is("["))
        {
            ++m_p;
            long n = 0;
            // A lone number is read as an integer with its own base, so "[0x10]" is 16. Anything
            // longer goes through the float expression reader.
            if (m_p < m_t.size() && m_t[m_p].kind == Token::Number && m_p + 1 < m_t.size() &&
                m_t[m_p + 1].text == "]")
                n = strtol(m_t[m_p++].text.c_str(), nullptr, 0);
            else
            {
                Numbers size;
                if (m_p >= m_t.size() || Is("]") || !Sum(size, 0) || size.size() != 1)
                    return Fail("an array size expected");
                // The range is tested before the conversion, because casting a float that does not
                // fit into long is undefined. What is out of range becomes -1 and is refused
                // below. The fraction is cut: with TapCount 5, "[TapCount / 2]" is 2.5 and so 2.
                n = size[0] >= 0.0f && size[0] <= 65537.0f ? long(size[0]) : -1;
            }
            if (n <= 0 || n > 65536) return Fail("an array size of 1 to 65536 expected");
            elements = elements ? unsigned(std::min<long>(long(elements) * n, 65536)) : unsigned(n);
            if (!Expect("]")) return false;
        }
        return true;
    }

    // "struct Name { type member [N] : SEMANTIC; ... };": the members are kept for parameters of
    // the type, the text stays for the compiler. A struct of another shape (methods, a variable
    // declared with it) is skipped as before.
    bool Struct()
    {
        const size_t start = m_p++;
        FxStruct s;
        // The comma expression puts the cursor back on "struct" and returns the result of
        // SkipStatement. The other shapes below fall back in the same way, and s is dropped.
        if (m_p >= m_t.size() || m_t[m_p].kind != Token::Word) return m_p = start, SkipStatement();
        s.name = m_t[m_p++].text;
        if (!Is("{")) return m_p = start, SkipStatement();
        ++m_p;
        while (m_p < m_t.size() && !Is("}"))
        {
            std::vector<std::string> words;
            while (m_p < m_t.size() && m_t[m_p].kind == Token::Word)
                words.push_back(m_t[m_p++].text);
            if (words.size() < 2) return m_p = start, SkipStatement();
            FxMember m;
            // The last word before the name that is not a modifier wins, so "row_major float4x4
            // World" has the type float4x4.
            for (size_t i = 0; i + 1 < words.size(); ++i)
                if (!IsModifier(words[i]) && words[i] != "linear" && words[i] != "nointerpolation" &&
                    words[i] != "centroid" && words[i] != "noperspective")
                    m.type = words[i];
            m.name = words.back();
            for (;;)
            {
                if (!ArraySize(m.elements)) return false;
                while (Is(":"))
                {
                    ++m_p;
                    if (!Word(m.semantic)) return false;
                }
                s.members.push_back(m);
                if (!Is(",")) break;
                ++m_p;
                // m is reused for the next name after a comma. Without the reset, "float a[2],
                // b[3]" would give b 6 elements, because ArraySize multiplies.
                m.elements = 0, m.semantic.clear();
                if (!Word(m.name)) return false;
            }
            // A method arrives here: after "float4 f" the next token is "(", so the whole struct
            // is skipped instead of reported as an error.
            if (!Is(";")) return m_p = start, SkipStatement();
            ++m_p;
        }
        if (!Expect("}")) return false;
        if (!Is(";")) return m_p = start, SkipStatement();
        ++m_p;
        m_effect.structs.push_back(s);
        return true;
    }

    // Handles variables and functions, told apart by the "(" after the name. Functions are stepped
    // over with their text untouched. Variables become parameters, one for each name in a comma
    // list, sharing the type and modifiers read first.
    bool Declaration()
    {
        size_t declarationBegin = m_t[m_p].begin;
        bool isStatic = false, isShared = false, isConst = false;
        std::vector<std::string> words;
        while (m_p < m_t.size() && m_t[m_p].kind == Token::Word)
        {
            if (m_t[m_p].text == "static") isStatic = true;
            if (m_t[m_p].text == "const") isConst = true;
            if (m_t[m_p].text == "shared") isShared = true;
            words.push_back(m_t[m_p++].text);
        }
        // The arguments in the angle brackets are dropped here, so the stored type of
        // "vector<float, 4> v" is just "vector".
        if (Is("<") && words.size() == 1) // a template-like type: vector<float, 4>, texture2D<...>
        {
            if (!SkipGroup("<", ">")) return false;
            std::string name;
            if (!Word(name)) return false;
            words.push_back(name);
        }
        if (words.size() < 2) return Fail("a declaration expected");
        if (Is("("))
        {
            if (!SkipGroup("(", ")")) return false;
            while (m_p < m_t.size() && !Is("{") && !Is(";"))
                ++m_p; // a return semantic
            // A prototype ends at the semicolon; a function with a body ends at its closing brace,
            // with no semicolon needed.
            if (Is(";")) return Expect(";");
            return SkipGroup("{", "}");
        }
        std::string type;
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (!IsModifier(words[i])) type = words[i];
        const std::string lower = Lower(type);
        // Textures, shaders and string objects belong to the effect alone; the compiler does not
        // know them.
        bool effectOnly = lower.rfind("texture", 0) == 0 || lower == "vertexshader" ||
                          lower == "pixelshader" || lower == "string";
        bool isSampler = lower.rfind("sampler", 0) == 0;
        std::string name = words.back();
        size_t declared = 0;
        for (;;)
        {
            FxParameter p;
            p.type = type;
            p.name = name;
            p.shared = isShared;
            p.rowMajor = std::find(words.begin(), words.end(), "row_major") != words.end();
            // The token before the cursor is the name in each round: the last word read above, or
            // the one Word has just taken after a comma.
            p.nameAt = m_t[m_p - 1].begin;
            if (!ArraySize(p.elements)) return false;
            while (Is(":"))
            {
                ++m_p;
                // Register bindings are left in the HLSL for the compiler and not recorded. The
                // loop lets a semantic and a binding both follow one name.
                if (Is("register") || Is("packoffset"))
                {
                    ++m_p;
                    if (!Is("(") || !SkipGroup("(", ")")) return Fail("'(' expected after register");
                }
                else if (!Word(p.semantic))
                    return false;
            }
            if (!Annotations(p.annotations)) return false;
            if (Is("="))
            {
                // Starting at the "=" means that "sampler S = sampler_state { ... };" leaves
                // "sampler S" and its semicolon in the HLSL, still a complete declaration.
                size_t begin = m_t[m_p].begin;
                ++m_p;
                if (Is("sampler_state"))
                {
                    ++m_p;
                    if (!States(p.sampler)) return false;
                    Blank(begin, m_t[m_p - 1].end);
                }
                else if (Is("compile") || Is("asm") ||
                         (Is("{") && m_p + 1 < m_t.size() &&
                          (m_t[m_p + 1].text == "compile" || m_t[m_p + 1].text == "asm")))
                {
                    bool list = Is("{");
                    if (list) ++m_p;
                    // Without a brace the body runs once. In a list it goes on at each comma, and
                    // a comma right before "}" ends it without another shader.
                    do
                    {
                        if (list && Is(",")) ++m_p;
                        if (list && Is("}")) break;
                        FxShader sh;
                        if (!(Is("compile") || Is("asm")) || !Shader(sh)) return Fail("a shader expected");
                        p.shaders.push_back(sh);
                    } while (list && Is(","));
                    if (list && !Expect("}")) return false;
                }
                else if (m_p < m_t.size() && m_t[m_p].kind == Token::String)
                    p.text = m_t[m_p++].text;
                else
                {
                    if (!ValueItem(p.values, 0)) return false;
                    // Room for 65536 elements, the largest array size accepted, of 16 numbers
                    // each.
                    if (p.values.size() > 65536 * 16) return Fail("an initial value too long");
                }
            }
            else if (isSampler && Is("{")) // "sampler S { ... };"
            {
                size_t begin = m_t[m_p].begin;
                if (!States(p.sampler)) return false;
                Blank(begin, m_t[m_p - 1].end);
            }
            // Remembered before the next name is read, so a later array size or value can use it.
            // A name that is not const never gets here and counts as 0 in an expression.
            if (isConst && !p.values.empty() && !p.elements)
            {
                // Integer constants hold whole numbers ("TapCount / 3").
                if (lower == "int" || lower == "uint" || lower == "dword")
                    for (float& f : p.values)
                        f = std::trunc(f);
                m_constants[p.name] = p.values;
            }
            // Static variables are not parameters of the effect, though a static const has been
            // recorded as a constant just above.
            if (!isStatic) m_effect.parameters.push_back(p), ++declared;
            if (!Is(",")) break;
            ++m_p;
            if (!Word(name)) return false;
        }
        if (!Expect(";")) return false;
        // The semicolon is found after the whole comma list, so the end is filled in afterwards
        // for the parameters this declaration added, the last "declared" entries.
        for (size_t i = m_effect.parameters.size() - declared; i < m_effect.parameters.size(); ++i)
            m_effect.parameters[i].declarationEnd = m_t[m_p - 1].end;
        // Done last, since shader arguments and asm text in the declaration are cut from this
        // range.
        if (effectOnly) Blank(declarationBegin, m_t[m_p - 1].end);
        return true;
    }
};
} // namespace

// effect is cleared first, so nothing from an earlier call remains. After a failure it can hold
// part of the text's content and should not be used. The text is copied by size and needs no
// terminating zero.
bool ParseEffect(const char* text, size_t size, FxEffect& effect, std::string& error)
{
    effect = FxEffect{};
    if (!text)
    {
        error = "(0): error: no effect text";
        return false;
    }
    // The copy has to be in place before tokenizing, because the token offsets refer to hlsl and
    // the parser slices and blanks it through them.
    effect.hlsl.assign(text, size);
    std::vector<Token> tokens;
    if (!Tokenize(effect.hlsl, tokens, error)) return false;
    Parser parser(std::move(tokens), effect);
    if (!parser.Run())
    {
        error = parser.error;
        return false;
    }
    return true;
}
} // namespace vn_d3dx9
