// test_EffectDraw.cpp - an effect of two passes drawn on the 640 x 480 device: the pass programs
// replace the fixed-function one, the parameters (a matrix, a colour) reach their uniforms, the
// sampler_state block and texture reach the pixel shader, the second pass's blend adds, and the
// fixed-function program draws again after the effect ends.
#include <fstream>
#include <sstream>
#include <string>

#include "../d3d9/D3D9Fixture.h"
#include "d3dx9/D3DX9Effect.h"

using d3d9test::At;
using d3d9test::Near;

namespace
{
std::string Fixture(const char* name)
{
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/tests/fixtures/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    ASSERT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, D3DXSHADER_DEBUG, nullptr,
                               &effect, &errors),
              D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");

    // A 2 x 2 picture: red top row, white bottom row.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    auto* rows = static_cast<uint8_t*>(lr.pBits);
    reinterpret_cast<D3DCOLOR*>(rows)[0] = reinterpret_cast<D3DCOLOR*>(rows)[1] = 0xFFFF0000;
    reinterpret_cast<D3DCOLOR*>(rows + lr.Pitch)[0] = reinterpret_cast<D3DCOLOR*>(rows + lr.Pitch)[1] = 0xFFFFFFFF;
    texture->UnlockRect(0);

    EXPECT_EQ(effect->SetTexture("Picture", texture), D3D_OK);
    const D3DXVECTOR4 tint(1.0f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(effect->SetVector("Tint", &tint), D3D_OK);
    // Moves the quad from the left half of the target to the right half (row vectors: x' = x + 1).
    D3DXMATRIX move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(effect->SetMatrix("WorldViewProj", &move), D3D_OK);

    const QuadVertex quad[] = {
        {-1, 1, 0.5f, 0, 0}, {0, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {0, -1, 0.5f, 1, 1}};
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(passes, 2u);
    for (UINT p = 0; p < passes; ++p)
    {
        ASSERT_EQ(effect->BeginPass(p), D3D_OK);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex)), D3D_OK);
        EXPECT_EQ(effect->EndPass(), D3D_OK);
    }
    EXPECT_EQ(effect->End(), D3D_OK);

    // After the effect the fixed-function program draws: an unlit, untextured quad in the left
    // half's lower quarter with white vertex colour.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, nullptr);
    const d3d9test::Vertex ff[] = {{0, 360, 0.5f, 1, 0xFF00FF00, 0, 0}, {320, 360, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {0, 480, 0.5f, 1, 0xFF00FF00, 0, 0}, {320, 480, 0.5f, 1, 0xFF00FF00, 0, 0}};
    device->SetFVF(d3d9test::kVertexFVF);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ff, sizeof ff[0]), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), size_t(d3d9test::kWidth) * d3d9test::kHeight);
    // Right half, top: red x tint (1, 0.5, 1) + (0, 0, 0.5); bottom: white x tint + (0, 0, 0.5).
    EXPECT_TRUE(Near(At(pixels, 480, 120), 0xFFFF0080, 2, false)) << std::hex << At(pixels, 480, 120);
    EXPECT_TRUE(Near(At(pixels, 480, 360), 0xFFFF80FF, 2, false)) << std::hex << At(pixels, 480, 360);
    // Left half: cleared, except the fixed-function quad at the bottom.
    EXPECT_TRUE(Near(At(pixels, 160, 120), 0xFF000000, 2, false)) << std::hex << At(pixels, 160, 120);
    EXPECT_TRUE(Near(At(pixels, 160, 420), 0xFF00FF00, 2, false)) << std::hex << At(pixels, 160, 420);

    EXPECT_EQ(effect->Release(), 0u);
    texture->Release();
}
