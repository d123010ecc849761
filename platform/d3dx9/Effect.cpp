// Effect.cpp - D3DXCreateEffect and the effect object: the parsed text's parameters (arrays
// whole) hold their values on the CPU, every pass's shaders are compiled to GLSL and its programs
// linked at creation, and a pass applies its states (render, sampler, texture stage, light,
// material, transform, shader constant) to the device, saved first and put back at End.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "d3dx9/D3DX9Effect.h"
#include "d3dx9/EffectCompile.h"
#include "d3dx9/EffectInternal.h"
#include "d3dx9/EffectParse.h"
#include "d3dx9/EffectAssemblyHLSL.h"
#include "d3dx9/EffectPreprocess.h"
#include "d3dx9/EffectStates.h"
#include "win32/Debug.h"
#include "win32/Names.h"

namespace
{
using namespace vn_d3dx9;

bool SameNoCase(const std::string& a, const char* b)
{
    return b && pl_CompareNoCase(a.c_str(), b) == 0;
}

// A shared parameter's value as an effect pool holds it; version counts the changes.
struct PoolValue : TypeShapeOf
{
    UINT elements = 0;
    std::vector<float> data;
    std::vector<IDirect3DBaseTexture9*> textures; // holds references
    uint64_t version = 1;
    ~PoolValue()
    {
        for (IDirect3DBaseTexture9* t : textures)
            if (t) t->Release();
    }
};

struct Value : TypeShapeOf
{
    std::string name, semantic;
    UINT elements = 0;                            // array size (0: not an array)
    std::vector<float> data;                      // per element rows x four floats
    std::string text;                             // strings
    std::vector<IDirect3DBaseTexture9*> textures; // per element, of texture parameters
    std::vector<int> shaders;                     // per element, of shader parameters: compiled shader
    std::vector<std::unique_ptr<Value>> annotations;
    std::vector<FxState> sampler;
    std::vector<std::unique_ptr<Value>> members; // element handles, made when asked for (of a
                                                 // struct array: every element, made with it)
    std::vector<std::unique_ptr<Value>> fields;  // of a struct (not an array of them): its members
    std::string path;                            // a struct field's uniform ("Sun.Colour", "Lamps[1].Dir")
    Value* parent = nullptr;                     // of an element: its array
    UINT index = 0;
    bool dirty = true;     // changed since the pass program last took the values
    bool rowMajor = false; // a matrix declared row_major: its rows are its registers

    UINT Count() const { return elements ? elements : 1; }
    UINT Stride() const { return rows * 4; }
    bool Numeric() const { return cls != D3DXPC_OBJECT && cls != D3DXPC_STRUCT; }
    // The values of this parameter or element: its own, or its place in the array.
    float* Cells() { return parent ? parent->data.data() + size_t(index) * Stride() : data.data(); }
    std::shared_ptr<PoolValue> pooled; // of a shared parameter in a pool
    uint64_t seen = 0;                 // the pool's version the values are of

    void Changed()
    {
        Value* root = parent ? parent : this;
        root->dirty = true;
        root->Push();
    }
    // A shared parameter's values into the pool, and the pool's into it when they changed there.
    void Push()
    {
        if (!pooled) return;
        pooled->data = data;
        for (size_t i = 0; i < textures.size() && i < pooled->textures.size(); ++i)
        {
            if (textures[i]) textures[i]->AddRef();
            if (pooled->textures[i]) pooled->textures[i]->Release();
            pooled->textures[i] = textures[i];
        }
        seen = ++pooled->version;
    }
    void Pull()
    {
        Value* root = parent ? parent : this;
        if (!root->pooled || root->seen == root->pooled->version) return;
        root->data = root->pooled->data;
        for (size_t i = 0; i < root->textures.size() && i < root->pooled->textures.size(); ++i)
        {
            if (root->pooled->textures[i]) root->pooled->textures[i]->AddRef();
            if (root->textures[i]) root->textures[i]->Release();
            root->textures[i] = root->pooled->textures[i];
        }
        root->seen = root->pooled->version;
        root->dirty = true;
    }
    UINT CellElements() const { return parent ? 1 : Count(); }
};

struct Register
{
    float v[4];
};

struct Shader
{
    ShaderStage stage;
    std::string profile, glsl;
    std::vector<DWORD> function;
    bool drawable = true;                        // Direct3D 9 runs its profile
    bool pixelConstants = false;                 // reads the device's pixel shader constants (asm)
    bool vertexConstants = false;                // reads the device's vertex shader constants (asm)
    IDirect3DVertexShader9* assembled = nullptr; // an asm block's vertex shader on the device
    std::string assembly;                        // its text, translated when a pixel shader joins it
    int line = 0;
    bool translated = false;
};

// A pass's VertexShader or PixelShader: none, one shader, or an element of a shader array chosen
// by an integer parameter when the pass begins.
struct StageChoice
{
    int shader = -1;
    Value* array = nullptr;
    Value* selector = nullptr;
    UINT fixedIndex = 0;
};

struct Program
{
    std::unique_ptr<pl_D3D9Program> pipeline;            // or:
    IDirect3DVertexShader9* vertexShader = nullptr;      // an assembled vertex shader (not owned)
    std::vector<std::pair<DWORD, std::string>> samplers; // texture unit, sampler uniform name
    bool pixelConstants = false;                         // loads the device's pixel shader constants
    bool vertexConstants = false;                        // and the vertex shader constants
};

struct Pass
{
    std::string name;
    std::vector<std::unique_ptr<Value>> annotations;
    std::vector<FxState> states;
    StageChoice vertex, pixel;
    std::map<std::pair<int, int>, Program> programs; // by (vertex shader, pixel shader)
    std::vector<DWORD> vertexFunction, pixelFunction;
    bool drawable = true;
};

struct Technique
{
    std::string name;
    std::vector<std::unique_ptr<Value>> annotations;
    std::vector<std::unique_ptr<Pass>> passes;
};

// The samplers a compiled GLSL stage uses: "layout(binding = N) uniform samplerX Name;" lines
// whose name the shader reads.
std::vector<std::pair<DWORD, std::string>> SamplerBindings(const std::string& glsl)
{
    std::vector<std::pair<DWORD, std::string>> out;
    const std::string key = "layout(binding = ";
    for (size_t p = glsl.find(key); p != std::string::npos; p = glsl.find(key, p + 1))
    {
        size_t eol = glsl.find('\n', p);
        std::string line = glsl.substr(p, eol == std::string::npos ? std::string::npos : eol - p);
        size_t sampler = line.find(" uniform sampler");
        size_t semi = line.find(';');
        if (sampler == std::string::npos || semi == std::string::npos) continue;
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
constexpr DWORD kVertexSamplerBase = 8 - kVertexSamplers;

// The prefix of a vertex shader's sampler uniforms, so that a sampler both stages read keeps a
// binding per stage.
constexpr const char kVertexSamplerPrefix[] = "vn_vs_";

// A vertex shader's samplers ("layout(binding = N) uniform sampler...", N from register(sN) or
// by order) moved onto the vertex units and renamed with kVertexSamplerPrefix; false with a
// message past the fourth.
bool VertexSamplerUnits(std::string& glsl, std::string& log)
{
    std::vector<std::string> names;
    const std::string key = "layout(binding = ";
    for (size_t p = glsl.find(key); p != std::string::npos; p = glsl.find(key, p + 1))
    {
        size_t eol = glsl.find('\n', p);
        size_t sampler = glsl.find(" uniform sampler", p);
        if (sampler == std::string::npos || (eol != std::string::npos && sampler > eol)) continue;
        char* end = nullptr;
        unsigned long unit = strtoul(glsl.c_str() + p + key.size(), &end, 10);
        if (unit >= kVertexSamplers)
        {
            log += "a vertex shader reads samplers s0 to s3 only\n";
            return false;
        }
        const size_t digits = p + key.size();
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

// "<Name>", "(Name)", "(Name[Index])" as states write them: the name, and the index's text.
std::string ReferenceName(std::string text, std::string* indexText = nullptr)
{
    auto trim = [](const std::string& t)
    {
        size_t first = t.find_first_not_of(" \t"), last = t.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    };
    text = trim(text);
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

// The numbers written in a state value ("float4 ( 1 , - 0.5 , 0 , 1 )", "{ 1 , 2 }").
std::vector<float> LiteralNumbers(const std::string& text)
{
    std::vector<float> out;
    const char* p = text.c_str();
    bool negative = false;
    while (*p)
    {
        if (*p == '-')
        {
            negative = true;
            ++p;
            continue;
        }
        if (isdigit(static_cast<unsigned char>(*p)) ||
            (*p == '.' && isdigit(static_cast<unsigned char>(p[1]))))
        {
            char* end = nullptr;
            float f = strtof(p, &end);
            out.push_back(negative ? -f : f);
            negative = false;
            p = end;
            while (*p && (isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
                ++p; // a suffix
            continue;
        }
        if (isalpha(static_cast<unsigned char>(*p)) || *p == '_')
        {
            while (*p && (isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
                ++p; // a constructor's type
            continue;
        }
        if (!isspace(static_cast<unsigned char>(*p))) negative = false;
        ++p;
    }
    return out;
}

bool IsWordChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether the HLSL assigns to name (name, a member, swizzle or index of it, then =, op= , ++ or --).
bool Assigned(const std::string& hlsl, const std::string& name)
{
    for (size_t p = hlsl.find(name); p != std::string::npos; p = hlsl.find(name, p + 1))
    {
        if ((p > 0 && IsWordChar(hlsl[p - 1])) ||
            (p + name.size() < hlsl.size() && IsWordChar(hlsl[p + name.size()])))
            continue;
        size_t i = p + name.size();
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
        if (!TypeShape(p.type, shape) || shape.cls == D3DXPC_OBJECT || p.declarationEnd == 0 ||
            p.nameAt + p.name.size() > hlsl.size() || hlsl.compare(p.nameAt, p.name.size(), p.name) != 0)
            continue;
        // The name at its declaration is where the search for writes starts beyond.
        std::string rest = hlsl.substr(p.declarationEnd);
        if (!Assigned(rest, p.name)) continue;
        written.insert(p.name);
        std::string array = p.elements ? "[" + std::to_string(p.elements) + "]" : "";
        edits.emplace_back(p.nameAt, "");
        edits.emplace_back(p.declarationEnd,
                           " static " + p.type + " " + p.name + array + " = vn_written_" + p.name + ";");
    }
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

// The numeric values a struct holds, in declaration order (elements, then fields), or v itself.
template <class Visit> void ForEachLeaf(Value& v, Visit visit)
{
    if (v.cls != D3DXPC_STRUCT)
    {
        visit(v);
        return;
    }
    for (auto& e : v.members)
        if (e) ForEachLeaf(*e, visit);
    for (auto& f : v.fields)
        ForEachLeaf(*f, visit);
}

// The value of v or below it (elements, fields) whose handle is h.
Value* FindBelow(Value& v, D3DXHANDLE h)
{
    if (reinterpret_cast<D3DXHANDLE>(&v) == h) return &v;
    for (auto& e : v.members)
        if (e)
            if (Value* found = FindBelow(*e, h)) return found;
    for (auto& f : v.fields)
        if (Value* found = FindBelow(*f, h)) return found;
    return nullptr;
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
    size_t at = text.find_first_not_of(" \t\r\n");
    return at != std::string::npos && text.compare(at, 4, "ps_1") == 0 ? 1 : 2;
}

bool ProfileRunsOnD3D9(const std::string& profile)
{
    // vs_1_1 .. vs_3_0, ps_1_1 .. ps_3_0 (and the _sw forms); later models are Direct3D 10's.
    return profile.size() >= 4 && profile[3] >= '1' && profile[3] <= '3';
}

// The shared parameters of the effects created with it, by name.
class EffectPool final : public VN_Counted<ID3DXEffectPool>
{
public:
    std::map<std::string, std::shared_ptr<PoolValue>> values;
};

class Effect final : public VN_Counted<ID3DXEffect>
{
public:
    Effect(IDirect3DDevice9* device, ID3DXEffectPool* pool)
        : m_device(device), m_pool(static_cast<EffectPool*>(pool))
    {
        if (m_device) m_device->AddRef();
        if (m_pool) m_pool->AddRef();
    }
    ~Effect()
    {
        LeaveProgram();
        if (m_begun) RestoreState();
        for (auto& p : m_parameters)
            for (IDirect3DBaseTexture9* t : p->textures)
                if (t) t->Release();
        m_techniques.clear(); // the pass programs hand their GL names to the device
        for (Shader& shader : m_shaders)
            if (shader.assembled) shader.assembled->Release();
        if (m_device) m_device->Release();
        m_parameters.clear(); // their pool values go before the pool
        if (m_pool) m_pool->Release();
    }

    bool Build(const FxEffect& fx, std::string& log)
    {
        m_hlsl = fx.hlsl;
        m_written = CopyWrittenGlobals(m_hlsl, fx.parameters);
        // The device's constants that translated assembly reads, in every stage's block alike.
        if (HasAssembly(fx, "PixelShader"))
            m_hlsl += "\nfloat4 " + std::string(kPixelConstants) + "[" + std::to_string(kPixelConstantCount) +
                      "];\n";
        if (HasAssembly(fx, "VertexShader"))
            m_hlsl += "\nfloat4 " + std::string(kVertexConstants) + "[" +
                      std::to_string(kVertexConstantCount) + "];\n";
        for (const FxParameter& fp : fx.parameters)
        {
            auto v = std::make_unique<Value>();
            v->name = fp.name, v->semantic = fp.semantic, v->sampler = fp.sampler, v->text = fp.text;
            if (const FxStruct* type = StructNamed(fx, fp.type))
            {
                v->elements = fp.elements;
                if (!MakeStruct(*v, *type, fx, fp.name, 0, log)) return false;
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
            if (v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE)
                v->textures.assign(v->Count(), nullptr);
            if (v->type == D3DXPT_VERTEXSHADER || v->type == D3DXPT_PIXELSHADER)
            {
                ShaderStage stage = v->type == D3DXPT_VERTEXSHADER ? ShaderStage::Vertex : ShaderStage::Pixel;
                for (const FxShader& sh : fp.shaders)
                {
                    int index = CompileShader(sh, stage, "parameter \"" + fp.name + "\"", log);
                    if (index == -2) return false;
                    v->shaders.push_back(index);
                }
                v->shaders.resize(v->Count(), -1);
            }
            size_t k = 0;
            FillValues(*v, fp.values, k);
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
                    if (!vertex && !SameNoCase(s.name, "PixelShader"))
                    {
                        p->states.push_back(s);
                        continue;
                    }
                    StageChoice& choice = vertex ? p->vertex : p->pixel;
                    ShaderStage stage = vertex ? ShaderStage::Vertex : ShaderStage::Pixel;
                    std::string where = "pass \"" + fp.name + "\"";
                    if (!s.entry.empty() || s.assembly)
                    {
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
                            log +=
                                "error: " + s.name + " = " + s.value + " in " + where + " names no shader\n";
                            return false;
                        }
                        choice.array = v;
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
                if (!LinkPass(*p, log)) return false;
                t->passes.push_back(std::move(p));
            }
            m_techniques.push_back(std::move(t));
        }
        m_current = m_techniques.empty() ? nullptr : m_techniques[0].get();
        D3DXHANDLE valid = nullptr;
        if (!m_techniques.empty() && FindNextValidTechnique(nullptr, &valid) != D3D_OK)
        {
            log += "error: no technique of the effect can draw on this device (see the log)\n";
            return false;
        }
        return true;
    }

    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override
    {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = {"Vantrel effect reader", UINT(m_parameters.size()), UINT(m_techniques.size()), m_functions};
        return D3D_OK;
    }
    HRESULT GetParameterDesc(D3DXHANDLE handle, D3DXPARAMETER_DESC* desc) override
    {
        Value* v = FindValue(handle);
        if (!v || !desc) return D3DERR_INVALIDCALL;
        *desc = {};
        desc->Name = v->name.c_str();
        desc->Semantic = v->semantic.empty() ? nullptr : v->semantic.c_str();
        desc->Class = v->cls, desc->Type = v->type;
        desc->Rows = v->cls == D3DXPC_OBJECT ? 0 : v->rows;
        desc->Columns = v->cls == D3DXPC_OBJECT ? 0 : v->columns;
        desc->Elements = v->elements;
        desc->Annotations = UINT(v->annotations.size());
        if (v->cls == D3DXPC_STRUCT)
        {
            const Value& first = v->fields.empty() && !v->members.empty() ? *v->members[0] : *v;
            desc->StructMembers = UINT(first.fields.size());
            ForEachLeaf(*v, [&](Value& leaf)
                        { desc->Bytes += leaf.rows * leaf.columns * 4 * leaf.CellElements(); });
            return D3D_OK;
        }
        UINT one = v->cls == D3DXPC_OBJECT ? UINT(sizeof(void*)) : v->rows * v->columns * 4;
        desc->Bytes = one * v->Count();
        return D3D_OK;
    }
    HRESULT GetTechniqueDesc(D3DXHANDLE handle, D3DXTECHNIQUE_DESC* desc) override
    {
        Technique* t = FindTechnique(handle);
        if (!t || !desc) return D3DERR_INVALIDCALL;
        *desc = {t->name.c_str(), UINT(t->passes.size()), UINT(t->annotations.size())};
        return D3D_OK;
    }
    HRESULT GetPassDesc(D3DXHANDLE handle, D3DXPASS_DESC* desc) override
    {
        Pass* p = FindPass(handle);
        if (!p || !desc) return D3DERR_INVALIDCALL;
        *desc = {p->name.c_str(), UINT(p->annotations.size()),
                 p->vertexFunction.empty() ? nullptr : p->vertexFunction.data(),
                 p->pixelFunction.empty() ? nullptr : p->pixelFunction.data()};
        return D3D_OK;
    }
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override
    {
        if (Value* v = parent ? FindValue(parent) : nullptr; v && v->cls == D3DXPC_STRUCT && !v->elements)
            return index < v->fields.size() ? Handle(v->fields[index].get()) : nullptr;
        if (parent) return GetParameterElement(parent, index);
        return index < m_parameters.size() ? Handle(m_parameters[index].get()) : nullptr;
    }
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override
    {
        if (!name) return nullptr;
        if (parent)
        {
            Value* v = FindValue(parent);
            if (!v || v->cls != D3DXPC_STRUCT || v->elements) return nullptr;
            for (auto& f : v->fields)
                if (f->name == name) return Handle(f.get());
            return nullptr;
        }
        return Handle(ByPath(name));
    }
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override
    {
        if (parent || !semantic) return nullptr;
        for (auto& v : m_parameters)
            if (SameNoCase(v->semantic, semantic)) return Handle(v.get());
        return nullptr;
    }
    D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override
    {
        Value* v = FindValue(parameter);
        if (!v || v->parent || index >= v->elements) return nullptr;
        if (v->cls == D3DXPC_STRUCT) return Handle(v->members[index].get()); // made with the array
        if (v->members.empty()) v->members.resize(v->elements);
        auto& member = v->members[index];
        if (!member)
        {
            member = std::make_unique<Value>();
            static_cast<TypeShapeOf&>(*member) = *v;
            member->name = v->name + "[" + std::to_string(index) + "]";
            member->semantic = v->semantic;
            member->parent = v;
            member->index = index;
        }
        return Handle(member.get());
    }
    D3DXHANDLE GetTechnique(UINT index) override
    {
        return index < m_techniques.size() ? Handle(m_techniques[index].get()) : nullptr;
    }
    D3DXHANDLE GetTechniqueByName(const char* name) override
    {
        for (auto& t : m_techniques)
            if (name && t->name == name) return Handle(t.get());
        return nullptr;
    }
    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override
    {
        Technique* t = FindTechnique(technique);
        return t && index < t->passes.size() ? Handle(t->passes[index].get()) : nullptr;
    }
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) override
    {
        Technique* t = FindTechnique(technique);
        if (t && name)
            for (auto& p : t->passes)
                if (p->name == name) return Handle(p.get());
        return nullptr;
    }
    D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override
    {
        auto* list = Annotations(object);
        return list && index < list->size() ? Handle((*list)[index].get()) : nullptr;
    }
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override
    {
        if (auto* list = Annotations(object))
            for (auto& a : *list)
                if (SameNoCase(a->name, name)) return Handle(a.get());
        return nullptr;
    }

    // ---- Values ------------------------------------------------------------------------------
    HRESULT SetBool(D3DXHANDLE h, BOOL value) override { return SetScalar(h, value ? 1.0f : 0.0f); }
    HRESULT GetBool(D3DXHANDLE h, BOOL* value) override
    {
        float f;
        HRESULT hr = value ? GetScalar(h, &f) : D3DERR_INVALIDCALL;
        if (SUCCEEDED(hr)) *value = f != 0.0f;
        return hr;
    }
    HRESULT SetInt(D3DXHANDLE h, INT value) override { return SetScalar(h, float(value)); }
    HRESULT GetInt(D3DXHANDLE h, INT* value) override
    {
        float f;
        HRESULT hr = value ? GetScalar(h, &f) : D3DERR_INVALIDCALL;
        if (SUCCEEDED(hr)) *value = INT(f);
        return hr;
    }
    HRESULT SetFloat(D3DXHANDLE h, FLOAT value) override { return SetScalar(h, value); }
    HRESULT GetFloat(D3DXHANDLE h, FLOAT* value) override { return GetScalar(h, value); }
    HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4* value) override { return SetVectorArray(h, value, 1); }
    HRESULT GetVector(D3DXHANDLE h, D3DXVECTOR4* value) override { return GetVectorArray(h, value, 1); }
    HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* value) override
    {
        return SetMatrices(h, value ? &value : nullptr, 1, false);
    }
    HRESULT GetMatrix(D3DXHANDLE h, D3DXMATRIX* value) override
    {
        return GetMatrices(h, value, nullptr, 1, false);
    }
    HRESULT SetString(D3DXHANDLE h, const char* value) override
    {
        Value* v = FindValue(h);
        if (!v || v->type != D3DXPT_STRING || !value) return D3DERR_INVALIDCALL;
        v->text = value;
        return D3D_OK;
    }
    HRESULT GetString(D3DXHANDLE h, const char** value) override
    {
        Value* v = FindValue(h);
        if (!v || v->type != D3DXPT_STRING || !value) return D3DERR_INVALIDCALL;
        *value = v->text.c_str();
        return D3D_OK;
    }
    HRESULT SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* texture) override
    {
        IDirect3DBaseTexture9** slot = TextureSlot(h);
        if (!slot) return D3DERR_INVALIDCALL;
        if (texture) texture->AddRef();
        if (*slot) (*slot)->Release();
        *slot = texture;
        if (Value* v = FindValue(h)) (v->parent ? v->parent : v)->Push();
        m_changed = true;
        m_texturesChanged = true;
        return D3D_OK;
    }
    HRESULT GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** texture) override
    {
        IDirect3DBaseTexture9** slot = TextureSlot(h);
        if (!slot || !texture) return D3DERR_INVALIDCALL;
        *texture = *slot;
        if (*slot) (*slot)->AddRef();
        return D3D_OK;
    }

    HRESULT SetFloatArray(D3DXHANDLE h, const FLOAT* values, UINT count) override
    {
        return SetPacked(h, count, values, [&](UINT i) { return values[i]; });
    }
    HRESULT GetFloatArray(D3DXHANDLE h, FLOAT* values, UINT count) override
    {
        return GetPacked(h, count, values, [&](UINT i, float f) { values[i] = f; });
    }
    HRESULT SetIntArray(D3DXHANDLE h, const INT* values, UINT count) override
    {
        return SetPacked(h, count, values, [&](UINT i) { return float(values[i]); });
    }
    HRESULT GetIntArray(D3DXHANDLE h, INT* values, UINT count) override
    {
        return GetPacked(h, count, values, [&](UINT i, float f) { values[i] = INT(f); });
    }
    HRESULT SetBoolArray(D3DXHANDLE h, const BOOL* values, UINT count) override
    {
        return SetPacked(h, count, values, [&](UINT i) { return values[i] ? 1.0f : 0.0f; });
    }
    HRESULT GetBoolArray(D3DXHANDLE h, BOOL* values, UINT count) override
    {
        return GetPacked(h, count, values, [&](UINT i, float f) { values[i] = f != 0.0f; });
    }
    HRESULT SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* values, UINT count) override
    {
        Value* v = Numeric(h);
        if (!v || !values || count > v->CellElements() || v->cls == D3DXPC_MATRIX_COLUMNS)
            return D3DERR_INVALIDCALL;
        float* cells = v->Cells();
        for (UINT e = 0; e < count; ++e)
        {
            const float in[4] = {values[e].x, values[e].y, values[e].z, values[e].w};
            for (UINT c = 0; c < v->columns; ++c)
                cells[size_t(e) * v->Stride() + c] = in[c];
        }
        v->Changed();
        m_changed = true;
        return D3D_OK;
    }
    HRESULT GetVectorArray(D3DXHANDLE h, D3DXVECTOR4* values, UINT count) override
    {
        Value* v = Numeric(h);
        if (!v || !values || count > v->CellElements() || v->cls == D3DXPC_MATRIX_COLUMNS)
            return D3DERR_INVALIDCALL;
        const float* cells = v->Cells();
        for (UINT e = 0; e < count; ++e)
        {
            float out[4] = {};
            for (UINT c = 0; c < v->columns; ++c)
                out[c] = cells[size_t(e) * v->Stride() + c];
            values[e] = D3DXVECTOR4(out[0], out[1], out[2], out[3]);
        }
        return D3D_OK;
    }
    HRESULT SetMatrixArray(D3DXHANDLE h, const D3DXMATRIX* values, UINT count) override
    {
        return SetMatrixRun(h, values, count, false);
    }
    HRESULT GetMatrixArray(D3DXHANDLE h, D3DXMATRIX* values, UINT count) override
    {
        return GetMatrices(h, values, nullptr, count, false);
    }
    HRESULT SetMatrixPointerArray(D3DXHANDLE h, const D3DXMATRIX** values, UINT count) override
    {
        return SetMatrices(h, values, count, false);
    }
    HRESULT GetMatrixPointerArray(D3DXHANDLE h, D3DXMATRIX** values, UINT count) override
    {
        return GetMatrices(h, nullptr, values, count, false);
    }
    HRESULT SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* value) override
    {
        return SetMatrices(h, value ? &value : nullptr, 1, true);
    }
    HRESULT GetMatrixTranspose(D3DXHANDLE h, D3DXMATRIX* value) override
    {
        return GetMatrices(h, value, nullptr, 1, true);
    }
    HRESULT SetMatrixTransposeArray(D3DXHANDLE h, const D3DXMATRIX* values, UINT count) override
    {
        return SetMatrixRun(h, values, count, true);
    }
    HRESULT GetMatrixTransposeArray(D3DXHANDLE h, D3DXMATRIX* values, UINT count) override
    {
        return GetMatrices(h, values, nullptr, count, true);
    }
    HRESULT SetMatrixTransposePointerArray(D3DXHANDLE h, const D3DXMATRIX** values, UINT count) override
    {
        return SetMatrices(h, values, count, true);
    }
    HRESULT GetMatrixTransposePointerArray(D3DXHANDLE h, D3DXMATRIX** values, UINT count) override
    {
        return GetMatrices(h, nullptr, values, count, true);
    }
    HRESULT SetValue(D3DXHANDLE h, const void* data, UINT bytes) override
    {
        Value* v = FindValue(h);
        if (!v || !data) return D3DERR_INVALIDCALL;
        if (v->cls == D3DXPC_STRUCT)
            return StructBytes(*v, bytes,
                               [&](Value& leaf, UINT at, UINT n) {
                                   return SetValue(Handle(&leaf), static_cast<const uint8_t*>(data) + at, n);
                               });
        if (v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE && bytes >= sizeof(void*))
        {
            IDirect3DBaseTexture9* texture;
            memcpy(&texture, data, sizeof texture);
            return SetTexture(h, texture);
        }
        if (!v->Numeric() || bytes % 4) return D3DERR_INVALIDCALL;
        const auto* p = static_cast<const uint8_t*>(data);
        return SetPacked(h, bytes / 4, data,
                         [&](UINT i)
                         {
                             uint32_t bits;
                             memcpy(&bits, p + size_t(i) * 4, 4);
                             if (v->type == D3DXPT_FLOAT)
                             {
                                 float f;
                                 memcpy(&f, &bits, 4);
                                 return f;
                             }
                             return v->type == D3DXPT_BOOL ? (bits ? 1.0f : 0.0f) : float(int32_t(bits));
                         });
    }
    HRESULT GetValue(D3DXHANDLE h, void* data, UINT bytes) override
    {
        Value* v = FindValue(h);
        if (!v || !data) return D3DERR_INVALIDCALL;
        if (v->cls == D3DXPC_STRUCT)
            return StructBytes(*v, bytes,
                               [&](Value& leaf, UINT at, UINT n)
                               { return GetValue(Handle(&leaf), static_cast<uint8_t*>(data) + at, n); });
        if (v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE && bytes >= sizeof(void*))
        {
            IDirect3DBaseTexture9* texture = nullptr;
            HRESULT hr = GetTexture(h, &texture);
            if (FAILED(hr)) return hr;
            if (texture) texture->Release(); // D3DX hands out the pointer without a reference
            memcpy(data, &texture, sizeof texture);
            return D3D_OK;
        }
        if (!v->Numeric() || bytes % 4) return D3DERR_INVALIDCALL;
        auto* p = static_cast<uint8_t*>(data);
        return GetPacked(h, bytes / 4, data,
                         [&](UINT i, float f)
                         {
                             uint32_t bits;
                             if (v->type == D3DXPT_FLOAT)
                                 memcpy(&bits, &f, 4);
                             else
                                 bits = v->type == D3DXPT_BOOL ? (f != 0.0f) : uint32_t(int32_t(f));
                             memcpy(p + size_t(i) * 4, &bits, 4);
                         });
    }

    // ---- Techniques and passes ---------------------------------------------------------------
    HRESULT SetTechnique(D3DXHANDLE h) override
    {
        Technique* t = FindTechnique(h);
        if (!t || m_begun) return D3DERR_INVALIDCALL;
        m_current = t;
        return D3D_OK;
    }
    D3DXHANDLE GetCurrentTechnique() override { return Handle(m_current); }
    HRESULT ValidateTechnique(D3DXHANDLE h) override
    {
        Technique* t = FindTechnique(h);
        if (!t) return D3DERR_INVALIDCALL;
        for (auto& p : t->passes)
            if (!p->drawable) return D3DERR_INVALIDCALL;
        return D3D_OK;
    }
    HRESULT FindNextValidTechnique(D3DXHANDLE h, D3DXHANDLE* next) override
    {
        if (!next) return D3DERR_INVALIDCALL;
        *next = nullptr;
        size_t from = 0;
        if (h)
        {
            Technique* t = FindTechnique(h);
            if (!t) return D3DERR_INVALIDCALL;
            while (from < m_techniques.size() && m_techniques[from].get() != t)
                ++from;
            ++from;
        }
        for (size_t i = from; i < m_techniques.size(); ++i)
            if (ValidateTechnique(Handle(m_techniques[i].get())) == D3D_OK)
            {
                *next = Handle(m_techniques[i].get());
                return D3D_OK;
            }
        return S_FALSE;
    }
    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        if (!m_current || m_begun) return D3DERR_INVALIDCALL;
        m_begun = true;
        m_saveState = !(flags & D3DXFX_DONOTSAVESTATE) && m_device;
        if (passes) *passes = UINT(m_current->passes.size());
        return D3D_OK;
    }
    HRESULT BeginPass(UINT index) override
    {
        if (!m_begun || m_pass || index >= m_current->passes.size()) return D3DERR_INVALIDCALL;
        Pass* pass = m_current->passes[index].get();
        if (!pass->drawable) return D3DERR_INVALIDCALL;
        m_pass = pass;
        ApplyPass(*m_pass);
        m_program = ChooseProgram(*m_pass);
        UseProgram();
        m_changed = false;
        return D3D_OK;
    }
    HRESULT CommitChanges() override
    {
        if (!m_pass) return D3DERR_INVALIDCALL;
        if (m_changed)
        {
            // A shader array's selector may have changed too.
            Program* program = ChooseProgram(*m_pass);
            if (program != m_program)
            {
                LeaveProgram();
                m_program = program;
                UseProgram();
            }
            else if (m_program && m_program->pipeline)
                LoadValues(false); // textures set since BeginPass reach the samplers too
        }
        m_changed = false;
        return D3D_OK;
    }
    HRESULT EndPass() override
    {
        if (!m_pass) return D3DERR_INVALIDCALL;
        LeaveProgram();
        m_program = nullptr;
        m_pass = nullptr;
        return D3D_OK;
    }
    HRESULT End() override
    {
        if (!m_begun) return D3DERR_INVALIDCALL;
        LeaveProgram();
        m_program = nullptr;
        m_pass = nullptr;
        m_begun = false;
        RestoreState();
        return D3D_OK;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device || !m_device) return D3DERR_INVALIDCALL;
        *device = m_device;
        m_device->AddRef();
        return D3D_OK;
    }

private:
    template <class T> static D3DXHANDLE Handle(T* p) { return reinterpret_cast<D3DXHANDLE>(p); }

    // ---- Building ----------------------------------------------------------------------------
    // Compiles one shader (once per profile, entry and arguments); its index, -1 for none and -2
    // (with the messages in log) when it does not compile.
    int CompileShader(const FxShader& sh, ShaderStage stage, const std::string& where, std::string& log,
                      const std::vector<FxState>* passStates = nullptr)
    {
        ++m_functions;
        std::string key = std::to_string(int(stage)) + "|" + sh.profile + "|" + sh.entry + "|";
        for (const std::string& a : sh.arguments)
            key += a + ",";
        AsmSampler kinds[kAsmSamplers] = {};
        const bool pixelAssembly = sh.assembly && stage == ShaderStage::Pixel;
        if (pixelAssembly)
        {
            SamplerKinds(passStates, kinds);
            for (AsmSampler k : kinds)
                key += char('0' + int(k));
        }
        if (sh.assembly) key += "asm:" + sh.text;
        auto known = m_shaderKeys.find(key);
        if (known != m_shaderKeys.end()) return known->second;
        Shader shader;
        shader.stage = stage;
        shader.profile = sh.profile;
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
            hlsl += "\n" + function;
            shader.pixelConstants = true;
        }
        if (!sh.arguments.empty() && !BindArguments(hlsl, entry, sh.arguments, messages))
        {
            log += "error: " + name + " in " + where + ": " + messages;
            return -2;
        }
        int model = pixelAssembly ? AsmModel(sh.text)
                    : sh.profile.size() >= 4 && isdigit(static_cast<unsigned char>(sh.profile[3]))
                        ? sh.profile[3] - '0'
                        : 2;
        if (!CompileHLSL(hlsl, entry, stage, shader.glsl, messages, model))
        {
            log += "error: " + name + " in " + where + " does not compile:\n" + messages;
            return -2;
        }
        if (stage == ShaderStage::Vertex && !VertexSamplerUnits(shader.glsl, messages))
        {
            log += "error: " + name + " in " + where + ": " + messages;
            return -2;
        }
        shader.function = InputFunction(shader.glsl, stage == ShaderStage::Vertex);
        shader.drawable = pixelAssembly || ProfileRunsOnD3D9(sh.profile);
        if (!shader.drawable)
            pl_Log("D3DX: %s (%s) in %s is of a profile Direct3D 9 does not run", sh.entry.c_str(),
                   sh.profile.c_str(), where.c_str());
        m_shaders.push_back(std::move(shader));
        int index = int(m_shaders.size() - 1);
        m_shaderKeys[key] = index;
        return index;
    }

    // A shared parameter takes the pool's value, made from this one when the pool has none.
    bool BindShared(Value& v, std::string& log)
    {
        std::shared_ptr<PoolValue>& slot = m_pool->values[v.name];
        if (!slot)
        {
            slot = std::make_shared<PoolValue>();
            static_cast<TypeShapeOf&>(*slot) = v;
            slot->elements = v.elements, slot->data = v.data;
            slot->textures.assign(v.textures.size(), nullptr);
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

    static const FxStruct* StructNamed(const FxEffect& fx, const std::string& type)
    {
        for (const FxStruct& s : fx.structs)
            if (s.name == type) return &s;
        return nullptr;
    }

    // Initial values fill a numeric value's elements in order (element, row, column) from
    // values[k] on.
    static void FillValues(Value& v, const std::vector<float>& values, size_t& k)
    {
        for (UINT e = 0; e < v.Count(); ++e)
            for (UINT r = 0; r < v.rows; ++r)
                for (UINT c = 0; c < v.columns && k < values.size(); ++c)
                    v.data[(size_t(e) * v.rows + r) * 4 + c] = values[k++];
    }

    // A struct-typed value: its fields (for an array of structs, each element with its fields),
    // named for the uniforms they fill ("Sun.Colour", "Lamps[1].Dir"). Members are numeric or
    // structs themselves; false with a message for others.
    bool MakeStruct(Value& v, const FxStruct& type, const FxEffect& fx, const std::string& path, int depth,
                    std::string& log)
    {
        constexpr int kMaxDepth = 8; // structs within structs; a type naming itself stops here
        if (depth > kMaxDepth)
        {
            log += "error: struct \"" + type.name + "\" nests too deeply\n";
            return false;
        }
        v.cls = D3DXPC_STRUCT, v.type = D3DXPT_VOID, v.rows = v.columns = 0;
        auto fill = [&](Value& target, const std::string& at)
        {
            for (const FxMember& m : type.members)
            {
                // Arrays of structs within structs multiply: the values made stay bounded.
                constexpr size_t kMaxStructValues = 65536;
                m_structValues += std::max(m.elements, 1u);
                if (m_structValues > kMaxStructValues)
                {
                    log += "error: struct \"" + type.name + "\" holds too many values\n";
                    return false;
                }
                auto f = std::make_unique<Value>();
                f->name = m.name, f->semantic = m.semantic, f->elements = m.elements;
                f->path = at + "." + m.name;
                if (const FxStruct* inner = StructNamed(fx, m.type))
                {
                    if (!MakeStruct(*f, *inner, fx, f->path, depth + 1, log)) return false;
                }
                else if (!TypeShape(m.type, *f) || !f->Numeric())
                {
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
            element->parent = &v, element->index = e;
            if (!fill(*element, path + "[" + std::to_string(e) + "]")) return false;
            v.members.push_back(std::move(element));
        }
        return true;
    }

    // An assembled vertex shader's text as an HLSL vertex function, compiled once; false (with the
    // messages logged) when it is not translated.
    bool TranslateAssembled(Shader& shader)
    {
        if (!shader.translated)
        {
            shader.translated = true;
            std::string function, messages;
            const std::string entry = "vn_asm_vs" + std::to_string(&shader - m_shaders.data());
            if (TranslateVertexAssembly(shader.assembly, entry, shader.line, function, messages) &&
                CompileHLSL(m_hlsl + "\n" + function, entry, ShaderStage::Vertex, shader.glsl, messages, 2))
                shader.vertexConstants = true;
            else
            {
                shader.glsl.clear();
                pl_Log("D3DX: vertex shader assembly from line %d: %s", shader.line, messages.c_str());
            }
        }
        return shader.vertexConstants;
    }

    // The texture kind of each sampler unit as the pass binds it (Sampler[n] = (S), Texture[n] =
    // <T>), for pixel shader assembly that does not declare its samplers.
    void SamplerKinds(const std::vector<FxState>* states, AsmSampler (&kinds)[kAsmSamplers])
    {
        for (const FxState& s : states ? *states : std::vector<FxState>())
        {
            if (!(SameNoCase(s.name, "Sampler") || SameNoCase(s.name, "Texture")) || s.index >= kAsmSamplers)
                continue;
            Value* v = ParameterNamed(s.value);
            if (!v) continue;
            AsmSampler& k = kinds[s.index < 0 ? 0 : s.index];
            if (v->type == D3DXPT_SAMPLERCUBE || v->type == D3DXPT_TEXTURECUBE)
                k = AsmSampler::Cube;
            else if (v->type == D3DXPT_SAMPLER3D || v->type == D3DXPT_TEXTURE3D)
                k = AsmSampler::Volume;
        }
    }

    // An asm block: vertex shader text through the assembler onto the device (drawn with the
    // fixed-function pixel side).
    int AssembleShader(const FxShader& sh, ShaderStage stage, const std::string& where, std::string& log)
    {
        Shader shader;
        shader.stage = stage;
        LPD3DXBUFFER tokens = nullptr, errors = nullptr;
        HRESULT hr =
            D3DXAssembleShader(sh.text.data(), UINT(sh.text.size()), nullptr, nullptr, 0, &tokens, &errors);
        if (FAILED(hr))
        {
            log += "error: the asm block in " + where + " (from line " + std::to_string(sh.line) +
                   ") does not assemble:\n" +
                   (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
            if (errors) errors->Release();
            return -2;
        }
        if (errors) errors->Release();
        const DWORD* words = static_cast<const DWORD*>(tokens->GetBufferPointer());
        shader.function.assign(words, words + tokens->GetBufferSize() / 4);
        tokens->Release();
        if (m_device && FAILED(m_device->CreateVertexShader(shader.function.data(), &shader.assembled)))
        {
            log += "error: the asm block in " + where + " is no vertex shader this device runs\n";
            return -2;
        }
        shader.assembly = sh.text, shader.line = sh.line;
        m_shaders.push_back(std::move(shader));
        return int(m_shaders.size() - 1);
    }

    // The shaders a choice may give: one, or every element of its array.
    std::vector<int> Candidates(const StageChoice& c) const
    {
        if (c.array && !c.selector)
            return {c.fixedIndex < c.array->shaders.size() ? c.array->shaders[c.fixedIndex] : -1};
        if (c.array) return c.array->shaders;
        return {c.shader};
    }

    // Every program the pass can draw with, linked now, so that one that does not link fails
    // creation with its messages.
    bool LinkPass(Pass& pass, std::string& log)
    {
        std::vector<int> vertices = Candidates(pass.vertex), pixels = Candidates(pass.pixel);
        for (int v : vertices)
            for (int p : pixels)
            {
                if (v >= 0 && !m_shaders[size_t(v)].drawable) pass.drawable = false;
                if (p >= 0 && !m_shaders[size_t(p)].drawable) pass.drawable = false;
                if (v < 0 && p < 0) continue; // wholly fixed-function
                if (pass.programs.count({v, p})) continue;
                Program program;
                if (v >= 0 && m_shaders[size_t(v)].assembled && p < 0)
                {
                    // The device's own vertex shader path, with the fixed-function pixel side.
                    program.vertexShader = m_shaders[size_t(v)].assembled;
                    pass.programs[{v, p}] = std::move(program);
                    continue;
                }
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
                std::string vertexGlsl = v >= 0 ? m_shaders[size_t(v)].glsl : std::string();
                const std::string& pixelGlsl = p >= 0 ? m_shaders[size_t(p)].glsl : std::string();
                // The fixed-function pixel side reads four components of every varying; what it
                // cannot read fails here, not at the draw.
                if (v >= 0 && p < 0 && !WidenForFixedPixels(vertexGlsl, log))
                {
                    log +=
                        "error: pass \"" + pass.name + "\" has no pixel shader to read its vertex shader\n";
                    return false;
                }
                program.pipeline = pl_D3D9CreateProgram(m_device, vertexGlsl, pixelGlsl);
                program.samplers = SamplerBindings(pixelGlsl);
                for (const auto& [unit, name] : SamplerBindings(vertexGlsl))
                {
                    for (const auto& pixelSampler : program.samplers)
                        if (pixelSampler.first == unit)
                        {
                            log += "error: pass \"" + pass.name + "\": pixel sampler s" +
                                   std::to_string(unit) + " is on the unit of vertex sampler \"" + name +
                                   "\"\n";
                            return false;
                        }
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
                pass.programs[{v, p}] = std::move(program);
            }
        if (!vertices.empty() && vertices[0] >= 0)
            pass.vertexFunction = m_shaders[size_t(vertices[0])].function;
        if (!pixels.empty() && pixels[0] >= 0) pass.pixelFunction = m_shaders[size_t(pixels[0])].function;
        return true;
    }

    int Chosen(const StageChoice& c) const
    {
        if (!c.array) return c.shader;
        UINT index = c.fixedIndex;
        if (c.selector)
        {
            float f = c.selector->Cells()[0];
            index = f < 0.0f ? 0u : UINT(f);
        }
        if (index >= c.array->shaders.size())
        {
            pl_LogOnce(("fx:shaderindex:" + c.array->name).c_str(), "D3DX: shader index %u beyond %s", index,
                       c.array->name.c_str());
            index = c.array->shaders.empty() ? 0 : UINT(c.array->shaders.size() - 1);
        }
        return c.array->shaders.empty() ? -1 : c.array->shaders[index];
    }

    // The pass's program draws: an effect program in place of the fixed-function one, or an
    // assembled vertex shader on the device (the one before it comes back at LeaveProgram).
    void UseProgram()
    {
        if (!m_program || !m_device) return;
        if (m_program->pipeline)
        {
            LoadValues();
            pl_D3D9SetProgram(m_device, m_program->pipeline.get());
        }
        else if (m_program->vertexShader)
        {
            m_device->GetVertexShader(&m_previousShader); // holds a reference
            m_device->SetVertexShader(m_program->vertexShader);
        }
    }
    void LeaveProgram()
    {
        if (!m_program || !m_device) return;
        if (m_program->pipeline)
            pl_D3D9SetProgram(m_device, nullptr);
        else if (m_program->vertexShader)
        {
            m_device->SetVertexShader(m_previousShader);
            if (m_previousShader) m_previousShader->Release();
            m_previousShader = nullptr;
        }
    }

    Program* ChooseProgram(Pass& pass)
    {
        auto it = pass.programs.find({Chosen(pass.vertex), Chosen(pass.pixel)});
        return it == pass.programs.end() ? nullptr : &it->second;
    }

    // A struct's bytes as D3DX lays them out: each numeric value's elements packed in order. The
    // caller's buffer must hold them all.
    template <class Each> HRESULT StructBytes(Value& v, UINT bytes, Each each)
    {
        UINT need = 0;
        ForEachLeaf(v, [&](Value& leaf) { need += leaf.rows * leaf.columns * 4 * leaf.CellElements(); });
        if (bytes < need) return D3DERR_INVALIDCALL;
        UINT at = 0;
        HRESULT hr = D3D_OK;
        ForEachLeaf(v,
                    [&](Value& leaf)
                    {
                        UINT n = leaf.rows * leaf.columns * 4 * leaf.CellElements();
                        if (SUCCEEDED(hr)) hr = each(leaf, at, n);
                        at += n;
                    });
        return hr;
    }

    // ---- Finding -----------------------------------------------------------------------------
    // A handle of ours first; otherwise the handle is taken as a name. A shared parameter comes
    // with the pool's values.
    Value* FindValue(D3DXHANDLE h)
    {
        Value* v = FindValueIn(h);
        if (v) v->Pull();
        return v;
    }
    Value* FindValueIn(D3DXHANDLE h)
    {
        if (!h) return nullptr;
        for (auto& v : m_parameters)
            if (Value* found = FindBelow(*v, h)) return found;
        auto inList = [&](std::vector<std::unique_ptr<Value>>& list) -> Value*
        {
            for (auto& a : list)
                if (Handle(a.get()) == h) return a.get();
            return nullptr;
        };
        for (auto& v : m_parameters)
            if (Value* a = inList(v->annotations)) return a;
        for (auto& t : m_techniques)
        {
            if (Value* a = inList(t->annotations)) return a;
            for (auto& p : t->passes)
                if (Value* a = inList(p->annotations)) return a;
        }
        if (FindTechnique(h, false) || FindPass(h, false)) return nullptr;
        return ByPath(h);
    }

    // A parameter by its name, or a part of one by the path written in HLSL ("Sun.Colour",
    // "Lamps[1].Dir", "Bones[3]").
    Value* ByPath(const char* text)
    {
        if (!text) return nullptr;
        const std::string path = text;
        size_t at = path.find_first_of(".[");
        std::string head = path.substr(0, at);
        Value* v = nullptr;
        for (auto& p : m_parameters)
            if (p->name == head) v = p.get();
        while (v && at != std::string::npos)
        {
            if (path[at] == '[')
            {
                size_t close = path.find(']', at);
                if (close == std::string::npos || close == at + 1) return nullptr;
                char* end = nullptr;
                unsigned long index = strtoul(path.c_str() + at + 1, &end, 10);
                if (end != path.c_str() + close || index >= v->elements) return nullptr;
                v = FindValue(GetParameterElement(Handle(v), UINT(index)));
                at = close + 1 < path.size() ? close + 1 : std::string::npos;
                if (at != std::string::npos && path[at] != '.' && path[at] != '[') return nullptr;
                continue;
            }
            size_t next = path.find_first_of(".[", at + 1);
            const std::string name =
                path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            Value* field = nullptr;
            if (v->cls == D3DXPC_STRUCT && !v->elements)
                for (auto& f : v->fields)
                    if (f->name == name) field = f.get();
            v = field;
            at = next;
        }
        return v;
    }
    Technique* FindTechnique(D3DXHANDLE h, bool byName = true)
    {
        if (!h) return nullptr;
        for (auto& t : m_techniques)
            if (Handle(t.get()) == h) return t.get();
        if (byName && !FindPass(h, false) && !IsValue(h))
            for (auto& t : m_techniques)
                if (t->name == h) return t.get();
        return nullptr;
    }
    Pass* FindPass(D3DXHANDLE h, bool byName = true)
    {
        if (!h) return nullptr;
        for (auto& t : m_techniques)
            for (auto& p : t->passes)
                if (Handle(p.get()) == h) return p.get();
        if (byName && m_current && !IsValue(h) && !FindTechnique(h, false))
            for (auto& p : m_current->passes)
                if (p->name == h) return p.get();
        return nullptr;
    }
    bool IsValue(D3DXHANDLE h)
    {
        for (auto& v : m_parameters)
        {
            if (FindBelow(*v, h)) return true;
            for (auto& a : v->annotations)
                if (Handle(a.get()) == h) return true;
        }
        for (auto& t : m_techniques)
        {
            for (auto& a : t->annotations)
                if (Handle(a.get()) == h) return true;
            for (auto& p : t->passes)
                for (auto& a : p->annotations)
                    if (Handle(a.get()) == h) return true;
        }
        return false;
    }
    std::vector<std::unique_ptr<Value>>* Annotations(D3DXHANDLE h)
    {
        if (Technique* t = FindTechnique(h, false)) return &t->annotations;
        if (Pass* p = FindPass(h, false)) return &p->annotations;
        if (Value* v = FindValue(h)) return &v->annotations;
        if (Technique* t = FindTechnique(h)) return &t->annotations;
        return nullptr;
    }
    Value* Numeric(D3DXHANDLE h)
    {
        Value* v = FindValue(h);
        return v && v->Numeric() ? v : nullptr;
    }
    IDirect3DBaseTexture9** TextureSlot(D3DXHANDLE h)
    {
        Value* v = FindValue(h);
        if (!v || v->type < D3DXPT_TEXTURE || v->type > D3DXPT_TEXTURECUBE) return nullptr;
        Value* owner = v->parent ? v->parent : v;
        UINT index = v->parent ? v->index : 0;
        return index < owner->textures.size() ? &owner->textures[index] : nullptr;
    }
    HRESULT SetScalar(D3DXHANDLE h, float f)
    {
        Value* v = Numeric(h);
        if (!v) return D3DERR_INVALIDCALL;
        v->Cells()[0] = f;
        v->Changed();
        m_changed = true;
        return D3D_OK;
    }
    HRESULT GetScalar(D3DXHANDLE h, float* f)
    {
        Value* v = Numeric(h);
        if (!v || !f) return D3DERR_INVALIDCALL;
        *f = v->Cells()[0];
        return D3D_OK;
    }
    // count values packed element after element, row after row; more than the parameter holds fails.
    template <class Read> HRESULT SetPacked(D3DXHANDLE h, UINT count, const void* data, Read read)
    {
        Value* v = Numeric(h);
        if (!v || !data || count > v->CellElements() * v->rows * v->columns) return D3DERR_INVALIDCALL;
        float* cells = v->Cells();
        for (UINT i = 0; i < count; ++i)
        {
            UINT per = v->rows * v->columns, e = i / per, r = i % per / v->columns, c = i % v->columns;
            cells[(size_t(e) * v->rows + r) * 4 + c] = read(i);
        }
        v->Changed();
        m_changed = true;
        return D3D_OK;
    }
    template <class Write> HRESULT GetPacked(D3DXHANDLE h, UINT count, void* data, Write write)
    {
        Value* v = Numeric(h);
        if (!v || !data || count > v->CellElements() * v->rows * v->columns) return D3DERR_INVALIDCALL;
        const float* cells = v->Cells();
        for (UINT i = 0; i < count; ++i)
        {
            UINT per = v->rows * v->columns, e = i / per, r = i % per / v->columns, c = i % v->columns;
            write(i, cells[(size_t(e) * v->rows + r) * 4 + c]);
        }
        return D3D_OK;
    }
    HRESULT SetMatrices(D3DXHANDLE h, const D3DXMATRIX* const* values, UINT count, bool transpose)
    {
        Value* v = Numeric(h);
        if (!v || !values || count > v->CellElements()) return D3DERR_INVALIDCALL;
        float* cells = v->Cells();
        for (UINT e = 0; e < count; ++e)
        {
            if (!values[e]) return D3DERR_INVALIDCALL;
            for (UINT r = 0; r < v->rows; ++r)
                for (UINT c = 0; c < v->columns; ++c)
                    cells[(size_t(e) * v->rows + r) * 4 + c] =
                        transpose ? values[e]->m[c][r] : values[e]->m[r][c];
        }
        v->Changed();
        m_changed = true;
        return D3D_OK;
    }
    // Matrices side by side, as the pointer forms take them.
    HRESULT SetMatrixRun(D3DXHANDLE h, const D3DXMATRIX* values, UINT count, bool transpose)
    {
        std::vector<const D3DXMATRIX*> list;
        for (UINT i = 0; values && i < count; ++i)
            list.push_back(values + i);
        return SetMatrices(h, values ? list.data() : nullptr, count, transpose);
    }
    HRESULT GetMatrices(D3DXHANDLE h, D3DXMATRIX* values, D3DXMATRIX** pointers, UINT count, bool transpose)
    {
        Value* v = Numeric(h);
        if (!v || (!values && !pointers) || count > v->CellElements()) return D3DERR_INVALIDCALL;
        const float* cells = v->Cells();
        for (UINT e = 0; e < count; ++e)
        {
            D3DXMATRIX* m = values ? values + e : pointers[e];
            if (!m) return D3DERR_INVALIDCALL;
            memset(m->m, 0, sizeof m->m);
            for (UINT r = 0; r < v->rows; ++r)
                for (UINT c = 0; c < v->columns; ++c)
                    (transpose ? m->m[c][r] : m->m[r][c]) = cells[(size_t(e) * v->rows + r) * 4 + c];
        }
        return D3D_OK;
    }
    Value* ParameterNamed(const std::string& text)
    {
        std::string name = ReferenceName(text);
        for (auto& v : m_parameters)
            if (v->name == name)
            {
                v->Pull();
                return v.get();
            }
        return nullptr;
    }

    // ---- Device state ------------------------------------------------------------------------
    // Device state set through these is saved first (unless Begin was told not to) and put back
    // at End, as the caller's state was before the technique.
    void SetRender(D3DRENDERSTATETYPE state, DWORD value)
    {
        if (m_saveState && !m_savedRender.count(state))
            m_device->GetRenderState(state, &m_savedRender[state]);
        m_device->SetRenderState(state, value);
    }
    void SetSampler(DWORD stage, D3DSAMPLERSTATETYPE state, DWORD value)
    {
        auto key = std::make_pair(stage, DWORD(state));
        if (m_saveState && !m_savedSampler.count(key))
            m_device->GetSamplerState(stage, state, &m_savedSampler[key]);
        m_device->SetSamplerState(stage, state, value);
    }
    void SetStage(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
    {
        auto key = std::make_pair(stage, DWORD(state));
        if (m_saveState && !m_savedStage.count(key))
            m_device->GetTextureStageState(stage, state, &m_savedStage[key]);
        m_device->SetTextureStageState(stage, state, value);
    }
    void SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
    {
        if (m_saveState && !m_savedTexture.count(stage))
            m_device->GetTexture(stage, &m_savedTexture[stage]); // holds a reference
        m_device->SetTexture(stage, texture);
    }
    D3DLIGHT9& Light(DWORD index)
    {
        auto it = m_lights.find(index);
        if (it != m_lights.end()) return it->second;
        D3DLIGHT9 light{};
        bool had = SUCCEEDED(m_device->GetLight(index, &light));
        if (!had)
            light.Type = D3DLIGHT_DIRECTIONAL, light.Diffuse = {1, 1, 1, 0}, light.Direction = {0, 0, 1};
        if (m_saveState && !m_savedLight.count(index)) m_savedLight[index] = {had, light};
        return m_lights[index] = light;
    }
    void SetLightEnable(DWORD index, BOOL enable)
    {
        if (m_saveState && !m_savedLightEnable.count(index))
        {
            BOOL was = FALSE;
            m_device->GetLightEnable(index, &was);
            m_savedLightEnable[index] = was;
        }
        m_device->LightEnable(index, enable);
    }
    void SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& m)
    {
        if (m_saveState && !m_savedTransform.count(state))
            m_device->GetTransform(state, &m_savedTransform[state]);
        m_device->SetTransform(state, &m);
    }
    void SetConstants(bool vertex, UINT first, const std::vector<float>& values)
    {
        UINT registers = UINT(values.size() / 4);
        for (UINT r = 0; r < registers; ++r)
        {
            auto key = std::make_pair(vertex, first + r);
            if (m_saveState && !m_savedConstants.count(key))
            {
                Register saved{};
                if (vertex)
                    m_device->GetVertexShaderConstantF(first + r, saved.v, 1);
                else
                    m_device->GetPixelShaderConstantF(first + r, saved.v, 1);
                m_savedConstants[key] = saved;
            }
        }
        if (vertex)
            m_device->SetVertexShaderConstantF(first, values.data(), registers);
        else
            m_device->SetPixelShaderConstantF(first, values.data(), registers);
    }
    void SaveMaterial()
    {
        if (m_saveState && !m_materialSaved)
        {
            m_device->GetMaterial(&m_savedMaterial);
            m_materialSaved = true;
        }
    }
    void RestoreState()
    {
        for (auto& [state, value] : m_savedRender)
            m_device->SetRenderState(state, value);
        for (auto& [key, value] : m_savedSampler)
            m_device->SetSamplerState(key.first, D3DSAMPLERSTATETYPE(key.second), value);
        for (auto& [key, value] : m_savedStage)
            m_device->SetTextureStageState(key.first, D3DTEXTURESTAGESTATETYPE(key.second), value);
        for (auto& [stage, texture] : m_savedTexture)
        {
            m_device->SetTexture(stage, texture);
            if (texture) texture->Release();
        }
        for (auto& [index, saved] : m_savedLight)
            if (saved.first) m_device->SetLight(index, &saved.second);
        for (auto& [index, enable] : m_savedLightEnable)
            m_device->LightEnable(index, enable);
        if (m_materialSaved) m_device->SetMaterial(&m_savedMaterial);
        for (auto& [state, m] : m_savedTransform)
            m_device->SetTransform(state, &m);
        for (auto& [key, c] : m_savedConstants)
        {
            if (key.first)
                m_device->SetVertexShaderConstantF(key.second, c.v, 1);
            else
                m_device->SetPixelShaderConstantF(key.second, c.v, 1);
        }
        m_savedRender.clear(), m_savedSampler.clear(), m_savedStage.clear(), m_savedTexture.clear();
        m_savedLight.clear(), m_savedLightEnable.clear(), m_savedTransform.clear(), m_savedConstants.clear();
        m_materialSaved = false;
        m_lights.clear();
    }

    // The numeric parameters into the pass program's uniform block, the samplers onto their units.
    // all: every value (a program just chosen); otherwise those changed since the last load.
    void LoadValues(bool all = true)
    {
        if (!m_program || !m_program->pipeline) return;
        if (all || m_texturesChanged)
            for (const auto& [unit, name] : m_program->samplers)
                if (Value* v = ParameterNamed(name)) ApplySampler(unit, *v);
        m_texturesChanged = false;
        if (m_program->vertexConstants)
        {
            float registers[kVertexConstantCount * 4] = {};
            m_device->GetVertexShaderConstantF(0, registers, kVertexConstantCount);
            m_program->pipeline->SetValue(kVertexConstants, registers, 1, 4, kVertexConstantCount);
        }
        if (m_program->pixelConstants)
        {
            // Pixel shader assembly reads the device's constants (PixelShaderConstant states and
            // the caller's SetPixelShaderConstantF).
            float registers[kPixelConstantCount * 4] = {};
            m_device->GetPixelShaderConstantF(0, registers, kPixelConstantCount);
            m_program->pipeline->SetValue(kPixelConstants, registers, 1, 4, kPixelConstantCount);
        }
        for (auto& p : m_parameters)
            p->Pull();
        for (auto& p : m_parameters)
            ForEachLeaf(*p,
                        [&](Value& v)
                        {
                            if (!v.Numeric() || !(all || v.dirty)) return;
                            v.dirty = false;
                            const std::string& name = v.path.empty() ? v.name : v.path;
                            m_program->pipeline->SetValue(m_written.count(name) ? "vn_written_" + name : name,
                                                          v.data.data(), v.rows, v.columns, v.Count());
                        });
    }

    // Sampler n takes the sampler parameter's texture and sampler_state assignments.
    void ApplySampler(DWORD stage, const Value& sampler)
    {
        for (const FxState& s : sampler.sampler)
        {
            if (SameNoCase(s.name, "Texture"))
            {
                Value* t = ParameterNamed(s.value);
                SetTexture(stage, t && !t->textures.empty() ? t->textures[0] : nullptr);
                continue;
            }
            const FxStateInfo* n = FindSamplerState(s.name);
            DWORD value;
            if (n && ScalarValue(*n, s.value, value))
                SetSampler(stage, D3DSAMPLERSTATETYPE(n->id), value);
            else
                pl_LogOnce(("fx:sampler:" + s.name).c_str(), "D3DX: sampler state %s = %s is not applied",
                           s.name.c_str(), s.value.c_str());
        }
    }

    // A scalar state's value: a keyword or number, or a parameter's value ("<CullParam>").
    bool ScalarValue(const FxStateInfo& info, const std::string& text, DWORD& value)
    {
        if (StateValue(info, text, value)) return true;
        Value* v = ParameterNamed(text);
        if (!v || !v->Numeric()) return false;
        float f = v->Cells()[0];
        if (info.kind == FxValueKind::Float)
            memcpy(&value, &f, sizeof value);
        else
            value = DWORD(int64_t(f));
        return true;
    }

    // A vector or matrix state's values: a parameter's (rows of four), or the numbers written.
    // A matrix parameter as column registers: per element, register c holds column c.
    static std::vector<float> ColumnRegisters(const Value& v)
    {
        std::vector<float> out;
        for (UINT e = 0; e < v.Count(); ++e)
            for (UINT c = 0; c < v.columns; ++c)
                for (UINT r = 0; r < 4; ++r)
                    out.push_back(r < v.rows ? v.data[size_t(e) * v.Stride() + r * 4 + c] : 0.0f);
        return out;
    }

    std::vector<float> Numbers(const std::string& text)
    {
        if (Value* v = ParameterNamed(text); v && v->Numeric())
            return std::vector<float>(v->data.begin(), v->data.end());
        std::vector<float> literal = LiteralNumbers(text);
        return literal;
    }

    void ApplyPass(const Pass& pass)
    {
        if (!m_device) return;
        for (const FxState& s : pass.states)
        {
            if (SameNoCase(s.name, "Sampler") || SameNoCase(s.name, "Texture"))
            {
                DWORD stage = s.index < 0 ? 0 : DWORD(s.index);
                Value* v = ParameterNamed(s.value);
                if (v && v->type >= D3DXPT_SAMPLER && v->type <= D3DXPT_SAMPLERCUBE)
                    ApplySampler(stage, *v);
                else if (v && v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE)
                    SetTexture(stage, v->textures.empty() ? nullptr : v->textures[0]);
                else if (SameNoCase(s.value, "NULL"))
                    SetTexture(stage, nullptr);
                continue;
            }
            const FxStateInfo* n = FindPassState(s.name);
            if (!n || !ApplyState(*n, s))
                pl_LogOnce(("fx:state:" + s.name).c_str(), "D3DX: effect state %s = %s is not applied",
                           s.name.c_str(), s.value.c_str());
        }
    }

    bool ApplyState(const FxStateInfo& n, const FxState& s)
    {
        DWORD index = s.index < 0 ? 0 : DWORD(s.index);
        bool scalar = n.kind != FxValueKind::Vector && n.kind != FxValueKind::Matrix;
        DWORD value = 0;
        if (scalar && !ScalarValue(n, s.value, value)) return false;
        std::vector<float> numbers = scalar ? std::vector<float>() : Numbers(s.value);
        auto vec4 = [&](float out[4])
        {
            for (int i = 0; i < 4; ++i)
                out[i] = i < int(numbers.size()) ? numbers[size_t(i)] : 0.0f;
        };
        switch (n.group)
        {
        case FxStateGroup::Render: SetRender(D3DRENDERSTATETYPE(n.id), value); return true;
        case FxStateGroup::Sampler: SetSampler(index, D3DSAMPLERSTATETYPE(n.id), value); return true;
        case FxStateGroup::Stage: SetStage(index, D3DTEXTURESTAGESTATETYPE(n.id), value); return true;
        case FxStateGroup::LightEnable: SetLightEnable(index, value != 0); return true;
        case FxStateGroup::Light:
        {
            D3DLIGHT9& l = Light(index);
            float v4[4] = {};
            if (!scalar) vec4(v4);
            float f;
            memcpy(&f, &value, sizeof f);
            switch (FxLightField(n.id))
            {
            case kLightType: l.Type = D3DLIGHTTYPE(value); break;
            case kLightDiffuse: l.Diffuse = {v4[0], v4[1], v4[2], v4[3]}; break;
            case kLightSpecular: l.Specular = {v4[0], v4[1], v4[2], v4[3]}; break;
            case kLightAmbient: l.Ambient = {v4[0], v4[1], v4[2], v4[3]}; break;
            case kLightPosition: l.Position = {v4[0], v4[1], v4[2]}; break;
            case kLightDirection: l.Direction = {v4[0], v4[1], v4[2]}; break;
            case kLightRange: l.Range = f; break;
            case kLightFalloff: l.Falloff = f; break;
            case kLightAttenuation0: l.Attenuation0 = f; break;
            case kLightAttenuation1: l.Attenuation1 = f; break;
            case kLightAttenuation2: l.Attenuation2 = f; break;
            case kLightTheta: l.Theta = f; break;
            case kLightPhi: l.Phi = f; break;
            }
            m_device->SetLight(index, &l);
            return true;
        }
        case FxStateGroup::Material:
        {
            SaveMaterial();
            D3DMATERIAL9 m{};
            m_device->GetMaterial(&m);
            float v4[4] = {};
            if (!scalar) vec4(v4);
            float f;
            memcpy(&f, &value, sizeof f);
            switch (FxMaterialField(n.id))
            {
            case kMaterialDiffuse: m.Diffuse = {v4[0], v4[1], v4[2], v4[3]}; break;
            case kMaterialAmbient: m.Ambient = {v4[0], v4[1], v4[2], v4[3]}; break;
            case kMaterialSpecular: m.Specular = {v4[0], v4[1], v4[2], v4[3]}; break;
            case kMaterialEmissive: m.Emissive = {v4[0], v4[1], v4[2], v4[3]}; break;
            case kMaterialPower: m.Power = f; break;
            }
            m_device->SetMaterial(&m);
            return true;
        }
        case FxStateGroup::Transform:
        {
            if (numbers.size() < 16) return false;
            D3DMATRIX m;
            for (int i = 0; i < 16; ++i)
                m.m[i / 4][i % 4] = numbers[size_t(i)];
            D3DTRANSFORMSTATETYPE state = n.id == 256 ? D3DTS_WORLDMATRIX(index)
                                          : n.id == D3DTS_TEXTURE0
                                              ? D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + index)
                                              : D3DTRANSFORMSTATETYPE(n.id);
            SetTransform(state, m);
            return true;
        }
        case FxStateGroup::VertexConstant:
        case FxStateGroup::PixelConstant:
        {
            // Registers of four: a vector parameter's rows, a matrix's columns (the column-major
            // layout that m4x4 and its kind read), or its rows where it is declared row_major.
            if (const Value* v = ParameterNamed(s.value); v && v->cls == D3DXPC_MATRIX_COLUMNS &&
                                                          !v->rowMajor &&
                                                          v->data.size() >= v->Count() * v->Stride())
                numbers = ColumnRegisters(*v);
            UINT registers = n.id ? n.id : UINT((numbers.size() + 3) / 4);
            numbers.resize(size_t(registers) * 4, 0.0f);
            if (registers == 0) return false;
            SetConstants(n.group == FxStateGroup::VertexConstant, index, numbers);
            return true;
        }
        case FxStateGroup::ClipPlane:
        {
            float plane[4];
            vec4(plane);
            m_device->SetClipPlane(index, plane);
            return true;
        }
        }
        return false;
    }

    IDirect3DDevice9* m_device;
    EffectPool* m_pool; // holds a reference
    std::string m_hlsl;
    std::set<std::string> m_written; // globals the shaders write, read through their renamed uniform
    std::vector<std::unique_ptr<Value>> m_parameters;
    std::vector<std::unique_ptr<Technique>> m_techniques;
    std::vector<Shader> m_shaders;
    std::map<std::string, int> m_shaderKeys;
    UINT m_functions = 0;      // compile statements and asm blocks
    size_t m_structValues = 0; // field elements made for struct-typed parameters
    Technique* m_current = nullptr;
    bool m_begun = false;
    Pass* m_pass = nullptr;
    Program* m_program = nullptr;
    IDirect3DVertexShader9* m_previousShader = nullptr;
    bool m_changed = false;
    bool m_texturesChanged = false;
    bool m_saveState = false;
    std::map<D3DRENDERSTATETYPE, DWORD> m_savedRender;
    std::map<std::pair<DWORD, DWORD>, DWORD> m_savedSampler, m_savedStage;
    std::map<DWORD, IDirect3DBaseTexture9*> m_savedTexture;
    std::map<DWORD, std::pair<bool, D3DLIGHT9>> m_savedLight;
    std::map<DWORD, D3DLIGHT9> m_lights; // as this technique left them
    std::map<DWORD, BOOL> m_savedLightEnable;
    std::map<D3DTRANSFORMSTATETYPE, D3DMATRIX> m_savedTransform;
    std::map<std::pair<bool, UINT>, Register> m_savedConstants;
    D3DMATERIAL9 m_savedMaterial{};
    bool m_materialSaved = false;
};
} // namespace

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         LPD3DXBUFFER* errors)
{
    if (errors) *errors = nullptr;
    if (!device || !data || !effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    std::string log, text;
    if (PreprocessEffect(std::string(static_cast<const char*>(data), length), defines, include, text, log))
    {
        FxEffect fx;
        std::string error;
        if (!ParseEffect(text.data(), text.size(), fx, error))
            log += error + "\n";
        else
        {
            auto* e = new Effect(device, pool);
            if (e->Build(fx, log))
            {
                *effect = e;
                return D3D_OK;
            }
            e->Release();
        }
    }
    pl_Log("D3DX: effect not created: %s", log.c_str());
    GiveErrors(log, errors);
    return D3DERR_INVALIDCALL;
}

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool)
{
    if (!pool) return D3DERR_INVALIDCALL;
    *pool = new EffectPool;
    return D3D_OK;
}
