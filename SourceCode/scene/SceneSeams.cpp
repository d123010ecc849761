// SceneSeams.cpp - the installed player, the slots of the scene's seams to the subsystems above, and the
// scene's side of the lower subsystems' seams.
#include "scene/SceneSeams.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <ode/ode.h>

#include "foundation/AppContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/SeamSlot.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/ScenePhysics.h"
#include "scene/TextBlit.h"

namespace
{
// The scene seam of the player's manager: what the foundation and the images ask of the scene.
class PlayerSceneSeam final : public vn_SceneSeam
{
public:
    // Not owned. The methods without a target, and those whose target may be null, use it
    // unchecked: qk_InstallSceneSeams puts this seam in the slot only together with a non-null
    // manager.
    CSceneMgr* scene = nullptr;

    D3DXMATRIX GetWorldMatrix() override { return scene->WorldMatrix(); }
    void SetWorldTransform(const D3DXMATRIX& world) override { scene->SetWorldTransform(world); }
    IDirect3DVertexBuffer9** DebugVertexBuffer(int shape) override { return scene->DebugVertexBuffer(shape); }
    IDirect3DVertexBuffer9** CanvasVertexBuffer(int which) override
    {
        return scene->CanvasVertexBuffer(which);
    }
    bool ViewLighting() override { return scene->View(-1).Lighting != 0; }
    vn_ViewLens* ViewLens(int viewIndex) override { return scene->ViewLens(viewIndex); }
    // A null target means the installed manager here and in the three image-maker calls at the
    // end. The other methods use their target as given, so their callers must pass a real one.
    void ResetRenderStates(CSceneMgr* target) override { (target ? target : scene)->ResetRenderStates(); }
    void RestoreSceneState() override { scene->RestoreSceneState(); }
    bool SetRenderingIntoImage(CSceneMgr* target, bool on) override
    {
        // The result is true for switching on and for switching off, so it tells nothing about the
        // state that was set.
        target->SetRenderingIntoImage(on);
        return true;
    }
    void SaveViewState(CSceneMgr* target) override { target->SaveViewState(); }
    void RestoreViewState(CSceneMgr* target) override { target->RestoreViewState(); }
    // The viewport is returned by value: changing the copy leaves the view as it was, and a change
    // goes back through SetViewViewport.
    D3DVIEWPORT9 ViewViewport(CSceneMgr* target) override { return target->View(-1).viewport; }
    void SetViewViewport(CSceneMgr* target, const D3DVIEWPORT9& viewport) override
    {
        target->View(-1).viewport = viewport;
    }
    void ApplyCameraSettings(CSceneMgr* target, vn_Object* camera) override
    {
        target->ApplyCameraSettings(camera);
    }
    void CopyApplicationSetting(CSceneMgr*) override {}
    void DisableLights(CSceneMgr* target) override { target->DisableLights(); }
    void SetupViewTransforms(CSceneMgr* target) override { target->SetupViewTransforms(-1); }
    void SetWorldTransformFromView(CSceneMgr* target) override
    {
        target->SetWorldTransform(target->View(-1).lastWorld);
    }
    void ApplyViewRenderStates(CSceneMgr* target) override
    {
        target->ApplyViewRenderStates(target->currentView);
    }
    void RenderView(CSceneMgr* target) override { target->RenderView(target->currentView, true); }
    HFONT__* FontFromDescription(HDC__* dc, const char* description) override
    {
        return vn_TextBlit::CreateFontFromDescription(dc, description);
    }
    // Target must have been made with new, and the caller's pointer is dead afterwards.
    void DestroyScene(CSceneMgr* target) override { delete target; }
    vn_Image* RenderProcImage(CSceneMgr* target, const char* name, int kind, int mipLevels, bool lookInScene,
                              bool useDefinitionMap, int* fileTime, int* fileSize) override
    {
        return qk_SceneImageMaker().RenderProcImage(target ? target : scene, name, kind, mipLevels,
                                                    lookInScene, useDefinitionMap, fileTime, fileSize);
    }
    vn_ProcImage* FindImageDefinition(CSceneMgr* target, const char* name, int set) override
    {
        return qk_SceneImageMaker().FindImageDefinition(target ? target : scene, name, set);
    }
    bool SceneHasProcImage(CSceneMgr* target, const char* name) override
    {
        return qk_SceneImageMaker().SceneHasProcImage(target ? target : scene, name);
    }
};
} // namespace

// Each line defines the accessor and the installer that SceneSeams.h declares for one seam class.
VN_SEAM_ACCESSORS(vn_SceneGenerators, qk_SceneGenerators, qk_SetSceneGenerators)
VN_SEAM_ACCESSORS(vn_SceneAlterations, qk_SceneAlterations, qk_SetSceneAlterations)
VN_SEAM_ACCESSORS(vn_SceneBehaviours, qk_SceneBehaviours, qk_SetSceneBehaviours)
VN_SEAM_ACCESSORS(vn_SceneParticles, qk_SceneParticles, qk_SetSceneParticles)
VN_SEAM_ACCESSORS(vn_SceneImageMaker, qk_SceneImageMaker, qk_SetSceneImageMaker)
VN_SEAM_ACCESSORS(vn_FrameObserver, qk_FrameObserver, qk_SetFrameObserver)

void vn_FrameObserver::EvaluateAnimations(vn_Object* object)
{
    // Defined here because the header only forward-declares vn_Object, and the call needs the full
    // type.
    object->EvaluateAnimations(false);
}

// The first caller initialises ODE and concurrent callers wait for it. Later calls return the
// remembered result, so a failed start is not tried again in this process.
bool qk_OpenPhysicsLibrary()
{
    static std::once_flag once;
    static bool open = false;
    std::call_once(once,
                   []
                   {
                       // dInitODE2 gives zero on failure. The exit handler is registered only
                       // after a success, so dCloseODE runs just when there is something to close.
                       open = dInitODE2(0) != 0;
                       // Closed once, when the process ends, whatever managers come and go.
                       if (open) std::atexit([] { dCloseODE(); });
                   });
    return open;
}

void qk_InstallSceneSeams(CSceneMgr* scene)
{
    // One static seam serves whichever manager was installed last, so a second install redirects
    // it without a new object.
    static PlayerSceneSeam seam;
    seam.scene = scene;
    // With null the slot is cleared only while it still holds this seam. A different seam
    // installed in the meantime stays in place.
    if (scene)
        qk_SetSceneSeam(&seam);
    else if (&qk_SceneSeam() == &seam)
        qk_SetSceneSeam(nullptr);
}
