// EffectPasses.cpp - techniques and passes: choosing and validating a technique, Begin, BeginPass,
// CommitChanges, EndPass and End; a pass's program, its values loaded, and its states (render,
// sampler, texture stage, light, material, transform, shader constant) applied to the device,
// saved first and put back at End.
#include "d3dx9/EffectObject.h"

#include <algorithm>
#include <cstring>

#include "win32/Bytes.h"
#include "win32/Debug.h"

namespace vn_d3dx9::effect
{
namespace
{
// The numbers written in a state value ("float4 ( 1 , - 0.5 , 0 , 1 )", "{ 1 , 2 }").
std::vector<float> LiteralNumbers(const std::string& text)
{
    // Reads the form that the parser stores, with spaces between tokens. "float4 ( 1 , - 0.5 , 0 ,
    // 1 )" gives 1, -0.5, 0, 1: the name is passed over as a word, so its 4 is not taken for a
    // value.
    std::vector<float> out;
    const char* p = text.c_str();
    bool negative = false;
    while (*p)
    {
        if (*p == '-')
        {
            // Remembered until the next number, because the sign and its digits are stored with a
            // space between them.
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
        // Blanks keep a pending minus; other punctuation such as a comma or bracket cancels it, so
        // it cannot reach a later number.
        if (!isspace(static_cast<unsigned char>(*p))) negative = false;
        ++p;
    }
    return out;
}

} // namespace

// Refused between Begin and End, because the pass index and the open pass refer to the technique
// that Begin started with.
HRESULT Effect::SetTechnique(D3DXHANDLE h)
{
    Technique* t = FindTechnique(h);
    if (!t || m_begun) return D3DERR_INVALIDCALL;
    m_current = t;
    return D3D_OK;
}

// A technique is valid when its passes are all drawable, the same flag that BeginPass tests. One
// without passes is valid.
HRESULT Effect::ValidateTechnique(D3DXHANDLE h)
{
    Technique* t = FindTechnique(h);
    if (!t) return D3DERR_INVALIDCALL;
    for (auto& p : t->passes)
        if (!p->drawable) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// A null h starts at the first technique, any other at the one after it. When none is left the
// result is S_FALSE with *next null, which SUCCEEDED still accepts, so callers have to look at the
// handle or compare with D3D_OK.
HRESULT Effect::FindNextValidTechnique(D3DXHANDLE h, D3DXHANDLE* next)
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

// Nothing on the device is read or changed yet. m_saveState just tells the Set functions below to
// keep the old value when they first overwrite one.
HRESULT Effect::Begin(UINT* passes, DWORD flags)
{
    if (!m_current || m_begun) return D3DERR_INVALIDCALL;
    m_begun = true;
    m_saveState = !(flags & D3DXFX_DONOTSAVESTATE) && m_device;
    if (passes) *passes = UINT(m_current->passes.size());
    return D3D_OK;
}

HRESULT Effect::BeginPass(UINT index)
{
    // An open pass has to be closed by EndPass before the next one begins.
    if (!m_begun || m_pass || index >= m_current->passes.size()) return D3DERR_INVALIDCALL;
    Pass* pass = m_current->passes[index].get();
    if (!pass->drawable) return D3DERR_INVALIDCALL;
    m_pass = pass;
    // The pass states go first because LoadValues, called by UseProgram, reads the shader constant
    // registers back from the device and has to see those the pass has just written.
    ApplyPass(*m_pass);
    m_program = ChooseProgram(*m_pass);
    UseProgram();
    // The values were loaded in full by UseProgram, so there is nothing left for CommitChanges
    // until a value changes again.
    m_changed = false;
    return D3D_OK;
}

// Brings values changed inside a pass to the program in use. The pass's own states are not applied
// again, so a state that names a parameter keeps the value it had at BeginPass.
HRESULT Effect::CommitChanges()
{
    if (!m_pass) return D3DERR_INVALIDCALL;
    if (m_changed)
    {
        // A shader array's selector may have changed too.
        Program* program = ChooseProgram(*m_pass);
        if (program != m_program)
        {
            // The old program is left first, so that the vertex shader it replaced is back on the
            // device before UseProgram notes the current one as the shader to return to.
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

HRESULT Effect::EndPass()
{
    if (!m_pass) return D3DERR_INVALIDCALL;
    LeaveProgram();
    m_program = nullptr;
    m_pass = nullptr;
    return D3D_OK;
}

// Also closes a pass that is still open. After EndPass m_program is null and LeaveProgram does
// nothing.
HRESULT Effect::End()
{
    if (!m_begun) return D3DERR_INVALIDCALL;
    LeaveProgram();
    m_program = nullptr;
    m_pass = nullptr;
    m_begun = false;
    RestoreState();
    return D3D_OK;
}

HRESULT Effect::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_device) return D3DERR_INVALIDCALL;
    *device = m_device.Get();
    // The caller gets a reference of its own and has to release it, as COM requires.
    m_device->AddRef();
    return D3D_OK;
}

// A program has either a pipeline or a plain vertex shader to set. With neither, with no program
// for the chosen shaders, or with no device, the call does nothing.
void Effect::UseProgram()
{
    if (!m_program || !m_device) return;
    if (m_program->pipeline)
    {
        // Loads everything, not just the dirty values: the dirty flags are cleared by a load into
        // whichever program was in use, so they do not tell what this one lacks.
        LoadValues();
        pl_D3D9SetProgram(m_device.Get(), m_program->pipeline.get());
    }
    else if (m_program->vertexShader)
    {
        // Kept for LeaveProgram whatever m_saveState says; the shader is put back at the end of
        // the pass and not at End.
        m_device->GetVertexShader(m_previousShader.Out());
        m_device->SetVertexShader(m_program->vertexShader);
    }
}

void Effect::LeaveProgram()
{
    if (!m_program || !m_device) return;
    if (m_program->pipeline)
        pl_D3D9SetProgram(m_device.Get(), nullptr);
    else if (m_program->vertexShader)
    {
        m_device->SetVertexShader(m_previousShader.Get());
        // Gives up the reference that GetVertexShader added.
        m_previousShader.Reset();
    }
}

// Looks up the pair of shaders that the pass's vertex and pixel selections stand for at this
// moment, so the answer can differ within one pass. A pair without an entry gives null, and find
// does not add one.
Program* Effect::ChooseProgram(Pass& pass)
{
    auto it = pass.programs.find({Chosen(pass.vertex), Chosen(pass.pixel)});
    return it == pass.programs.end() ? nullptr : &it->second;
}

// The old value is saved on the first write alone. If two passes set the same state, the second
// finds an entry and leaves it, so End restores what the caller had and not what the first pass
// wrote. The other setters follow the same rule.
void Effect::SetRender(D3DRENDERSTATETYPE state, DWORD value)
{
    if (m_saveState && !m_savedRender.count(state)) m_device->GetRenderState(state, &m_savedRender[state]);
    m_device->SetRenderState(state, value);
}

void Effect::SetSampler(DWORD stage, D3DSAMPLERSTATETYPE state, DWORD value)
{
    auto key = std::make_pair(stage, DWORD(state));
    if (m_saveState && !m_savedSampler.count(key))
        m_device->GetSamplerState(stage, state, &m_savedSampler[key]);
    m_device->SetSamplerState(stage, state, value);
}

void Effect::SetStage(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    auto key = std::make_pair(stage, DWORD(state));
    if (m_saveState && !m_savedStage.count(key))
        m_device->GetTextureStageState(stage, state, &m_savedStage[key]);
    m_device->SetTextureStageState(stage, state, value);
}

void Effect::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    // GetTexture adds a reference, so the old texture stays alive in the map until RestoreState
    // has bound it again.
    if (m_saveState && !m_savedTexture.count(stage)) m_device->GetTexture(stage, m_savedTexture[stage].Out());
    m_device->SetTexture(stage, texture);
}

// States change one field of a light at a time while the device takes a whole D3DLIGHT9, so a
// working copy is kept per index. The caller edits the returned reference and sends it. The copies
// last until RestoreState, so fields set by earlier states and passes are kept.
D3DLIGHT9& Effect::Light(DWORD index)
{
    auto it = m_lights.find(index);
    if (it != m_lights.end()) return it->second;
    D3DLIGHT9 light{};
    bool had = SUCCEEDED(m_device->GetLight(index, &light));
    // An index the device has no light for starts from a white directional light pointing along
    // +z, the default Direct3D 9 uses.
    if (!had) light.Type = D3DLIGHT_DIRECTIONAL, light.Diffuse = {1, 1, 1, 0}, light.Direction = {0, 0, 1};
    // Saved before the caller can edit the copy. had records whether there was a light to put
    // back.
    if (m_saveState && !m_savedLight.count(index)) m_savedLight[index] = {had, light};
    return m_lights[index] = light;
}

// The flag is saved apart from the light's fields, because a pass may switch a light on without
// changing it.
void Effect::SetLightEnable(DWORD index, BOOL enable)
{
    if (m_saveState && !m_savedLightEnable.count(index))
    {
        BOOL was = FALSE;
        m_device->GetLightEnable(index, &was);
        m_savedLightEnable[index] = was;
    }
    m_device->LightEnable(index, enable);
}

void Effect::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& m)
{
    if (m_saveState && !m_savedTransform.count(state))
        m_device->GetTransform(state, &m_savedTransform[state]);
    m_device->SetTransform(state, &m);
}

// A register is four floats and an incomplete last group is not sent, so callers pad the values
// first.
void Effect::SetConstants(bool vertex, UINT first, const std::vector<float>& values)
{
    UINT registers = UINT(values.size() / 4);
    for (UINT r = 0; r < registers; ++r)
    {
        // Saved register by register, so overlapping writes work: after c4 to c7, a write to c6 to
        // c9 saves just c8 and c9.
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

// There is a single material, so a flag does the work of the maps' count test. It has to run
// before the first change.
void Effect::SaveMaterial()
{
    if (m_saveState && !m_materialSaved)
    {
        m_device->GetMaterial(&m_savedMaterial);
        m_materialSaved = true;
    }
}

// Runs at each End. If nothing was saved the loops are empty and just the light copies are
// dropped.
void Effect::RestoreState()
{
    for (auto& [state, value] : m_savedRender)
        m_device->SetRenderState(state, value);
    for (auto& [key, value] : m_savedSampler)
        m_device->SetSamplerState(key.first, D3DSAMPLERSTATETYPE(key.second), value);
    for (auto& [key, value] : m_savedStage)
        m_device->SetTextureStageState(key.first, D3DTEXTURESTAGESTATETYPE(key.second), value);
    for (auto& [stage, texture] : m_savedTexture)
    {
        m_device->SetTexture(stage, texture.Get());
        texture.Reset();
    }
    // A light that did not exist before Begin has no old fields, so it is not written back.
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
    // The maps must be empty for the next Begin: a leftover entry would pass for an already saved
    // value, and End would then put back an outdated one.
    m_savedRender.clear(), m_savedSampler.clear(), m_savedStage.clear(), m_savedTexture.clear();
    m_savedLight.clear(), m_savedLightEnable.clear(), m_savedTransform.clear(), m_savedConstants.clear();
    m_materialSaved = false;
    m_lights.clear();
}

// With all set, every numeric value and sampler is sent, as a newly chosen program needs.
// Otherwise it sends the dirty values, and the samplers if a texture has changed.
void Effect::LoadValues(bool all)
{
    if (!m_program || !m_program->pipeline) return;
    if (all || m_texturesChanged)
        for (const auto& [unit, name] : m_program->samplers)
            if (Value* v = ParameterNamed(name)) ApplySampler(unit, *v);
    m_texturesChanged = false;
    if (m_program->vertexConstants)
    {
        // The registers are read from the device each time, even when all is false, since the
        // caller may have set them directly without marking anything dirty.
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
                        // Textures, samplers and strings have no numbers to send. Clearing the
                        // flag here means the next partial load skips the value unless it is set
                        // again.
                        if (!v.Numeric() || !(all || v.dirty)) return;
                        v.dirty = false;
                        // Members of a struct or array go by their path, plain parameters by their
                        // name.
                        const std::string& name = v.path.empty() ? v.name : v.path;
                        m_program->pipeline->SetValue(m_written.count(name) ? "vn_written_" + name : name,
                                                      v.data.data(), v.rows, v.columns, v.Count());
                    });
}

void Effect::ApplySampler(DWORD stage, const Value& sampler)
{
    for (const FxState& s : sampler.sampler)
    {
        if (SameNoCase(s.name, "Texture"))
        {
            Value* t = ParameterNamed(s.value);
            // A name that matches no parameter, or one holding no texture, unbinds the stage, so a
            // texture from an earlier draw does not stay there.
            SetTexture(stage, t && !t->textures.empty() ? t->textures[0].Get() : nullptr);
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

// The text is tried as a literal or named constant first, then as a parameter's name, whose first
// cell is used. value is set when the result is true, and callers must not read it otherwise.
bool Effect::ScalarValue(const FxStateInfo& info, const std::string& text, DWORD& value)
{
    if (StateValue(info, text, value)) return true;
    Value* v = ParameterNamed(text);
    if (!v || !v->Numeric()) return false;
    float f = v->Cells()[0];
    // Float states travel as the bits of the float in a DWORD, so 1.5 becomes 0x3FC00000. Others
    // are converted by way of int64_t, which lets -1 wrap to 0xFFFFFFFF; a direct cast of a
    // negative float to an unsigned type is undefined.
    value = info.kind == FxValueKind::Float ? pl_FloatBits(f) : DWORD(int64_t(f));
    return true;
}

// Turns rows stored four floats apart into one register per column. For a 4x3 matrix the first
// register takes cells 0, 4, 8 and 12 and there are three registers. With fewer than four rows the
// rest of each register is 0.
std::vector<float> Effect::ColumnRegisters(const Value& v)
{
    std::vector<float> out;
    for (UINT e = 0; e < v.Count(); ++e)
        for (UINT c = 0; c < v.columns; ++c)
            for (UINT r = 0; r < 4; ++r)
                out.push_back(r < v.rows ? v.data[size_t(e) * v.Stride() + r * 4 + c] : 0.0f);
    return out;
}

std::vector<float> Effect::Numbers(const std::string& text)
{
    // A parameter's cells are returned as they are stored; text that names no numeric parameter is
    // read as literal numbers.
    if (Value* v = ParameterNamed(text); v && v->Numeric())
        return std::vector<float>(v->data.begin(), v->data.end());
    std::vector<float> literal = LiteralNumbers(text);
    return literal;
}

// Goes through the states in the order written, so a later one wins over an earlier one for the
// same target. A state that cannot be applied is logged and the rest still go on. Without a device
// nothing is done, so the functions called from here can use m_device unchecked.
void Effect::ApplyPass(const Pass& pass)
{
    if (!m_device) return;
    for (const FxState& s : pass.states)
    {
        if (SameNoCase(s.name, "Sampler") || SameNoCase(s.name, "Texture"))
        {
            DWORD stage = s.index < 0 ? 0 : DWORD(s.index);
            Value* v = ParameterNamed(s.value);
            // The range tests work because the D3DXPT values for samplers, and likewise those for
            // textures, follow one another from the plain type to the cube type.
            if (v && v->type >= D3DXPT_SAMPLER && v->type <= D3DXPT_SAMPLERCUBE)
                ApplySampler(stage, *v);
            else if (v && v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE)
                SetTexture(stage, v->textures.empty() ? nullptr : v->textures[0].Get());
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

// Returns false when the value cannot be used, which ApplyPass logs. An unreadable scalar is
// refused before the device is touched.
bool Effect::ApplyState(const FxStateInfo& n, const FxState& s)
{
    DWORD index = s.index < 0 ? 0 : DWORD(s.index);
    bool scalar = n.kind != FxValueKind::Vector && n.kind != FxValueKind::Matrix;
    DWORD value = 0;
    if (scalar && !ScalarValue(n, s.value, value)) return false;
    std::vector<float> numbers = scalar ? std::vector<float>() : Numbers(s.value);
    auto vec4 = [&](float out[4])
    {
        // Missing components become 0, so a colour written with three numbers gets an alpha of 0.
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
        // For a float field, ScalarValue stored the bits of the number, so they are taken back as
        // bits and not converted. For colours and vectors value is still 0 and f is not used.
        const float f = pl_BitsFloat(value);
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
        // Read back from the device each time, so a pass that sets the diffuse colour and then the
        // power keeps both.
        m_device->GetMaterial(&m);
        float v4[4] = {};
        if (!scalar) vec4(v4);
        const float f = pl_BitsFloat(value);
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
        // A matrix needs its 16 numbers; a shorter value is refused and never filled up with
        // zeros.
        if (numbers.size() < 16) return false;
        D3DMATRIX m;
        // Four numbers to a row: number 5 goes to m[1][1].
        for (int i = 0; i < 16; ++i)
            m.m[i / 4][i % 4] = numbers[size_t(i)];
        // The world and texture entries stand for a family chosen by the state's index, so index 2
        // on the world entry sets D3DTS_WORLDMATRIX(2). Other transforms ignore the index.
        D3DTRANSFORMSTATETYPE state = n.id == 256              ? D3DTS_WORLDMATRIX(index)
                                      : n.id == D3DTS_TEXTURE0 ? D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + index)
                                                               : D3DTRANSFORMSTATETYPE(n.id);
        SetTransform(state, m);
        return true;
    }
    case FxStateGroup::VertexConstant:
    case FxStateGroup::PixelConstant:
    {
        // Registers of four: a vector parameter's rows, a matrix's columns (the column-major
        // layout that m4x4 and its kind read), or its rows where it is declared row_major.
        if (const Value* v = ParameterNamed(s.value); v && v->cls == D3DXPC_MATRIX_COLUMNS && !v->rowMajor &&
                                                      v->data.size() >= v->Count() * v->Stride())
            numbers = ColumnRegisters(*v);
        // A nonzero id fixes the register count, and the resize then cuts or fills the numbers to
        // match. Otherwise the count is rounded up: 6 numbers take (6 + 3) / 4 = 2 registers, with
        // the last two floats set to 0.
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

} // namespace vn_d3dx9::effect
