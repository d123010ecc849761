// ExternalRef.cpp - the External Ref: another scene file's objects loaded as the object's children
// under a name prefix made from the object's name, once per file name, with the object's
// placement baked into them.
#include <memory>
#include <string>
#include <vector>

#include "generators/Generators.h"
#include "scene/Handles.h"
#include "scene/LoadRequest.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// The name of the file loaded last: the load happens again only when "Scene" names another.
struct vn_ExternalRefData : vn_KindData
{
    std::string loadedName;
};

// The load of the file an External Ref receives: merged under "@<name>" into the receiver. A
// reference built inside another load (an inserted file holding External Refs) loads as that load
// does otherwise (an insert's clash test and group, its byte-for-byte names).
vn_LoadRequest ExternalRefLoad(const CSceneMgr& scene, vn_Object* receiver, const std::string& file,
                               bool matchMaterials, bool matchImages)
{
    const vn_LoadRequest* outer = scene.LoadUnderWay();
    vn_LoadRequest request = outer ? *outer : vn_LoadRequest{};
    request.file = file;
    request.merge = true;
    request.prefix = "@" + receiver->name;
    request.externalRef = receiver;
    request.matchMaterials = matchMaterials;
    request.matchImages = matchImages;
    return request;
}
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
        object->SetKindData(std::move(made));
    }

    // The previous content goes, with the "@" images and materials nothing uses any more.
    object->RemoveChildrenAfter(-1, false, true);
    qk_SceneImageMaker().RemoveUnusedImages(scene, true);
    scene->DeleteUnusedMaterials(false, true);

    const uint64_t self = qk_HandleOf(object);
    std::vector<uint64_t> loaded;
    {
        // The load also builds the loaded objects (RebuildTree) before its file leaves the
        // scene's stack of files being loaded.
        scene->LoadScene(ExternalRefLoad(*scene, object, file, matchMaterials, matchImages), false);
        if (!qk_ObjectFromHandle(self)) return true;
        for (vn_Object* child : object->children)
            if (child) loaded.push_back(qk_HandleOf(child));
    }
    // Remembered even when nothing could be loaded: the same name is not tried again.
    data->loadedName = file;

    // The placement moves into the loaded objects; the External Ref itself stays untransformed.
    D3DXMATRIX placement = object->local, identity;
    D3DXMatrixIdentity(&identity);
    object->SetLocalMatrix(identity);
    if (placement != identity)
        for (uint64_t handle : loaded)
            if (vn_Object* child = qk_ObjectFromHandle(handle); child && child->parent == object)
                child->BakeTransform(&placement, true);
    return true;
}
