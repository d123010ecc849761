// ApiScene.h - how the plug-in entries reach the player's scene and check the handles plug-ins
// hand in.
#pragma once

class CSceneMgr;
struct vn_View;
struct vn_Object;
struct vn_Material;
struct vn_Sound;

// The current view of the player's scene (and the scene), or null without a player window, a
// scene or a valid current view.
vn_View* vn_ApiCurrentView(CSceneMgr** scene);
// The player's scene, or null while none is loaded.
CSceneMgr* vn_ApiScene();
// The object a plug-in named when it is a live record, else null: an unknown pointer, a deleted
// object or one queued for deletion fails as null does.
vn_Object* vn_ApiObject(vn_Object* object);
// The sound a plug-in named when it is a live record of the player's sound system, else null.
vn_Sound* vn_ApiSound(vn_Sound* sound);
// Shows or hides the object (flag 0x1): a Joint then updates its joint, a Light makes the scene
// drop its cached light list, and with recurse a Group does the same for its children. False for
// a dead handle.
bool vn_ApiObjectOnOff(vn_Object* object, bool on, bool recurse);
// Resets the behaviours of the object whose display names match (every one for none, "" or
// "<all>"), with recurse a Group's members first; countersOnly only clears their repeat counts,
// else each is reset and started again. False for a dead handle.
bool vn_ApiResetAnimation(vn_Object* object, const char* name, bool countersOnly, bool recurse);
