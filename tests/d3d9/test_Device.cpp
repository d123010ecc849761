// The Direct3D object's answers, device creation, the scene bracket across threads, Reset and
// the simulated loss of the device.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/d3d9/D3D9Fixture.h"

using namespace d3d9test;

// Checks the Direct3D object first through plain tests that create and release it themselves, then
// a live device through DeviceLife, which takes its device and drawing helpers from DeviceTest.
// The rendering tests clear, draw a quad and compare pixels of the read-back buffer. Where a final
// Release is expected to return 0, the test also shows that no reference was left behind.
// PowerOfTwoOnlySwitch changes options that belong to no single object, so it saves them first and
// puts them back at its end.
TEST(Direct3D, CreationAndAdapters)
{
    // A mismatched SDK version must give null rather than an object.
    EXPECT_EQ(Direct3DCreate9(30), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    ASSERT_GE(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_GT(strlen(id.Description), 0u);
    // Ordinals run from 0 to count - 1, so the count itself is the first one refused.
    EXPECT_EQ(d3d->GetAdapterIdentifier(d3d->GetAdapterCount(), 0, &id), D3DERR_INVALIDCALL);
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_GT(desktop.Width, 0u);
    EXPECT_TRUE(desktop.Format == D3DFMT_X8R8G8B8 || desktop.Format == D3DFMT_R5G6B5 ||
                desktop.Format == D3DFMT_X1R5G5B5);
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5})
    {
        UINT count = d3d->GetAdapterModeCount(0, format);
        EXPECT_GE(count, 1u);
        D3DDISPLAYMODE mode;
        ASSERT_EQ(d3d->EnumAdapterModes(0, format, 0, &mode), D3D_OK);
        EXPECT_EQ(mode.Format, format);
        // The same bound holds for modes: with n modes in this format, index n is one past the
        // last.
        EXPECT_EQ(d3d->EnumAdapterModes(0, format, count, &mode), D3DERR_INVALIDCALL);
    }
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u); // not a display format
    EXPECT_EQ(d3d->Release(), 0u);
}

TEST(Direct3D, DeviceTypesCapsAndChecks)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    // The test environment runs on llvmpipe, which is also the reference device.
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3D_OK);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_NULLREF, &caps), D3DERR_NOTAVAILABLE);
    // Fetches the HAL answers again, because the REF query above wrote into the same structure and
    // the checks below are about HAL.
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP);
    // Without the POW2 bit, textures need not have power-of-two sides; PowerOfTwoOnlySwitch covers
    // the opposite answer.
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_FALSE(caps.RasterCaps & D3DPRASTERCAPS_WBUFFER);
    DWORD stencil = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
    // Compared with the whole mask, since a plain non-zero test would pass with just one of the
    // three bits set.
    EXPECT_EQ(caps.StencilCaps & stencil, stencil);
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
    // Strictly greater, so version 1.1 passes and 1.0 does not, while the pixel shader check above
    // accepts exactly 2.0.
    EXPECT_GT(caps.VertexShaderVersion, D3DVS_VERSION(1, 0));
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_EQ(caps.MaxVertexBlendMatrices, 4u);
    EXPECT_GE(caps.MaxPrimitiveCount, 1024u);
    EXPECT_GE(caps.MaxVertexIndex, 1024u);

    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_R8G8B8})
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                         D3DRTYPE_TEXTURE, format),
                  D3D_OK)
            << pl_D3DFormatName(format);
    // DXT1 stores compressed blocks of 4 x 4 texels, which cannot be rendered to.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                     D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE);
    // Each depth format has to pass two separate questions: whether it can be a depth surface at
    // all, and whether it can be paired with an X8R8G8B8 target.
    for (D3DFORMAT depth : {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32})
    {
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                         D3DRTYPE_SURFACE, depth),
                  D3D_OK);
        EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, depth),
                  D3D_OK);
    }
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);
    // The last argument would receive the number of quality levels; it is optional, and null here.
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE,
                                              nullptr),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              D3DMULTISAMPLE_16_SAMPLES, nullptr),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->Release(), 0u);
}

TEST(Direct3D, PowerOfTwoOnlySwitch)
{
    pl_D3D9Options saved = pl_D3D9GetOptions();
    pl_D3D9Options options = saved;
    options.pow2Only = true;
    options.maxTextureSize = 512;
    // Set before Direct3DCreate9 so that the object and the device made from it both work under
    // these options.
    pl_D3D9SetOptions(options);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DCAPS9 caps;
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
    EXPECT_EQ(caps.MaxTextureWidth, 512u);
    D3DPRESENT_PARAMETERS pp = Presentation();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    // Both sides are below the limit of 512, so the refusal can come only from 300 and 200 not
    // being powers of two.
    EXPECT_EQ(device->CreateTexture(300, 200, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    // Powers of two need not be equal, and a width exactly at the limit is still accepted.
    ASSERT_EQ(device->CreateTexture(512, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    texture->Release();
    // Scratch surfaces and textures are free of the device's rules.
    ASSERT_EQ(device->CreateTexture(300, 200, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &texture, nullptr),
              D3D_OK);
    texture->Release();
    device->Release();
    d3d->Release();
    // Later tests in the same process expect textures of any size, so the saved options must
    // return.
    pl_D3D9SetOptions(saved);
}

TEST(Direct3D, CreationRefusesBadParameters)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS pp = Presentation();
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device),
              D3DERR_INVALIDCALL); // no processing
    pp = Presentation(D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8);
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3DERR_INVALIDCALL);
    // Starting from fresh parameters drops the bad value of the case before, so each refusal has a
    // single cause.
    pp = Presentation();
    pp.MultiSampleType = D3DMULTISAMPLE_16_SAMPLES;
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_NULLREF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3DERR_NOTAVAILABLE);
    // None of the four refused calls may have written to the out pointer.
    EXPECT_EQ(device, nullptr);
    // A windowed device takes the window's size and the desktop format when given none.
    SDL_Window* window = SDL_CreateWindow("device", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    pp = Presentation();
    // Zero sizes and D3DFMT_UNKNOWN leave the choice to CreateDevice, which writes what it chose
    // back into pp; the checks below read it from there.
    pp.BackBufferWidth = pp.BackBufferHeight = 0;
    pp.BackBufferFormat = D3DFMT_UNKNOWN;
    pp.hDeviceWindow = pl_HWNDFromSDLWindow(window);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, pp.hDeviceWindow, D3DCREATE_MIXED_VERTEXPROCESSING, &pp,
                                &device),
              D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 320u);
    EXPECT_EQ(pp.BackBufferHeight, 200u);
    EXPECT_NE(pp.BackBufferFormat, D3DFMT_UNKNOWN);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The device presents into the window, so it has to be gone before the window is destroyed.
    EXPECT_EQ(device->Release(), 0u);
    SDL_DestroyWindow(window);
    d3d->Release();
}

// Adds nothing to DeviceTest; it only gives these tests a suite name of their own.
class DeviceLife : public DeviceTest
{
};

TEST_F(DeviceLife, SceneBracketAcrossTwoThreads)
{
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The ignored call adds no nesting: the single EndScene further down is enough to close the
    // scene and let the other thread in.
    EXPECT_EQ(device->BeginScene(), D3D_OK); // the owner's second BeginScene is ignored
    // Tells the main thread how far the other one is: 1 when it has started, 2 once its BeginScene
    // has returned.
    std::atomic<int> step{0};
    std::thread other(
        [&]
        {
            step = 1;
            EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL); // not the owner
            EXPECT_EQ(device->BeginScene(), D3D_OK);           // waits for the owner's EndScene
            step = 2;
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
            // Direct3D 9 has pixel centres at whole coordinates, so edges at -0.5 and 9.5 cover
            // pixels 0 to 9 on both axes. Pixel (5, 5) is therefore inside the red quad and (50,
            // 50) outside it.
            DrawQuad(-0.5f, -0.5f, 9.5f, 9.5f, 0xFFFF0000);
            EXPECT_EQ(device->EndScene(), D3D_OK);
        });
    while (step.load() < 1)
        std::this_thread::yield();
    // Gives the other thread time to reach its BeginScene. If that call did not block, step would
    // already be 2 after the 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(step.load(), 1); // still waiting
    // Green is cleared while this thread still owns the scene. Finding blue at (50, 50) later
    // shows that the other thread's clear came after it.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    other.join();
    EXPECT_EQ(step.load(), 2);
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL); // no scene open
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(At(pixels, 5, 5), 0xFFFF0000));
    EXPECT_TRUE(Near(At(pixels, 50, 50), 0xFF0000FF));
}

TEST_F(DeviceLife, ResourcesMadeAndLockedOnAnotherThread)
{
    IDirect3DTexture9* texture = nullptr;
    std::thread worker(
        [&]
        {
            ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                      D3D_OK);
            D3DLOCKED_RECT lr;
            ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
            // Fills the 4 x 4 texels as one run of 16, which relies on a pitch of exactly 16
            // bytes.
            for (int i = 0; i < 16; ++i)
                static_cast<uint32_t*>(lr.pBits)[i] = 0xFFFFFF00;
            texture->UnlockRect(0);
        });
    worker.join();
    // A failed ASSERT in the worker leaves only the lambda, so the pointer is checked again here
    // before it is used.
    ASSERT_NE(texture, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, texture);
    DrawQuad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(At(pixels, 8, 8), 0xFFFFFF00));
    texture->Release();
}

TEST_F(DeviceLife, SimulatedLossThenResetKeepsResources)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // The 2 is the number of TestCooperativeLevel calls that answer DEVICELOST. The Present below
    // does not use one up, and from the third call on the answer is DEVICENOTRESET until Reset
    // succeeds.
    pl_D3D9SimulateDeviceLoss(device, 2);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // A value other than the default, so that the check after Reset can tell a restored state from
    // an untouched one.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    D3DPRESENT_PARAMETERS pp = Presentation();
    // The size differs from the first one so that back buffer, viewport and depth surface each
    // have to show that they followed the Reset.
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 240;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW)); // states return to their defaults
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 240u);
    back->Release();
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 320u);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    depth->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 320u);
    depth->Release();

    // The texture made before the reset still draws.
    D3DLOCKED_RECT lr;
    // Managed textures need not be released before Reset. Writing a new colour now shows that the
    // texture can still be locked and that its new contents reach the drawing.
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (int i = 0; i < 16; ++i)
        static_cast<uint32_t*>(lr.pBits)[i] = 0xFF00FFFF;
    texture->UnlockRect(0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, texture);
    DrawQuad(-0.5f, -0.5f, 319.5f, 239.5f, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    device->EndScene();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), size_t(320 * 240));
    // The bottom-right pixel, last of the 76800, shows that the quad filled the whole resized
    // buffer.
    EXPECT_TRUE(Near(At(pixels, 319, 239, 320), 0xFF00FFFF));
    texture->Release();
}
