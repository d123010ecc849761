// test_EffectInterface.cpp - the effect object on a real device: the description, parameters with
// semantics, classes, initial values and annotations, techniques and passes, pass states reaching
// the device, includes, vertex input semantics, and effects that fail to build.
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../d3d9/D3D9Fixture.h"
#include "d3dx9/D3DX9Effect.h"
#include "win32/Debug.h"

namespace
{
// Creates effects from text on the fixture's device and checks both what the effect object reports
// and what reaches the device. EffectTest carries the current effect and its error text: Create
// fills both, and TearDown releases whatever effect is left. A test that makes a second effect
// must first release the old one and null the pointer, because Create overwrites it. Files serves
// includes from memory, and Capture gathers log lines in a global that has to be cleared between
// cases. The last two tests need no device and use the shader and buffer functions directly.
std::string Fixture(const char* name)
{
    // A file that cannot be opened gives an empty string rather than an exception, so a wrong path
    // shows up later as a failed creation.
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/tests/fixtures/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Capture has no object to write to, so the text gathers here. It only grows until a test clears
// it.
std::string g_logged;
void Capture(const char* line)
{
    g_logged += line;
}

// Include handler over a map keyed by the name exactly as the directive writes it. The include
// type and the parent's data are ignored, so a nested include is looked up in the same flat list.
class Files final : public ID3DXInclude
{
public:
    std::map<std::string, std::string> files;
    // Buffers handed out and not yet closed. Zero after a creation means each successful Open was
    // matched by one Close.
    int open = 0;
    HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override
    {
        auto it = files.find(name);
        // A failed Open leaves the outputs and the count alone, so a Close for it would drive the
        // count to -1.
        if (it == files.end()) return E_FAIL;
        // The copy has no terminating zero, so the reader must go by the byte count. Close frees
        // it with the matching delete[].
        char* copy = new char[it->second.size()];
        memcpy(copy, it->second.data(), it->second.size());
        *data = copy, *bytes = UINT(it->second.size());
        ++open;
        return S_OK;
    }
    HRESULT Close(const void* data) override
    {
        delete[] static_cast<const char*>(data);
        --open;
        return S_OK;
    }
};

class EffectTest : public d3d9test::DeviceTest
{
protected:
    // The effect is released before the base class tears down. A test that released its effect
    // itself must have nulled the pointer, or it would be released twice here.
    void TearDown() override
    {
        if (effect)
        {
            // Release returns the references left, so anything but zero means that something still
            // holds the effect.
            EXPECT_EQ(effect->Release(), 0u);
        }
        d3d9test::DeviceTest::TearDown();
    }
    // Compiles the text with an explicit length and returns the result unchanged, so that tests
    // can expect failures too. The messages are replaced on each call and stay empty when no error
    // buffer comes back.
    HRESULT Create(const std::string& text, ID3DXInclude* include = nullptr)
    {
        LPD3DXBUFFER errors = nullptr;
        HRESULT hr = D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, include,
                                      D3DXSHADER_DEBUG, nullptr, &effect, &errors);
        messages.clear();
        if (errors)
        {
            // The text is copied out before the buffer is released, since the characters live in
            // the buffer's own memory.
            messages = static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        return hr;
    }
    ID3DXEffect* effect = nullptr;
    std::string messages;
};
} // namespace

TEST_F(EffectTest, DescriptionAndParameters)
{
    ASSERT_EQ(Create(Fixture("two_pass.fx")), D3D_OK) << messages;
    D3DXEFFECT_DESC desc{};
    ASSERT_EQ(effect->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Parameters, 5u); // the static one is not a parameter
    EXPECT_EQ(desc.Techniques, 1u);
    EXPECT_EQ(desc.Functions, 4u);

    // Expected descriptions in index order: row i is compared with parameter i, so the rows must
    // follow the order of the parameters. A null semantic means that none may be reported.
    struct Case
    {
        const char* name;
        const char* semantic;
        D3DXPARAMETER_CLASS cls;
        D3DXPARAMETER_TYPE type;
        UINT rows, columns, annotations;
    } cases[] = {
        {"WorldViewProj", "WorldViewProjection", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 0},
        {"Bumpiness", nullptr, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 4},
        {"Tint", "MaterialDiffuse", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1},
        {"BaseTexture", nullptr, D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 1},
        {"Base", nullptr, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 0, 0, 0},
    };
    for (UINT i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        D3DXHANDLE h = effect->GetParameter(nullptr, i);
        ASSERT_NE(h, nullptr) << i;
        // Lookup by index and by name must give the very same handle, not just an equal
        // description.
        EXPECT_EQ(effect->GetParameterByName(nullptr, c.name), h);
        D3DXPARAMETER_DESC d{};
        ASSERT_EQ(effect->GetParameterDesc(h, &d), D3D_OK);
        EXPECT_STREQ(d.Name, c.name);
        if (c.semantic)
        {
            EXPECT_STREQ(d.Semantic, c.semantic);
        }
        else
        {
            EXPECT_EQ(d.Semantic, nullptr);
        }
        EXPECT_EQ(d.Class, c.cls) << c.name;
        EXPECT_EQ(d.Type, c.type) << c.name;
        EXPECT_EQ(d.Rows, c.rows) << c.name;
        EXPECT_EQ(d.Columns, c.columns) << c.name;
        EXPECT_EQ(d.Annotations, c.annotations) << c.name;
    }
    // Five parameters have indices 0 to 4, so 5 is the first one past the end and gives null.
    EXPECT_EQ(effect->GetParameter(nullptr, 5), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Hidden"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "tint"), nullptr); // names are case-sensitive
    // Semantics, unlike names, match without regard to case: the expected description spells this
    // one MaterialDiffuse.
    EXPECT_EQ(effect->GetParameterBySemantic(nullptr, "materialdiffuse"),
              effect->GetParameterByName(nullptr, "Tint"));
}

TEST_F(EffectTest, ValuesAndAnnotations)
{
    ASSERT_EQ(Create(Fixture("two_pass.fx")), D3D_OK) << messages;
    D3DXHANDLE bump = effect->GetParameterByName(nullptr, "Bumpiness");
    float f = 0;
    ASSERT_EQ(effect->GetFloat(bump, &f), D3D_OK);
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_EQ(effect->SetFloat(bump, 0.75f), D3D_OK);
    EXPECT_EQ(effect->GetFloat("Bumpiness", &f), D3D_OK); // a name serves as a handle
    EXPECT_FLOAT_EQ(f, 0.75f);

    D3DXHANDLE tint = effect->GetParameterByName(nullptr, "Tint");
    D3DXVECTOR4 v;
    ASSERT_EQ(effect->GetVector(tint, &v), D3D_OK);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 0.5f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_FLOAT_EQ(v.w, 1.0f);
    D3DXVECTOR4 set(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(effect->SetVector(tint, &set), D3D_OK);
    EXPECT_EQ(effect->GetVector(tint, &v), D3D_OK);
    // z is the telling component: it was 0 before the call, while y is 0.5 in both vectors and
    // would not show a lost write.
    EXPECT_FLOAT_EQ(v.z, 0.75f);

    D3DXHANDLE wvp = effect->GetParameterByName(nullptr, "WorldViewProj");
    D3DXMATRIX m, back;
    // Sixteen different values make a transposed or dropped element visible: m[1][0] is 4, where a
    // transposed matrix would have 1. The parameter is of the column-major class, yet the round
    // trip must give back the caller's layout.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = float(i);
    EXPECT_EQ(effect->SetMatrix(wvp, &m), D3D_OK);
    EXPECT_EQ(effect->GetMatrix(wvp, &back), D3D_OK);
    EXPECT_EQ(memcmp(&m, &back, sizeof m), 0);
    EXPECT_NE(effect->SetMatrix(tint, nullptr), D3D_OK);
    // Base is a sampler, an object without numeric values, so setting a float on it has to fail.
    EXPECT_NE(effect->SetFloat(effect->GetParameterByName(nullptr, "Base"), 1.0f), D3D_OK);

    // Annotations by name, without regard to case, as strings and numbers.
    const char* s = nullptr;
    // An annotation's handle goes to the same getters as a parameter's. The string is only
    // borrowed: the test does not free it.
    ASSERT_EQ(effect->GetString(effect->GetAnnotationByName(bump, "uiname"), &s), D3D_OK);
    EXPECT_STREQ(s, "Bumpiness");
    ASSERT_EQ(effect->GetString(effect->GetAnnotationByName(bump, "UIType"), &s), D3D_OK);
    EXPECT_STREQ(s, "slider");
    EXPECT_EQ(effect->GetFloat(effect->GetAnnotationByName(bump, "UIMax"), &f), D3D_OK);
    EXPECT_FLOAT_EQ(f, 2.0f);
    // Starts at -1 because the expected value is 0; an output left untouched would otherwise pass.
    INT n = -1;
    EXPECT_EQ(effect->GetInt(effect->GetAnnotationByName(bump, "UIMin"), &n), D3D_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(effect->GetAnnotationByName(bump, "width"), nullptr);
    // A parameter's name also serves as the owner when an annotation is looked up.
    EXPECT_EQ(effect->GetString(effect->GetAnnotationByName("BaseTexture", "name"), &s), D3D_OK);
    EXPECT_STREQ(s, "brick.bmp");
    D3DXHANDLE technique = effect->GetTechnique(0);
    EXPECT_EQ(effect->GetString(effect->GetAnnotationByName(technique, "description"), &s), D3D_OK);
    EXPECT_STREQ(s, "base, then tint added");
    EXPECT_EQ(effect->GetAnnotation(bump, 0), effect->GetAnnotationByName(bump, "UIName"));
}

TEST_F(EffectTest, TechniquePassesApplyTheirStates)
{
    ASSERT_EQ(Create(Fixture("two_pass.fx")), D3D_OK) << messages;
    D3DXHANDLE t = effect->GetTechniqueByName("TwoPasses");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(effect->GetTechniqueByName("twopasses"), nullptr);
    D3DXTECHNIQUE_DESC td{};
    ASSERT_EQ(effect->GetTechniqueDesc(t, &td), D3D_OK);
    EXPECT_STREQ(td.Name, "TwoPasses");
    EXPECT_EQ(td.Passes, 2u);
    EXPECT_EQ(effect->SetTechnique(t), D3D_OK);
    EXPECT_EQ(effect->GetCurrentTechnique(), t);
    EXPECT_NE(effect->SetTechnique("Missing"), D3D_OK);

    D3DXPASS_DESC pd{};
    ASSERT_EQ(effect->GetPassDesc(effect->GetPass(t, 1), &pd), D3D_OK);
    EXPECT_STREQ(pd.Name, "Add");
    ASSERT_NE(pd.pVertexShaderFunction, nullptr);
    UINT count = 0;
    // The first call passes no array and only asks for the count, which is checked against the two
    // entries of sem before the second call fills them.
    ASSERT_EQ(D3DXGetShaderInputSemantics(pd.pVertexShaderFunction, nullptr, &count), D3D_OK);
    ASSERT_EQ(count, 2u);
    D3DXSEMANTIC sem[2];
    ASSERT_EQ(D3DXGetShaderInputSemantics(pd.pVertexShaderFunction, sem, &count), D3D_OK);
    // Keyed by usage, so the order in which the inputs are reported does not matter.
    std::map<UINT, UINT> usages{{sem[0].Usage, sem[0].UsageIndex}, {sem[1].Usage, sem[1].UsageIndex}};
    EXPECT_EQ(usages.count(D3DDECLUSAGE_POSITION), 1u);
    EXPECT_EQ(usages.count(D3DDECLUSAGE_TEXCOORD), 1u);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // The effect only takes the texture as a parameter value here. It is looked for on the device
    // after pass 1 has begun.
    EXPECT_EQ(effect->SetTexture("BaseTexture", texture), D3D_OK);
    EXPECT_NE(effect->SetTexture("Tint", texture), D3D_OK);

    EXPECT_NE(effect->BeginPass(0), D3D_OK); // not begun
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 2u);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    // The device's own cull mode is counter-clockwise, as the check after End shows, so this value
    // can only come from the pass.
    EXPECT_EQ(value, DWORD(D3DCULL_NONE));
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, 1u);
    // Passes do not nest: pass 1 is refused here and accepted once EndPass has closed pass 0.
    EXPECT_NE(effect->BeginPass(1), D3D_OK); // a pass is open
    EXPECT_EQ(effect->CommitChanges(), D3D_OK);
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    ASSERT_EQ(effect->BeginPass(1), D3D_OK);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 1u);
    device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_ONE));
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_ONE));
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture adds a reference to what it returns, which is why a non-null result is released
    // below.
    ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, texture);
    if (bound) bound->Release();
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK);
    // One Begin allows one End; the second has nothing to close and must fail.
    EXPECT_NE(effect->End(), D3D_OK);
    // End put back what the passes changed.
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 0u);
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_POINT));
    ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    // Told not to save, the states stay.
    ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(effect->BeginPass(1), D3D_OK);
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 1u);
    // With saving turned off, End does not unbind the texture, so the test takes it off the device
    // before dropping its own reference.
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(EffectTest, IncludesAreReadThroughTheInterface)
{
    Files files;
    // The first include pulls in a second one, so the handler is also called from inside an
    // included file.
    files.files["common.fxh"] = "float4 Colour = {0, 1, 0, 1};\n#include \"inner.fxh\"\n";
    files.files["inner.fxh"] = "float4 PS() : COLOR { return Colour; }\n";
    const std::string text = "#include \"common.fxh\"\n"
                             "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
                             "technique T { pass P { VertexShader = compile vs_2_0 VS(); "
                             "PixelShader = compile ps_2_0 PS(); } }\n";
    ASSERT_EQ(Create(text, &files), D3D_OK) << messages;
    EXPECT_EQ(files.open, 0);
    EXPECT_NE(effect->GetParameterByName(nullptr, "Colour"), nullptr);
    // Released and nulled by hand: the next Create would overwrite the pointer, and the null check
    // after it needs a null start.
    effect->Release();
    effect = nullptr;

    files.files.erase("inner.fxh");
    EXPECT_EQ(Create(text, &files), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(messages.find("inner.fxh"), std::string::npos) << messages;
    // common.fxh was already open when inner.fxh failed, so zero here shows that the failure path
    // closes the outer file too.
    EXPECT_EQ(files.open, 0);
    EXPECT_EQ(Create(text), D3DERR_INVALIDCALL); // no include interface
}

TEST_F(EffectTest, FailuresGiveErrorsAndALogLine)
{
    // The message is a fragment to be found anywhere in the error text, not the whole of it.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"float4 PS() : COLOR { return undefinedThing; }\n"
         "technique T { pass P { PixelShader = compile ps_2_0 PS(); } }\n",
         "does not compile"},
        {"technique T { pass P { PixelShader = compile ps_2_0 Missing(); } }\n", "Missing"},
        {"technique T { pass P { ", "error"},
        {"float5 Bad;\ntechnique T { pass P { } }\n", "float5"},
    };
    pl_SetLogSink(Capture);
    for (const Case& c : cases)
    {
        // Capture appends, so without this the line logged for an earlier case would satisfy a
        // later one.
        g_logged.clear();
        EXPECT_EQ(Create(c.text), D3DERR_INVALIDCALL) << c.text;
        EXPECT_EQ(effect, nullptr);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_NE(g_logged.find("effect not created"), std::string::npos) << g_logged;
    }
    pl_SetLogSink(nullptr);
    const char empty[] = "";
    // Zero length and no output pointers at all: the call must return the error without writing
    // through any of them.
    EXPECT_EQ(D3DXCreateEffect(device, empty, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    // A macro list that makes the text fail by #error.
    D3DXMACRO macros[] = {{"BROKEN", "1"}, {nullptr, nullptr}};
    const std::string text = "#ifdef BROKEN\n#error told to fail\n#endif\n" + Fixture("two_pass.fx");
    EXPECT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), macros, nullptr, 0, nullptr, &effect,
                               nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect,
                               nullptr),
              D3D_OK);
    if (effect) effect->Release();
    effect = nullptr;
}

TEST(EffectSemantics, AssembledVertexShaderInputs)
{
    // The input registers have gaps (0, 3, 7, 8), and v3 and v8 are declared but never read. Four
    // semantics are still expected, so they come from the declarations and not from use.
    const char text[] = "vs_1_1\ndcl_position v0\ndcl_normal v3\ndcl_texcoord0 v7\ndcl_tangent v8\n"
                        "mov oPos, v0\nmov oT0, v7\n";
    LPD3DXBUFFER tokens = nullptr;
    ASSERT_EQ(D3DXAssembleShader(text, UINT(strlen(text)), nullptr, nullptr, 0, &tokens, nullptr), D3D_OK);
    UINT count = 0;
    D3DXSEMANTIC sem[8];
    // The count goes in as 0 and four entries are still written: it is not taken as a capacity, so
    // the caller must provide an array large enough.
    ASSERT_EQ(D3DXGetShaderInputSemantics(static_cast<const DWORD*>(tokens->GetBufferPointer()), sem, &count),
              D3D_OK);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(sem[0].Usage, UINT(D3DDECLUSAGE_POSITION));
    EXPECT_EQ(sem[1].Usage, UINT(D3DDECLUSAGE_NORMAL));
    EXPECT_EQ(sem[2].Usage, UINT(D3DDECLUSAGE_TEXCOORD));
    EXPECT_EQ(sem[3].Usage, UINT(D3DDECLUSAGE_TANGENT));
    tokens->Release();
    // A token stream has to begin with a shader version; this word is none, so the call fails.
    const DWORD junk[] = {0x12345678};
    EXPECT_EQ(D3DXGetShaderInputSemantics(junk, sem, &count), D3DERR_INVALIDCALL);
}

TEST(EffectBuffer, CreatedBufferIsZeroed)
{
    LPD3DXBUFFER b = nullptr;
    ASSERT_EQ(D3DXCreateBuffer(64, &b), D3D_OK);
    // Stops the test on a wrong size, so that the loop below cannot read past the end.
    ASSERT_EQ(b->GetBufferSize(), 64u);
    const auto* bytes = static_cast<const unsigned char*>(b->GetBufferPointer());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    b->Release();
}
