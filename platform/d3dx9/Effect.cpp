// Effect.cpp - D3DXCreateEffect and the effect object: the parsed text's parameters hold their
// values on the CPU, every pass's shaders are compiled to GLSL at creation, and a pass applies its
// render and sampler states to the device.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/ProgramPipeline.h"
#include "d3dx9/D3DX9Effect.h"
#include "d3dx9/EffectCompile.h"
#include "d3dx9/EffectParse.h"
#include "win32/Debug.h"
#include "win32/Names.h"

namespace
{
using namespace vn_d3dx9;

// A pass function as D3DXPASS_DESC hands it out: this tag, the input count, then usage and index
// pairs of the vertex inputs.
constexpr DWORD kFunctionTag = 0x58464E56; // "VNFX"
// A texture function: this tag, the length of its pixel shader GLSL, then the text.
constexpr DWORD kTextureTag = 0x58544E56; // "VNTX"

struct Value
{
    std::string name, semantic;
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    UINT rows = 1, columns = 1;
    float data[16] = {}; // rows of four, row-major
    std::string text;    // strings
    IDirect3DBaseTexture9* texture = nullptr;
    std::vector<std::unique_ptr<Value>> annotations;
    std::vector<FxState> sampler;
};

struct Pass
{
    std::string name;
    std::vector<std::unique_ptr<Value>> annotations;
    std::vector<FxState> states;
    std::string vertexGlsl, pixelGlsl;
    std::vector<DWORD> vertexFunction, pixelFunction;
    std::unique_ptr<vn_d3d9::ProgramPipeline> program;   // both stages programmable
    std::vector<std::pair<DWORD, std::string>> samplers; // texture unit, sampler uniform name
};

// The samplers of compiled GLSL: "layout(binding = N) uniform sampler2D Name;".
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
        out.emplace_back(DWORD(strtoul(line.c_str() + key.size(), nullptr, 10)),
                         line.substr(nameStart, semi - nameStart));
    }
    return out;
}

struct Technique
{
    std::string name;
    std::vector<std::unique_ptr<Value>> annotations;
    std::vector<std::unique_ptr<Pass>> passes;
};

// The type's class, base type and shape; false for types an effect parameter cannot have.
bool TypeShape(const std::string& t, Value& v)
{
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
    };
    for (const auto& o : objects)
        if (t == o.name) return v.cls = D3DXPC_OBJECT, v.type = o.type, true;
    return base("float", D3DXPT_FLOAT) || base("half", D3DXPT_FLOAT) || base("double", D3DXPT_FLOAT) ||
           base("int", D3DXPT_INT) || base("bool", D3DXPT_BOOL) || base("dword", D3DXPT_INT);
}

void StoreValues(Value& v, const std::vector<float>& values)
{
    size_t k = 0;
    for (UINT r = 0; r < v.rows; ++r)
        for (UINT c = 0; c < v.columns && k < values.size(); ++c)
            v.data[r * 4 + c] = values[k++];
}

std::unique_ptr<Value> MakeAnnotation(const FxAnnotation& a)
{
    auto v = std::make_unique<Value>();
    v->name = a.name;
    if (!TypeShape(a.type, *v)) v->cls = D3DXPC_OBJECT, v->type = D3DXPT_STRING;
    if (v->type == D3DXPT_STRING)
        v->text = a.value;
    else
        v->data[0] = strtof(a.value.c_str(), nullptr);
    return v;
}

std::vector<std::unique_ptr<Value>> MakeAnnotations(const std::vector<FxAnnotation>& list)
{
    std::vector<std::unique_ptr<Value>> out;
    for (const FxAnnotation& a : list)
        out.push_back(MakeAnnotation(a));
    return out;
}

// D3DDECLUSAGE of a semantic name without its index; -1 when unknown.
int UsageOf(const std::string& s)
{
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
    std::vector<DWORD> f{kFunctionTag, 0};
    if (!vertex) return f;
    for (size_t p = glsl.find(" a_"); p != std::string::npos; p = glsl.find(" a_", p + 1))
    {
        size_t lineStart = glsl.rfind('\n', p);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::string line = glsl.substr(lineStart, p - lineStart);
        if (line.find("in ") == std::string::npos || line.find('=') != std::string::npos) continue;
        size_t end = p + 3;
        while (end < glsl.size() && (isalnum(static_cast<unsigned char>(glsl[end])) || glsl[end] == '_'))
            ++end;
        std::string semantic = glsl.substr(p + 3, end - p - 3);
        size_t digits = semantic.find_last_not_of("0123456789") + 1;
        int usage = UsageOf(semantic.substr(0, digits));
        if (usage < 0) continue;
        f.push_back(DWORD(usage));
        f.push_back(DWORD(strtoul(semantic.c_str() + digits, nullptr, 10)));
        ++f[1];
    }
    return f;
}

// #include lines replaced by the files the include interface hands out (nested up to 8 deep).
bool ExpandIncludes(const std::string& in, ID3DXInclude* include, int depth, std::string& out,
                    std::string& log)
{
    size_t p = 0;
    while (p < in.size())
    {
        size_t eol = in.find('\n', p);
        if (eol == std::string::npos) eol = in.size();
        std::string line = in.substr(p, eol - p);
        size_t hash = line.find_first_not_of(" \t");
        if (hash != std::string::npos && line.compare(hash, 8, "#include") == 0)
        {
            size_t open = line.find_first_of("\"<", hash + 8);
            size_t close = open == std::string::npos ? open : line.find_first_of("\">", open + 1);
            if (close == std::string::npos) return log += "error: malformed #include\n", false;
            std::string name = line.substr(open + 1, close - open - 1);
            const void* data = nullptr;
            UINT bytes = 0;
            if (depth >= 8) return log += "error: #include nested too deeply: " + name + "\n", false;
            if (!include ||
                FAILED(include->Open(line[open] == '<' ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(),
                                     nullptr, &data, &bytes)) ||
                (!data && bytes))
                return log += "error: cannot open include file \"" + name + "\"\n", false;
            std::string text(static_cast<const char*>(data), bytes);
            include->Close(data);
            std::string expanded;
            if (!ExpandIncludes(text, include, depth + 1, expanded, log)) return false;
            out += expanded;
            out += '\n';
        }
        else
            out += line, out += eol < in.size() ? "\n" : "";
        p = eol + 1;
    }
    return true;
}

enum class Kind
{
    Number,
    Float,
    Blend,
    Compare,
    Cull,
    Fill,
    Shade,
    StencilOp,
    BlendOp,
    Fog,
    Filter,
    Address,
};

struct StateName
{
    const char* name;
    DWORD id;
    Kind kind;
};

const StateName kRenderStates[] = {
    {"ZENABLE", 7, Kind::Number},
    {"FILLMODE", 8, Kind::Fill},
    {"SHADEMODE", 9, Kind::Shade},
    {"ZWRITEENABLE", 14, Kind::Number},
    {"ALPHATESTENABLE", 15, Kind::Number},
    {"LASTPIXEL", 16, Kind::Number},
    {"SRCBLEND", 19, Kind::Blend},
    {"DESTBLEND", 20, Kind::Blend},
    {"CULLMODE", 22, Kind::Cull},
    {"ZFUNC", 23, Kind::Compare},
    {"ALPHAREF", 24, Kind::Number},
    {"ALPHAFUNC", 25, Kind::Compare},
    {"DITHERENABLE", 26, Kind::Number},
    {"ALPHABLENDENABLE", 27, Kind::Number},
    {"FOGENABLE", 28, Kind::Number},
    {"SPECULARENABLE", 29, Kind::Number},
    {"FOGCOLOR", 34, Kind::Number},
    {"FOGTABLEMODE", 35, Kind::Fog},
    {"FOGSTART", 36, Kind::Float},
    {"FOGEND", 37, Kind::Float},
    {"FOGDENSITY", 38, Kind::Float},
    {"RANGEFOGENABLE", 48, Kind::Number},
    {"STENCILENABLE", 52, Kind::Number},
    {"STENCILFAIL", 53, Kind::StencilOp},
    {"STENCILZFAIL", 54, Kind::StencilOp},
    {"STENCILPASS", 55, Kind::StencilOp},
    {"STENCILFUNC", 56, Kind::Compare},
    {"STENCILREF", 57, Kind::Number},
    {"STENCILMASK", 58, Kind::Number},
    {"STENCILWRITEMASK", 59, Kind::Number},
    {"TEXTUREFACTOR", 60, Kind::Number},
    {"CLIPPING", 136, Kind::Number},
    {"LIGHTING", 137, Kind::Number},
    {"AMBIENT", 139, Kind::Number},
    {"FOGVERTEXMODE", 140, Kind::Fog},
    {"COLORVERTEX", 141, Kind::Number},
    {"LOCALVIEWER", 142, Kind::Number},
    {"NORMALIZENORMALS", 143, Kind::Number},
    {"DIFFUSEMATERIALSOURCE", 145, Kind::Number},
    {"SPECULARMATERIALSOURCE", 146, Kind::Number},
    {"AMBIENTMATERIALSOURCE", 147, Kind::Number},
    {"EMISSIVEMATERIALSOURCE", 148, Kind::Number},
    {"VERTEXBLEND", 151, Kind::Number},
    {"CLIPPLANEENABLE", 152, Kind::Number},
    {"POINTSIZE", 154, Kind::Float},
    {"POINTSIZE_MIN", 155, Kind::Float},
    {"POINTSPRITEENABLE", 156, Kind::Number},
    {"POINTSCALEENABLE", 157, Kind::Number},
    {"POINTSCALE_A", 158, Kind::Float},
    {"POINTSCALE_B", 159, Kind::Float},
    {"POINTSCALE_C", 160, Kind::Float},
    {"MULTISAMPLEANTIALIAS", 161, Kind::Number},
    {"MULTISAMPLEMASK", 162, Kind::Number},
    {"POINTSIZE_MAX", 166, Kind::Float},
    {"INDEXEDVERTEXBLENDENABLE", 167, Kind::Number},
    {"COLORWRITEENABLE", 168, Kind::Number},
    {"TWEENFACTOR", 170, Kind::Float},
    {"BLENDOP", 171, Kind::BlendOp},
    {"SCISSORTESTENABLE", 174, Kind::Number},
    {"SLOPESCALEDEPTHBIAS", 175, Kind::Float},
    {"ANTIALIASEDLINEENABLE", 176, Kind::Number},
    {"TWOSIDEDSTENCILMODE", 185, Kind::Number},
    {"CCW_STENCILFAIL", 186, Kind::StencilOp},
    {"CCW_STENCILZFAIL", 187, Kind::StencilOp},
    {"CCW_STENCILPASS", 188, Kind::StencilOp},
    {"CCW_STENCILFUNC", 189, Kind::Compare},
    {"COLORWRITEENABLE1", 190, Kind::Number},
    {"COLORWRITEENABLE2", 191, Kind::Number},
    {"COLORWRITEENABLE3", 192, Kind::Number},
    {"BLENDFACTOR", 193, Kind::Number},
    {"SRGBWRITEENABLE", 194, Kind::Number},
    {"DEPTHBIAS", 195, Kind::Float},
    {"SEPARATEALPHABLENDENABLE", 206, Kind::Number},
    {"SRCBLENDALPHA", 207, Kind::Blend},
    {"DESTBLENDALPHA", 208, Kind::Blend},
    {"BLENDOPALPHA", 209, Kind::BlendOp},
};

const StateName kSamplerStates[] = {
    {"ADDRESSU", D3DSAMP_ADDRESSU, Kind::Address},
    {"ADDRESSV", D3DSAMP_ADDRESSV, Kind::Address},
    {"ADDRESSW", D3DSAMP_ADDRESSW, Kind::Address},
    {"BORDERCOLOR", D3DSAMP_BORDERCOLOR, Kind::Number},
    {"MAGFILTER", D3DSAMP_MAGFILTER, Kind::Filter},
    {"MINFILTER", D3DSAMP_MINFILTER, Kind::Filter},
    {"MIPFILTER", D3DSAMP_MIPFILTER, Kind::Filter},
    {"MIPMAPLODBIAS", D3DSAMP_MIPMAPLODBIAS, Kind::Float},
    {"MAXMIPLEVEL", D3DSAMP_MAXMIPLEVEL, Kind::Number},
    {"MAXANISOTROPY", D3DSAMP_MAXANISOTROPY, Kind::Number},
    {"SRGBTEXTURE", D3DSAMP_SRGBTEXTURE, Kind::Number},
};

// The keywords of each kind of value, in the order of their Direct3D numbers from the first.
bool Keyword(Kind kind, const std::string& word, DWORD& value)
{
    static const struct
    {
        Kind kind;
        DWORD first;
        std::vector<const char*> words;
    } lists[] = {
        {Kind::Blend,
         1,
         {"ZERO", "ONE", "SRCCOLOR", "INVSRCCOLOR", "SRCALPHA", "INVSRCALPHA", "DESTALPHA", "INVDESTALPHA",
          "DESTCOLOR", "INVDESTCOLOR", "SRCALPHASAT", "BOTHSRCALPHA", "BOTHINVSRCALPHA", "BLENDFACTOR",
          "INVBLENDFACTOR"}},
        {Kind::Compare,
         1,
         {"NEVER", "LESS", "EQUAL", "LESSEQUAL", "GREATER", "NOTEQUAL", "GREATEREQUAL", "ALWAYS"}},
        {Kind::Cull, 1, {"NONE", "CW", "CCW"}},
        {Kind::Fill, 1, {"POINT", "WIREFRAME", "SOLID"}},
        {Kind::Shade, 1, {"FLAT", "GOURAUD", "PHONG"}},
        {Kind::StencilOp, 1, {"KEEP", "ZERO", "REPLACE", "INCRSAT", "DECRSAT", "INVERT", "INCR", "DECR"}},
        {Kind::BlendOp, 1, {"ADD", "SUBTRACT", "REVSUBTRACT", "MIN", "MAX"}},
        {Kind::Fog, 0, {"NONE", "EXP", "EXP2", "LINEAR"}},
        {Kind::Filter, 0, {"NONE", "POINT", "LINEAR", "ANISOTROPIC", "PYRAMIDALQUAD", "GAUSSIANQUAD"}},
        {Kind::Address, 1, {"WRAP", "MIRROR", "CLAMP", "BORDER", "MIRRORONCE"}},
    };
    for (const auto& l : lists)
        if (l.kind == kind)
            for (size_t i = 0; i < l.words.size(); ++i)
                if (pl_CompareNoCase(word.c_str(), l.words[i]) == 0) return value = l.first + DWORD(i), true;
    return false;
}

// A state's value as the device takes it; false (logged once) when it cannot be read.
bool StateValue(const StateName& s, const std::string& text, DWORD& value)
{
    if (pl_CompareNoCase(text.c_str(), "TRUE") == 0) return value = 1, true;
    if (pl_CompareNoCase(text.c_str(), "FALSE") == 0) return value = 0, true;
    if (Keyword(s.kind, text, value)) return true;
    char* end = nullptr;
    const char* begin = text.c_str();
    if (s.kind == Kind::Float)
    {
        float f = strtof(begin, &end);
        memcpy(&value, &f, sizeof value);
    }
    else
        value = DWORD(strtoul(begin, &end, 0));
    return end != begin && *end == 0;
}

const StateName* FindState(const StateName* table, size_t n, const std::string& name)
{
    for (size_t i = 0; i < n; ++i)
        if (pl_CompareNoCase(name.c_str(), table[i].name) == 0) return &table[i];
    return nullptr;
}

class Effect final : public ID3DXEffect
{
public:
    Effect(IDirect3DDevice9* device) : m_device(device)
    {
        if (m_device) m_device->AddRef();
    }
    ~Effect()
    {
        if (m_pass && m_pass->program) vn_d3d9::SetProgramOverride(m_device, nullptr);
        if (m_begun) RestoreState();
        for (auto& p : m_parameters)
            if (p->texture) p->texture->Release();
        m_techniques.clear(); // the pass programs hand their GL names to the device
        if (m_device) m_device->Release();
    }

    bool Build(const FxEffect& fx, std::string& log)
    {
        for (const FxParameter& fp : fx.parameters)
        {
            auto v = std::make_unique<Value>();
            v->name = fp.name, v->semantic = fp.semantic, v->sampler = fp.sampler;
            if (!TypeShape(fp.type, *v))
            {
                log += "error: parameter \"" + fp.name + "\" has the unsupported type \"" + fp.type + "\"\n";
                return false;
            }
            StoreValues(*v, fp.values);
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
                    bool vertex = pl_CompareNoCase(s.name.c_str(), "VertexShader") == 0;
                    if (!vertex && pl_CompareNoCase(s.name.c_str(), "PixelShader") != 0)
                    {
                        p->states.push_back(s);
                        continue;
                    }
                    if (s.entry.empty()) continue; // "= NULL": the stage stays fixed-function
                    std::string& glsl = vertex ? p->vertexGlsl : p->pixelGlsl;
                    std::string messages;
                    if (!CompileHLSL(fx.hlsl, s.entry, vertex ? ShaderStage::Vertex : ShaderStage::Pixel,
                                     glsl, messages))
                    {
                        log += "error: " + s.entry + " (" + s.profile + ") in pass \"" + fp.name +
                               "\" does not compile:\n" + messages;
                        return false;
                    }
                    (vertex ? p->vertexFunction : p->pixelFunction) = InputFunction(glsl, vertex);
                    ++m_functions;
                }
                if (p->vertexGlsl.empty() != p->pixelGlsl.empty())
                    pl_Log("D3DX: pass \"%s\" has one programmable stage; it is drawn by the fixed-function "
                           "pipeline with the pass's states",
                           fp.name.c_str());
                else if (!p->vertexGlsl.empty())
                {
                    p->program =
                        std::make_unique<vn_d3d9::ProgramPipeline>(m_device, p->vertexGlsl, p->pixelGlsl);
                    p->samplers = SamplerBindings(p->pixelGlsl);
                }
                t->passes.push_back(std::move(p));
            }
            m_techniques.push_back(std::move(t));
        }
        m_current = m_techniques.empty() ? nullptr : m_techniques[0].get();
        return true;
    }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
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
        desc->Annotations = UINT(v->annotations.size());
        desc->Bytes = v->cls == D3DXPC_OBJECT ? UINT(sizeof(void*)) : v->rows * v->columns * 4;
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
        return !parent && index < m_parameters.size() ? Handle(m_parameters[index].get()) : nullptr;
    }
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override
    {
        if (parent || !name) return nullptr;
        for (auto& v : m_parameters)
            if (v->name == name) return Handle(v.get());
        return nullptr;
    }
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override
    {
        if (parent || !semantic) return nullptr;
        for (auto& v : m_parameters)
            if (pl_CompareNoCase(v->semantic.c_str(), semantic) == 0) return Handle(v.get());
        return nullptr;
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
                if (pl_CompareNoCase(a->name.c_str(), name) == 0) return Handle(a.get());
        return nullptr;
    }

    HRESULT SetBool(D3DXHANDLE h, BOOL value) override { return SetScalar(h, value ? 1.0f : 0.0f); }
    HRESULT GetBool(D3DXHANDLE h, BOOL* value) override
    {
        float f;
        HRESULT hr = GetScalar(h, &f);
        if (SUCCEEDED(hr)) *value = f != 0.0f;
        return hr;
    }
    HRESULT SetInt(D3DXHANDLE h, INT value) override { return SetScalar(h, float(value)); }
    HRESULT GetInt(D3DXHANDLE h, INT* value) override
    {
        float f;
        HRESULT hr = GetScalar(h, &f);
        if (SUCCEEDED(hr)) *value = INT(f);
        return hr;
    }
    HRESULT SetFloat(D3DXHANDLE h, FLOAT value) override { return SetScalar(h, value); }
    HRESULT GetFloat(D3DXHANDLE h, FLOAT* value) override { return GetScalar(h, value); }
    HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4* value) override
    {
        Value* v = Numeric(h);
        if (!v || !value) return D3DERR_INVALIDCALL;
        const float in[4] = {value->x, value->y, value->z, value->w};
        for (UINT c = 0; c < v->columns; ++c)
            v->data[c] = in[c];
        m_changed = true;
        return D3D_OK;
    }
    HRESULT GetVector(D3DXHANDLE h, D3DXVECTOR4* value) override
    {
        Value* v = Numeric(h);
        if (!v || !value) return D3DERR_INVALIDCALL;
        float out[4] = {};
        for (UINT c = 0; c < v->columns; ++c)
            out[c] = v->data[c];
        *value = D3DXVECTOR4(out[0], out[1], out[2], out[3]);
        return D3D_OK;
    }
    HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* value) override
    {
        Value* v = Numeric(h);
        if (!v || !value) return D3DERR_INVALIDCALL;
        for (UINT r = 0; r < v->rows; ++r)
            for (UINT c = 0; c < v->columns; ++c)
                v->data[r * 4 + c] = value->m[r][c];
        m_changed = true;
        return D3D_OK;
    }
    HRESULT GetMatrix(D3DXHANDLE h, D3DXMATRIX* value) override
    {
        Value* v = Numeric(h);
        if (!v || !value) return D3DERR_INVALIDCALL;
        memset(value->m, 0, sizeof value->m);
        for (UINT r = 0; r < v->rows; ++r)
            for (UINT c = 0; c < v->columns; ++c)
                value->m[r][c] = v->data[r * 4 + c];
        return D3D_OK;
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
        Value* v = FindValue(h);
        if (!v || v->type < D3DXPT_TEXTURE || v->type > D3DXPT_TEXTURECUBE) return D3DERR_INVALIDCALL;
        if (texture) texture->AddRef();
        if (v->texture) v->texture->Release();
        v->texture = texture;
        m_changed = true;
        return D3D_OK;
    }
    HRESULT GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** texture) override
    {
        Value* v = FindValue(h);
        if (!v || v->type < D3DXPT_TEXTURE || v->type > D3DXPT_TEXTURECUBE || !texture)
            return D3DERR_INVALIDCALL;
        *texture = v->texture;
        if (v->texture) v->texture->AddRef();
        return D3D_OK;
    }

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
        return FindTechnique(h) ? D3D_OK : D3DERR_INVALIDCALL;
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
        m_pass = m_current->passes[index].get();
        ApplyPass(*m_pass);
        if (m_pass->program)
        {
            LoadValues();
            vn_d3d9::SetProgramOverride(m_device, m_pass->program.get());
        }
        return D3D_OK;
    }
    HRESULT CommitChanges() override
    {
        if (!m_pass) return D3DERR_INVALIDCALL;
        if (m_pass->program && m_changed) LoadValues(); // textures set since BeginPass reach the samplers too
        m_changed = false;
        return D3D_OK;
    }
    HRESULT EndPass() override
    {
        if (!m_pass) return D3DERR_INVALIDCALL;
        if (m_pass->program) vn_d3d9::SetProgramOverride(m_device, nullptr);
        m_pass = nullptr;
        return D3D_OK;
    }
    HRESULT End() override
    {
        if (!m_begun) return D3DERR_INVALIDCALL;
        if (m_pass && m_pass->program) vn_d3d9::SetProgramOverride(m_device, nullptr);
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

    // A handle of ours first; otherwise the handle is taken as a name.
    Value* FindValue(D3DXHANDLE h)
    {
        if (!h) return nullptr;
        for (auto& v : m_parameters)
            if (Handle(v.get()) == h) return v.get();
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
        for (auto& v : m_parameters)
            if (v->name == h) return v.get();
        return nullptr;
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
            if (Handle(v.get()) == h) return true;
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
        return v && v->cls != D3DXPC_OBJECT ? v : nullptr;
    }
    HRESULT SetScalar(D3DXHANDLE h, float f)
    {
        Value* v = Numeric(h);
        if (!v) return D3DERR_INVALIDCALL;
        v->data[0] = f;
        m_changed = true;
        return D3D_OK;
    }
    HRESULT GetScalar(D3DXHANDLE h, float* f)
    {
        Value* v = Numeric(h);
        if (!v || !f) return D3DERR_INVALIDCALL;
        *f = v->data[0];
        return D3D_OK;
    }
    Value* ParameterNamed(std::string name)
    {
        // "<Name>" and "(Name)" as the states write them, spaces allowed inside.
        if (name.size() >= 2 && (name[0] == '<' || name[0] == '(')) name = name.substr(1, name.size() - 2);
        size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        for (auto& v : m_parameters)
            if (v->name == name) return v.get();
        return nullptr;
    }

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
    void SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
    {
        if (m_saveState && !m_savedTexture.count(stage))
            m_device->GetTexture(stage, &m_savedTexture[stage]); // holds a reference
        m_device->SetTexture(stage, texture);
    }
    void RestoreState()
    {
        for (auto& [state, value] : m_savedRender)
            m_device->SetRenderState(state, value);
        for (auto& [key, value] : m_savedSampler)
            m_device->SetSamplerState(key.first, D3DSAMPLERSTATETYPE(key.second), value);
        for (auto& [stage, texture] : m_savedTexture)
        {
            m_device->SetTexture(stage, texture);
            if (texture) texture->Release();
        }
        m_savedRender.clear(), m_savedSampler.clear(), m_savedTexture.clear();
    }

    // The numeric parameters into the pass program's uniform block.
    void LoadValues()
    {
        for (const auto& [unit, name] : m_pass->samplers)
            if (Value* v = ParameterNamed(name)) ApplySampler(unit, *v);
        for (auto& v : m_parameters)
            if (v->cls != D3DXPC_OBJECT) m_pass->program->SetValue(v->name, v->data, v->rows, v->columns);
    }

    // Sampler n takes the sampler parameter's texture and sampler_state assignments.
    void ApplySampler(DWORD stage, const Value& sampler)
    {
        for (const FxState& s : sampler.sampler)
        {
            if (pl_CompareNoCase(s.name.c_str(), "Texture") == 0)
            {
                Value* t = ParameterNamed(s.value);
                SetTexture(stage, t ? t->texture : nullptr);
                continue;
            }
            const StateName* n = FindState(kSamplerStates, std::size(kSamplerStates), s.name);
            DWORD value;
            if (n && StateValue(*n, s.value, value))
                SetSampler(stage, D3DSAMPLERSTATETYPE(n->id), value);
            else
                pl_LogOnce(("fx:sampler:" + s.name).c_str(), "D3DX: sampler state %s = %s is not applied",
                           s.name.c_str(), s.value.c_str());
        }
    }

    void ApplyPass(const Pass& pass)
    {
        if (!m_device) return;
        for (const FxState& s : pass.states)
        {
            if (pl_CompareNoCase(s.name.c_str(), "Sampler") == 0 ||
                pl_CompareNoCase(s.name.c_str(), "Texture") == 0)
            {
                DWORD stage = s.index < 0 ? 0 : DWORD(s.index);
                Value* v = ParameterNamed(s.value);
                if (v && v->type >= D3DXPT_SAMPLER && v->type <= D3DXPT_SAMPLERCUBE)
                    ApplySampler(stage, *v);
                else if (v && v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE)
                    SetTexture(stage, v->texture);
                continue;
            }
            const StateName* n = FindState(kRenderStates, std::size(kRenderStates), s.name);
            DWORD value;
            if (n && StateValue(*n, s.value, value))
                SetRender(D3DRENDERSTATETYPE(n->id), value);
            else
                pl_LogOnce(("fx:state:" + s.name).c_str(), "D3DX: effect state %s = %s is not applied",
                           s.name.c_str(), s.value.c_str());
        }
    }

    std::atomic<ULONG> m_refs{1};
    IDirect3DDevice9* m_device;
    std::vector<std::unique_ptr<Value>> m_parameters;
    std::vector<std::unique_ptr<Technique>> m_techniques;
    UINT m_functions = 0;
    Technique* m_current = nullptr;
    bool m_begun = false;
    Pass* m_pass = nullptr;
    bool m_changed = false;
    bool m_saveState = false;
    std::map<D3DRENDERSTATETYPE, DWORD> m_savedRender;
    std::map<std::pair<DWORD, DWORD>, DWORD> m_savedSampler;
    std::map<DWORD, IDirect3DBaseTexture9*> m_savedTexture;
};

void GiveErrors(const std::string& log, LPD3DXBUFFER* errors)
{
    if (!errors) return;
    *errors = nullptr;
    if (SUCCEEDED(D3DXCreateBuffer(DWORD(log.size() + 1), errors)))
        memcpy((*errors)->GetBufferPointer(), log.c_str(), log.size() + 1);
}
} // namespace

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD, ID3DXEffectPool*, ID3DXEffect** effect,
                         LPD3DXBUFFER* errors)
{
    if (errors) *errors = nullptr;
    if (!device || !data || !effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    std::string log;
    if (defines && defines->Name) log = "error: macro definitions are not supported\n";
    std::string text;
    if (log.empty() &&
        ExpandIncludes(std::string(static_cast<const char*>(data), length), include, 0, text, log))
    {
        FxEffect fx;
        std::string error;
        if (!ParseEffect(text.data(), text.size(), fx, error))
            log += error + "\n";
        else
        {
            auto* e = new Effect(device);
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
    for (size_t i = 1; i < 65536 && function[i] != 0x0000FFFFu; ++i)
    {
        DWORD token = function[i];
        if ((token & 0xFFFFu) == 0xFFFEu) // comment: skip its length
        {
            i += (token >> 16) & 0x7FFFu;
            continue;
        }
        if (token & 0x80000000u) continue; // a parameter token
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
    if (!function || function[0] != kTextureTag) return std::string();
    return std::string(reinterpret_cast<const char*>(function + 2), function[1]);
}
} // namespace vn_d3dx9

HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* function, const char* profile, DWORD, LPD3DXBUFFER* shader,
                          LPD3DXBUFFER* errors, ID3DXConstantTable** constants)
{
    if (errors) *errors = nullptr;
    if (constants) *constants = nullptr;
    if (!source || !function || !profile || !shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::string log, text, glsl;
    std::string kind(profile, strnlen(profile, 8) >= 2 ? 2 : 0);
    std::vector<DWORD> blob;
    if (defines && defines->Name)
        log = "error: macro definitions are not supported\n";
    else if (kind != "vs" && kind != "ps" && kind != "tx")
        log = std::string("error: unknown profile \"") + profile + "\"\n";
    else if (ExpandIncludes(std::string(source, length), include, 0, text, log))
    {
        // Effect text may come whole: compile what is left once techniques are blanked out.
        FxEffect fx;
        std::string error;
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
                glsl.clear();
            }
            if (!glsl.empty())
            {
                // The initial values of the text's parameters ride along as comment lines, for the
                // fill to load: "// vn_value <name> <rows> <columns> <16 floats>".
                for (const FxParameter& fp : fx.parameters)
                {
                    Value v;
                    if (!TypeShape(fp.type, v) || v.cls == D3DXPC_OBJECT) continue;
                    StoreValues(v, fp.values);
                    glsl += "// vn_value " + fp.name + " " + std::to_string(v.rows) + " " +
                            std::to_string(v.columns);
                    for (float f : v.data)
                    {
                        char number[32];
                        snprintf(number, sizeof number, " %a", double(f));
                        glsl += number;
                    }
                    glsl += "\n";
                }
                blob = {kTextureTag, DWORD(glsl.size())};
                blob.resize(2 + (glsl.size() + 4) / 4, 0);
                memcpy(blob.data() + 2, glsl.data(), glsl.size());
            }
        }
        else if (CompileHLSL(text, function, kind == "vs" ? ShaderStage::Vertex : ShaderStage::Pixel, glsl,
                             log))
            blob = InputFunction(glsl, kind == "vs");
    }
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
