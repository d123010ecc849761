// MainAppDevice.cpp - the player window's Direct3D device: creation for the display settings with
// its chain of fallbacks, the capability flags, presenting with lost-device recovery, release,
// and the device operations the scene uses.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "ui/Ui.h"
#include "app/ScriptHost.h"
#include "d3d9/D3D9Layer.h"
#include "d3dx9/EffectShader.h"
#include "foundation/AppContext.h"
#include "foundation/DeviceChoices.h"
#include "foundation/FramePhases.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"
#include "scene/DeviceLoss.h"
#include "scene/SceneMgr.h"
#include "win32/MessageBox.h"
#include "win32/Time.h"
#include "scene/ScenePlayer.h"

namespace
{
// Creates the Direct3D device for a set of display choices, keeps it presenting through device
// loss, and releases it. InitializeDXEnvironment settles the choices, drops a device that no
// longer suits them, and loops over TryDisplayMode until a device is made or the attempt fails. A
// choice travels by reference in a DeviceChoice, so a fallback that lowers it is what the next
// attempt sees and what AdoptDevice finally stores. TryCreateDevice fills m_presentation and
// m_headPresentations, which AdoptDevice, the capability checks and the reset after a loss read
// later. Device resources must go before the device does, and come back after it.
constexpr const char* kTitle = "Vantrel";
// Used both as the length of one pumped wait and as the plain sleep when no pumping wait can be
// entered, so reset attempts are spaced about the same either way.
constexpr DWORD kLostDeviceSleepMs = 100;

// A macro rather than a function so that __LINE__ gives the line of the failing call. Callers also
// use its result as a condition: it counts as true for a failure, so !VN_MAINAPP_DXERR(hr) means
// carry on.
#define VN_MAINAPP_DXERR(hr) qk_ReportDXError((hr), "MainApp", __LINE__)

// The 16- and 32-bit desktop formats accepted for windowed mode. D3DFMT_UNKNOWN is not among them,
// so a desktop mode that could not be read is refused as well.
bool IsWindowFormat(D3DFORMAT f)
{
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
           f == D3DFMT_A1R5G5B5;
}

const char* DepthName(D3DFORMAT f)
{
    switch (f)
    {
    case D3DFMT_D16: return "(D16)";
    case D3DFMT_D15S1: return "(D15S1)";
    case D3DFMT_D24X8: return "(D24X8)";
    case D3DFMT_D24S8: return "(D24S8)";
    case D3DFMT_D24X4S4: return "(D24X4S4)";
    case D3DFMT_D32: return "(D32)";
    default: return "";
    }
}

// Prefers the application's interface and falls back on the one in the app context while there is
// no application object. The pointer is borrowed, so callers here do not release it.
IDirect3D9* Direct3D()
{
    return qk_TheApp() ? qk_TheApp()->direct3d : qk_App().deviceFacts.direct3d;
}

int Ask(const char* text)
{
    return qk_MessageBox(nullptr, kTitle, text, MB_YESNO | MB_ICONQUESTION);
}

// Unlike Ask, this also writes the text to the log, so a failure message remains after the box is
// closed.
void Tell(const char* text)
{
    vn_LogMessage("%s", text);
    qk_MessageBox(nullptr, kTitle, text, MB_OK | MB_ICONINFORMATION);
}

bool Yes(const char* text)
{
    return Ask(text) == IDYES;
}

} // namespace

// Assembles the resource's text at run time and creates the shader from the tokens. It returns
// null when the device or text is missing, or when assembly or creation fails. The caller owns the
// returned reference; AdoptDevice hands it to m_vertexShader.
IDirect3DVertexShader9* qk_CreateVertexShaderFromResource(IDirect3DDevice9* device, int resource)
{
    const char* text = qk_VertexShaderResourceText(resource);
    if (!device || !text)
    {
        vn_LogMessage("Vertex shader resource %i is not there", resource);
        return nullptr;
    }
    VN_ComPtr<ID3DXBuffer> tokens, errors;
    HRESULT hr =
        D3DXAssembleShader(text, UINT(strlen(text)), nullptr, nullptr, 0, tokens.Out(), errors.Out());
    if (FAILED(hr))
        vn_LogMessage("Vertex shader resource %i: %s", resource,
                      errors ? static_cast<const char*>(errors->GetBufferPointer()) : "not assembled");
    // Stays null when assembly gave no tokens, so the caller gets null and not a stale pointer.
    IDirect3DVertexShader9* shader = nullptr;
    if (tokens)
    {
        hr = device->CreateVertexShader(static_cast<const DWORD*>(tokens->GetBufferPointer()), &shader);
        VN_MAINAPP_DXERR(hr);
    }
    return shader;
}

// Walks the depth formats in a fixed order and returns the first that meets the wanted bits and
// fits the display format. 16 depth bits with 8 stencil bits skips D16, D15S1 and D24X8 and tries
// D24S8. 32 depth bits with any stencil matches nothing and gives D3DFMT_UNKNOWN, which
// TryDisplayMode answers by asking again without stencil.
D3DFORMAT CMainApplication::ChooseDepthFormat(D3DFORMAT display, int depthBits, int stencilBits)
{
    IDirect3D9* d3d = Direct3D();
    const UINT adapter = 0;
    const CGameVariables* gv = qk_GameVariables();
    const D3DDEVTYPE type = gv && gv->deviceType == 2 ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
    // Two checks are needed: the first says the format exists as a depth surface under this
    // display mode, the second that it can be paired with a render target of the display format.
    auto fits = [&](D3DFORMAT depth)
    {
        return SUCCEEDED(d3d->CheckDeviceFormat(adapter, type, display, D3DUSAGE_DEPTHSTENCIL,
                                                D3DRTYPE_SURFACE, depth)) &&
               SUCCEEDED(d3d->CheckDepthStencilMatch(adapter, type, display, display, depth));
    };
    if (depthBits <= 16 && stencilBits == 0 && fits(D3DFMT_D16)) return D3DFMT_D16;
    if (depthBits <= 15 && stencilBits < 2 && fits(D3DFMT_D15S1)) return D3DFMT_D15S1;
    if (depthBits <= 24)
    {
        if (stencilBits == 0 && fits(D3DFMT_D24X8)) return D3DFMT_D24X8;
        // Takes requests without stencil too, when D24X8 did not fit: the wanted bits are
        // minimums, so a format with more is acceptable. D24X4S4 is reached only when D24S8 was
        // refused.
        if (stencilBits <= 8 && fits(D3DFMT_D24S8)) return D3DFMT_D24S8;
        if (stencilBits <= 4 && fits(D3DFMT_D24X4S4)) return D3DFMT_D24X4S4;
    }
    if (depthBits <= 32 && stencilBits == 0 && fits(D3DFMT_D32)) return D3DFMT_D32;
    return D3DFMT_UNKNOWN;
}

// Makes one attempt with exactly the values given and puts the Direct3D result in *result;
// stepping down is left to CreateDeviceWithFallbacks. The stored presentation, caps and
// description change only on success.
bool CMainApplication::TryCreateDevice(bool windowed, int width, int height, D3DFORMAT format,
                                       int antiAliasing, int adapter, int deviceType, D3DFORMAT depth,
                                       HRESULT* result)
{
    IDirect3D9* d3d = Direct3D();
    D3DCAPS9 caps{};
    const D3DDEVTYPE type = deviceType == 2 ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
    d3d->GetDeviceCaps(UINT(adapter), type, &caps);
    CPlenwickApp* app = qk_TheApp();
    const bool group = app->adapterGroup;
    // Vertex processing depends on the caps just read: mixed where the device does hardware
    // transform and lighting, software otherwise. The group flag must agree with the number of
    // presentation entries built below, one for each adapter in the group.
    const DWORD behaviour =
        ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_MIXED_VERTEXPROCESSING
                                                         : D3DCREATE_SOFTWARE_VERTEXPROCESSING) |
        D3DCREATE_MULTITHREADED | (group ? D3DCREATE_ADAPTERGROUP_DEVICE : 0);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = UINT(width);
    pp.BackBufferHeight = UINT(height);
    pp.BackBufferFormat = format;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_TYPE(antiAliasing);
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = Window();
    pp.Windowed = windowed ? TRUE : FALSE;
    // With no usable depth format the device is made without a depth buffer, and AdoptDevice then
    // leaves D3DCLEAR_ZBUFFER out of its clear.
    pp.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depth;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // An adapter group presents every further adapter's head into a window of its own on that
    // adapter's display; the device makes each full screen there.
    std::vector<D3DPRESENT_PARAMETERS> heads(1, pp);
    // Head windows left by an earlier group attempt are of no use to a single-adapter device. They
    // are kept while a device exists, because that device may still present into them.
    if (!group && !m_device) DestroyHeadWindows();
    const UINT adapters = group ? d3d->GetAdapterCount() : 1;
    // Adapter 0 uses the player window, so the loop starts at 1 and adapter a owns m_headWindows[a
    // - 1]. With three adapters it makes entries 0 and 1. A later attempt finds them there and
    // reuses them, since a window is created only when the list is shorter than a.
    for (UINT a = 1; a < adapters; ++a)
    {
        if (m_headWindows.size() < a)
        {
            const int x = int(SDL_WINDOWPOS_CENTERED_DISPLAY(int(a)));
            SDL_Window* head = SDL_CreateWindow("Vantrel", x, x, 60, 60,
                                                SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_UTILITY);
            if (!head)
            {
                vn_LogMessage("No window for adapter %u: %s", a, SDL_GetError());
                *result = D3DERR_NOTAVAILABLE;
                return false;
            }
            m_headWindows.push_back(head);
        }
        // As the player window: full screen shows the whole back buffer even where the desktop
        // cannot make the window cover its display.
        if (!windowed) SDL_SetWindowSize(m_headWindows[a - 1], width, height);
        heads.push_back(pp);
        // Copies the shared settings and changes just the target window, so the heads agree in
        // size, format and antialiasing. The order of the entries must follow the adapter order.
        heads.back().hDeviceWindow = pl_HWNDFromSDLWindow(m_headWindows[a - 1]);
    }
    // An existing device is reset in place; type, behaviour and adapter take effect only when a
    // device is created. That is why a change of type or grouping must release the device first. A
    // group device is created on adapter 0, its master, whatever adapter was chosen.
    HRESULT hr = m_device ? m_device->Reset(heads.data())
                          : d3d->CreateDevice(UINT(group ? 0 : adapter), type, Window(), behaviour,
                                              heads.data(), &m_device);
    *result = hr;
    if (FAILED(hr))
    {
        if (!m_device) m_device = nullptr;
        return false;
    }
    // Taken after the call, so the stored parameters include whatever the runtime filled in.
    // WaitForDeviceReset uses them to bring back the same mode.
    m_presentation = heads[0];
    m_headPresentations = heads;
    app->caps = caps;
    deviceDescription = std::string(type == D3DDEVTYPE_HAL ? "HAL" : "REF") +
                        ((behaviour & D3DCREATE_MIXED_VERTEXPROCESSING)
                             ? (type == D3DDEVTYPE_HAL ? " (mixed vp)" : " (simulated mixed vp)")
                             : " (sw vp)");
    return true;
}

// A negative argument means the stored setting, and for the device type zero does too. Returns
// false when something needed is absent, the size is not positive, or the fallbacks run out.
bool CMainApplication::InitializeDXEnvironment(int windowed, int width, int height, int colorBits,
                                               int antiAliasing, int adapter, int deviceType, int refreshRate,
                                               int dualHeadStereo)
{
    CPlenwickApp* app = qk_TheApp();
    CGameVariables* gv = qk_GameVariables();
    IDirect3D9* d3d = Direct3D();
    if (!app || !gv || !d3d) return false;
    app->CloseSplash();
    vn_Settings& s = qk_App().settings;
    DeviceChoice c;
    c.window = windowed < 0 ? s.windowed : windowed != 0;
    if (deviceType <= 0) deviceType = gv->deviceType;
    // The application's software setting overrides both the argument and the stored type; any
    // value other than 1 or 2 left after that becomes 1, the hardware device.
    if (app->softwareDevice) deviceType = 2;
    if (deviceType != 1 && deviceType != 2) deviceType = 1;
    c.deviceType = deviceType;
    // Must run while the stored device type is still the old one, because the comparison inside
    // needs it; AdoptDevice overwrites it later. The result is carried to AdoptDevice, which
    // restores images and scene resources only if they were released here.
    const bool modeChange = ReleaseDeviceForGroupChange(c.window, c.deviceType);
    delete backBufferImage;
    backBufferImage = nullptr;
    vn_LogMessage("Func Start: InitializeDXEnvironment");
    RememberPlacement();

    c.colorBits = colorBits < 0 ? gv->colorBits : colorBits;
    c.antiAliasing = antiAliasing < 0 ? gv->antiAliasing : antiAliasing;
    c.adapter = adapter < 0 ? gv->adapter : adapter;
    c.refreshRate = refreshRate < 0 ? gv->refreshRate : refreshRate;
    c.dualHeadStereo = dualHeadStereo < 0 ? (gv->dualHeadStereo ? 1 : 0) : dualHeadStereo;
    c.width = width, c.height = height;
    // A window takes its stored size whatever was passed in. Full screen takes the stored pair if
    // either value is negative, so 800 by -1 uses neither number. A zero is not replaced, and the
    // size check below refuses it.
    if (c.window)
        c.width = gv->windowWidth, c.height = gv->windowHeight;
    else if (c.width < 0 || c.height < 0)
        c.width = gv->fullScreenWidth, c.height = gv->fullScreenHeight;
    vn_LogMessage("Screen: %s   Width: %i   Height: %i   Color Bits: %i   AA: %i   Adapter: %i   Device: %s",
                  c.window ? "Windowed" : "Fullscreen", c.width, c.height, c.colorBits, c.antiAliasing,
                  c.adapter, c.deviceType == 1 ? "HAL" : "REF");
    if (c.height <= 0 || c.width <= 0) return false;
    const int adapters = int(d3d->GetAdapterCount());
    // The inner max keeps the upper bound from falling below the lower one when no adapter is
    // reported, which std::clamp does not allow. With two adapters, a request for 5 becomes 1.
    c.adapter = std::clamp(c.adapter, 0, std::max(adapters - 1, 0));

    // Full screen shows the back buffer whole: the window takes its size first, so that a desktop
    // that cannot make it cover the screen (no window manager) still shows the whole picture.
    if (m_window && !c.window) SDL_SetWindowSize(m_window, c.width, c.height);
    // The loop ends because no fallback is undone: a retry either leaves windowed mode or switches
    // to device type 2, so there are at most two.
    for (;;) // once more after a fallback changes the window mode or the device type
    {
        const DeviceAttempt attempt = TryDisplayMode(c);
        if (attempt == DeviceAttempt::kFailed) return false;
        if (attempt == DeviceAttempt::kCreated) break;
    }
    AdoptDevice(c, modeChange);
    return true;
}

// Full screen on a machine of several displays drives them all as one adapter group; a window or
// another device type makes the device again. True when the device went (the scene's device
// resources kept aside, to be made again).
bool CMainApplication::ReleaseDeviceForGroupChange(bool wantWindow, int deviceType)
{
    CPlenwickApp* app = qk_TheApp();
    const bool severalAdapters = Direct3D()->GetAdapterCount() > 1;
    // Three cases need a new device: a different device type, going full screen on several
    // displays without a group, and going to a window while grouped. With two displays, a switch
    // from window to full screen meets the second and turns the group on; going back meets the
    // third and turns it off.
    if (!((m_device && deviceType != qk_GameVariables()->deviceType) ||
          (!wantWindow && severalAdapters && !app->adapterGroup) ||
          (wantWindow && severalAdapters && app->adapterGroup)))
        return false;
    // Set even when there is no device yet, since TryCreateDevice reads it to choose between one
    // adapter and a group. In that case the method returns false, as there are no resources to
    // restore.
    app->adapterGroup = !wantWindow && severalAdapters;
    // The scene's meshes, buffers and effects live on the device: kept aside, made again below.
    if (!m_device) return false;
    // The scene lets go of its resources while the device is still there; ReleaseDevice then backs
    // up the images before the device itself is released.
    if (scene) qk_ReleaseDeviceResources(scene);
    ReleaseDevice();
    return true;
}

// The display and depth formats for the choice, then the device with its fallbacks.
CMainApplication::DeviceAttempt CMainApplication::TryDisplayMode(DeviceChoice& c)
{
    IDirect3D9* d3d = Direct3D();
    D3DDISPLAYMODE desktop{};
    d3d->GetAdapterDisplayMode(UINT(c.adapter), &desktop);
    // A window shares the desktop's colour format, so an unsuitable desktop ends the attempt here,
    // before any device call.
    if (c.window && !IsWindowFormat(desktop.Format))
    {
        Tell("Can't use windowed mode with the current color setting.\nPlease change your desktop "
             "settings "
             "to a\n16- or 32-bit color mode and re-run.\n");
        return DeviceAttempt::kFailed;
    }
    D3DFORMAT display = qk_FindDisplayModeFormat(c.adapter, c.window, c.width, c.height, c.colorBits);
    if (!c.window)
    {
        // Full screen can fall back on a plain 16-bit format, whereas a window falls back on the
        // desktop's own. An unsupported full-screen size becomes 640 by 480 in the choice itself,
        // so that is the size stored once the device is made.
        if (display == D3DFMT_UNKNOWN) display = D3DFMT_R5G6B5;
        if (!qk_IsDisplayModeSupported(c.adapter, c.width, c.height)) c.width = 640, c.height = 480;
    }
    else if (display == D3DFMT_UNKNOWN)
        display = desktop.Format;

    D3DFORMAT depth = ChooseDepthFormat(display, wantedDepthBits, wantedStencilBits);
    if (depth == D3DFMT_UNKNOWN)
    {
        // Depth matters more than stencil here: if no format offers both, the stencil request is
        // dropped and the search repeated. The zero stays in the member, so later attempts ask for
        // no stencil either. A wish for 32 depth and 8 stencil bits ends at D32 if that fits.
        wantedStencilBits = 0;
        depth = ChooseDepthFormat(display, wantedDepthBits, wantedStencilBits);
    }
    vn_LogMessage(wantedStencilBits > 0 && depth != D3DFMT_UNKNOWN ? "CAN do a Stencil Buffer"
                                                                   : "CAN NOT do a Stencil Buffer");
    return CreateDeviceWithFallbacks(c, display, depth);
}

// Tries the device, turning antialiasing down first; then a window may go full screen, and a
// hardware device may go to software, each with the user's agreement (kRetry: the mode again).
CMainApplication::DeviceAttempt
CMainApplication::CreateDeviceWithFallbacks(DeviceChoice& c, D3DFORMAT display, D3DFORMAT depth)
{
    CPlenwickApp* app = qk_TheApp();
    CGameVariables* gv = qk_GameVariables();
    IDirect3D9* d3d = Direct3D();
    // Level 0 counts as supported without asking the driver, which guarantees that the stepping
    // loops below come to an end.
    auto supported = [&](int level)
    {
        const D3DDEVTYPE type = c.deviceType == 2 ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
        return level == 0 ||
               SUCCEEDED(d3d->CheckDeviceMultiSampleType(UINT(c.adapter), type, display, c.window,
                                                         D3DMULTISAMPLE_TYPE(level), nullptr));
    };
    // Steps down one level at a time but goes from 2 straight to 0, because 1 is Direct3D's
    // non-maskable type and not a sample count. If 4 and 3 are unsupported and 2 is supported, the
    // result is 2.
    while (!supported(c.antiAliasing))
        c.antiAliasing = c.antiAliasing <= 2 ? 0 : c.antiAliasing - 1;
    for (;;)
    {
        HRESULT hr = D3D_OK;
        if (TryCreateDevice(c.window, c.width, c.height, display, c.antiAliasing, c.adapter, c.deviceType,
                            depth, &hr))
            return DeviceAttempt::kCreated;
        // Antialiasing is given up before the user is asked anything. Each failed creation lowers
        // it at least one step, so the questions below are reached only at level 0. The lowered
        // level stays in the choice for a later retry.
        if (c.antiAliasing != 0)
        {
            c.antiAliasing = c.antiAliasing <= 2 ? 0 : c.antiAliasing - 1;
            while (!supported(c.antiAliasing))
                c.antiAliasing = c.antiAliasing <= 2 ? 0 : c.antiAliasing - 1;
            vn_LogMessage("Turning AA mode down to (%i)", c.antiAliasing);
            continue;
        }
        // Comes before the memory and driver messages, so a failing window leads to the
        // full-screen question whatever the error was. After agreement the stored full-screen size
        // replaces the window's, and the display and depth formats are worked out afresh.
        if (c.window)
        {
            if (!Yes("Unable to create a rendering device to render to window.\nTry a lower desktop "
                     "resolution and/or less desktop colors.\nWould you like to run this program in full "
                     "screen mode?"))
                return DeviceAttempt::kFailed;
            c.window = false;
            c.width = gv->fullScreenWidth;
            c.height = gv->fullScreenHeight;
            return DeviceAttempt::kRetry;
        }
        if (hr == D3DERR_OUTOFVIDEOMEMORY)
        {
            Tell("Not enough memory to change to the selected video mode.\nTry a lower desktop resolution "
                 "and/or less desktop colors.\n");
            return DeviceAttempt::kFailed;
        }
        VN_MAINAPP_DXERR(hr);
        // The software device is the last resort, so its failure ends the chain. This also stops
        // the switch below from being offered twice.
        if (c.deviceType == 2)
        {
            Tell(app->softwareDevice || gv->deviceType == 2
                     ? "Software rendering failed, program must exit."
                     : "Software rendering failed, program must exit.");
            return DeviceAttempt::kFailed;
        }
        Tell(hr == D3DERR_DRIVERINTERNALERROR
                 ? "Failed to create DirectX 3D Device, got an internal driver error.\nTry changing the "
                   "number "
                   "of colors of your windows settings,\ntry selecting another mode and/or make sure the "
                   "drivers for\nyour video board is up-to-date."
                 : "Failed to create DirectX 3D Device, for an unknown reason.\nTry changing the number "
                   "of "
                   "colors of your windows settings,\ntry selecting another mode and/or make sure the "
                   "drivers "
                   "for\nyour video board are up-to-date.");
        if (!Yes("Will attempt to switch to software rendering,\nbut this will cause this program to run "
                 "VERY "
                 "SLOWLY.\nAre you SURE you want to try software?"))
            return DeviceAttempt::kFailed;
        c.deviceType = 2;
        return DeviceAttempt::kRetry;
    }
}

// The device made: its facts, the window it shows in, the choice kept, the images and scene
// resources made again after a mode change, the first flip.
void CMainApplication::AdoptDevice(const DeviceChoice& c, bool modeChange)
{
    CPlenwickApp* app = qk_TheApp();
    CGameVariables* gv = qk_GameVariables();
    vn_Settings& s = qk_App().settings;
    // The device exists: what it can do, and the window it shows in.
    vn_DeviceFacts& facts = qk_App().deviceFacts;
    // Published here and cleared again by ReleaseDevice, so other code can reach the current
    // device through the app context.
    facts.device = m_device;
    facts.backBufferWidth = int(m_presentation.BackBufferWidth);
    facts.backBufferHeight = int(m_presentation.BackBufferHeight);
    facts.backBufferFormat = m_presentation.BackBufferFormat;
    // A new or reset device starts from its defaults: the scene puts back its view (viewports at
    // the new back-buffer size, projection, lights) and render states.
    if (scene) scene->RestoreDeviceState();
    m_device->GetDeviceCaps(&app->caps);
    facts.maxTextureWidth = app->caps.MaxTextureWidth;
    facts.maxTextureHeight = app->caps.MaxTextureHeight;
    facts.vertexShaderVersion = app->caps.VertexShaderVersion;
    facts.maxVertexBlendMatrices = app->caps.MaxVertexBlendMatrices;
    const DWORD shaderStart = timeGetTime();
    // Created only when there is none: a device that was reset keeps its shader, while
    // ReleaseDevice clears it so that a new device gets its own.
    if (!m_vertexShader) m_vertexShader.Reset(qk_CreateVertexShaderFromResource(m_device, kShaderResource));
    vn_LogMessage("Created %i Vertex Shaders, in (%i)MS", 1, int(timeGetTime() - shaderStart));
    if (m_window)
    {
        SDL_ShowWindow(m_window);
        // Back in a window (after full screen too): the window's place and the back buffer's size.
        if (c.window)
        {
            SDL_SetWindowSize(m_window, c.width, c.height);
            SDL_SetWindowPosition(m_window, s.windowX, s.windowY);
        }
    }
    // The choice is stored only now that a device exists, so an attempt that failed leaves the
    // previous display settings in place. Window and full-screen sizes are kept apart, so
    // switching modes does not overwrite the other's size.
    s.windowed = c.window;
    if (c.window)
        gv->windowWidth = c.width, gv->windowHeight = c.height;
    else
        gv->fullScreenWidth = c.width, gv->fullScreenHeight = c.height;
    gv->colorBits = c.colorBits;
    gv->antiAliasing = c.antiAliasing;
    gv->adapter = c.adapter;
    gv->deviceType = c.deviceType;
    gv->refreshRate = c.refreshRate;
    gv->dualHeadStereo = c.dualHeadStereo != 0;
    // TryCreateDevice rebuilds the description on each success, so the depth format is added
    // afresh, as in "HAL (mixed vp)  SF: (D24S8)". The search keeps it from being added twice.
    if (m_presentation.EnableAutoDepthStencil && (deviceDescription.find("SF:") == std::string::npos))
        deviceDescription += std::string("  SF: ") + DepthName(m_presentation.AutoDepthStencilFormat);
    vn_LogMessage("%s", deviceDescription.c_str());
    if (!backBufferImage)
    {
        backBufferImage = new vn_Image();
        backBufferImage->InitAsBackBuffer();
    }
    // Only a device released for a group or type change needs this. Images return before the
    // scene's resources.
    if (modeChange)
    {
        imageMgr->RestoreAllImages();
        if (scene) qk_RestoreDeviceResources(scene);
    }
    // Reads the caps and presentation stored above, so it cannot move ahead of them.
    ReadDeviceCapabilities();
    vn_LogMessage("Clearing Back and Z bufferes");
    ClearAllSwapChains(D3DCLEAR_TARGET | (m_presentation.EnableAutoDepthStencil ? D3DCLEAR_ZBUFFER : 0), 0);
    vn_LogMessage("Doing first flip");
    // Forced, because an unforced call shows nothing while the player is minimized.
    Present(true);
    qk_App().player.playState = VN_PLAY_RUNNING;
    RememberPlacement();
    if (scene) scene->InitDeviceRenderStates();
    sizeChanged = false;
    statsLogged = false;
    // Comes last because it reports the stored settings and the new back-buffer size to scripts
    // and plug-ins.
    FireChangeRenderDevice();
}

void CMainApplication::FireChangeRenderDevice()
{
    const CGameVariables* gv = qk_GameVariables();
    const bool windowed = qk_App().settings.windowed;
    const int w = int(m_presentation.BackBufferWidth), h = int(m_presentation.BackBufferHeight);
    // The script variables are set only if the scene has code for this event, and before it fires,
    // so that the code can read them. Plug-ins are told in either case.
    if (HasEventCode(VN_EVENT_CHANGE_RENDER_DEVICE))
    {
        qk_SetScriptInt("vDevWindowed", windowed);
        qk_SetScriptInt("vDevWidth", w);
        qk_SetScriptInt("vDevHeight", h);
        qk_SetScriptInt("vDevAAMode", gv->antiAliasing);
        qk_SetScriptInt("vDevAdapter", gv->adapter);
        qk_SetScriptInt("vDevDevice", gv->deviceType);
        qk_SetScriptInt("vDevRefreshRate", gv->refreshRate);
        qk_SetScriptInt("vDevDualHeadStereo", gv->dualHeadStereo);
        FireSceneEvent(VN_EVENT_CHANGE_RENDER_DEVICE, nullptr, nullptr);
    }
    plugIns.ChangeRenderDevice(windowed, w, h, gv->colorBits, gv->antiAliasing, gv->adapter, gv->deviceType,
                               gv->refreshRate, gv->dualHeadStereo);
}

// Turns the device caps into yes-or-no flags. Render-image formats are asked of Direct3D one by
// one, because support depends on the display format as well as the device.
void CMainApplication::ReadDeviceCapabilities()
{
    const D3DCAPS9& c = qk_TheApp()->caps;
    IDirect3D9* d3d = Direct3D();
    const D3DFORMAT display = m_presentation.BackBufferFormat;
    const D3DDEVTYPE type = c.DeviceType ? c.DeviceType : D3DDEVTYPE_HAL;
    auto target = [&](D3DFORMAT f)
    {
        return SUCCEEDED(d3d->CheckDeviceFormat(c.AdapterOrdinal, type, display, D3DUSAGE_RENDERTARGET,
                                                D3DRTYPE_TEXTURE, f));
    };
    vn_DeviceFlags& f = flagsAvailable;
    const DWORD stencilOps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
    const D3DFORMAT depth = m_presentation.AutoDepthStencilFormat;
    // Needs both a depth format that carries stencil bits and all three operations. Comparing with
    // the whole mask matters, since a plain non-zero test would accept a device offering just one
    // of them.
    f.stencilBuffer = (depth == D3DFMT_D24S8 || depth == D3DFMT_D24X4S4 || depth == D3DFMT_D15S1) &&
                      (c.StencilCaps & stencilOps) == stencilOps;
    f.wBuffer = (c.RasterCaps & D3DPRASTERCAPS_WBUFFER) != 0;
    f.shaders = c.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    f.renderImage15 = target(D3DFMT_R5G6B5);
    f.renderImage16 = target(D3DFMT_A1R5G5B5);
    f.renderImage32 = target(D3DFMT_X8R8G8B8);
    f.renderImage32A = target(D3DFMT_A8R8G8B8);
    f.renderImage24 = target(D3DFMT_R8G8B8);
    f.bumpMap = (c.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) && c.PixelShaderVersion >= D3DPS_VERSION(1, 1);
    // Table fog alone is not enough: the device must also offer W-based or Z-based fog.
    f.pixelFog = (c.RasterCaps & D3DPRASTERCAPS_FOGTABLE) &&
                 (c.RasterCaps & (D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG));
    f.vertexFog = (c.RasterCaps & D3DPRASTERCAPS_FOGVERTEX) != 0;
    f.wFog = (c.RasterCaps & D3DPRASTERCAPS_WFOG) != 0;
    f.rangeFog = (c.RasterCaps & D3DPRASTERCAPS_FOGRANGE) != 0;
    f.maxTextureStages = c.MaxSimultaneousTextures;
    f.maxVertices = c.MaxPrimitiveCount;
    f.maxIndices = c.MaxVertexIndex;
    // Two copies are kept: flagsAvailable holds what the device offers, and flags starts out equal
    // to it.
    flags = f;
    // The options scripts may switch off (not beyond what the device offers).
    const bool offered[vn_DeviceOptionSet::kCount] = {
        f.stencilBuffer, f.wBuffer,        f.shaders,       f.renderImage15, f.renderImage16,
        f.renderImage32, f.renderImage32A, f.renderImage24, f.bumpMap,       f.pixelFog,
        f.vertexFog,     f.wFog,           f.rangeFog};
    for (int i = 0; i < vn_DeviceOptionSet::kCount; ++i)
        m_options.enabled[i] = m_options.available[i] = offered[i];
    vn_LogMessage("**** Render Target ****");
    vn_LogMessage("D3DFMT_R5G6B5=%s", f.renderImage15 ? "Yes" : "No");
    vn_LogMessage("D3DFMT_A1R5G5B5=%s", f.renderImage16 ? "Yes" : "No");
    vn_LogMessage("D3DFMT_X8R8G8B8=%s", f.renderImage32 ? "Yes" : "No");
    vn_LogMessage("D3DFMT_A8R8G8B8=%s", f.renderImage32A ? "Yes" : "No");
    vn_LogMessage("D3DFMT_R8G8B8=%s", f.renderImage24 ? "Yes" : "No");
}

// Clears the back buffer of each swap chain, which for an adapter group means each head. A failure
// skips the remaining steps for that chain but not the other chains, and makes the result false.
bool CMainApplication::ClearAllSwapChains(DWORD clearFlags, D3DCOLOR colour)
{
    if (!m_device) return false;
    bool ok = true;
    const UINT chains = m_device->GetNumberOfSwapChains();
    for (UINT i = 0; i < chains; ++i)
    {
        VN_ComPtr<IDirect3DSurface9> back;
        HRESULT hr = m_device->GetBackBuffer(i, 0, D3DBACKBUFFER_TYPE_MONO, back.Out());
        if (!VN_MAINAPP_DXERR(hr)) hr = m_device->SetRenderTarget(0, back.Get());
        if (!VN_MAINAPP_DXERR(hr)) hr = m_device->Clear(0, nullptr, clearFlags, colour, 1.0f, 0);
        ok = ok && !VN_MAINAPP_DXERR(hr);
    }
    VN_ComPtr<IDirect3DSurface9> first;
    // The loop leaves the last chain's back buffer as the render target, so the first one is put
    // back for the drawing that follows.
    if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, first.Out())))
        m_device->SetRenderTarget(0, first.Get());
    return ok;
}

// Keeps a lost device apart from other failures: loss is expected and goes back through *lost
// without a report, while anything else is reported.
bool CMainApplication::PresentOnce(bool* lost)
{
    const HRESULT hr = m_device->Present(nullptr, nullptr, nullptr, nullptr);
    *lost = hr == D3DERR_DEVICELOST;
    if (FAILED(hr) && !*lost) VN_MAINAPP_DXERR(hr);
    return SUCCEEDED(hr);
}

void CMainApplication::WaitForDeviceReset()
{
    // The wait pumps, so the window stays responsive; a quit request ends it. The scene's device
    // resources are kept aside before the first reset attempt and made again after the reset.
    bool sceneResourcesReleased = false;
    for (;;)
    {
        const HRESULT state = m_device->TestCooperativeLevel();
        // Tested before any reset, so quitting leaves the device as it is. Present checks the same
        // state afterwards and does not present again.
        if (qk_App().player.playState == VN_PLAY_QUIT) return;
        if (state == D3DERR_DEVICENOTRESET || state == D3D_OK)
        {
            // Reset fails while resources in the default pool are still held, so they are released
            // first. The flag stops a second release when a reset fails and the loop comes round
            // again.
            if (scene && !sceneResourcesReleased)
            {
                qk_ReleaseDeviceResourcesForReset(scene);
                sceneResourcesReleased = true;
            }
            // Works on a copy because Reset may write to the parameters, and a failed attempt must
            // not alter the mode wanted next time. For a group the array has one entry per head.
            std::vector<D3DPRESENT_PARAMETERS> pp = m_headPresentations;
            if (pp.empty()) pp.push_back(m_presentation);
            if (SUCCEEDED(m_device->Reset(pp.data())))
            {
                if (scene && sceneResourcesReleased) qk_RestoreDeviceResources(scene);
                if (scene) scene->RestoreDeviceState();
                sceneResourcesReleased = false;
                return;
            }
        }
        ++lostDeviceWaits;
        if (qk_TheApp() && qk_TheApp()->EnterPumpingWait("Lost device"))
        {
            const DWORD until = timeGetTime() + kLostDeviceSleepMs;
            // The signed difference stays right when the millisecond counter wraps. Starting 16 ms
            // before the wrap, until becomes 84, and the subtraction still gives 100 ms to go.
            while (int32_t(until - timeGetTime()) > 0 && qk_App().player.playState != VN_PLAY_QUIT)
            {
                qk_TheApp()->PumpMessages();
                Sleep(10);
            }
            qk_TheApp()->LeavePumpingWait();
        }
        else
            Sleep(kLostDeviceSleepMs);
    }
}

// Returns true when the frame was shown or when there is no device to show it on, and false when
// it was skipped or failed. Force bypasses the checks for a minimized or inactive player.
bool CMainApplication::Present(bool force)
{
    CPlenwickApp* app = qk_TheApp();
    if (!force && (minimized || (!active && app && app->hostInactive))) return false;
    if (!m_device) return true;
    // The scene must be closed before Direct3D presents it.
    EndScene();
    if (app) app->presentedFrame = true;
    vn_PhaseScope timed(VN_PHASE_PRESENT);
    bool lost = false;
    if (PresentOnce(&lost)) return true;
    if (!lost) return false;
    WaitForDeviceReset();
    if (qk_App().player.playState == VN_PLAY_QUIT) return false;
    // One more try after the reset; if the device is lost again at once, the result is false and
    // the wait is left to the next call.
    return PresentOnce(&lost);
}

// Undoes what AdoptDevice set up, in an order that keeps the device alive until its users have let
// go. Calling it without a device is allowed and still removes leftover head windows.
void CMainApplication::ReleaseDevice()
{
    statsLogged = false;
    m_logCount = m_logStart = 0;
    if (!m_device)
    {
        DestroyHeadWindows(); // made for a device that was never created
        return;
    }
    m_vertexShader.Reset();
    if (scene) scene->ForgetCurrentMaterial();
    // Must happen while the device exists, since image contents held on it would go with it;
    // AdoptDevice restores them after a mode change.
    if (imageMgr) imageMgr->BackupAllImages();
    delete backBufferImage;
    backBufferImage = nullptr;
    // The shared pointer is cleared only if it still names this device.
    if (qk_App().deviceFacts.device == m_device) qk_App().deviceFacts.device = nullptr;
    if (m_ui) m_ui->SetDevice(nullptr); // its font texture goes with the device
    VN_SAFE_RELEASE(m_device);
    // After the release, because the device presents into these windows.
    DestroyHeadWindows();
}

void CMainApplication::DestroyHeadWindows()
{
    for (SDL_Window* head : m_headWindows)
        SDL_DestroyWindow(head);
    m_headWindows.clear();
    // Cleared along with the windows, since the entries hold their handles. WaitForDeviceReset
    // falls back on m_presentation when this list is empty.
    m_headPresentations.clear();
}

// Returns D3DERR_INVALIDCALL without a device, so callers can treat that like any other failed
// device call.
HRESULT CMainApplication::DeviceSetFVF(DWORD fvf)
{
    if (!m_device) return D3DERR_INVALIDCALL;
    const HRESULT hr = m_device->SetFVF(fvf);
    VN_MAINAPP_DXERR(hr);
    return hr;
}

// Binds the buffer to stream 0 from its first byte. The stride is the size of one vertex in bytes
// and has to agree with the vertex format set on the device.
HRESULT CMainApplication::DeviceSetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride)
{
    if (!m_device) return D3DERR_INVALIDCALL;
    const HRESULT hr = m_device->SetStreamSource(0, buffer, 0, stride);
    VN_MAINAPP_DXERR(hr);
    return hr;
}
