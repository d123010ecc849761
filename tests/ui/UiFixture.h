// UiFixture.h - a 640 x 480 offscreen SDL window with our device on llvmpipe and its UI; SDL
// events pushed at the controls' rectangles; the back buffer read back.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/d3d9/D3D9Fixture.h"
#include "ui/Ui.h"

namespace uitest
{
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Direct3D object starts SDL video with the GL attributes every window needs.
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        window = SDL_CreateWindow("ui", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        D3DPRESENT_PARAMETERS pp = d3d9test::Presentation();
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, pl_HWNDFromSDLWindow(window),
                                    D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        ui = pl_UiWindow::Create(window, device, 1.0f);
        ASSERT_NE(ui, nullptr);
    }

    void TearDown() override
    {
        ui.reset();
        if (device)
        {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d) d3d->Release();
        if (window) SDL_DestroyWindow(window);
    }

    // One frame: the widgets, then the draw over a clear of background.
    void Frame(const std::function<void()>& widgets, D3DCOLOR background = 0xFF000000)
    {
        ui->BeginFrame(1.0f / 60.0f);
        widgets();
        ui->EndFrame();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
        device->BeginScene();
        EXPECT_TRUE(ui->Render());
        device->EndScene();
    }

    Uint32 Id() const { return SDL_GetWindowID(window); }
    // Pushes an event of this window; true when it reached the queue (the UI did not take it).
    bool PushMouse(Uint32 type, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.windowID = Id();
            e.motion.x = int(x);
            e.motion.y = int(y);
        }
        else
        {
            e.button.windowID = Id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(x);
            e.button.y = int(y);
        }
        return SDL_PushEvent(&e) == 1;
    }
    bool PushText(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = Id();
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        return SDL_PushEvent(&e) == 1;
    }
    bool PushKey(SDL_Scancode code, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = Id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        return SDL_PushEvent(&e) == 1;
    }
    // Moves to the control, presses and releases: a click.
    void Click(int id)
    {
        pl_UiRect r;
        ASSERT_TRUE(pl_UiControlRect(ui.get(), id, &r)) << "no control " << id;
        PushMouse(SDL_MOUSEMOTION, r.CentreX(), r.CentreY());
        PushMouse(SDL_MOUSEBUTTONDOWN, r.CentreX(), r.CentreY());
        PushMouse(SDL_MOUSEBUTTONUP, r.CentreX(), r.CentreY());
    }
    void DrainQueue()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
        }
    }

    SDL_Window* window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<pl_UiWindow> ui;
};
} // namespace uitest
