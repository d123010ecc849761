// EffectParse.cpp - the effect text reader (see EffectParse.h): a tokenizer, then declarations at
// the top level. Every step checks that a token is there before reading it.
#include "d3dx9/EffectParse.h"

#include <cctype>
#include <cstdlib>

#include "win32/Names.h"

namespace vn_d3dx9
{
namespace
{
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
        if (c == '#' && lineStart) // preprocessor lines are left to the compiler
        {
            while (i < s.size() && s[i] != '\n')
                ++i;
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
            while (i < s.size() && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                                    ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            out.push_back({Token::Number, s.substr(start, i - start), start, i, line});
        }
        else if (c == '"')
        {
            size_t close = s.find('"', i + 1);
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
            out.push_back({Token::Punct, std::string(1, c), start, i + 1, line});
            ++i;
        }
    }
    return true;
}

class Parser
{
public:
    Parser(std::vector<Token> tokens, FxEffect& effect) : m_t(std::move(tokens)), m_effect(effect) {}

    bool Run()
    {
        while (m_p < m_t.size())
        {
            const std::string& w = m_t[m_p].text;
            bool ok;
            if (w == "technique" || w == "technique9" || w == "technique10")
                ok = Technique();
            else if (w == "struct" || w == "typedef")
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
    std::vector<Token> m_t;
    FxEffect& m_effect;
    size_t m_p = 0;

    bool Fail(const std::string& what)
    {
        int line = m_p < m_t.size() ? m_t[m_p].line : (m_t.empty() ? 1 : m_t.back().line);
        error = "(" + std::to_string(line) + "): error: " + what;
        return false;
    }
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

    bool Annotations(std::vector<FxAnnotation>& out)
    {
        if (!Is("<")) return true;
        size_t begin = m_t[m_p].begin;
        ++m_p;
        while (!Is(">"))
        {
            FxAnnotation a;
            if (!Word(a.type) || !Word(a.name) || !Expect("=")) return false;
            if (Is("-")) a.value = "-", ++m_p;
            if (m_p >= m_t.size()) return Fail("an annotation value expected");
            if (Is("{"))
            {
                size_t from = m_p;
                if (!SkipGroup("{", "}")) return false;
                for (size_t k = from; k < m_p; ++k)
                    a.value += m_t[k].text;
            }
            else
                a.value += m_t[m_p++].text;
            if (!Expect(";")) return false;
            out.push_back(a);
        }
        Blank(begin, m_t[m_p].end);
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
            if (Is("compile"))
            {
                ++m_p;
                if (!Word(st.profile) || !Word(st.entry)) return false;
                if (Is("(") && !SkipGroup("(", ")")) return false;
            }
            else if (Is("asm"))
                return Fail("asm shader blocks are not supported");
            while (m_p < m_t.size() && !Is(";"))
            {
                if (!st.value.empty()) st.value += " ";
                st.value += m_t[m_p++].text;
            }
            if (!Expect(";")) return false;
            out.push_back(st);
        }
        ++m_p;
        return true;
    }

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
        Blank(begin, m_t[m_p].end);
        ++m_p;
        m_effect.techniques.push_back(t);
        return true;
    }

    bool Declaration()
    {
        size_t declarationBegin = m_t[m_p].begin;
        bool isStatic = false;
        std::vector<std::string> words;
        while (m_p < m_t.size() && m_t[m_p].kind == Token::Word)
        {
            if (m_t[m_p].text == "static") isStatic = true;
            words.push_back(m_t[m_p++].text);
        }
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
            if (Is(";")) return Expect(";");
            return SkipGroup("{", "}");
        }
        FxParameter p;
        p.name = words.back();
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] != "uniform" && words[i] != "extern" && words[i] != "shared" &&
                words[i] != "const" && words[i] != "static" && words[i] != "row_major" &&
                words[i] != "column_major")
                p.type = words[i];
        if (Is("[") && !SkipGroup("[", "]")) return false;
        if (Is(":"))
        {
            ++m_p;
            if (!Word(p.semantic)) return false;
        }
        if (!Annotations(p.annotations)) return false;
        if (Is("="))
        {
            size_t begin = m_t[m_p].begin;
            ++m_p;
            if (Is("sampler_state"))
            {
                ++m_p;
                if (!States(p.sampler)) return false;
                Blank(begin, m_t[m_p - 1].end);
            }
            else
            {
                bool negative = false;
                while (m_p < m_t.size() && !Is(";"))
                {
                    if (Is("-"))
                        negative = true;
                    else if (m_t[m_p].kind == Token::Number)
                    {
                        float v = strtof(m_t[m_p].text.c_str(), nullptr);
                        p.values.push_back(negative ? -v : v);
                        negative = false;
                    }
                    else if (Is("true") || Is("false"))
                        p.values.push_back(Is("true") ? 1.0f : 0.0f);
                    ++m_p;
                }
            }
        }
        while (Is(","))
            return Fail("one parameter per declaration is read");
        if (!Expect(";")) return false;
        // Texture objects belong to the effect alone; the compiler does not know them.
        if (pl_CompareNoCase(p.type.c_str(), "texture", 7) == 0) Blank(declarationBegin, m_t[m_p - 1].end);
        if (!isStatic) m_effect.parameters.push_back(p);
        return true;
    }
};
} // namespace

bool ParseEffect(const char* text, size_t size, FxEffect& effect, std::string& error)
{
    effect = FxEffect{};
    if (!text)
    {
        error = "(0): error: no effect text";
        return false;
    }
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
