// SwapChain.h - a swap chain: the back buffer (our framebuffer in the Direct3D format), the front
// image last presented, and the presentation into a window.
#pragma once

#include <SDL.h>

#include "d3d9/Resource.h"

namespace vn_d3d9
{
class Surface;

// The drawable size of a window whose GL context is current, as the window system has it (SDL's
// figure when it cannot be asked).
void CurrentDrawableSize(SDL_Window* window, int* width, int* height);

class SwapChain final : public Object<IDirect3DSwapChain9>
{
public:
    // publicRef false for the device's own chains.
    SwapChain(Device* device, bool publicRef, const D3DPRESENT_PARAMETERS& presentation, SDL_Window* window);
    ~SwapChain() override;

    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const VN_RGNDATA* dirtyRegion, DWORD flags) override;
    HRESULT GetFrontBufferData(IDirect3DSurface9* destSurface) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* presentation) override;

    Surface* BackBuffer() const { return m_back; }
    SDL_Window* Window() const { return m_window; }
    const D3DPRESENT_PARAMETERS& Parameters() const { return m_parameters; }
    // Reset: new size and format; the surfaces are made again (callers holding the old back
    // buffer keep a valid but detached surface, as after a Direct3D reset).
    void Resize(const D3DPRESENT_PARAMETERS& presentation, SDL_Window* window);

private:
    void MakeSurfaces();
    void DropSurfaces();
    D3DPRESENT_PARAMETERS m_parameters;
    SDL_Window* m_window;
    Surface* m_back = nullptr; // private references
    Surface* m_front = nullptr;
    bool m_frontValid = false;
};
} // namespace vn_d3d9
