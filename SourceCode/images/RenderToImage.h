// RenderToImage.h - what rendering a scene into an image needs of the scene manager and the player
// window, which live above the images. The scene subsystem installs its implementation at start-up
// (tests install their own); without one, rendering into an image gives false.
#pragma once

#include "d3d9/D3D9.h"

class CSceneMgr;
struct vn_Object;

class vn_SceneRenderAccess
{
public:
    virtual ~vn_SceneRenderAccess() = default;

    // Player window: whether the device renders into textures of a format (kept for formats 20,
    // 21, 22, 23 and 25); its scene bracket; the mark set while a scene is rendered into an image.
    virtual bool CanRenderIntoFormat(int format) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void SetImageRenderingMark(bool on) = 0;

    // Scene manager.
    virtual void SetRenderingIntoImage(CSceneMgr* scene, bool on) = 0;
    // Keeps (and later puts back) the current view's render setting, camera vectors with their lens
    // values and viewport.
    virtual void SaveViewState(CSceneMgr* scene) = 0;
    virtual void RestoreViewState(CSceneMgr* scene) = 0;
    virtual D3DVIEWPORT9 ViewViewport(CSceneMgr* scene) = 0;
    virtual void SetViewViewport(CSceneMgr* scene, const D3DVIEWPORT9& viewport) = 0;
    // The camera object's settings into the current view (vn_Object::GetCameraSettings).
    virtual void ApplyCameraSettings(CSceneMgr* scene, vn_Object* camera) = 0;
    // The application setting that image rendering copies into the scene manager.
    virtual void CopyApplicationSetting(CSceneMgr* scene) = 0;
    virtual void DisableLights(CSceneMgr* scene) = 0;
    virtual void SetupViewTransforms(CSceneMgr* scene) = 0;
    virtual void SetWorldTransformFromView(CSceneMgr* scene) = 0;
    virtual void ApplyViewRenderStates(CSceneMgr* scene) = 0;
    virtual void RenderView(CSceneMgr* scene) = 0;
    virtual void ResetRenderStates(CSceneMgr* scene) = 0;
    // Destroys a scene manager a binding owns.
    virtual void DestroyScene(CSceneMgr* scene) = 0;
};

// The installed implementation, or null.
vn_SceneRenderAccess*& qk_SceneRenderAccess();
