// EffectShaderCalls.cpp - the shader calls of D3DX beside the effect object: input semantics of
// a compiled function, D3DXCompileShader (vs_, ps_ and tx_1_0 profiles) and the helpers the
// effect shares (type shapes, tagged functions, error buffers, compile arguments).
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "d3dx9/EffectCompile.h"
#include "d3dx9/EffectInternal.h"
#include "d3dx9/EffectParse.h"
#include "d3dx9/EffectPreprocess.h"
#include "win32/Debug.h"

namespace vn_d3dx9
{
// Fills v from an HLSL type name and returns false for a name it doesn't know. Scalars set only
// the type, so cls, rows and columns must come in holding the scalar shape. A false return can
// still have changed v.type, as "floatfoo" does.
bool TypeShape(const std::string& t, TypeShapeOf& v)
{
    // Matches one scalar name, bare or with a size suffix of 1 to 4. "float3" becomes a vector of
    // 3 columns, "float4x3" a matrix of 4 rows and 3 columns; "float5" or "float3x" is refused.
    auto base = [&](const char* prefix, D3DXPARAMETER_TYPE type)
    {
        size_t n = strlen(prefix);
        if (t.compare(0, n, prefix) != 0) return false;
        std::string rest = t.substr(n);
        v.type = type;
        if (rest.empty()) return true;
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4')
        {
            v.cls = D3DXPC_VECTOR, v.columns = UINT(rest[0] - '0');
            return true;
        }
        if (rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' && rest[0] <= '4' && rest[2] >= '1' &&
            rest[2] <= '4')
        {
            v.cls = D3DXPC_MATRIX_COLUMNS, v.rows = UINT(rest[0] - '0'), v.columns = UINT(rest[2] - '0');
            return true;
        }
        return false;
    };
    if (t == "matrix")
        return v.cls = D3DXPC_MATRIX_COLUMNS, v.type = D3DXPT_FLOAT, v.rows = v.columns = 4, true;
    if (t == "vector") return v.cls = D3DXPC_VECTOR, v.type = D3DXPT_FLOAT, v.columns = 4, true;
    if (t == "string") return v.cls = D3DXPC_OBJECT, v.type = D3DXPT_STRING, true;
    // The comparison is exact and case matters, so the spellings in use are listed one by one. An
    // object type sets cls and type and leaves rows and columns alone.
    static const struct
    {
        const char* name;
        D3DXPARAMETER_TYPE type;
    } objects[] = {
        {"texture", D3DXPT_TEXTURE},         {"texture1D", D3DXPT_TEXTURE1D},
        {"texture2D", D3DXPT_TEXTURE2D},     {"texture3D", D3DXPT_TEXTURE3D},
        {"textureCUBE", D3DXPT_TEXTURECUBE}, {"sampler", D3DXPT_SAMPLER},
        {"sampler1D", D3DXPT_SAMPLER1D},     {"sampler2D", D3DXPT_SAMPLER2D},
        {"sampler3D", D3DXPT_SAMPLER3D},     {"samplerCUBE", D3DXPT_SAMPLERCUBE},
        {"Texture", D3DXPT_TEXTURE},         {"Texture2D", D3DXPT_TEXTURE2D},
        {"Texture3D", D3DXPT_TEXTURE3D},     {"TextureCube", D3DXPT_TEXTURECUBE},
        {"SamplerState", D3DXPT_SAMPLER},    {"samplerCube", D3DXPT_SAMPLERCUBE},
        {"TEXTURE", D3DXPT_TEXTURE},         {"vertexshader", D3DXPT_VERTEXSHADER},
        {"pixelshader", D3DXPT_PIXELSHADER}, {"VertexShader", D3DXPT_VERTEXSHADER},
        {"PixelShader", D3DXPT_PIXELSHADER},
    };
    for (const auto& o : objects)
        if (t == o.name) return v.cls = D3DXPC_OBJECT, v.type = o.type, true;
    // half and double count as float, and uint and dword as int, since a parameter keeps only
    // these coarse types. No prefix here starts another, so the order of the calls doesn't matter.
    return base("float", D3DXPT_FLOAT) || base("half", D3DXPT_FLOAT) || base("double", D3DXPT_FLOAT) ||
           base("int", D3DXPT_INT) || base("uint", D3DXPT_INT) || base("bool", D3DXPT_BOOL) ||
           base("dword", D3DXPT_INT);
}

// D3DDECLUSAGE of a semantic name without its index; -1 when unknown.
int UsageOf(const std::string& s)
{
    // The position in this list is the returned value, so the order must stay that of
    // D3DDECLUSAGE: POSITION is 0, TEXCOORD 5, COLOR 10.
    static const char* const names[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL",     "PSIZE",
                                        "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                        "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};
    for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i)
        if (s == names[i]) return i;
    return -1;
}

// The vertex inputs of compiled GLSL ("a_TEXCOORD0") as the tagged function of a pass.
std::vector<DWORD> InputFunction(const std::string& glsl, bool vertex)
{
    // Layout: the tag, the number of inputs, then a usage and index pair for each input.
    // D3DXGetShaderInputSemantics reads it back. A pixel function stays at the tag and a count of
    // 0.
    std::vector<DWORD> f{kFunctionTag, 0};
    if (!vertex) return f;
    for (size_t p = glsl.find(" a_"); p != std::string::npos; p = glsl.find(" a_", p + 1))
    {
        size_t lineStart = glsl.rfind('\n', p);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::string line = glsl.substr(lineStart, p - lineStart);
        // Only declarations count. The text before the name must hold "in " and no '=', which
        // passes over the places in the body where an input is read into something.
        if (line.find("in ") == std::string::npos || line.find('=') != std::string::npos) continue;
        size_t end = p + 3;
        while (end < glsl.size() && (isalnum(static_cast<unsigned char>(glsl[end])) || glsl[end] == '_'))
            ++end;
        std::string semantic = glsl.substr(p + 3, end - p - 3);
        // Splits the name from its index: "TEXCOORD3" gives digits = 8, usage 5 and index 3.
        // Without digits, as in "POSITION", strtoul reads an empty string and the index is 0.
        // Names UsageOf doesn't know are left out of the count.
        size_t digits = semantic.find_last_not_of("0123456789") + 1;
        int usage = UsageOf(semantic.substr(0, digits));
        if (usage < 0) continue;
        f.push_back(DWORD(usage));
        f.push_back(DWORD(strtoul(semantic.c_str() + digits, nullptr, 10)));
        ++f[1];
    }
    return f;
}

// Rewrites vertex GLSL so that its v_ outputs are all vec4, by renaming main and adding a new one
// that copies the narrow values out. glsl is replaced only at the very end, so it is unchanged
// after a failure or when nothing needs widening.
bool WidenForFixedPixels(std::string& glsl, std::string& log)
{
    auto word = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // The handed-on declarations and writes are marked "@" while the reads and writes of the
    // widened outputs are renamed (no GLSL name holds an '@').
    std::string text, after;
    std::vector<std::string> widened;
    for (size_t i = 0; i < glsl.size();)
    {
        const size_t eol = std::min(glsl.find('\n', i), glsl.size());
        const std::string line = glsl.substr(i, eol - i);
        i = eol + 1;
        const size_t out = line.find("out "), name = line.find(" v_");
        // Takes only plain declarations such as "out vec2 v_TEXCOORD0;". A parenthesis or '='
        // marks a function or an assignment, and such lines are copied as they are. An empty line
        // fails the first test, so back() is not reached on it.
        if (out == std::string::npos || name == std::string::npos || name < out || line.back() != ';' ||
            line.find('(') != std::string::npos || line.find('=') != std::string::npos)
        {
            text += line + "\n";
            continue;
        }
        const std::string type = line.substr(out + 4, name - out - 4);
        // Drops the leading space and the final ';', leaving "v_TEXCOORD0". The error message
        // below cuts the "v_" as well.
        const std::string varying = line.substr(name + 1, line.size() - name - 2);
        // Floats, integers and booleans of one to four components (Direct3D's output registers
        // hold any of them as floats).
        const bool scalar = type == "float" || type == "int" || type == "uint" || type == "bool";
        // Accepts vec2 to vec4 and the same with an i, u or b in front. The last character is then
        // the component count, so "ivec3" gives 3; matrices and structures give 0 and are refused.
        const bool vector = type.size() >= 4 && type.compare(type.size() - 4, 3, "vec") == 0 &&
                            (type.size() == 4 || (type.size() == 5 && strchr("iub", type[0]))) &&
                            type.back() >= '2' && type.back() <= '4';
        const int components = scalar ? 1 : vector ? type.back() - '0' : 0;
        if (!components || varying.find('[') != std::string::npos)
        {
            log += "error: the vertex shader output " + varying.substr(2) + " (" + type +
                   ") cannot be read by the fixed-function pixel side\n";
            return false;
        }
        if (type == "vec4")
        {
            text += line + "\n";
            continue;
        }
        // Written at its own size and type, handed on as four float components filled with
        // (0, 0, 0, 1), interpolated as the fixed-function side reads it.
        std::string qualifiers = line.substr(0, out);
        // GLSL needs flat on integer outputs, but the vec4 that replaces them is a float and has
        // to be interpolated, so the qualifier goes.
        if (const size_t flat = qualifiers.find("flat "); flat != std::string::npos)
            qualifiers.erase(flat, 5);
        // The old name becomes a plain global and the marked name the real output. For a vec2
        // v_TEXCOORD0 the copy line ends up as "v_TEXCOORD0 = vec4(vn_wide_v_TEXCOORD0, 0.0,
        // 1.0);".
        text += type + " " + varying + ";\n" + qualifiers + "out vec4 @" + varying + ";\n";
        after += "    @" + varying + " = vec4(" + varying;
        for (int c = components; c < 4; ++c)
            after += c == 3 ? ", 1.0" : ", 0.0";
        after += ");\n";
        widened.push_back(varying);
    }
    if (widened.empty()) return true;
    const size_t main = text.find("void main()");
    if (main == std::string::npos)
    {
        log += "error: the vertex shader has no main function\n";
        return false;
    }
    // The old body becomes a function called by the new main, so the copies run after it even when
    // the body leaves through an early return.
    text.replace(main, 11, "void vn_wide_main()");
    text += "\nvoid main()\n{\n    vn_wide_main();\n" + after + "}\n";
    std::string renamed;
    for (size_t k = 0; k < text.size();)
    {
        if (text[k] == '@')
        {
            ++k;
            continue;
        }
        // Whole words are compared, so v_TEXCOORD1 is not found inside v_TEXCOORD10. A word right
        // after '@' fails this test and is copied character by character, which keeps the output's
        // public name.
        if (word(text[k]) && (k == 0 || (!word(text[k - 1]) && text[k - 1] != '@')))
        {
            size_t e = k;
            while (e < text.size() && word(text[e]))
                ++e;
            const std::string w = text.substr(k, e - k);
            const bool own = std::find(widened.begin(), widened.end(), w) != widened.end();
            renamed += own ? "vn_wide_" + w : w;
            k = e;
            continue;
        }
        renamed += text[k++];
    }
    glsl = renamed;
    return true;
}

// Hands the log to the caller as a zero-terminated buffer, hence the extra byte. The caller owns
// the buffer; a null errors means the messages are not wanted.
void GiveErrors(const std::string& log, LPD3DXBUFFER* errors)
{
    if (!errors) return;
    *errors = nullptr;
    if (SUCCEEDED(D3DXCreateBuffer(DWORD(log.size() + 1), errors)))
        memcpy((*errors)->GetBufferPointer(), log.c_str(), log.size() + 1);
}

namespace
{
bool IsWordChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text of [open, close) split at the commas outside brackets.
std::vector<std::string> SplitTopLevel(const std::string& s)
{
    std::vector<std::string> out;
    int depth = 0;
    std::string current;
    for (char c : s)
    {
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0)
        {
            out.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // A blank last piece is dropped, so an empty parameter list gives no entries instead of one
    // without a name.
    if (current.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(current);
    return out;
}

// Finds word only where no letter, digit or underscore touches it: "uniform" is not found in
// "uniform_scale".
bool HasWord(const std::string& s, const char* word)
{
    size_t n = strlen(word);
    for (size_t p = s.find(word); p != std::string::npos; p = s.find(word, p + 1))
        if ((p == 0 || !IsWordChar(s[p - 1])) && (p + n >= s.size() || !IsWordChar(s[p + n]))) return true;
    return false;
}

// The name a parameter declares: the last word before its semantic, array size or default.
std::string ParameterName(const std::string& declaration)
{
    size_t end = declaration.find_first_of(":=[");
    std::string head = declaration.substr(0, end);
    size_t last = head.find_last_not_of(" \t\r\n");
    if (last == std::string::npos) return std::string();
    size_t first = last;
    while (first > 0 && IsWordChar(head[first - 1]))
        --first;
    return head.substr(first, last - first + 1);
}
} // namespace

// Binds the arguments of a compile statement to the uniform parameters of entry by appending a
// wrapper to hlsl and renaming entry to it. With the argument 0.5, "float4 PS(float2 uv :
// TEXCOORD0, uniform float k) : COLOR" gets a wrapper that takes only uv and returns PS(uv,
// (0.5)). Both strings are changed only on success.
bool BindArguments(std::string& hlsl, std::string& entry, const std::vector<std::string>& arguments,
                   std::string& log)
{
    // The definition: "<type> entry(<parameters>) [: semantic] {".
    for (size_t p = hlsl.find(entry); p != std::string::npos; p = hlsl.find(entry, p + 1))
    {
        if ((p > 0 && IsWordChar(hlsl[p - 1])) ||
            (p + entry.size() < hlsl.size() && IsWordChar(hlsl[p + entry.size()])))
            continue;
        size_t open = hlsl.find_first_not_of(" \t\r\n", p + entry.size());
        if (open == std::string::npos || hlsl[open] != '(') continue;
        int depth = 0;
        size_t close = open;
        for (; close < hlsl.size(); ++close)
            if (hlsl[close] == '(')
                ++depth;
            else if (hlsl[close] == ')' && --depth == 0)
                break;
        if (close >= hlsl.size()) continue;
        // A '{' before any ';' tells the definition from a prototype or a call statement, for
        // which the search goes on.
        size_t brace = hlsl.find_first_of("{;", close);
        if (brace == std::string::npos || hlsl[brace] != '{') continue;
        // The return type: the words before the name, back to the previous declaration.
        size_t typeStart = hlsl.find_last_of(";}", p);
        typeStart = typeStart == std::string::npos ? 0 : typeStart + 1;
        std::string returnType = hlsl.substr(typeStart, p - typeStart);
        size_t a = returnType.find_first_not_of(" \t\r\n");
        returnType = a == std::string::npos ? std::string() : returnType.substr(a);
        if (returnType.empty()) continue;
        std::string after = hlsl.substr(close + 1, brace - close - 1); // ": COLOR"
        std::vector<std::string> parameters = SplitTopLevel(hlsl.substr(open + 1, close - open - 1));
        std::string kept, call;
        size_t next = 0;
        for (const std::string& parameter : parameters)
        {
            std::string name = ParameterName(parameter);
            if (!call.empty()) call += ", ";
            // Arguments go to the uniform parameters in order, whatever ordinary parameters stand
            // between them. The parentheses keep an argument that is an expression in one piece.
            if (HasWord(parameter, "uniform") && next < arguments.size())
                call += "(" + arguments[next++] + ")";
            else if (HasWord(parameter, "uniform"))
            {
                log += "error: " + entry + " takes more arguments than the compile statement gives\n";
                return false;
            }
            else
            {
                if (!kept.empty()) kept += ", ";
                // Kept with its whole declaration, since its semantic and any in or out qualifier
                // must appear on the wrapper, which is now the entry point.
                kept += parameter;
                call += name;
            }
        }
        if (next < arguments.size())
        {
            log += "error: " + entry + " takes fewer arguments than the compile statement gives\n";
            return false;
        }
        // Makes each wrapper's name unique, so one function can be bound several times in the same
        // text with different arguments. It is atomic because the count is shared by all callers
        // in the process.
        static std::atomic<unsigned> counter{0};
        std::string bound = "vn_bound_" + entry + "_" + std::to_string(++counter);
        bool isVoid = HasWord(returnType, "void");
        hlsl += "\n" + returnType + " " + bound + "(" + kept + ")" + after + "\n{\n    " +
                (isVoid ? "" : "return ") + entry + "(" + call + ");\n}\n";
        entry = bound;
        return true;
    }
    log += "error: entry point \"" + entry + "\" not found\n";
    return false;
}
} // namespace vn_d3dx9

using namespace vn_d3dx9;

// Reads the inputs from either of two forms: the tagged list made by InputFunction or assembled
// vertex shader tokens. semantics may be null to get just the count; otherwise it must have room
// for every input, as no capacity is passed. count is written only on success.
HRESULT D3DXGetShaderInputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count)
{
    if (!function || !count) return D3DERR_INVALIDCALL;
    UINT n = 0;
    if (function[0] == kFunctionTag)
    {
        for (UINT i = 0; i < function[1]; ++i, ++n)
            if (semantics) semantics[n] = {function[2 + 2 * i], function[3 + 2 * i]};
        *count = n;
        return D3D_OK;
    }
    // Assembled vertex shader tokens: the dcl instructions, up to the end token.
    if ((function[0] & 0xFFFF0000u) != 0xFFFE0000u) return D3DERR_INVALIDCALL;
    // The limit ends the walk if no end token turns up.
    for (size_t i = 1; i < 65536 && function[i] != 0x0000FFFFu; ++i)
    {
        DWORD token = function[i];
        if ((token & 0xFFFFu) == 0xFFFEu) // comment: skip its length
        {
            i += (token >> 16) & 0x7FFFu;
            continue;
        }
        if (token & 0x80000000u) continue; // a parameter token
        // Opcode 0x1F is dcl, followed by a usage token and a register token. The usage sits in
        // the low five bits and its index in bits 16 to 19, so 0x80020005 reads as TEXCOORD 2.
        if ((token & 0xFFFFu) == 0x1Fu)
        {
            DWORD usage = function[i + 1];
            DWORD reg = function[i + 2];
            if (((reg >> 28) & 7u) == 1u) // declares an input register (D3DSPR_INPUT)
            {
                if (semantics) semantics[n] = {usage & 0x1Fu, (usage >> 16) & 0xFu};
                ++n;
            }
            i += 2;
        }
    }
    *count = n;
    return D3D_OK;
}

namespace vn_d3dx9
{
// The GLSL of a texture function compiled by D3DXCompileShader; empty for other buffers.
std::string TextureFunctionGlsl(const DWORD* function)
{
    // Word 1 is the text's length in bytes, so the zero padding after the text doesn't end up in
    // the string.
    if (!function || function[0] != kTextureTag) return std::string();
    return std::string(reinterpret_cast<const char*>(function + 2), function[1]);
}
} // namespace vn_d3dx9

// Preprocesses the source, strips effect syntax and compiles the rest. For vs and ps the resulting
// buffer holds the function's input list and not its GLSL; for tx it holds the GLSL itself. The
// flags are ignored and *constants is always set to null.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* function, const char* profile, DWORD, LPD3DXBUFFER* shader,
                          LPD3DXBUFFER* errors, ID3DXConstantTable** constants)
{
    if (errors) *errors = nullptr;
    if (constants) *constants = nullptr;
    if (!source || !function || !profile || !shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::string log, text, glsl;
    // Only the first two letters choose the stage, so "ps_2_0" and "ps_3_0" are treated alike. A
    // shorter profile gives an empty kind and falls into the unknown profile error.
    std::string kind(profile, strnlen(profile, 8) >= 2 ? 2 : 0);
    std::vector<DWORD> blob;
    if (kind != "vs" && kind != "ps" && kind != "tx")
        log = std::string("error: unknown profile \"") + profile + "\"\n";
    else if (PreprocessEffect(std::string(source, length), defines, include, text, log))
    {
        // Effect text may come whole: compile what is left once techniques are blanked out.
        FxEffect fx;
        std::string error;
        // A text that doesn't parse as an effect is not an error here: it is compiled as
        // preprocessed. The parameters are cleared because the failed parse may have left some
        // behind.
        if (ParseEffect(text.data(), text.size(), fx, error))
            text = fx.hlsl;
        else
            fx.parameters.clear();
        if (kind == "tx")
        {
            // The function takes the texel position and maybe its size; called from a pixel shader
            // whose inputs are interpolated across the target.
            for (const char* call : {"(vn_at, vn_size)", "(vn_at)"})
            {
                std::string wrapped =
                    text +
                    "\nfloat4 vn_texel(float4 vn_at4 : TEXCOORD0, float4 vn_size4 : TEXCOORD1)"
                    " : COLOR\n{\n    float3 vn_at = vn_at4.xyz;\n    float3 vn_size = "
                    "vn_size4.xyz;\n    return " +
                    std::string(function) + call + ";\n}\n";
                std::string messages;
                glsl.clear();
                if (CompileHLSL(wrapped, "vn_texel", ShaderStage::Pixel, glsl, messages))
                {
                    log.clear();
                    break;
                }
                log = messages;
                // Whatever a failed try wrote must go, since a non-empty glsl is taken as success
                // below.
                glsl.clear();
            }
            if (!glsl.empty())
            {
                // The initial values of the text's parameters ride along as comment lines, for the
                // fill to load: "// vn_value <name> <rows> <columns> <16 floats>".
                for (const FxParameter& fp : fx.parameters)
                {
                    TypeShapeOf v;
                    if (!TypeShape(fp.type, v) || v.cls == D3DXPC_OBJECT || fp.elements) continue;
                    float data[16] = {};
                    size_t k = 0;
                    // Rows are always four floats apart: a float2x3 with the values 1 to 6 fills
                    // elements 0, 1, 2 and 4, 5, 6. Elements without an initial value stay 0.
                    for (UINT r = 0; r < v.rows; ++r)
                        for (UINT c = 0; c < v.columns && k < fp.values.size(); ++c)
                            data[r * 4 + c] = fp.values[k++];
                    glsl += "// vn_value " + fp.name + " " + std::to_string(v.rows) + " " +
                            std::to_string(v.columns);
                    for (float f : data)
                    {
                        char number[32];
                        // The hexadecimal form %a writes a float exactly, so reading it back loses
                        // nothing.
                        snprintf(number, sizeof number, " %a", double(f));
                        glsl += number;
                    }
                    glsl += "\n";
                }
                blob = {kTextureTag, DWORD(glsl.size())};
                // Rounds up with at least one zero byte after the text: 10 bytes take 3 words, and
                // 8 bytes also take 3.
                blob.resize(2 + (glsl.size() + 4) / 4, 0);
                memcpy(blob.data() + 2, glsl.data(), glsl.size());
            }
        }
        else if (CompileHLSL(text, function, kind == "vs" ? ShaderStage::Vertex : ShaderStage::Pixel, glsl,
                             log))
            blob = InputFunction(glsl, kind == "vs");
    }
    // An empty blob is the one sign of failure for every path above, as a success holds at least
    // the tag and a second word.
    if (blob.empty())
    {
        if (log.empty()) log = "error: the function does not compile\n";
        pl_Log("D3DX: %s for %s does not compile: %s", function, profile, log.c_str());
        GiveErrors(log, errors);
        return D3DERR_INVALIDCALL;
    }
    HRESULT hr = D3DXCreateBuffer(DWORD(blob.size() * 4), shader);
    if (FAILED(hr)) return hr;
    memcpy((*shader)->GetBufferPointer(), blob.data(), blob.size() * 4);
    return D3D_OK;
}
