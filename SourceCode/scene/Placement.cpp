// Placement.cpp - the operations that place, turn and scale an object in world or parent space,
// for the plug-in entries, the scripts and the behaviours alike.
//
// The object's world frame matrix is F x T: F is its frame in the space its vertices are kept in
// (its local matrix's orientation and its base point; in local-transform mode, where the local
// matrix is part of T, only its rotation quaternion) and T is the world rule's matrix of its
// vertices (Bounds.cpp), before x placement x after at the object's own level. A setter changes
// that world matrix to W and solves placement = (F x before)^-1 x W x after^-1, so the object is
// drawn with W whatever its parents, behaviours and rigid body do.
#include <cmath>

#include "foundation/Geometry.h"
#include "scene/DrawContext.h"
#include "scene/KindTable.h"
#include "scene/ObjectEvents.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"

namespace
{
// Axis lengths below this are left alone by the scale setter; axes this short cannot be turned about.
constexpr float kShortAxis = 0.00001f;
constexpr float kZeroSquared = 1e-10f;
constexpr int kPointOrigin = 1;
constexpr int kSpaceWorld = 1;

bool CarriesQuaternion(int kind)
{
    return qk_KindHas(kind, VN_KT_CARRIES_QUATERNION);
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

// The rotation rows normalised, translation and fourth column cleared, element 15 = 1.
D3DXMATRIX RotationPart(const D3DXMATRIX& in)
{
    D3DXMATRIX m;
    qk_OrthonormalizeMatrix(&m, &in);
    m._14 = m._24 = m._34 = 0.0f;
    m._44 = 1.0f;
    return m;
}

D3DXMATRIX QuaternionMatrix(const D3DXQUATERNION& q)
{
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

// The quaternion's turn of a matrix's normalised rotation rows.
D3DXMATRIX TurnedRows(const D3DXQUATERNION& q, const D3DXMATRIX& m)
{
    const D3DXMATRIX turn = QuaternionMatrix(q), rows = RotationPart(m);
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &turn, &rows);
    return out;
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
        SetRow(&wanted, row, Row(rotation, row) * RowLength(*world, row));
    D3DXMATRIX inverse, linear;
    if (!qk_InvertMatrixPrecise(&inverse, nullptr, &axes)) return false;
    D3DXMatrixMultiply(&linear, &inverse, &wanted);
    ApplyAbout(world, linear, pivot);
    return true;
}

// The axis sequence of a rotation order code.
void OrderSequence(int order, int sequence[3])
{
    sequence[0] = 0, sequence[1] = 1, sequence[2] = 2;
    switch (order)
    {
    case 132: sequence[1] = 2, sequence[2] = 1; break;
    case 213: sequence[0] = 1, sequence[1] = 0; break;
    case 231: sequence[0] = 1, sequence[1] = 2, sequence[2] = 0; break;
    case 312: sequence[0] = 2, sequence[1] = 0, sequence[2] = 1; break;
    case 321: sequence[0] = 2, sequence[2] = 0; break;
    default: break;
    }
}

// The matrices one placement edit works with: the frame F, the world rule's matrix T with the
// object's own step, and the world frame F x T.
struct Matrices
{
    D3DXMATRIX frame, chain, world;
    vn_Object::WorldStep own;
};

bool ReadMatrices(vn_Object& object, Matrices* m)
{
    if (!object.GetChainMatrix(&m->chain, qk_ScenePlaying(), &m->own)) return false;
    if (object.IsLocalTransform())
    {
        // The local matrix is part of the chain: only the rotation quaternion is left for F.
        if (CarriesQuaternion(object.kind))
            m->frame = QuaternionMatrix(object.rotation);
        else
            D3DXMatrixIdentity(&m->frame);
    }
    else if (!object.GetFrameMatrix(&m->frame, false))
        return false;
    else if (const vn_Object* source = object.kind == VN_OBJ_REFERENCE ? object.GetChild(0) : nullptr)
    {
        // A Reference's chain carries its source's vertices, which its source's local matrix
        // placed: its frame in that space is its own frame moved by inverse(local) x source local.
        D3DXMATRIX inverse, toSource;
        if (!qk_InvertMatrixPrecise(&inverse, nullptr, &object.local)) return false;
        D3DXMatrixMultiply(&toSource, &inverse, &source->local);
        D3DXMatrixMultiply(&m->frame, &m->frame, &toSource);
    }
    D3DXMatrixMultiply(&m->world, &m->frame, &m->chain);
    return true;
}

// The world frame's pivot frame (GetPivotFrame in world space) from matrices already read.
void PivotFrameOf(const vn_Object& object, const Matrices& m, D3DXMATRIX* out)
{
    D3DXVECTOR3 offset = object.pivotOffset;
    D3DXVec3TransformNormal(&offset, &offset, &m.chain);
    // The orientation: the frame's own for the kinds that carry a quaternion (it is in the frame),
    // else the quaternion's turn of the local matrix's normalised rows, carried by the chain.
    D3DXMATRIX r;
    if (CarriesQuaternion(object.kind))
        r = m.frame;
    else if (object.IsLocalTransform())
        r = QuaternionMatrix(object.rotation);
    else
        r = TurnedRows(object.rotation, object.local);
    D3DXMatrixMultiply(&r, &r, &m.chain);
    D3DXMatrixIdentity(out);
    for (int row = 0; row < 3; ++row)
        SetRow(out, row, Row(r, row));
    SetRow(out, 3, Row(m.world, 3) + offset);
}

// The axes an edit works along: the world's (mode 0), the object's own world axes (1) or its
// pivot frame's (else; the one given when already made).
D3DXMATRIX AxesOf(const vn_Object& object, const Matrices& m, int mode, const D3DXMATRIX* pivotFrame)
{
    D3DXMATRIX axes;
    if (mode == 0)
        D3DXMatrixIdentity(&axes);
    else if (mode == 1)
        qk_OrthonormalizeMatrix(&axes, &m.world);
    else if (pivotFrame)
        axes = *pivotFrame;
    else
        PivotFrameOf(object, m, &axes);
    return axes;
}

// The animated bounds follow a placement change at once, for culling, picking and collisions,
// or after the walk of the object's behaviours when one is running.
void PlacementMoved(vn_Object& object)
{
    vn_BoundsDeferral& deferral = qk_BoundsDeferral();
    if (deferral.object == &object)
        deferral.pending = true;
    else if (object.UpdateAnimatedBounds(nullptr, false, nullptr) && object.parent)
        object.GrowParentAnimatedBounds();
}

// Solves placement = (F x before)^-1 x world x after^-1 from matrices already read.
bool SolvePlacement(vn_Object& object, const Matrices& m, const D3DXMATRIX& world)
{
    D3DXMATRIX ahead, placement;
    D3DXMatrixMultiply(&ahead, &m.frame, &m.own.before);
    if (!qk_MultiplyByInverses(&ahead, &m.own.after, &world, &placement)) return false;
    *object.PlacementMatrix(true) = placement;
    PlacementMoved(object);
    return true;
}

bool IsAffine(const D3DXMATRIX& m)
{
    return m._14 == 0.0f && m._24 == 0.0f && m._34 == 0.0f && m._44 == 1.0f;
}

bool IsIdentity(const D3DXMATRIX& m)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (m.m[row][col] != (row == col ? 1.0f : 0.0f)) return false;
    return true;
}

double Determinant3(const D3DXMATRIX& m)
{
    const double a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32,
                 i = m._33;
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Makes the world frame matrix W x delta. With W = F x before x placement x after that is
// placement x after x delta x after^-1 for the placement, the solve of SolvePlacement without
// inverting F x before (which must still be invertible, as there) and, for an object whose
// after is the identity (a top-level object without animation), without any inverse.
bool ApplyWorldDelta(vn_Object& object, const Matrices& m, const D3DXMATRIX& delta)
{
    D3DXMATRIX* placement = object.PlacementMatrix(true);
    if (!IsAffine(m.world) || !IsAffine(m.own.after) || !IsAffine(*placement))
    {
        D3DXMATRIX world;
        D3DXMatrixMultiply(&world, &m.world, &delta);
        return SolvePlacement(object, m, world);
    }
    if (!(std::fabs(Determinant3(m.frame) * Determinant3(m.own.before)) >= 1e-10)) return false;
    D3DXMATRIX step = delta;
    if (!IsIdentity(m.own.after))
    {
        D3DXMATRIX inverse;
        if (!qk_InvertMatrixPrecise(&inverse, nullptr, &m.own.after)) return false;
        D3DXMatrixMultiply(&step, &m.own.after, &delta);
        D3DXMatrixMultiply(&step, &step, &inverse);
    }
    D3DXMatrixMultiply(placement, placement, &step);
    PlacementMoved(object);
    return true;
}

// T(-pivot) x linear x T(pivot) for an affine linear map: the map applied about the pivot.
D3DXMATRIX AboutPoint(const D3DXMATRIX& linear, const D3DXVECTOR3& pivot)
{
    D3DXMATRIX out = linear;
    D3DXVECTOR3 moved;
    D3DXVec3TransformNormal(&moved, &pivot, &linear);
    SetRow(&out, 3, Row(linear, 3) + pivot - moved);
    return out;
}

// Runs change on the object's world frame matrix and makes the object take the result.
template <class Change> bool Edit(vn_Object& object, Change change)
{
    object.PlacementMatrix(true); // so the object's own step carries a placement to solve for
    Matrices m;
    if (!ReadMatrices(object, &m)) return false;
    D3DXMATRIX world = m.world;
    if (!change(world, m)) return false;
    return SolvePlacement(object, m, world);
}

// As Edit, for a change that follows the world frame matrix with a matrix (W x delta).
template <class Change> bool EditByDelta(vn_Object& object, Change change)
{
    object.PlacementMatrix(true);
    Matrices m;
    if (!ReadMatrices(object, &m)) return false;
    D3DXMATRIX delta;
    D3DXMatrixIdentity(&delta);
    if (!change(delta, m)) return false;
    return ApplyWorldDelta(object, m, delta);
}
} // namespace

D3DXMATRIX* vn_Object::PlacementMatrix(bool create)
{
    if (!placeMatrix && create)
    {
        placeMatrix = std::make_unique<D3DXMATRIX>();
        D3DXMatrixIdentity(placeMatrix.get());
    }
    return placeMatrix.get();
}

bool vn_Object::GetFrameMatrix(D3DXMATRIX* out, bool world)
{
    if (!out) return false;
    D3DXMATRIX l = local;
    if (CarriesQuaternion(kind)) l = TurnedRows(rotation, local);
    // The origin is the base point by the pivot rule of the kind (the box centre of a Boolean or an
    // External Ref), without the pivot offset, which the pivot frame adds.
    D3DXVECTOR3 base;
    GetPivotPoint(&base, 0, false);
    base -= pivotOffset;
    SetRow(&l, 3, base);
    l._14 = l._24 = l._34 = 0.0f;
    l._44 = 1.0f;
    if (!world)
    {
        *out = l;
        return true;
    }
    Matrices m;
    if (!ReadMatrices(*this, &m)) return false;
    *out = m.world;
    return true;
}

bool vn_Object::GetPivotFrame(D3DXMATRIX* out, bool world)
{
    if (!out) return false;
    if (world)
    {
        Matrices m;
        if (!ReadMatrices(*this, &m)) return false;
        PivotFrameOf(*this, m, out);
        return true;
    }
    D3DXMATRIX l;
    if (!GetFrameMatrix(&l, false)) return false;
    // The orientation: the frame's own for the kinds that carry a quaternion, else the
    // quaternion's turn of the local matrix's normalised rows.
    const D3DXMATRIX r = CarriesQuaternion(kind) ? l : TurnedRows(rotation, local);
    D3DXMATRIX f;
    D3DXMatrixIdentity(&f);
    for (int row = 0; row < 3; ++row)
        SetRow(&f, row, Row(r, row));
    SetRow(&f, 3, Row(l, 3) + pivotOffset);
    *out = f;
    return true;
}

bool vn_Object::GetPlacementMatrix(D3DXMATRIX* out, int space, int point)
{
    if (point != kPointOrigin) return GetPivotFrame(out, space == kSpaceWorld);
    return GetFrameMatrix(out, space == kSpaceWorld);
}

bool vn_Object::SetWorldFrame(const D3DXMATRIX& world)
{
    PlacementMatrix(true);
    Matrices m;
    return ReadMatrices(*this, &m) && SolvePlacement(*this, m, world);
}

bool vn_Object::SetLocation(const D3DXVECTOR3& position, int point)
{
    return Edit(*this,
                [&](D3DXMATRIX& world, const Matrices& m)
                {
                    D3DXMATRIX frame = world;
                    if (point != kPointOrigin) PivotFrameOf(*this, m, &frame);
                    SetRow(&world, 3, Row(world, 3) + (position - Row(frame, 3)));
                    return true;
                });
}

bool vn_Object::AddOffset(const D3DXVECTOR3& offset, int frame)
{
    return EditByDelta(*this,
                       [&](D3DXMATRIX& delta, const Matrices& m)
                       {
                           const D3DXMATRIX axes = AxesOf(*this, m, frame, nullptr);
                           D3DXVECTOR3 along;
                           D3DXVec3TransformNormal(&along, &offset, &axes);
                           D3DXMatrixTranslation(&delta, along.x, along.y, along.z);
                           return true;
                       });
}

bool vn_Object::SetRotation(const D3DXVECTOR3& angles, int point)
{
    return Edit(*this,
                [&](D3DXMATRIX& world, const Matrices& m)
                {
                    D3DXMATRIX frame = world;
                    if (point != kPointOrigin) PivotFrameOf(*this, m, &frame);
                    return Orient(&world, qk_RotationFromEulerAngles(angles), Row(frame, 3));
                });
}

bool vn_Object::RotateAboutAxis(const D3DXVECTOR3* point, const D3DXVECTOR3* axis, float angle,
                                int pointSpace, int axisSpace)
{
    return EditByDelta(*this,
                       [&](D3DXMATRIX& delta, const Matrices& m)
                       {
                           D3DXMATRIX frame, identity;
                           D3DXMatrixIdentity(&identity);
                           if (pointSpace == 2 || axisSpace == 2) PivotFrameOf(*this, m, &frame);
                           auto space = [&](int code) -> const D3DXMATRIX& {
                               return code == 1 ? m.world : code == 2 ? frame : identity;
                           };
                           D3DXVECTOR3 p = Row(space(pointSpace), 3), a = Row(space(axisSpace), 2);
                           if (point) D3DXVec3TransformCoord(&p, point, &space(pointSpace));
                           if (axis) D3DXVec3TransformNormal(&a, axis, &space(axisSpace));
                           if (D3DXVec3LengthSq(&a) < kZeroSquared) return false;
                           D3DXMATRIX turn;
                           D3DXMatrixRotationAxis(&turn, &a, angle);
                           delta = AboutPoint(turn, p);
                           return true;
                       });
}

bool vn_Object::AddRotation(const D3DXVECTOR3& angles, int order, int pivotMode, int axisMode)
{
    PlacementMatrix(true);
    Matrices m;
    if (!ReadMatrices(*this, &m)) return false;
    D3DXMATRIX frame;
    PivotFrameOf(*this, m, &frame);
    D3DXVECTOR3 pivot = Row(frame, 3);
    if (pivotMode == 1)
        pivot = Row(m.world, 3);
    else if (pivotMode >= 3 && pivotMode <= 5)
    {
        D3DXVECTOR3 point;
        if (!GetBoundsPoint(&point, pivotMode)) return false;
        D3DXVec3TransformCoord(&pivot, &point, &m.chain);
    }
    const D3DXMATRIX axes = AxesOf(*this, m, axisMode, &frame);
    // The turns about world axes through a world point, in order, make one change of the world
    // frame; an axis too short to turn about ends the sequence there, the turns before it made.
    int sequence[3];
    OrderSequence(order, sequence);
    D3DXMATRIX delta;
    D3DXMatrixIdentity(&delta);
    bool turned = false;
    for (int axis : sequence)
    {
        const float angle = (&angles.x)[axis];
        if (angle == 0.0f) continue;
        const D3DXVECTOR3 direction = Row(axes, axis);
        if (D3DXVec3LengthSq(&direction) < kZeroSquared)
        {
            if (turned) ApplyWorldDelta(*this, m, delta);
            return false;
        }
        D3DXMATRIX turn;
        D3DXMatrixRotationAxis(&turn, &direction, angle);
        const D3DXMATRIX about = AboutPoint(turn, pivot);
        D3DXMatrixMultiply(&delta, &delta, &about);
        turned = true;
    }
    return !turned || ApplyWorldDelta(*this, m, delta);
}

bool vn_Object::SetScale(const D3DXVECTOR3& lengths)
{
    return Edit(*this,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    for (int row = 0; row < 3; ++row)
                    {
                        const D3DXVECTOR3 axis = Row(world, row);
                        const float length = D3DXVec3Length(&axis);
                        if (length >= kShortAxis) SetRow(&world, row, axis * ((&lengths.x)[row] / length));
                    }
                    return true;
                });
}

bool vn_Object::ScaleBy(const D3DXVECTOR3& factors, bool ownAxes)
{
    return Edit(*this,
                [&](D3DXMATRIX& world, const Matrices&)
                {
                    for (int row = 0; row < 3; ++row)
                        for (int col = 0; col < 3; ++col)
                            world.m[row][col] *= (&factors.x)[ownAxes ? row : col];
                    return true;
                });
}

bool vn_Object::GetScale(D3DXVECTOR3* out, bool world)
{
    D3DXMATRIX m;
    if (!out || !GetFrameMatrix(&m, world)) return false;
    *out = D3DXVECTOR3(RowLength(m, 0), RowLength(m, 1), RowLength(m, 2));
    return true;
}

bool vn_Object::SetAxesAndLocation(const D3DXVECTOR3& position, const D3DXVECTOR3& x, const D3DXVECTOR3& y,
                                   const D3DXVECTOR3& z, int point)
{
    D3DXMATRIX wanted;
    D3DXMatrixIdentity(&wanted);
    SetRow(&wanted, 0, x);
    SetRow(&wanted, 1, y);
    SetRow(&wanted, 2, z);
    SetRow(&wanted, 3, position);
    return Edit(*this,
                [&](D3DXMATRIX& world, const Matrices& m)
                {
                    if (point == kPointOrigin)
                    {
                        world = wanted;
                        return true;
                    }
                    // The pivot frame becomes the one given and the object follows it.
                    D3DXMATRIX frame, inverse;
                    PivotFrameOf(*this, m, &frame);
                    if (!qk_InvertMatrixPrecise(&inverse, nullptr, &frame)) return false;
                    D3DXMatrixMultiply(&world, &world, &inverse);
                    D3DXMatrixMultiply(&world, &world, &wanted);
                    return true;
                });
}

bool vn_Object::GetBoundsPoint(D3DXVECTOR3* out, int code) const
{
    if (!out) return false;
    switch (code)
    {
    case 0:
    case 1: *out = basePoint; break;
    case 2: *out = pivotOffset + basePoint; break;
    case 3: *out = (boxMin + boxMax) * 0.5f; break;
    case 4: *out = centre; break;
    case 5:
        if (!scene) return false;
        *out = scene->View(-1).PlaneOrigin; // the centre of the view's grid
        break;
    default: break;
    }
    return true;
}
