// test_EffectDraw.cpp - an effect of two passes drawn on the 640 x 480 device: the pass programs
// replace the fixed-function one, the parameters (a matrix, a colour) reach their uniforms, the
// sampler_state block and texture reach the pixel shader, the second pass's blend adds, and the
// fixed-function program draws again after the effect ends.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "../d3d9/D3D9Fixture.h"
#include "d3dx9/D3DX9Effect.h"

using d3d9test::At;
using d3d9test::Near;

namespace
{
// Reads in binary so the effect text reaches the compiler byte for byte. A file that cannot be
// opened is not reported here: the result is then an empty string, which goes on to
// D3DXCreateEffect.
std::string Fixture(const char* name)
{
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/tests/fixtures/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The memory layout has to match D3DFVF_XYZ | D3DFVF_TEX1: three position floats, then one pair of
// texture coordinates, with nothing in between. The struct's size is also the stride given to
// DrawPrimitiveUP.
struct QuadVertex
{
    float x, y, z;
    float u, v;
};
} // namespace

class EffectDraw : public d3d9test::DeviceTest
{
};

TEST_F(EffectDraw, TwoPassesDrawnAndCompared)
{
    const std::string text = Fixture("draw_two_pass.fx");
    ID3DXEffect* effect = nullptr;
    LPD3DXBUFFER errors = nullptr;
    // The text goes in with its length, so no terminator is counted. The error buffer can stay
    // null, hence the test before it is streamed.
    ASSERT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, D3DXSHADER_DEBUG,
                               nullptr, &effect, &errors),
              D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");

    // A 2 x 2 picture: red top row, white bottom row.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    auto* rows = static_cast<uint8_t*>(lr.pBits);
    reinterpret_cast<D3DCOLOR*>(rows)[0] = reinterpret_cast<D3DCOLOR*>(rows)[1] = 0xFFFF0000;
    // The second row starts lr.Pitch bytes after the first, which may be more than the 8 bytes two
    // texels take.
    reinterpret_cast<D3DCOLOR*>(rows + lr.Pitch)[0] = reinterpret_cast<D3DCOLOR*>(rows + lr.Pitch)[1] =
        0xFFFFFFFF;
    texture->UnlockRect(0);

    // The texture and the tint arrive inside the first pass, through CommitChanges.
    const D3DXVECTOR4 black(0.0f, 0.0f, 0.0f, 1.0f), tint(1.0f, 0.5f, 1.0f, 1.0f);
    // Black is a marker for a lost update. If the tint set inside the first pass did not reach the
    // shader, that pass would contribute no colour and the upper right probe would read 0xFF000080
    // instead of 0xFFFF0080.
    EXPECT_EQ(effect->SetVector("Tint", &black), D3D_OK);
    // Moves the quad from the left half of the target to the right half (row vectors: x' = x + 1).
    D3DXMATRIX move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(effect->SetMatrix("WorldViewProj", &move), D3D_OK);

    // Strip order is top left, top right, bottom left, bottom right, which is clockwise on screen
    // and so survives Direct3D's default culling. v is 0 at the top edge, so the red row lands in
    // the upper half of the target.
    const QuadVertex quad[] = {
        {-1, 1, 0.5f, 0, 0}, {0, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {0, -1, 0.5f, 1, 1}};
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(passes, 2u);
    for (UINT p = 0; p < passes; ++p)
    {
        ASSERT_EQ(effect->BeginPass(p), D3D_OK);
        // BeginPass has already applied the parameters as they stood, so values set after it need
        // CommitChanges before the draw. The second pass picks up the same values through its own
        // BeginPass.
        if (p == 0)
        {
            EXPECT_EQ(effect->SetTexture("Picture", texture), D3D_OK);
            EXPECT_EQ(effect->SetVector("Tint", &tint), D3D_OK);
            EXPECT_EQ(effect->CommitChanges(), D3D_OK);
        }
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex)), D3D_OK);
        EXPECT_EQ(effect->EndPass(), D3D_OK);
    }
    EXPECT_EQ(effect->End(), D3D_OK);

    // After the effect the fixed-function program draws: an unlit, untextured quad in the left
    // half's lower quarter with white vertex colour.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // With lighting off and stage 0 without a texture, the vertex colour arrives on screen
    // unchanged.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, nullptr);
    // The corners are in pixels, x from 0 to 320 and y from 360 to 480, and carry opaque green,
    // the colour the probe at (160, 420) expects.
    const d3d9test::Vertex ff[] = {{0, 360, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {320, 360, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {0, 480, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {320, 480, 0.5f, 1, 0xFF00FF00, 0, 0}};
    device->SetFVF(d3d9test::kVertexFVF);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ff, sizeof ff[0]), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    // The size is asserted first because the probes below index into this vector.
    ASSERT_EQ(pixels.size(), size_t(d3d9test::kWidth) * d3d9test::kHeight);
    // Right half, top: red x tint (1, 0.5, 1) + (0, 0, 0.5); bottom: white x tint + (0, 0, 0.5).
    EXPECT_TRUE(Near(At(pixels, 480, 120), 0xFFFF0080, 2, false)) << std::hex << At(pixels, 480, 120);
    // Blue is 1 + 0.5 and clamps to 0xFF, while green is 1 x 0.5, or 0x80.
    EXPECT_TRUE(Near(At(pixels, 480, 360), 0xFFFF80FF, 2, false)) << std::hex << At(pixels, 480, 360);
    // Left half: cleared, except the fixed-function quad at the bottom.
    EXPECT_TRUE(Near(At(pixels, 160, 120), 0xFF000000, 2, false)) << std::hex << At(pixels, 160, 120);
    EXPECT_TRUE(Near(At(pixels, 160, 420), 0xFF00FF00, 2, false)) << std::hex << At(pixels, 160, 420);

    // A count of zero shows that no reference to the effect is left behind by its passes.
    EXPECT_EQ(effect->Release(), 0u);
    texture->Release();
}

namespace
{
// The parameter types follow the texture kind: float2 for a flat texture, float3 for a cube
// direction or a volume position. The technique stands between the functions on purpose of
// coverage: those after it have to compile as well as the one before it.
const char kTextureFunctions[] = R"(
float Level = 0.25;
float4 Flat(float2 pos : POSITION) : COLOR
{
    return float4(Level, 0, 0, 1);
}
technique Unused { pass P { } }
float4 Gradient(float2 pos : POSITION, float2 size : PSIZE) : COLOR
{
    return float4(pos.x, pos.y, size.x * 32, 1);
}
float4 Direction(float3 dir : POSITION) : COLOR
{
    return float4(saturate(dir), 1);
}
float4 Depth(float3 pos : POSITION, float3 size : PSIZE) : COLOR
{
    return float4(pos.z, size.z * 4, 0, 1);
}
)";

// The caller owns the returned buffer and releases it. A failed compile is recorded here without
// ending the test, so callers assert that the result is not null before using it.
LPD3DXBUFFER CompileTx(const char* function)
{
    LPD3DXBUFFER shader = nullptr, errors = nullptr;
    HRESULT hr = D3DXCompileShader(kTextureFunctions, UINT(strlen(kTextureFunctions)), nullptr, nullptr,
                                   function, "tx_1_0", 0, &shader, &errors, nullptr);
    EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    if (errors) errors->Release();
    return shader;
}

// Coordinates are not range checked, and the texture must still be locked when this is called.
D3DCOLOR Texel(const D3DLOCKED_RECT& lr, UINT x, UINT y)
{
    return reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch)[x];
}
} // namespace

TEST_F(EffectDraw, FillTextureFromATextureFunction)
{
    LPD3DXBUFFER shader = CompileTx("Gradient");
    ASSERT_NE(shader, nullptr);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    ASSERT_EQ(D3DXFillTextureTX(texture, static_cast<const DWORD*>(shader->GetBufferPointer()), nullptr, 0),
              D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Texel centres: (x + 0.5) / 64; the size argument is 1/64 (x 32 = 0.5 in blue).
    struct Probe
    {
        UINT x, y;
        D3DCOLOR expected;
    } probes[] = {{0, 0, 0xFF020280}, {63, 0, 0xFFFD0280}, {0, 63, 0xFF02FD80}, {32, 16, 0xFF814280}};
    // For texel (32, 16), 32.5 / 64 x 255 = 129.5 gives red 0x81 and 16.5 / 64 x 255 = 65.7 gives
    // green 0x42.
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(Texel(lr, p.x, p.y), p.expected, 2))
            << p.x << "," << p.y << " " << std::hex << Texel(lr, p.x, p.y);
    texture->UnlockRect(0);

    // A function reading an effect parameter sees its initial value.
    LPD3DXBUFFER flat = CompileTx("Flat");
    ASSERT_NE(flat, nullptr);
    // No constants are passed, so Level keeps its 0.25, which is 0x40 in red. Flat ignores the
    // position, so the texel probed below is an arbitrary one.
    ASSERT_EQ(D3DXFillTextureTX(texture, static_cast<const DWORD*>(flat->GetBufferPointer()), nullptr, 0),
              D3D_OK);
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_TRUE(Near(Texel(lr, 10, 50), 0xFF400000, 1)) << std::hex << Texel(lr, 10, 50);
    texture->UnlockRect(0);
    flat->Release();
    texture->Release();

    IDirect3DCubeTexture9* cube = nullptr;
    LPD3DXBUFFER direction = CompileTx("Direction");
    ASSERT_NE(direction, nullptr);
    ASSERT_EQ(device->CreateCubeTexture(64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    ASSERT_EQ(
        D3DXFillCubeTextureTX(cube, static_cast<const DWORD*>(direction->GetBufferPointer()), nullptr, 0),
        D3D_OK);
    // Faces run +x, -x, +y, -y, +z, -z. Direction saturates its input, so the negative faces come
    // out black at the centre.
    const D3DCOLOR faceCentres[6] = {0xFFFF0000, 0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF0000FF, 0xFF000000};
    // At texel 32 the two minor axes are 1/64 in size, about 4 of 255, which the tolerance of 6
    // covers.
    for (int f = 0; f < 6; ++f)
    {
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(f), 0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Half a texel off the centre on each axis: 1/64 of the face.
        EXPECT_TRUE(Near(Texel(lr, 32, 32) & 0xFFFFFFFF, faceCentres[f], 6))
            << f << " " << std::hex << Texel(lr, 32, 32);
        cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
    }
    // +x face: its top-left texel points up (+y) and towards +z.
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The direction is not normalised: the major axis stays 1 and the others are 63/64, or 0xFB. A
    // unit vector would give roughly 0x95 in red.
    EXPECT_TRUE(Near(Texel(lr, 0, 0), 0xFFFFFBFB, 2)) << std::hex << Texel(lr, 0, 0);
    cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0);
    cube->Release();

    IDirect3DVolumeTexture9* volume = nullptr;
    LPD3DXBUFFER depth = CompileTx("Depth");
    ASSERT_NE(depth, nullptr);
    ASSERT_EQ(device->CreateVolumeTexture(8, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr),
              D3D_OK);
    ASSERT_EQ(
        D3DXFillVolumeTextureTX(volume, static_cast<const DWORD*>(depth->GetBufferPointer()), nullptr, 0),
        D3D_OK);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT z = 0; z < 4; ++z)
    {
        // Depth does not use x or y, so the first texel of a slice stands for the whole slice.
        D3DCOLOR c =
            *reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(box.pBits) + z * box.SlicePitch);
        // Red is the slice centre, 0.125 or 0x20 for z = 0 and 0.875 or 0xDF for z = 3. Green is
        // the slice thickness of 1/4 times 4, so it is full.
        D3DCOLOR expected = 0xFF00FF00 | (D3DCOLOR((z + 0.5f) / 4 * 255 + 0.5f) << 16);
        EXPECT_TRUE(Near(c, expected, 2)) << z << " " << std::hex << c;
    }
    volume->UnlockBox(0);
    volume->Release();

    // The fill leaves the device's target and states as they were.
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &target);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Both getters add a reference, so the two surfaces are released separately even though they
    // are the same object.
    EXPECT_EQ(target, back);
    target->Release();
    back->Release();
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    // Counter-clockwise culling is Direct3D 9's default and this test does not change it, so
    // another value would have been left by a fill.
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));

    // Not a texture function: refused.
    EXPECT_EQ(D3DXFillTextureTX(nullptr, static_cast<const DWORD*>(shader->GetBufferPointer()), nullptr, 0),
              D3DERR_INVALIDCALL);
    // Gradient's buffer is kept this long because the call with a null texture just above still
    // passes it.
    shader->Release();
    direction->Release();
    depth->Release();
}

TEST_F(EffectDraw, CompileShaderFailuresAndProfiles)
{
    LPD3DXBUFFER shader = nullptr, errors = nullptr;
    // The undeclared name makes the body fail to compile under both profiles in the loop.
    const char bad[] = "float4 Broken(float2 p : POSITION) : COLOR { return nothing; }";
    for (const char* profile : {"tx_1_0", "ps_2_0"})
    {
        EXPECT_EQ(D3DXCompileShader(bad, UINT(strlen(bad)), nullptr, nullptr, "Broken", profile, 0, &shader,
                                    &errors, nullptr),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(shader, nullptr);
        ASSERT_NE(errors, nullptr);
        // A size above 1 means the buffer holds more than a terminating zero.
        EXPECT_GT(errors->GetBufferSize(), 1u);
        errors->Release();
        // Cleared so that the next round's null check proves that its own compile produced a
        // message.
        errors = nullptr;
    }
    EXPECT_EQ(D3DXCompileShader(bad, UINT(strlen(bad)), nullptr, nullptr, "Broken", "xx_1_0", 0, &shader,
                                nullptr, nullptr),
              D3DERR_INVALIDCALL);
    // The swizzle t.xyzz widens the float3 so that it can be added to p. Using both inputs in the
    // result gives the two semantics counted below.
    const char vs[] = "float4 VS(float4 p : POSITION, float3 t : TANGENT) : POSITION { return p + t.xyzz; }";
    ASSERT_EQ(D3DXCompileShader(vs, UINT(strlen(vs)), nullptr, nullptr, "VS", "vs_2_0", 0, &shader, nullptr,
                                nullptr),
              D3D_OK);
    UINT count = 0;
    // The call is not told the array's length, so the array must have room for the inputs of the
    // shader, here two of four.
    D3DXSEMANTIC sem[4];
    ASSERT_EQ(D3DXGetShaderInputSemantics(static_cast<const DWORD*>(shader->GetBufferPointer()), sem, &count),
              D3D_OK);
    ASSERT_EQ(count, 2u);
    // The order of the semantics is left open, so either slot may hold the tangent.
    EXPECT_TRUE(sem[0].Usage == D3DDECLUSAGE_TANGENT || sem[1].Usage == D3DDECLUSAGE_TANGENT);
    // A vertex function is no texture function.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // The texture is a real one, so the refusal has to come from the function's kind and not from
    // a null texture.
    EXPECT_EQ(D3DXFillTextureTX(texture, static_cast<const DWORD*>(shader->GetBufferPointer()), nullptr, 0),
              D3DERR_INVALIDCALL);
    texture->Release();
    shader->Release();
}
