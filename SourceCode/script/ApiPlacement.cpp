// ApiPlacement.cpp - plug-in entries that place, turn and scale objects in world or parent space:
// the placement operations of the object (scene/Placement.cpp) behind the plug-in signatures.
#include "d3dx9/D3DX9Math.h"
#include "foundation/Geometry.h"
#include "scene/Objects.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"

namespace
{
const D3DXVECTOR3* V(const vn_Vector3* v)
{
    // The caller's floats are viewed in place, not copied, so vn_Vector3 must stay three packed
    // floats. Null comes out as null, so callers that dereference the result test the pointer
    // first.
    return reinterpret_cast<const D3DXVECTOR3*>(v);
}
void Put(vn_Vector3* out, const D3DXVECTOR3& v)
{
    // Skipping null is what makes the outputs of GetObjectAxesAndLocation optional.
    if (out) *out = {v.x, v.y, v.z};
}
D3DXVECTOR3 Row(const D3DXMATRIX& m, int row)
{
    // In a placement matrix rows 0 to 2 are the x, y and z axes and row 3 is the location; the
    // fourth column is left out.
    return D3DXVECTOR3(m.m[row][0], m.m[row][1], m.m[row][2]);
}

bool SceneLoaded()
{
    CSceneMgr* scene = nullptr;
    return vn_ApiCurrentView(&scene) != nullptr;
}

D3DXVECTOR3 AnglesOfQuaternion(const vn_Quaternion* q)
{
    // The object's rotation calls take Euler angles, so a quaternion is first expanded into a
    // matrix and then split into angles. Both quaternion setters go this way.
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, reinterpret_cast<const D3DXQUATERNION*>(q));
    return qk_EulerAnglesOf(m);
}

// ---- Getters
bool GetObjectLocation(vn_Object* object, vn_Vector3* out, int space, int point)
{
    D3DXMATRIX m;
    // The tests run from left to right, so the matrix is filled only for a valid object and
    // buffer, and a failure leaves the caller's vector untouched. The other matrix getters follow
    // the same pattern.
    if (!object || !out || !object->GetPlacementMatrix(&m, space, point)) return false;
    Put(out, Row(m, 3));
    return true;
}
bool GetObjectRotation(vn_Object* object, vn_Vector3* angles, int space, int point)
{
    D3DXMATRIX m;
    if (!object || !angles || !object->GetPlacementMatrix(&m, space, point)) return false;
    Put(angles, qk_EulerAnglesOf(m));
    return true;
}
bool GetObjectYawPitchRoll(vn_Object* object, vn_Vector3* yawPitchRoll, int space, int point)
{
    D3DXMATRIX m;
    if (!object || !yawPitchRoll || !object->GetPlacementMatrix(&m, space, point)) return false;
    const D3DXVECTOR3 a = qk_EulerAnglesOf(m);
    // Yaw is the turn about z, pitch about y and roll about x, so the triple is the angles read
    // backwards: (10, 20, 30) is returned as (30, 20, 10).
    Put(yawPitchRoll, D3DXVECTOR3(a.z, a.y, a.x));
    return true;
}
bool GetObjectRotationQuaternion(vn_Object* object, vn_Quaternion* out, int space, int point)
{
    D3DXMATRIX m;
    if (!object || !out || !object->GetPlacementMatrix(&m, space, point)) return false;
    // The placement matrix may carry scale and a location, while the quaternion conversion expects
    // a pure rotation. Rebuilding the matrix from its angles leaves nothing but the turn.
    const D3DXMATRIX r = qk_RotationFromEulerAngles(qk_EulerAnglesOf(m));
    D3DXQuaternionRotationMatrix(reinterpret_cast<D3DXQUATERNION*>(out), &r);
    return true;
}
bool GetObjectScale(vn_Object* object, vn_Vector3* scale, bool world)
{
    D3DXVECTOR3 s;
    if (!object || !scale || !object->GetScale(&s, world)) return false;
    Put(scale, s);
    return true;
}
bool GetObjectAxesAndLocation(vn_Object* object, vn_Vector3* position, vn_Vector3* x, vn_Vector3* y,
                              vn_Vector3* z, int space, int point)
{
    D3DXMATRIX m;
    // Unlike in the other getters, the output pointers are not tested here, because Put passes
    // over those that are null.
    if (!object || !object->GetPlacementMatrix(&m, space, point)) return false;
    Put(position, Row(m, 3));
    Put(x, Row(m, 0));
    Put(y, Row(m, 1));
    Put(z, Row(m, 2));
    return true;
}

// ---- Setters: a scene must be loaded.
bool Placeable(vn_Object* object)
{
    // The setters call this after testing their own pointers and before they dereference them, so
    // a missing scene changes nothing on the object.
    return object && SceneLoaded();
}
bool SetObjectLocation(vn_Object* object, const vn_Vector3* position, int point)
{
    return position && Placeable(object) && object->SetLocation(*V(position), point);
}
bool AddObjectOffset(vn_Object* object, const vn_Vector3* offset, int frame)
{
    return offset && Placeable(object) && object->AddOffset(*V(offset), frame);
}
bool SetObjectRotation(vn_Object* object, const vn_Vector3* angles, int point)
{
    return angles && Placeable(object) && object->SetRotation(*V(angles), point);
}
bool SetObjectYawPitchRoll(vn_Object* object, const vn_Vector3* ypr, int point)
{
    // Undoes the reversal of GetObjectYawPitchRoll, so a triple read there can be given back as it
    // is.
    return ypr && Placeable(object) && object->SetRotation(D3DXVECTOR3(ypr->z, ypr->y, ypr->x), point);
}
bool SetObjectRotationQuaternion(vn_Object* object, const vn_Quaternion* q, int point)
{
    return q && Placeable(object) && object->SetRotation(AnglesOfQuaternion(q), point);
}
bool RotateObjectAboutAxis(vn_Object* object, const vn_Vector3* point, const vn_Vector3* axis, float angle,
                           int pointSpace, int axisSpace)
{
    // Point and axis are handed on as pointers, and each has its own space argument: the point may
    // be given in one space and the axis in another.
    return Placeable(object) && object->RotateAboutAxis(V(point), V(axis), angle, pointSpace, axisSpace);
}
bool AddObjectRotation(vn_Object* object, const vn_Vector3* angles, int order, int pivotMode, int axisMode)
{
    return angles && Placeable(object) && object->AddRotation(*V(angles), order, pivotMode, axisMode);
}
// The order of a yaw-pitch-roll triple (z, y, x) read back as (x, y, z).
int MirroredOrder(int order)
{
    // Reading the triple backwards exchanges axes 1 and 3 and leaves 2, so each 1 in the order
    // becomes a 3 and the reverse: 132 turns into 312. The default covers 123, which becomes 321,
    // and treats every unknown order as 123.
    switch (order)
    {
    case 132: return 312;
    case 213: return 231;
    case 231: return 213;
    case 312: return 132;
    case 321: return 123;
    default: return 321;
    }
}
bool AddObjectYawPitchRoll(vn_Object* object, const vn_Vector3* ypr, int order, int pivotMode, int axisMode)
{
    // Angles and order have to be mirrored together, or the turns would be applied to the wrong
    // axes. A triple of (30, 20, 10) with order 132 is passed on as (10, 20, 30) with order 312.
    return ypr && Placeable(object) &&
           object->AddRotation(D3DXVECTOR3(ypr->z, ypr->y, ypr->x), MirroredOrder(order), pivotMode,
                               axisMode);
}
bool AddObjectRotationQuaternion(vn_Object* object, const vn_Quaternion* q, int pivotMode, int axisMode)
{
    // A quaternion has no turning order of its own, so the caller gives none; 123 is the order in
    // which the extracted angles are put together again.
    return q && Placeable(object) && object->AddRotation(AnglesOfQuaternion(q), 123, pivotMode, axisMode);
}
bool SetObjectScale(vn_Object* object, const vn_Vector3* scale)
{
    // This sets the scale through SetScale, while ScaleObject below passes factors to ScaleBy,
    // with a choice of axes.
    return scale && Placeable(object) && object->SetScale(*V(scale));
}
bool ScaleObject(vn_Object* object, const vn_Vector3* factors, bool ownAxes)
{
    return factors && Placeable(object) && object->ScaleBy(*V(factors), ownAxes);
}
bool SetObjectAxesAndLocation(vn_Object* object, const vn_Vector3* position, const vn_Vector3* x,
                              const vn_Vector3* y, const vn_Vector3* z, int point)
{
    // All four vectors are dereferenced, so each is required, although the matching getter lets
    // any of them be null.
    return position && x && y && z && Placeable(object) &&
           object->SetAxesAndLocation(*V(position), *V(x), *V(y), *V(z), point);
}

// Slot 221: the local matrix (or the identity), carried by the animation and physics matrices of
// the object and its parents when asked.
bool GetObjectCombinedMatrix(vn_Object* object, vn_Matrix* out, bool local, bool animated)
{
    if (!object || !out || !SceneLoaded()) return false;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // The local matrix must be in place before the animated transforms, which work on the matrix
    // they are given. With both flags off the caller receives the identity.
    if (local) m = object->local;
    // Null is passed for the "applied" result, so the caller is not told whether any animation or
    // physics matrix took part.
    if (animated) object->ApplyAnimatedTransforms(&m, nullptr);
    *reinterpret_cast<D3DXMATRIX*>(out) = m;
    return true;
}
} // namespace

void vn_FillPlacementEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetObjectLocation, &GetObjectLocation);
    put(VN_SLOT_SetObjectLocation, &SetObjectLocation);
    put(VN_SLOT_AddObjectOffset, &AddObjectOffset);
    put(VN_SLOT_GetObjectRotation, &GetObjectRotation);
    put(VN_SLOT_SetObjectRotation, &SetObjectRotation);
    put(VN_SLOT_AddObjectRotation, &AddObjectRotation);
    put(VN_SLOT_GetObjectYawPitchRoll, &GetObjectYawPitchRoll);
    put(VN_SLOT_SetObjectYawPitchRoll, &SetObjectYawPitchRoll);
    put(VN_SLOT_AddObjectYawPitchRoll, &AddObjectYawPitchRoll);
    put(VN_SLOT_GetObjectScale, &GetObjectScale);
    put(VN_SLOT_SetObjectScale, &SetObjectScale);
    put(VN_SLOT_ScaleObject, &ScaleObject);
    put(VN_SLOT_GetObjectRotationQuaternion, &GetObjectRotationQuaternion);
    put(VN_SLOT_SetObjectRotationQuaternion, &SetObjectRotationQuaternion);
    put(VN_SLOT_AddObjectRotationQuaternion, &AddObjectRotationQuaternion);
    put(VN_SLOT_GetObjectAxesAndLocation, &GetObjectAxesAndLocation);
    put(VN_SLOT_SetObjectAxesAndLocation, &SetObjectAxesAndLocation);
    put(VN_SLOT_RotateObjectAboutAxis, &RotateObjectAboutAxis);
    put(VN_SLOT_GetObjectCombinedMatrix, &GetObjectCombinedMatrix);
}
