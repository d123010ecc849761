// Render targets, render-to-texture, read-back paths, presenting and the front buffer.
#include <cstring>

#include "tests/d3d9/D3D9Fixture.h"

using namespace d3d9test;

// The tests draw known colours into textures, surfaces, back buffers and the buffers of other
// windows, then read single pixels back to prove where they landed. They share the device and d3d
// members of the base fixture, and two of them depend on the target bound at that moment, because
// Clear and DrawQuad go to whatever SetRenderTarget chose last. Each test releases the interfaces
// it obtains and ends a lock before it releases the locked surface.
class Targets : public DeviceTest
{
};

TEST_F(Targets, RenderIntoATextureThenSampleIt)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    // The reference kept here lets the depth buffer be bound again after the texture pass has
    // taken it off the device.
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);

    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 64u); // setting a target resets the viewport to it
    device->SetDepthStencilSurface(nullptr);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    device->BeginScene();
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift makes edges fall
    // between pixels: -0.5 to 31.5 covers columns 0 to 31 exactly and leaves 32 to 63 green.
    DrawQuad(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000); // left half red
    device->EndScene();

    // Read the texture's level back as Direct3D would: GetRenderTargetData into system memory.
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData demands a system-memory surface of the same size and format as the
    // source, so these arguments have to follow those of the texture.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(level, copy), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint32_t* row0 = static_cast<const uint32_t*>(lr.pBits);
    // Pitch counts bytes and may be larger than 64 * 4, so the step to row 63 is made on a byte
    // pointer before the cast.
    const uint32_t* row63 =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + 63 * lr.Pitch);
    // Column 0 lies in the quad and column 40 in the cleared half; row 63, column 31 is the last
    // pixel the quad covers, so an edge off by one shows there.
    EXPECT_TRUE(Near(row0[0], 0xFFFF0000));
    EXPECT_TRUE(Near(row0[40], 0xFF00FF00));
    EXPECT_TRUE(Near(row63[31], 0xFFFF0000));
    copy->UnlockRect();
    copy->Release();

    // Back to the back buffer; draw the texture over 128 x 128: no flip anywhere.
    ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    // Binding the back buffer has reset the viewport to its full size; the depth buffer returns
    // only now, once the small target is gone.
    device->SetDepthStencilSurface(depth);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, texture);
    // Each texel covers two by two pixels, so the red and green halves meet at x = 64.
    DrawQuad(-0.5f, -0.5f, 127.5f, 127.5f, 0xFFFFFFFF);
    // A bound texture keeps a reference in the device, so it is unbound before the test lets go of
    // its own.
    device->SetTexture(0, nullptr);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    // Pixel 10 shows texel 5, which is red, and pixel 100 shows texel 50, which is green.
    EXPECT_TRUE(Near(At(pixels, 10, 10), 0xFFFF0000, 2, false));
    EXPECT_TRUE(Near(At(pixels, 100, 10), 0xFF00FF00, 2, false));
    EXPECT_TRUE(Near(At(pixels, 10, 120), 0xFFFF0000, 2, false));

    level->Release();
    back->Release();
    depth->Release();
    texture->Release();
}

TEST_F(Targets, RenderTargetSurfacesCopiesAndLocks)
{
    IDirect3DSurface9* target = nullptr;
    // The TRUE asks for a lockable target; without it the LockRect below would be refused.
    ASSERT_EQ(
        device->CreateRenderTarget(32, 16, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr),
        D3D_OK);
    ASSERT_EQ(device->ColorFill(target, nullptr, 0xFF0000FF), D3D_OK);
    // The right and bottom edges are exclusive, so this fills columns and rows 0 to 7.
    RECT corner{0, 0, 8, 8};
    ASSERT_EQ(device->ColorFill(target, &corner, 0xFFFFFF00), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(target->LockRect(&lr, nullptr, 0), D3D_OK);
    // Yellow in 5-6-5 is 31 << 11 plus 63 << 5, which is 0xFFE0. Pixel 20 lies outside the corner
    // and keeps the blue of the first fill, 0x001F.
    EXPECT_EQ(static_cast<const uint16_t*>(lr.pBits)[0], 0xFFE0);
    EXPECT_EQ(static_cast<const uint16_t*>(lr.pBits)[20], 0x001F);
    static_cast<uint16_t*>(lr.pBits)[31] = 0xF800; // written back on unlock
    ASSERT_EQ(target->UnlockRect(), D3D_OK);

    // StretchRect onto the back buffer, doubled.
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // 64 by 32 pixels, twice the source each way; point filtering keeps the colours from blending
    // at their borders.
    RECT dest{100, 100, 164, 132};
    ASSERT_EQ(device->StretchRect(target, nullptr, back, &dest, D3DTEXF_POINT), D3D_OK);
    // Lock the back buffer itself to read it.
    ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The lambda reads lr by reference, so it is valid only until the back buffer is unlocked.
    auto pixel = [&](int x, int y)
    { return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch)[x]; };
    // Halving the offset from (100, 100) gives the source pixel: (101, 101) is yellow (0, 0),
    // (150, 120) is blue (25, 10), and (163, 100) is (31, 0), the red written through the lock.
    // (99, 99) is just outside and stays black.
    EXPECT_TRUE(Near(pixel(101, 101), 0xFFFFFF00, 4, false));
    EXPECT_TRUE(Near(pixel(150, 120), 0xFF0000FF, 4, false));
    EXPECT_TRUE(Near(pixel(163, 100), 0xFFFF0000, 4, false));
    EXPECT_TRUE(Near(pixel(99, 99), 0xFF000000, 4, false));
    back->UnlockRect();

    // A depth buffer is never lockable.
    IDirect3DSurface9* depth = nullptr;
    device->GetDepthStencilSurface(&depth);
    EXPECT_EQ(depth->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);
    depth->Release();
    back->Release();
    target->Release();
}

TEST_F(Targets, PresentKeepsTheFrontBufferForGetFrontBufferData)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0);
    device->BeginScene();
    DrawQuad(-0.5f, -0.5f, 9.5f, 9.5f, 0xFFFFFFFF);
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0); // the back buffer moves on
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    IDirect3DSurface9* screen = nullptr;
    // GetFrontBufferData copies the whole display, not one window, so the surface takes the size
    // of the display mode.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                  &screen, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, screen), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(screen->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The hidden window sits at the origin of the offscreen display.
    const uint32_t* row5 =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + 5 * lr.Pitch);
    // Column 5 is inside the ten-pixel white quad and column 100 is the clear colour. Reading the
    // back buffer by mistake would give black for both.
    EXPECT_TRUE(Near(row5[5], 0xFFFFFFFF));
    EXPECT_TRUE(Near(row5[100], 0xFF336699));
    screen->UnlockRect();
    screen->Release();
    IDirect3DSurface9* wrong = nullptr;
    ASSERT_EQ(
        device->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &wrong, nullptr),
        D3D_OK);
    // This surface differs from the display in format and in size.
    EXPECT_EQ(device->GetFrontBufferData(0, wrong), D3DERR_INVALIDCALL);
    wrong->Release();
}

TEST_F(Targets, PresentIntoAnotherWindow)
{
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(host, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(device->Present(nullptr, nullptr, pl_HWNDFromSDLWindow(host), nullptr), D3D_OK);
    // Unlike the host window, this one is created without OpenGL support, so its pixels are
    // checked through SDL's window surface.
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(device->Present(nullptr, nullptr, pl_HWNDFromSDLWindow(plain), nullptr), D3D_OK);
    SDL_Surface* surface = SDL_GetWindowSurface(plain);
    ASSERT_NE(surface, nullptr);
    // Starts at zero because a format with fewer than four bytes per pixel fills only part of it.
    Uint32 value = 0;
    SDL_LockSurface(surface);
    memcpy(&value,
           static_cast<uint8_t*>(surface->pixels) + 10 * surface->pitch + 10 * surface->format->BytesPerPixel,
           surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
    // The window surface belongs to the window and goes with it, so it is not freed separately.
    SDL_DestroyWindow(plain);
    SDL_DestroyWindow(host);
}

TEST_F(Targets, MultisampledBackBufferResolvesOnReadBack)
{
    DWORD quality = 0;
    // The skip returns from the test here, while the fixture's own device is still in place.
    if (d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES,
                                        &quality) != D3D_OK)
        GTEST_SKIP() << "no 4x multisampling";
    device->Release();
    // If CreateDevice fails, the member must not still point at the released device.
    device = nullptr;
    D3DPRESENT_PARAMETERS pp = Presentation();
    pp.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    DrawQuad(-0.5f, -0.5f, 99.5f, 99.5f, 0xFFFFFFFF);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // Both points are far from the quad's edge at x = 99.5, where resolved samples could mix the
    // two colours.
    EXPECT_TRUE(Near(At(pixels, 50, 50), 0xFFFFFFFF));
    EXPECT_TRUE(Near(At(pixels, 150, 50), 0xFF000000));
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(Targets, AdditionalSwapChainDrawsAndPresentsOnItsOwn)
{
    SDL_Window* second = SDL_CreateWindow("second", 0, 0, 160, 120, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(second, nullptr);
    D3DPRESENT_PARAMETERS pp = Presentation(D3DFMT_X8R8G8B8, D3DFMT_UNKNOWN);
    pp.BackBufferWidth = pp.BackBufferHeight = 0; // the window's size
    pp.hDeviceWindow = pl_HWNDFromSDLWindow(second);
    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&pp, &chain), D3D_OK);
    // The zero width must come back in pp as the real width of the window.
    EXPECT_EQ(pp.BackBufferWidth, 160u);
    EXPECT_EQ(device->GetNumberOfSwapChains(), 1u); // additional chains are the caller's
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // The chain has no drawing calls of its own; the device draws into it once its back buffer is
    // the target.
    ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
    EXPECT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Read after the present, so the back buffer is also expected to keep its content across it.
    EXPECT_TRUE(Near(*static_cast<const uint32_t*>(lr.pBits), 0xFF123456));
    back->UnlockRect();
    IDirect3DSurface9* main = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &main);
    // Takes the chain's buffer off the device, so that with back released too the chain's count
    // can reach zero below.
    device->SetRenderTarget(0, main);
    main->Release();
    back->Release();
    EXPECT_EQ(chain->Release(), 0u);
    // The window goes last because the chain presents into it.
    SDL_DestroyWindow(second);
}
