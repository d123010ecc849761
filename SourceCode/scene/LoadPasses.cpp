// LoadPasses.cpp - the passes a scene load runs after reading: the images of materials and
// behaviours (at once, or queued for the background loader one per frame), Path and Bone
// rebuilds, and old numeric behaviour references turned into names.
#include <cstdlib>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/KindRegistry.h"
#include "scene/Materials.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Threads.h"

namespace
{
// A reference text this short is an old list number, not a name.
constexpr size_t kNumberTextChars = 2;

// Acquires the image a parameter names, with the player's asset-loading flag set meanwhile.
vn_Image* AcquireParamImage(CSceneMgr* scene, const char* name)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    player.SetAssetLoading(true);
    vn_Image* image = qk_AcquireImage(scene, name, VN_IMAGE_TEXTURE, true, 0, 0, false, nullptr);
    player.SetAssetLoading(false);
    return image;
}

// Counts every image-name parameter in both passes of LoadSceneImages, whether or not it leads to
// a load. The counting pass (load false) and the loading pass (load true) so reach the same
// number: an instance with two such parameters, one of them empty, adds 2 each time.
template <typename Instance>
void LoadInstanceImages(CSceneMgr* scene, Instance& instance, bool load, int* counter)
{
    for (int i = 0; i < instance.params.Count(); ++i)
    {
        vn_Param* param = instance.params.GetItem(i);
        if (!param || param->valueType != VN_PT_IMAGENAME) continue;
        ++*counter;
        // An instance holds one image, so the first non-empty name that yields one wins. Later
        // names are still counted but not acquired, and an instance that already has its image is
        // left alone, which lets the pass run again.
        if (load && !instance.image && param->text && *param->text)
            instance.image = AcquireParamImage(scene, param->text);
    }
}

// The own name of an alteration or behaviour, else its kind's display name.
template <typename Instance>
std::string DisplayName(const CSceneMgr* scene, const Instance& instance, vn_KindFamily family)
{
    if (!instance.name.empty()) return instance.name;
    if (instance.kind < 0 || !scene->kinds) return "";
    const vn_KindDef* def = scene->kinds->Kind(family, instance.kind);
    return def ? def->name : "";
}

// The first parameter of a type, or null.
vn_Param* FirstParam(vn_ParamList& list, int type)
{
    for (int i = 0; i < list.Count(); ++i)
        if (vn_Param* param = list.GetItem(i); param && param->valueType == type) return param;
    return nullptr;
}

void SetParamText(vn_Param* param, const char* text)
{
    qk_SetString(&param->text, text);
}

// An old reference: "-1" is none, a short text is the n-th entry of the list (n from first), a
// longer one already a name. Entries outside the list give an empty text.
template <typename Name> void ResolveNumberedReference(vn_Param* param, int listSize, int first, Name nameOf)
{
    if (!param) return;
    // An object without entries can satisfy no reference, so the text is cleared here whatever it
    // holds, a full name included.
    if (listSize == 0)
    {
        SetParamText(param, "");
        return;
    }
    if (!param->text) return;
    // A copy, because SetParamText replaces param->text below while the number is still to be
    // parsed from it.
    const std::string text = param->text;
    if (text.size() > kNumberTextChars) return;
    // Cleared before the number is looked at, so "-1" and failed lookups both end as an empty text
    // and no old number survives.
    SetParamText(param, "");
    if (text == "-1") return;
    // With first = 1 (behaviours) the text "2" asks nameOf for index 1, the second entry; with
    // first = 0 (alterations) the same text asks for index 2, the third. nameOf does the range
    // check, so a negative result such as "0" - 1 may be passed on.
    const int n = std::atoi(text.c_str());
    const std::string name = nameOf(n - first);
    SetParamText(param, name.c_str());
}
} // namespace

bool CSceneMgr::LoadAnimationImages(vn_Object* object, bool load, int* counter)
{
    if (!object || !counter) return false;
    for (std::unique_ptr<vn_Animation>& animation : object->animations)
        if (animation) LoadInstanceImages(this, *animation, load, counter);
    for (std::unique_ptr<vn_Alteration>& alteration : object->alterations)
        if (alteration) LoadInstanceImages(this, *alteration, load, counter);
    // Only children that name this object as their parent are followed, so a child listed here but
    // parented elsewhere is neither loaded nor counted through this object.
    for (vn_Object* child : object->children)
        if (child && child->parent == object) LoadAnimationImages(child, load, counter);
    return false;
}

// Walks the given list, or the scene's objects when list is null. The order matters: children
// first, then the object's own geometry, and last its bounds, so that ComputeBounds works on
// geometry that has already been rebuilt at every level below.
void CSceneMgr::RebuildPathsAndBones(std::vector<vn_Object*>* list)
{
    for (vn_Object* object : list ? *list : objects)
    {
        if (!object) continue;
        if (!object->children.empty()) RebuildPathsAndBones(&object->children);
        if (object->kind == VN_OBJ_PATH || object->kind == VN_OBJ_BONE) object->RebuildGeometry();
        if (!object->children.empty()) object->ComputeBounds(true);
    }
}

void CSceneMgr::ResolveAnimationReferences(std::vector<vn_Object*>* list)
{
    for (vn_Object* object : list ? *list : objects)
    {
        if (!object) continue;
        for (std::unique_ptr<vn_Animation>& owned : object->animations)
        {
            vn_Animation* behaviour = owned.get();
            if (!behaviour) continue;
            // The numbers index the lists of the object the behaviour names. Without such a name,
            // or when no object of that name is found, they index the lists of the object that
            // owns the behaviour.
            vn_Object* target = object;
            if (vn_Param* named = FirstParam(behaviour->params, VN_PT_OBJECTNAME40);
                named && named->text && *named->text)
                if (vn_Object* found = FindObjectByName(named->text)) target = found;
            const auto& behaviours = target->animations;
            ResolveNumberedReference(
                FirstParam(behaviour->params, VN_PT_BEHAVIOURNAME), int(behaviours.size()), 1,
                [&](int index) -> std::string
                {
                    // Example: in the list A, B, C the text "2" held by B gives index 1, which is
                    // B itself, so the step below moves on to C. Held by C, the text "3" steps
                    // past the end, and the second range check turns that into an empty name.
                    if (index < 0 || size_t(index) >= behaviours.size()) return "";
                    // The behaviour itself is no reference: the next one is.
                    if (behaviours[size_t(index)].get() == behaviour) ++index;
                    if (size_t(index) >= behaviours.size()) return "";
                    return DisplayName(this, *behaviours[size_t(index)], vn_KindFamily::Animation);
                });
            const auto& alterations = target->alterations;
            ResolveNumberedReference(
                FirstParam(behaviour->params, VN_PT_ALTERATIONNAME), int(alterations.size()), 0,
                [&](int index) -> std::string
                {
                    if (index < 0 || size_t(index) >= alterations.size()) return "";
                    return DisplayName(this, *alterations[size_t(index)], vn_KindFamily::Alteration);
                });
        }
        if (!object->children.empty()) ResolveAnimationReferences(&object->children);
    }
}

// Runs the same walk twice: pass 0 counts the work into total, pass 1 loads and reports done
// against it. A user abort is tested before each material and object, so it ends the walk between
// two items, not within one.
bool CSceneMgr::LoadSceneImages()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    vn_SceneImageMaker& maker = qk_SceneImageMaker();
    int total = 0, done = 0;
    for (int pass = 0; pass < 2 && !qk_CheckUserAbort(); ++pass)
    {
        const bool load = pass == 1;
        for (size_t m = 0; m < materials.size() && !qk_CheckUserAbort(); ++m)
        {
            vn_Material* material = materials[m];
            for (size_t i = 0; material && i < material->stages.size(); ++i)
            {
                vn_TextureStage* stage = material->stages[i].get();
                // Stages that already have an image are passed over, so a repeated call takes up
                // just what is still absent.
                if (!stage || stage->imageName.empty() || stage->image) continue;
                if (!load)
                {
                    ++total;
                    continue;
                }
                // An image that renders the scene waits until the objects exist.
                if (building && maker.ImageRendersScene(this, stage->imageName.c_str())) continue;
                if (qk_App().settings.backgroundImageLoading)
                {
                    QueueBackgroundImage(stage);
                    continue;
                }
                player.SetAssetLoading(true);
                stage->LoadImage();
                player.SetAssetLoading(false);
                ++done;
                player.UpdateProgressBar(total, done);
            }
        }
        for (size_t i = 0; i < objects.size() && !qk_CheckUserAbort(); ++i)
        {
            if (!objects[i]) continue;
            // The same call serves both passes; the flag and the counter it adds to are switched
            // together, total while counting and done while loading.
            LoadAnimationImages(objects[i], load, load ? &done : &total);
            if (load) player.UpdateProgressBar(total, done);
        }
    }
    return true;
}

namespace
{
// The thread entry takes a single pointer, so the scene and the stage travel together in this
// record.
struct StageJob
{
    CSceneMgr* scene;
    vn_TextureStage* stage;
};

UINT StageImageJob(void* argument)
{
    auto* job = static_cast<StageJob*>(argument);
    job->scene->LoadStageImageThread(job->stage);
    return 1;
}
} // namespace

void CSceneMgr::StepBackgroundLoader()
{
    // One call starts at most one image, and none while the main worker is busy, so queued images
    // load one after another rather than side by side.
    if (backgroundImageQueue.empty() || qk_MainWorkerBusy()) return;
    vn_TextureStage* stage = backgroundImageQueue.front();
    backgroundImageQueue.erase(backgroundImageQueue.begin());
    StageJob job{this, stage};
    qk_RunWorkerThread(StageImageJob, &job, false, THREAD_PRIORITY_IDLE);
}

void CSceneMgr::LoadStageImageThread(vn_TextureStage* stage)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    // The loading flag goes on the player's current scene, which need not be the scene that owns
    // the stage; this scene is used when the player has none.
    CSceneMgr* application = player.Scene() ? player.Scene() : this;
    application->backgroundLoading = true;
    player.SetSuppressProgress(true);
    if (stage) stage->LoadImage();
    player.SetSuppressProgress(false);
    application->backgroundLoading = false;
    qk_EndWorkerThread(1, true);
}
