// EffectAssemblyHLSL.cpp - shader assembly as an HLSL function (see EffectAssemblyHLSL.h).
#include "d3dx9/EffectAssemblyHLSL.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "d3dx9/EffectShader.h"

namespace vn_d3dx9
{
namespace
{
// Translates vertex or pixel shader assembly into the text of one HLSL function with its output
// struct and samplers. Run splits the text into instructions, checks the version and translates
// them one by one; the steps append statements to m_body and record the registers, samplers and
// outputs they touch. Parameters, locals and struct members are known only after the last
// instruction, so Assemble or AssembleVertex writes the head from those records and then adds the
// body. An error goes to the caller's log and ends the translation.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// One operand as written: "-r0_bx2.a", "1-t0", "c3", "oC0.rgb".
struct Operand
{
    // Set by a leading "-" and a leading "1-". Source applies invert before the swizzle and negate
    // last of all.
    bool negate = false, invert = false;
    std::string file; // "r", "t", "v", "c", "s", "a", "oc", "odepth", "opos", "od", "ot", "ofog", "opts"
    // For a relative constant this is the offset added to the address register, and it can be
    // negative.
    int index = 0;
    char relative = 0;    // "c[a0.x + 5]": the address register's component
    std::string modifier; // "bias", "bx2", "x2", "dz", "dw", "abs" (or "")
    std::string swizzle;  // letters as xyzw, "" for all
};

// One statement after splitting. The line is kept for error messages. saturate and scale start out
// neutral and are filled in by SplitModifiers, which leaves op with the name as written, in lower
// case.
struct Instruction
{
    int line = 0;
    std::string op; // lower case, modifiers split off
    bool saturate = false;
    float scale = 1.0f;
    std::vector<std::string> operands;
};

// Holds the state of one translation and resets none of it, so each translation needs its own
// object. The sampler kinds and the log are held by reference and must outlive it.
class Translator
{
public:
    Translator(bool vertex, const AsmSampler (&kinds)[kAsmSamplers], std::string& log)
        : m_vertex(vertex), m_kinds(kinds), m_log(log)
    {
    }

    // The first line of text is counted as firstLine in messages. entry names the function and is
    // also part of its struct and helper names. hlsl is assigned only once the instructions have
    // been translated; an empty result from Assemble means failure.
    bool Run(const std::string& text, const std::string& entry, int firstLine, std::string& hlsl)
    {
        m_entry = entry;
        m_firstLine = firstLine;
        std::vector<Instruction> list;
        if (!Split(text, firstLine, list)) return false;
        // The empty test comes first because front() needs an element; a missing and a wrong
        // version give the same message.
        if (list.empty() || !Version(list.front()))
            return Fail(list.empty() ? firstLine : list.front().line,
                        m_vertex ? "a vs_ version expected" : "a ps_ version expected");
        if (m_major == 1 && !m_vertex) m_used.insert("vn_r0"); // the colour, black unless written
        for (size_t i = 1; i < list.size(); ++i)
            if (!Translate(list[i])) return false;
        hlsl = Assemble(entry);
        return !hlsl.empty();
    }

private:
    // Logs in the form "(12): error: ..." and returns false, so callers can return its result
    // directly.
    bool Fail(int line, const std::string& why)
    {
        m_log += "(" + std::to_string(line) + "): error: " + why + "\n";
        return false;
    }

    // Lines into instructions: comments (';', "//", "/* */") dropped, '+' (co-issue) ignored.
    bool Split(const std::string& text, int firstLine, std::vector<Instruction>& out)
    {
        int line = firstLine;
        size_t i = 0;
        std::string current;
        int currentLine = line;
        // One statement's text; the version may share its line with the first instruction.
        auto statement = [&](std::string t)
        {
            if (t[0] == '+') t = t.substr(1);
            Instruction ins;
            ins.line = currentLine;
            std::istringstream words(t);
            std::string head, rest;
            // The first word is the instruction name; the rest of the statement is cut at its
            // commas.
            words >> head;
            std::getline(words, rest);
            ins.op = Lower(head);
            // Covers pixel versions alone: "ps_2_0 mov r0, c0" becomes two entries with the same
            // line number. Text after a vs_ version becomes operands instead, and Version then
            // refuses it.
            const bool version = ins.op.compare(0, 3, "ps_") == 0 || ins.op.compare(0, 3, "ps.") == 0;
            if (version && rest.find_first_not_of(" \t\r") != std::string::npos)
            {
                out.push_back(ins);
                ins.operands.clear();
                t = rest.substr(rest.find_first_not_of(" \t\r"));
                words = std::istringstream(t);
                words >> head;
                rest.clear();
                std::getline(words, rest);
                ins.op = Lower(head);
            }
            std::string operand;
            std::istringstream list(rest);
            while (std::getline(list, operand, ','))
            {
                std::string o;
                for (char c : operand)
                    if (!isspace(static_cast<unsigned char>(c))) o += c;
                ins.operands.push_back(o);
            }
            if (ins.operands.size() == 1 && ins.operands[0].empty()) ins.operands.clear();
            out.push_back(ins);
        };
        // Closes the statement collected so far, if it is more than blanks, and starts an empty
        // one.
        auto finish = [&]()
        {
            size_t a = current.find_first_not_of(" \t\r");
            if (a != std::string::npos)
            {
                size_t b = current.find_last_not_of(" \t\r");
                statement(current.substr(a, b - a + 1));
            }
            current.clear();
            currentLine = line;
        };
        while (i < text.size())
        {
            char c = text[i];
            if (c == '\n')
            {
                finish();
                ++line;
                currentLine = line;
                ++i;
            }
            else if (c == ';' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/'))
            {
                while (i < text.size() && text[i] != '\n')
                    ++i;
            }
            else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
            {
                size_t end = text.find("*/", i + 2);
                // An unclosed comment runs to the end of the text.
                end = end == std::string::npos ? text.size() : end + 2;
                // Newlines in a block comment are counted but do not end the statement, so an
                // instruction can go on after the comment.
                for (size_t k = i; k < end; ++k)
                    if (text[k] == '\n') ++line;
                i = end;
            }
            else
            {
                // Leading blanks are skipped so that currentLine is taken from the statement's
                // first visible character, even after a block comment that spans lines.
                if (current.empty() && isspace(static_cast<unsigned char>(c)))
                {
                    ++i;
                    continue;
                }
                if (current.empty()) currentLine = line;
                current += c, ++i;
            }
        }
        // The last statement may have no newline to close it.
        finish();
        return true;
    }

    // Sets the major and minor numbers that later steps test. The 2_x, 2_a and 2_b forms are
    // treated as 2.0, and the version must stand without operands.
    bool Version(const Instruction& ins)
    {
        const std::string& v = ins.op;
        if (m_vertex)
        {
            if (v == "vs_1_1" || v == "vs.1.1")
                m_major = 1, m_minor = 1;
            else if (v == "vs_2_0" || v == "vs_2_x" || v == "vs.2.0")
                m_major = 2, m_minor = 0;
            else
                return false;
            return ins.operands.empty();
        }
        // Character 5 is the minor digit in both spellings: ps_1_3 and ps.1.3 give 3.
        if (v == "ps_1_1" || v == "ps_1_2" || v == "ps_1_3" || v == "ps.1.1" || v == "ps.1.2" ||
            v == "ps.1.3")
            m_major = 1, m_minor = v[5] - '0';
        else if (v == "ps_1_4" || v == "ps.1.4")
            m_major = 1, m_minor = 4;
        else if (v == "ps_2_0" || v == "ps_2_x" || v == "ps_2_a" || v == "ps_2_b" || v == "ps.2.0")
            m_major = 2, m_minor = 0;
        else
            return false;
        return ins.operands.empty();
    }

    // Breaks an operand into sign, register, modifier and swizzle: "-r0_bx2.a" gives negate, file
    // "r", index 0, modifier "bx2" and swizzle "w". The register is checked against the limits of
    // the shader kind, and a failure is logged here, so callers need not log it again.
    bool ParseOperand(int line, const std::string& text, Operand& o)
    {
        std::string t = Lower(text);
        size_t p = 0;
        if (t.compare(0, 1, "-") == 0) o.negate = true, p = 1;
        // p is moved past the prefixes, so that for "1-t0" the register is read from position 2.
        if (t.compare(p, 2, "1-") == 0) o.invert = true, p += 2;
        const size_t close = t.rfind(']');
        // With brackets the search starts at the closing one, since the dot in "c[a0.x]" belongs
        // to the address register and not to a swizzle.
        size_t dot = t.find('.', close == std::string::npos ? p : close);
        std::string body = t.substr(p, dot == std::string::npos ? std::string::npos : dot - p);
        if (size_t open = body.find('['); open != std::string::npos)
        {
            // Relative addressing: "c[a0.x + 5]", "c5[a0.x]", "c[5 + a0.x]".
            if (body.back() != ']' || !m_vertex) return Fail(line, "bad register \"" + text + "\"");
            std::string inside;
            for (char c : body.substr(open + 1, body.size() - open - 2))
                if (!isspace(static_cast<unsigned char>(c))) inside += c;
            size_t a0 = inside.find("a0.");
            if (a0 == std::string::npos || a0 + 3 >= inside.size() || !strchr("xyzw", inside[a0 + 3]))
                return Fail(line, "bad relative address in \"" + text + "\"");
            o.relative = inside[a0 + 3];
            // Removes the four characters of "a0.x". "a0.x+5" leaves "+5", which strtol reads as
            // it is, while "5+a0.x" leaves "5+", whose plus sign is dropped next.
            inside.erase(a0, 4);
            if (!inside.empty() && inside.back() == '+') inside.pop_back(); // the offset written first
            int offset = 0;
            if (!inside.empty())
            {
                char* end = nullptr;
                offset = int(strtol(inside.c_str(), &end, 10));
                if (*end) return Fail(line, "bad relative address in \"" + text + "\"");
            }
            std::string head = body.substr(0, open);
            size_t digits = head.find_first_of("0123456789");
            o.file = head.substr(0, digits);
            // An index before the bracket and an offset inside it add up: c5[a0.x+3] gives 8.
            o.index = (digits == std::string::npos ? 0 : atoi(head.c_str() + digits)) + offset;
            if (o.file != "c" || o.index < -1024 || o.index > 1024)
                return Fail(line, "bad relative address in \"" + text + "\"");
            if (dot != std::string::npos && !Swizzle(line, text, t.substr(dot + 1), o)) return false;
            return true;
        }
        if (dot != std::string::npos && !Swizzle(line, text, t.substr(dot + 1), o)) return false;
        // The swizzle has already been cut off, so what follows the underscore is the modifier
        // alone: "r0_bx2" splits into "r0" and "bx2".
        size_t under = body.find('_');
        if (under != std::string::npos)
        {
            o.modifier = body.substr(under + 1);
            body = body.substr(0, under);
            static const std::set<std::string> known = {"bias", "bx2", "x2", "dz", "db", "dw", "da", "abs"};
            if (!known.count(o.modifier)) return Fail(line, "unknown source modifier in \"" + text + "\"");
        }
        size_t digits = body.find_first_of("0123456789");
        o.file = body.substr(0, digits);
        // These outputs carry no number, so they are complete here and keep index 0.
        if (digits == std::string::npos &&
            (m_vertex ? o.file == "opos" || o.file == "ofog" || o.file == "opts" : o.file == "odepth"))
            return true;
        // At most three characters may follow the letters, which keeps atoi within range.
        if (digits == std::string::npos || body.size() - digits > 3)
            return Fail(line, "bad register \"" + text + "\"");
        o.index = atoi(body.c_str() + digits);
        // The numbers are register counts, so the highest index is one less: a pixel shader has v0
        // and v1 but no v2. A file that is not in the map does not exist for that shader kind.
        static const std::map<std::string, int> pixel = {{"r", 32}, {"t", 8},  {"v", 2},
                                                         {"c", 32}, {"s", 16}, {"oc", 4}};
        static const std::map<std::string, int> vertex = {{"r", 32}, {"v", 16}, {"c", 256},
                                                          {"a", 1},  {"od", 2}, {"ot", 8}};
        const auto& limits = m_vertex ? vertex : pixel;
        auto limit = limits.find(o.file);
        if (limit == limits.end() || o.index >= limit->second)
            return Fail(line, "no such register \"" + text + "\"");
        return true;
    }

    // Stores either set of letters as xyzw, so "rgb" becomes "xyz". One to four letters are
    // accepted, which makes a dot with nothing after it an error. The null test is there because
    // strchr also finds the terminator.
    bool Swizzle(int line, const std::string& text, const std::string& letters, Operand& o)
    {
        for (char c : letters)
        {
            const char* names = "xyzwrgba";
            const char* at = strchr(names, c);
            if (!at || !c) return Fail(line, "bad swizzle in \"" + text + "\"");
            o.swizzle += "xyzw"[(at - names) % 4];
        }
        if (o.swizzle.empty() || o.swizzle.size() > 4) return Fail(line, "bad swizzle in \"" + text + "\"");
        return true;
    }

    // The register as an HLSL name, recording that it is used.
    std::string Name(const Operand& o)
    {
        if (m_vertex)
        {
            if (o.file == "opos" || o.file == "ofog" || o.file == "opts" || o.file == "od" || o.file == "ot")
            {
                // oD1 arrives as file "od" with index 1 and becomes "d1"; oPos becomes "pos". The
                // recorded names are the struct members that AssembleVertex declares.
                std::string field =
                    o.file.substr(1) + (o.file == "od" || o.file == "ot" ? std::to_string(o.index) : "");
                m_outputs.insert(field);
                return "vn_out." + field;
            }
            if (o.file == "v")
            {
                // Vertex inputs are read straight from the parameters, so they are recorded here
                // and not in m_used, which lists the locals to declare.
                m_vertexInputs.insert(o.index);
                return "vn_in_v" + std::to_string(o.index);
            }
            if (o.file == "c" && o.relative)
            {
                // The index is known only at run time, so the constant array is read directly,
                // clamped to its bounds: c[a0.x+5] uses int(vn_a0.x) + 5. vn_a0 is recorded so
                // that it gets declared.
                m_used.insert("vn_a0");
                return std::string(kVertexConstants) + "[clamp(int(vn_a0." + o.relative + ") + " +
                       std::to_string(o.index) + ", 0, " + std::to_string(kVertexConstantCount - 1) + ")]";
            }
        }
        if (o.file == "odepth")
        {
            // Makes Assemble add the depth member to the output struct; without a write the member
            // is left out.
            m_depth = true;
            return "vn_out.depth";
        }
        if (o.file == "oc")
        {
            m_colours.insert(o.index);
            return "vn_out.c" + std::to_string(o.index);
        }
        // The remaining registers become locals named "vn_", one letter and a number. The
        // assembling methods read the letter and the number back from fixed positions, so this
        // form must be kept.
        std::string n = "vn_" + o.file + std::to_string(o.index);
        m_used.insert(n);
        return n;
    }

    // A source operand's value as a float4 expression.
    bool Source(int line, const std::string& text, std::string& out, Operand* parsed = nullptr)
    {
        Operand o;
        if (!ParseOperand(line, text, o)) return false;
        // Output registers and samplers have no value to read, so they are refused before Name
        // would record them.
        if (o.file[0] == 'o' || o.file == "s") return Fail(line, "\"" + text + "\" cannot be read");
        // The text grows from the inside out: register, modifier, invert, swizzle, negate.
        // "1-t0.a" becomes "((1.0 - vn_t0)).wwww". The result is a name, a call or a bracketed
        // term, so callers can join it with operators without changing its meaning.
        out = Name(o);
        if (o.modifier == "bias")
            out = "(" + out + " - 0.5)";
        else if (o.modifier == "bx2")
            out = "(2.0 * " + out + " - 1.0)";
        else if (o.modifier == "x2")
            out = "(2.0 * " + out + ")";
        else if (o.modifier == "abs")
            out = "abs(" + out + ")";
        else if (o.modifier == "dz" || o.modifier == "db")
            out = "float4(" + out + ".xy / " + out + ".z, " + out + ".zw)";
        else if (o.modifier == "dw" || o.modifier == "da")
            out = "float4(" + out + ".xy / " + out + ".w, " + out + ".zw)";
        if (o.invert) out = "(1.0 - " + out + ")";
        if (!o.swizzle.empty())
        {
            std::string s = o.swizzle;
            while (s.size() < 4)
                s += s.back(); // a short swizzle repeats its last component
            out = "(" + out + ")." + s;
        }
        if (o.negate) out = "(-" + out + ")";
        if (parsed) *parsed = o;
        return true;
    }

    // Checks that the register can be written in this version and returns its name and write mask;
    // an empty mask means the whole register. The t registers are writable in ps_1_1 to ps_1_3
    // only. Name records the register as used, so a register that is only written is declared too.
    bool Destination(int line, const std::string& text, std::string& name, std::string& mask)
    {
        Operand o;
        if (!ParseOperand(line, text, o)) return false;
        const bool writable = m_vertex ? o.file == "r" || o.file == "a" || o.file[0] == 'o'
                                       : o.file == "r" || o.file == "oc" || o.file == "odepth" ||
                                             (o.file == "t" && m_major == 1 && m_minor < 4);
        if (o.negate || o.invert || !o.modifier.empty() || o.relative || !writable)
            return Fail(line, "\"" + text + "\" cannot be written");
        name = Name(o);
        mask = o.swizzle;
        // These outputs are single floats in the struct, so a mask has no meaning for them; Emit
        // takes .x of the value.
        if (o.file == "odepth" || o.file == "ofog" || o.file == "opts") mask.clear();
        for (size_t k = 1; k < mask.size(); ++k)
            if (mask[k] <= mask[k - 1]) return Fail(line, "bad write mask in \"" + text + "\"");
        return true;
    }

    // Appends one assignment to the body. value is a four-component expression, so the same mask
    // fits both sides: "vn_r0.xz = (...).xz". Scaling comes before saturate, so with _x2_sat a
    // product of 0.7 becomes 1.4 and is then limited to 1.
    void Emit(const Instruction& ins, const std::string& dest, const std::string& mask, std::string value)
    {
        if (ins.scale != 1.0f) value = "(" + value + ") * " + std::to_string(ins.scale);
        if (ins.saturate) value = "saturate(" + value + ")";
        if (dest == "vn_out.depth" || dest == "vn_out.fog" || dest == "vn_out.pts")
            m_body += "    " + dest + " = (" + value + ").x;\n";
        else if (mask.empty())
            m_body += "    " + dest + " = " + value + ";\n";
        else
            m_body += "    " + dest + "." + mask + " = (" + value + ")." + mask + ";\n";
    }

    // A scalar replicated into all four components.
    std::string Rep(const std::string& scalar)
    {
        // The flag makes Assemble write the helper function. Its name contains the entry name, so
        // the helpers of two differently named functions do not clash in one source.
        m_replicate = true;
        return m_entry + "_rep(" + scalar + ")";
    }

    // Records the unit as well, because Assemble declares a sampler for each unit recorded here.
    std::string SamplerName(int unit)
    {
        m_samplers.insert(unit);
        return "vn_asm_s" + std::to_string(unit);
    }
    // how is the suffix of the HLSL function: "proj", "bias" or nothing. The suffixed forms take
    // the full coordinate because its w holds the divisor or the bias; the plain form takes only
    // the two or three components the texture type needs.
    std::string Sample(int unit, const std::string& coord, const char* how = "")
    {
        std::string s = SamplerName(unit);
        switch (m_kinds[unit])
        {
        case AsmSampler::Cube:
            return std::string("texCUBE") + how + "(" + s + ", " + coord + (*how ? ")" : ".xyz)");
        case AsmSampler::Volume:
            return std::string("tex3D") + how + "(" + s + ", " + coord + (*how ? ")" : ".xyz)");
        default: return std::string("tex2D") + how + "(" + s + ", " + coord + (*how ? ")" : ".xy)");
        }
    }

    // Instruction modifiers split off the name ("mul_x2_sat", "texld_pp") into the instruction.
    bool SplitModifiers(Instruction& ins, std::string& op)
    {
        op = ins.op;
        size_t under = op.find('_');
        // In a dcl name the part after the underscore is a usage or a texture type and not a
        // modifier, so it stays in place for Declare.
        if (under == std::string::npos || op.compare(0, 3, "dcl") == 0) return true;
        std::string mods = op.substr(under);
        op = op.substr(0, under);
        std::istringstream parts(mods.substr(1));
        std::string m;
        // "mul_x2_sat" gives scale 2 and saturate, "add_d2" gives scale 0.5. _pp and _centroid are
        // accepted but change nothing in the text written.
        while (std::getline(parts, m, '_'))
        {
            if (m == "sat")
                ins.saturate = true;
            else if (m == "x2" || m == "x4" || m == "x8")
                ins.scale *= float(m[1] - '0');
            else if (m == "d2" || m == "d4" || m == "d8")
                ins.scale /= float(m[1] - '0');
            else if (m != "pp" && m != "centroid")
                return Fail(ins.line, "unknown instruction modifier \"_" + m + "\"");
        }
        return true;
    }

    // n includes the destination. Callers rely on this check before they index the operands.
    bool OperandCount(const Instruction& ins, const std::string& op, size_t n)
    {
        if (ins.operands.size() == n) return true;
        return Fail(ins.line, "\"" + op + "\" takes " + std::to_string(n) + " operands");
    }

    // "dcl_texcoord1 v3" (a vertex input's semantic, index 0 unless written), "dcl_cube s1".
    bool Declare(const Instruction& ins, const std::string& op)
    {
        if (!OperandCount(ins, op, 1)) return false;
        Operand o;
        if (!ParseOperand(ins.line, ins.operands[0], o)) return false;
        if (m_vertex && o.file == "v")
        {
            // ins.op still holds the full name: dcl_texcoord1 gives usage "texcoord" and index
            // "1", which are stored as "TEXCOORD1". A bare dcl gives an empty usage, which the
            // check below refuses.
            std::string usage = ins.op.size() > 4 ? ins.op.substr(4) : "";
            size_t digits = usage.find_first_of("0123456789");
            std::string index = digits == std::string::npos ? "0" : usage.substr(digits);
            usage = usage.substr(0, digits);
            static const std::set<std::string> usages = {
                "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
                "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};
            if (!usages.count(usage)) return Fail(ins.line, "unknown input usage \"" + ins.op + "\"");
            std::string semantic;
            for (char c : usage)
                semantic += char(toupper(static_cast<unsigned char>(c)));
            // A later declaration of the same register replaces the earlier one.
            m_semantics[o.index] = semantic + index;
            return true;
        }
        if (o.file == "s")
        {
            if (ins.op == "dcl_cube")
                m_declared[o.index] = AsmSampler::Cube;
            else if (ins.op == "dcl_volume")
                m_declared[o.index] = AsmSampler::Volume;
            else
                m_declared[o.index] = AsmSampler::Texture2D;
        }
        // Other pixel declarations, such as dcl t0, need no record: Assemble derives the
        // parameters from the registers the instructions use.
        return true;
    }

    // "def c0, 1, 2, 3, 4": a constant register's value (ps_1_x clamps it to [-1, 1]).
    bool Define(const Instruction& ins, const std::string& op)
    {
        const auto& a = ins.operands;
        if (!OperandCount(ins, op, 5)) return false;
        Operand o;
        if (!ParseOperand(ins.line, a[0], o) || o.file != "c")
            return Fail(ins.line, "def names a constant register");
        std::string v = "float4(";
        for (int k = 1; k <= 4; ++k)
        {
            char* end = nullptr;
            double d = strtod(a[size_t(k)].c_str(), &end);
            // end is still at the start when strtod has found no number at all.
            if (end == a[size_t(k)].c_str()) return Fail(ins.line, "def takes four numbers");
            // In ps_1_x a value of 2.5 becomes 1, the same limit that Assemble puts on constants
            // read from the array.
            if (m_major == 1 && !m_vertex) d = d < -1 ? -1 : d > 1 ? 1 : d;
            v += (k > 1 ? ", " : "") + std::to_string(d);
        }
        // Nothing is added to the body. The value becomes the initial value of the constant's
        // local, so the place of the def in the text does not matter to instructions that name the
        // constant directly.
        m_defined[o.index] = v + ")";
        return true;
    }

    // The texture instructions of each version; handled false where op is none of them.
    bool Texture(const Instruction& ins, const std::string& op, bool& handled)
    {
        const auto& a = ins.operands;
        // Set first so that the early returns count as handled, failures included; it is cleared
        // at the end for a name that is no texture instruction.
        handled = true;
        std::string dest, mask;
        if (m_vertex && (op.compare(0, 3, "tex") == 0 || op == "bem"))
            return Fail(ins.line, "\"" + op + "\" is not translated");
        // In ps_1_1 to ps_1_3 one register number stands for the coordinate input, the sampler and
        // the result: with a 2D texture, tex t1 becomes vn_t1 = tex2D(vn_asm_s1, vn_in_t1.xy).
        if (m_major == 1 && m_minor < 4 && (op == "tex" || op == "texcoord" || op == "texkill"))
        {
            if (!OperandCount(ins, op, 1)) return false;
            Operand o;
            if (!ParseOperand(ins.line, a[0], o) || o.file != "t")
                return Fail(ins.line, "\"" + op + "\" names a texture register");
            const std::string t = Name(o), in = "vn_in_t" + std::to_string(o.index);
            // Recorded apart from m_used because in these versions the t local starts at zero and
            // the coordinate arrives as a separate parameter.
            m_inputs.insert(o.index);
            if (op == "tex")
                m_body += "    " + t + " = " + Sample(o.index, in) + ";\n";
            else if (op == "texcoord")
                m_body += "    " + t + " = float4(saturate(" + in + ".xyz), 1.0);\n";
            else
                m_body += "    clip(" + in + ".xyz);\n";
            return true;
        }
        // clip drops the pixel when a tested component is below zero. ps_1_4 tests x, y and z;
        // version 2 tests the four components.
        if (op == "texkill")
        {
            std::string v;
            if (!OperandCount(ins, op, 1) || !Source(ins.line, a[0], v)) return false;
            m_body += "    clip(" + v + (m_major == 1 ? ".xyz" : "") + ");\n";
            return true;
        }
        if (m_major == 1 && m_minor == 4 && (op == "texld" || op == "texcrd"))
        {
            if (!OperandCount(ins, op, 2) || !Destination(ins.line, a[0], dest, mask)) return false;
            Operand d, o;
            // The number of the destination also selects the sampler: texld r2, t0 reads unit 2.
            // Destination has already accepted this operand, so the second parse succeeds.
            ParseOperand(ins.line, a[0], d);
            std::string v;
            if (!Source(ins.line, a[1], v, &o)) return false;
            Emit(ins, dest, mask, op == "texld" ? Sample(d.index, v) : "float4((" + v + ").xyz, 1.0)");
            return true;
        }
        if (m_major == 2 && (op == "texld" || op == "texldp" || op == "texldb"))
        {
            // In version 2 the sampler is an operand of its own: with a 2D texture, texldp r0, t1,
            // s3 becomes tex2Dproj(vn_asm_s3, vn_t1).
            if (!OperandCount(ins, op, 3) || !Destination(ins.line, a[0], dest, mask)) return false;
            std::string v;
            Operand unit;
            if (!Source(ins.line, a[1], v) || !ParseOperand(ins.line, a[2], unit) || unit.file != "s")
                return Fail(ins.line, "\"" + op + "\" reads a sampler register");
            const char* how = op == "texldp" ? "proj" : op == "texldb" ? "bias" : "";
            Emit(ins, dest, mask, Sample(unit.index, v, how));
            return true;
        }
        // Catches the tex names left over, including those that belong to a different version, so
        // that they are reported as untranslated and not as unknown by Arithmetic.
        if (op.compare(0, 3, "tex") == 0 || op == "bem")
            return Fail(ins.line, "\"" + op + "\" is not translated");
        handled = false;
        return true;
    }

    // The value of an arithmetic instruction other than the matrix products over its sources;
    // empty for those.
    std::string ArithmeticValue(const std::string& op, const std::string& dest,
                                const std::vector<std::string>& s)
    {
        // Source widens a short swizzle by repeating its last letter, so .w is the component that
        // was written: c3.x arrives as "(vn_c3).xxxx". Without a swizzle it is the register's own
        // w.
        auto scalar = [&](const std::string& v) { return "(" + v + ").w"; };
        if (op == "mov" && dest == "vn_a0")
            return "floor(" + s[0] + ")"; // vs_1_1 takes the address rounded down
        if (op == "mova") return "round(" + s[0] + ")";
        if (op == "mov") return s[0];
        // The comparison gives four bools, which float4 turns into 1.0 or 0.0 for each component.
        if (op == "slt") return "float4(" + s[0] + " < " + s[1] + ")";
        if (op == "sge") return "float4(" + s[0] + " >= " + s[1] + ")";
        // For an input of 2.5 the components are 4, 0.5, about 5.66 and 1.
        if (op == "expp")
            return "float4(exp2(floor(" + scalar(s[0]) + ")), frac(" + scalar(s[0]) + "), exp2(" +
                   scalar(s[0]) + "), 1.0)";
        if (op == "logp") return Rep("log2(abs(" + scalar(s[0]) + "))");
        // With x, y and w of the source: y of the result is x limited to zero from below, and z is
        // y to the power w, or zero unless x is above zero. x and w are 1.
        if (op == "lit")
            return "float4(1.0, max((" + s[0] + ").x, 0.0), (" + s[0] + ").x > 0.0 ? pow(max((" + s[0] +
                   ").y, 0.0), clamp((" + s[0] + ").w, -128.0, 128.0)) : 0.0, 1.0)";
        if (op == "dst")
            return "float4(1.0, (" + s[0] + ").y * (" + s[1] + ").y, (" + s[0] + ").z, (" + s[1] + ").w)";
        if (op == "sgn") return "sign(" + s[0] + ")";
        if (op == "add") return s[0] + " + " + s[1];
        if (op == "sub") return s[0] + " - " + s[1];
        if (op == "mul") return s[0] + " * " + s[1];
        if (op == "mad") return s[0] + " * " + s[1] + " + " + s[2];
        // lrp names the weight first and lerp takes it last, hence the reversed order: lrp r0, c0,
        // r1, r2 means c0 * r1 + (1 - c0) * r2.
        if (op == "lrp") return "lerp(" + s[2] + ", " + s[1] + ", " + s[0] + ")";
        if (op == "dp3") return Rep("dot((" + s[0] + ").xyz, (" + s[1] + ").xyz)");
        if (op == "dp4") return Rep("dot(" + s[0] + ", " + s[1] + ")");
        if (op == "dp2add") return Rep("dot((" + s[0] + ").xy, (" + s[1] + ").xy) + (" + s[2] + ").x");
        // The choice is made per component. The test is strict here, so exactly 0.5 takes the last
        // source, while cmp below takes its middle source for exactly 0.
        if (op == "cnd") return "((" + s[0] + ") > 0.5 ? " + s[1] + " : " + s[2] + ")";
        if (op == "cmp") return "((" + s[0] + ") >= 0.0 ? " + s[1] + " : " + s[2] + ")";
        if (op == "min" || op == "max") return op + "(" + s[0] + ", " + s[1] + ")";
        if (op == "rcp") return Rep("1.0 / " + scalar(s[0]));
        // rsq, log, logp and pow work on the magnitude, because the HLSL functions have no usable
        // result for negative input.
        if (op == "rsq") return Rep("rsqrt(abs(" + scalar(s[0]) + "))");
        if (op == "exp") return Rep("exp2(" + scalar(s[0]) + ")");
        if (op == "log") return Rep("log2(abs(" + scalar(s[0]) + "))");
        if (op == "pow") return Rep("pow(abs(" + scalar(s[0]) + "), " + scalar(s[1]) + ")");
        if (op == "frc") return "frac(" + s[0] + ")";
        if (op == "abs") return "abs(" + s[0] + ")";
        if (op == "nrm") return "float4(normalize((" + s[0] + ").xyz), 0.0)";
        if (op == "crs") return "float4(cross((" + s[0] + ").xyz, (" + s[1] + ").xyz), 0.0)";
        // The cosine goes to x and the sine to y, as the sincos instruction has it.
        if (op == "sincos") return "float4(cos(" + scalar(s[0]) + "), sin(" + scalar(s[0]) + "), 0.0, 0.0)";
        // An empty result sends Arithmetic on to MatrixValue. A name added to the arity table
        // therefore needs a value here unless it is a matrix product.
        return "";
    }

    // mRxC dst, src, cN: the dot products of src with C consecutive registers from cN.
    bool MatrixValue(const Instruction& ins, const std::string& op, const std::string& source,
                     std::string& value)
    {
        Operand m;
        // Arithmetic has already passed this operand through Source, so it is known to parse.
        ParseOperand(ins.line, ins.operands[2], m);
        if (m.negate || m.invert || !m.modifier.empty() || !m.swizzle.empty() ||
            (m.file != "c" && m.file != "r"))
            return Fail(ins.line, "\"" + op + "\" takes a plain register for its matrix");
        // The first digit is the number of vector components in each product, the second the
        // number of registers. In outline, m4x3 r0, v0, c4 gives float4(dot(v0, c4), dot(v0, c5),
        // dot(v0, c6), 0.0).
        int rows = op[1] - '0', columns = op[3] - '0';
        value = "float4(";
        for (int k = 0; k < 4; ++k)
        {
            Operand row = m;
            row.index = m.index + k;
            // Only the first register was checked by ParseOperand, so the following ones are
            // checked here: m4x4 with r30 reaches index 32 at k = 2 and fails.
            if (k < columns && row.index >= (m_vertex && m.file == "c" ? int(kVertexConstantCount) : 32))
                return Fail(ins.line, "the matrix of \"" + op + "\" runs past the registers");
            // Name is called for each row so that each register of the matrix is recorded and gets
            // its local.
            std::string part = k < columns ? "dot((" + source + ")" + (rows == 3 ? ".xyz" : "") + ", " +
                                                 Name(row) + (rows == 3 ? ".xyz" : "") + ")"
                                           : "0.0";
            value += (k ? ", " : "") + part;
        }
        value += ")";
        return true;
    }

    // The arity table holds the number of sources without the destination and also decides which
    // names exist. Operand 0 is the destination; the others are translated in order, combined into
    // one value and passed to Emit.
    bool Arithmetic(const Instruction& ins, const std::string& op)
    {
        static const std::map<std::string, size_t> arity = {
            {"mov", 1},  {"add", 2},  {"sub", 2},  {"mul", 2},    {"mad", 3},    {"lrp", 3},
            {"dp3", 2},  {"dp4", 2},  {"cnd", 3},  {"cmp", 3},    {"min", 2},    {"max", 2},
            {"rcp", 1},  {"rsq", 1},  {"exp", 1},  {"log", 1},    {"pow", 2},    {"frc", 1},
            {"abs", 1},  {"nrm", 1},  {"crs", 2},  {"dp2add", 3}, {"sincos", 1}, {"m4x4", 2},
            {"m4x3", 2}, {"m3x4", 2}, {"m3x2", 2}, {"m3x3", 2},   {"slt", 2},    {"sge", 2},
            {"expp", 1}, {"logp", 1}, {"lit", 1},  {"dst", 2},    {"sgn", 3},    {"mova", 1}};
        auto found = arity.find(op);
        if (found == arity.end()) return Fail(ins.line, "unknown instruction \"" + ins.op + "\"");
        size_t count = found->second;
        // The two extra operands are checked and recorded like other sources, but the value is
        // built from the first source alone. The form with one source is accepted as well.
        if (op == "sincos" && m_major == 2 && ins.operands.size() == 4)
            count = 3; // ps_2_0 names two constants
        std::string dest, mask;
        std::vector<std::string> s;
        if (!OperandCount(ins, op, 1 + count) || !Destination(ins.line, ins.operands[0], dest, mask))
            return false;
        for (size_t k = 1; k <= count; ++k)
        {
            std::string v;
            if (!Source(ins.line, ins.operands[k], v)) return false;
            s.push_back(v);
        }
        std::string value = ArithmeticValue(op, dest, s);
        if (value.empty() && !MatrixValue(ins, op, s[0], value)) return false;
        Emit(ins, dest, mask, value);
        return true;
    }

    // Takes the instruction by value because SplitModifiers writes saturate and scale into it.
    // Arithmetic comes last, since it reports a name nobody else has claimed as unknown.
    bool Translate(Instruction ins)
    {
        std::string op;
        if (!SplitModifiers(ins, op)) return false;
        // phase divides a ps_1_4 shader into two parts. HLSL has no such division, so the
        // statements of both simply follow each other in one body.
        if (op == "nop" || op == "phase") return true;
        if (op.compare(0, 3, "dcl") == 0) return Declare(ins, op);
        if (op == "def") return Define(ins, op);
        bool handled = false;
        // The result counts only when handled is set; otherwise the name goes on to Arithmetic.
        const bool ok = Texture(ins, op, handled);
        if (handled) return ok;
        return Arithmetic(ins, op);
    }

    // Writes samplers, helper, output struct, signature, locals and body in this order, because
    // HLSL needs a name declared before it is used. The vertex path branches off after the helper
    // and takes the text so far with it.
    std::string Assemble(const std::string& entry)
    {
        std::string out;
        for (int unit : m_samplers)
        {
            AsmSampler kind = m_declared.count(unit) ? m_declared[unit] : m_kinds[unit];
            const char* type = kind == AsmSampler::Cube     ? "samplerCUBE"
                               : kind == AsmSampler::Volume ? "sampler3D"
                                                            : "sampler2D";
            out += std::string(type) + " vn_asm_s" + std::to_string(unit) + " : register(s" +
                   std::to_string(unit) + ");\n";
        }
        if (m_replicate) out += "float4 " + entry + "_rep(float v) { return float4(v, v, v, v); }\n";
        if (m_vertex) return AssembleVertex(entry, out);
        if (m_major == 1) m_colours.insert(0); // r0 is the colour
        out += "struct vn_out_" + entry + "\n{\n";
        for (int c : m_colours)
            out += "    float4 c" + std::to_string(c) + " : COLOR" + std::to_string(c) + ";\n";
        if (m_depth) out += "    float depth : DEPTH;\n";
        out += "};\n";
        out += "vn_out_" + entry + " " + entry + "(";
        bool first = true;
        auto parameter = [&](const std::string& text)
        {
            out += (first ? "" : ", ") + text;
            first = false;
        };
        // Inputs: colours (saturated in ps_1_x), texture coordinates.
        for (int k = 0; k < 2; ++k)
            if (m_used.count("vn_v" + std::to_string(k)))
                parameter("float4 vn_in_v" + std::to_string(k) + " : COLOR" + std::to_string(k));
        // In ps_1_1 to ps_1_3 the coordinates come from the registers that tex, texcoord and
        // texkill recorded. From ps_1_4 on each t register in use is itself an input.
        for (int k = 0; k < 8; ++k)
            if (m_inputs.count(k) ||
                (m_used.count("vn_t" + std::to_string(k)) && !(m_major == 1 && m_minor < 4)))
                parameter("float4 vn_in_t" + std::to_string(k) + " : TEXCOORD" + std::to_string(k));
        out += ")\n{\n";
        // The cast sets each member to zero, so components that a write mask leaves out still have
        // a value.
        out += "    vn_out_" + entry + " vn_out = (vn_out_" + entry + ")0;\n";
        for (const std::string& n : m_used)
        {
            // Takes the name apart again: in "vn_c12" character 3 is the file letter c and the
            // number 12 starts at character 4.
            const char file = n[3];
            const int index = atoi(n.c_str() + 4);
            // Temporaries keep this value, as do the t registers of ps_1_1 to ps_1_3, which get
            // their content from the body.
            std::string init = "0.0";
            if (file == 'v')
                init = m_major == 1 ? "saturate(vn_in_" + n.substr(3) + ")" : "vn_in_" + n.substr(3);
            if (file == 't' && !(m_major == 1 && m_minor < 4)) init = "vn_in_" + n.substr(3);
            // A def value takes precedence over the constant array. In version 1 values from the
            // array are limited to the range -1 to 1.
            if (file == 'c')
                init = m_defined.count(index) ? m_defined[index]
                       : m_major == 1         ? "clamp(" + std::string(kPixelConstants) + "[" +
                                            std::to_string(index) + "], -1.0, 1.0)"
                                      : std::string(kPixelConstants) + "[" + std::to_string(index) + "]";
            out += "    float4 " + n + " = " + init + ";\n";
        }
        out += m_body;
        // Copied after the body, so the last value written to r0 becomes the colour.
        if (m_major == 1) out += "    vn_out.c0 = vn_r0;\n";
        out += "    return vn_out;\n}\n";
        return out;
    }

    // The vertex shader's function: its declared inputs, the outputs it writes.
    std::string AssembleVertex(const std::string& entry, std::string out)
    {
        // Without declarations (DirectX 8 style) the registers read have their fixed inputs.
        if (m_semantics.empty())
            for (int v : m_vertexInputs)
                m_semantics[v] = FixedInputRegister(DWORD(v)).semantic;
        // Once the text declares one input, each input it reads needs a declaration of its own.
        // The reading instruction is not remembered, so the message gives the first line of the
        // text. The empty string makes Run fail.
        for (int v : m_vertexInputs)
            if (!m_semantics.count(v))
            {
                Fail(m_firstLine, "v" + std::to_string(v) + " is read but not declared");
                return "";
            }
        out += "struct vn_out_" + entry + "\n{\n";
        // An output that the text never writes is missing from the struct. "d1" becomes a COLOR1
        // member and "t3" a TEXCOORD3 member.
        for (const std::string& f : m_outputs)
        {
            if (f == "pos")
                out += "    float4 pos : POSITION;\n";
            else if (f == "fog")
                out += "    float fog : FOG;\n";
            else if (f == "pts")
                out += "    float pts : PSIZE;\n";
            else
                out += "    float4 " + f + (f[0] == 'd' ? " : COLOR" : " : TEXCOORD") + f.substr(1) + ";\n";
        }
        out += "};\nvn_out_" + entry + " " + entry + "(";
        bool first = true;
        // Declared inputs become parameters even when the body does not read them. The map is
        // sorted, so they appear in register order.
        for (const auto& [v, semantic] : m_semantics)
        {
            out += std::string(first ? "" : ", ") + "float4 vn_in_v" + std::to_string(v) + " : " + semantic;
            first = false;
        }
        out += ")\n{\n    vn_out_" + entry + " vn_out = (vn_out_" + entry + ")0;\n";
        // For a vertex shader the set holds r, a and directly named c registers. The first two
        // start at zero; a constant takes its def value or else its array entry.
        for (const std::string& n : m_used)
        {
            const int index = atoi(n.c_str() + 4);
            std::string init = "0.0";
            if (n[3] == 'c')
                init = m_defined.count(index)
                           ? m_defined[index]
                           : std::string(kVertexConstants) + "[" + std::to_string(index) + "]";
            out += "    float4 " + n + " = " + init + ";\n";
        }
        return out + m_body + "    return vn_out;\n}\n";
    }

    const bool m_vertex;
    int m_firstLine = 0;
    std::set<int> m_vertexInputs;           // vN read
    std::map<int, std::string> m_semantics; // of the declared inputs
    std::set<std::string> m_outputs;        // "pos", "d0", "t1", "fog", "pts" written
    const AsmSampler (&m_kinds)[kAsmSamplers];
    std::string& m_log;
    int m_major = 0, m_minor = 0;
    std::string m_body;
    // Being a set, it gives each register one declaration however often the text uses it.
    std::set<std::string> m_used;       // registers read or written ("vn_r0")
    std::set<int> m_inputs, m_samplers; // texture coordinates read by ps_1_x tex ops; sampler units
    std::set<int> m_colours;            // oCn written
    // Set by a write to oDepth and by the first use of Rep.
    bool m_depth = false, m_replicate = false;
    std::string m_entry;
    std::map<int, std::string> m_defined; // def constants
    std::map<int, AsmSampler> m_declared; // dcl_2d / dcl_cube / dcl_volume
};
} // namespace

bool TranslateVertexAssembly(const std::string& text, const std::string& entry, int firstLine,
                             std::string& hlsl, std::string& log)
{
    // Only fills the reference member: Texture refuses the tex instructions in a vertex shader, so
    // no sampler is recorded and the kinds are not read.
    const AsmSampler none[kAsmSamplers] = {};
    return Translator(true, none, log).Run(text, entry, firstLine, hlsl);
}

// kinds gives the texture type of each sampler unit, which decides between tex2D, tex3D and
// texCUBE in the text.
bool TranslatePixelAssembly(const std::string& text, const std::string& entry,
                            const AsmSampler (&kinds)[kAsmSamplers], int firstLine, std::string& hlsl,
                            std::string& log)
{
    return Translator(false, kinds, log).Run(text, entry, firstLine, hlsl);
}
} // namespace vn_d3dx9
