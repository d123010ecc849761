// EffectAssembler.cpp - D3DXAssembleShader for vertex shaders, and the D3DX buffer object.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "d3dx9/EffectShader.h"
#include "win32/Bytes.h"

namespace
{
// Turns vertex shader assembly into Direct3D 9 shader tokens and provides the buffer object that
// carries tokens or error text to the caller. D3DXAssembleShader runs an Assembler over the
// source: each line loses its comments, is lower-cased and becomes tokens through Version or
// Statement, which use Register, Destination and Source for operands. The version must come first
// because it decides whether instruction tokens carry a length. Input registers that are read are
// remembered, so a shader without dcl_ lines gets its declarations inserted afterwards from the
// layout in FixedInputRegister.
class Buffer final : public VN_Counted<ID3DXBuffer>
{
public:
    explicit Buffer(size_t size) : m_bytes(size) {}
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return DWORD(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// Running out of memory is caught here and becomes E_OUTOFMEMORY, and the output is then left as
// the caller set it. The vector in Buffer starts zeroed, which a call without data relies on.
HRESULT MakeBuffer(const void* data, size_t size, LPD3DXBUFFER* out)
{
    try
    {
        Buffer* b = new Buffer(size);
        if (size && data) // D3DXCreateBuffer asks for a zeroed buffer (no data)
            memcpy(b->GetBufferPointer(), data, size);
        *out = b;
        return D3D_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

// An instruction's opcode and its number of source operands. The destination is not counted: mad
// has 3 sources and takes 4 operands.
struct OpInfo
{
    DWORD code;
    int sources;
};

// Keys are lower case because Run lower-cases each line, and have no _sat suffix because Statement
// removes it before the lookup.
const std::map<std::string, OpInfo>& Ops()
{
    static const std::map<std::string, OpInfo> ops = {
        {"nop", {0, 0}},   {"mov", {1, 1}},   {"add", {2, 2}},   {"sub", {3, 2}},   {"mad", {4, 3}},
        {"mul", {5, 2}},   {"rcp", {6, 1}},   {"rsq", {7, 1}},   {"dp3", {8, 2}},   {"dp4", {9, 2}},
        {"min", {10, 2}},  {"max", {11, 2}},  {"slt", {12, 2}},  {"sge", {13, 2}},  {"exp", {14, 1}},
        {"log", {15, 1}},  {"lit", {16, 1}},  {"dst", {17, 2}},  {"lrp", {18, 3}},  {"frc", {19, 1}},
        {"m4x4", {20, 2}}, {"m4x3", {21, 2}}, {"m3x4", {22, 2}}, {"m3x3", {23, 2}}, {"m3x2", {24, 2}},
        {"crs", {33, 2}},  {"expp", {78, 1}}, {"logp", {79, 1}},
    };
    return ops;
}

// Names are stored without their index: dcl_texcoord1 is split into texcoord and 1 before the
// lookup.
const std::map<std::string, DWORD>& Usages()
{
    static const std::map<std::string, DWORD> usages = {
        {"position", D3DDECLUSAGE_POSITION},
        {"blendweight", D3DDECLUSAGE_BLENDWEIGHT},
        {"blendindices", D3DDECLUSAGE_BLENDINDICES},
        {"normal", D3DDECLUSAGE_NORMAL},
        {"psize", D3DDECLUSAGE_PSIZE},
        {"texcoord", D3DDECLUSAGE_TEXCOORD},
        {"tangent", D3DDECLUSAGE_TANGENT},
        {"binormal", D3DDECLUSAGE_BINORMAL},
        {"color", D3DDECLUSAGE_COLOR},
        {"fog", D3DDECLUSAGE_FOG},
    };
    return usages;
}

// A register type is split over two places in a parameter token: its low three bits go to bits 28
// to 30, the next two to bits 11 and 12. Type 2 gives 0x20000000. Register yields types 0 to 6, so
// the second part stays zero here.
DWORD TypeBits(DWORD type)
{
    return ((type & 7) << 28) | ((type & 0x18) << 8);
}

class Assembler
{
public:
    // Complete only when Run has returned true; after a failure it can hold the tokens of earlier
    // lines.
    std::vector<DWORD> tokens;
    std::string errors;

    // Works line by line and stops at the first error. The tokens and flags are never reset, so
    // one Assembler serves one Run.
    bool Run(const std::string& text)
    {
        size_t start = 0;
        int line = 0;
        bool versioned = false;
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            // The last line may lack a newline; end is then the text size, and start moves past it
            // and ends the loop.
            if (end == std::string::npos) end = text.size();
            ++line;
            std::string l = text.substr(start, end - start);
            start = end + 1;
            // The text is cut at whichever marker stands first, since the second search sees the
            // line already shortened by the first.
            for (const char* comment : {";", "//"})
            {
                size_t at = l.find(comment);
                if (at != std::string::npos) l.resize(at);
            }
            std::string lower;
            for (char c : l)
                lower += char(tolower(static_cast<unsigned char>(c)));
            size_t first = lower.find_first_not_of(" \t\r");
            if (first == std::string::npos) continue;
            lower = lower.substr(first);
            while (!lower.empty() && isspace(static_cast<unsigned char>(lower.back())))
                lower.pop_back();
            // Blank and comment lines are counted but do not get this far, so an error names the
            // line of the statement itself.
            m_line = line;
            if (!versioned)
            {
                if (!Version(lower))
                    return Error("a vertex shader version (vs_1_1, vs.1.1, vs_2_0) must come first");
                versioned = true;
                continue;
            }
            if (!Statement(lower)) return false;
        }
        if (!versioned) return Error("no shader text");
        // This has to wait for the last statement, when it is known which inputs were read and
        // whether the text declares them. The end token must come after it.
        DeclareByUse();
        tokens.push_back(0x0000FFFF);
        return true;
    }

private:
    int m_line = 0;
    // True from major version 2 on, where Instruction puts an operand count into the token.
    bool m_lengths = false;
    bool m_declared = false;   // the text has dcl_ lines
    uint32_t m_inputsRead = 0; // input registers v0..v15 read

    // A DirectX 8 style shader declares no inputs: each input register it reads gets the input of
    // its number (FixedInputRegister).
    void DeclareByUse()
    {
        // A single dcl_ line turns this off for the whole shader, even for inputs the text leaves
        // undeclared.
        if (m_declared || !m_inputsRead) return;
        std::vector<DWORD> dcl;
        for (DWORD v = 0; v < 16; ++v)
            if (m_inputsRead >> v & 1)
            {
                // Three tokens per input: for v3 the dcl opcode, the usage NORMAL with index 0,
                // and 0x900F0003, which is the register with a full write mask.
                dcl.push_back(Instruction(31, 2));
                const vn_d3dx9::FixedInput& in = vn_d3dx9::FixedInputRegister(v);
                dcl.push_back(0x80000000u | in.usage | in.index << 16);
                dcl.push_back(0x80000000u | v | TypeBits(1) | 0xFu << 16);
            }
        tokens.insert(tokens.begin() + 1, dcl.begin(), dcl.end()); // after the version
    }

    // Returns false so that a caller can report and fail in one statement.
    bool Error(const std::string& what)
    {
        errors += "(" + std::to_string(m_line) + "): error: " + what + "\n";
        return false;
    }

    // Takes both the underscore and the dot spelling. vs_1_1 becomes 0xFFFE0101 and vs_2_0 becomes
    // 0xFFFE0200; vs_2_x is refused because sscanf finds no second number.
    bool Version(const std::string& s)
    {
        int major = 0, minor = 0;
        if (sscanf(s.c_str(), "vs_%d_%d", &major, &minor) != 2 &&
            sscanf(s.c_str(), "vs.%d.%d", &major, &minor) != 2)
            return false;
        if (major < 1 || major > 2 || minor < 0 || minor > 1) return false;
        m_lengths = major >= 2;
        tokens.push_back(0xFFFE0000u | DWORD(major) << 8 | DWORD(minor));
        return true;
    }

    // Commas inside brackets do not split, and white space is dropped throughout: "r0, c[a0.x +
    // 5]" gives "r0" and "c[a0.x+5]". An empty operand before a comma is kept and counts; one
    // after the last comma is not added.
    static void SplitOperands(const std::string& s, std::vector<std::string>& out)
    {
        std::string current;
        int depth = 0;
        for (char c : s)
        {
            if (c == '[') ++depth;
            if (c == ']') --depth;
            if (c == ',' && depth == 0)
            {
                out.push_back(current);
                current.clear();
            }
            else if (!isspace(static_cast<unsigned char>(c)))
                current += c;
        }
        if (!current.empty()) out.push_back(current);
    }

    // Register name -> type and number; a relative constant c[a0.x + n] sets relative.
    bool Register(const std::string& name, DWORD& type, DWORD& number, bool& relative)
    {
        relative = false;
        // Reads a decimal number that has to fill the rest of the name. The digit test comes first
        // because strtoul would also take blanks and a sign, and the end test refuses names such
        // as r1x.
        auto digits = [&](size_t from, DWORD& n)
        {
            if (from >= name.size() || !isdigit(static_cast<unsigned char>(name[from]))) return false;
            char* end = nullptr;
            n = DWORD(strtoul(name.c_str() + from, &end, 10));
            return *end == '\0';
        };
        // The position, fog and point size outputs share type 4 and are told apart by number.
        // Names are compared in lower case, as Run delivers them.
        if (name == "opos") return type = 4, number = 0, true;
        if (name == "ofog") return type = 4, number = 1, true;
        if (name == "opts") return type = 4, number = 2, true;
        if (name == "a0") return type = 3, number = 0, true;
        if (name.rfind("od", 0) == 0) return type = 5, digits(2, number) && number < 2;
        if (name.rfind("ot", 0) == 0) return type = 6, digits(2, number) && number < 8;
        if (name.rfind("c[", 0) == 0 && name.back() == ']')
        {
            // For "c[a0.x+5]" this is "a0.x+5"; dropping the address part and the plus sign leaves
            // 5. "c[a0.x]" keeps number 0, and "c[7]" is read like plain c7.
            std::string inside = name.substr(2, name.size() - 3);
            type = 2;
            number = 0;
            if (inside.rfind("a0.x", 0) == 0)
            {
                relative = true;
                inside = inside.substr(4);
                if (inside.empty()) return true;
                if (inside[0] != '+') return false;
                inside = inside.substr(1);
            }
            char* end = nullptr;
            number = DWORD(strtoul(inside.c_str(), &end, 10));
            return !inside.empty() && *end == '\0' && number < 256;
        }
        switch (name[0])
        {
        case 'r': type = 0; return digits(1, number) && number < 12;
        case 'v': type = 1; return digits(1, number) && number < 16;
        case 'c': type = 2; return digits(1, number) && number < 256;
        default: return false;
        }
    }

    // A component letter (x, y, z, w or r, g, b, a) as its number; -1 for another character.
    static int Component(char c)
    {
        // The guard keeps out the null character, which strchr would find at the end of the
        // string. The letters r, g, b and a sit at 4 to 7, so % 4 maps them to 0 to 3.
        const char* at = c ? strchr("xyzwrgba", c) : nullptr;
        return at ? int(at - "xyzwrgba") % 4 : -1;
    }

    bool Destination(const std::string& text, bool saturate, DWORD& token)
    {
        std::string name = text, mask;
        size_t dot = text.rfind('.');
        // The last dot starts a mask only if no bracket closes after it; in "c[a0.x]" it belongs
        // to the address register.
        if (dot != std::string::npos && text.find(']', dot) == std::string::npos)
            name = text.substr(0, dot), mask = text.substr(dot + 1);
        DWORD type, number;
        bool relative;
        // Inputs (type 1) and constants (type 2) can only be read, and a relative register is no
        // target either.
        if (!Register(name, type, number, relative) || relative || type == 1 || type == 2)
            return Error("bad destination register \"" + text + "\"");
        DWORD bits = 0;
        if (mask.empty()) bits = 0xF;
        for (char c : mask)
        {
            const int component = Component(c);
            if (component < 0) return Error("bad write mask \"" + mask + "\"");
            bits |= 1u << component;
        }
        // r0.xz sets mask bits 0 and 2 and gives 0x80050000; with _sat bit 20 is added, giving
        // 0x80150000.
        token = 0x80000000u | number | TypeBits(type) | bits << 16 | (saturate ? 1u << 20 : 0);
        return true;
    }

    bool Source(const std::string& text, DWORD& token)
    {
        std::string t = text;
        bool negate = !t.empty() && t[0] == '-';
        if (negate) t = t.substr(1);
        std::string name = t, swizzle;
        size_t dot = t.rfind('.');
        if (dot != std::string::npos && t.find(']', dot) == std::string::npos)
            name = t.substr(0, dot), swizzle = t.substr(dot + 1);
        DWORD type, number;
        bool relative;
        if (!Register(name, type, number, relative) || (type >= 4 && type != 3))
            return Error("bad source register \"" + text + "\"");
        // Noted for DeclareByUse. Register has limited number to 15, so the shift fits the 32
        // bits.
        if (type == 1) m_inputsRead |= 1u << number;
        // The identity swizzle, two bits per component: x, y, z, w as 0, 1, 2, 3 from the lowest
        // bits up.
        DWORD sw = 0xE4;
        if (!swizzle.empty())
        {
            if (swizzle.size() > 4) return Error("bad swizzle \"" + swizzle + "\"");
            sw = 0;
            for (size_t i = 0; i < 4; ++i)
            {
                // A short swizzle repeats its last letter: .xy is read as x, y, y, y and gives
                // 0x54, while .wzyx gives 0x1B.
                const int component = Component(swizzle[std::min(i, swizzle.size() - 1)]);
                if (component < 0) return Error("bad swizzle \"" + swizzle + "\"");
                sw |= DWORD(component) << (2 * i);
            }
        }
        // c5 gives 0xA0E40005, and -c5 sets bit 24 as well, giving 0xA1E40005.
        token = 0x80000000u | number | TypeBits(type) | sw << 16 | (negate ? 1u << 24 : 0) |
                (relative ? 0x2000u : 0);
        return true;
    }

    // The operand count goes in from bit 24, for version 2 only: mov is 0x00000001 in vs_1_1 and
    // 0x02000001 in vs_2_0.
    DWORD Instruction(DWORD code, int operands) const
    {
        return code | (m_lengths ? DWORD(operands) << 24 : 0);
    }

    // Takes one trimmed, lower-cased line after the version. The dcl_ and def forms are tested
    // before the table lookup because they lay out their tokens differently.
    bool Statement(const std::string& s)
    {
        size_t space = s.find_first_of(" \t");
        std::string op = s.substr(0, space);
        std::string rest = space == std::string::npos ? "" : s.substr(space + 1);
        std::vector<std::string> operands;
        SplitOperands(rest, operands);
        if (op.rfind("dcl_", 0) == 0)
        {
            m_declared = true;
            std::string usage = op.substr(4);
            DWORD index = 0;
            size_t digit = usage.find_first_of("0123456789");
            if (digit != std::string::npos)
            {
                index = DWORD(atoi(usage.c_str() + digit));
                usage.resize(digit);
            }
            auto it = Usages().find(usage);
            DWORD type, number;
            bool relative;
            if (it == Usages().end() || operands.size() != 1 || index > 15)
                return Error("bad declaration \"" + s + "\"");
            // A mask on the declared register, as in v0.xyz, is dropped; the token below has the
            // full mask.
            std::string reg = operands[0].substr(0, operands[0].find('.'));
            if (!Register(reg, type, number, relative) || type != 1)
                return Error("a declaration names an input register");
            tokens.push_back(Instruction(31, 2));
            tokens.push_back(0x80000000u | it->second | index << 16);
            tokens.push_back(0x80000000u | number | TypeBits(type) | 0xFu << 16);
            return true;
        }
        if (op == "def")
        {
            DWORD type, number;
            bool relative;
            // The count is tested first, so operands[0] exists when Register looks at it.
            if (operands.size() != 5 || !Register(operands[0], type, number, relative) || type != 2 ||
                relative)
                return Error("def takes a constant register and four numbers");
            tokens.push_back(Instruction(81, 5));
            tokens.push_back(0x80000000u | number | TypeBits(type) | 0xFu << 16);
            for (int i = 1; i <= 4; ++i)
            {
                char* end = nullptr;
                // The whole operand has to be a number: 1.0f is refused because strtof stops at
                // the f.
                float f = strtof(operands[size_t(i)].c_str(), &end);
                if (end == operands[size_t(i)].c_str() || *end != '\0')
                    return Error("bad number \"" + operands[size_t(i)] + "\"");
                tokens.push_back(pl_FloatBits(f));
            }
            return true;
        }
        bool saturate = false;
        // The size test keeps op.size() - 4 from wrapping on short names.
        if (op.size() > 4 && op.compare(op.size() - 4, 4, "_sat") == 0)
            saturate = true, op.resize(op.size() - 4);
        auto it = Ops().find(op);
        if (it == Ops().end()) return Error("unknown instruction \"" + op + "\"");
        int sources = it->second.sources;
        // nop returns before the operand count is checked and writes a single token.
        if (it->second.code == 0)
        {
            tokens.push_back(Instruction(0, 0));
            return true;
        }
        if (int(operands.size()) != sources + 1)
            return Error("\"" + op + "\" takes " + std::to_string(sources + 1) + " operands");
        DWORD dest;
        if (!Destination(operands[0], saturate, dest)) return false;
        tokens.push_back(Instruction(it->second.code, sources + 1));
        tokens.push_back(dest);
        for (int i = 1; i <= sources; ++i)
        {
            DWORD src;
            if (!Source(operands[size_t(i)], src)) return false;
            tokens.push_back(src);
        }
        return true;
    }
};
} // namespace

// Gives the usage, index and semantic for an input register of a shader without declarations. The
// position in the table is the register number, so entries must keep their order: v3 is the normal
// and v7 the first texture coordinate. A number of 16 or more falls back to entry 0.
const vn_d3dx9::FixedInput& vn_d3dx9::FixedInputRegister(DWORD v)
{
    static const FixedInput layout[16] = {{D3DDECLUSAGE_POSITION, 0, "POSITION0"},
                                          {D3DDECLUSAGE_BLENDWEIGHT, 0, "BLENDWEIGHT0"},
                                          {D3DDECLUSAGE_BLENDINDICES, 0, "BLENDINDICES0"},
                                          {D3DDECLUSAGE_NORMAL, 0, "NORMAL0"},
                                          {D3DDECLUSAGE_PSIZE, 0, "PSIZE0"},
                                          {D3DDECLUSAGE_COLOR, 0, "COLOR0"},
                                          {D3DDECLUSAGE_COLOR, 1, "COLOR1"},
                                          {D3DDECLUSAGE_TEXCOORD, 0, "TEXCOORD0"},
                                          {D3DDECLUSAGE_TEXCOORD, 1, "TEXCOORD1"},
                                          {D3DDECLUSAGE_TEXCOORD, 2, "TEXCOORD2"},
                                          {D3DDECLUSAGE_TEXCOORD, 3, "TEXCOORD3"},
                                          {D3DDECLUSAGE_TEXCOORD, 4, "TEXCOORD4"},
                                          {D3DDECLUSAGE_TEXCOORD, 5, "TEXCOORD5"},
                                          {D3DDECLUSAGE_TEXCOORD, 6, "TEXCOORD6"},
                                          {D3DDECLUSAGE_TEXCOORD, 7, "TEXCOORD7"},
                                          {D3DDECLUSAGE_POSITION, 1, "POSITION1"}};
    return layout[v < 16 ? v : 0];
}

HRESULT D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    return MakeBuffer(nullptr, size, buffer);
}

// The flags argument is ignored. shader is required and errors is optional; both are cleared
// before the arguments are checked.
HRESULT D3DXAssembleShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                           DWORD, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors)
{
    if (shader) *shader = nullptr;
    if (errors) *errors = nullptr;
    if (!source || !shader) return D3DERR_INVALIDCALL;
    Assembler a;
    bool ok;
    // A macro list whose first Name is null is an empty list and is accepted.
    if ((defines && defines[0].Name) || include)
    {
        a.errors = "(0): error: macros and includes are not supported by this assembler\n";
        ok = false;
    }
    else
        ok = a.Run(std::string(source, length));
    if (!ok)
    {
        // The extra byte keeps the terminating null, so the message can be read as a C string.
        if (errors) MakeBuffer(a.errors.c_str(), a.errors.size() + 1, errors);
        return D3DERR_INVALIDCALL;
    }
    return MakeBuffer(a.tokens.data(), a.tokens.size() * sizeof(DWORD), shader);
}
