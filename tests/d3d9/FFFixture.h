// FFFixture.h - helpers of the fixed-function conformance tests: textures of known texels,
// untransformed geometry under identity matrices, colour arithmetic for the expected values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/d3d9/D3D9Fixture.h"

namespace d3d9test
{
// Gives tests derived from FixedFunctionTest a device whose transforms are all identity, so
// positions passed to DrawLitQuad are already clip-space coordinates. A test typically makes
// textures with MakeTexture, draws, then reads one pixel with Probe; expected values are worked
// out as Rgba floats and packed by ToColour. The textures vector owns one reference per texture,
// and TearDown drops them before the base class takes the device down.
inline DWORD FBits(float f)
{
    DWORD d;
    memcpy(&d, &f, sizeof d);
    return d;
}

inline D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

struct Rgba
{
    float r, g, b, a;
};

inline Rgba FromColour(D3DCOLOR c)
{
    return Rgba{float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
                float(c >> 24) / 255.0f};
}

inline D3DCOLOR ToColour(Rgba c)
{
    // Clamping comes before scaling so that a sum above 1 cannot spill into the next channel; 0.5
    // gives 127.5, which lround turns into 128.
    auto q = [](float v) { return DWORD(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

struct LitVertex // XYZ | NORMAL | DIFFUSE
{
    float x, y, z, nx, ny, nz;
    D3DCOLOR diffuse;
};
// Must describe LitVertex member for member, since the draw reads raw memory: six floats (24
// bytes), then a 4-byte colour, 28 bytes in all.
constexpr DWORD kLitFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

class FixedFunctionTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Every call below needs a device, so a null one ends the set-up here.
        if (!device) return;
        D3DMATRIX id = IdentityMatrix();
        device->SetTransform(D3DTS_WORLD, &id);
        device->SetTransform(D3DTS_VIEW, &id);
        device->SetTransform(D3DTS_PROJECTION, &id);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }

    void TearDown() override
    {
        for (IDirect3DTexture9* t : textures)
            t->Release();
        textures.clear();
        DeviceTest::TearDown();
    }

    // A texture of 2 x 2 texels: top-left, top-right, bottom-left, bottom-right.
    IDirect3DTexture9* MakeTexture(D3DCOLOR tl, D3DCOLOR tr, D3DCOLOR bl, D3DCOLOR br)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        if (!t) return nullptr;
        D3DLOCKED_RECT lr;
        t->LockRect(0, &lr, nullptr, 0);
        auto* row0 = static_cast<DWORD*>(lr.pBits);
        // Rows lie Pitch bytes apart, which may be more than the 8 bytes of two texels, so the
        // step is taken in bytes.
        auto* row1 = reinterpret_cast<DWORD*>(static_cast<uint8_t*>(lr.pBits) + lr.Pitch);
        row0[0] = tl, row0[1] = tr, row1[0] = bl, row1[1] = br;
        t->UnlockRect(0);
        textures.push_back(t);
        return t;
    }

    // A quad over the whole target at depth z through identity matrices, facing -z.
    void DrawLitQuad(float z, D3DCOLOR diffuse = 0xFFFFFFFF, float half = 1.0f)
    {
        // Strip order, so the last two vertices of the first triangle start the second. A half of
        // 1 spans clip space from -1 to 1; 0.5 covers the middle quarter of the area.
        LitVertex v[4] = {{-half, half, z, 0, 0, -1, diffuse},
                          {half, half, z, 0, 0, -1, diffuse},
                          {-half, -half, z, 0, 0, -1, diffuse},
                          {half, -half, z, 0, 0, -1, diffuse}};
        device->SetFVF(kLitFVF);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    }

    D3DCOLOR Probe(UINT x = kWidth / 2, UINT y = kHeight / 2)
    {
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        return pixels.empty() ? 0 : At(pixels, x, y);
    }

    std::vector<IDirect3DTexture9*> textures;
};
} // namespace d3d9test
