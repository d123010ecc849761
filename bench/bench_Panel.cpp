// bench_Panel.cpp - player frames (pump, frame, present) at 640 x 480 offscreen on llvmpipe with
// the web connect panel open over the scene, beside the same frames without it. The goal: with
// the panel, within 1.1 times the frame time without it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/DialogViews.h"
#include "app/GameVariables.h"
#include "app/Internet.h"
#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "ui/Ui.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"

namespace
{
// Sets up the player by hand in the order its parts depend on one another, then times frames. The
// panel flag is the sole difference between the two benchmarks, so their ratio is the cost of the
// panel.
void Frames(benchmark::State& state, bool panel)
{
    // The last argument 0 keeps a value already set in the environment, so a run can choose
    // another driver. Both must be set before SDL and OpenGL start and read them.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    qk_SetLogFolder("");
    auto app = std::make_unique<CPlenwickApp>();
    app->direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    qk_App().deviceFacts.direct3d = app->direct3d;
    app->cfgContext.ownView = &app->ownCameraView;
    app->gameVariables = std::make_unique<CGameVariables>(&app->cfgContext);
    qk_SetGameVariables(app->gameVariables.get());
    app->gameVariables->windowWidth = 640;
    app->gameVariables->windowHeight = 480;
    app->OpenFiles();
    app->CreateDevices();
    app->internet = new CInternet();
    auto* window = new CMainApplication();
    // The || stops at the first failure, so the device is not initialised without a window.
    if (!window->CreateWindow(false) || !window->InitializeDXEnvironment(1, -1, -1, 32, 0, -1, -1, -1, 0))
    {
        state.SkipWithError("no device");
        delete window;
        return;
    }
    window->active = true;
    qk_App().player.playState = VN_PLAY_RUNNING;
    if (panel) qk_ToggleWebConnect();
    for (auto _ : state)
    {
        app->PumpMessages();
        if (!window->RenderFrame()) break;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Draw calls of the last frame, not a sum over the run.
    if (window->Ui()) state.counters["draws"] = double(window->Ui()->LastDrawCalls());
    // The second toggle undoes the first, so a later benchmark in this process does not start with
    // the panel open.
    if (panel) qk_ToggleWebConnect();
    // The device goes before its window, and the app, which holds the Direct3D object, goes last.
    window->ReleaseDevice();
    delete window;
    app.reset();
}

void BM_FrameWithoutPanel(benchmark::State& state)
{
    Frames(state, false);
}
void BM_FrameWithWebConnectPanel(benchmark::State& state)
{
    Frames(state, true);
}
// At least two seconds per benchmark, to steady a ratio that has to be judged to within a tenth.
BENCHMARK(BM_FrameWithoutPanel)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FrameWithWebConnectPanel)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
} // namespace
