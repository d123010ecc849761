// OpsSceneRender.cpp - the scene brought into a procedural image: a snapshot of the running scene
// or of another scene file from a named camera, composited into the image, and a live camera view
// that the image manager renders again every frame.
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"
#include "scene/SceneMgr.h"
#include "scene/ScenePlayer.h"

namespace
{
// On while a snapshot loads or renders its scene: a snapshot met then (a scene file that names
// itself, two that name each other) is not loaded again.
thread_local bool g_InSnapshot = false;
std::atomic<bool> g_NestedReported{false};

// 0xAARRGGBB of the target's background (0x00BBGGRR), opaque.
uint32_t ClearColour(const vn_ProcImage* image)
{
    const uint32_t c = image->background;
    return 0xFF000000u | (c & 0xFF) << 16 | (c >> 8 & 0xFF) << 8 | (c >> 16 & 0xFF);
}

vn_Object* FindCamera(CSceneMgr* scene, const char* name)
{
    return scene && name && *name ? scene->FindObjectByName(name) : nullptr;
}

// The second scene of a snapshot: current in the player window while it loads and renders; on
// every way out its lights go off, it is destroyed and the player's own scene is current again.
struct SecondScene
{
    vn_ScenePlayer& seam;
    CSceneMgr* player;
    std::unique_ptr<CSceneMgr> scene;

    explicit SecondScene(vn_ScenePlayer& s) : seam(s), player(s.Scene())
    {
        if (player) player->DisableLights();
        scene = std::make_unique<CSceneMgr>(false);
        seam.SetScene(scene.get());
        // The device takes the second scene's view and render states before it loads.
        scene->RestoreDeviceState();
        g_InSnapshot = true;
    }
    ~SecondScene()
    {
        if (scene) scene->DisableLights();
        scene.reset();
        seam.SetScene(player);
        g_InSnapshot = false;
    }
    SecondScene(const SecondScene&) = delete;
    SecondScene& operator=(const SecondScene&) = delete;
};
} // namespace

bool qk_SceneSnapshotOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const char* file = item->NextText();
    const char* cameraName = item->NextText();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out || !out->HasResource()) return false;
    RECT rect;
    image->GetRegionRect(&rect);
    vn_OutputCopy copy(out);
    if (!copy) return false;
    vn_ScenePlayer& seam = qk_ScenePlayer();
    const bool current = !file || !*file || std::strcmp(file, "<current>") == 0;
    if (g_InSnapshot)
    {
        // One level only: the nested snapshot shows the clear colour.
        if (!g_NestedReported.exchange(true))
            vn_LogMessage("Scene Snapshot of %s inside another snapshot's scene: drawn as its clear colour",
                          current ? "the running scene" : file);
        vn_Canvas c(copy.get());
        c.ClearToColorRef(image->background);
    }
    else
    {
        CSceneMgr* playerScene = seam.Scene();
        vn_RenderToImage binding;
        binding.Init(playerScene, FindCamera(playerScene, cameraName), ClearColour(image));
        if (current)
        {
            g_InSnapshot = true;
            binding.Render(copy.get(), false);
            g_InSnapshot = false;
        }
        else
        {
            SecondScene second(seam);
            binding.scene = second.scene.get();
            binding.camera = nullptr;
            // The file is found as the scene's own names are: the package, the scene's folder and
            // the search folders, never an absolute path or one climbing out of them.
            std::string path;
            if (qk_FindFile(file, &path, VN_NAME_FROM_SCENE))
                second.scene->LoadScene(path.c_str(), false);
            else
                vn_LogMessage("Scene Snapshot: can't find the scene file (%s)", file);
            binding.camera = FindCamera(second.scene.get(), cameraName);
            binding.Render(copy.get(), false);
            binding.ReleaseTargets();
            binding.scene = nullptr;
        }
        binding.ReleaseTargets();
    }
    const POINT at{rect.left, rect.top};
    image->CompositeImage(copy.get(), &rect, &at, false, opacity, false);
    return true;
}

bool qk_CameraViewOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const char* cameraName = item->NextText();
    vn_Image* out = image->EnsureOutput();
    CImageMgr* mgr = qk_ImageMgr();
    if (!out || !out->HasResource() || !mgr) return false;
    CSceneMgr* playerScene = qk_ScenePlayer().Scene();
    if (!out->renderToImage)
        out->renderToImage = new vn_RenderToImage();
    else
        out->renderToImage->ReleaseTargets();
    out->renderToImage->Init(playerScene, FindCamera(playerScene, cameraName), ClearColour(image));
    out->renderToImage->Render(out, false);
    mgr->AddRenderToImage(out);
    return true;
}
