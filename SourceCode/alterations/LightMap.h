// LightMap.h - the Light Map alteration, the name of an object's light-map cache file and its
// removal.
#pragma once

#include <string>

struct vn_Object;
struct vn_Alteration;

// The light-map cache file of the object on disk (vn_Object::GetLightMapCacheName with '\' read
// as '/'). False (out empty) when the scene was not opened from a loose file, so a scene played
// from a package never names a file to delete.
bool qk_GetLightMapCacheName(const vn_Object* object, std::string* out);
// Deletes the cache file when it is a plain file in the scene file's own folder; false otherwise.
bool qk_DeleteLightMapCache(const vn_Object* object);
// The Light Map alteration: false when it is off or the scene has no light list; else the
// vertices are un-shared when asked, the light map is computed (vn_Object::ComputeLightMap) and
// its dynamic-lights switch set.
bool qk_AlterLightMap(vn_Object* object, vn_Alteration* alteration);
