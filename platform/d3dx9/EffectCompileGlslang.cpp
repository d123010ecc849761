// EffectCompileGlslang.cpp - HLSL to GLSL through glslang and SPIRV-Cross (see EffectCompile.h),
// linked only into the compiler process (EffectCompileServer.cpp).
#include "d3dx9/EffectCompileWire.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_glsl.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

namespace vn_d3dx9
{
namespace
{
std::once_flag g_init;

std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(toupper(static_cast<unsigned char>(c)));
    return s;
}

// A semantic without its index gets index 0 ("TEXCOORD" is "TEXCOORD0"), so both stages agree.
std::string SemanticName(std::string semantic)
{
    semantic = Upper(semantic);
    if (semantic.empty() || !isdigit(static_cast<unsigned char>(semantic.back()))) semantic += "0";
    return semantic;
}
bool IsWordChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A matrix member swizzle at text[p] (just after the '.'): "_m02_m12" (from zero) or "_13_23"
// (from one); the row and column of each element, and the end of the swizzle.
bool MatrixSwizzle(const std::string& text, size_t p, std::vector<std::pair<int, int>>& cells, size_t& end)
{
    cells.clear();
    size_t i = p;
    while (i < text.size() && text[i] == '_')
    {
        bool zero = i + 1 < text.size() && text[i + 1] == 'm';
        size_t d = i + (zero ? 2 : 1);
        if (d + 1 >= text.size() + 0 || !isdigit(static_cast<unsigned char>(text[d])) ||
            !isdigit(static_cast<unsigned char>(text[d + 1])))
            return false;
        int row = text[d] - '0' - (zero ? 0 : 1), column = text[d + 1] - '0' - (zero ? 0 : 1);
        if (row < 0 || row > 3 || column < 0 || column > 3) return false;
        cells.emplace_back(row, column);
        i = d + 2;
    }
    end = i;
    return !cells.empty() && cells.size() <= 4 && (end >= text.size() || !IsWordChar(text[end]));
}

// HLSL's built-in scalar type names, which vector ("float3") and matrix ("float4x3") names extend.
constexpr const char* kHlslScalars[] = {"float", "half", "double",     "int",
                                        "uint",  "bool", "min16float", "min16int"};

// The scalar a built-in scalar, vector or matrix type name is made of, with what follows it
// ("", "3", "4x3"); false when word is no such name.
bool SplitBuiltinType(const std::string& word, const char*& scalar, std::string& shape)
{
    for (const char* s : kHlslScalars)
    {
        const size_t n = strlen(s);
        if (word.compare(0, n, s) != 0) continue;
        shape = word.substr(n);
        auto dim = [](char c) { return c >= '1' && c <= '4'; };
        if (shape.empty() || (shape.size() == 1 && dim(shape[0])) ||
            (shape.size() == 3 && dim(shape[0]) && shape[1] == 'x' && dim(shape[2])))
        {
            scalar = s;
            return true;
        }
    }
    return false;
}

// One-component vector types ("float1") read as their scalar: glslang's HLSL front end crashes
// on a one-component vector passed to mul(), where a scalar gives a compile error it reports.
std::string OneComponentAsScalar(const std::string& word)
{
    const char* scalar = nullptr;
    std::string shape;
    return SplitBuiltinType(word, scalar, shape) && shape == "1" ? scalar : word;
}

// The type of a declaration that has a semantic but no name ("float4 : POSITION"), or "": such a
// parameter is an error, but glslang's HLSL front end crashes on it in an entry point. Types are
// the built-in scalar, vector and matrix names and the text's own structs.
std::string UnnamedDeclaration(const std::string& text)
{
    auto builtin = [](const std::string& w)
    {
        const char* scalar = nullptr;
        std::string shape;
        return SplitBuiltinType(w, scalar, shape);
    };
    std::vector<std::string> structs;
    std::string previous;
    for (size_t i = 0; i < text.size();)
    {
        if (!IsWordChar(text[i]) || (i > 0 && IsWordChar(text[i - 1])))
        {
            ++i;
            continue;
        }
        size_t k = i;
        while (k < text.size() && IsWordChar(text[k]))
            ++k;
        const std::string word = text.substr(i, k - i);
        if (previous == "struct") structs.push_back(word);
        const size_t next = text.find_first_not_of(" \t\r\n", k);
        const bool colon = next != std::string::npos && text[next] == ':' &&
                           (next + 1 >= text.size() || text[next + 1] != ':');
        if (colon && previous != "struct" &&
            (builtin(word) || std::find(structs.begin(), structs.end(), word) != structs.end()))
            return word;
        previous = word;
        i = k;
    }
    return "";
}

// The end of the postfix expression starting at text[p]: a name followed by members, indices and
// call arguments ("In.Weights", "Get(x).yz", "w[2]"), or a parenthesised group; p when none.
size_t PostfixEnd(const std::string& text, size_t p)
{
    auto group = [&](size_t at, char open, char close)
    {
        int depth = 0;
        for (size_t k = at; k < text.size(); ++k)
        {
            if (text[k] == open) ++depth;
            if (text[k] == close && --depth == 0) return k + 1;
        }
        return std::string::npos;
    };
    size_t i = p;
    if (i < text.size() && text[i] == '(')
        i = group(i, '(', ')');
    else if (i < text.size() && (isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        while (i < text.size() && IsWordChar(text[i]))
            ++i;
    else
        return p;
    while (i != std::string::npos && i < text.size())
    {
        size_t next = text.find_first_not_of(" \t", i);
        if (next == std::string::npos) break;
        if (text[next] == '.' && next + 1 < text.size() && IsWordChar(text[next + 1]))
        {
            i = next + 1;
            while (i < text.size() && IsWordChar(text[i]))
                ++i;
        }
        else if (text[next] == '[')
            i = group(next, '[', ']');
        else if (text[next] == '(')
            i = group(next, '(', ')');
        else
            break;
    }
    return i == std::string::npos ? p : i;
}

// Direct3D's compiler takes a vector cast to an array ("float w[4] = (float[4])In.Weights;", as
// skinning shaders write it); glslang does not. Such a cast becomes the list of the elements
// ("{In.Weights[0], ...}"), which glslang takes as an initialiser.
std::string ArrayCasts(const std::string& in)
{
    constexpr unsigned kMaxElements = 16; // a matrix's elements; longer lists are left to glslang
    std::string out;
    size_t i = 0;
    while (i < in.size())
    {
        const char* scalar = nullptr;
        std::string shape;
        size_t typeStart = in[i] == '(' ? in.find_first_not_of(" \t", i + 1) : std::string::npos;
        size_t typeEnd = typeStart;
        while (typeEnd != std::string::npos && typeEnd < in.size() && IsWordChar(in[typeEnd]))
            ++typeEnd;
        if (typeStart == std::string::npos || typeEnd == typeStart ||
            !SplitBuiltinType(in.substr(typeStart, typeEnd - typeStart), scalar, shape))
        {
            out += in[i++];
            continue;
        }
        // "(type [ N ] )" then the operand.
        size_t open = in.find_first_not_of(" \t", typeEnd), close = std::string::npos,
               after = std::string::npos;
        unsigned count = 0;
        if (open != std::string::npos && in[open] == '[')
        {
            size_t digits = in.find_first_not_of(" \t", open + 1), k = digits;
            while (k < in.size() && isdigit(static_cast<unsigned char>(in[k])))
                count = count * 10 + unsigned(in[k++] - '0'), count = count > 1000 ? 1000 : count;
            close = k > digits ? in.find_first_not_of(" \t", k) : std::string::npos;
            if (close != std::string::npos && in[close] == ']')
                after = in.find_first_not_of(" \t", close + 1);
        }
        if (after == std::string::npos || in[after] != ')' || count == 0 || count > kMaxElements)
        {
            out += in[i++];
            continue;
        }
        size_t operand = in.find_first_not_of(" \t", after + 1);
        size_t end = operand == std::string::npos ? operand : PostfixEnd(in, operand);
        constexpr size_t kMaxOperand = 1024; // the operand is written once per element
        if (operand == std::string::npos || end == operand || end - operand > kMaxOperand)
        {
            out += in[i++];
            continue;
        }
        const std::string value = in.substr(operand, end - operand);
        out += "{";
        for (unsigned n = 0; n < count; ++n)
            out += (n ? ", " : "") + value + "[" + std::to_string(n) + "]";
        out += "}";
        i = end;
    }
    return out;
}

// What glslang reads differently from Direct3D's compiler, rewritten before it reads it: matrix
// swizzles of more than one element ("View._m02_m12_m22" becomes a vector of indexed elements),
// SamplerState declared where a sampler is meant, and one-component vectors as scalars (array
// casts go first, in ArrayCasts).
std::string RewriteForGlslang(const std::string& in)
{
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size())
    {
        char c = in[i];
        if (c == '/' && i + 1 < in.size() && (in[i + 1] == '/' || in[i + 1] == '*'))
        {
            size_t end = in[i + 1] == '/' ? in.find('\n', i) : in.find("*/", i + 2);
            end = end == std::string::npos ? in.size() : (in[i + 1] == '/' ? end : end + 2);
            out.append(in, i, end - i);
            i = end;
            continue;
        }
        if (c == '"')
        {
            size_t end = in.find('"', i + 1);
            end = end == std::string::npos ? in.size() : end + 1;
            out.append(in, i, end - i);
            i = end;
            continue;
        }
        std::vector<std::pair<int, int>> cells;
        size_t end = 0;
        if (c == '.' && !out.empty() && (IsWordChar(out.back()) || out.back() == ']' || out.back() == ')') &&
            !isdigit(static_cast<unsigned char>(out.back())) && MatrixSwizzle(in, i + 1, cells, end) &&
            cells.size() > 1)
        {
            // The matrix expression before the '.': names, members and indices.
            size_t b = out.size();
            while (b > 0)
            {
                char d = out[b - 1];
                if (IsWordChar(d) || d == '.')
                    --b;
                else if (d == ']' || d == ')')
                {
                    char open = d == ']' ? '[' : '(';
                    int depth = 0;
                    size_t k = b;
                    while (k > 0)
                    {
                        --k;
                        if (out[k] == d)
                            ++depth;
                        else if (out[k] == open && --depth == 0)
                            break;
                    }
                    if (depth != 0) break;
                    b = k;
                    if (open == '(') break; // a parenthesised expression ends the walk
                }
                else
                    break;
            }
            std::string base = out.substr(b);
            out.erase(b);
            out += "float" + std::to_string(cells.size()) + "(";
            for (size_t n = 0; n < cells.size(); ++n)
                out += (n ? ", " : "") + base + "[" + std::to_string(cells[n].first) + "][" +
                       std::to_string(cells[n].second) + "]";
            out += ")";
            i = end;
            continue;
        }
        if (IsWordChar(c) && (out.empty() || !IsWordChar(out.back())))
        {
            size_t k = i;
            while (k < in.size() && IsWordChar(in[k]))
                ++k;
            std::string word = in.substr(i, k - i);
            out += word == "SamplerState" ? "sampler" : OneComponentAsScalar(word);
            i = k;
            continue;
        }
        out += c, ++i;
    }
    return out;
}

// Intrinsics whose Direct3D results glslang's differ from, put before the text (its lines keep
// their numbers): pow() of a negative base is |x|^y, round() takes halves away from zero, and
// lit()'s specular term is (n.h)^m, zero where n.l or n.h is negative.
constexpr char kIntrinsicPrelude[] =
    "#define pow(vn_x, vn_y) pow(abs(vn_x), vn_y)\n"
    "#define round(vn_x) (sign(vn_x) * floor(abs(vn_x) + 0.5))\n"
    "#define lit(vn_l, vn_h, vn_m) vn_lit(vn_l, vn_h, vn_m)\n"
    "float4 vn_lit(float l, float h, float m) { return float4(1.0, max(l, 0.0), "
    "(l < 0.0 || h < 0.0) ? 0.0 : pow(h, m), 1.0); }\n"
    "#line 1\n";

// The words of text equal to name replaced by with, lines for which keep(line) holds left alone.
template <typename Keep>
std::string ReplaceWord(const std::string& text, const std::string& name, const std::string& with, Keep keep)
{
    std::string out;
    size_t i = 0;
    while (i < text.size())
    {
        const size_t eol = std::min(text.find('\n', i), text.size());
        const std::string line = text.substr(i, eol - i);
        if (keep(line))
            out += line;
        else
            for (size_t k = 0; k < line.size();)
            {
                if (line.compare(k, name.size(), name) == 0 && (k == 0 || !IsWordChar(line[k - 1])) &&
                    (k + name.size() >= line.size() || !IsWordChar(line[k + name.size()])))
                {
                    out += with;
                    k += name.size();
                }
                else
                    out += line[k++];
            }
        if (eol < text.size()) out += '\n';
        i = eol + 1;
    }
    return out;
}

// A semantic name with its register split off ("TEXCOORD1" is "TEXCOORD" and 1).
bool SplitSemantic(const std::string& semantic, std::string& base, unsigned& index)
{
    size_t digits = semantic.size();
    while (digits > 0 && isdigit(static_cast<unsigned char>(semantic[digits - 1])))
        --digits;
    if (digits == semantic.size() || digits == 0 || semantic.size() - digits > 2) return false;
    base = semantic.substr(0, digits);
    index = unsigned(atoi(semantic.c_str() + digits));
    return true;
}

// Arrays of varyings take one register each, as Direct3D gives them: the vertex side's flattened
// outputs ("v_TEXCOORD1_1", SPIRV-Cross's name for the second element at TEXCOORD1) are named by
// their registers ("v_TEXCOORD2"), and a pixel side's input array ("in vec4 v_TEXCOORD0[2];")
// becomes one input per register, read as an array.
void VaryingArrays(std::string& glsl)
{
    std::string out;
    for (size_t i = 0; i < glsl.size();)
    {
        if (glsl.compare(i, 2, "v_") == 0 && (i == 0 || !IsWordChar(glsl[i - 1])))
        {
            size_t end = i + 2;
            while (end < glsl.size() && IsWordChar(glsl[end]))
                ++end;
            const std::string word = glsl.substr(i + 2, end - i - 2);
            const size_t under = word.rfind('_');
            std::string base;
            unsigned index = 0;
            if (under != std::string::npos && under + 1 < word.size() &&
                word.find_first_not_of("0123456789", under + 1) == std::string::npos &&
                SplitSemantic(word.substr(0, under), base, index))
                out += "v_" + base + std::to_string(index + unsigned(atoi(word.c_str() + under + 1)));
            else
                out += "v_" + word;
            i = end;
            continue;
        }
        out += glsl[i++];
    }
    glsl = out;
    for (size_t at = glsl.find("in "); at != std::string::npos; at = glsl.find("in ", at + 1))
    {
        const size_t lineStart = glsl.rfind('\n', at) == std::string::npos ? 0 : glsl.rfind('\n', at) + 1;
        const size_t eol = std::min(glsl.find('\n', at), glsl.size());
        const std::string line = glsl.substr(lineStart, eol - lineStart);
        // "[qualifiers ]in TYPE v_NAMEn[k];"
        if (at > lineStart && glsl[at - 1] != ' ') continue;
        const size_t type = at + 3, space = glsl.find(' ', type);
        if (space == std::string::npos || space > eol || glsl.compare(space + 1, 2, "v_") != 0) continue;
        const size_t open = glsl.find('[', space), close = glsl.find("];", space);
        if (open == std::string::npos || close == std::string::npos || close > eol || open > close) continue;
        const std::string typeName = glsl.substr(type, space - type);
        const std::string name = glsl.substr(space + 1, open - space - 1);
        const unsigned count = unsigned(atoi(glsl.c_str() + open + 1));
        std::string base;
        unsigned first = 0;
        if (count < 1 || count > 16 || !SplitSemantic(name.substr(2), base, first)) continue;
        const std::string prefix = glsl.substr(lineStart, at - lineStart);
        std::string declarations, array = typeName + "[" + std::to_string(count) + "](";
        for (unsigned k = 0; k < count; ++k)
        {
            const std::string element = "v_" + base + std::to_string(first + k);
            declarations += prefix + "in " + typeName + " " + element + ";\n";
            array += (k ? ", " : "") + element;
        }
        array += ")";
        const std::string before = glsl.substr(0, lineStart), after = glsl.substr(eol + 1);
        glsl =
            before + declarations +
            ReplaceWord(after, name, array, [](const std::string& l) { return l.compare(0, 1, "#") == 0; });
        at = lineStart + declarations.size();
    }
}

// The pixel position as a value of a GLSL type ("" for another type): Direct3D's pixel centres
// lie on whole numbers, GL's on halves.
std::string PixelPositionValue(const std::string& type)
{
    return type == "float"  ? "(gl_FragCoord.x - 0.5)"
           : type == "vec2" ? "(gl_FragCoord.xy - vec2(0.5))"
           : type == "vec3" ? "vec3(gl_FragCoord.xy - vec2(0.5), 0.0)"
           : type == "vec4" ? "vec4(gl_FragCoord.xy - vec2(0.5), 0.0, 0.0)"
                            : "";
}

// "in vecN vn_VPOS;" becomes the pixel's position: Direct3D's pixel centres lie on whole numbers,
// GL's on halves, and both count rows from the top here.
void PixelPosition(std::string& glsl)
{
    size_t at = glsl.find(" vn_VPOS;");
    if (at == std::string::npos) return;
    size_t lineStart = glsl.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    std::string type = glsl.substr(lineStart, at - lineStart);
    type = type.substr(type.rfind(' ') == std::string::npos ? 0 : type.rfind(' ') + 1);
    const std::string value =
        PixelPositionValue(type == "float" || type == "vec2" || type == "vec3" ? type : "vec4");
    glsl.replace(lineStart, glsl.find('\n', at) - lineStart, "#define vn_VPOS " + value);
}

// A position input written "in float2 p : VPOS" arrives as the fragment coordinate itself
// ("vec2 p = gl_FragCoord;"): the same pixel position, at its declared size.
void FragmentCoordinateReads(std::string& glsl)
{
    const std::string read = " = gl_FragCoord;";
    for (size_t at = glsl.find(read); at != std::string::npos; at = glsl.find(read, at + 1))
    {
        size_t lineStart = glsl.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        const std::string head = glsl.substr(lineStart, at - lineStart);
        const size_t first = head.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        const std::string type = head.substr(first, head.find(' ', first) - first);
        const std::string value = PixelPositionValue(type);
        if (value.empty()) continue;
        glsl.replace(at + 3, read.size() - 4, value);
    }
}
} // namespace

bool CompileHLSLInProcess(const std::string& source, const std::string& entry, ShaderStage stage,
                          std::string& glsl, std::string& log, int shaderModel)
{
    // glslang takes a missing entry point for an empty shader: look for the function first.
    bool found = false;
    for (size_t p = source.find(entry); p != std::string::npos && !found; p = source.find(entry, p + 1))
    {
        bool startsWord =
            p == 0 || !(isalnum(static_cast<unsigned char>(source[p - 1])) || source[p - 1] == '_');
        size_t after = source.find_first_not_of(" \t\r\n", p + entry.size());
        found = startsWord && after != std::string::npos && source[after] == '(';
    }
    if (entry.empty() || !found)
    {
        log += "error: entry point \"" + entry + "\" not found\n";
        return false;
    }
    std::call_once(g_init, [] { glslang::InitializeProcess(); });
    EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    const std::string rewritten = kIntrinsicPrelude + RewriteForGlslang(ArrayCasts(source));
    if (const std::string unnamed = UnnamedDeclaration(rewritten); !unnamed.empty())
    {
        log += "error: a " + unnamed + " declared without a name\n";
        return false;
    }
    const char* text = rewritten.c_str();
    int length = int(rewritten.size());
    shader.setStringsWithLengths(&text, &length, 1);
    shader.setEntryPoint(entry.c_str());
    shader.setSourceEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1(); // keeps the semantics on the interface variables
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    shader.setHlslIoMapping(true);
    EShMessages messages =
        EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslLegalization | int(EShMsgHlslDX9Compatible));
    if (!shader.parse(GetDefaultResources(), 100, false, messages))
    {
        log += shader.getInfoLog();
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages) || !program.mapIO())
    {
        log += program.getInfoLog();
        return false;
    }
    std::vector<uint32_t> spirv;
    glslang::SpvOptions options;
    options.validate = false;
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv, &options);
    try
    {
        spirv_cross::CompilerGLSL compiler(std::move(spirv));
        // Only what the function reads is declared: the DX9-compatible reading gives every sampler
        // of the text a binding, and a sampler the other stage reads elsewhere must not clash.
        const auto active = compiler.get_active_interface_variables();
        compiler.set_enabled_interface_variables(active);
        spirv_cross::ShaderResources resources = compiler.get_shader_resources(active);
        std::string position;
        // Interface variables by semantic; a vertex shader's POSITION output is the clip position.
        auto name = [&](const spirv_cross::SmallVector<spirv_cross::Resource>& list, bool output)
        {
            for (const spirv_cross::Resource& r : list)
            {
                std::string semantic =
                    compiler.get_decoration_string(r.id, spv::DecorationHlslSemanticGOOGLE);
                if (semantic.empty()) continue;
                std::string upper = SemanticName(semantic);
                bool vertexIn = stage == ShaderStage::Vertex && !output;
                bool isPosition = upper == "POSITION0" || upper == "SV_POSITION0";
                if (stage == ShaderStage::Vertex && output && isPosition)
                {
                    compiler.set_name(r.id, "vn_position");
                    position = "vn_position";
                    continue;
                }
                if (stage == ShaderStage::Pixel && output)
                {
                    // Colour outputs go to the targets of their index; a depth output is the depth.
                    if (upper.compare(0, 5, "COLOR") == 0 || upper.compare(0, 9, "SV_TARGET") == 0)
                    {
                        unsigned index = unsigned(upper.back() - '0');
                        compiler.set_name(r.id, "o_COLOR" + std::to_string(index));
                        compiler.set_decoration(r.id, spv::DecorationLocation, index);
                    }
                    continue;
                }
                if (stage == ShaderStage::Pixel && (upper == "VPOS0" || (isPosition && shaderModel >= 3)))
                {
                    // The pixel position: read from the fragment coordinate below.
                    compiler.set_name(r.id, "vn_VPOS");
                    compiler.unset_decoration(r.id, spv::DecorationLocation);
                    continue;
                }
                // A pixel shader's POSITION input (below model 3) is no varying the vertex side
                // writes: it reads zero when the stages are joined.
                compiler.set_name(r.id, (vertexIn ? "a_" : "v_") + upper);
                compiler.unset_decoration(r.id, spv::DecorationLocation);
            }
        };
        name(resources.stage_inputs, false);
        name(resources.stage_outputs, true);
        // Samplers keep their units; their uniform locations would clash between the stages.
        for (const spirv_cross::Resource& r : resources.sampled_images)
            compiler.unset_decoration(r.id, spv::DecorationLocation);
        for (const spirv_cross::Resource& r : resources.separate_images)
            compiler.unset_decoration(r.id, spv::DecorationLocation);
        // The globals' block is at binding 0 in both stages (GL's blocks and samplers number their
        // bindings apart); glslang numbers it after a sampler written with register(s0).
        for (const spirv_cross::Resource& r : resources.uniform_buffers)
            compiler.set_decoration(r.id, spv::DecorationBinding, 0);
        spirv_cross::CompilerGLSL::Options glslOptions;
        glslOptions.version = 450;
        glslOptions.es = false;
        glslOptions.vertex.fixup_clipspace = false;
        compiler.set_common_options(glslOptions);
        glsl = compiler.compile();
        if (!position.empty())
        {
            // The POSITION output becomes gl_Position: drop its declaration and write through.
            size_t at = glsl.find("out vec4 vn_position;");
            if (at != std::string::npos)
            {
                size_t lineStart = glsl.rfind('\n', at);
                lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
                glsl.erase(lineStart, glsl.find('\n', at) + 1 - lineStart);
            }
            for (size_t p = glsl.find("vn_position"); p != std::string::npos; p = glsl.find("vn_position", p))
                glsl.replace(p, 11, "gl_Position");
        }
        VaryingArrays(glsl);
        if (stage == ShaderStage::Pixel)
        {
            PixelPosition(glsl);
            FragmentCoordinateReads(glsl);
        }
        return true;
    }
    catch (const std::exception& e)
    {
        log += e.what();
        return false;
    }
}
} // namespace vn_d3dx9
