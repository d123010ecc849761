// ApiPlacement.cpp - plug-in entries that place, turn and scale objects in world or parent space.
//
// They work on an object's matrices as the frame helpers of Geometry.h read them through the scene
// seam: the local matrix l, the transform matrix P and the parents' chain C. The object's world
// matrix is l x P x C; a setter changes that world matrix W and then solves P = l^-1 x W x C^-1, so
// the object lands where it was asked to be whatever its parents do. The helpers need a transform
// matrix, so one is made (the identity, which moves nothing) for an object that has none.
#include <cmath>

#include "d3dx9/D3DX9Math.h"
#include "foundation/AppContext.h"
#include "foundation/Geometry.h"
#include "foundation/SceneSeam.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"

namespace
{
// Getter spaces and the point code of the object's own origin (any other point is its pivot frame).
constexpr int kSpaceWorld = 1;
constexpr int kPointOrigin = 1;
// Axis lengths below this are left alone by the scale setter; axes this short cannot be turned about.
constexpr float kShortAxis = 0.00001f;
constexpr float kZeroSquared = 1e-10f;

const D3DXVECTOR3* V(const vn_Vector3* v)
{
    return reinterpret_cast<const D3DXVECTOR3*>(v);
}
void Put(vn_Vector3* out, const D3DXVECTOR3& v)
{
    if (out) *out = {v.x, v.y, v.z};
}
D3DXVECTOR3 Row(const D3DXMATRIX& m, int row)
{
    return D3DXVECTOR3(m.m[row][0], m.m[row][1], m.m[row][2]);
}
float RowLength(const D3DXMATRIX& m, int row)
{
    const D3DXVECTOR3 axis = Row(m, row);
    return D3DXVec3Length(&axis);
}
void SetRow(D3DXMATRIX* m, int row, const D3DXVECTOR3& v)
{
    m->m[row][0] = v.x;
    m->m[row][1] = v.y;
    m->m[row][2] = v.z;
}

bool SceneLoaded()
{
    CSceneMgr* scene = nullptr;
    return vn_ApiCurrentView(&scene) != nullptr;
}

// The object's local matrix, the placement below its local matrix (P x C) and its world matrix.
struct Matrices
{
    D3DXMATRIX local, chain, placed, world;
};
bool Read(vn_Object* object, Matrices* m)
{
    vn_SceneSeam* objects = qk_App().sceneSeam;
    if (!object || !objects || !objects->GetObjectTransformMatrix(object, true)) return false;
    return qk_GetObjectMatrices(object, &m->local, nullptr, &m->chain, &m->placed, &m->world);
}

// The matrix a getter reads: the local or world matrix, or the pivot frame in that space.
bool Chosen(vn_Object* object, int space, int point, D3DXMATRIX* out)
{
    Matrices m;
    if (!Read(object, &m)) return false;
    if (point != kPointOrigin) return qk_GetObjectFrameMatrix(object, out, space == kSpaceWorld ? 1 : 0);
    *out = space == kSpaceWorld ? m.world : m.local;
    return true;
}

// Runs change on the object's world matrix and makes the object take the result.
template <class Change> bool Edit(vn_Object* object, Change change)
{
    Matrices m;
    if (!SceneLoaded() || !Read(object, &m)) return false;
    D3DXMATRIX world = m.world, placement;
    if (!change(world, m) || !qk_MultiplyByInverses(&m.local, &m.chain, &world, &placement)) return false;
    *qk_App().sceneSeam->GetObjectTransformMatrix(object, true) = placement;
    return true;
}

bool WorldFrame(vn_Object* object, D3DXMATRIX* frame)
{
    return qk_GetObjectFrameMatrix(object, frame, 1);
}

// Euler angles (x, y, z) of a matrix's orientation, for which the rotation equals Rx x Ry x Rz.
D3DXVECTOR3 AnglesOf(const D3DXMATRIX& m)
{
    D3DXMATRIX r;
    qk_OrthonormalizeMatrix(&r, &m);
    const float z = std::atan2(r._12, r._11), sz = std::sin(z), cz = std::cos(z);
    const float y = -std::atan2(r._13, sz * r._12 + cz * r._11);
    const float x = std::atan2(sz * r._31 - cz * r._32, cz * r._22 - sz * r._21);
    return D3DXVECTOR3(x, y, z);
}
D3DXMATRIX RotationOf(const D3DXVECTOR3& angles)
{
    D3DXMATRIX x, y, z, m;
    D3DXMatrixRotationX(&x, angles.x);
    D3DXMatrixRotationY(&y, angles.y);
    D3DXMatrixRotationZ(&z, angles.z);
    D3DXMatrixMultiply(&m, &x, &y);
    return *D3DXMatrixMultiply(&m, &m, &z);
}
D3DXVECTOR3 AnglesOfQuaternion(const vn_Quaternion* q)
{
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, reinterpret_cast<const D3DXQUATERNION*>(q));
    return AnglesOf(m);
}

// world = world x T(-pivot) x linear x T(pivot): the linear map applied about the pivot.
void ApplyAbout(D3DXMATRIX* world, const D3DXMATRIX& linear, const D3DXVECTOR3& pivot)
{
    D3DXMATRIX to, back;
    D3DXMatrixTranslation(&to, -pivot.x, -pivot.y, -pivot.z);
    D3DXMatrixTranslation(&back, pivot.x, pivot.y, pivot.z);
    D3DXMatrixMultiply(world, world, &to);
    D3DXMatrixMultiply(world, world, &linear);
    D3DXMatrixMultiply(world, world, &back);
}

// Gives the world matrix the orientation of rotation (its axis lengths kept), turning it about the
// pivot, which stays where it is.
bool Orient(D3DXMATRIX* world, const D3DXMATRIX& rotation, const D3DXVECTOR3& pivot)
{
    D3DXMATRIX axes = *world, wanted = rotation;
    axes._41 = axes._42 = axes._43 = 0.0f;
    for (int row = 0; row < 3; ++row)
    {
        D3DXVECTOR3 unit = Row(rotation, row);
        SetRow(&wanted, row, unit * RowLength(*world, row));
    }
    D3DXMATRIX inverse, linear;
    if (!qk_InvertMatrixPrecise(&inverse, nullptr, &axes)) return false;
    D3DXMatrixMultiply(&linear, &inverse, &wanted);
    ApplyAbout(world, linear, pivot);
    return true;
}

// The pivot a setter turns about: the object's origin (point 1) or its pivot frame's origin.
bool Pivot(vn_Object* object, const D3DXMATRIX& world, int point, D3DXVECTOR3* pivot)
{
    D3DXMATRIX frame = world;
    if (point != kPointOrigin && !WorldFrame(object, &frame)) return false;
    *pivot = Row(frame, 3);
    return true;
}

// ---- Getters
bool GetObjectLocation(vn_Object* object, vn_Vector3* out, int space, int point)
{
    D3DXMATRIX m;
    if (!out || !Chosen(object, space, point, &m)) return false;
    Put(out, Row(m, 3));
    return true;
}
bool GetObjectRotation(vn_Object* object, vn_Vector3* angles, int space, int point)
{
    D3DXMATRIX m;
    if (!angles || !Chosen(object, space, point, &m)) return false;
    Put(angles, AnglesOf(m));
    return true;
}
bool GetObjectYawPitchRoll(vn_Object* object, vn_Vector3* yawPitchRoll, int space, int point)
{
    D3DXMATRIX m;
    if (!yawPitchRoll || !Chosen(object, space, point, &m)) return false;
    const D3DXVECTOR3 a = AnglesOf(m);
    Put(yawPitchRoll, D3DXVECTOR3(a.z, a.y, a.x));
    return true;
}
bool GetObjectRotationQuaternion(vn_Object* object, vn_Quaternion* out, int space, int point)
{
    D3DXMATRIX m;
    if (!out || !Chosen(object, space, point, &m)) return false;
    const D3DXMATRIX r = RotationOf(AnglesOf(m));
    D3DXQuaternionRotationMatrix(reinterpret_cast<D3DXQUATERNION*>(out), &r);
    return true;
}
bool GetObjectScale(vn_Object* object, vn_Vector3* scale, bool world)
{
    Matrices m;
    if (!scale || !Read(object, &m)) return false;
    const D3DXMATRIX& from = world ? m.world : m.local;
    Put(scale, D3DXVECTOR3(RowLength(from, 0), RowLength(from, 1), RowLength(from, 2)));
    return true;
}
bool GetObjectAxesAndLocation(vn_Object* object, vn_Vector3* position, vn_Vector3* x, vn_Vector3* y,
                              vn_Vector3* z, int space, int point)
{
    D3DXMATRIX m;
    if (!Chosen(object, space, point, &m)) return false;
    Put(position, Row(m, 3));
    Put(x, Row(m, 0));
    Put(y, Row(m, 1));
    Put(z, Row(m, 2));
    return true;
}

// ---- Setters
bool SetObjectLocation(vn_Object* object, const vn_Vector3* position, int point)
{
    if (!position) return false;
    return Edit(object,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    D3DXVECTOR3 from;
                    if (!Pivot(object, world, point, &from)) return false;
                    SetRow(&world, 3, Row(world, 3) + (*V(position) - from));
                    return true;
                });
}
bool AddObjectOffset(vn_Object* object, const vn_Vector3* offset, int frame)
{
    if (!offset) return false;
    return Edit(object,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    D3DXMATRIX axes;
                    if (frame == 0)
                        D3DXMatrixIdentity(&axes);
                    else if (frame == 1)
                        qk_OrthonormalizeMatrix(&axes, &world);
                    else if (!WorldFrame(object, &axes))
                        return false;
                    D3DXVECTOR3 along;
                    D3DXVec3TransformNormal(&along, V(offset), &axes);
                    SetRow(&world, 3, Row(world, 3) + along);
                    return true;
                });
}
bool SetRotationAngles(vn_Object* object, const D3DXVECTOR3& angles, int point)
{
    return Edit(object,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    D3DXVECTOR3 pivot;
                    return Pivot(object, world, point, &pivot) && Orient(&world, RotationOf(angles), pivot);
                });
}
bool SetObjectRotation(vn_Object* object, const vn_Vector3* angles, int point)
{
    return angles && SetRotationAngles(object, *V(angles), point);
}
bool SetObjectYawPitchRoll(vn_Object* object, const vn_Vector3* ypr, int point)
{
    return ypr && SetRotationAngles(object, D3DXVECTOR3(ypr->z, ypr->y, ypr->x), point);
}
bool SetObjectRotationQuaternion(vn_Object* object, const vn_Quaternion* q, int point)
{
    return q && SetRotationAngles(object, AnglesOfQuaternion(q), point);
}

// Turning about an axis: point and axis as given (space 0), carried by the object's world matrix
// (1) or by its pivot frame (2); a null point or axis is that space's origin or Z axis.
bool RotateAboutAxis(vn_Object* object, const vn_Vector3* point, const vn_Vector3* axis, float angle,
                     int pointSpace, int axisSpace)
{
    return Edit(object,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    D3DXMATRIX frame, identity;
                    D3DXMatrixIdentity(&identity);
                    if ((pointSpace == 2 || axisSpace == 2) && !WorldFrame(object, &frame)) return false;
                    auto space = [&](int code) -> const D3DXMATRIX& {
                        return code == 1 ? world : code == 2 ? frame : identity;
                    };
                    D3DXVECTOR3 p = Row(space(pointSpace), 3), a = Row(space(axisSpace), 2);
                    if (point) D3DXVec3TransformCoord(&p, V(point), &space(pointSpace));
                    if (axis) D3DXVec3TransformNormal(&a, V(axis), &space(axisSpace));
                    if (D3DXVec3LengthSq(&a) < kZeroSquared) return false;
                    D3DXMATRIX turn;
                    D3DXMatrixRotationAxis(&turn, &a, angle);
                    ApplyAbout(&world, turn, p);
                    return true;
                });
}
bool RotateObjectAboutAxis(vn_Object* object, const vn_Vector3* point, const vn_Vector3* axis, float angle,
                           int pointSpace, int axisSpace)
{
    return object && RotateAboutAxis(object, point, axis, angle, pointSpace, axisSpace);
}

// Adding a rotation: each angle in the order's sequence turns the object about its axis through
// the pivot (pivot mode 1 the object's origin, 3 to 5 that bounds point in world space, else the
// pivot frame's origin; axis mode 0 the world axes, 1 the object's world axes, else the frame's).
bool AddRotation(vn_Object* object, const D3DXVECTOR3& angles, int order, int pivotMode, int axisMode)
{
    Matrices m;
    D3DXMATRIX frame;
    if (!SceneLoaded() || !Read(object, &m) || !WorldFrame(object, &frame)) return false;
    D3DXVECTOR3 pivot = Row(frame, 3);
    if (pivotMode == 1)
        pivot = Row(m.world, 3);
    else if (pivotMode >= 3 && pivotMode <= 5)
    {
        vn_Vector3 point;
        if (!vn_GetObjectBoundsPoint(object, &point, pivotMode)) return false;
        D3DXVec3TransformCoord(&pivot, V(&point), &m.placed);
    }
    D3DXMATRIX axes;
    if (axisMode == 0)
        D3DXMatrixIdentity(&axes);
    else if (axisMode == 1)
        qk_OrthonormalizeMatrix(&axes, &m.world);
    else
        axes = frame;
    int sequence[3] = {0, 1, 2};
    switch (order)
    {
    case 132: sequence[1] = 2, sequence[2] = 1; break;
    case 213: sequence[0] = 1, sequence[1] = 0; break;
    case 231: sequence[0] = 1, sequence[1] = 2, sequence[2] = 0; break;
    case 312: sequence[0] = 2, sequence[1] = 0, sequence[2] = 1; break;
    case 321: sequence[0] = 2, sequence[2] = 0; break;
    default: break;
    }
    const vn_Vector3 at{pivot.x, pivot.y, pivot.z};
    for (int axis : sequence)
    {
        const float angle = (&angles.x)[axis];
        if (angle == 0.0f) continue;
        const D3DXVECTOR3 row = Row(axes, axis);
        const vn_Vector3 direction{row.x, row.y, row.z};
        if (!RotateAboutAxis(object, &at, &direction, angle, 0, 0)) return false;
    }
    return true;
}
bool AddObjectRotation(vn_Object* object, const vn_Vector3* angles, int order, int pivotMode, int axisMode)
{
    return angles && AddRotation(object, *V(angles), order, pivotMode, axisMode);
}
// The order of a yaw-pitch-roll triple (z, y, x) read back as (x, y, z).
int MirroredOrder(int order)
{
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
    return ypr && AddRotation(object, D3DXVECTOR3(ypr->z, ypr->y, ypr->x), MirroredOrder(order), pivotMode,
                              axisMode);
}
bool AddObjectRotationQuaternion(vn_Object* object, const vn_Quaternion* q, int pivotMode, int axisMode)
{
    return q && AddRotation(object, AnglesOfQuaternion(q), 123, pivotMode, axisMode);
}

bool SetObjectScale(vn_Object* object, const vn_Vector3* scale)
{
    if (!scale) return false;
    return Edit(object,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    for (int row = 0; row < 3; ++row)
                    {
                        const D3DXVECTOR3 axis = Row(world, row);
                        const float length = D3DXVec3Length(&axis);
                        if (length >= kShortAxis) SetRow(&world, row, axis * ((&scale->x)[row] / length));
                    }
                    return true;
                });
}
bool ScaleObject(vn_Object* object, const vn_Vector3* factors, bool ownAxes)
{
    if (!factors) return false;
    return Edit(object,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    for (int row = 0; row < 3; ++row)
                        for (int col = 0; col < 3; ++col)
                            world.m[row][col] *= (&factors->x)[ownAxes ? row : col];
                    return true;
                });
}
bool SetObjectAxesAndLocation(vn_Object* object, const vn_Vector3* position, const vn_Vector3* x,
                              const vn_Vector3* y, const vn_Vector3* z, int point)
{
    if (!position || !x || !y || !z) return false;
    D3DXMATRIX wanted;
    D3DXMatrixIdentity(&wanted);
    SetRow(&wanted, 0, *V(x));
    SetRow(&wanted, 1, *V(y));
    SetRow(&wanted, 2, *V(z));
    SetRow(&wanted, 3, *V(position));
    return Edit(object,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    if (point == kPointOrigin)
                    {
                        world = wanted;
                        return true;
                    }
                    // The pivot frame becomes the one given and the object follows it.
                    D3DXMATRIX frame, inverse;
                    if (!WorldFrame(object, &frame) || !qk_InvertMatrixPrecise(&inverse, nullptr, &frame))
                        return false;
                    D3DXMatrixMultiply(&world, &world, &inverse);
                    D3DXMatrixMultiply(&world, &world, &wanted);
                    return true;
                });
}

// Slot 221: the local matrix (or the identity), carried by the animation and physics matrices of
// the object and its parents when asked.
bool GetObjectCombinedMatrix(vn_Object* object, vn_Matrix* out, bool local, bool animated)
{
    vn_SceneSeam* objects = qk_App().sceneSeam;
    if (!object || !out || !objects || !SceneLoaded()) return false;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (local)
    {
        const D3DXMATRIX* own = objects->GetObjectLocalMatrix(object);
        if (!own) return false;
        m = *own;
    }
    if (animated && !objects->ApplyAnimatedTransforms(object, &m)) return false;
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
