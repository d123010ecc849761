// LightMap.cpp - the Light Map alteration and the light-map cache file's name.
#include "alterations/LightMap.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "alterations/Alterations.h"
#include "foundation/FileNames.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "win32/Names.h"

namespace
{
bool EqualNoCase(const std::string& a, const char* b)
{
    return pl_CompareNoCase(a.c_str(), b) == 0;
}

// The object's name as one file-name part: no separators, no "..".
std::string NamePart(const char* name)
{
    std::string out;
    for (const char* c = name; *c; ++c)
        if (*c != '/' && *c != '\\' && *c != ':') out += *c;
    for (size_t at; (at = out.find("..")) != std::string::npos;)
        out.erase(at, 1);
    return out;
}
} // namespace

bool qk_GetLightMapCacheName(const vn_Object* object, std::string* out)
{
    out->clear();
    if (!object || !object->scene || object->scene->sceneFileName.empty()) return false;
    std::string scene = object->scene->sceneFileName;
    std::replace(scene.begin(), scene.end(), '\\', '/');
    // Only a scene read from a loose file has a folder of its own to hold the cache.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(scene), error)) return false;
    const size_t slash = scene.rfind('/'), dot = scene.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        EqualNoCase(scene.substr(dot + 1), "tvs"))
        scene.erase(dot);
    scene += "_";
    scene += NamePart(object->Name());
    std::vector<char> name(scene.begin(), scene.end());
    name.resize(scene.size() + 8, '\0');
    if (!qk_SetFileExtension(name.data(), name.size(), "lmp")) return false;
    *out = name.data();
    return true;
}

bool qk_DeleteLightMapCache(const vn_Object* object)
{
    std::string name;
    if (!qk_GetLightMapCacheName(object, &name)) return false;
    namespace fs = std::filesystem;
    std::error_code error;
    std::string scene = object->scene->sceneFileName;
    std::replace(scene.begin(), scene.end(), '\\', '/');
    const fs::path cache(name), folder = fs::path(scene).parent_path();
    if (fs::symlink_status(cache, error).type() != fs::file_type::regular) return false;
    if (fs::weakly_canonical(cache.parent_path(), error) != fs::weakly_canonical(folder, error)) return false;
    return fs::remove(cache, error);
}

bool qk_AlterLightMap(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const std::vector<vn_Object*>* lights = object->scene ? object->scene->LightList() : nullptr;
    if (!lights || lights->empty()) return false;
    p.ReadNextBool(); // "Update as Changed?": the walk's
    const bool noDynamicLights = p.ReadNextBool();
    vn_LightMapRequest r;
    r.ambient = p.ReadNextColor();
    r.texelSize = p.ReadNextFloat();
    r.maxWidth = p.ReadNextInt();
    r.maxHeight = p.ReadNextInt();
    r.blurU = p.ReadNextInt();
    r.blurV = p.ReadNextInt();
    r.singleMap = p.ReadNextBool();
    r.wide = p.ReadNextBool();
    r.unshare = p.ReadNextBool();
    r.alpha = p.ReadNextInt();
    r.quality = p.ReadNextInt();
    qk_ComputeLightMap(object, r);
    if (object->lightMap) qk_SetLightMapDynamicLights(object, noDynamicLights);
    return true;
}
