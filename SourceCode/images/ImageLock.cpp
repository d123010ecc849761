// ImageLock.cpp - the image lock (with the conversion of formats the canvas cannot address), the GDI
// view over a copy of the pixels, and the copy of a rectangle between images.
#include <algorithm>
#include <cstring>
#include <utility>

#include "d3dx9/D3DX9Tex.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "gdi/Dib.h"
#include "images/Draw.h"
#include "images/ImageDevice.h"
#include "images/ImageMgr.h"

// Gives access to an image's pixels and copies rectangles between images. Lock and Unlock bracket
// the access; a format that cannot be addressed directly is swapped for a 32-bit copy meanwhile
// and written back by Unlock. GetDC copies the pixels into a GDI bitmap and ReleaseDC copies them
// back on request, with vn_GdiView holding the state in between. BlitFrom picks the way to copy: a
// textured quad for the back buffer, GDI for stretching, and PixelCopy on two locked canvases for
// the rest. An image has at most one lock and one GDI view open at a time.
struct vn_GdiView
{
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ replaced = nullptr;
    uint32_t* bits = nullptr;
};

namespace
{
// The ranges rely on the numbering of D3DFORMAT: the first runs over A8R8G8B8, X8R8G8B8, R5G6B5,
// X1R5G5B5 and A1R5G5B5, the second over V8U8, L6V5U5 and X8L8V8U8. DXT1 and L8, for example, fall
// outside and are converted when the caller of Lock asks for it.
bool LockedDirectly(int format)
{
    return (format >= int(D3DFMT_A8R8G8B8) && format <= int(D3DFMT_A1R5G5B5)) ||
           (format >= int(D3DFMT_V8U8) && format <= int(D3DFMT_X8L8V8U8));
}

int64_t Bytes(const vn_Image* img)
{
    return int64_t(img->level0Bytes) + img->otherLevelBytes;
}

// D3DX converts between the two formats while copying, which serves both directions: into the
// 32-bit copy on locking and back on unlocking. With cube set only the given face is copied, and
// both pointers must really be cube textures, as the casts are unchecked. A surface that cannot be
// had gives D3DERR_INVALIDCALL.
HRESULT CopyLevel0(IDirect3DBaseTexture9* to, IDirect3DBaseTexture9* from, int face, bool cube)
{
    VN_ComPtr<IDirect3DSurface9> d, s;
    if (cube)
    {
        static_cast<IDirect3DCubeTexture9*>(to)->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, d.Out());
        static_cast<IDirect3DCubeTexture9*>(from)->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, s.Out());
    }
    else
    {
        static_cast<IDirect3DTexture9*>(to)->GetSurfaceLevel(0, d.Out());
        static_cast<IDirect3DTexture9*>(from)->GetSurfaceLevel(0, s.Out());
    }
    return d && s ? D3DXLoadSurfaceFromSurface(d.Get(), nullptr, nullptr, s.Get(), nullptr, nullptr,
                                               D3DX_FILTER_NONE, 0)
                  : D3DERR_INVALIDCALL;
}
struct QuadVertex // position with reciprocal w, colour, one texture coordinate
{
    // The fields stand in the order Direct3D fixes for the vertex format set below (XYZRHW,
    // DIFFUSE, TEX1); moving one would make the device read the wrong values.
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// The source drawn as a textured quad into every swap chain's back buffer.
bool DrawBackBufferQuad(vn_Image* S, int x, int y, int w, int h, int left, int top, int right, int bottom,
                        unsigned flags, int percent)
{
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    if (!S->texture) return false;
    // Coordinates are fractions of the whole texture, the enlarged part included. With 256 columns
    // the divisor is 255, so left 0 and right 255 give 0 and 1. The lower bound of 1 avoids a
    // division by zero for a texture one pixel wide.
    const float uw = float(std::max(1, S->width + S->extraWidth - 1));
    const float vh = float(std::max(1, S->height + S->extraHeight - 1));
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad is moved by half a pixel to
    // line texels up with pixels.
    const float x0 = float(x) - 0.5f, y0 = float(y) - 0.5f, x1 = float(x + w) - 0.5f,
                y1 = float(y + h) - 0.5f;
    // Only the alpha counts, since the colour stage takes the texture alone. 50 percent gives 127;
    // at 100 percent the alpha stage does not use it either.
    const D3DCOLOR colour = D3DCOLOR_ARGB(uint32_t(percent * 2.55), 0, 0, 0);
    const float u0 = left / uw, u1 = right / uw, v0 = top / vh, v1 = bottom / vh;
    // Right top, left top, right bottom, left bottom: in this order a strip of two triangles
    // covers the rectangle.
    const QuadVertex quad[4] = {{x1, y0, 0, 1, colour, u1, v0},
                                {x0, y0, 0, 1, colour, u0, v0},
                                {x1, y1, 0, 1, colour, u1, v1},
                                {x0, y1, 0, 1, colour, u0, v1}};
    const UINT chains = std::max<UINT>(1, device->GetNumberOfSwapChains());
    bool ok = true;
    for (UINT i = 0; i < chains && ok; ++i)
    {
        VN_ComPtr<IDirect3DSwapChain9> chain;
        VN_ComPtr<IDirect3DSurface9> back;
        HRESULT hr = device->GetSwapChain(i, chain.Out());
        if (SUCCEEDED(hr)) hr = chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, back.Out());
        if (SUCCEEDED(hr)) hr = device->SetRenderTarget(0, back.Get());
        if (VN_DXERR(hr)) return false;
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        vn_ResetSceneRenderStates();
        // The corners go round counter-clockwise: draw them whatever the scene culls.
        DWORD cull = D3DCULL_CCW;
        // Read after the scene's reset and put back before vn_RestoreSceneState, so the change of
        // culling stays inside this draw.
        device->GetRenderState(D3DRS_CULLMODE, &cull);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DMATERIAL9 material{};
        material.Diffuse = {1, 1, 1, percent / 100.0f};
        material.Ambient = {1, 1, 1, 0};
        device->SetMaterial(&material);
        device->SetTexture(0, S->texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        if (flags & VN_BLIT_BILINEAR)
        {
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        }
        // At full opacity the texture's alpha passes through and blending is not switched on here.
        // Below that, the texture's alpha times the vertex alpha weighs the picture against what
        // the buffer holds.
        if (percent >= 100)
        {
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        }
        else
        {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        }
        // The test keeps texels with alpha above 0, so only fully transparent ones are dropped. It
        // is applied just to these two formats, which carry alpha.
        if ((flags & VN_BLIT_ALPHAMASK) && (S->format == D3DFMT_A8R8G8B8 || S->format == D3DFMT_A1R5G5B5))
        {
            device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            device->SetRenderState(D3DRS_ALPHAREF, 0);
            device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        }
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ok = !VN_DXERR(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex)));
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, cull);
        vn_RestoreSceneState();
    }
    return ok;
}
} // namespace

// Opens the image for pixel access. A second lock is refused, so calls cannot nest. For the back
// buffer it answers true without setting pitch, bits or the locked flag, so a caller must not use
// those outputs for that kind.
bool vn_Image::Lock(const RECT* rect, int* pitch, void** bits, int level, bool convert, int face)
{
    if (format == D3DFMT_UNKNOWN || locked) return false;
    if (kind == VN_IMAGE_BACKBUFFER) return true; // drawn on with the device, not through pixels
    return LockFace(rect, pitch, bits, level, convert, face);
}

bool vn_Image::LockFace(const RECT* rect, int* pitch, void** bits, int level, bool convert, int face)
{
    D3DLOCKED_RECT lr{};
    HRESULT hr = D3DERR_INVALIDCALL;
    if (surface)
        hr = surface->LockRect(&lr, rect, 0);
    else if (texture || cubeTexture)
    {
        const bool cube = cubeTexture != nullptr;
        // Conversion happens only on request; without it the caller gets the pixels in the layout
        // of the texture's own format.
        if (convert && !LockedDirectly(format))
        {
            // Work on a 32-bit copy of level 0 while the lock is open.
            if (cube)
                savedCubeTexture = cubeTexture, cubeTexture = nullptr;
            else
                savedTexture = texture, texture = nullptr;
            const int oldFormat = format;
            format = D3DFMT_A8R8G8B8;
            // The original texture waits in savedTexture or savedCubeTexture while CreateResources
            // fills the pointer just cleared. Unlock takes a saved pointer that is not null as the
            // sign that it must convert back.
            const bool made = CreateResources();
            if (!made)
            {
                // Put the image back as it was.
                format = oldFormat;
                if (cube)
                    cubeTexture = savedCubeTexture, savedCubeTexture = nullptr;
                else
                    texture = savedTexture, savedTexture = nullptr;
                // The attempt may have changed the byte counts, so they are worked out again from
                // the restored texture and the difference is reported.
                const int64_t before = Bytes(this);
                RefreshFormatAndBytes();
                Reaccount(before);
                return false;
            }
            hr = cube ? CopyLevel0(cubeTexture, savedCubeTexture, face, true)
                      : CopyLevel0(texture, savedTexture, 0, false);
            if (VN_DXERR(hr)) return false;
        }
        hr = cubeTexture ? cubeTexture->LockRect(D3DCUBEMAP_FACES(face), UINT(level), &lr, rect, 0)
                         : texture->LockRect(UINT(level), &lr, rect, 0);
    }
    else
        return false; // a volume, or no resource
    if (VN_DXERR(hr)) return false;
    if (pitch) *pitch = lr.Pitch;
    if (bits) *bits = lr.pBits;
    locked = true;
    return true;
}

// Closes the lock and, after a conversion, writes the 32-bit copy back. An image that is not
// locked gives true, which also covers the back buffer, where Lock leaves the flag unset. Level
// and face have to be the ones given to Lock.
bool vn_Image::Unlock(int level, int face)
{
    if (!locked) return true;
    HRESULT hr = D3D_OK;
    if (surface)
        hr = surface->UnlockRect();
    else if (texture || cubeTexture)
    {
        const bool cube = cubeTexture != nullptr;
        hr = cube ? cubeTexture->UnlockRect(D3DCUBEMAP_FACES(face), UINT(level))
                  : texture->UnlockRect(UINT(level));
        if (savedTexture || savedCubeTexture)
        {
            // Level 0 goes back into the image's own texture in its own format.
            const int64_t before = Bytes(this);
            if (cube)
            {
                // The working copy is the source here, so it has to be copied before the original
                // takes its place.
                hr = CopyLevel0(savedCubeTexture, cubeTexture, face, true);
                VN_REPLACE(cubeTexture, std::exchange(savedCubeTexture, nullptr));
            }
            else
            {
                hr = CopyLevel0(savedTexture, texture, 0, false);
                VN_REPLACE(texture, std::exchange(savedTexture, nullptr));
            }
            // The format was set to A8R8G8B8 for the lock, so it is taken again from the restored
            // texture, together with the byte counts.
            RefreshFormatAndBytes();
            CountOtherLevels();
            Reaccount(before);
        }
    }
    locked = false;
    return !VN_DXERR(hr);
}

// Hands out a memory device context over a 32-bit copy of the pixels. What is drawn there reaches
// the image only in ReleaseDC, and only if copyBack was set. It fails while another view is open.
// The caller must end the view with ReleaseDC and the same handle.
bool vn_Image::GetDC(HDC* dc, bool copyBack)
{
    if (!dc || !HasResource() || gdiView) return false;
    vn_Canvas canvas(this);
    if (!canvas.Lock()) return false;
    auto* view = new vn_GdiView;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    view->dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    view->dib = CreateDIBSection(view->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!view->dc || !view->dib)
    {
        if (view->dib) DeleteObject(view->dib);
        DeleteDC(view->dc);
        delete view;
        return false;
    }
    GdiFlush();
    view->bits = static_cast<uint32_t*>(bits);
    for (int i = 0; i < height; ++i)
        for (int x = 0; x < width; ++x)
        {
            int r = 0, g = 0, b = 0, a = 0;
            // Row 0 of the bitmap is the image's last row: with height 100, i = 0 reads y 99 and i
            // = 99 reads y 0.
            canvas.ReadPixelRGBA(x, height - 1 - i, &r, &g, &b, &a);
            // Rows of 32-bit pixels need no padding, so pixel x of row i is at i * width + x.
            // Alpha goes into the top byte, which BI_RGB leaves unused.
            view->bits[size_t(i) * width + x] =
                uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    view->replaced = SelectObject(view->dc, view->dib);
    gdiView = view;
    gdiCopyBack = copyBack;
    *dc = view->dc;
    return true;
}

// Ends the view that GetDC opened. A handle other than the one handed out is refused and the view
// stays open. If the image cannot be locked for copying back, the drawing is dropped, but the view
// is still freed and the answer is true.
bool vn_Image::ReleaseDC(HDC dc)
{
    if (!HasResource() || !dc || !gdiView || gdiView->dc != dc || !gdiView->dib) return false;
    vn_GdiView* view = gdiView;
    if (gdiCopyBack)
    {
        vn_Canvas canvas(this);
        if (canvas.Lock())
            for (int i = 0; i < height; ++i)
                for (int x = 0; x < width; ++x)
                {
                    const uint32_t c = view->bits[size_t(i) * width + x];
                    canvas.SetPixelRGBA(x, height - 1 - i, int((c >> 16) & 255), int((c >> 8) & 255),
                                        int(c & 255), int(c >> 24));
                }
    }
    // The earlier bitmap goes back first, because GDI does not delete a bitmap that is still
    // selected into a device context.
    SelectObject(view->dc, view->replaced);
    DeleteObject(view->dib);
    DeleteDC(view->dc);
    delete view;
    gdiView = nullptr;
    gdiCopyBack = false;
    return true;
}

namespace
{
// Where a copy lands (target position and size) and what of the source it takes (edges, the right
// and bottom ones inclusive).
struct BlitArea
{
    int x = 0, y = 0, tw = 0, th = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The rectangles given (or the whole images), clipped to both images unless the copy wraps.
BlitArea PlaceCopy(const vn_Image* T, const vn_Image* S, const RECT* targetRect, const RECT* sourceRect,
                   bool wrapCopy)
{
    BlitArea a;
    a.tw = T->width, a.th = T->height;
    // The target's right and bottom edges are exclusive here: left 10 and right 60 give a width of
    // 50.
    if (targetRect)
        a.x = targetRect->left, a.y = targetRect->top, a.tw = targetRect->right - targetRect->left,
        a.th = targetRect->bottom - targetRect->top;
    // Source edges are inclusive, so a source 100 wide runs from 0 to 99. A sourceRect is read in
    // the same way, and one that names 100 as its right edge is cut to 99 below.
    a.right = S->width - 1, a.bottom = S->height - 1;
    if (sourceRect)
        a.left = sourceRect->left, a.top = sourceRect->top, a.right = sourceRect->right,
        a.bottom = sourceRect->bottom;
    if (!wrapCopy)
    {
        // What hangs over the target's left edge is skipped in the source too: x -10, left 0 and
        // width 50 become x 0, left 10 and width 40.
        if (a.x < 0) a.left -= a.x, a.tw += a.x, a.x = 0;
        if (a.y < 0) a.top -= a.y, a.th += a.y, a.y = 0;
        // A source start before the image moves the target instead: left -5 with x 20 becomes left
        // 0 with x 25.
        if (a.left < 0) a.x -= a.left, a.left = 0;
        if (a.top < 0) a.y -= a.top, a.top = 0;
        a.right = std::min(a.right, S->width - 1);
        a.bottom = std::min(a.bottom, S->height - 1);
    }
    return a;
}

// The whole source rectangle, last row and column included, onto the target rectangle.
bool StretchCopy(vn_Image* T, vn_Image* S, const BlitArea& a)
{
    if (a.right < a.left || a.bottom < a.top || a.tw <= 0 || a.th <= 0) return false;
    HDC tdc = nullptr, sdc = nullptr;
    // The target's view is opened with copying back, so the result arrives in its ReleaseDC; the
    // source's is opened without, which leaves the source as it was.
    if (!T->GetDC(&tdc, true)) return false;
    // The target's view has to be closed on this path as well, or GetDC would refuse that image
    // from then on.
    if (!S->GetDC(&sdc, false))
    {
        T->ReleaseDC(tdc);
        return false;
    }
    SetStretchBltMode(tdc, HALFTONE);
    // The + 1 turns inclusive edges into a size: left 0 and right 99 are 100 columns.
    StretchBlt(tdc, a.x, a.y, a.tw, a.th, sdc, a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1,
               SRCCOPY);
    S->ReleaseDC(sdc);
    T->ReleaseDC(tdc);
    return true;
}

// The copies between two locked canvases, pixel by pixel or by rows of bytes; the source's colour
// key is read once as the source's format stores it.
class PixelCopy
{
public:
    // Both canvases must be locked already, since the key is read through the source's pixels. The
    // spans are one less than the number of columns and rows, which is why the loops run with <=.
    PixelCopy(vn_Canvas& tc, vn_Canvas& sc, const vn_Image* S, unsigned flags, const BlitArea& a)
        : m_tc(tc), m_sc(sc), m_flags(flags), m_a(a), m_spanW(a.right - a.left), m_spanH(a.bottom - a.top)
    {
        m_useKey = (flags & VN_BLIT_COLORKEY) && S->colorKeyOn;
        // The key is written to pixel (0, 0) and read back, so it loses the same low bits as the
        // stored pixels. In a 16-bit format the plain key might otherwise match nothing. The
        // pixel's own bytes are saved first and then put back.
        if (m_useKey && sc.Inside(0, 0))
        {
            uint8_t saved[4] = {};
            memcpy(saved, sc.PixelAddress(0, 0), size_t(vn_CanvasPixelBytes(S->format)));
            sc.SetPixelColorRef(0, 0, S->colorKey);
            sc.ReadPixelRGB(0, 0, &m_keyR, &m_keyG, &m_keyB);
            memcpy(sc.PixelAddress(0, 0), saved, size_t(vn_CanvasPixelBytes(S->format)));
        }
    }

    // Wrapping on both images; both axes mirror alike: the span's far edge less the position.
    void Wrapping(int percent)
    {
        // Positions may leave either image here, so both canvases are set to wrap, and Read is
        // told to use the wrapping getter.
        m_tc.wrap = m_sc.wrap = true;
        m_tc.SetOpacity(percent);
        for (int row = 0; row <= m_spanH; ++row)
            for (int k = 0; k <= m_spanW; ++k)
            {
                int r, g, b, a;
                Read(m_a.left + k, m_a.top + row, &r, &g, &b, &a, true);
                if (Skipped(r, g, b, a)) continue;
                // With a span of 9 and m_a.x 3, column 2 lands at 9 - 5 = 4 and column 7 at -1,
                // which is left to the target's wrapping.
                const int px = (m_flags & VN_BLIT_MIRROR_X) ? m_spanW - (m_a.x + k) : m_a.x + k;
                const int py = (m_flags & VN_BLIT_MIRROR_Y) ? m_spanH - (m_a.y + row) : m_a.y + row;
                Dot(px, py, r, g, b, a);
            }
    }

    // Through the pen at the given opacity, mirrored within the target rectangle.
    void Placed(int percent)
    {
        m_tc.SetOpacity(percent);
        for (int row = 0; row <= m_spanH; ++row)
            for (int k = 0; k <= m_spanW; ++k)
            {
                int r, g, b, a;
                Read(m_a.left + k, m_a.top + row, &r, &g, &b, &a, false);
                if (Skipped(r, g, b, a)) continue;
                // Mirrors inside the target area: with m_a.x 20 and a span of 9, column 0 lands at
                // 29 and column 9 at 20.
                const int px = (m_flags & VN_BLIT_MIRROR_X) ? m_a.x + m_spanW - k : m_a.x + k;
                const int py = (m_flags & VN_BLIT_MIRROR_Y) ? m_a.y + m_spanH - row : m_a.y + row;
                Dot(px, py, r, g, b, a);
            }
    }

    // Pixel by pixel between formats or with flags; a mirrored copy goes to the target's corner.
    void Converting()
    {
        const bool mirror = m_flags & (VN_BLIT_MIRROR_X | VN_BLIT_MIRROR_Y);
        for (int row = 0; row <= m_spanH; ++row)
            for (int k = 0; k <= m_spanW; ++k)
            {
                int r, g, b, a;
                Read(m_a.left + k, m_a.top + row, &r, &g, &b, &a, false);
                if (Skipped(r, g, b, a)) continue;
                // BlitFrom takes this path only without rectangles, so the target position is 0
                // and a mirrored pixel needs no offset.
                if (mirror)
                    Dot((m_flags & VN_BLIT_MIRROR_X) ? m_spanW - k : k,
                        (m_flags & VN_BLIT_MIRROR_Y) ? m_spanH - row : row, r, g, b, a);
                else
                    m_tc.SetPixelRGBA(m_a.x + k, m_a.y + row, r, g, b, a);
            }
    }

    // Same format, no flags, no rectangles: bytes, in one block where the images match.
    void Bytes(const vn_Image* T, const vn_Image* S)
    {
        const int bpp = vn_CanvasPixelBytes(T->format);
        // A pixel size of 0 leaves the target untouched.
        if (!bpp) return;
        // One block also copies the padding at the row ends, so it needs equal sizes, equal pitch
        // and the whole area. Otherwise each row is copied alone: 64 columns of 2 bytes are 128
        // bytes.
        if (T->width == S->width && T->height == S->height && m_a.x == 0 && m_a.y == 0 && m_a.left == 0 &&
            m_a.top == 0 && m_tc.pitch == m_sc.pitch && m_spanW == S->width - 1 && m_spanH == S->height - 1)
            memcpy(m_tc.bits, m_sc.bits, size_t(m_sc.pitch) * S->height);
        else
            for (int row = 0; row <= m_spanH; ++row)
                memcpy(m_tc.PixelAddress(m_a.x, m_a.y + row), m_sc.PixelAddress(m_a.left, m_a.top + row),
                       size_t(m_spanW + 1) * bpp);
    }

private:
    // The key compares colour and ignores alpha. The mask drops alpha 0 only; a pixel with alpha 1
    // is still copied.
    bool Skipped(int r, int g, int b, int a) const
    {
        return (m_useKey && r == m_keyR && g == m_keyG && b == m_keyB) ||
               ((m_flags & VN_BLIT_ALPHAMASK) && a == 0);
    }
    // The values are cleared first, so a read that sets nothing gives transparent black instead of
    // undefined numbers.
    void Read(int sx, int sy, int* r, int* g, int* b, int* a, bool wrapping)
    {
        *r = *g = *b = *a = 0;
        if (wrapping)
            m_sc.GetPixelRGBA(sx, sy, r, g, b, a);
        else
            m_sc.ReadPixelRGBA(sx, sy, r, g, b, a);
    }
    // Goes through the pen, so that the opacity given to SetOpacity applies; Converting writes its
    // unmirrored pixels directly instead.
    void Dot(int px, int py, int r, int g, int b, int a)
    {
        m_tc.SetPenColor(r, g, b, a);
        m_tc.PlotPenPixel(px, py);
    }

    vn_Canvas& m_tc;
    vn_Canvas& m_sc;
    const unsigned m_flags;
    const BlitArea m_a;
    const int m_spanW, m_spanH;
    bool m_useKey = false;
    // No channel value is -1, so while the key has not been read it matches no pixel.
    int m_keyR = -1, m_keyG = -1, m_keyB = -1;
};
} // namespace

// Copies from S into this image. False means no resource, no source, a back buffer as source, a
// target position past the right or bottom edge, or a failed lock. Back buffer and stretch are
// decided first; a stretch takes no notice of opacity, colour key, mask or mirroring.
bool vn_Image::BlitFrom(const RECT* targetRect, vn_Image* S, const RECT* sourceRect, unsigned flags,
                        int percent)
{
    vn_Image* T = this;
    if ((!T->HasResource() && T->kind != VN_IMAGE_BACKBUFFER) || !S || S->kind == VN_IMAGE_BACKBUFFER)
        return false;
    // An opacity of 0 becomes 1 and 250 becomes 100.
    percent = std::clamp(percent, 1, 100);
    const bool wrapCopy = flags & VN_BLIT_WRAP;
    BlitArea a = PlaceCopy(T, S, targetRect, sourceRect, wrapCopy);
    if (T->kind == VN_IMAGE_BACKBUFFER)
    {
        // The quad is drawn by the device, so this needs a device and a deviceScenes count above
        // 0. Stretching and wrapping are refused for this target.
        const vn_DeviceFacts& facts = qk_App().deviceFacts;
        if (!facts.device || (flags & (VN_BLIT_STRETCH | VN_BLIT_WRAP)) || facts.deviceScenes <= 0)
            return false;
        return DrawBackBufferQuad(S, a.x, a.y, a.tw, a.th, a.left, a.top, a.right, a.bottom, flags, percent);
    }
    if (flags & VN_BLIT_STRETCH) return StretchCopy(T, S, a);
    if (a.x >= T->width || a.y >= T->height) return false;
    if (!wrapCopy)
    {
        // Cuts the source to the room left in the target: 100 columns with x 80 and left 0 leave
        // right at 19 at most, which is 20 columns.
        a.right = std::min(a.right, a.left + (T->width - a.x) - 1);
        a.bottom = std::min(a.bottom, a.top + (T->height - a.y) - 1);
    }
    if (a.right < a.left || a.bottom < a.top) return true; // nothing of the source lands in the target
    // Noted before locking, because a converting lock changes format to A8R8G8B8. Two images that
    // differ in format could look alike afterwards, so the choice below compares the formats from
    // before and after.
    const int originalTargetFormat = T->format, originalSourceFormat = S->format;
    vn_Canvas tc(T), sc(S);
    if (!tc.Lock() || !sc.Lock()) return false;
    PixelCopy copy(tc, sc, S, flags, a);
    if (wrapCopy)
        copy.Wrapping(percent);
    else if (percent < 100 || targetRect || sourceRect)
        copy.Placed(percent);
    else if ((flags & (VN_BLIT_PERPIXEL | VN_BLIT_COLORKEY | VN_BLIT_MIRROR_X | VN_BLIT_MIRROR_Y |
                       VN_BLIT_ALPHAMASK)) ||
             originalTargetFormat != originalSourceFormat || T->format != S->format)
        copy.Converting();
    else
        copy.Bytes(T, S);
    tc.Unlock();
    sc.Unlock();
    return true;
}
