// test_EffectShader.cpp - the vertex shader assembler and the device's vertex shaders: the
// built-in tangent-space lighting shader assembled, created, fed its constant registers and
// drawn, against the light direction expressed in the tangent frame; assembler and token errors.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <cstring>

#include "../d3d9/D3D9Fixture.h"
#include "d3dx9/EffectShader.h"

using namespace d3d9test;

namespace
{
// The player's lighting shader: tangent and normal by the object matrix (c0..c3, transposed),
// binormal = normal x tangent, the light direction (-c12) in that frame mapped to 0..1 as the
// diffuse output, the position by the total matrix (c8..c11), texture set 0 to outputs 0 and 1.
// Program resource 350, as the player compiles it in.
std::string LightingShader()
{
    std::ifstream in(VN_SOURCE_DIR "/res/shaders/TangentLight.vsh");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TangentVertex
{
    float x, y, z, nx, ny, nz, u, v, tx, ty, tz;
};

class VertexShaders : public DeviceTest
{
protected:
    IDirect3DVertexShader9* Assemble(const char* text)
    {
        LPD3DXBUFFER tokens = nullptr, errors = nullptr;
        HRESULT hr = D3DXAssembleShader(text, UINT(strlen(text)), nullptr, nullptr, D3DXSHADER_DEBUG, &tokens,
                                        &errors);
        EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (errors) errors->Release();
        if (!tokens) return nullptr;
        IDirect3DVertexShader9* shader = nullptr;
        EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(tokens->GetBufferPointer()), &shader),
                  D3D_OK);
        tokens->Release();
        return shader;
    }
};
} // namespace

TEST_F(VertexShaders, LightingShaderWritesTheLightDirectionInTheTangentFrame)
{
    IDirect3DVertexShader9* shader = Assemble(LightingShader().c_str());
    ASSERT_NE(shader, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    ASSERT_EQ(device->SetVertexShader(shader), D3D_OK);
    device->SetVertexDeclaration(declaration);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);

    // Identity world and total matrices (transposed identity is identity); 1s in c32, halves in c33.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float ones[4] = {1, 1, 1, 1}, halves[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    device->SetVertexShaderConstantF(0, identity, 4);
    device->SetVertexShaderConstantF(8, identity, 4);
    device->SetVertexShaderConstantF(16, identity, 4);
    device->SetVertexShaderConstantF(32, ones, 1);
    device->SetVertexShaderConstantF(33, halves, 1);
    // Tangent +x, normal -z: the binormal is -y.
    TangentVertex v[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0, 1, 0, 0},
                          {1, 1, 0.5f, 0, 0, -1, 1, 0, 1, 0, 0},
                          {-1, -1, 0.5f, 0, 0, -1, 0, 1, 1, 0, 0},
                          {1, -1, 0.5f, 0, 0, -1, 1, 1, 1, 0, 0}};
    struct Case
    {
        float direction[3];
        D3DCOLOR expected; // (t.d, b.d, n.d) mapped from -1..1 to 0..255
    } cases[] = {
        {{0, 0, 1}, 0x808000},  // along -n: (0, 0, -1)
        {{1, 0, 0}, 0xFF8080},  // along t
        {{0, -1, 0}, 0x80FF80}, // along b
    };
    for (const Case& c : cases)
    {
        // The light vector of c12 is the negated direction.
        const float light[4] = {-c.direction[0], -c.direction[1], -c.direction[2], 0};
        device->SetVertexShaderConstantF(12, light, 1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TangentVertex)), D3D_OK);
        device->EndScene();
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(Near(At(pixels, 320, 240), c.expected, 2, false));
    }

    // Without the shader the same geometry draws through the fixed-function side again.
    device->SetVertexShader(nullptr);
    IDirect3DVertexShader9* current = nullptr;
    device->GetVertexShader(&current);
    EXPECT_EQ(current, nullptr);
    UINT size = 0;
    EXPECT_EQ(shader->GetFunction(nullptr, &size), D3D_OK);
    EXPECT_GT(size, 20u * 4);
    declaration->Release();
    EXPECT_EQ(shader->Release(), 0u);
}

TEST_F(VertexShaders, AssemblerErrorsNameTheLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"mov oPos, v0\n", "(1): error"},
        {"vs_1_1\nmov oPos, v0\nfrob r0, v0\n", "(3): error: unknown instruction"},
        {"vs_1_1\nadd r0, v0\n", "(2): error"},
        {"vs_1_1\nmov r0.q, v0\n", "(2): error: bad write mask"},
        {"vs_1_1\nmov r99, v0\n", "(2): error: bad destination"},
        {"vs_1_1\nmov r0, v0.xyzwx\n", "(2): error: bad swizzle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LPD3DXBUFFER tokens = nullptr, errors = nullptr;
        EXPECT_EQ(D3DXAssembleShader(c.text, UINT(strlen(c.text)), nullptr, nullptr, 0, &tokens, &errors),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(tokens, nullptr);
        ASSERT_NE(errors, nullptr);
        EXPECT_NE(strstr(static_cast<const char*>(errors->GetBufferPointer()), c.message), nullptr)
            << static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
}

TEST_F(VertexShaders, TokensThatAreNoVertexShaderAreRefused)
{
    const DWORD pixelShader[] = {0xFFFF0101, 0x0000FFFF};
    const DWORD unknownInstruction[] = {0xFFFE0101, 0x00000040, 0x0000FFFF};
    const DWORD badRegister[] = {0xFFFE0101, 0x00000001, 0x800F0000 | 50, 0x90E40000,
                                 0x0000FFFF}; // mov r50, v0
    for (const DWORD* tokens : {pixelShader, unknownInstruction, badRegister})
    {
        IDirect3DVertexShader9* shader = reinterpret_cast<IDirect3DVertexShader9*>(1);
        EXPECT_EQ(device->CreateVertexShader(tokens, &shader), D3DERR_INVALIDCALL);
        EXPECT_EQ(shader, nullptr);
    }
}
