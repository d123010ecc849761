// The picture presented into a real X window (run under Xvfb with SDL_VIDEODRIVER=x11, no window
// manager): full screen, SDL takes the window to be desktop-sized while X keeps it at the size
// the program gave; the whole back buffer lands 1:1 in the window the server really has, in full
// screen and windowed alike. Skipped on any other video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "D3D9Fixture.h"

using namespace d3d9test;

namespace
{
} // namespace

namespace d3d9test
{
bool ReadXWindow(SDL_Window* window, int width, int height, std::vector<uint32_t>* pixels);
}

namespace
{
TEST(PresentOnX, WholePictureFillsTheRealWindowInFullScreenAndBack)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) GTEST_SKIP() << "needs the x11 video driver";
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, int(kWidth), int(kHeight), SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = Presentation();
    pp.hDeviceWindow = pl_HWNDFromSDLWindow(window);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, pp.hDeviceWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                &device),
              D3D_OK);
    // Windowed, full screen, windowed again: each time a red top-left quarter on blue.
    for (BOOL windowed : {TRUE, FALSE, TRUE})
    {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        pp.Windowed = windowed;
        ASSERT_EQ(device->Reset(&pp), D3D_OK);
        for (int i = 0; i < 10; ++i)
        {
            SDL_Event event;
            while (SDL_PollEvent(&event))
            {
            }
            SDL_Delay(10);
        }
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
        const D3DRECT quarter{0, 0, LONG(kWidth / 2), LONG(kHeight / 2)};
        ASSERT_EQ(device->Clear(1, &quarter, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::vector<uint32_t> shown;
        ASSERT_TRUE(ReadXWindow(window, int(kWidth), int(kHeight), &shown));
        auto at = [&](int x, int y) { return shown[size_t(y) * kWidth + size_t(x)]; };
        EXPECT_EQ(at(4, 4), 0xFF0000u);
        EXPECT_EQ(at(int(kWidth) / 2 - 4, int(kHeight) / 2 - 4), 0xFF0000u); // not zoomed past the quarter
        EXPECT_EQ(at(int(kWidth) / 2 + 4, int(kHeight) / 2 + 4), 0x0000FFu);
        EXPECT_EQ(at(int(kWidth) - 4, 4), 0x0000FFu);
        EXPECT_EQ(at(4, int(kHeight) - 4), 0x0000FFu);
    }
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    SDL_DestroyWindow(window);
}
} // namespace
