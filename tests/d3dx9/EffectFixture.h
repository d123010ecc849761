// EffectFixture.h - the device fixture of the effect draw tests: creating an effect (failures with
// their messages), drawing every pass of the current technique, flat textures, and the probe of
// the target's middle.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "../d3d9/D3D9Fixture.h"
#include "d3dx9/D3DX9Effect.h"

namespace fxtest
{
inline std::string Messages(LPD3DXBUFFER errors)
{
    return errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
}

// The text of an effect fixture (tests/fixtures/effects).
inline std::string FixtureText(const std::string& name)
{
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/tests/fixtures/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct XYZ
{
    float x, y, z;
};
// The whole target in clip space.
constexpr XYZ kClipQuad[] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};

struct QuadVertex
{
    float x, y, z;
    float u, v;
};
// The whole target in clip space, texture coordinates 0..1 top left to bottom right.
constexpr QuadVertex kFullQuad[] = {
    {-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};

class EffectDeviceTest : public d3d9test::DeviceTest
{
protected:
    ID3DXEffect* Create(const std::string& text, const D3DXMACRO* macros = nullptr)
    {
        ID3DXEffect* effect = nullptr;
        LPD3DXBUFFER errors = nullptr;
        HRESULT hr = D3DXCreateEffect(device, text.data(), UINT(text.size()), macros, nullptr, 0, nullptr,
                                      &effect, &errors);
        EXPECT_EQ(hr, D3D_OK) << Messages(errors);
        if (errors) errors->Release();
        return effect;
    }

    // The messages of an effect text whose creation must fail.
    std::string FailedMessages(const std::string& text)
    {
        ID3DXEffect* effect = nullptr;
        LPD3DXBUFFER errors = nullptr;
        EXPECT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr,
                                   &effect, &errors),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(effect, nullptr);
        std::string messages = Messages(errors);
        if (errors) errors->Release();
        return messages;
    }

    // Clears to black and draws every pass of the current technique with the vertices given.
    void DrawPasses(ID3DXEffect* effect, DWORD fvf, const void* vertices, UINT stride, UINT triangles = 2)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetFVF(fvf);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        for (UINT p = 0; p < passes; ++p)
        {
            ASSERT_EQ(effect->BeginPass(p), D3D_OK);
            EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, vertices, stride), D3D_OK);
            EXPECT_EQ(effect->EndPass(), D3D_OK);
        }
        EXPECT_EQ(effect->End(), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }

    // The colour in the middle of the target after the effect drew the whole of it.
    D3DCOLOR DrawnMiddle(ID3DXEffect* effect)
    {
        DrawPasses(effect, D3DFVF_XYZ, kClipQuad, sizeof kClipQuad[0]);
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        return pixels.empty() ? 0 : d3d9test::At(pixels, d3d9test::kWidth / 2, d3d9test::kHeight / 2);
    }

    IDirect3DTexture9* Flat2D(D3DCOLOR colour)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr{};
        if (!t || FAILED(t->LockRect(0, &lr, nullptr, 0))) return t;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = colour;
        t->UnlockRect(0);
        return t;
    }
    IDirect3DCubeTexture9* FlatCube(D3DCOLOR colour)
    {
        IDirect3DCubeTexture9* t = nullptr;
        EXPECT_EQ(device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        for (int f = 0; f < 6; ++f)
        {
            D3DLOCKED_RECT lr{};
            t->LockRect(D3DCUBEMAP_FACES(f), 0, &lr, nullptr, 0);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = colour;
            t->UnlockRect(D3DCUBEMAP_FACES(f), 0);
        }
        return t;
    }
    IDirect3DVolumeTexture9* FlatVolume(D3DCOLOR colour)
    {
        IDirect3DVolumeTexture9* t = nullptr;
        EXPECT_EQ(device->CreateVolumeTexture(2, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
                  D3D_OK);
        D3DLOCKED_BOX lb{};
        t->LockBox(0, &lb, nullptr, 0);
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(lb.pBits) + z * lb.SlicePitch +
                                                y * lb.RowPitch)[x] = colour;
        t->UnlockBox(0);
        return t;
    }
};
} // namespace fxtest
