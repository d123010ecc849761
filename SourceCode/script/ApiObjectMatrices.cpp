// ApiObjectMatrices.cpp - plug-in entries that read and write an object's own matrices and
// placement records: its rotation quaternion, pivot offset, local, transform and offset
// matrices, the animated-matrix flag and its reference points (slot 494, which the placement
// entries use as pivots).
#include <cstring>

#include "scene/Objects.h"
#include "scene/Views.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"

namespace
{
// The scene pointer exists because vn_ApiCurrentView fills it, but the answer rests on the view
// alone: no current view means false. The local and offset matrix entries below ask this before
// they touch the object.
bool SceneLoaded()
{
    CSceneMgr* scene = nullptr;
    return vn_ApiCurrentView(&scene) != nullptr;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

bool GetObjectQuaternion(vn_Object* object, vn_Quaternion* out)
{
    if (!object || !out) return false;
    // The byte count comes from the interface struct, so vn_Quaternion and the object's quaternion
    // must keep the same size and component order.
    std::memcpy(out, &object->rotation, sizeof *out);
    return true;
}
bool SetObjectQuaternion(vn_Object* object, const vn_Quaternion* q)
{
    if (!object || !q) return false;
    D3DXQUATERNION turn;
    std::memcpy(&turn, q, sizeof turn);
    // The value goes through the object's own setter rather than into the rotation field, so
    // whatever the object ties to a turn stays in step.
    object->SetRotationQuaternion(turn);
    return true;
}
bool GetObjectAxisOffset(vn_Object* object, vn_Vector3* out)
{
    if (!object || !out) return false;
    std::memcpy(out, &object->pivotOffset, sizeof *out);
    return true;
}
bool SetObjectAxisOffset(vn_Object* object, const vn_Vector3* offset)
{
    if (!object || !offset) return false;
    D3DXVECTOR3 pivot;
    std::memcpy(&pivot, offset, sizeof pivot);
    object->SetPivotOffset(pivot);
    return true;
}
bool SetObjectAnimatedMatrixFlag(vn_Object* object, bool on)
{
    if (!object) return false;
    object->SetFlag2(VN_OF2_LOCAL_TRANSFORM, on);
    return true;
}
bool GetObjectAnimatedMatrixFlag(vn_Object* object)
{
    return object && (object->flags2 & VN_OF2_LOCAL_TRANSFORM) != 0;
}
vn_Matrix* GetObjectLocalMatrix(vn_Object* object)
{
    // This hands out the address of the object's own matrix, not a copy. A write through it
    // changes the object without passing SetLocalMatrix, and the pointer must not outlive the
    // object.
    return object ? reinterpret_cast<vn_Matrix*>(&object->local) : nullptr;
}
bool SetObjectLocalMatrix(vn_Object* object, const vn_Matrix* m)
{
    if (!object || !m || !SceneLoaded()) return false;
    D3DXMATRIX local;
    std::memcpy(&local, m, sizeof local);
    object->SetLocalMatrix(local);
    return true;
}
bool SetObjectOffsetMatrix(vn_Object* object, const vn_Matrix* m)
{
    if (!object || !m || !SceneLoaded()) return false;
    D3DXMATRIX offset;
    std::memcpy(&offset, m, sizeof offset);
    object->SetOffsetMatrix(offset);
    return true;
}
bool GetObjectOffsetMatrix(vn_Object* object, vn_Matrix* out)
{
    if (!object || !out || !SceneLoaded()) return false;
    // An object without an offset matrix still fills the buffer, with the identity, but the result
    // is false. A caller can therefore use the matrix either way and read the result as "has its
    // own".
    D3DXMATRIX m = object->offsetMatrix ? *object->offsetMatrix : Identity();
    std::memcpy(out, &m, sizeof *out);
    return object->offsetMatrix != nullptr;
}
// The transform matrix: the object's placement relative to its parent, which the placement
// entries solve for and drawing applies.
vn_Matrix* GetObjectTransformMatrix(vn_Object* object, bool noCreate)
{
    if (!object) return nullptr;
    // The flag is turned round on the way in: noCreate = false asks PlacementMatrix to make a
    // missing matrix, and true accepts null as the answer.
    return reinterpret_cast<vn_Matrix*>(object->PlacementMatrix(!noCreate));
}
bool SetObjectOffset(vn_Object* object, float x, float y, float z)
{
    // Passing false asks for the matrix to be made, so an object that was never placed can still
    // take an offset.
    vn_Matrix* m = GetObjectTransformMatrix(object, false);
    if (!m) return false;
    // Row 3 holds the translation in Direct3D's row-vector layout. The three values replace the
    // old translation rather than adding to it, and rows 0 to 2, with turn and scale, stay as they
    // are: (5, 0, 2) twice still gives (5, 0, 2).
    m->m[3][0] = x;
    m->m[3][1] = y;
    m->m[3][2] = z;
    return true;
}
} // namespace

extern "C" bool vn_GetObjectBoundsPoint(vn_Object* object, vn_Vector3* out, int kind)
{
    if (!object || !out) return false;
    D3DXVECTOR3 p;
    switch (kind)
    {
    case 0:
    case 1: p = object->basePoint; break;
    // With a base point of (1, 0, 0) and a pivot offset of (0, 2, 0) this gives (1, 2, 0).
    case 2: p = object->pivotOffset + object->basePoint; break;
    // The midpoint comes from the stored box, which is not recomputed here: -2 to 6 on an axis
    // gives 2.
    case 3: p = (object->boxMin + object->boxMax) * 0.5f; break;
    case 4: p = object->centre; break;
    case 5:
    {
        CSceneMgr* scene = nullptr;
        const vn_View* view = vn_ApiCurrentView(&scene);
        if (!view) return false;
        p = view->PlaneOrigin; // the centre of the view's grid
        break;
    }
    default: return true;
    }
    std::memcpy(out, &p, sizeof *out);
    return true;
}

void vn_FillObjectMatrixEntries(vn_ApiEntry* table)
{
    // The functions differ in signature, so the generic lambda takes each as it is and
    // vn_ApiEntryOf turns it into the table's one entry type. The table must reach the highest
    // slot used.
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetObjectQuaternion, &GetObjectQuaternion);
    put(VN_SLOT_SetObjectQuaternion, &SetObjectQuaternion);
    put(VN_SLOT_GetObjectAxisOffset, &GetObjectAxisOffset);
    put(VN_SLOT_SetObjectAxisOffset, &SetObjectAxisOffset);
    put(VN_SLOT_SetObjectAnimatedMatrixFlag, &SetObjectAnimatedMatrixFlag);
    put(VN_SLOT_GetObjectAnimatedMatrixFlag, &GetObjectAnimatedMatrixFlag);
    put(VN_SLOT_GetObjectLocalMatrix, &GetObjectLocalMatrix);
    put(VN_SLOT_SetObjectLocalMatrix, &SetObjectLocalMatrix);
    put(VN_SLOT_SetObjectOffsetMatrix, &SetObjectOffsetMatrix);
    put(VN_SLOT_GetObjectOffsetMatrix, &GetObjectOffsetMatrix);
    put(VN_SLOT_GetObjectTransformMatrix, &GetObjectTransformMatrix);
    put(VN_SLOT_SetObjectOffset, &SetObjectOffset);
    put(VN_SLOT_GetObjectBoundsPoint, &vn_GetObjectBoundsPoint);
}
