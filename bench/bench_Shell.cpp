// bench_Shell.cpp - frames per second of the player shell (pump, input poll, frame, present) on an
// empty scene, 640 x 480 offscreen on llvmpipe, beside a bare SDL2 + GL loop of the same size
// (clear a framebuffer of the same format, blit it to the window, swap). Each iteration is one
// frame, ended by the swap; the rate is frames per second of wall time.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"

namespace
{
void Headless()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    qk_SetLogFolder("");
}

// The application object and its player window with a device, 640 x 480, running.
struct Shell
{
    std::unique_ptr<CPlenwickApp> app;
    CMainApplication* window = nullptr;
    Shell()
    {
        Headless();
        app = std::make_unique<CPlenwickApp>();
        app->direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        qk_App().deviceFacts.direct3d = app->direct3d;
        app->cfgContext.ownView = &app->ownCameraView;
        app->gameVariables = std::make_unique<CGameVariables>(&app->cfgContext);
        qk_SetGameVariables(app->gameVariables.get());
        app->gameVariables->windowWidth = 640;
        app->gameVariables->windowHeight = 480;
        app->OpenFiles();
        app->CreateDevices();
        window = new CMainApplication();
        if (!window->CreateWindow(false) || !window->InitializeDXEnvironment(1, -1, -1, 32, 0, -1, -1, -1, 0))
        {
            delete window;
            window = nullptr;
            return;
        }
        window->active = true;
    }
    ~Shell()
    {
        if (window)
        {
            window->ReleaseDevice();
            delete window;
        }
        app.reset();
    }
};

void BM_ShellFrame(benchmark::State& state)
{
    Shell shell;
    if (!shell.window)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        shell.app->PumpMessages();
        if (!shell.window->RenderFrame()) break;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShellFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// The scene bracket alone: BeginScene takes the GL context for the calling thread and EndScene
// gives it back, as each frame does once.
void BM_ShellSceneBracket(benchmark::State& state)
{
    Shell shell;
    IDirect3DDevice9* device = shell.window ? shell.window->GetDevice() : nullptr;
    if (!device)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        device->BeginScene();
        device->EndScene();
    }
}
BENCHMARK(BM_ShellSceneBracket)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareSdlGlFrame(benchmark::State& state)
{
    Headless();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        state.SkipWithError("no GL context");
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    GLuint colour = 0, fbo = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &colour);
    glTextureStorage2D(colour, 1, GL_RGBA8, 640, 480);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, colour, 0);
    for (auto _ : state)
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitNamedFramebuffer(fbo, 0, 0, 0, 640, 480, 0, 480, 640, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &colour);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_BareSdlGlFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
} // namespace
