// DeviceLoss.h - what the scene holds on the device, given up before the player resets or
// re-creates the device and made again afterwards.
//
// Release keeps a copy of each object's vertex, index and attribute bytes; restore allocates the
// stores again (or takes back the meshes set aside across a reset) and copies the bytes back, or
// rebuilds the object when its bytes could not be kept or its store no longer has their size.
// Objects whose geometry depends on the device (screen objects, tangent frames, skins) are
// rebuilt. Both passes are safe to repeat.
#pragma once

#include <vector>

class CSceneMgr;
struct vn_Object;

// The scene manager's own device buffers, screen text and view textures.
void qk_ReleaseSceneBuffers(CSceneMgr* scene);
// Before a reset or re-creation; list null: the top-level objects (the effects are stashed
// first).
void qk_ReleaseDeviceResources(CSceneMgr* scene, const std::vector<vn_Object*>* list = nullptr);
// The same before a reset that keeps the device: the objects' meshes are set aside whole rather
// than copied and released; the restore takes each back when the device is still the one it
// belongs to, else copies its bytes into a store on the new device.
void qk_ReleaseDeviceResourcesForReset(CSceneMgr* scene, const std::vector<vn_Object*>* list = nullptr);
// After it; list null: the top-level objects.
void qk_RestoreDeviceResources(CSceneMgr* scene, const std::vector<vn_Object*>* list = nullptr);
// Every object of the tree, parents first: rebuilt when light-mapped (rebuild), else its light
// map released.
void qk_UpdateAllLightMaps(CSceneMgr* scene, bool rebuild, const std::vector<vn_Object*>* list = nullptr);
// Rebuilds the object once when it carries a Light Map or Shadow Vertex alteration.
bool qk_RebuildIfLightMapped(vn_Object* object);
