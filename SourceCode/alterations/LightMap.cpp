// LightMap.cpp - the Light Map alteration and the light-map cache file's name.
#include "alterations/LightMap.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "alterations/Alterations.h"
#include "alterations/MeshHelpers.h"
#include "scene/LightMaps.h"
#include "scene/SceneMgr.h"

// Resolves the path of an object's light-map cache file, deletes that file on request, and bakes a
// light map from an alteration's parameters. Deletion starts from the name lookup, so a scene that
// isn't a loose file on disk stops it at once. The alteration reads its parameters through one
// advancing cursor, so the order of the reads is part of the stored format.
bool qk_GetLightMapCacheName(const vn_Object* object, std::string* out)
{
    out->clear();
    if (!object || !object->GetLightMapCacheName(out)) return false;
    std::replace(out->begin(), out->end(), '\\', '/');
    // Only a scene read from a loose file has a folder of its own to hold the cache.
    std::string scene = object->scene->SceneFileName();
    std::replace(scene.begin(), scene.end(), '\\', '/');
    std::error_code error;
    // With an error code passed in, a missing or unreadable path gives false instead of throwing,
    // and the name found above is dropped.
    if (!std::filesystem::is_regular_file(std::filesystem::path(scene), error)) out->clear();
    return !out->empty();
}

bool qk_DeleteLightMapCache(const vn_Object* object)
{
    std::string name;
    if (!qk_GetLightMapCacheName(object, &name)) return false;
    namespace fs = std::filesystem;
    std::error_code error;
    std::string scene = object->scene->SceneFileName();
    std::replace(scene.begin(), scene.end(), '\\', '/');
    const fs::path cache(name), folder = fs::path(scene).parent_path();
    // symlink_status looks at the entry itself, so a link is refused even when it points to a
    // plain file.
    if (fs::symlink_status(cache, error).type() != fs::file_type::regular) return false;
    // Both folders are resolved before comparing, so "maps/../a" and "a" count as the same folder.
    if (fs::weakly_canonical(cache.parent_path(), error) != fs::weakly_canonical(folder, error)) return false;
    return fs::remove(cache, error);
}

bool qk_AlterLightMap(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const std::vector<vn_Object*>* lights = object->scene ? object->scene->LightList() : nullptr;
    if (!lights || lights->empty()) return false;
    // The value is dropped, but the read must stay: it moves the cursor on to the next parameter.
    p.ReadNextBool(); // "Update as Changed?": the walk's
    const bool noDynamicLights = p.ReadNextBool();
    const uint32_t ambient = p.ReadNextColor();
    const float texelSize = p.ReadNextFloat();
    const int maxWidth = p.ReadNextInt(), maxHeight = p.ReadNextInt();
    const int blurU = p.ReadNextInt(), blurV = p.ReadNextInt();
    const bool singleMap = p.ReadNextBool(), wide = p.ReadNextBool(), unshare = p.ReadNextBool();
    const int alpha = p.ReadNextInt(), quality = p.ReadNextInt();
    // Un-shared vertices give each face its own corner normals for the texels to blend.
    if (unshare && object->mesh)
    {
        // The null alteration keeps this call from consuming parameters that are still to be read
        // from the list.
        qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, false, false);
        qk_RemoveUnusedVertices(object);
    }
    object->ComputeLightMap(ambient, texelSize, maxWidth, maxHeight, blurU, blurV, quality, singleMap, alpha,
                            wide, unshare);
    if (object->lightMap) object->lightMap->noDynamicLights = noDynamicLights;
    return true;
}
