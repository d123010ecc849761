// SceneSeam.h - everything the foundation and the images ask of the scene subsystem, which lives
// above them.
//
// The scene subsystem implements this class once and installs it with qk_SetSceneSeam at start-up
// (tests install their own). qk_SceneSeam() is the one way to it; until one is installed it is a
// default whose every entry answers as a scene with nothing in it (no debug buffers, no lens, no
// images made), so the debug drawing and rendering into an image answer false and the image
// hooks do nothing. An implementation overrides what it has. Entries without a scene argument
// concern the player window's scene.
#pragma once

#include "d3dx9/D3DX9Math.h"

class CSceneMgr;
struct vn_Object;
struct vn_Image;
struct vn_ProcImage;
struct vn_ViewLens; // foundation/Projection.h
struct IDirect3DVertexBuffer9;
struct HDC__;
struct HFONT__;

class vn_SceneSeam
{
public:
    virtual ~vn_SceneSeam() = default;

    // ---- The player's scene: debug drawing (Geometry.h) and the views' lenses (DeviceChoices.h).
    // The scene's current world matrix.
    virtual D3DXMATRIX GetWorldMatrix();
    // CSceneMgr::SetWorldTransform: the device's world transform and the scene's current matrix.
    virtual void SetWorldTransform(const D3DXMATRIX& world);
    // The scene manager's debug vertex buffer slot: 0 line, 1 quad outline, 2 triangle outline.
    virtual IDirect3DVertexBuffer9** DebugVertexBuffer(int shape);
    // The scene manager's screen-vertex buffer slot of the canvas on the back buffer: 0 rectangles
    // and triangles, 1 lines (each 4 vertices of position with reciprocal w and colour). The canvas
    // makes a buffer on first use and the scene keeps it.
    virtual IDirect3DVertexBuffer9** CanvasVertexBuffer(int which);
    // The current view's lighting setting.
    virtual bool ViewLighting();
    // A view's lens (-1: the current view), or null.
    virtual vn_ViewLens* ViewLens(int viewIndex);

    // ---- Render states around drawing that is not the scene's own.
    // CSceneMgr::ResetRenderStates of that scene (null: the player's scene).
    virtual void ResetRenderStates(CSceneMgr* scene);
    // After a copy drawn onto the back buffer: the player's current view's depth mode and material.
    virtual void RestoreSceneState();

    // ---- Rendering a scene into an image (vn_RenderToImage, images/ImageMgr.h); the player window's part is
    // in vn_PlayerSeam.
    // Marks the scene as rendering into an image (on) or done; false when this seam renders no
    // scene into images (the default), and the caller then renders nothing.
    virtual bool SetRenderingIntoImage(CSceneMgr* scene, bool on);
    // Keeps (and later puts back) the current view's render setting, camera vectors with their lens
    // values and viewport.
    virtual void SaveViewState(CSceneMgr* scene);
    virtual void RestoreViewState(CSceneMgr* scene);
    virtual D3DVIEWPORT9 ViewViewport(CSceneMgr* scene);
    virtual void SetViewViewport(CSceneMgr* scene, const D3DVIEWPORT9& viewport);
    // The camera object's settings into the current view (vn_Object::GetCameraSettings).
    virtual void ApplyCameraSettings(CSceneMgr* scene, vn_Object* camera);
    // The application setting that image rendering copies into the scene manager.
    virtual void CopyApplicationSetting(CSceneMgr* scene);
    virtual void DisableLights(CSceneMgr* scene);
    virtual void SetupViewTransforms(CSceneMgr* scene);
    virtual void SetWorldTransformFromView(CSceneMgr* scene);
    virtual void ApplyViewRenderStates(CSceneMgr* scene);
    virtual void RenderView(CSceneMgr* scene);
    // Destroys a scene manager that an image's binding owns.
    virtual void DestroyScene(CSceneMgr* scene);
    // Renders the bound scene into the image again at the image's own size (once per frame for the
    // images whose binding was used).
    virtual bool RenderImageAgain(vn_Image* image);

    // ---- The procedural image maker.
    // Renders the procedural image of that name (of the scene's own library when lookInScene, else
    // of the player's) and hands over its output with the definition's change time and byte size;
    // null when no definition of that name exists or rendering fails.
    virtual vn_Image* RenderProcImage(CSceneMgr* scene, const char* name, int kind, int mipLevels,
                                      bool lookInScene, bool useDefinitionMap, int* fileTime, int* fileSize);
    // The procedural image definition of that name (set 0 the player's, 1 the scene's), or null.
    virtual vn_ProcImage* FindImageDefinition(CSceneMgr* scene, const char* name, int set);
    // True when the scene's own image maker defines an image of that name (image-name merging).
    virtual bool SceneHasProcImage(CSceneMgr* scene, const char* name);

    // ---- Text (vn_TextBlit::CreateFontFromDescription): a GDI font made from a font description
    // for that device context, which the caller selects and deletes; null when none is made.
    virtual HFONT__* FontFromDescription(HDC__* dc, const char* description);
};

// The installed scene seam, or the default one while none is installed.
vn_SceneSeam& qk_SceneSeam();
// Installs the scene seam; null puts the default back.
void qk_SetSceneSeam(vn_SceneSeam* seam);
