// LightMap.h - the Light Map alteration, the name of an object's light-map cache file and its
// removal.
#pragma once

#include <string>

struct vn_Object;
struct vn_Alteration;

// The light-map cache file of the object: the scene's file name ('\' read as '/'; a "tvs"
// extension cut off), "_", the object's name with its separators and ".." sequences taken out,
// extension "lmp". False (out empty) when the scene was not opened from a loose file, so a scene
// played from a package never names a file.
bool qk_GetLightMapCacheName(const vn_Object* object, std::string* out);
// Deletes the cache file when it is a plain file in the scene file's own folder; false otherwise.
bool qk_DeleteLightMapCache(const vn_Object* object);
// The Light Map alteration: false without the scene's lights; else the light map is computed
// (the deferred operation computeLightMap) and its dynamic-lights switch set.
bool qk_AlterLightMap(vn_Object* object, vn_Alteration* alteration);
