// D3D9Fixture.h - a 640 x 480 device on a hidden window for the device tests, and pixel probes.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "d3d9/D3D9.h"
#include "d3d9/D3D9Layer.h"

namespace d3d9test
{
constexpr UINT kWidth = 640;
constexpr UINT kHeight = 480;

// Settings for a windowed device with one back buffer; fields not set here stay zero. Passing
// D3DFMT_UNKNOWN as the depth format gives a device without an automatic depth buffer.
inline D3DPRESENT_PARAMETERS Presentation(D3DFORMAT format = D3DFMT_X8R8G8B8, D3DFORMAT depth = D3DFMT_D24S8)
{
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = format;
    pp.BackBufferCount = 1;
    // Discard leaves the back buffer undefined after Present, so pixels have to be read before
    // presenting.
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depth;
    // Present does not wait for the vertical refresh, which keeps tests quick.
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

// The member order is fixed by the vertex format: position, then colour, then texture coordinates,
// 16 + 4 + 8 = 28 bytes. Change it only together with kVertexFVF.
struct Vertex // XYZRHW | DIFFUSE | TEX1
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The device's back buffer as 0xAARRGGBB values, rows top first (empty when it cannot be read);
// its width in *width when asked.
inline std::vector<D3DCOLOR> ReadBackBufferOf(IDirect3DDevice9* device, UINT* width = nullptr, UINT chain = 0)
{
    std::vector<D3DCOLOR> pixels;
    IDirect3DSurface9* back = nullptr;
    // A successful GetBackBuffer adds a reference, which is released at the end. On this early
    // return *width is left untouched.
    if (!device || device->GetBackBuffer(chain, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK) return pixels;
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system memory surface of the same size and format, so the copy
    // takes both from the back buffer's description.
    if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                            nullptr) == D3D_OK &&
        device->GetRenderTargetData(back, copy) == D3D_OK)
    {
        D3DLOCKED_RECT lr;
        copy->LockRect(&lr, nullptr, D3DLOCK_READONLY);
        UINT bytes = pl_D3DFormatBits(desc.Format) / 8;
        pixels.resize(size_t(desc.Width) * desc.Height);
        // Source rows are Pitch bytes apart, which may be more than width times pixel size; the
        // result is packed without gaps, so pixel (x, y) is at y * Width + x.
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                pl_D3DDecodePixel(desc.Format,
                                  static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch + x * bytes,
                                  &pixels[size_t(y) * desc.Width + x]);
        copy->UnlockRect();
    }
    // Released here because the copy may exist even when the transfer into it failed.
    if (copy) copy->Release();
    back->Release();
    if (width) *width = desc.Width;
    return pixels;
}

// Gives each test its own Direct3D object and device. A fatal failure in SetUp skips the test
// body, but TearDown still runs.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = Presentation();
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &device),
                  D3D_OK);
        ASSERT_NE(device, nullptr);
    }

    // Release returns the remaining count, so a test that still holds a reference fails here. The
    // null checks cover a SetUp that stopped halfway.
    void TearDown() override
    {
        if (device)
        {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d)
        {
            EXPECT_EQ(d3d->Release(), 0u);
        }
    }

    // Reads the whole back buffer as 0xAARRGGBB values, rows top first.
    std::vector<D3DCOLOR> ReadBackBuffer() { return ReadBackBufferOf(device); }

    // Corners are in pixels, already transformed. Pixel centres lie on whole coordinates and the
    // right and bottom edges are excluded, so 0 to 10 fills pixels 0 to 9. The helper begins no
    // scene itself.
    void DrawQuad(float left, float top, float right, float bottom, D3DCOLOR colour, float z = 0.5f)
    {
        // Strip order, left to right and then top to bottom, so the two triangles share the
        // diagonal.
        Vertex v[4] = {{left, top, z, 1.0f, colour, 0.0f, 0.0f},
                       {right, top, z, 1.0f, colour, 1.0f, 0.0f},
                       {left, bottom, z, 1.0f, colour, 0.0f, 1.0f},
                       {right, bottom, z, 1.0f, colour, 1.0f, 1.0f}};
        device->SetFVF(kVertexFVF);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

// Each channel within the tolerance.
inline ::testing::AssertionResult Near(D3DCOLOR actual, D3DCOLOR expected, int tolerance = 2,
                                       bool alpha = true)
{
    // Runs from blue in the lowest byte up to alpha in the highest; without alpha it stops at 24
    // bits. With a tolerance of 2, 0x80 matches 0x82 but not 0x83.
    for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8)
    {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
        {
            char text[64];
            snprintf(text, sizeof text, "0x%08X is not near 0x%08X", unsigned(actual), unsigned(expected));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

inline D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, UINT x, UINT y, UINT width = kWidth)
{
    // at() throws on an empty read-back, which fails the test instead of reading stray memory.
    // Keep x below width: x = 640 in row 0 would give the first pixel of row 1.
    return pixels.at(size_t(y) * width + x);
}
} // namespace d3d9test
