// RenderToImage.cpp - rendering a scene from a camera into an image through a render target of
// the image's size.
#include "images/ImageMgr.h"

#include <algorithm>

#include "d3d9/Unknown.h"
#include "d3dx9/D3DX9Tex.h"
#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "images/ImageDevice.h"

namespace
{
// Reports a failed device call under the image manager's name.
bool Failed(HRESULT hr, int line)
{
    // Render reads a true result as "the call failed". Where it ignores the result, the failure is
    // only reported and rendering carries on.
    return qk_ReportDXError(hr, "ImageMgr", line);
}

bool SizeOf(IDirect3DSurface9* surface, UINT* w, UINT* h)
{
    D3DSURFACE_DESC desc{};
    if (!surface || FAILED(surface->GetDesc(&desc))) return false;
    *w = desc.Width;
    *h = desc.Height;
    return true;
}
} // namespace

// The assignment first returns the fields to their defaults, ownsScene included, so a caller that
// hands over the scene must set ownsScene after Init.
void vn_RenderToImage::Init(CSceneMgr* sceneMgr, vn_Object* cameraObject, uint32_t clear)
{
    *this = vn_RenderToImage{};
    scene = sceneMgr;
    camera = cameraObject;
    clearColor = clear;
}

// Both go together, so that the depth buffer is made again at the target's new size. Render tests
// both pointers for null afterwards.
void vn_RenderToImage::ReleaseTargets()
{
    VN_SAFE_RELEASE(renderTarget);
    VN_SAFE_RELEASE(depthStencil);
}

void vn_RenderToImage::Free()
{
    // A borrowed scene is left alone. Clearing the pointer keeps a second Free from destroying the
    // scene again and makes Render refuse.
    if (ownsScene && scene)
    {
        qk_SceneSeam().DestroyScene(scene);
        scene = nullptr;
    }
    ReleaseTargets();
}

bool vn_RenderToImage::Render(vn_Image* image, bool addExtraSize)
{
    if (!image || !image->texture) return false;
    vn_SceneSeam& access = qk_SceneSeam();
    vn_PlayerSeam& player = qk_PlayerSeam();
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    if (!device || !scene) return false;
    const int format = image->format;
    // Only these five formats are put to the player; another format goes on and is left to
    // CreateRenderTarget to accept or refuse.
    if ((format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ||
         format == D3DFMT_R5G6B5 || format == D3DFMT_A1R5G5B5) &&
        !player.CanRenderIntoFormat(format))
        return false;
    // The default seam renders no scene: nothing is made or drawn.
    if (!access.SetRenderingIntoImage(scene, true)) return false;
    // With a width of 256 and an extraWidth of 64, the extra-size render is 320 wide.
    const UINT width = UINT(image->width + (addExtraSize ? image->extraWidth : 0));
    const UINT height = UINT(image->height + (addExtraSize ? image->extraHeight : 0));

    // The targets follow the size asked for: the refresh and an extra-size render differ.
    UINT tw = 0, th = 0;
    if (renderTarget && (!SizeOf(renderTarget, &tw, &th) || tw != width || th != height)) ReleaseTargets();
    if (!renderTarget)
    {
        HRESULT hr = device->CreateRenderTarget(width, height, D3DFORMAT(format), D3DMULTISAMPLE_NONE, 0,
                                                FALSE, &renderTarget, nullptr);
        if (Failed(hr, __LINE__))
        {
            renderTarget = nullptr;
            // The mark set above has to be cleared on this early exit, as it is at the end of a
            // normal render.
            access.SetRenderingIntoImage(scene, false);
            return false;
        }
    }
    // A depth buffer of the target's own size: the device's may be smaller than the image.
    if (!depthStencil)
    {
        HRESULT hr = device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                       TRUE, &depthStencil, nullptr);
        // Not fatal: the render goes on with whatever depth buffer the device has bound, and the
        // next call tries again.
        if (Failed(hr, __LINE__)) depthStencil = nullptr;
    }

    // Must come before the viewport and the camera settings below change the view.
    access.SaveViewState(scene);
    IDirect3DSurface9* keptTarget = nullptr;
    IDirect3DSurface9* keptDepth = nullptr;
    // This getter and the next add a reference to what they return, which the releases at the end
    // give back.
    Failed(device->GetRenderTarget(0, &keptTarget), __LINE__);
    device->GetDepthStencilSurface(&keptDepth); // none is a valid state
    Failed(device->SetRenderTarget(0, renderTarget), __LINE__);
    if (depthStencil) Failed(device->SetDepthStencilSurface(depthStencil), __LINE__);
    D3DVIEWPORT9 full{0, 0, width, height, 0.0f, 1.0f};
    access.SetViewViewport(scene, full);

    player.BeginScene();
    D3DVIEWPORT9 view = access.ViewViewport(scene);
    // SetRenderTarget resets the device's viewport, so the view's own is set only after it, here
    // and again once the old target is back.
    Failed(device->SetViewport(&view), __LINE__);
    if (camera) access.ApplyCameraSettings(scene, camera);
    access.CopyApplicationSetting(scene);
    access.DisableLights(scene);
    // Stencil is cleared only with the D24S8 buffer made here; Clear fails when asked for stencil
    // on a buffer without one.
    Failed(device->Clear(0, nullptr,
                         D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (depthStencil ? D3DCLEAR_STENCIL : 0),
                         clearColor, 1.0f, 0),
           __LINE__);

    player.SetImageRenderingMark(true);
    access.SetupViewTransforms(scene);
    access.SetWorldTransformFromView(scene);
    access.ApplyViewRenderStates(scene);
    access.RenderView(scene);
    player.SetImageRenderingMark(false);

    access.RestoreViewState(scene);
    access.SetupViewTransforms(scene);
    access.ResetRenderStates(scene);

    Failed(device->SetRenderTarget(0, keptTarget), __LINE__);
    device->SetDepthStencilSurface(keptDepth);
    view = access.ViewViewport(scene);
    Failed(device->SetViewport(&view), __LINE__);
    access.DisableLights(scene);
    player.EndScene();
    access.SetRenderingIntoImage(scene, false);

    // The target is not lockable: its pixels come back through a system-memory copy.
    IDirect3DSurface9* copy = nullptr;
    IDirect3DSurface9* level0 = nullptr;
    bool ok = false;
    // Each step runs only if the one before succeeded. GetRenderTargetData needs a system-memory
    // surface of the target's exact size and format, hence the same three values here.
    if (!Failed(device->CreateOffscreenPlainSurface(width, height, D3DFORMAT(format), D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr),
                __LINE__) &&
        !Failed(device->GetRenderTargetData(renderTarget, copy), __LINE__) &&
        !Failed(image->texture->GetSurfaceLevel(0, &level0), __LINE__))
    {
        // The texture may be smaller than an extra-size target: copy what it holds of it.
        UINT lw = 0, lh = 0;
        SizeOf(level0, &lw, &lh);
        // The same rectangle is source and destination, so pixels are copied one to one: a 320 by
        // 256 target and a 256 by 256 texture give 256 by 256.
        RECT part{0, 0, LONG(std::min(lw, width)), LONG(std::min(lh, height))};
        ok = !Failed(
            D3DXLoadSurfaceFromSurface(level0, nullptr, &part, copy, nullptr, &part, D3DX_FILTER_NONE, 0),
            __LINE__);
    }
    VN_SAFE_RELEASE(level0);
    VN_SAFE_RELEASE(copy);
    if (ok) image->GenerateMipmaps();
    VN_SAFE_RELEASE(keptTarget);
    VN_SAFE_RELEASE(keptDepth);
    return ok;
}
