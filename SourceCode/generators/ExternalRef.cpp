// ExternalRef.cpp - the External Ref: another scene file's objects loaded as the object's children
// under a name prefix made from the object's name, once per file name, with the object's
// placement baked into them.
#include <memory>
#include <string>
#include <vector>

#include "generators/Generators.h"
#include "scene/Handles.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// The name of the file loaded last: the load happens again only when "Scene" names another.
struct vn_ExternalRefData : vn_KindData
{
    std::string loadedName;
};

// The scene manager's load context for the file an External Ref loads, restored afterwards so a
// reference built inside another's load (a loaded file holding External Refs) leaves the outer
// load's context as it found it.
class LoadContextScope
{
public:
    LoadContextScope(CSceneMgr* scene, vn_Object* receiver, bool matchMaterials, bool matchImages)
        : m_scene(scene), m_target(scene->extRefTarget), m_prefix(scene->mergePrefix),
          m_merge(scene->mergeMode), m_materials(scene->useMatchingMaterials),
          m_images(scene->useMatchingImages)
    {
        scene->useMatchingMaterials = matchMaterials ? 1 : 0;
        scene->useMatchingImages = matchImages ? 1 : 0;
        scene->extRefTarget = receiver;
        scene->mergeMode = 1;
        scene->mergePrefix = "@" + receiver->name;
    }
    ~LoadContextScope()
    {
        m_scene->extRefTarget = m_target;
        m_scene->mergePrefix = m_prefix;
        m_scene->mergeMode = m_merge;
        m_scene->useMatchingMaterials = m_materials;
        m_scene->useMatchingImages = m_images;
    }
    LoadContextScope(const LoadContextScope&) = delete;
    LoadContextScope& operator=(const LoadContextScope&) = delete;

private:
    CSceneMgr* m_scene;
    vn_Object* m_target;
    std::string m_prefix;
    uint8_t m_merge, m_materials, m_images;
};
} // namespace

bool qk_BuildExternalRef(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const char* text = p.ReadNextText();
    const bool matchMaterials = p.ReadNextBool();
    const bool matchImages = p.ReadNextBool();
    CSceneMgr* scene = object->scene;
    if (!text || !*text || !scene) return false;
    const std::string file = text; // the parameter's text may change under the load
    auto* data = dynamic_cast<vn_ExternalRefData*>(object->kindData.get());
    if (data && data->loadedName == file) return true;
    if (!data)
    {
        auto made = std::make_unique<vn_ExternalRefData>();
        data = made.get();
        object->kindData = std::move(made);
    }

    // The previous content goes, with the "@" images and materials nothing uses any more.
    object->RemoveChildrenAfter(-1, false, true);
    if (const auto& prune = qk_SceneHooks().removeUnusedImages) prune(scene, true);
    scene->DeleteUnusedMaterials(false, true);

    const uint64_t self = qk_HandleOf(object);
    std::vector<uint64_t> loaded;
    {
        // The load also builds the loaded objects (RebuildTree) before its file leaves the
        // scene's stack of files being loaded.
        LoadContextScope context(scene, object, matchMaterials, matchImages);
        scene->LoadScene(file.c_str(), false);
        if (!qk_ObjectFromHandle(self)) return true;
        for (vn_Object* child : object->children)
            if (child) loaded.push_back(qk_HandleOf(child));
    }
    // Remembered even when nothing could be loaded: the same name is not tried again.
    data->loadedName = file;

    // The placement moves into the loaded objects; the External Ref itself stays untransformed.
    D3DXMATRIX placement = object->local, identity;
    D3DXMatrixIdentity(&identity);
    object->local = identity;
    if (placement != identity)
        for (uint64_t handle : loaded)
            if (vn_Object* child = qk_ObjectFromHandle(handle); child && child->parent == object)
                child->BakeTransform(&placement, true);
    return true;
}
