// The device set-up's fallbacks through a Direct3D object that refuses by table (anti-aliasing 4
// to 2, window to full screen, hardware to reference, the depth order, a 24-bit desktop), device
// loss, ChangeRenderDevice once per device, and the scene bracket across two threads.
#include <atomic>
#include <set>
#include <thread>

#include "ShellFixture.h"
#include "foundation/DeviceChoices.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"

using namespace shelltest;

namespace
{
// Forwards to the real Direct3D object, refusing what the table says.
class Refusing final : public IDirect3D9
{
public:
    // Holds a real Direct3D object for everything that is not refused, and releases it in the
    // destructor.
    Refusing() : real_(Direct3DCreate9(D3D_SDK_VERSION)) {}
    ~Refusing() { real_->Release(); }
    int maxSamples = 16;
    bool refuseWindow = false, refuseHardware = false;
    // Only for use as a depth buffer; other uses of these formats still go to the real object.
    std::set<D3DFORMAT> refusedDepth;
    // D3DFMT_UNKNOWN means that the adapter's own format is reported.
    D3DFORMAT desktop = D3DFMT_UNKNOWN;
    int creations = 0;

    // The count is fixed because the fixture owns this object as a member. A Release by the code
    // under test must not destroy it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return real_->GetAdapterCount(); }
    HRESULT GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER9* i) override
    {
        return real_->GetAdapterIdentifier(a, f, i);
    }
    UINT GetAdapterModeCount(UINT a, D3DFORMAT f) override { return real_->GetAdapterModeCount(a, f); }
    HRESULT EnumAdapterModes(UINT a, D3DFORMAT f, UINT m, D3DDISPLAYMODE* o) override
    {
        return real_->EnumAdapterModes(a, f, m, o);
    }
    HRESULT GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE* o) override
    {
        const HRESULT hr = real_->GetAdapterDisplayMode(a, o);
        // Only the format is replaced; the size and refresh rate remain those of the real desktop.
        if (desktop != D3DFMT_UNKNOWN) o->Format = desktop;
        return hr;
    }
    HRESULT CheckDeviceType(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT bf, BOOL w) override
    {
        return real_->CheckDeviceType(a, t, af, bf, w);
    }
    HRESULT CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT af, DWORD u, D3DRESOURCETYPE r,
                              D3DFORMAT f) override
    {
        if ((u & D3DUSAGE_DEPTHSTENCIL) && refusedDepth.count(f)) return D3DERR_NOTAVAILABLE;
        return real_->CheckDeviceFormat(a, t, af, u, r, f);
    }
    HRESULT CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, BOOL w, D3DMULTISAMPLE_TYPE s,
                                       DWORD* q) override
    {
        // The multisample types have their sample counts as values, so with maxSamples at 2 a
        // request for 4 is refused and one for 2 passes on.
        if (int(s) > maxSamples) return D3DERR_NOTAVAILABLE;
        return real_->CheckDeviceMultiSampleType(a, t, f, w, s, q);
    }
    HRESULT CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT rf, D3DFORMAT d) override
    {
        return real_->CheckDepthStencilMatch(a, t, af, rf, d);
    }
    HRESULT CheckDeviceFormatConversion(UINT a, D3DDEVTYPE t, D3DFORMAT s, D3DFORMAT d) override
    {
        return real_->CheckDeviceFormatConversion(a, t, s, d);
    }
    HRESULT GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* c) override
    {
        return real_->GetDeviceCaps(a, t, c);
    }
    HRESULT CreateDevice(UINT a, D3DDEVTYPE t, HWND w, DWORD b, D3DPRESENT_PARAMETERS* p,
                         IDirect3DDevice9** d) override
    {
        ++creations;
        // Both refusals return the same code, so the caller cannot tell from the result whether
        // the window or the hardware device was the obstacle.
        if (refuseWindow && p->Windowed) return D3DERR_NOTAVAILABLE;
        if (refuseHardware && t == D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        return real_->CreateDevice(a, t, w, b, p, d);
    }

private:
    IDirect3D9* real_;
};

class PlayerDeviceTest : public ShellTest
{
protected:
    void TearDown() override
    {
        // The window goes first, while the application object it works with still exists.
        if (window_) delete window_;
        window_ = nullptr;
        // The application object releases the Direct3D object it holds; the refusing one is ours.
        if (app_) app_->direct3d = nullptr;
        ShellTest::TearDown();
    }
    bool Create(int antiAliasing = 0)
    {
        // Keeps a window that the test has already made, so a test can examine or prepare it
        // before the device is created.
        if (!window_) window_ = new CMainApplication();
        // An ASSERT would not compile here, as it returns without a value and this function
        // returns bool.
        EXPECT_TRUE(window_->CreateWindow(false));
        return window_->InitializeDXEnvironment(1, -1, -1, -1, antiAliasing, -1, -1, -1, 0);
    }
    Refusing d3d_;
};

TEST_F(PlayerDeviceTest, AntiAliasing4FallsTo2)
{
    d3d_.maxSamples = 2;
    StartUp(&d3d_);
    ASSERT_TRUE(Create(4));
    // The fallback is written back to the game variables, so the rest of the player sees the 2
    // samples in use and not the 4 asked for.
    EXPECT_EQ(app_->gameVariables->antiAliasing, 2);
    EXPECT_EQ(window_->Presentation().MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);
}

TEST_F(PlayerDeviceTest, WindowFallsToFullScreenOnYes)
{
    d3d_.refuseWindow = true;
    StartUp(&d3d_);
    // The scripted answers are used up one per message box, in the order the boxes appear.
    TheBoxes().answers = {IDYES};
    ASSERT_TRUE(Create());
    EXPECT_FALSE(qk_App().settings.windowed);
    EXPECT_FALSE(window_->Presentation().Windowed);
    ASSERT_EQ(TheBoxes().shown.size(), 1u) << TheBoxes().shown.front();
    EXPECT_NE(TheBoxes().shown[0].find("full screen mode?"), std::string::npos);
}

TEST_F(PlayerDeviceTest, DecliningFullScreenEndsThePass)
{
    d3d_.refuseWindow = true;
    StartUp(&d3d_);
    TheBoxes().answers = {IDNO};
    // The refusal is the same as in the test before. With No, the set-up reports failure instead
    // of trying full screen.
    EXPECT_FALSE(Create());
}

TEST_F(PlayerDeviceTest, HardwareFallsToReferenceOnYes)
{
    d3d_.refuseHardware = true;
    StartUp(&d3d_);
    // Full screen for the window (Yes), the unknown error's message, then the software offer (Yes).
    TheBoxes().answers = {IDYES, IDOK, IDYES};
    ASSERT_TRUE(Create());
    // 2 is the value of D3DDEVTYPE_REF, the reference device. Since hardware is refused in a
    // window and in full screen alike, only a change of device type can succeed.
    EXPECT_EQ(app_->gameVariables->deviceType, 2);
    // rfind with position 0 matches at the start only, so this checks that the description begins
    // with REF.
    EXPECT_EQ(window_->deviceDescription.rfind("REF", 0), 0u) << window_->deviceDescription;
}

TEST_F(PlayerDeviceTest, DepthOrder)
{
    StartUp(&d3d_);
    window_ = new CMainApplication();
    const D3DFORMAT display = D3DFMT_X8R8G8B8;
    // The last argument asks for stencil bits. With them a 24-bit depth format is taken although
    // 16 bits would do, and without them plain D16 is enough.
    EXPECT_EQ(window_->ChooseDepthFormat(display, 16, 1), D3DFMT_D24S8);
    EXPECT_EQ(window_->ChooseDepthFormat(display, 16, 0), D3DFMT_D16);
    d3d_.refusedDepth = {D3DFMT_D24S8};
    EXPECT_EQ(window_->ChooseDepthFormat(display, 16, 1), D3DFMT_D24X4S4);
    d3d_.refusedDepth = {D3DFMT_D24S8, D3DFMT_D24X4S4};
    // With both stencil formats refused the function gives up rather than return one without
    // stencil. Dropping the wish is left to the device set-up, checked below.
    EXPECT_EQ(window_->ChooseDepthFormat(display, 16, 1), D3DFMT_UNKNOWN);
    // Uses the window made above, with both refusals still in force.
    ASSERT_TRUE(Create());
    // No stencil format: the stencil wish is dropped and D16 is taken.
    EXPECT_EQ(window_->Presentation().AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(window_->wantedStencilBits, 0);
}

TEST_F(PlayerDeviceTest, A24BitDesktopStopsTheStartUp)
{
    d3d_.desktop = D3DFMT_R8G8B8;
    // InitInstance is called directly because its exit code is what counts here. The refusing
    // object has to be in place first, so that the question about the desktop format reaches it.
    app_->direct3d = &d3d_;
    app_->SetArguments(MakePackage("p.tvx", false), folder_ + "/vantrelviewer");
    EXPECT_EQ(app_->InitInstance(), VN_EXIT_FAILED);
    ASSERT_FALSE(TheBoxes().shown.empty());
    EXPECT_NE(TheBoxes().shown.back().find("current color setting"), std::string::npos);
}

TEST_F(PlayerDeviceTest, LostDeviceIsResetAndPresented)
{
    StartUp(&d3d_);
    ASSERT_TRUE(Create());
    pl_SetScriptedClock(true, 1000);
    pl_D3D9SimulateDeviceLoss(window_->GetDevice(), 3);
    // A single call has to wait for the device, reset it and present the picture.
    EXPECT_TRUE(window_->Present(true));
    EXPECT_GE(window_->lostDeviceWaits, 1);
    EXPECT_EQ(window_->GetDevice()->TestCooperativeLevel(), D3D_OK);
}

TEST_F(PlayerDeviceTest, ALostDeviceKeepsTheScenesMeshes)
{
    StartUp(&d3d_);
    ASSERT_TRUE(Create());
    CSceneMgr scene(true);
    window_->scene = &scene;
    vn_Object* o = scene.CreateObject(VN_OBJ_MESH, true);
    // Position only, so each vertex is just the three floats set below.
    o->fvf = D3DFVF_XYZ;
    ASSERT_TRUE(o->AllocateGeometry(3, 1));
    const D3DXVECTOR3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Vertices and indices are filled between lock and unlock. The unlock calls pass true after
    // writing, and the later read passes false.
    o->LockVertices();
    o->LockIndices();
    for (uint32_t i = 0; i < 3; ++i)
        o->SetVertexPosition(i, &corners[i]);
    o->SetFaceIndices(0, 0, 1, 2);
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    pl_SetScriptedClock(true, 1000);
    pl_D3D9SimulateDeviceLoss(window_->GetDevice(), 3);
    EXPECT_TRUE(window_->Present(true));
    EXPECT_GE(window_->lostDeviceWaits, 1);
    ASSERT_EQ(o->vertexCount, 3u);
    ASSERT_TRUE(o->LockVertices());
    D3DXVECTOR3 p;
    ASSERT_TRUE(o->GetVertexPosition(1, &p));
    o->UnlockVertices(false);
    // Compared exactly, since the coordinates should come through the reset unchanged and not
    // merely close.
    EXPECT_EQ(p, corners[1]);
    // The scene is a local that ends with this test, while the window lives until TearDown.
    // Without this the window would keep a pointer to a destroyed scene.
    window_->scene = nullptr;
}

TEST_F(PlayerDeviceTest, LostDeviceWaitEndsOnAQuitRequest)
{
    StartUp(&d3d_);
    ASSERT_TRUE(Create());
    pl_SetScriptedClock(true, 1000);
    pl_D3D9SimulateDeviceLoss(window_->GetDevice(), 1000000);
    // Set before the call because Present waits on this same thread. The loss is made far longer
    // than in the tests above, so that the quit request is what ends the wait.
    qk_App().player.playState = VN_PLAY_QUIT;
    EXPECT_FALSE(window_->Present(true));
}

TEST_F(PlayerDeviceTest, ChangeRenderDeviceOncePerDevice)
{
    StartUp(&d3d_);
    script_.host.answers = true;
    window_ = new CMainApplication();
    // The steps of Create are spelled out because the event code has to be set after the window
    // exists and before the first device is made.
    ASSERT_TRUE(window_->CreateWindow(false));
    window_->SetEventCode(VN_EVENT_CHANGE_RENDER_DEVICE, "(setq n 1)");
    ASSERT_TRUE(window_->InitializeDXEnvironment(1, -1, -1, -1, 0, -1, -1, -1, 0));
    EXPECT_EQ(script_.host.RunsFrom("ChangeRenderDevice"), 1);
    ASSERT_TRUE(window_->RecreateDevice());
    // The count runs on: one for the first device and one for the recreated one.
    EXPECT_EQ(script_.host.RunsFrom("ChangeRenderDevice"), 2);
}

TEST_F(PlayerDeviceTest, BracketFromTwoThreads)
{
    StartUp(&d3d_);
    ASSERT_TRUE(Create());
    std::atomic<int> step{0};
    window_->BeginScene();
    window_->BeginScene(); // the owner's second BeginScene does not nest
    std::thread worker(
        [&]
        {
            step = 1;
            window_->BeginScene(); // waits for the UI thread's EndScene
            step = 3;
            window_->EndScene();
        });
    // Step 1 says only that the worker is about to call BeginScene, not that it is waiting there
    // yet.
    while (step.load() < 1)
        std::this_thread::yield();
    // Gives the worker time to reach the bracket. If BeginScene did not hold it back, step would
    // be 3 by the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(step.load(), 1);
    // Stored before EndScene, because the worker may write 3 as soon as the bracket opens, and a
    // later store would overwrite that.
    step = 2;
    window_->EndScene(); // one EndScene closes the bracket
    worker.join();
    EXPECT_EQ(step.load(), 3);
    EXPECT_FALSE(window_->SceneOpen());
}
} // namespace

namespace
{
// Entering and leaving full screen gives the whole picture at the new size every time: the
// scene's views take the new back buffer, the device's viewport and render states are the
// scene's again (a reset device starts from its defaults), and a window gets its own size back.
TEST_F(PlayerDeviceTest, FullScreenAndBackLayOutTheSceneAtEachSize)
{
    StartUp(&d3d_);
    ASSERT_TRUE(Create());
    CSceneMgr* scene = window_->scene;
    ASSERT_NE(scene, nullptr);
    // Full screen at the desktop's size and at 640 x 480, a window between them.
    const int dw = qk_App().deviceFacts.displayWidth, dh = qk_App().deviceFacts.displayHeight;
    // The rows with -1 name no size, so the window has to return to its own. The sequence enters
    // and leaves full screen twice, so state left by one change shows up in the next.
    const struct
    {
        int windowed, width, height;
    } steps[] = {{0, dw, dh}, {1, -1, -1}, {0, 640, 480}, {1, -1, -1}};
    // Read once before the first change, so that a full-screen size stored by mistake as the
    // window's size would be noticed.
    const int windowWidth = app_->gameVariables->windowWidth,
              windowHeight = app_->gameVariables->windowHeight;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.width);
        ASSERT_TRUE(
            window_->InitializeDXEnvironment(step.windowed, step.width, step.height, -1, 0, -1, -1, -1, 0));
        // A full-screen size the adapter does not offer becomes 640 x 480.
        const bool offered = step.windowed || qk_IsDisplayModeSupported(0, step.width, step.height);
        // If the adapter does not offer the desktop's size, the expected back buffer is 640 x 480,
        // whatever the step asked for.
        const UINT w = step.windowed ? UINT(windowWidth) : offered ? UINT(step.width) : 640u;
        const UINT h = step.windowed ? UINT(windowHeight) : offered ? UINT(step.height) : 480u;
        EXPECT_EQ(qk_App().settings.windowed, step.windowed != 0);
        EXPECT_EQ(UINT(window_->BackBufferWidth()), w);
        EXPECT_EQ(UINT(window_->BackBufferHeight()), h);
        EXPECT_EQ(scene->View(-1).viewport.Width, w);
        EXPECT_EQ(scene->View(-1).viewport.Height, h);
        D3DVIEWPORT9 vp{};
        ASSERT_EQ(window_->GetDevice()->GetViewport(&vp), D3D_OK);
        EXPECT_EQ(vp.Width, w);
        EXPECT_EQ(vp.Height, h);
        // Both start at values that differ from the expected ones, so a query that fails cannot
        // pass the checks.
        DWORD colourVertex = FALSE, cull = 0;
        window_->GetDevice()->GetRenderState(D3DRS_COLORVERTEX, &colourVertex);
        window_->GetDevice()->GetRenderState(D3DRS_CULLMODE, &cull);
        EXPECT_EQ(colourVertex, DWORD(TRUE));
        // Direct3D 9 starts a device with D3DCULL_CCW, so finding CW shows that the scene's states
        // were set again after the reset.
        EXPECT_EQ(cull, DWORD(D3DCULL_CW));
        int sw = 0, sh = 0;
        SDL_GetWindowSize(window_->SdlWindow(), &sw, &sh);
        if (step.windowed)
        {
            // The back buffer alone is not enough: the SDL window itself must also return to the
            // size noted before the loop.
            EXPECT_EQ(sw, windowWidth);
            EXPECT_EQ(sh, windowHeight);
        }
    }
}
} // namespace
