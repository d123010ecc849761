// EffectObject.h - the effect object, shared by the files that make it up: Effect.cpp creates it
// and answers its descriptions and handles, EffectBuild.cpp builds it from the parsed text
// (parameters, compiled shaders, linked passes), EffectValues.cpp holds and finds its parameter
// values, and EffectPasses.cpp applies its techniques and passes to the device and puts the
// device's state back.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "d3dx9/D3DX9Effect.h"
#include "d3dx9/EffectAssemblyHLSL.h"
#include "d3dx9/EffectCompile.h"
#include "d3dx9/EffectInternal.h"
#include "d3dx9/EffectParse.h"
#include "d3dx9/EffectStates.h"
#include "win32/Names.h"

namespace vn_d3dx9::effect
{
inline bool SameNoCase(const std::string& a, const char* b)
{
    return b && pl_CompareNoCase(a.c_str(), b) == 0;
}

// A shared parameter's value as an effect pool holds it; version counts the changes.
struct PoolValue : TypeShapeOf
{
    UINT elements = 0;
    std::vector<float> data;
    std::vector<VN_ComPtr<IDirect3DBaseTexture9>> textures;
    uint64_t version = 1;
};

struct Value : TypeShapeOf
{
    std::string name, semantic;
    UINT elements = 0;                                      // array size (0: not an array)
    std::vector<float> data;                                // per element rows x four floats
    std::string text;                                       // strings
    std::vector<VN_ComPtr<IDirect3DBaseTexture9>> textures; // per element, of texture parameters
    std::vector<int> shaders; // per element, of shader parameters: compiled shader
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
            pooled->textures[i].Share(textures[i].Get());
        seen = ++pooled->version;
    }
    void Pull()
    {
        Value* root = parent ? parent : this;
        if (!root->pooled || root->seen == root->pooled->version) return;
        root->data = root->pooled->data;
        for (size_t i = 0; i < root->textures.size() && i < root->pooled->textures.size(); ++i)
            root->textures[i].Share(root->pooled->textures[i].Get());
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
    VN_ComPtr<IDirect3DVertexShader9> assembled; // an asm block's vertex shader on the device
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

// "<Name>", "(Name)", "(Name[Index])" as states write them: the name, and the index's text.
std::string ReferenceName(std::string text, std::string* indexText = nullptr);

class EffectPool final : public VN_Counted<ID3DXEffectPool>
{
public:
    std::map<std::string, std::shared_ptr<PoolValue>> values;
};

class Effect final : public VN_Counted<ID3DXEffect>
{
public:
    Effect(IDirect3DDevice9* device, ID3DXEffectPool* pool)
        : m_device(VN_ComPtr<IDirect3DDevice9>::Shared(device)),
          m_pool(VN_ComPtr<EffectPool>::Shared(static_cast<EffectPool*>(pool)))
    {
    }
    ~Effect()
    {
        LeaveProgram();
        if (m_begun) RestoreState();
        for (auto& p : m_parameters)
            for (VN_ComPtr<IDirect3DBaseTexture9>& t : p->textures)
                t.Reset();
        m_techniques.clear(); // the pass programs hand their GL names to the device
        for (Shader& shader : m_shaders)
            shader.assembled.Reset();
        m_device.Reset();
        m_parameters.clear(); // their pool values go before the pool
        m_pool.Reset();
    }

    bool Build(const FxEffect& fx, std::string& log);

    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override;
    HRESULT GetParameterDesc(D3DXHANDLE handle, D3DXPARAMETER_DESC* desc) override;
    HRESULT GetTechniqueDesc(D3DXHANDLE handle, D3DXTECHNIQUE_DESC* desc) override;
    HRESULT GetPassDesc(D3DXHANDLE handle, D3DXPASS_DESC* desc) override;
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override;
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override;
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override;
    D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override;
    D3DXHANDLE GetTechnique(UINT index) override
    {
        return index < m_techniques.size() ? Handle(m_techniques[index].get()) : nullptr;
    }
    D3DXHANDLE GetTechniqueByName(const char* name) override;
    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override;
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) override;
    D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override;
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override;

    // ---- Values ------------------------------------------------------------------------------
    HRESULT SetBool(D3DXHANDLE h, BOOL value) override { return SetScalar(h, value ? 1.0f : 0.0f); }
    HRESULT GetBool(D3DXHANDLE h, BOOL* value) override;
    HRESULT SetInt(D3DXHANDLE h, INT value) override { return SetScalar(h, float(value)); }
    HRESULT GetInt(D3DXHANDLE h, INT* value) override;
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
    HRESULT SetString(D3DXHANDLE h, const char* value) override;
    HRESULT GetString(D3DXHANDLE h, const char** value) override;
    HRESULT SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** texture) override;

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
    HRESULT SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* values, UINT count) override;
    HRESULT GetVectorArray(D3DXHANDLE h, D3DXVECTOR4* values, UINT count) override;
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
    HRESULT SetValue(D3DXHANDLE h, const void* data, UINT bytes) override;
    HRESULT GetValue(D3DXHANDLE h, void* data, UINT bytes) override;

    // ---- Techniques and passes ---------------------------------------------------------------
    HRESULT SetTechnique(D3DXHANDLE h) override;
    D3DXHANDLE GetCurrentTechnique() override { return Handle(m_current); }
    HRESULT ValidateTechnique(D3DXHANDLE h) override;
    HRESULT FindNextValidTechnique(D3DXHANDLE h, D3DXHANDLE* next) override;
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT BeginPass(UINT index) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;

private:
    template <class T> static D3DXHANDLE Handle(T* p) { return reinterpret_cast<D3DXHANDLE>(p); }

    // ---- Building ----------------------------------------------------------------------------
    // Compiles one shader (once per profile, entry and arguments); its index, -1 for none and -2
    // (with the messages in log) when it does not compile.
    int CompileShader(const FxShader& sh, ShaderStage stage, const std::string& where, std::string& log,
                      const std::vector<FxState>* passStates = nullptr);

    // A shared parameter takes the pool's value, made from this one when the pool has none.
    bool BindShared(Value& v, std::string& log);

    static const FxStruct* StructNamed(const FxEffect& fx, const std::string& type);

    // Initial values fill a numeric value's elements in order (element, row, column) from
    // values[k] on.
    static void FillValues(Value& v, const std::vector<float>& values, size_t& k);

    // A struct-typed value: its fields (for an array of structs, each element with its fields),
    // named for the uniforms they fill ("Sun.Colour", "Lamps[1].Dir"). Members are numeric or
    // structs themselves; false with a message for others.
    bool MakeStruct(Value& v, const FxStruct& type, const FxEffect& fx, const std::string& path, int depth,
                    std::string& log);

    // An assembled vertex shader's text as an HLSL vertex function, compiled once; false (with the
    // messages logged) when it is not translated.
    bool TranslateAssembled(Shader& shader);

    // The texture kind of each sampler unit as the pass binds it (Sampler[n] = (S), Texture[n] =
    // <T>), for pixel shader assembly that does not declare its samplers.
    void SamplerKinds(const std::vector<FxState>* states, AsmSampler (&kinds)[kAsmSamplers]);

    // An asm block: vertex shader text through the assembler onto the device (drawn with the
    // fixed-function pixel side).
    int AssembleShader(const FxShader& sh, ShaderStage stage, const std::string& where, std::string& log);

    // The shaders a choice may give: one, or every element of its array.
    std::vector<int> Candidates(const StageChoice& c) const;

    // Every program the pass can draw with, linked now, so that one that does not link fails
    // creation with its messages.
    bool LinkPass(Pass& pass, std::string& log);

    int Chosen(const StageChoice& c) const;

    // The pass's program draws: an effect program in place of the fixed-function one, or an
    // assembled vertex shader on the device (the one before it comes back at LeaveProgram).
    void UseProgram();
    void LeaveProgram();

    Program* ChooseProgram(Pass& pass);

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
    Value* FindValue(D3DXHANDLE h);
    Value* FindValueIn(D3DXHANDLE h);

    // A parameter by its name, or a part of one by the path written in HLSL ("Sun.Colour",
    // "Lamps[1].Dir", "Bones[3]").
    Value* ByPath(const char* text);
    Technique* FindTechnique(D3DXHANDLE h, bool byName = true);
    Pass* FindPass(D3DXHANDLE h, bool byName = true);
    bool IsValue(D3DXHANDLE h);
    std::vector<std::unique_ptr<Value>>* Annotations(D3DXHANDLE h);
    Value* Numeric(D3DXHANDLE h);
    VN_ComPtr<IDirect3DBaseTexture9>* TextureSlot(D3DXHANDLE h);
    HRESULT SetScalar(D3DXHANDLE h, float f);
    HRESULT GetScalar(D3DXHANDLE h, float* f);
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
    HRESULT SetMatrices(D3DXHANDLE h, const D3DXMATRIX* const* values, UINT count, bool transpose);
    // Matrices side by side, as the pointer forms take them.
    HRESULT SetMatrixRun(D3DXHANDLE h, const D3DXMATRIX* values, UINT count, bool transpose);
    HRESULT GetMatrices(D3DXHANDLE h, D3DXMATRIX* values, D3DXMATRIX** pointers, UINT count, bool transpose);
    Value* ParameterNamed(const std::string& text);

    // ---- Device state ------------------------------------------------------------------------
    // Device state set through these is saved first (unless Begin was told not to) and put back
    // at End, as the caller's state was before the technique.
    void SetRender(D3DRENDERSTATETYPE state, DWORD value);
    void SetSampler(DWORD stage, D3DSAMPLERSTATETYPE state, DWORD value);
    void SetStage(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    void SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
    D3DLIGHT9& Light(DWORD index);
    void SetLightEnable(DWORD index, BOOL enable);
    void SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& m);
    void SetConstants(bool vertex, UINT first, const std::vector<float>& values);
    void SaveMaterial();
    void RestoreState();

    // The numeric parameters into the pass program's uniform block, the samplers onto their units.
    // all: every value (a program just chosen); otherwise those changed since the last load.
    void LoadValues(bool all = true);

    // Sampler n takes the sampler parameter's texture and sampler_state assignments.
    void ApplySampler(DWORD stage, const Value& sampler);

    // A scalar state's value: a keyword or number, or a parameter's value ("<CullParam>").
    bool ScalarValue(const FxStateInfo& info, const std::string& text, DWORD& value);

    // A vector or matrix state's values: a parameter's (rows of four), or the numbers written.
    // A matrix parameter as column registers: per element, register c holds column c.
    static std::vector<float> ColumnRegisters(const Value& v);

    std::vector<float> Numbers(const std::string& text);

    void ApplyPass(const Pass& pass);

    bool ApplyState(const FxStateInfo& n, const FxState& s);

    VN_ComPtr<IDirect3DDevice9> m_device;
    VN_ComPtr<EffectPool> m_pool;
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
    VN_ComPtr<IDirect3DVertexShader9> m_previousShader;
    bool m_changed = false;
    bool m_texturesChanged = false;
    bool m_saveState = false;
    std::map<D3DRENDERSTATETYPE, DWORD> m_savedRender;
    std::map<std::pair<DWORD, DWORD>, DWORD> m_savedSampler, m_savedStage;
    std::map<DWORD, VN_ComPtr<IDirect3DBaseTexture9>> m_savedTexture;
    std::map<DWORD, std::pair<bool, D3DLIGHT9>> m_savedLight;
    std::map<DWORD, D3DLIGHT9> m_lights; // as this technique left them
    std::map<DWORD, BOOL> m_savedLightEnable;
    std::map<D3DTRANSFORMSTATETYPE, D3DMATRIX> m_savedTransform;
    std::map<std::pair<bool, UINT>, Register> m_savedConstants;
    D3DMATERIAL9 m_savedMaterial{};
    bool m_materialSaved = false;
};
} // namespace vn_d3dx9::effect
