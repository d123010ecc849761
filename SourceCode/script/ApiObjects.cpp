// ApiObjects.cpp - plug-in entries that find, create, copy, delete and walk the scene's objects,
// read their bounds and axes, switch their visibility, collision, ground, colour and vertex-format
// flags, and keep the scene's inventory. Object handles are checked against the live records
// first: a deleted object, or one whose deletion waits for a walk, fails as null does.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/FileNames.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/KindTable.h"
#include "scene/LightMaps.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"

namespace
{
// Name buffers of the interface.
constexpr size_t kNameBuffer = 256;
// The unique-name buffer: the room a plug-in gives for the added digits (as the script side's).
constexpr size_t kUniqueNameBuffer = 512;
// The static box of an object whose extent is not known.
constexpr float kUnboundedMin = -1000000000.0f, kUnboundedMax = 1000000000.0f;
// A scene box thinner than this on every axis is no box: the grid's stands in.
constexpr float kFlatBox = 0.00001f;

// A null target is skipped, which lets GetObjectXYZAxisVector callers ask for just the axes they
// want.
void Put(vn_Vector3* out, const D3DXVECTOR3& v)
{
    if (out) *out = {v.x, v.y, v.z};
}

// The scene index, built when it is empty (a lookup of any name builds it).
CSceneMgr* IndexedScene()
{
    CSceneMgr* scene = vn_ApiScene();
    // The lookup is made for its side effect and its result is dropped. Entries still pending
    // count as out of date too, so code that reads nameIndex directly must come through here
    // first.
    if (scene && (!scene->nameIndexValid || !scene->nameIndexPending.empty()))
        scene->FindObjectByName("Null");
    return scene;
}

// ---- Finding and walking

vn_Object* GetObjectByName(const char* name)
{
    CSceneMgr* scene = vn_ApiScene();
    return scene && name ? scene->FindObjectByName(name) : nullptr;
}
int GetSceneNumberObjects()
{
    // Counting and GetObjectByIndex both use the refreshed index, so positions 0 to count - 1 are
    // valid as long as no object is added, removed or renamed in between.
    CSceneMgr* scene = IndexedScene();
    return scene ? int(scene->nameIndex.size()) : 0;
}
int GetSceneNumberMaterials()
{
    CSceneMgr* scene = vn_ApiScene();
    return scene ? int(scene->materials.size()) : 0;
}
vn_Object* GetObjectByIndex(int index)
{
    CSceneMgr* scene = IndexedScene();
    // The sign is tested before the cast to size_t, since a negative index would otherwise turn
    // into a huge one.
    if (!scene || index < 0 || size_t(index) >= scene->nameIndex.size()) return nullptr;
    return scene->nameIndex[size_t(index)].object;
}
vn_Object* GetNextChildObject(vn_Object* parent, vn_Object* previous)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene || (parent && !vn_ApiObject(parent))) return nullptr;
    // A null parent walks the scene's own object list, while a given parent must be a live object.
    const std::vector<vn_Object*>& list = parent ? parent->children : scene->Objects();
    auto next = list.begin();
    if (previous)
    {
        // The previous object is only searched for by address and not read. If it has left the
        // list the walk ends with null, so a caller that deletes or moves objects should fetch the
        // next one first.
        next = std::find(list.begin(), list.end(), previous);
        if (next == list.end()) return nullptr;
        ++next;
    }
    // Lists can hold empty positions, and these are passed over so that null means only the end.
    // For A, null, B a call with A returns B.
    while (next != list.end() && !*next)
        ++next;
    return next == list.end() ? nullptr : *next;
}
vn_Object* GetObjectParent(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object ? object->parent : nullptr;
}
int GetObjectType(vn_Object* object)
{
    object = vn_ApiObject(object);
    // A handle that fails the check gives -1, which cannot be confused with a kind, as
    // AddObjectToScene accepts kinds from 0 upward.
    return object ? object->kind : -1;
}
bool GetObjectName(vn_Object* object, char* name)
{
    object = vn_ApiObject(object);
    if (!object || !name) return false;
    vn_ApiCopyName(name, kNameBuffer, object->Name());
    return true;
}

// ---- Creating, copying and deleting

vn_Object* AddObjectToScene(int kind, const char* name)
{
    CSceneMgr* scene = vn_ApiScene();
    // The kind is checked against the range 0 to VN_OBJECT_KIND_COUNT - 1 before anything is made.
    if (!scene || !name || !*name || kind < 0 || kind >= VN_OBJECT_KIND_COUNT) return nullptr;
    std::string clean(name);
    // The name is cleaned in a private copy, so the caller's text stays as it was, and the search
    // uses the cleaned form. A name already in use is refused rather than changed, and all of this
    // comes before CreateObject so that a refusal leaves no unnamed object in the scene.
    if (!qk_SanitizeName(clean.data(), true) || clean.empty() || scene->FindObjectByName(clean.c_str()))
        return nullptr;
    vn_Object* object = scene->CreateObject(kind, true);
    if (!object) return nullptr;
    object->SetName(clean.c_str());
    return object;
}

bool CreateObject(vn_Object* object)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    // The present mesh is stored as the source before the rebuild is asked for; keep this order.
    // The result reported is that of the rebuild.
    object->StoreMeshAsSource();
    return object->RebuildGeometry(-1, true, 1.0f);
}

vn_Object* CloneObject(vn_Object* object)
{
    CSceneMgr* scene = vn_ApiScene();
    object = vn_ApiObject(object);
    if (!scene || !object) return nullptr;
    vn_Object* copy = vn_Object::ConstructCopy(object, false);
    if (!copy) return nullptr;
    // The copy must not claim its source's parent, whose child list does not hold it, so the link
    // is cleared before the scene takes the copy in.
    copy->ClearParentLink();
    scene->AddObject(copy, nullptr);
    // Names are made unique once the copy is in the scene and cover the whole subtree, because its
    // children were named like those of the source. The result of the rebuild after it is not
    // looked at: the copy is returned in either case.
    copy->MakeUniqueNamesRecursive();
    copy->RebuildGeometry(-1, true, 1.0f);
    return copy;
}

bool DeleteObjectFromScene(vn_Object* object)
{
    CSceneMgr* scene = vn_ApiScene();
    object = vn_ApiObject(object);
    if (!scene || !object) return false;
    // DeleteObject takes the address of a pointer, so it gets a local one. The caller's own handle
    // is not cleared and must not be used again.
    vn_Object* slot = object;
    scene->DeleteObject(&slot, false);
    return true;
}

// Raises the number at the end of the name while an object has it. The buffer holds 512 bytes;
// a name that would outgrow it fails with the buffer unchanged.
bool MakeUniqueObjectName(char* name)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene || !name) return false;
    char work[kUniqueNameBuffer];
    // The terminator has to lie within the 512 bytes, so 511 characters are the longest name
    // accepted here. The bounded search keeps a longer text from being read further.
    const size_t length = strnlen(name, kUniqueNameBuffer);
    if (length >= kUniqueNameBuffer) return false;
    std::memcpy(work, name, length + 1);
    // Each round raises the number and looks again: if Box7 and Box8 are taken, Box7 ends as Box9.
    // A name that is free at the start passes through unchanged.
    while (scene->FindObjectByName(work))
        if (!qk_IncrementNameNumber(work, sizeof work) || strnlen(work, sizeof work) >= kUniqueNameBuffer - 1)
            return false;
    // Only a finished name is copied back, terminator included, which is what keeps the caller's
    // buffer intact on failure.
    std::memcpy(name, work, std::strlen(work) + 1);
    return true;
}

bool AddChildObject(vn_Object* parent, vn_Object* child)
{
    CSceneMgr* scene = vn_ApiScene();
    parent = vn_ApiObject(parent);
    child = vn_ApiObject(child);
    // An object cannot become its own child, and a mesh cannot be a parent.
    if (!scene || !parent || !child || parent == child || parent->kind == VN_OBJ_MESH) return false;
    if (qk_KindHas(parent->kind, VN_KT_KEEPS_TEMPLATE_CHILDREN))
    {
        // The child stays where it is and fills the first free template position; the holder
        // becomes its user, so deleting the child empties that position again.
        int position = 0;
        // The search stops at the first empty template position, or at the first position that is
        // no template child. With 0 and 1 filled and 2 empty it stops at 2; if 2 is not a template
        // position the holder is full and the call fails.
        while (parent->IsTemplateChild(position) && parent->GetChild(position))
            ++position;
        if (!parent->IsTemplateChild(position) || !parent->SetChild(position, child, false, true))
            return false;
        child->AddUser(parent);
        return true;
    }
    if (!scene->HoldsAtTopLevel(child) || child->parent) return false; // only top-level objects move
    // The parent takes the child in before the top-level list lets go of it, so a refusal returns
    // with the child still where it was.
    if (!parent->AddChild(child, true, true, false, -1)) return false;
    // The child leaves the top-level list (unless taking it in did so already).
    scene->TakeFromTopLevel(child);
    // The child has changed its place in the scene, so the name index and the cached object lists
    // are dropped; IndexedScene refills the index when it is next needed.
    scene->ResetNameIndex();
    scene->InvalidateObjectLists();
    return true;
}

bool AddWrapToObject(vn_Object* object, const char* name)
{
    object = vn_ApiObject(object);
    if (!object || !name) return false;
    // The wrap is made by the object and stays with it; only its name is set here.
    vn_UVWrap* wrap = object->AddUVWrap();
    if (!wrap) return false;
    wrap->name = name;
    return true;
}

bool CreateLightMaps()
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene) return false;
    return qk_CreateLightMaps(scene);
}

// ---- Bounds and reference points

bool GetObjectBounds(vn_Object* object, vn_Vector3* min, vn_Vector3* max)
{
    object = vn_ApiObject(object);
    if (!object || !min || !max) return false;
    Put(min, object->GetBoundsMin());
    Put(max, object->GetBoundsMax());
    return true;
}

bool ReferencePoint(vn_Object* object, vn_Vector3* out, bool usePivot, bool world, int mode)
{
    object = vn_ApiObject(object);
    if (!object || !out) return false;
    D3DXVECTOR3 p(0, 0, 0);
    // The mode matters on this branch only. GetPivotPoint picks the point by it, and the pivot
    // offset is then taken off again, so the result is the reference point without the user's
    // offset.
    if (usePivot)
    {
        object->GetPivotPoint(&p, mode, world);
        p -= object->pivotOffset;
    }
    else if (world)
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        bool applied = false;
        // The origin is carried through the animated transforms and its new place is read from the
        // translation row: a transform that moves by (3, 0, 1) gives (3, 0, 1). If nothing was
        // applied the point stays at (0, 0, 0).
        if (object->ApplyAnimatedTransforms(&m, &applied) && applied) p = D3DXVECTOR3(m._41, m._42, m._43);
    }
    Put(out, p);
    return true;
}
bool GetObjectBoundsCenterPoint(vn_Object* object, vn_Vector3* out, bool usePivot, bool world)
{
    return ReferencePoint(object, out, usePivot, world, 5);
}
bool GetObjectBasePoint(vn_Object* object, vn_Vector3* out, bool usePivot, bool world)
{
    return ReferencePoint(object, out, usePivot, world, 0);
}

bool GetObjectXYZAxisVector(vn_Object* object, vn_Vector3* x, vn_Vector3* y, vn_Vector3* z, bool local,
                            bool animated)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (local)
    {
        D3DXMATRIX turn;
        D3DXMatrixRotationQuaternion(&turn, &object->rotation);
        // With row vectors the left factor acts first, so the local matrix is applied and then the
        // object's rotation.
        D3DXMatrixMultiply(&m, &object->local, &turn);
    }
    // This continues from whatever the local step left, so the two flags combine. With both off
    // the matrix is the identity and the plain unit axes come back.
    if (animated)
    {
        bool applied = false;
        object->ApplyAnimatedTransforms(&m, &applied);
    }
    D3DXMATRIX axes;
    // Scale and skew are removed here, so the axes come out with unit length and at right angles
    // to each other even for a stretched object.
    qk_OrthonormalizeMatrix(&axes, &m);
    const D3DXVECTOR3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    vn_Vector3* outs[3] = {x, y, z};
    for (int k = 0; k < 3; ++k)
    {
        D3DXVECTOR3 d;
        // Transforming as a normal leaves out the translation, so each result is a pure direction.
        // After a quarter turn about z, with an identity local matrix, the x axis becomes (0, 1,
        // 0).
        D3DXVec3TransformNormal(&d, &unit[k], &axes);
        Put(outs[k], d);
    }
    return true;
}

float GetDistanceToCamera(vn_Object* object)
{
    CSceneMgr* scene = nullptr;
    const vn_View* view = vn_ApiCurrentView(&scene);
    object = vn_ApiObject(object);
    // A failure returns 0, the same value as an object exactly at the eye, so the result alone
    // does not tell the two apart.
    if (!view || !object) return 0.0f;
    D3DXVECTOR3 p;
    // The world form is asked for because it is compared with the eye. The pivot offset is kept in
    // this point, while ReferencePoint subtracts it.
    object->GetPivotPoint(&p, 5, true);
    const D3DXVECTOR3 d = p - view->Eye;
    return D3DXVec3Length(&d);
}

bool Unbounded(const vn_Object* object)
{
    // The comparison is exact, since the limits are marker values that are stored and not
    // computed. All six must match; a box that is open on one side only still counts as bounded.
    const D3DXVECTOR3 &lo = object->boxMin, &hi = object->boxMax;
    return lo.x == kUnboundedMin && lo.y == kUnboundedMin && lo.z == kUnboundedMin && hi.x == kUnboundedMax &&
           hi.y == kUnboundedMax && hi.z == kUnboundedMax;
}
bool GetSceneBounds(vn_Vector3* min, vn_Vector3* max)
{
    if (!min || !max) return true;
    CSceneMgr* scene = nullptr;
    const vn_View* view = vn_ApiCurrentView(&scene);
    if (!view) return false;
    // Called for its effect on the scene: the loop below reads nameIndex directly and needs it
    // filled.
    IndexedScene();
    // The grid box: the editor's grid width and height (the view record's kept floats) about its
    // centre.
    const D3DXVECTOR3 half(view->keptFloat1 / 2, view->keptFloat2 / 2, view->keptFloat2 / 2);
    // The second grid size serves for both y and z. With sizes 100 and 40 about the origin the box
    // runs from (-50, -20, -20) to (50, 20, 20).
    const D3DXVECTOR3 gridMin = view->PlaneOrigin - half, gridMax = view->PlaneOrigin + half;
    // Starting with the grid box means a scene with no usable object returns it without a special
    // case.
    D3DXVECTOR3 lo = gridMin, hi = gridMax;
    bool first = true;
    for (const vn_NameIndexEntry& entry : scene->nameIndex)
    {
        vn_Object* object = entry.object;
        if (!object || qk_KindHas(object->kind, VN_KT_NO_SCENE_BOUNDS)) continue;
        // Bounds are computed from the top of the object's tree before its own box is read, so a
        // child is measured after its parents have been dealt with.
        if (vn_Object* top = object->GetTopParent()) top->ComputeBounds(true);
        // The marker box has to be left out, or one such object would stretch the result to a
        // thousand million units each way.
        if (Unbounded(object)) continue;
        // The first real box replaces the grid box instead of being merged with it; otherwise the
        // grid would always be part of the scene's extent.
        if (first)
        {
            lo = object->boxMin;
            hi = object->boxMax;
            first = false;
            continue;
        }
        // Each axis is widened on its own: 0 to 2 joined with -1 to 1 gives -1 to 2.
        D3DXVec3Minimize(&lo, &lo, &object->boxMin);
        D3DXVec3Maximize(&hi, &hi, &object->boxMax);
    }
    // All three axes must be thin for the grid to take over, so a flat floor, thin in height only,
    // keeps its own box.
    if (std::fabs(lo.x - hi.x) <= kFlatBox && std::fabs(lo.y - hi.y) <= kFlatBox &&
        std::fabs(lo.z - hi.z) <= kFlatBox)
        lo = gridMin, hi = gridMax;
    Put(min, lo);
    Put(max, hi);
    return true;
}

// ---- Switches and colours

bool ObjectOnOff(vn_Object* object, bool on, bool recurse)
{
    return vn_ApiObjectOnOff(object, on, recurse);
}
bool SetFormatBit(vn_Object* object, uint32_t bit, bool on)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    object->SetFormatBits(bit, on);
    return true;
}
bool SetObjectNormalOnOff(vn_Object* object, bool on)
{
    return SetFormatBit(object, D3DFVF_NORMAL, on);
}
bool SetObjectSpecColOnOff(vn_Object* object, bool on)
{
    return SetFormatBit(object, D3DFVF_SPECULAR, on);
}
bool SetObjectDiffColOnOff(vn_Object* object, bool on)
{
    return SetFormatBit(object, D3DFVF_DIFFUSE, on);
}

// A flag switched on an object and, when it is split into pieces, on its children.
void SetFlagWithPieces(vn_Object* object, uint32_t bit, bool on)
{
    // The pieces are the direct children only; the flag does not travel further down the tree.
    object->SetFlag(bit, on);
    if (object->HasFlag(VN_OF_REBUILD_REQUEST))
        for (vn_Object* child : object->children)
            if (child) child->SetFlag(bit, on);
}
bool SetObjectCollisionOnOff(vn_Object* object, bool on)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    SetFlagWithPieces(object, VN_OF_COLLISION, on);
    // The scene's cached object lists are dropped so that they are gathered again with the new
    // flag.
    if (object->scene) object->scene->InvalidateObjectLists();
    return true;
}
bool SetObjectGroundOnOff(vn_Object* object, bool on)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    SetFlagWithPieces(object, VN_OF_GROUND, on);
    vn_ScenePhysics* physics = object->scene ? object->scene->physics.get() : nullptr;
    if (physics)
    {
        // The geometry follows the flag, and the geom test makes repeated calls harmless:
        // switching on twice creates nothing new, and switching off without geometry destroys
        // nothing. Pieces receive just the flag in this function. With no physics world the flag
        // is still set.
        if (on && !object->geom)
            physics->CreateGeometry(object);
        else if (!on && object->geom)
            physics->DestroyPhysics(object);
    }
    if (object->scene) object->scene->InvalidateObjectLists();
    return true;
}
bool SetObjectDiffColor(vn_Object* object, uint32_t colour)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    // The interface orders red and blue the other way round from the object, and the colour is
    // stored fully opaque: 0x0000FF becomes 0xFFFF0000. Alpha given by the caller has no effect.
    object->SetDiffuseColour(vn_ApiSwapRedBlue(colour) | 0xFF000000u);
    return true;
}
bool SetObjectSpecColor(vn_Object* object, uint32_t colour)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    object->SetSpecularColour(vn_ApiSwapRedBlue(colour) | 0xFF000000u);
    return true;
}
// The reverse of SetObjectDiffColor: red and blue are swapped back and the alpha byte is cleared,
// so a stored 0xFFFF0000 is returned as 0x0000FF.
bool GetObjectDiffColor(vn_Object* object, uint32_t* colour)
{
    object = vn_ApiObject(object);
    if (!object || !colour) return false;
    *colour = vn_ApiSwapRedBlue(object->diffuseColour) & 0xFFFFFFu;
    return true;
}
bool GetObjectSpecColor(vn_Object* object, uint32_t* colour)
{
    object = vn_ApiObject(object);
    if (!object || !colour) return false;
    *colour = vn_ApiSwapRedBlue(object->specularColour) & 0xFFFFFFu;
    return true;
}

// ---- Inventory

bool AddObjectToInventory(vn_Object* object)
{
    CSceneMgr* scene = vn_ApiScene();
    object = vn_ApiObject(object);
    // An object that is already listed is refused, so adding it twice gives true and then false.
    return scene && object && !scene->FindInventoryEntry(object) && scene->AddInventoryObject(object);
}
bool DeleteObjectInInventory(vn_Object* object, bool show)
{
    CSceneMgr* scene = vn_ApiScene();
    object = vn_ApiObject(object);
    // Visibility is touched only after an entry was really removed, so calling this for an object
    // outside the inventory does not make it appear.
    if (!scene || !object || !scene->RemoveInventoryObject(object)) return false;
    if (show) object->SetVisible(true);
    return true;
}
bool IsObjectInInventory(vn_Object* object)
{
    CSceneMgr* scene = vn_ApiScene();
    object = vn_ApiObject(object);
    return scene && object && scene->FindInventoryEntry(object) != nullptr;
}
int GetInventoryCount()
{
    CSceneMgr* scene = vn_ApiScene();
    // The list may not exist yet, which counts as empty.
    return scene && scene->inventory ? int(scene->inventory->size()) : 0;
}
bool EmptyInventory()
{
    CSceneMgr* scene = vn_ApiScene();
    return scene && scene->EmptyInventory();
}
bool IsInInventoryMode()
{
    CSceneMgr* scene = vn_ApiScene();
    return scene && scene->inventoryMode;
}
bool SetInventoryMode(bool on)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene) return false;
    scene->ShowInventory(on);
    return true;
}
bool SetCursorObject(vn_Object* object)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene) return true;
    // The handle as given is tested before the live check. Only a caller's own null empties the
    // inventory; a handle to a deleted object leaves the list and the cursor as they were.
    if (object)
    {
        object = vn_ApiObject(object);
        if (object) scene->SelectInventoryObject(object);
        return true;
    }
    // No object: the list goes and the cursor object returns to its default, as emptying does.
    scene->EmptyInventory();
    return true;
}
bool GetCursorObject(char* name)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!name) return false;
    // The buffer is emptied before the cursor is looked up, so a failed lookup leaves an empty
    // string and not old text.
    name[0] = 0;
    // The scene keeps the cursor object as a handle, which is resolved at each call and must be
    // checked for null.
    vn_Object* cursor = scene ? qk_ObjectFromHandle(scene->cursorObject) : nullptr;
    if (!cursor) return false;
    vn_ApiCopyName(name, kNameBuffer, cursor->Name());
    return true;
}
} // namespace

bool vn_ApiObjectOnOff(vn_Object* object, bool on, bool recurse)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    object->SetVisible(on);
    // A light's switch also drops the cached object lists; other kinds skip this.
    if (object->kind == VN_OBJ_LIGHT && object->scene) object->scene->InvalidateObjectLists();
    // A joint goes back to the physics world after either switch, on or off, so CreateJoint runs
    // with the new visibility already set.
    if (object->kind == VN_OBJ_JOINT && object->scene && object->scene->physics)
        object->scene->physics->CreateJoint(object);
    // Only groups pass the switch on, and nested groups carry it further. Children of any other
    // kind of parent keep their state, even with recurse set.
    if (recurse && object->kind == VN_OBJ_GROUP)
        for (vn_Object* child : object->children)
            if (child) vn_ApiObjectOnOff(child, on, true);
    return true;
}

void vn_FillObjectEntries(vn_ApiEntry* table)
{
    // The same registration pattern as for the matrix entries: one slot constant is paired with
    // one function, so a new entry needs both its slot and a line here.
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetObjectByName, &GetObjectByName);
    put(VN_SLOT_GetSceneNumberObjects, &GetSceneNumberObjects);
    put(VN_SLOT_GetSceneNumberMaterials, &GetSceneNumberMaterials);
    put(VN_SLOT_GetObjectByIndex, &GetObjectByIndex);
    put(VN_SLOT_GetNextChildObject, &GetNextChildObject);
    put(VN_SLOT_GetObjectParent, &GetObjectParent);
    put(VN_SLOT_GetObjectType, &GetObjectType);
    put(VN_SLOT_GetObjectName, &GetObjectName);
    put(VN_SLOT_AddObjectToScene, &AddObjectToScene);
    put(VN_SLOT_CreateObject, &CreateObject);
    put(VN_SLOT_CloneObject, &CloneObject);
    put(VN_SLOT_DeleteObjectFromScene, &DeleteObjectFromScene);
    put(VN_SLOT_MakeUniqueObjectName, &MakeUniqueObjectName);
    put(VN_SLOT_AddChildObject, &AddChildObject);
    put(VN_SLOT_AddWrapToObject, &AddWrapToObject);
    put(VN_SLOT_CreateLightMaps, &CreateLightMaps);
    put(VN_SLOT_GetObjectBounds, &GetObjectBounds);
    put(VN_SLOT_GetObjectBoundsCenterPoint, &GetObjectBoundsCenterPoint);
    put(VN_SLOT_GetObjectBasePoint, &GetObjectBasePoint);
    put(VN_SLOT_GetObjectXYZAxisVector, &GetObjectXYZAxisVector);
    put(VN_SLOT_GetDistanceToCamera, &GetDistanceToCamera);
    put(VN_SLOT_GetSceneBounds, &GetSceneBounds);
    put(VN_SLOT_ObjectOnOff, &ObjectOnOff);
    put(VN_SLOT_SetObjectNormalOnOff, &SetObjectNormalOnOff);
    put(VN_SLOT_SetObjectSpecColOnOff, &SetObjectSpecColOnOff);
    put(VN_SLOT_SetObjectDiffColOnOff, &SetObjectDiffColOnOff);
    put(VN_SLOT_SetObjectCollisionOnOff, &SetObjectCollisionOnOff);
    put(VN_SLOT_SetObjectGroundOnOff, &SetObjectGroundOnOff);
    put(VN_SLOT_SetObjectDiffColor, &SetObjectDiffColor);
    put(VN_SLOT_SetObjectSpecColor, &SetObjectSpecColor);
    put(VN_SLOT_GetObjectDiffColor, &GetObjectDiffColor);
    put(VN_SLOT_GetObjectSpecColor, &GetObjectSpecColor);
    put(VN_SLOT_AddObjectToInventory, &AddObjectToInventory);
    put(VN_SLOT_DeleteObjectInInventory, &DeleteObjectInInventory);
    put(VN_SLOT_IsObjectInInventory, &IsObjectInInventory);
    put(VN_SLOT_GetInventoryCount, &GetInventoryCount);
    put(VN_SLOT_EmptyInventory, &EmptyInventory);
    put(VN_SLOT_IsInInventoryMode, &IsInInventoryMode);
    put(VN_SLOT_SetInventoryMode, &SetInventoryMode);
    put(VN_SLOT_SetCursorObject, &SetCursorObject);
    put(VN_SLOT_GetCursorObject, &GetCursorObject);
}
