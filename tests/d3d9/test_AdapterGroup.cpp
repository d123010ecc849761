// The adapter group: every display is an adapter of one group mastered by adapter 0. With one
// display (the headless runs) the group has one head, as a plain device. With two (Xvfb with two
// screens, SDL_VIDEODRIVER=x11; the second screen larger, so that SDL, which picks a window's screen
// by its position, puts a window centred on display 1 on screen 1) an adapter-group device has a swap chain
// per head, each with its own back buffer, presented into its own window on its own display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "D3D9Fixture.h"

using namespace d3d9test;

namespace d3d9test
{
bool ReadXWindow(SDL_Window* window, int width, int height, std::vector<uint32_t>* pixels);
int XScreenOfWindow(SDL_Window* window);
} // namespace d3d9test

namespace
{
D3DCAPS9 Caps(IDirect3D9* d3d, UINT adapter)
{
    D3DCAPS9 caps{};
    EXPECT_EQ(d3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps), D3D_OK);
    return caps;
}

TEST(AdapterGroup, EveryDisplayIsInTheGroupOfAdapterZero)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    const UINT adapters = d3d->GetAdapterCount();
    ASSERT_GE(adapters, 1u);
    for (UINT a = 0; a < adapters; ++a)
    {
        const D3DCAPS9 caps = Caps(d3d, a);
        EXPECT_EQ(caps.MasterAdapterOrdinal, 0u);
        EXPECT_EQ(caps.AdapterOrdinalInGroup, a);
        EXPECT_EQ(caps.NumberOfAdaptersInGroup, a == 0 ? adapters : 0u);
    }
    d3d->Release();
}

TEST(AdapterGroup, OneDisplayMakesAGroupDeviceOfOneHead)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    if (d3d->GetAdapterCount() != 1)
    {
        d3d->Release();
        GTEST_SKIP() << "needs one display";
    }
    D3DPRESENT_PARAMETERS pp = Presentation();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_ADAPTERGROUP_DEVICE, &pp,
                                &device),
              D3D_OK);
    EXPECT_EQ(device->GetNumberOfSwapChains(), 1u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
}

void Pump()
{
    for (int i = 0; i < 10; ++i)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        SDL_Delay(10);
    }
}

// The colour every pixel of the window's top-left 32 x 32 shows, or 0x1000000 when they differ.
uint32_t Shown(SDL_Window* window)
{
    std::vector<uint32_t> pixels;
    if (!ReadXWindow(window, 32, 32, &pixels)) return 0x2000000;
    for (uint32_t p : pixels)
        if (p != pixels[0]) return 0x1000000;
    return pixels[0];
}

TEST(AdapterGroupOnX, EachHeadShowsItsOwnBackBufferInItsOwnWindow)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0 || SDL_GetNumVideoDisplays() != 2)
        GTEST_SKIP() << "needs the x11 video driver and two displays";
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_EQ(d3d->GetAdapterCount(), 2u);
    SDL_Window* windows[2] = {SDL_CreateWindow("head 0", 0, 0, int(kWidth), int(kHeight), SDL_WINDOW_OPENGL),
                              SDL_CreateWindow("head 1", int(SDL_WINDOWPOS_CENTERED_DISPLAY(1)),
                                               int(SDL_WINDOWPOS_CENTERED_DISPLAY(1)), 60, 60,
                                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN)};
    ASSERT_NE(windows[0], nullptr);
    ASSERT_NE(windows[1], nullptr);
    ASSERT_EQ(XScreenOfWindow(windows[0]), 0);
    ASSERT_EQ(XScreenOfWindow(windows[1]), 1);
    D3DPRESENT_PARAMETERS pp[2] = {Presentation(), Presentation()};
    for (int i = 0; i < 2; ++i)
        pp[i].hDeviceWindow = pl_HWNDFromSDLWindow(windows[i]);
    IDirect3DDevice9* device = nullptr;
    // A further head without a window of its own is refused.
    D3DPRESENT_PARAMETERS shared[2] = {pp[0], pp[0]};
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, pp[0].hDeviceWindow,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_ADAPTERGROUP_DEVICE, shared,
                                &device),
              D3DERR_INVALIDCALL);
    // Only the master adapter makes a group device.
    EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, pp[0].hDeviceWindow,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_ADAPTERGROUP_DEVICE, pp,
                                &device),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, pp[0].hDeviceWindow,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_ADAPTERGROUP_DEVICE, pp,
                                &device),
              D3D_OK);
    ASSERT_EQ(device->GetNumberOfSwapChains(), 2u);
    // Windowed, then full screen (each head on its own display), then windowed again.
    const D3DCOLOR colours[2] = {0xFFFF0000, 0xFF00FF00};
    for (BOOL windowed : {TRUE, FALSE, TRUE})
    {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        pp[0].Windowed = pp[1].Windowed = windowed;
        ASSERT_EQ(device->Reset(pp), D3D_OK);
        Pump();
        for (UINT i = 0; i < 2; ++i)
        {
            IDirect3DSurface9* back = nullptr;
            ASSERT_EQ(device->GetBackBuffer(i, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
            ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colours[i], 1.0f, 0),
                      D3D_OK);
            back->Release();
        }
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(Shown(windows[0]), 0xFF0000u);
        EXPECT_EQ(Shown(windows[1]), 0x00FF00u);
        EXPECT_EQ(SDL_GetWindowDisplayIndex(windows[1]), 1);
    }
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    SDL_DestroyWindow(windows[1]);
    SDL_DestroyWindow(windows[0]);
}
} // namespace
