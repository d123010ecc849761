// Device.cpp - device creation and reset, the state record's setters and getters, resource
// creation, the scene bracket and the ownership of the GL context.
#include "d3d9/Device.h"

#include <algorithm>
#include <cstring>

#include "d3d9/Buffer.h"
#include "d3d9/D3D9Layer.h"
#include "d3d9/Direct3D9.h"
#include "d3d9/Matrix.h"
#include "d3d9/SwapChain.h"
#include "d3d9/Texture.h"
#include "d3d9/VertexFormat.h"
#include "d3d9/VertexShader.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Clearing the lowest set bit of a power of two leaves zero: 64 & 63 is 0, while 96 & 95 is 64.
// Zero would pass that test as well, so it is refused first.
bool IsPow2(UINT v)
{
    return v && !(v & (v - 1));
}

// Stores the object as its interface type without an AddRef: the reference the object already
// holds passes to the caller. The getters below differ, since they AddRef what they return.
template <typename T> HRESULT Hand(T* object, T** out)
{
    *out = object;
    return D3D_OK;
}
} // namespace

// Yields null both for a null pointer and for a surface that is not one of our own class. Callers
// tell the two apart by testing the interface pointer too.
Surface* ToSurface(IDirect3DSurface9* surface)
{
    return dynamic_cast<Surface*>(surface);
}
// Finds our common texture base behind any of the three texture interfaces; GetTexture goes the
// other way through Interface(). A texture of another implementation gives null.
TextureBase* ToTexture(IDirect3DBaseTexture9* texture)
{
    return dynamic_cast<TextureBase*>(texture);
}

// ---- Creation, reset, destruction ---------------------------------------------------------

Device::Device(Direct3D9* d3d, const D3DDEVICE_CREATION_PARAMETERS& creation)
    : m_d3d(VN_ComPtr<Direct3D9>::Shared(d3d)), m_creation(creation)
{
    // The capabilities are taken once here, and the later size, stream and render target checks
    // read this copy, so they agree with what GetDeviceCaps reports.
    FillCaps(creation.AdapterOrdinal, creation.DeviceType, m_caps);
    m_noStateFilter = pl_D3D9GetOptions().noStateFilter;
}

// Builds a device in two steps: the constructor records the parameters, and Initialise does the
// work that can fail. The out pointer is written only on success. The presentation records are
// completed in place, so the caller reads back the sizes and formats chosen.
HRESULT Device::Create(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice9** out)
{
    // Masking leaves just the three vertex processing flags. The comparisons below then demand
    // exactly one of them: no flag, or two together, equals none of the three values.
    DWORD processing =
        behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // An adapter-group device drives every head of its master adapter: one presentation record,
    // swap chain and window per head.
    UINT heads = 1;
    if (behaviorFlags & D3DCREATE_ADAPTERGROUP_DEVICE)
    {
        // A group device must be created on its master adapter. The head count found here is also
        // the number of presentation records the caller has to supply, because the array is
        // indexed up to it without a further check.
        D3DCAPS9 caps{};
        FillCaps(adapter, type, caps);
        if (caps.MasterAdapterOrdinal != adapter || caps.NumberOfAdaptersInGroup == 0)
            return D3DERR_INVALIDCALL;
        heads = caps.NumberOfAdaptersInGroup;
    }
    D3DDEVICE_CREATION_PARAMETERS creation{adapter, type, focusWindow, behaviorFlags};
    // The smart pointer owns the device until Detach, so an early return destroys a partly built
    // one. The destructor copes with that: it tests the GL context and the depth surface for null,
    // and the swap chain list may be empty.
    VN_ComPtr<Device> device(new Device(d3d, creation));
    HRESULT hr = device->Initialise(presentation, heads);
    if (FAILED(hr)) return hr;
    if (pl_D3D9GetOptions().logLevel >= 1)
        pl_Log("D3D9: device created %ux%u %s on %s, %u head(s)", presentation->BackBufferWidth,
               presentation->BackBufferHeight, pl_D3DFormatName(presentation->BackBufferFormat),
               ProbeGL().renderer.c_str(), heads);
    return Hand<IDirect3DDevice9>(device.Detach(), out);
}

// Checks one presentation record and fills in what was left open: back buffer count, size and
// format. The record may already be changed when an error is returned, which is why Reset and
// CreateAdditionalSwapChain pass a copy.
HRESULT Device::ValidatePresentation(D3DPRESENT_PARAMETERS& pp, SDL_Window*& window)
{
    // The device window wins over the focus window. With neither, the result is null and the
    // callers fall back on the window of the GL context.
    window = pl_SDLWindowFromHWND(pp.hDeviceWindow ? pp.hDeviceWindow : m_creation.hFocusWindow);
    if (pp.BackBufferCount > 3 || pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
    // Only a missing dimension is taken from the window: a request of 0 x 600 in a 1024 x 768
    // window becomes 1024 x 600. Without a window the default is 640 x 480, and the lower bound of
    // 1 keeps an empty window from giving a zero size.
    if (pp.Windowed && (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0))
    {
        int w = 640, h = 480;
        if (window) SDL_GetWindowSize(window, &w, &h);
        if (pp.BackBufferWidth == 0) pp.BackBufferWidth = UINT(std::max(w, 1));
        if (pp.BackBufferHeight == 0) pp.BackBufferHeight = UINT(std::max(h, 1));
    }
    // Windowed records have their size by now, so this refuses fullscreen ones that left a
    // dimension at zero.
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    // An unknown format asks for the display's own format, which is allowed in windowed mode only.
    // If the display mode cannot be read, X8R8G8B8 is used.
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN)
    {
        if (!pp.Windowed) return D3DERR_INVALIDCALL;
        D3DDISPLAYMODE mode;
        pp.BackBufferFormat = SUCCEEDED(m_d3d->GetAdapterDisplayMode(m_creation.AdapterOrdinal, &mode))
                                  ? mode.Format
                                  : D3DFMT_X8R8G8B8;
    }
    // This runs after the default was filled in, so a format taken from the display mode has to be
    // a render target format as well.
    const FormatInfo* info = FindFormat(pp.BackBufferFormat);
    if (!info || !info->renderTarget) return D3DERR_INVALIDCALL;
    if (pp.MultiSampleType != D3DMULTISAMPLE_NONE &&
        FAILED(m_d3d->CheckDeviceMultiSampleType(m_creation.AdapterOrdinal, m_creation.DeviceType,
                                                 pp.BackBufferFormat, pp.Windowed, pp.MultiSampleType,
                                                 nullptr)))
        return D3DERR_INVALIDCALL;
    // The depth format matters only when the automatic depth buffer is asked for; otherwise the
    // field may hold anything.
    if (pp.EnableAutoDepthStencil && !IsDepthFormat(pp.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Completes the records head by head and collects one window per head, null where none was named.
// It stops at the first bad record, leaving the later ones untouched.
HRESULT Device::ValidateHeads(D3DPRESENT_PARAMETERS* pp, UINT heads, std::vector<SDL_Window*>& windows)
{
    windows.assign(heads, nullptr);
    for (UINT i = 0; i < heads; ++i)
    {
        HRESULT hr = ValidatePresentation(pp[i], windows[i]);
        if (FAILED(hr)) return hr;
        // A further head shows in a window of its own.
        if (i > 0 && (!pp[i].hDeviceWindow || windows[i] == windows[0])) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Brings the window of a further head into the wanted mode. A fullscreen window takes over the
// display it stands on, so it is moved to its display first and switched afterwards.
void Device::PlaceHead(SDL_Window* window, UINT head, bool windowed)
{
    if (!window) return;
    // SDL's desktop fullscreen value includes the plain fullscreen bit, so this test recognises
    // both kinds.
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!windowed && head > 0 && !fullscreen)
    {
        // Heads map to consecutive SDL displays from the master adapter on: with adapter 0, head 1
        // goes to display 1.
        const int display = int(m_creation.AdapterOrdinal + head);
        SDL_SetWindowPosition(window, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                              int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    }
    // The two flags are opposites, so equal values mean the window is in the wrong mode: windowed
    // wanted but fullscreen now, or the reverse. When they differ, nothing needs to change.
    if (windowed == fullscreen) SDL_SetWindowFullscreen(window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Returns head 0's record with the size widened to hold each head. Width and height grow
// separately: heads of 1920 x 1080 and 1280 x 1200 give 1920 x 1200. Depth format, sample type and
// the enable flag come from head 0 alone.
D3DPRESENT_PARAMETERS Device::DepthPresentation(const D3DPRESENT_PARAMETERS* pp, UINT heads)
{
    // The heads share the automatic depth buffer: it covers the largest back buffer.
    D3DPRESENT_PARAMETERS depth = pp[0];
    for (UINT i = 1; i < heads; ++i)
    {
        depth.BackBufferWidth = std::max(depth.BackBufferWidth, pp[i].BackBufferWidth);
        depth.BackBufferHeight = std::max(depth.BackBufferHeight, pp[i].BackBufferHeight);
    }
    return depth;
}

// Validation comes first, so a bad record fails before a context exists. The context precedes the
// swap chains, which may need its window, and these precede the state setup, which binds the first
// back buffer.
HRESULT Device::Initialise(D3DPRESENT_PARAMETERS* pp, UINT heads)
{
    std::vector<SDL_Window*> windows;
    HRESULT hr = ValidateHeads(pp, heads, windows);
    if (FAILED(hr)) return hr;
    // The context is made for the first head's window. Where a head has no window, the context's
    // own window stands in for it below.
    m_gl = GLContext::Create(windows[0], int(pp[0].BackBufferWidth), int(pp[0].BackBufferHeight));
    if (!m_gl) return D3DERR_NOTAVAILABLE;
    if (windows[0] && !pp[0].Windowed) SDL_SetWindowFullscreen(windows[0], SDL_WINDOW_FULLSCREEN_DESKTOP);
    for (UINT i = 1; i < heads; ++i)
        PlaceHead(windows[i], i, pp[i].Windowed != FALSE);
    // The chains are stored in head order, so a swap chain index given to GetSwapChain,
    // GetBackBuffer or GetDisplayMode is the head number. The device keeps these chains itself and
    // gives them up with ReleasePrivate.
    for (UINT i = 0; i < heads; ++i)
        m_swapChains.push_back(new SwapChain(this, false, pp[i], windows[i] ? windows[i] : m_gl->Window()));
    // This sets m_hasAutoDepth, which the default states depend on, and m_autoDepth, which is
    // bound after them. The three calls must stay in this order.
    MakeAutoDepth(DepthPresentation(pp, heads));
    SetDefaultStates(m_state, m_hasAutoDepth);
    ResetTargetsAndViewport();
    m_state.softwareVertexProcessing = (m_creation.BehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    return D3D_OK;
}

// Replaces the automatic depth buffer, or just drops it when the record does not ask for one. The
// state record goes on naming the old surface until ResetTargetsAndViewport runs, so that call has
// to follow.
void Device::MakeAutoDepth(const D3DPRESENT_PARAMETERS& pp)
{
    if (m_autoDepth)
    {
        m_autoDepth->ReleasePrivate();
        m_autoDepth = nullptr;
    }
    m_hasAutoDepth = pp.EnableAutoDepthStencil != FALSE;
    m_autoDepthFormat = pp.AutoDepthStencilFormat;
    if (!m_hasAutoDepth) return;
    // Size and sample type are those of the back buffer record, so that the surface can be used
    // together with the back buffer.
    D3DSURFACE_DESC desc{pp.AutoDepthStencilFormat, D3DRTYPE_SURFACE,   D3DUSAGE_DEPTHSTENCIL,
                         D3DPOOL_DEFAULT,           pp.MultiSampleType, 0,
                         pp.BackBufferWidth,        pp.BackBufferHeight};
    m_autoDepth = new Surface(this, false, Surface::Kind::DepthStencil, desc, false);
}

// Binds head 0's back buffer as the first target, clears the further targets, and covers the whole
// buffer with viewport and scissor. It needs at least one swap chain. Without an automatic depth
// buffer m_autoDepth is null, which leaves depth unbound.
void Device::ResetTargetsAndViewport()
{
    Surface* back = m_swapChains[0]->BackBuffer();
    m_state.renderTargets[0].Reset(back);
    for (UINT i = 1; i < kMaxRenderTargets; ++i)
        m_state.renderTargets[i].Reset(nullptr);
    m_state.depthStencil.Reset(m_autoDepth);
    m_state.viewport = D3DVIEWPORT9{0, 0, back->Desc().Width, back->Desc().Height, 0.0f, 1.0f};
    m_state.scissor = RECT{0, 0, LONG(back->Desc().Width), LONG(back->Desc().Height)};
    // Marking every group dirty makes the next draw set up everything again, whatever was bound
    // before.
    m_state.dirty = kDirtyAll;
}

Device::~Device()
{
    // Bindings first: they may hold the last references of resources.
    for (auto& texture : m_state.textures)
        texture.Reset(nullptr);
    // The targets go before the swap chains and the automatic depth buffer are given up below,
    // because they may refer to those very surfaces.
    for (auto& target : m_state.renderTargets)
        target.Reset(nullptr);
    m_state.depthStencil.Reset(nullptr);
    m_state.declaration.Reset(nullptr);
    for (auto& stream : m_state.streams)
        stream.buffer.Reset(nullptr);
    m_state.indices.Reset(nullptr);
    m_state.vertexShader.Reset(nullptr);
    for (SwapChain* chain : m_swapChains)
        chain->ReleasePrivate();
    m_swapChains.clear();
    if (m_autoDepth) m_autoDepth->ReleasePrivate();
    if (m_gl)
    {
        // GL names can be deleted only while the context is current. If it cannot be made current,
        // the deletions are skipped and the context is destroyed regardless.
        if (AcquireGL())
        {
            DestroyGLObjects();
            // Flushing comes after the device's own objects and the bindings are gone, so that
            // names queued along the way are deleted while the context still exists.
            FlushGarbage();
            m_gl->Unbind();
        }
        m_gl.reset();
    }
    // The Direct3D object is given up last, after everything that was made through this device has
    // been dropped.
    m_d3d.Reset();
}

// Takes one presentation record per head and returns the device to its starting state at the new
// size. Everything is validated on copies, so a refused Reset leaves the swap chains, the bindings
// and the caller's records as they were.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* presentation)
{
    if (!presentation) return D3DERR_INVALIDCALL;
    {
        // The scene flag is written under this mutex by BeginScene and EndScene, so it is read
        // under it too. The block ends here because the GL scope further down locks the same
        // mutex, which is not recursive.
        std::lock_guard<std::mutex> guard(m_glMutex);
        if (m_inScene) return D3DERR_INVALIDCALL;
    }
    const UINT heads = UINT(m_swapChains.size());
    std::vector<D3DPRESENT_PARAMETERS> pps(presentation, presentation + heads);
    std::vector<SDL_Window*> windows;
    HRESULT hr = ValidateHeads(pps.data(), heads, windows);
    if (FAILED(hr)) return hr;
    D3DPRESENT_PARAMETERS& pp = pps[0];
    SDL_Window* window = windows[0] ? windows[0] : m_gl->Window();
    // A window that the context made itself follows the back buffer size. A window supplied by the
    // application keeps the size the application gave it.
    if (m_gl->OwnsWindow() && window == m_gl->Window())
        SDL_SetWindowSize(window, int(pp.BackBufferWidth), int(pp.BackBufferHeight));
    // The exact opposite of the test above: an application window changes only its fullscreen
    // mode.
    if (!m_gl->OwnsWindow() || window != m_gl->Window())
    {
        bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        // The negation turns the BOOL into the wanted fullscreen state, so SDL is called only when
        // that differs from the present one.
        if (!pp.Windowed != fullscreen)
            SDL_SetWindowFullscreen(window, pp.Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    for (UINT i = 1; i < heads; ++i)
        PlaceHead(windows[i], i, pps[i].Windowed != FALSE);
    {
        // The context stays with this thread while the surfaces are rebuilt, and other threads
        // that want it wait until the block ends.
        GLScope scope(*this);
        m_swapChains[0]->Resize(pp, window);
        for (UINT i = 1; i < heads; ++i)
            m_swapChains[i]->Resize(pps[i], windows[i]);
        MakeAutoDepth(DepthPresentation(pps.data(), heads));
    }
    // The same order as in Initialise: the depth buffer has just been remade, so its flag and
    // surface are current here.
    SetDefaultStates(m_state, m_hasAutoDepth);
    ResetTargetsAndViewport();
    // The remaining bindings are cleared without setting dirty bits, since ResetTargetsAndViewport
    // has already marked every group.
    for (auto& texture : m_state.textures)
        texture.Reset(nullptr);
    for (auto& stream : m_state.streams)
    {
        stream.buffer.Reset(nullptr);
        stream.offset = stream.stride = 0;
    }
    m_state.indices.Reset(nullptr);
    m_state.declaration.Reset(nullptr);
    m_state.vertexShader.Reset(nullptr);
    m_state.fvf = 0;
    // A successful Reset ends a simulated loss, whichever of its two stages it had reached.
    m_lossState = 0;
    // Only now does the caller see the completed records, with the zero sizes and unknown formats
    // replaced.
    std::copy(pps.begin(), pps.end(), presentation);
    if (pl_D3D9GetOptions().logLevel >= 1)
        pl_Log("D3D9: device reset to %ux%u %s", pp.BackBufferWidth, pp.BackBufferHeight,
               pl_D3DFormatName(pp.BackBufferFormat));
    return D3D_OK;
}

void Device::SimulateLoss(unsigned lostCalls)
{
    m_lostCalls = lostCalls;
    m_lossState = 1;
}

// The loss state is 0 for normal, 1 for lost and 2 for waiting for Reset. With a count of 2, the
// first call reports lost and leaves 1, the second reports lost and moves to state 2, and the
// third reports not reset, as do later calls until Reset. A count of 0 still gives one lost
// report.
HRESULT Device::TestCooperativeLevel()
{
    int state = m_lossState;
    if (state == 1)
    {
        unsigned left = m_lostCalls;
        if (left > 0) m_lostCalls = left - 1;
        if (left <= 1) m_lossState = 2;
        return D3DERR_DEVICELOST;
    }
    return state == 2 ? D3DERR_DEVICENOTRESET : D3D_OK;
}

UINT Device::GetAvailableTextureMem()
{
    // GL does not tell; report a fixed budget of 512 MB less what our textures hold, in whole MB
    // as drivers do.
    constexpr int64_t kBudget = int64_t(512) << 20;
    // The sum is signed, so holding more than the budget gives a negative rest, which is raised to
    // 16 MB. With 100.5 MB held, 411.5 MB remain, and clearing the low 20 bits reports 411 MB.
    int64_t left = std::max<int64_t>(kBudget - m_textureBytes.load(), int64_t(16) << 20);
    return UINT(left & ~int64_t(0xFFFFF));
}

HRESULT Device::GetDirect3D(IDirect3D9** direct3d)
{
    if (!direct3d) return D3DERR_INVALIDCALL;
    *direct3d = m_d3d.Get();
    // By COM rules a returned interface carries a reference of its own, which the caller must
    // release. The other getters of objects in this class do the same.
    m_d3d->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain >= m_swapChains.size()) return D3DERR_INVALIDCALL;
    return m_swapChains[swapChain]->GetDisplayMode(mode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (!parameters) return D3DERR_INVALIDCALL;
    *parameters = m_creation;
    return D3D_OK;
}

// The new chain belongs to the caller and does not join m_swapChains. Present, GetSwapChain and
// Reset of the device therefore do not reach it.
HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* presentation,
                                          IDirect3DSwapChain9** swapChain)
{
    if (!presentation || !swapChain) return D3DERR_INVALIDCALL;
    *swapChain = nullptr;
    // Validation fills in defaults, so it works on a copy, and the caller's record is updated only
    // once the request is accepted.
    D3DPRESENT_PARAMETERS pp = *presentation;
    SDL_Window* window = nullptr;
    HRESULT hr = ValidatePresentation(pp, window);
    if (FAILED(hr)) return hr;
    *presentation = pp;
    return Hand<IDirect3DSwapChain9>(new SwapChain(this, true, pp, window ? window : m_gl->Window()),
                                     swapChain);
}

HRESULT Device::GetSwapChain(UINT swapChain, IDirect3DSwapChain9** out)
{
    if (!out || swapChain >= m_swapChains.size()) return D3DERR_INVALIDCALL;
    *out = m_swapChains[swapChain];
    (*out)->AddRef();
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const VN_RGNDATA* dirtyRegion)
{
    // Both stages of a simulated loss answer lost here; only TestCooperativeLevel tells when a
    // Reset is due.
    if (m_lossState != 0) return D3DERR_DEVICELOST;
    // Every head is presented, each into its own window.
    HRESULT result = m_swapChains[0]->Present(sourceRect, destRect, destWindowOverride, dirtyRegion, 0);
    // A failing head does not stop the following ones, and the first error is the one returned.
    // The override window applies to head 0 alone, as the further heads must keep their separate
    // windows.
    for (size_t i = 1; i < m_swapChains.size(); ++i)
    {
        const HRESULT hr = m_swapChains[i]->Present(sourceRect, destRect, nullptr, dirtyRegion, 0);
        if (SUCCEEDED(result) && FAILED(hr)) result = hr;
    }
    return result;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** surface)
{
    if (!surface || swapChain >= m_swapChains.size()) return D3DERR_INVALIDCALL;
    return m_swapChains[swapChain]->GetBackBuffer(backBuffer, type, surface);
}

// ---- Resources -------------------------------------------------------------------------------

namespace
{
// Checks shared by the three texture kinds; levels 0 becomes the full chain.
HRESULT CheckTexture(const D3DCAPS9& caps, UINT width, UINT height, UINT depth, UINT& levels, DWORD usage,
                     D3DFORMAT format, D3DPOOL pool, D3DRESOURCETYPE type)
{
    const FormatInfo* info = FindFormat(format);
    if (!info || width == 0 || height == 0 || depth == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    // Scratch textures cannot be bound (SetTexture refuses them), so they may have formats that GL
    // cannot sample. Depth formats are refused in every pool.
    if (info->depthBits || (pool != D3DPOOL_SCRATCH && (!info->texture || !info->internal)))
        return D3DERR_INVALIDCALL;
    if (info->block && type == D3DRTYPE_VOLUMETEXTURE) return D3DERR_INVALIDCALL;
    // Rendering needs a texture in the default pool and a format marked as renderable.
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || !info->renderTarget))
        return D3DERR_INVALIDCALL;
    // Direct3D does not allow a managed resource to be dynamic. The two buffer kinds below apply
    // the same rule.
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    // Size limits concern the device, so scratch textures are exempt from them and from the
    // power-of-two rule.
    if (pool != D3DPOOL_SCRATCH)
    {
        UINT largest = type == D3DRTYPE_VOLUMETEXTURE ? caps.MaxVolumeExtent : caps.MaxTextureWidth;
        if (width > largest || height > largest || depth > largest) return D3DERR_INVALIDCALL;
        // Each texture kind has its own power-of-two capability bit. Flat and cube textures arrive
        // with depth 1, which counts as a power of two and so never fails the test.
        DWORD pow2 = type == D3DRTYPE_CUBETEXTURE     ? D3DPTEXTURECAPS_CUBEMAP_POW2
                     : type == D3DRTYPE_VOLUMETEXTURE ? D3DPTEXTURECAPS_VOLUMEMAP_POW2
                                                      : D3DPTEXTURECAPS_POW2;
        if ((caps.TextureCaps & pow2) && (!IsPow2(width) || !IsPow2(height) || !IsPow2(depth)))
            return D3DERR_INVALIDCALL;
    }
    UINT full = FullChainLevels(width, height, depth);
    // With generated mipmaps the caller may ask for 0 or 1 levels and gets 1. This must happen
    // before the test for 0 below, which would turn the request into a full chain.
    if (usage & D3DUSAGE_AUTOGENMIPMAP)
    {
        if (levels > 1 || pool == D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
        levels = 1;
    }
    // The count is a reference, so the creating method passes the resolved number on to the
    // constructor. A 256 x 64 texture asked for with 0 levels gets 9, down to 1 x 1.
    if (levels == 0) levels = full;
    if (levels > full) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Callers read the code to learn which memory ran out: the default pool stands for video memory,
// and the other pools for system memory.
HRESULT OutOfMemory(D3DPOOL pool)
{
    return pool == D3DPOOL_DEFAULT ? D3DERR_OUTOFVIDEOMEMORY : E_OUTOFMEMORY;
}
} // namespace

// The out pointer is cleared before the checks, so a failed call leaves null rather than an old
// value. The other creation methods with an out pointer for a resource keep to this as well.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = CheckTexture(m_caps, width, height, 1, levels, usage, format, pool, D3DRTYPE_TEXTURE);
    if (FAILED(hr)) return hr;
    // A failed allocation in the constructor is turned into a result code, because callers of a
    // COM interface expect an HRESULT and not an exception.
    try
    {
        return Hand<IDirect3DTexture9>(new Texture(this, width, height, levels, usage, format, pool),
                                       texture);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory(pool);
    }
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                    HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Direct3D 9 has no volume render targets, so the flag is refused before the shared checks,
    // which would accept it in the default pool.
    if (usage & D3DUSAGE_RENDERTARGET) return D3DERR_INVALIDCALL;
    HRESULT hr =
        CheckTexture(m_caps, width, height, depth, levels, usage, format, pool, D3DRTYPE_VOLUMETEXTURE);
    if (FAILED(hr)) return hr;
    try
    {
        return Hand<IDirect3DVolumeTexture9>(
            new VolumeTexture(this, width, height, depth, levels, usage, format, pool), texture);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory(pool);
    }
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A cube face is square, so the edge serves as width and height, and the depth of 1 leaves the
    // depth limits without effect.
    HRESULT hr = CheckTexture(m_caps, edge, edge, 1, levels, usage, format, pool, D3DRTYPE_CUBETEXTURE);
    if (FAILED(hr)) return hr;
    try
    {
        return Hand<IDirect3DCubeTexture9>(new CubeTexture(this, edge, levels, usage, format, pool), texture);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory(pool);
    }
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // A buffer with a vertex format must hold at least one whole vertex: position and diffuse
    // colour take 16 bytes, so a length of 12 is refused. Format 0 means the layout comes from
    // elsewhere and skips that test.
    if (length == 0 || pool > D3DPOOL_SCRATCH || (fvf && length < FVFVertexSize(fvf)) ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    try
    {
        return Hand<IDirect3DVertexBuffer9>(new VertexBuffer(this, length, usage, fvf, pool), buffer);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory(pool);
    }
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Indices are 16 or 32 bits wide; any other format code is refused.
    if (length == 0 || pool > D3DPOOL_SCRATCH || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    try
    {
        return Hand<IDirect3DIndexBuffer9>(new IndexBuffer(this, length, usage, format, pool), buffer);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory(pool);
    }
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                   DWORD, BOOL lockable, IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (!info || !info->renderTarget || width == 0 || height == 0 || width > m_caps.MaxTextureWidth ||
        height > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // The format has passed its own check by now, so this asks only whether it can be
    // multisampled. Surfaces without multisampling skip the query.
    if (samples != D3DMULTISAMPLE_NONE &&
        FAILED(m_d3d->CheckDeviceMultiSampleType(m_creation.AdapterOrdinal, m_creation.DeviceType, format,
                                                 TRUE, samples, nullptr)))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, samples, 0, width,
                         height};
    return Hand<IDirect3DSurface9>(
        new Surface(this, true, Surface::Kind::RenderTarget, desc, lockable != FALSE), surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE samples, DWORD, BOOL,
                                          IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!IsDepthFormat(format) || width == 0 || height == 0 || width > m_caps.MaxTextureWidth ||
        height > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, samples, 0, width,
                         height};
    // The last argument is the lockable flag, so depth surfaces made here are not lockable.
    return Hand<IDirect3DSurface9>(new Surface(this, true, Surface::Kind::DepthStencil, desc, false),
                                   surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    // Plain surfaces may live in the default, system or scratch pool, but not in the managed one,
    // as Direct3D rules. Depth formats have their own creation method.
    if (!info || info->depthBits || width == 0 || height == 0 || pool == D3DPOOL_MANAGED ||
        pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    try
    {
        return Hand<IDirect3DSurface9>(new Surface(this, true, Surface::Kind::Plain, desc, true), surface);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory(pool);
    }
}

// ---- State -------------------------------------------------------------------------------------

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    // Target 0 must always be set, so null is refused there; on the other indices null unbinds the
    // target.
    if (index >= m_caps.NumSimultaneousRTs || (index == 0 && !surface)) return D3DERR_INVALIDCALL;
    Surface* s = surface ? ToSurface(surface) : nullptr;
    // The usage flag decides, not the surface kind, so any surface of ours that carries the render
    // target usage can be bound.
    if (surface && (!s || !(s->Desc().Usage & D3DUSAGE_RENDERTARGET))) return D3DERR_INVALIDCALL;
    m_state.renderTargets[index].Reset(s);
    if (index == 0)
    {
        // Direct3D sets the viewport (and the scissor) to the whole new target.
        m_state.viewport = D3DVIEWPORT9{0, 0, s->Desc().Width, s->Desc().Height, 0.0f, 1.0f};
        m_state.scissor = RECT{0, 0, LONG(s->Desc().Width), LONG(s->Desc().Height)};
    }
    m_state.dirty |= kDirtyTargets | kDirtyViewport;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    // An empty slot is reported as not found, with null stored in the out pointer.
    if (!surface || index >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
    *surface = m_state.renderTargets[index].Get();
    if (!*surface) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* s = surface ? ToSurface(surface) : nullptr;
    // Null is valid and leaves drawing without a depth buffer. A surface that is not ours, or not
    // of the depth kind, is refused and the old binding stays.
    if (surface && (!s || s->GetKind() != Surface::Kind::DepthStencil)) return D3DERR_INVALIDCALL;
    m_state.depthStencil.Reset(s);
    m_state.dirty |= kDirtyTargets;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = m_state.depthStencil.Get();
    if (!*surface) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport) return D3DERR_INVALIDCALL;
    Surface* target = m_state.renderTargets[0].Get();
    // The sums are made in 64 bits because they could wrap in 32: X = 0xFFFFFFFF with Width = 2
    // would give 1 and pass as inside the target.
    if (viewport->Width == 0 || viewport->Height == 0 ||
        (target && (uint64_t(viewport->X) + viewport->Width > target->Desc().Width ||
                    uint64_t(viewport->Y) + viewport->Height > target->Desc().Height)))
        return D3DERR_INVALIDCALL;
    m_state.viewport = *viewport;
    m_state.dirty |= kDirtyViewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect)
{
    if (!rect) return D3DERR_INVALIDCALL;
    m_state.scissor = *rect;
    // The scissor has no dirty bit of its own; it shares the one of the viewport.
    m_state.dirty |= kDirtyViewport;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = m_state.scissor;
    return D3D_OK;
}

namespace
{
// Maps a transform code to its matrix in the state record, or null for a code without one, which
// the three callers report as an invalid call.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type)
{
    if (type == D3DTS_VIEW) return &state.view;
    if (type == D3DTS_PROJECTION) return &state.projection;
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
        return &state.textureMatrices[type - D3DTS_TEXTURE0];
    // World matrices start at code 256: 256 is the ordinary world matrix, and 257 is world[1],
    // used for vertex blending.
    if (DWORD(type) >= 256 && DWORD(type) < 256 + kMaxWorldMatrices) return &state.world[DWORD(type) - 256];
    return nullptr;
}
} // namespace

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(m_state, type);
    if (!matrix || !slot) return D3DERR_INVALIDCALL;
    // Setting an equal matrix leaves the dirty bits alone and so spares the next draw the work.
    // The comparison is bitwise, so 0.0 against -0.0 counts as a change, which costs an update but
    // no correctness.
    if (memcmp(slot, matrix, sizeof *slot) == 0) return D3D_OK;
    *slot = *matrix;
    m_state.dirty |= TransformDirtyBit(type);
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(m_state, type);
    if (!matrix || !slot) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(m_state, type);
    if (!matrix || !slot) return D3DERR_INVALIDCALL;
    // The new matrix applies first: M = matrix x M, in Direct3D's row-vector convention.
    *slot = MatrixMultiply(*matrix, *slot);
    m_state.dirty |= TransformDirtyBit(type);
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    m_state.material = *material;
    // The material has no dirty bit of its own and travels with the lights.
    m_state.dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return D3D_OK;
}

// Stores the light without enabling it. Lights are kept by index in a map, so indices may be large
// and need not be consecutive.
HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    m_state.lights[index] = *light;
    m_state.dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light)
{
    auto it = m_state.lights.find(index);
    if (!light || it == m_state.lights.end()) return D3DERR_INVALIDCALL;
    *light = it->second;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    if (!m_state.lights.count(index))
    {
        // Direct3D enables a light never set with the default light: white directional along +z.
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        m_state.lights[index] = light;
    }
    // The enabled flag is kept apart from the light itself, so switching a light off keeps its
    // values for the next time.
    m_state.lightEnabled[index] = enable != FALSE;
    m_state.dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    // An index that was never set or enabled is an error, while a light that was set but never
    // enabled reads as FALSE.
    if (!enable || !m_state.lights.count(index)) return D3DERR_INVALIDCALL;
    auto it = m_state.lightEnabled.find(index);
    *enable = it != m_state.lightEnabled.end() && it->second ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    if (!plane || index >= kMaxClipPlanes) return D3DERR_INVALIDCALL;
    // The size comes from the stored plane, so the caller's array must hold as many floats as
    // that.
    memcpy(m_state.clipPlanes[index], plane, sizeof m_state.clipPlanes[index]);
    m_state.dirty |= kDirtyClipPlanes;
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (!plane || index >= kMaxClipPlanes) return D3DERR_INVALIDCALL;
    memcpy(plane, m_state.clipPlanes[index], sizeof m_state.clipPlanes[index]);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The cast to unsigned makes a negative code large, so this one comparison covers both ends of
    // the array.
    if (DWORD(state) >= VN_D3DRS_COUNT) return D3DERR_INVALIDCALL;
    if (m_state.renderStates[state] == value) return D3D_OK;
    m_state.renderStates[state] = value;
    // Each change marks the render states; those that IsRenderValueState picks out mark a second
    // group too, so a change of the others leaves that group as it is.
    m_state.dirty |= kDirtyRenderStates | (IsRenderValueState(state) ? kDirtyRenderValues : 0u);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || DWORD(state) >= VN_D3DRS_COUNT) return D3DERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
    TextureBase* t = texture ? ToTexture(texture) : nullptr;
    // System memory and scratch textures exist for the CPU side only and cannot be sampled, so
    // binding one is refused.
    if (texture && (!t || t->Pool() == D3DPOOL_SCRATCH || t->Pool() == D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    // Binding the same texture again keeps the reference and marks nothing dirty.
    if (m_state.textures[stage].Get() == t) return D3D_OK;
    m_state.textures[stage].Reset(t);
    m_state.dirty |= kDirtyTextures;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (!texture || stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
    TextureBase* t = m_state.textures[stage].Get();
    *texture = t ? t->Interface() : nullptr;
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Stage states are limited by kMaxStages, but textures and sampler states by kMaxSamplers, so
    // a valid sampler index need not be a valid stage.
    if (stage >= kMaxStages || DWORD(type) >= VN_D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    if (m_state.stageStates[stage][type] == value) return D3D_OK;
    m_state.stageStates[stage][type] = value;
    m_state.dirty |= kDirtyStages;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!value || stage >= kMaxStages || DWORD(type) >= VN_D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kMaxSamplers || DWORD(type) >= VN_D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    if (m_state.samplerStates[sampler][type] == value) return D3D_OK;
    m_state.samplerStates[sampler][type] = value;
    m_state.dirty |= kDirtySamplers;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!value || sampler >= kMaxSamplers || DWORD(type) >= VN_D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    *value = m_state.samplerStates[sampler][type];
    return D3D_OK;
}

// Answers one pass for whatever states are set; the state record is not examined.
HRESULT Device::ValidateDevice(DWORD* passes)
{
    if (!passes) return D3DERR_INVALIDCALL;
    *passes = 1;
    return D3D_OK;
}

HRESULT Device::SetSoftwareVertexProcessing(BOOL software)
{
    // Only meaningful on a mixed device; both kinds draw the same way here.
    m_state.softwareVertexProcessing = software;
    return D3D_OK;
}

// Copies the caller's elements up to and including the end marker, whose stream number is 0xFF.
// The declaration owns that copy, so the caller's array may go away afterwards.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl)
{
    if (!elements || !decl) return D3DERR_INVALIDCALL;
    *decl = nullptr;
    std::vector<D3DVERTEXELEMENT9> copy;
    for (UINT i = 0;; ++i)
    {
        // A list without an end marker is refused at this bound instead of being read on past its
        // end.
        if (i >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
        copy.push_back(elements[i]);
        if (elements[i].Stream == 0xFF) break;
    }
    VertexLayout layout;
    // The layout is worked out before the object is made, so elements that cannot be laid out fail
    // with nothing to undo.
    if (!LayoutFromElements(copy.data(), layout)) return D3DERR_INVALIDCALL;
    return Hand<IDirect3DVertexDeclaration9>(new VertexDeclaration(this, std::move(copy), std::move(layout)),
                                             decl);
}

// A declaration and an FVF code replace each other: this clears the code, and SetFVF clears the
// declaration, so the vertex layout has one source at a time.
HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* decl)
{
    VertexDeclaration* d = decl ? dynamic_cast<VertexDeclaration*>(decl) : nullptr;
    if (decl && !d) return D3DERR_INVALIDCALL;
    m_state.declaration.Reset(d);
    m_state.fvf = 0;
    m_state.dirty |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** decl)
{
    if (!decl) return D3DERR_INVALIDCALL;
    *decl = m_state.declaration.Get();
    if (*decl) (*decl)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    // A code for which no vertex size results is refused. Code 0 is accepted and leaves neither an
    // FVF nor a declaration set.
    if (fvf && FVFVertexSize(fvf) == 0) return D3DERR_INVALIDCALL;
    m_state.fvf = fvf;
    m_state.declaration.Reset(nullptr);
    m_state.dirty |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = m_state.fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // The stride is checked against the reported capability before anything is stored, so a
    // refused call keeps the old binding complete.
    if (stream >= kMaxStreams || stride > m_caps.MaxStreamStride) return D3DERR_INVALIDCALL;
    VertexBuffer* b = buffer ? dynamic_cast<VertexBuffer*>(buffer) : nullptr;
    if (buffer && !b) return D3DERR_INVALIDCALL;
    // A null buffer unbinds the stream; offset and stride are stored all the same and come back
    // from GetStreamSource.
    m_state.streams[stream].buffer.Reset(b);
    m_state.streams[stream].offset = offset;
    m_state.streams[stream].stride = stride;
    m_state.dirty |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (!buffer || !offset || !stride || stream >= kMaxStreams) return D3DERR_INVALIDCALL;
    *buffer = m_state.streams[stream].buffer.Get();
    if (*buffer) (*buffer)->AddRef();
    *offset = m_state.streams[stream].offset;
    *stride = m_state.streams[stream].stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    IndexBuffer* b = buffer ? dynamic_cast<IndexBuffer*>(buffer) : nullptr;
    if (buffer && !b) return D3DERR_INVALIDCALL;
    m_state.indices.Reset(b);
    m_state.dirty |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = m_state.indices.Get();
    if (*buffer) (*buffer)->AddRef();
    return D3D_OK;
}

// ---- Scene bracket and GL ownership -----------------------------------------------------------

bool Device::AcquireGL()
{
    // Ownership is counted per thread. BeginScene takes the depth to 1, a GLScope inside the scene
    // to 2 and back to 1, and the context stays current until EndScene brings it to 0. Other
    // threads sleep here until then.
    std::unique_lock<std::mutex> lock(m_glMutex);
    std::thread::id me = std::this_thread::get_id();
    m_glReleased.wait(lock, [&] { return m_glDepth == 0 || m_glOwner == me; });
    if (m_glDepth == 0)
    {
        // On failure the depth is still 0, so the context remains free and the caller must not
        // release it.
        if (!m_gl->MakeCurrent()) return false;
        m_glOwner = me;
        m_glDepth = 1;
        // The owner is recorded, so other threads wait even without the lock. The work below runs
        // unlocked because the mutex is not recursive, and a nested acquire or release from there
        // would otherwise deadlock.
        lock.unlock();
        // This needs a current context, so the device's GL objects are made on the first acquire
        // rather than in Initialise. Names queued by other threads meanwhile are deleted here too.
        if (!m_glReady) InitGLObjects();
        FlushGarbage();
        InvalidateGLState();
        return true;
    }
    ++m_glDepth;
    return true;
}

void Device::ReleaseGL()
{
    std::lock_guard<std::mutex> lock(m_glMutex);
    // A release by a thread that does not own the context, or with nothing acquired, has no
    // effect.
    if (m_glDepth == 0 || m_glOwner != std::this_thread::get_id()) return;
    if (--m_glDepth == 0)
    {
        // A GL context can be current on one thread at a time, so it is unbound here before the
        // waiting threads are woken to claim it.
        m_gl->Unbind();
        m_glOwner = std::thread::id();
        m_glReleased.notify_all();
    }
}

// The result of the acquire is kept so that the destructor gives back only what was taken.
Device::GLScope::GLScope(Device& device) : m_device(device), m_ok(device.AcquireGL()) {}

Device::GLScope::~GLScope()
{
    if (m_ok) m_device.ReleaseGL();
}

HRESULT Device::BeginScene()
{
    {
        // The lock is dropped at the end of this block because AcquireGL takes the same mutex.
        std::lock_guard<std::mutex> lock(m_glMutex);
        // A second BeginScene by the owner is ignored.
        if (m_inScene && m_glOwner == std::this_thread::get_id()) return D3D_OK;
    }
    if (!AcquireGL()) // another thread's scene: wait for its EndScene
        return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(m_glMutex);
    // The acquire is kept until EndScene, so the thread that begins a scene owns the context
    // throughout and has to be the one to end it.
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    {
        std::lock_guard<std::mutex> lock(m_glMutex);
        if (!m_inScene || m_glOwner != std::this_thread::get_id()) return D3DERR_INVALIDCALL;
        // The flag is cleared while this thread still owns the context. After ReleaseGL another
        // thread could begin its scene, and clearing it then would wipe out that thread's flag.
        m_inScene = false;
    }
    ReleaseGL();
    return D3D_OK;
}

// Lets any thread drop a GL object without holding the context: the name waits in a list until an
// acquiring thread flushes it. Name 0 means no object in GL and is ignored.
void Device::DeferDelete(GLenum kind, GLuint name)
{
    if (!name) return;
    std::lock_guard<std::mutex> lock(m_garbageLock);
    m_garbage.emplace_back(kind, name);
}

// Must run with the context current on this thread, as it is in AcquireGL and in the destructor.
void Device::FlushGarbage()
{
    std::vector<std::pair<GLenum, GLuint>> garbage;
    {
        std::lock_guard<std::mutex> lock(m_garbageLock);
        // The list is swapped out so that the lock is not held during the GL calls. Names queued
        // meanwhile wait for the next flush.
        garbage.swap(m_garbage);
    }
    for (auto [kind, name] : garbage)
    {
        // The kind passed to DeferDelete picks the delete call. A new kind of object needs a case
        // here, since unknown kinds are dropped without a message.
        switch (kind)
        {
        case GL_TEXTURE: glDeleteTextures(1, &name); break;
        case GL_RENDERBUFFER: glDeleteRenderbuffers(1, &name); break;
        case GL_BUFFER: glDeleteBuffers(1, &name); break;
        case GL_FRAMEBUFFER: glDeleteFramebuffers(1, &name); break;
        case GL_PROGRAM: glDeleteProgram(name); break;
        default: break;
        }
    }
}

// Drops the cached framebuffers that have this name in the first or fourth part of their key. GL
// may give a deleted name to a new object, and a stale entry would then be found for it.
void Device::ForgetFramebuffers(GLuint name)
{
    std::vector<GLuint> dead;
    {
        std::lock_guard<std::mutex> lock(m_framebufferLock);
        for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();)
        {
            const auto& key = it->first;
            if (std::get<0>(key) == name || std::get<3>(key) == name)
            {
                dead.push_back(it->second);
                // Erasing invalidates the iterator, so the loop goes on from the one that erase
                // returns.
                it = m_framebuffers.erase(it);
            }
            else
                ++it;
        }
    }
    // The deletions are queued after the framebuffer lock is released, so this function never
    // holds it together with the garbage lock.
    for (GLuint framebuffer : dead)
        DeferDelete(GL_FRAMEBUFFER, framebuffer);
}
} // namespace vn_d3d9

void pl_D3D9SimulateDeviceLoss(IDirect3DDevice9* device, unsigned lostCalls)
{
    // A null pointer or a device of another implementation fails the cast, and the call does
    // nothing.
    if (auto* d = dynamic_cast<vn_d3d9::Device*>(device)) d->SimulateLoss(lostCalls);
}

uint64_t pl_D3D9DrawCount(IDirect3DDevice9* device)
{
    auto* d = dynamic_cast<vn_d3d9::Device*>(device);
    // A device that is not ours counts as having drawn nothing.
    return d ? d->DrawCalls() : 0;
}
