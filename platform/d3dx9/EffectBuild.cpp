// EffectBuild.cpp - an effect built from its parsed text: parameters (arrays whole, structs by
// field, shared ones bound to the pool), annotations, every pass's shaders compiled to GLSL (asm
// blocks assembled or translated) and its programs linked at creation.
#include "d3dx9/EffectObject.h"

#include <algorithm>
#include <cstring>

#include "d3d9/Unknown.h"
#include "win32/Bytes.h"
#include "win32/Debug.h"

namespace vn_d3dx9::effect
{
namespace
{
// The samplers a compiled GLSL stage uses: "layout(binding = N) uniform samplerX Name;" lines
// whose name the shader reads.
std::vector<std::pair<DWORD, std::string>> SamplerBindings(const std::string& glsl)
{
    std::vector<std::pair<DWORD, std::string>> out;
    const std::string key = "layout(binding = ";
    // Searching again from p + 1 finds the next declaration. Lines holding this key but no "
    // uniform sampler", such as a uniform block's, are passed over below.
    for (size_t p = glsl.find(key); p != std::string::npos; p = glsl.find(key, p + 1))
    {
        size_t eol = glsl.find('\n', p);
        std::string line = glsl.substr(p, eol == std::string::npos ? std::string::npos : eol - p);
        size_t sampler = line.find(" uniform sampler");
        size_t semi = line.find(';');
        if (sampler == std::string::npos || semi == std::string::npos) continue;
        // The name is the last word before the semicolon: from "layout(binding = 2) uniform
        // sampler2D Base;" come "Base" and unit 2. The number can be read at key.size() because
        // line begins where the key was found.
        size_t nameStart = line.rfind(' ', semi) + 1;
        std::string name = line.substr(nameStart, semi - nameStart);
        if (eol == std::string::npos || glsl.find(name, eol) == std::string::npos) continue; // unused
        out.emplace_back(DWORD(strtoul(line.c_str() + key.size(), nullptr, 10)), name);
    }
    return out;
}

// Direct3D 9 gives vertex shaders four samplers of their own; here they read texture units 4 to
// 7 (the device binds the eight units of its fixed-function stages), so a pass whose pixel shader
// also reads s4 to s7 fails to link with a message.
constexpr DWORD kVertexSamplers = 4;

// This gives 8 - 4 = 4, so a vertex shader's s0 lands on unit 4 and its s3 on unit 7.
constexpr DWORD kVertexSamplerBase = 8 - kVertexSamplers;

// The prefix of a vertex shader's sampler uniforms, so that a sampler both stages read keeps a
// binding per stage.
constexpr const char kVertexSamplerPrefix[] = "vn_vs_";

// A vertex shader's samplers ("layout(binding = N) uniform sampler...", N from register(sN) or
// by order) moved onto the vertex units and renamed with kVertexSamplerPrefix; false with a
// message past the fourth.
bool VertexSamplerUnits(std::string& glsl, std::string& log)
{
    // Two passes: the first moves the units and collects the names, the second renames every
    // whole-word use. On false the text may be partly rewritten; CompileShader then drops the
    // shader.
    std::vector<std::string> names;
    const std::string key = "layout(binding = ";
    for (size_t p = glsl.find(key); p != std::string::npos; p = glsl.find(key, p + 1))
    {
        size_t eol = glsl.find('\n', p);
        size_t sampler = glsl.find(" uniform sampler", p);
        // The sampler keyword has to stand on the same line as the binding, or a uniform block's
        // binding would be taken for that of a sampler declared further down.
        if (sampler == std::string::npos || (eol != std::string::npos && sampler > eol)) continue;
        char* end = nullptr;
        unsigned long unit = strtoul(glsl.c_str() + p + key.size(), &end, 10);
        if (unit >= kVertexSamplers)
        {
            log += "a vertex shader reads samplers s0 to s3 only\n";
            return false;
        }
        const size_t digits = p + key.size();
        // Only the digits are replaced, so "layout(binding = 2)" becomes "layout(binding = 6)".
        // The loop's next search starts at p + 1, beyond this key, so a moved unit is not moved
        // again.
        glsl.replace(digits, size_t(end - (glsl.c_str() + digits)),
                     std::to_string(kVertexSamplerBase + unit));
        size_t semi = glsl.find(';', p);
        size_t space = semi == std::string::npos ? semi : glsl.rfind(' ', semi);
        if (space != std::string::npos && space > p)
            names.push_back(glsl.substr(space + 1, semi - space - 1));
    }
    auto word = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const std::string& name : names)
        for (size_t at = glsl.find(name); at != std::string::npos; at = glsl.find(name, at + 1))
        {
            // Only whole words are renamed: "Base" inside "BaseColor" stays. A name that already
            // has the prefix is preceded by '_' and fails this test too, so a name collected twice
            // is still prefixed once.
            if ((at > 0 && word(glsl[at - 1])) ||
                (at + name.size() < glsl.size() && word(glsl[at + name.size()])))
                continue;
            glsl.insert(at, kVertexSamplerPrefix);
            at += strlen(kVertexSamplerPrefix);
        }
    return true;
}

std::unique_ptr<Value> MakeAnnotation(const FxAnnotation& a)
{
    auto v = std::make_unique<Value>();
    v->name = a.name;
    // A type TypeShape does not know turns the annotation into a string holding its raw text. An
    // unknown type thus does not fail the build here, while for a parameter it does.
    if (!TypeShape(a.type, *v)) v->cls = D3DXPC_OBJECT, v->type = D3DXPT_STRING;
    v->data.assign(size_t(v->Stride()), 0.0f);
    if (v->type == D3DXPT_STRING)
        v->text = a.value;
    else
    {
        // "{1, 2, 3}" or a number.
        std::string s = a.value;
        size_t k = 0;
        const char* p = s.c_str();
        while (*p && k < v->data.size())
        {
            char* end = nullptr;
            float f = strtof(p, &end);
            // strtof consumes nothing at a brace or comma, so the scan steps over that one
            // character and tries again: in "{1, 2, 3}" it passes '{', reads 1, passes ',' and
            // reads 2.
            if (end == p)
            {
                ++p;
                continue;
            }
            v->data[k / v->columns * 4 + k % v->columns] = f;
            ++k;
            p = end;
        }
    }
    return v;
}

std::vector<std::unique_ptr<Value>> MakeAnnotations(const std::vector<FxAnnotation>& list)
{
    std::vector<std::unique_ptr<Value>> out;
    for (const FxAnnotation& a : list)
        out.push_back(MakeAnnotation(a));
    return out;
}

bool IsWordChar(char c)
{
    // The cast matters for bytes above 127: isalnum is undefined for a negative char other than
    // EOF.
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether the HLSL assigns to name (name, a member, swizzle or index of it, then =, op= , ++ or --).
bool Assigned(const std::string& hlsl, const std::string& name)
{
    // The test is textual and knows no scopes: a local variable of the same name that is assigned
    // counts as a write, and the parameter then gets its static copy as well.
    for (size_t p = hlsl.find(name); p != std::string::npos; p = hlsl.find(name, p + 1))
    {
        if ((p > 0 && IsWordChar(hlsl[p - 1])) ||
            (p + name.size() < hlsl.size() && IsWordChar(hlsl[p + name.size()])))
            continue;
        size_t i = p + name.size();
        // Walks over whatever selects a part of the variable, so that the operator behind it can
        // be read: for "m[1].x = 0" it passes "[1]", then ".x", then the space, and stops at '='.
        for (;;)
        {
            while (i < hlsl.size() && isspace(static_cast<unsigned char>(hlsl[i])))
                ++i;
            if (i < hlsl.size() && hlsl[i] == '.')
            {
                ++i;
                while (i < hlsl.size() && IsWordChar(hlsl[i]))
                    ++i;
            }
            else if (i < hlsl.size() && hlsl[i] == '[')
            {
                size_t close = hlsl.find(']', i);
                if (close == std::string::npos) break;
                i = close + 1;
            }
            else
                break;
        }
        if (i + 1 >= hlsl.size()) continue;
        char a = hlsl[i], b = hlsl[i + 1];
        // Two characters are needed to tell "x = 1" from the comparison "x == 1", and "x += 1"
        // from the plain sum "x + 1".
        if ((a == '=' && b != '=') || ((a == '+' || a == '-' || a == '*' || a == '/') && b == '=') ||
            (a == '+' && b == '+') || (a == '-' && b == '-'))
            return true;
    }
    return false;
}

// Direct3D's compiler lets a shader write a global (its own copy for the invocation); glslang
// refuses to write a uniform. Each written global's uniform is renamed "vn_written_<name>" and a
// static copy of the old name starts from it. The renamed parameters are returned.
std::set<std::string> CopyWrittenGlobals(std::string& hlsl, const std::vector<FxParameter>& parameters)
{
    std::set<std::string> written;
    std::vector<std::pair<size_t, std::string>> edits; // position, text (a name replaced or inserted)
    for (const FxParameter& p : parameters)
    {
        TypeShapeOf shape;
        // Leaves alone types without a known shape, objects such as textures and samplers, and
        // parameters with no recorded declaration. The size test comes before compare, which
        // throws for a start beyond the text; a name not found at its recorded place is not
        // edited.
        if (!TypeShape(p.type, shape) || shape.cls == D3DXPC_OBJECT || p.declarationEnd == 0 ||
            p.nameAt + p.name.size() > hlsl.size() || hlsl.compare(p.nameAt, p.name.size(), p.name) != 0)
            continue;
        // The name at its declaration is where the search for writes starts beyond.
        std::string rest = hlsl.substr(p.declarationEnd);
        if (!Assigned(rest, p.name)) continue;
        written.insert(p.name);
        std::string array = p.elements ? "[" + std::to_string(p.elements) + "]" : "";
        // An empty text marks the rename of the declared name. Together the two edits turn "float4
        // tint;" into "float4 vn_written_tint; static float4 tint = vn_written_tint;", so the
        // shader's own statements go on using the old name.
        edits.emplace_back(p.nameAt, "");
        edits.emplace_back(p.declarationEnd,
                           " static " + p.type + " " + p.name + array + " = vn_written_" + p.name + ";");
    }
    // The edits are applied from the end of the text backwards, because each insertion shifts
    // everything behind it. With a name at 10 and its declaration ending at 15, inserting at 15
    // first leaves position 10 valid.
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [at, text] : edits)
    {
        if (text.empty())
            hlsl.insert(at, "vn_written_");
        else
            hlsl.insert(at, text);
    }
    return written;
}

// Whether a pass or shader parameter holds an asm block of the stage ("PixelShader",
// "VertexShader").
bool HasAssembly(const FxEffect& fx, const char* stage)
{
    for (const FxParameter& p : fx.parameters)
        for (const FxShader& sh : p.shaders)
            if (sh.assembly && SameNoCase(p.type, stage)) return true;
    for (const FxTechnique& t : fx.techniques)
        for (const FxPass& p : t.passes)
            for (const FxState& s : p.states)
                if (s.assembly && SameNoCase(s.name, stage)) return true;
    return false;
}

// The shader model of pixel shader assembly by its version line (1 for ps_1_x, else 2).
int AsmModel(const std::string& text)
{
    // Only leading white space is skipped, and the comparison is case-sensitive: "ps_1_4" gives 1,
    // "ps_2_0" gives 2, and so does an empty block. The npos test has to come first, since compare
    // would throw on that position.
    size_t at = text.find_first_not_of(" \t\r\n");
    return at != std::string::npos && text.compare(at, 4, "ps_1") == 0 ? 1 : 2;
}

bool ProfileRunsOnD3D9(const std::string& profile)
{
    // vs_1_1 .. vs_3_0, ps_1_1 .. ps_3_0 (and the _sw forms); later models are Direct3D 10's.
    return profile.size() >= 4 && profile[3] >= '1' && profile[3] <= '3';
}

} // namespace

// Takes the brackets off a reference and splits off its index: "<Shaders[2]>" returns "Shaders"
// and sets indexText to "2". Without an index, indexText is left untouched, so callers pass in an
// empty string to tell the two apart.
std::string ReferenceName(std::string text, std::string* indexText)
{
    auto trim = [](const std::string& t)
    {
        size_t first = t.find_first_not_of(" \t"), last = t.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    };
    text = trim(text);
    // Wrappers can be nested, as in "(<Name>)", so one matching pair is removed per round, with
    // the blanks inside it. The length test keeps substr from being asked for a negative length.
    while (text.size() >= 2 &&
           ((text.front() == '<' && text.back() == '>') || (text.front() == '(' && text.back() == ')')))
        text = trim(text.substr(1, text.size() - 2));
    size_t open = text.find('[');
    if (open != std::string::npos && !text.empty() && text.back() == ']')
    {
        if (indexText) *indexText = trim(text.substr(open + 1, text.size() - open - 2));
        text = trim(text.substr(0, open));
    }
    return text;
}

// Parameters are built before techniques because passes look up their shaders and index parameters
// by name. The first failure returns false with the reason in log, and the object then keeps
// whatever was built up to that point.
bool Effect::Build(const FxEffect& fx, std::string& log)
{
    m_hlsl = fx.hlsl;
    // This has to come before anything else changes m_hlsl, since the positions recorded in
    // fx.parameters are those of the parsed text. The constants below are appended at the end.
    // From then on the text stays the same for all the effect's shaders, which the cache in
    // CompileShader relies on.
    m_written = CopyWrittenGlobals(m_hlsl, fx.parameters);
    // The device's constants that translated assembly reads, in every stage's block alike.
    if (HasAssembly(fx, "PixelShader"))
        m_hlsl +=
            "\nfloat4 " + std::string(kPixelConstants) + "[" + std::to_string(kPixelConstantCount) + "];\n";
    if (HasAssembly(fx, "VertexShader"))
        m_hlsl +=
            "\nfloat4 " + std::string(kVertexConstants) + "[" + std::to_string(kVertexConstantCount) + "];\n";
    for (const FxParameter& fp : fx.parameters)
    {
        auto v = std::make_unique<Value>();
        v->name = fp.name, v->semantic = fp.semantic, v->sampler = fp.sampler, v->text = fp.text;
        if (const FxStruct* type = StructNamed(fx, fp.type))
        {
            // MakeStruct reads elements to decide between a single struct and an array, so it is
            // set first.
            v->elements = fp.elements;
            if (!MakeStruct(*v, *type, fx, fp.name, 0, log)) return false;
            // One counter runs through all the leaves, so the initial values are dealt out in the
            // order of the visit: if a float3 and then a float are visited, {1, 2, 3, 4} gives the
            // first 1, 2, 3 and the second 4.
            size_t k = 0;
            ForEachLeaf(*v, [&](Value& leaf) { FillValues(leaf, fp.values, k); });
            v->annotations = MakeAnnotations(fp.annotations);
            m_parameters.push_back(std::move(v));
            continue;
        }
        if (!TypeShape(fp.type, *v))
        {
            log += "error: parameter \"" + fp.name + "\" has the unsupported type \"" + fp.type + "\"\n";
            return false;
        }
        v->elements = fp.elements;
        v->rowMajor = fp.rowMajor;
        v->data.assign(size_t(v->Count()) * v->Stride(), 0.0f);
        // The range test works because D3DXPT_TEXTURE to D3DXPT_TEXTURECUBE are consecutive values
        // of the enumeration.
        if (v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE) v->textures.resize(v->Count());
        if (v->type == D3DXPT_VERTEXSHADER || v->type == D3DXPT_PIXELSHADER)
        {
            ShaderStage stage = v->type == D3DXPT_VERTEXSHADER ? ShaderStage::Vertex : ShaderStage::Pixel;
            for (const FxShader& sh : fp.shaders)
            {
                int index = CompileShader(sh, stage, "parameter \"" + fp.name + "\"", log);
                // Shader numbers have three meanings: 0 and up index m_shaders, -1 is no shader,
                // and -2 is a failure already written to log, which ends the build.
                if (index == -2) return false;
                v->shaders.push_back(index);
            }
            // Elements without a shader become -1: an array of three with two shaders given ends
            // as two indices and a -1. Candidates and Chosen can then index the list by array
            // element.
            v->shaders.resize(v->Count(), -1);
        }
        size_t k = 0;
        FillValues(*v, fp.values, k);
        // Binding follows FillValues because a new pool slot copies this value's data; bound
        // earlier, the slot would start from zeros instead of the initial values.
        if (fp.shared && m_pool && !BindShared(*v, log)) return false;
        v->annotations = MakeAnnotations(fp.annotations);
        m_parameters.push_back(std::move(v));
    }
    for (const FxTechnique& ft : fx.techniques)
    {
        auto t = std::make_unique<Technique>();
        t->name = ft.name;
        t->annotations = MakeAnnotations(ft.annotations);
        for (const FxPass& fp : ft.passes)
        {
            auto p = std::make_unique<Pass>();
            p->name = fp.name;
            p->annotations = MakeAnnotations(fp.annotations);
            for (const FxState& s : fp.states)
            {
                bool vertex = SameNoCase(s.name, "VertexShader");
                // Shader states do not join p->states; they become the pass's vertex and pixel
                // choices, which LinkPass turns into programs. The other states are kept as
                // parsed, in their order.
                if (!vertex && !SameNoCase(s.name, "PixelShader"))
                {
                    p->states.push_back(s);
                    continue;
                }
                StageChoice& choice = vertex ? p->vertex : p->pixel;
                ShaderStage stage = vertex ? ShaderStage::Vertex : ShaderStage::Pixel;
                std::string where = "pass \"" + fp.name + "\"";
                // A shader state comes in three forms: a compile call or asm block, built here;
                // NULL, 0 or nothing, which leaves the choice as it is; and the name of a shader
                // parameter, resolved below.
                if (!s.entry.empty() || s.assembly)
                {
                    // The pass's states go along because pixel assembly is translated according to
                    // the kind of texture each sampler has, which SamplerKinds reads from them.
                    choice.shader = CompileShader(s, stage, where, log, &fp.states);
                    if (choice.shader == -2) return false;
                }
                else if (!SameNoCase(s.value, "NULL") && !s.value.empty() && s.value != "0")
                {
                    // A shader parameter, or an element of a shader array.
                    std::string indexText;
                    Value* v = ParameterNamed(ReferenceName(s.value, &indexText));
                    if (!v || (v->type != D3DXPT_VERTEXSHADER && v->type != D3DXPT_PIXELSHADER))
                    {
                        log += "error: " + s.name + " = " + s.value + " in " + where + " names no shader\n";
                        return false;
                    }
                    choice.array = v;
                    // With "Shaders[2]" the element is settled now as fixedIndex 2. With
                    // "Shaders[Quality]" the parameter Quality becomes the selector: Chosen reads
                    // its current value at each call, and LinkPass prepares the whole array.
                    if (!indexText.empty() && isdigit(static_cast<unsigned char>(indexText[0])))
                        choice.fixedIndex = UINT(strtoul(indexText.c_str(), nullptr, 10));
                    else if (!indexText.empty())
                    {
                        choice.selector = ParameterNamed(ReferenceName(indexText));
                        if (!choice.selector || !choice.selector->Numeric())
                        {
                            log += "error: the shader index " + indexText + " in " + where +
                                   " is no numeric parameter\n";
                            return false;
                        }
                    }
                }
            }
            // Linking waits until all the pass's states are read, since a program needs both the
            // vertex and the pixel choice and they may come in either order.
            if (!LinkPass(*p, log)) return false;
            t->passes.push_back(std::move(p));
        }
        m_techniques.push_back(std::move(t));
    }
    m_current = m_techniques.empty() ? nullptr : m_techniques[0].get();
    D3DXHANDLE valid = nullptr;
    // LinkPass lets a pass that cannot be drawn through with only a mark, so the effect is refused
    // here if no technique is valid. An effect without techniques is accepted, with m_current
    // null.
    if (!m_techniques.empty() && FindNextValidTechnique(nullptr, &valid) != D3D_OK)
    {
        log += "error: no technique of the effect can draw on this device (see the log)\n";
        return false;
    }
    return true;
}

// Returns the shader's index in m_shaders, or -2 after writing the reason to log. Equal requests
// share one index through m_shaderKeys, and LinkPass in turn recognises equal pairs by these
// indices.
int Effect::CompileShader(const FxShader& sh, ShaderStage stage, const std::string& where, std::string& log,
                          const std::vector<FxState>* passStates)
{
    // Counts requests, not compiled shaders: it also rises when the cache answers or the compile
    // fails.
    ++m_functions;
    // The key holds what can differ between two requests within one effect: stage, profile, entry
    // and arguments, each argument closed by a comma. The HLSL text is left out because m_hlsl no
    // longer changes once shaders are compiled.
    std::string key = std::to_string(int(stage)) + "|" + sh.profile + "|" + sh.entry + "|";
    for (const std::string& a : sh.arguments)
        key += a + ",";
    AsmSampler kinds[kAsmSamplers] = {};
    const bool pixelAssembly = sh.assembly && stage == ShaderStage::Pixel;
    if (pixelAssembly)
    {
        SamplerKinds(passStates, kinds);
        // The sampler kinds belong in the key: the same assembly text yields different HLSL when
        // sampler 0 is a cube in one pass and a volume in another.
        for (AsmSampler k : kinds)
            key += char('0' + int(k));
    }
    if (sh.assembly) key += "asm:" + sh.text;
    auto known = m_shaderKeys.find(key);
    if (known != m_shaderKeys.end()) return known->second;
    Shader shader;
    shader.stage = stage;
    shader.profile = sh.profile;
    // Vertex assembly takes its own way: it is assembled into tokens for the device now, and
    // translated to HLSL only when LinkPass pairs it with a pixel shader.
    if (sh.assembly && !pixelAssembly) return AssembleShader(sh, stage, where, log);
    std::string hlsl = m_hlsl, entry = sh.entry, messages;
    std::string name = sh.entry + " (" + sh.profile + ")";
    if (pixelAssembly)
    {
        // Pixel shader assembly as an HLSL function of its own, compiled as the others are.
        entry = "vn_asm_ps" + std::to_string(m_shaders.size());
        name = "the asm block from line " + std::to_string(sh.line);
        std::string function;
        if (!TranslatePixelAssembly(sh.text, entry, kinds, sh.line, function, messages))
        {
            log += "error: " + name + " in " + where + " is not translated:\n" + messages;
            return -2;
        }
        // The function is added to this shader's own copy of the text, so translated blocks do not
        // pile up in m_hlsl or reach other shaders.
        hlsl += "\n" + function;
        shader.pixelConstants = true;
    }
    if (!sh.arguments.empty() && !BindArguments(hlsl, entry, sh.arguments, messages))
    {
        log += "error: " + name + " in " + where + ": " + messages;
        return -2;
    }
    // The major version is the digit at index 3 of the profile: "ps_3_0" gives 3. Assembly goes by
    // its own version line, and a profile too short or without a digit there counts as 2.
    int model = pixelAssembly ? AsmModel(sh.text)
                : sh.profile.size() >= 4 && isdigit(static_cast<unsigned char>(sh.profile[3]))
                    ? sh.profile[3] - '0'
                    : 2;
    // The text is compiled in a separate process, one request at a time, with up to 60 seconds of
    // waiting. A compiler that crashes or hangs on it comes back here as an ordinary compile
    // error.
    if (!CompileHLSL(hlsl, entry, stage, shader.glsl, messages, model))
    {
        log += "error: " + name + " in " + where + " does not compile:\n" + messages;
        return -2;
    }
    // The samplers are moved before the shader is stored, so LinkPass finds this GLSL already on
    // units 4 to 7 when it compares it with the pixel shader's.
    if (stage == ShaderStage::Vertex && !VertexSamplerUnits(shader.glsl, messages))
    {
        log += "error: " + name + " in " + where + ": " + messages;
        return -2;
    }
    shader.function = InputFunction(shader.glsl, stage == ShaderStage::Vertex);
    // A later profile such as ps_4_0 is compiled and stored all the same, but marked. LinkPass
    // passes the mark on to the pass, so one such technique does not fail an effect that has
    // others.
    shader.drawable = pixelAssembly || ProfileRunsOnD3D9(sh.profile);
    if (!shader.drawable)
        pl_Log("D3DX: %s (%s) in %s is of a profile Direct3D 9 does not run", sh.entry.c_str(),
               sh.profile.c_str(), where.c_str());
    // Shaders are handed around as indices because push_back may move the elements, which would
    // break pointers to them. Failures return before this point, so the cache holds successful
    // compiles only.
    m_shaders.push_back(std::move(shader));
    int index = int(m_shaders.size() - 1);
    m_shaderKeys[key] = index;
    return index;
}

bool Effect::BindShared(Value& v, std::string& log)
{
    // Looking up a new name creates an empty slot. The first effect to declare the parameter fills
    // it with its own shape and initial values, and later ones have to match that shape.
    std::shared_ptr<PoolValue>& slot = m_pool->values[v.name];
    if (!slot)
    {
        slot = std::make_shared<PoolValue>();
        // The cast copies just the shape part of the value; elements and data follow by hand, and
        // the texture list is only given its size.
        static_cast<TypeShapeOf&>(*slot) = v;
        slot->elements = v.elements, slot->data = v.data;
        slot->textures.resize(v.textures.size());
    }
    else if (slot->cls != v.cls || slot->type != v.type || slot->rows != v.rows ||
             slot->columns != v.columns || slot->elements != v.elements)
    {
        log += "error: shared parameter \"" + v.name + "\" is of another type in the effect pool\n";
        return false;
    }
    v.pooled = slot;
    v.Pull();
    return true;
}

// Null means the type is no struct, which callers use to go on to the basic types. The pointer
// leads into fx.structs and is valid only as long as that list is unchanged.
const FxStruct* Effect::StructNamed(const FxEffect& fx, const std::string& type)
{
    for (const FxStruct& s : fx.structs)
        if (s.name == type) return &s;
    return nullptr;
}

// Copies tightly packed numbers into rows padded to four floats. For float3 a[2] with {1, 2, 3, 4,
// 5, 6}, the 4 goes to cell (1 * 1 + 0) * 4 + 0 = 4, and cells 3 and 7 stay zero. With too few
// numbers the remaining cells keep their zeros; k tells the caller where the next value continues.
void Effect::FillValues(Value& v, const std::vector<float>& values, size_t& k)
{
    for (UINT e = 0; e < v.Count(); ++e)
        for (UINT r = 0; r < v.rows; ++r)
            for (UINT c = 0; c < v.columns && k < values.size(); ++c)
                v.data[(size_t(e) * v.rows + r) * 4 + c] = values[k++];
}

// A single struct gets its fields directly; an array gets one member per element, each with a full
// set of fields. Nested structs come back here with a longer path and depth + 1, so the leaves
// hold the data and the structs only the tree.
bool Effect::MakeStruct(Value& v, const FxStruct& type, const FxEffect& fx, const std::string& path,
                        int depth, std::string& log)
{
    constexpr int kMaxDepth = 8; // structs within structs; a type naming itself stops here
    if (depth > kMaxDepth)
    {
        log += "error: struct \"" + type.name + "\" nests too deeply\n";
        return false;
    }
    // With no rows or columns a struct has no cells of its own, and FillValues would write nothing
    // to it.
    v.cls = D3DXPC_STRUCT, v.type = D3DXPT_VOID, v.rows = v.columns = 0;
    auto fill = [&](Value& target, const std::string& at)
    {
        for (const FxMember& m : type.members)
        {
            // Arrays of structs within structs multiply: the values made stay bounded.
            constexpr size_t kMaxStructValues = 65536;
            // The total is a member, so it runs on over all the effect's structs, and it is
            // checked before the value is made. A struct array of 1000 with one float[100] member
            // adds 100 per element and stops at the 656th, where 65600 exceeds 65536. A member
            // that is no array counts as one.
            m_structValues += std::max(m.elements, 1u);
            if (m_structValues > kMaxStructValues)
            {
                log += "error: struct \"" + type.name + "\" holds too many values\n";
                return false;
            }
            auto f = std::make_unique<Value>();
            f->name = m.name, f->semantic = m.semantic, f->elements = m.elements;
            // The path names the leaf as the shader text would, for instance "lights[0].color".
            f->path = at + "." + m.name;
            if (const FxStruct* inner = StructNamed(fx, m.type))
            {
                if (!MakeStruct(*f, *inner, fx, f->path, depth + 1, log)) return false;
            }
            else if (!TypeShape(m.type, *f) || !f->Numeric())
            {
                // Only numeric members and other structs are accepted, so a texture or sampler
                // inside a struct ends the build here.
                log += "error: member \"" + m.name + "\" of struct \"" + type.name +
                       "\" has the unsupported type \"" + m.type + "\"\n";
                return false;
            }
            else
                f->data.assign(size_t(f->Count()) * f->Stride(), 0.0f);
            target.fields.push_back(std::move(f));
        }
        return true;
    };
    if (!v.elements) return fill(v, path);
    for (UINT e = 0; e < v.elements; ++e)
    {
        auto element = std::make_unique<Value>();
        element->cls = D3DXPC_STRUCT, element->type = D3DXPT_VOID, element->rows = element->columns = 0;
        element->name = v.name + "[" + std::to_string(e) + "]";
        // The parent is a plain pointer, so v must stay at its address. It does when its owner is
        // moved into a list, since moving a unique_ptr leaves the object where it is.
        element->parent = &v, element->index = e;
        if (!fill(*element, path + "[" + std::to_string(e) + "]")) return false;
        v.members.push_back(std::move(element));
    }
    return true;
}

// Translates a vertex asm block at most once, however many pixel shaders it is paired with. The
// shader has to be an element of m_shaders, because its index, and from it the entry name, is
// worked out from its address.
bool Effect::TranslateAssembled(Shader& shader)
{
    if (!shader.translated)
    {
        // Set before the attempt, so a block that failed is not tried again; later calls return
        // the remembered result, vertexConstants.
        shader.translated = true;
        std::string function, messages;
        const std::string entry = "vn_asm_vs" + std::to_string(&shader - m_shaders.data());
        if (TranslateVertexAssembly(shader.assembly, entry, shader.line, function, messages) &&
            CompileHLSL(m_hlsl + "\n" + function, entry, ShaderStage::Vertex, shader.glsl, messages, 2))
            shader.vertexConstants = true;
        else
        {
            // CompileHLSL can hand back GLSL even when it reports failure, so the text is cleared
            // rather than left for a later link.
            shader.glsl.clear();
            pl_Log("D3DX: vertex shader assembly from line %d: %s", shader.line, messages.c_str());
        }
    }
    return shader.vertexConstants;
}

void Effect::SamplerKinds(const std::vector<FxState>* states, AsmSampler (&kinds)[kAsmSamplers])
{
    // Without states the loop runs over an empty temporary vector, which the range-based for keeps
    // alive until it ends. The kinds then stay at their initial value.
    for (const FxState& s : states ? *states : std::vector<FxState>())
    {
        if (!(SameNoCase(s.name, "Sampler") || SameNoCase(s.name, "Texture")) || s.index >= kAsmSamplers)
            continue;
        Value* v = ParameterNamed(s.value);
        if (!v) continue;
        // Sampler and Texture states write to the same slot, so either one of a cube or volume
        // type is enough to set the kind. A negative index counts as slot 0, and other types leave
        // the slot as it was.
        AsmSampler& k = kinds[s.index < 0 ? 0 : s.index];
        if (v->type == D3DXPT_SAMPLERCUBE || v->type == D3DXPT_TEXTURECUBE)
            k = AsmSampler::Cube;
        else if (v->type == D3DXPT_SAMPLER3D || v->type == D3DXPT_TEXTURE3D)
            k = AsmSampler::Volume;
    }
}

int Effect::AssembleShader(const FxShader& sh, ShaderStage stage, const std::string& where, std::string& log)
{
    Shader shader;
    shader.stage = stage;
    VN_ComPtr<ID3DXBuffer> tokens, errors;
    HRESULT hr = D3DXAssembleShader(sh.text.data(), UINT(sh.text.size()), nullptr, nullptr, 0, tokens.Out(),
                                    errors.Out());
    if (FAILED(hr))
    {
        log += "error: the asm block in " + where + " (from line " + std::to_string(sh.line) +
               ") does not assemble:\n" +
               (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        return -2;
    }
    const DWORD* words = static_cast<const DWORD*>(tokens->GetBufferPointer());
    // The buffer's size is in bytes and a token is four of them, hence the division.
    shader.function.assign(words, words + tokens->GetBufferSize() / 4);
    // Creating the shader also checks that the device accepts it, so a refusal shows up at build
    // time. Without a device this step is skipped and assembled stays empty.
    if (m_device && FAILED(m_device->CreateVertexShader(shader.function.data(), shader.assembled.Out())))
    {
        log += "error: the asm block in " + where + " is no vertex shader this device runs\n";
        return -2;
    }
    // The source text and its line are kept beside the tokens because TranslateAssembled needs
    // them if a pixel shader joins this one.
    shader.assembly = sh.text, shader.line = sh.line;
    m_shaders.push_back(std::move(shader));
    return int(m_shaders.size() - 1);
}

std::vector<int> Effect::Candidates(const StageChoice& c) const
{
    // Without a selector the element is known now. With one its value may change between draws, so
    // the whole array is returned and LinkPass builds a program for each entry.
    if (c.array && !c.selector)
        return {c.fixedIndex < c.array->shaders.size() ? c.array->shaders[c.fixedIndex] : -1};
    if (c.array) return c.array->shaders;
    return {c.shader};
}

// Links every vertex candidate with every pixel candidate: three of one and two of the other make
// up to six programs, stored under the pair of indices. False means an error in log that ends the
// build; a pass that merely cannot be drawn returns true with drawable cleared.
bool Effect::LinkPass(Pass& pass, std::string& log)
{
    std::vector<int> vertices = Candidates(pass.vertex), pixels = Candidates(pass.pixel);
    for (int v : vertices)
        for (int p : pixels)
        {
            if (v >= 0 && !m_shaders[size_t(v)].drawable) pass.drawable = false;
            if (p >= 0 && !m_shaders[size_t(p)].drawable) pass.drawable = false;
            if (v < 0 && p < 0) continue; // wholly fixed-function
            // An array may hold the same shader twice, and the cache gives both entries one index,
            // so the pair is linked once.
            if (pass.programs.count({v, p})) continue;
            Program program;
            if (v >= 0 && m_shaders[size_t(v)].assembled && p < 0)
            {
                // The device's own vertex shader path, with the fixed-function pixel side.
                program.vertexShader = m_shaders[size_t(v)].assembled.Get();
                pass.programs[{v, p}] = std::move(program);
                continue;
            }
            // A pixel shader is present at this point, as the case without one was handled above.
            // The translation has to run before the GLSL is copied below, because it is what fills
            // it in.
            if (v >= 0 && m_shaders[size_t(v)].assembled && !TranslateAssembled(m_shaders[size_t(v)]))
            {
                // Beside a pixel shader the assembly runs as HLSL; what is not translated
                // leaves the pass undrawable.
                pl_Log("D3DX: the vertex shader assembly of pass \"%s\" is not translated; its technique "
                       "does not validate",
                       pass.name.c_str());
                pass.drawable = false;
                continue;
            }
            // A copy, because WidenForFixedPixels changes the text, while the stored shader may
            // still be paired with other pixel shaders.
            std::string vertexGlsl = v >= 0 ? m_shaders[size_t(v)].glsl : std::string();
            const std::string& pixelGlsl = p >= 0 ? m_shaders[size_t(p)].glsl : std::string();
            // The fixed-function pixel side reads four components of every varying; what it
            // cannot read fails here, not at the draw.
            if (v >= 0 && p < 0 && !WidenForFixedPixels(vertexGlsl, log))
            {
                log += "error: pass \"" + pass.name + "\" has no pixel shader to read its vertex shader\n";
                return false;
            }
            program.pipeline = pl_D3D9CreateProgram(m_device.Get(), vertexGlsl, pixelGlsl);
            program.samplers = SamplerBindings(pixelGlsl);
            for (const auto& [unit, name] : SamplerBindings(vertexGlsl))
            {
                // Both stages share the same units, so a pixel shader reading s4 collides with a
                // vertex shader's s0, which was moved to unit 4. The link is refused with both
                // samplers named.
                for (const auto& pixelSampler : program.samplers)
                    if (pixelSampler.first == unit)
                    {
                        log += "error: pass \"" + pass.name + "\": pixel sampler s" + std::to_string(unit) +
                               " is on the unit of vertex sampler \"" + name + "\"\n";
                        return false;
                    }
                // Without the prefix this is the effect's own sampler name again. A sampler both
                // stages read is thus listed twice under one name, for example on units 0 and 4.
                program.samplers.emplace_back(unit, name.substr(strlen(kVertexSamplerPrefix)));
            }
            program.pixelConstants = p >= 0 && m_shaders[size_t(p)].pixelConstants;
            program.vertexConstants = v >= 0 && m_shaders[size_t(v)].vertexConstants;
            std::string messages;
            if (m_device && !program.pipeline->Link(messages))
            {
                log += "error: pass \"" + pass.name + "\" does not link:\n" + messages;
                if (messages.empty() || messages.back() != '\n') log += "\n";
                return false;
            }
            // The program is stored only once it has linked, or without linking when there is no
            // device.
            pass.programs[{v, p}] = std::move(program);
        }
    // The first candidate stands for the pass when its functions are asked for, whatever element a
    // selector picks later. With no shader there the function is left as it was.
    if (!vertices.empty() && vertices[0] >= 0) pass.vertexFunction = m_shaders[size_t(vertices[0])].function;
    if (!pixels.empty() && pixels[0] >= 0) pass.pixelFunction = m_shaders[size_t(pixels[0])].function;
    return true;
}

// Picks the shader for the current parameter values, and its result pairs with the other stage's
// as the key into the pass's programs.
int Effect::Chosen(const StageChoice& c) const
{
    if (!c.array) return c.shader;
    UINT index = c.fixedIndex;
    if (c.selector)
    {
        float f = c.selector->Cells()[0];
        // The fraction is cut off, so 1.9 picks element 1, and a negative value picks 0, since
        // converting it to UINT directly would be undefined.
        index = f < 0.0f ? 0u : UINT(f);
    }
    if (index >= c.array->shaders.size())
    {
        pl_LogOnce(("fx:shaderindex:" + c.array->name).c_str(), "D3DX: shader index %u beyond %s", index,
                   c.array->name.c_str());
        // A selector value of 7 over three shaders falls back to the last, index 2. The message
        // appears once per array name, so a value that stays out of range does not fill the log at
        // every draw.
        index = c.array->shaders.empty() ? 0 : UINT(c.array->shaders.size() - 1);
    }
    return c.array->shaders.empty() ? -1 : c.array->shaders[index];
}

} // namespace vn_d3dx9::effect
