// SwapChain.cpp - back and front buffers and the presentation into a window: the back buffer is
// copied (resolved when multisampled) into the front image, which is drawn into the window flipped
// to GL's lower-left origin; windows without GL get the pixels through their SDL surface.
#include "d3d9/SwapChain.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "d3d9/Device.h"
#include "d3d9/Texture.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
// Keeps a back and a front render target and moves the picture from one to the other and on to a
// window. Present copies back to front, then shows the front image with a GL blit, or through
// SDL's window surface when the window has no GL. GetFrontBufferData reads that same front image
// into a CPU surface, falling back to the back buffer while m_frontValid is false. Both run inside
// a GLScope and call InvalidateGLState after changing bindings directly, so that the device does
// not rely on stale state.
SwapChain::SwapChain(Device* device, bool publicRef, const D3DPRESENT_PARAMETERS& presentation,
                     SDL_Window* window)
    : Object(device, publicRef), m_parameters(presentation), m_window(window)
{
    MakeSurfaces();
}

SwapChain::~SwapChain()
{
    DropSurfaces();
}

// Overwrites both pointers, so surfaces from an earlier call have to be dropped first. The pair is
// created without public references and held through private ones, which DropSurfaces gives back.
void SwapChain::MakeSurfaces()
{
    const D3DPRESENT_PARAMETERS& pp = m_parameters;
    D3DSURFACE_DESC desc{pp.BackBufferFormat, D3DRTYPE_SURFACE,   D3DUSAGE_RENDERTARGET,
                         D3DPOOL_DEFAULT,     pp.MultiSampleType, 0,
                         pp.BackBufferWidth,  pp.BackBufferHeight};
    m_back = new Surface(OwnerDevice(), false, Surface::Kind::RenderTarget, desc, true);
    // The front image is single-sampled whatever the back buffer is: the copy in Present then
    // resolves the samples, and glReadPixels, which cannot read a multisampled framebuffer, works
    // on the result.
    desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_front = new Surface(OwnerDevice(), false, Surface::Kind::RenderTarget, desc, true);
    m_frontValid = false;
}

void SwapChain::DropSurfaces()
{
    if (m_back) m_back->ReleasePrivate();
    if (m_front) m_front->ReleasePrivate();
    m_back = m_front = nullptr;
}

void SwapChain::Resize(const D3DPRESENT_PARAMETERS& presentation, SDL_Window* window)
{
    DropSurfaces();
    m_parameters = presentation;
    m_window = window;
    // Comes after the assignments because it takes size, format and sample type from m_parameters.
    // The old picture is not carried over, and the front image counts as empty until the next
    // Present.
    MakeSurfaces();
}

HRESULT SwapChain::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                           const VN_RGNDATA*, DWORD)
{
    Device* device = OwnerDevice();
    // The override applies to this call alone; m_window is unchanged.
    SDL_Window* window = destWindowOverride ? pl_SDLWindowFromHWND(destWindowOverride) : m_window;
    Device::GLScope scope(*device);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    GLint w = GLint(m_parameters.BackBufferWidth), h = GLint(m_parameters.BackBufferHeight);
    // The front image: what GetFrontBufferData reads and the window shows.
    GLuint backFbo = device->BindFramebuffer(GL_READ_FRAMEBUFFER, m_back, nullptr);
    GLuint frontFbo = device->BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_front, nullptr);
    // The scissor test also clips blits, so a rectangle left over from drawing would cut the
    // picture.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Copies the full size one to one, since GL requires equal rectangles when it resolves
    // samples. Cropping to sourceRect and scaling are left to the step from front image to window.
    glBlitNamedFramebuffer(backFbo, frontFbo, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_frontValid = true;

    RECT src = sourceRect ? *sourceRect : RECT{0, 0, w, h};
    // Keeps the source inside the back buffer: for 640x480, a rectangle from -10 to 700 across
    // becomes 0 to 640.
    src.left = std::clamp<LONG>(src.left, 0, w), src.right = std::clamp<LONG>(src.right, 0, w);
    src.top = std::clamp<LONG>(src.top, 0, h), src.bottom = std::clamp<LONG>(src.bottom, 0, h);
    // With no window at all both branches are skipped, and the call still succeeds with the front
    // image updated.
    if (window && IsGLWindow(window))
    {
        SDL_Window* previous = SDL_GL_GetCurrentWindow();
        SDL_GLContext context = SDL_GL_GetCurrentContext();
        // The context is moved only if another window holds it. On failure it goes back to the
        // previous window before returning.
        if (window != previous && SDL_GL_MakeCurrent(window, context) != 0)
        {
            pl_LogOnce("present:window", "D3D9: cannot present into that window: %s", SDL_GetError());
            SDL_GL_MakeCurrent(previous, context);
            device->InvalidateGLState();
            return D3DERR_INVALIDCALL;
        }
        // The whole picture fills the drawable the window really has.
        int ww = 0, wh = 0;
        CurrentDrawableSize(window, &ww, &wh);
        RECT dst = destRect ? *destRect : RECT{0, 0, ww, wh};
        // Every interval other than immediate becomes a swap interval of 1.
        SDL_GL_SetSwapInterval(m_parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Our rows run top first; the window's framebuffer runs bottom first.
        bool same = (src.right - src.left) == (dst.right - dst.left) &&
                    (src.bottom - src.top) == (dst.bottom - dst.top);
        // Giving the top edge as the larger y makes GL mirror the picture: in a window 480 high, a
        // target from top 100 to bottom 300 runs from y 380 down to 180. Equal sizes copy texels
        // exactly, and only a scaled picture is filtered.
        glBlitNamedFramebuffer(frontFbo, 0, src.left, src.top, src.right, src.bottom, dst.left, wh - dst.top,
                               dst.right, wh - dst.bottom, GL_COLOR_BUFFER_BIT,
                               same ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(window);
        // Restored only after the swap, which needs the target window to be current.
        if (window != previous && previous) SDL_GL_MakeCurrent(previous, context);
    }
    else if (window)
    {
        // Read first: SDL may make a GL context of its own current to serve a window surface.
        UINT sw = UINT(src.right - src.left), sh = UINT(src.bottom - src.top);
        // Four bytes per pixel also keep every row a multiple of 4, so GL's default pack alignment
        // adds no padding and the pitch of sw * 4 below is right.
        std::vector<uint8_t> pixels(size_t(sw) * sh * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frontFbo);
        glReadPixels(src.left, src.top, GLsizei(sw), GLsizei(sh), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        // The image borrows the vector's memory instead of copying it, so pixels has to outlive
        // it.
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), int(sw), int(sh), 32,
                                                                int(sw * 4), SDL_PIXELFORMAT_ARGB8888);
        bool shown = false;
        if (surface && image)
        {
            // Without this the alpha left in the back buffer would blend the picture with what the
            // window showed before.
            SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
            SDL_Rect target{0, 0, surface->w, surface->h};
            if (destRect)
                target = SDL_Rect{destRect->left, destRect->top, destRect->right - destRect->left,
                                  destRect->bottom - destRect->top};
            shown =
                SDL_BlitScaled(image, nullptr, surface, &target) == 0 && SDL_UpdateWindowSurface(window) == 0;
        }
        // Frees only the wrapper made above; the window surface belongs to SDL.
        if (image) SDL_FreeSurface(image);
        if (!shown)
            pl_LogOnce("present:surface", "D3D9: present into a window surface failed: %s", SDL_GetError());
        device->MakeContextCurrent();
    }
    device->InvalidateGLState();
    return D3D_OK;
}

HRESULT SwapChain::GetFrontBufferData(IDirect3DSurface9* destSurface)
{
    Surface* dest = destSurface ? ToSurface(destSurface) : nullptr;
    Subresource* cpu = dest ? dest->Cpu() : nullptr;
    // A null cpu covers a null destination too, so dest is not dereferenced in that case. The
    // format is fixed because the rows are copied below as four-byte BGRA pixels with no
    // conversion.
    if (!cpu || dest->Desc().Format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    Device* device = OwnerDevice();
    Device::GLScope scope(*device);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    // The surface stands for the screen: the window's pixels land at its position on it.
    int x = 0, y = 0;
    if (m_parameters.Windowed && m_window) SDL_GetWindowPosition(m_window, &x, &y);
    int w = int(m_parameters.BackBufferWidth), h = int(m_parameters.BackBufferHeight);
    // Clips the window to the destination. With x at -100, a width of 640 and a surface 1024 wide,
    // left is 0 and right is 540, and the read starts at left - x = 100 in the front image.
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + w, int(cpu->width)), bottom = std::min(y + h, int(cpu->height));
    // A window wholly outside the surface is a success that writes nothing. Pixels around a
    // visible window likewise keep their old contents.
    if (right <= left || bottom <= top) return D3D_OK;
    Surface* source = m_frontValid ? m_front : m_back;
    GLuint fbo = device->BindFramebuffer(GL_READ_FRAMEBUFFER, source, nullptr);
    std::vector<uint8_t> rows(size_t(right - left) * 4 * size_t(bottom - top));
    if (source->Samples())
    {
        // Only the back buffer can be multisampled, and only before the first present.
        GLuint resolved = 0, resolvedFbo = 0;
        // glReadPixels cannot read multisampled storage, so the samples are first resolved into a
        // temporary renderbuffer of the same size.
        glCreateRenderbuffers(1, &resolved);
        glNamedRenderbufferStorage(resolved, GL_RGBA8, w, h);
        glCreateFramebuffers(1, &resolvedFbo);
        glNamedFramebufferRenderbuffer(resolvedFbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
        glBlitNamedFramebuffer(fbo, resolvedFbo, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFbo);
        glReadPixels(left - x, top - y, right - left, bottom - top, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        glDeleteFramebuffers(1, &resolvedFbo);
        glDeleteRenderbuffers(1, &resolved);
    }
    else
        glReadPixels(left - x, top - y, right - left, bottom - top, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    // The rows read from GL are tightly packed while the destination has its own pitch, so each is
    // copied separately to its place on the screen image.
    for (int row = 0; row < bottom - top; ++row)
        memcpy(cpu->bytes.data() + size_t(top + row) * cpu->pitch + size_t(left) * 4,
               rows.data() + size_t(row) * size_t(right - left) * 4, size_t(right - left) * 4);
    // The bytes were written directly and not through a lock, so the change has to be recorded by
    // hand.
    cpu->MarkAllDirty();
    device->InvalidateGLState();
    return D3D_OK;
}

HRESULT SwapChain::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    // BackBufferCount only limits the accepted index: one surface serves them all, so with a count
    // of 2 both 0 and 1 return the same one.
    if (!surface || backBuffer >= m_parameters.BackBufferCount) return D3DERR_INVALIDCALL;
    *surface = m_back;
    // The caller receives a reference of its own and has to release it.
    m_back->AddRef();
    return D3D_OK;
}

HRESULT SwapChain::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    if (!mode) return D3DERR_INVALIDCALL;
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    SDL_DisplayMode current;
    // Display 0 stands in both when there is no window and when SDL reports a negative index for
    // it.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &current) != 0) return D3DERR_NOTAVAILABLE;
    // Only a 16-bit desktop is reported as R5G6B5; any other depth, 24 bits included, becomes
    // X8R8G8B8.
    D3DFORMAT format = SDL_BITSPERPIXEL(current.format) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    *mode = D3DDISPLAYMODE{UINT(current.w), UINT(current.h), UINT(current.refresh_rate), format};
    return D3D_OK;
}

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* presentation)
{
    if (!presentation) return D3DERR_INVALIDCALL;
    *presentation = m_parameters;
    return D3D_OK;
}
} // namespace vn_d3d9
