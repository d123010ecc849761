// VertexShader.cpp - vs_1_1 (and the vs_2_0 token layout of the same instructions) translated
// into GLSL; the device's CreateVertexShader, SetVertexShader and GetVertexShader.
#include "d3d9/VertexShader.h"

#include <atomic>
#include <cstring>
#include <map>

#include "d3d9/Device.h"
#include "d3d9/FixedFunction.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Ids start at 1 and only count up, so a new shader never takes over the id of a destroyed one, as
// a reused address could. The atomic keeps ids distinct when shaders are made on several threads.
std::atomic<uint64_t> g_nextId{1};

// The end token is compared as a whole, but a comment only by its low 16 bits, because its upper
// half carries its length.
constexpr DWORD kEndToken = 0x0000FFFF;
constexpr DWORD kCommentOpcode = 0xFFFE;

// The values are the low 16 bits of an instruction token and are compared with the stream
// directly, so they must not be renumbered. A new opcode needs an entry in OperandCount and a case
// in Translator::Instruction.
enum Opcode : DWORD
{
    kNop = 0,
    kMov = 1,
    kAdd = 2,
    kSub = 3,
    kMad = 4,
    kMul = 5,
    kRcp = 6,
    kRsq = 7,
    kDp3 = 8,
    kDp4 = 9,
    kMin = 10,
    kMax = 11,
    kSlt = 12,
    kSge = 13,
    kExp = 14,
    kLog = 15,
    kLit = 16,
    kDst = 17,
    kLrp = 18,
    kFrc = 19,
    kM4x4 = 20,
    kM4x3 = 21,
    kM3x4 = 22,
    kM3x3 = 23,
    kM3x2 = 24,
    kDcl = 31,
    kCrs = 33,
    kExpp = 78,
    kLogp = 79,
    kDef = 81,
};

// Values as RegType puts them together from the two bit fields of an operand token.
enum RegisterType : DWORD
{
    kTemp = 0,
    kInput = 1,
    kConst = 2,
    kAddress = 3,
    kRastOut = 4,
    kAttrOut = 5,
    kTexCrdOut = 6,
};

// Operand tokens after the instruction token (1.x streams carry no length).
int OperandCount(DWORD op)
{
    // The destination counts as an operand: mad is one destination and three sources, def one
    // destination and four floats. -1 marks an opcode that Translate refuses, since without a
    // count it could not find the next instruction of a 1.x stream.
    switch (op)
    {
    case kNop: return 0;
    case kMov:
    case kRcp:
    case kRsq:
    case kExp:
    case kLog:
    case kLit:
    case kFrc:
    case kExpp:
    case kLogp: return 2;
    case kAdd:
    case kSub:
    case kMul:
    case kDp3:
    case kDp4:
    case kMin:
    case kMax:
    case kSlt:
    case kSge:
    case kDst:
    case kM4x4:
    case kM4x3:
    case kM3x4:
    case kM3x3:
    case kM3x2:
    case kCrs: return 3;
    case kMad:
    case kLrp: return 4;
    case kDcl: return 2;
    case kDef: return 5;
    default: return -1;
    }
}

// The type is split: bits 28-30 give its low three bits, bits 11-12 its upper two. For 0xC00F0000
// the top digit 0xC masked with 7 gives 4, kRastOut; with register number 0 that is oPos.
DWORD RegType(DWORD token)
{
    return ((token >> 28) & 7) | ((token >> 8) & 0x18);
}
DWORD RegNum(DWORD token)
{
    return token & 0x7FF;
}

// Turns one instruction after another into GLSL statements. Declarations and constants are
// collected in the maps, everything else is appended to code. Instruction builds an expression
// from Source strings and hands it to Write; both name registers through Register. The object
// serves one shader, as the first error sticks.
struct Translator
{
    std::map<DWORD, std::string> inputs; // register -> declaration
    std::map<DWORD, std::string> defs;   // constant register -> literal
    std::string code;
    std::string error;

    // The offset steps through consecutive registers for the rows of a matrix instruction and is
    // range-checked together with the register number.
    std::string Register(DWORD token, int offset, bool relative)
    {
        DWORD n = RegNum(token) + DWORD(offset);
        switch (RegType(token))
        {
        case kTemp: return n < 12 ? "r[" + std::to_string(n) + "]" : Fail("temporary register out of range");
        case kInput: return n < 16 ? "v" + std::to_string(n) : Fail("input register out of range");
        case kConst:
            // The index is known only when the shader runs, so it is clamped there instead of
            // checked here: with a0.x = 3, c10 reads c[13], and a sum below 0 reads c[0].
            if (relative) return "c[clamp(int(a0.x) + " + std::to_string(n) + ", 0, 255)]";
            if (n >= 256) return Fail("constant register out of range");
            // A constant set by def is written into the code as a literal, so values loaded into
            // the uniform array do not reach it. The def has to come before the instructions that
            // read it.
            if (defs.count(n)) return defs[n];
            return "c[" + std::to_string(n) + "]";
        case kAddress: return "a0";
        case kRastOut: return n == 0 ? "oPos" : n == 1 ? "oFog" : "oPts";
        case kAttrOut: return n < 2 ? "oD[" + std::to_string(n) + "]" : Fail("colour output out of range");
        case kTexCrdOut: return n < 8 ? "oT[" + std::to_string(n) + "]" : Fail("texture output out of range");
        default: return Fail("register type not supported");
        }
    }

    // Keeps the first error, which is the one reported. The returned text is a valid expression,
    // so callers can go on building their strings; Instruction looks at error at the end.
    std::string Fail(const char* why)
    {
        if (error.empty()) error = why;
        return "vec4(0.0)";
    }

    std::string Source(DWORD token, int offset = 0)
    {
        std::string reg = Register(token, offset, (token & 0x2000) != 0);
        DWORD type = RegType(token);
        // oFog and oPts are floats in the GLSL, so they are widened before a four-letter swizzle
        // is attached.
        if (type == kRastOut && RegNum(token) != 0) reg = "vec4(" + reg + ")";
        DWORD swizzle = (token >> 16) & 0xFF;
        std::string s = reg;
        // Two bits choose each component, x lowest: 0xE4 is 3,2,1,0 from the top, the identity,
        // and 0xFF gives .wwww.
        if (swizzle != 0xE4) // .xyzw
        {
            static const char kC[] = "xyzw";
            s += ".";
            for (int i = 0; i < 4; ++i)
                s += kC[(swizzle >> (2 * i)) & 3];
        }
        DWORD modifier = (token >> 24) & 0xF;
        // The parentheses let callers append a component selection such as .xyz to the negated
        // value and place it beside any operator.
        if (modifier == 1)
            s = "(-" + s + ")";
        else if (modifier != 0)
            Fail("source modifier not supported");
        return s;
    }

    void Write(DWORD dest, const std::string& value)
    {
        DWORD type = RegType(dest);
        std::string reg = Register(dest, 0, false);
        DWORD mask = (dest >> 16) & 0xF;
        bool saturate = (dest >> 20) & 1;
        std::string v = saturate ? "clamp(" + value + ", 0.0, 1.0)" : value;
        if (type == kRastOut && RegNum(dest) != 0) // oFog and oPts are scalars
        {
            // The scalar outputs take the x component of the result, whatever the write mask says.
            code += "    " + reg + " = (" + v + ").x;\n";
            return;
        }
        // Register converts a0.x with int(), which cuts toward zero. Flooring first makes -1.5
        // select -2 and not -1.
        if (type == kAddress) v = "floor(" + v + ")";
        // The full result goes into t before any component is stored, because the destination may
        // also be a source. In mov r0.xy, r0.yx a direct store of x would change the value then
        // read for y.
        code += "    t = " + v + ";\n";
        static const char kC[] = "xyzw";
        for (int i = 0; i < 4; ++i)
            if ((mask >> i) & 1) code += "    " + reg + "." + kC[i] + " = t." + kC[i] + ";\n";
    }

    // Maps the declared usage and usage index to the attribute location that vertex declarations
    // use too, so shader and vertex data meet without a lookup at link time. TEXCOORD3 gives
    // location 11, COLOR1 gives 6.
    void Declare(DWORD usageToken, DWORD dest)
    {
        if (RegType(dest) != kInput) return; // output declarations (vs_3_0) carry nothing we need
        DWORD usage = usageToken & 0x1F, index = (usageToken >> 16) & 0xF;
        int location = -1;
        switch (usage)
        {
        case D3DDECLUSAGE_POSITION: location = index == 0 ? int(kLocationPosition) : -1; break;
        case D3DDECLUSAGE_BLENDWEIGHT: location = int(kLocationBlendWeight); break;
        case D3DDECLUSAGE_BLENDINDICES: location = int(kLocationBlendIndices); break;
        case D3DDECLUSAGE_NORMAL: location = int(kLocationNormal); break;
        case D3DDECLUSAGE_PSIZE: location = int(kLocationPointSize); break;
        case D3DDECLUSAGE_TEXCOORD: location = index < 8 ? int(kLocationTexCoord0 + index) : -1; break;
        case D3DDECLUSAGE_TANGENT: location = int(kLocationTangent); break;
        case D3DDECLUSAGE_COLOR: location = index < 2 ? int(kLocationColor0 + index) : -1; break;
        default: break;
        }
        DWORD n = RegNum(dest);
        if (n >= 16)
        {
            Fail("input register out of range");
            return;
        }
        // An input with no location of ours reads as Direct3D's default (0, 0, 0, 1).
        inputs[n] = location < 0 ? ""
                                 : "layout(location = " + std::to_string(location) + ") in vec4 inV" +
                                       std::to_string(n) + ";\n";
    }

    // p points at the first operand, after the instruction token. Returns false for an unknown
    // opcode, with error left empty, or after any Fail; Translate words the message for the first
    // case.
    bool Instruction(DWORD op, const DWORD* p, int operands)
    {
        if (op == kDcl)
        {
            Declare(p[0], p[1]);
            return true;
        }
        if (op == kDef)
        {
            float f[4];
            // The four floats are stored as raw bits in the tokens after the destination. Nine
            // significant digits are enough to get the same float back from the text.
            memcpy(f, p + 1, sizeof f);
            char text[160];
            snprintf(text, sizeof text, "vec4(%.9g, %.9g, %.9g, %.9g)", double(f[0]), double(f[1]),
                     double(f[2]), double(f[3]));
            defs[RegNum(p[0])] = text;
            return true;
        }
        if (op == kNop) return true;
        DWORD dest = p[0];
        // Source i is operand 1 + i, since operand 0 is the destination.
        auto s = [&](int i, int offset = 0) { return Source(p[1 + i], offset); };
        // One dot product per row, the second source moving on one register each time: m4x3 with
        // v0 and c4 gives the dots of v0 with c4, c5 and c6, then 0.0. In the opcode names the
        // first digit is the columns and the second the rows, so the calls below pass them
        // swapped.
        auto matrix = [&](int rows, int columns)
        {
            std::string v = "vec4(";
            const char* dot = columns == 4 ? "dot(" : "dot(";
            for (int r = 0; r < 4; ++r)
            {
                if (r) v += ", ";
                if (r >= rows)
                {
                    v += "0.0";
                    continue;
                }
                if (columns == 4)
                    v += std::string(dot) + s(0) + ", " + s(1, r) + ")";
                else
                    v += std::string(dot) + s(0) + ".xyz, " + s(1, r) + ".xyz)";
            }
            return v + ")";
        };
        std::string v;
        switch (op)
        {
        case kMov: v = s(0); break;
        case kAdd: v = s(0) + " + " + s(1); break;
        case kSub: v = s(0) + " - " + s(1); break;
        case kMad: v = s(0) + " * " + s(1) + " + " + s(2); break;
        case kMul: v = s(0) + " * " + s(1); break;
        // The scalar instructions read w after the swizzle. A source written r0.x is encoded as
        // .xxxx, so w holds the chosen component.
        case kRcp: v = "vec4(1.0 / (" + s(0) + ").w)"; break;
        case kRsq: v = "vec4(inversesqrt(abs((" + s(0) + ").w)))"; break;
        case kDp3: v = "vec4(dot((" + s(0) + ").xyz, (" + s(1) + ").xyz))"; break;
        case kDp4: v = "vec4(dot(" + s(0) + ", " + s(1) + "))"; break;
        case kMin: v = "min(" + s(0) + ", " + s(1) + ")"; break;
        case kMax: v = "max(" + s(0) + ", " + s(1) + ")"; break;
        // Converting the bool vector gives 1.0 or 0.0 per component.
        case kSlt: v = "vec4(lessThan(" + s(0) + ", " + s(1) + "))"; break;
        case kSge: v = "vec4(greaterThanEqual(" + s(0) + ", " + s(1) + "))"; break;
        case kExp: v = "vec4(exp2((" + s(0) + ").w))"; break;
        case kLog: v = "vec4(log2(abs((" + s(0) + ").w)))"; break;
        case kExpp: v = "ExpP((" + s(0) + ").w)"; break;
        case kLogp: v = "vec4(log2(abs((" + s(0) + ").w)))"; break;
        case kLit: v = "Lit(" + s(0) + ")"; break;
        case kDst:
            v = "vec4(1.0, (" + s(0) + ").y * (" + s(1) + ").y, (" + s(0) + ").z, (" + s(1) + ").w)";
            break;
        // The first source is the blend factor, which mix takes last, and the second source is the
        // value at factor 1: 0.25, 8 and 4 give 5.
        case kLrp: v = "mix(" + s(2) + ", " + s(1) + ", " + s(0) + ")"; break;
        case kFrc: v = "fract(" + s(0) + ")"; break;
        case kM4x4: v = matrix(4, 4); break;
        case kM4x3: v = matrix(3, 4); break;
        case kM3x4: v = matrix(4, 3); break;
        case kM3x3: v = matrix(3, 3); break;
        case kM3x2: v = matrix(2, 3); break;
        case kCrs: v = "vec4(cross((" + s(0) + ").xyz, (" + s(1) + ").xyz), 0.0)"; break;
        default: return false;
        }
        (void)operands;
        Write(dest, v);
        return error.empty();
    }
};
} // namespace

bool VertexShader::Translate(const DWORD* tokens, std::vector<DWORD>& copy, std::string& body,
                             std::string& error)
{
    // The stream is read up to its end token, at most this many tokens (a shader of 1.x is short).
    constexpr size_t kMaxTokens = 65536;
    DWORD version = tokens[0];
    // The upper half marks a vertex shader and bits 8-15 hold the major version: 0xFFFE0101 is
    // 1.1. The minor version is not checked.
    if ((version & 0xFFFF0000) != 0xFFFE0000 || ((version >> 8) & 0xFF) < 1 || ((version >> 8) & 0xFF) > 2)
    {
        error = "not a vertex shader of version 1 or 2";
        return false;
    }
    // From version 2 on the instruction token holds its operand count in bits 24-27. It must equal
    // OperandCount, so an instruction with extra operand tokens is refused.
    bool lengths = ((version >> 8) & 0xFF) >= 2;
    Translator t;
    size_t i = 1;
    for (;;)
    {
        if (i >= kMaxTokens)
        {
            error = "no end token";
            return false;
        }
        DWORD token = tokens[i];
        if (token == kEndToken) break;
        DWORD op = token & 0xFFFF;
        if (op == kCommentOpcode)
        {
            i += 1 + ((token >> 16) & 0x7FFF);
            continue;
        }
        int operands = lengths ? int((token >> 24) & 0xF) : OperandCount(op);
        if (operands < 0 || OperandCount(op) < 0 || (lengths && operands != OperandCount(op)))
        {
            error = "instruction " + std::to_string(op) + " not supported";
            return false;
        }
        // The limit is tested first, so an instruction reaching past it is not translated.
        if (i + 1 + size_t(operands) >= kMaxTokens || !t.Instruction(op, tokens + i + 1, operands))
        {
            error = t.error.empty() ? "instruction " + std::to_string(op) + " not supported" : t.error;
            return false;
        }
        i += 1 + size_t(operands);
    }
    // The copy runs from the version token through the end token; GetFunction hands out exactly
    // this.
    copy.assign(tokens, tokens + i + 1);
    body.clear();
    for (const auto& [n, declaration] : t.inputs)
        body += declaration;
    // This marker separates the global input declarations from the statements of main. Source
    // searches for it and skips its 7 characters, so the two must change together.
    body += "//main\n";
    for (const auto& [n, declaration] : t.inputs)
        body += declaration.empty() ? "    vec4 v" + std::to_string(n) + " = vec4(0.0, 0.0, 0.0, 1.0);\n"
                                    : "    vec4 v" + std::to_string(n) + " = inV" + std::to_string(n) + ";\n";
    body += t.code;
    return true;
}

VertexShader::VertexShader(Device* device, std::vector<DWORD> tokens, std::string body)
    : Object(device, true), m_tokens(std::move(tokens)), m_body(std::move(body)), m_id(g_nextId++)
{
}

// Callers can ask for the size with data null, then call again with a buffer. A buffer that is too
// small fails and leaves *size as it was.
HRESULT VertexShader::GetFunction(void* data, UINT* size)
{
    if (!size) return D3DERR_INVALIDCALL;
    UINT bytes = UINT(m_tokens.size() * sizeof(DWORD));
    if (data)
    {
        if (*size < bytes) return D3DERR_INVALIDCALL;
        memcpy(data, m_tokens.data(), bytes);
    }
    *size = bytes;
    return D3D_OK;
}

// Wraps the stored body for one key: declarations before the marker go to global scope, statements
// after it into main between register setup and output writes. The same shader gives different
// text for keys with different varyings.
std::string VertexShader::Source(const FFKey& key) const
{
    size_t split = m_body.find("//main\n");
    std::string s = "#version 450 core\n";
    s += m_body.substr(0, split);
    s += FFVaryings(key, "out");
    s += "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };\n"
         "uniform vec4 c[256];\n"
         "uniform vec2 uHalfPixel;\n"
         "vec4 Lit(vec4 s) {\n"
         "    float power = clamp(s.w, -128.0, 128.0);\n"
         "    return vec4(1.0, max(s.x, 0.0), s.x > 0.0 ? pow(max(s.y, 0.0), power) : 0.0, 1.0);\n"
         "}\n"
         "vec4 ExpP(float x) { float f = floor(x); return vec4(exp2(f), x - f, exp2(x), 1.0); }\n"
         "void main() {\n"
         "    vec4 r[12];\n"
         "    for (int i = 0; i < 12; ++i) r[i] = vec4(0.0);\n"
         "    vec4 a0 = vec4(0.0);\n"
         "    vec4 t;\n"
         "    vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "    vec4 oD[2] = vec4[2](vec4(1.0), vec4(0.0));\n"
         "    vec4 oT[8];\n"
         "    for (int i = 0; i < 8; ++i) oT[i] = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "    float oFog = 1.0;\n"
         "    float oPts = 1.0;\n";
    s += m_body.substr(split + 7);
    // The offset is multiplied by w so that it survives the perspective divide unchanged: x = 2, w
    // = 4 and an offset of 0.01 give 2.04 / 4 = 0.51, which is 0.5 + 0.01.
    s += "    gl_Position = vec4(oPos.xy + uHalfPixel * oPos.w, oPos.zw);\n"
         "    gl_PointSize = max(oPts, 1.0);\n"
         "    vDiffuse = clamp(oD[0], 0.0, 1.0);\n";
    if (FFUsesSpecular(key)) s += "    vSpecular = clamp(oD[1], 0.0, 1.0);\n";
    // The output register is picked by the stage's coordinate set, the varying by the stage
    // number: stage 1 with set 0 writes vTexCoord1 from oT[0]. Stages without a sampler, or whose
    // coordinate varying has another number, write nothing.
    for (UINT i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampler && FFCoordinateVarying(key, i) == i)
            s += "    vTexCoord" + std::to_string(i) + " = oT[" + std::to_string(key.stages[i].coordSet) +
                 "]" + FFCoordinateSwizzle(key, i) + ";\n";
    if (key.vertexFog) s += "    vFog = clamp(oFog, 0.0, 1.0);\n";
    s += "}\n";
    return s;
}

} // namespace vn_d3d9
