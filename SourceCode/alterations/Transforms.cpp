// Transforms.cpp - Move, Scale, Rotate and Mirror.
#include "alterations/Transforms.h"

#include <cmath>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "alterations/TransformHelpers.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"

namespace
{
// Each of the four functions reads its parameters in order, turns them into a matrix or an offset,
// and then either copies the selected faces through it or rewrites the selected vertices under a
// vertex lock. A first parameter of false ends the call with false before the mesh is touched.
// Scale and Rotate share the centre lookup and the vertex loop, and hand that loop a function that
// builds the matrix of a given weight; Move and Mirror run loops of their own. Bounds are computed
// again last, once the positions are final.
constexpr float kDegrees = 0.017453292522222223f;

// The soft selection of a current Select Sub-Objects with "Use Shape Selection?" on: each
// vertex's weight from the Shape curve of its distance over the selection's radius.
struct SoftSelection
{
    // The early returns leave on false, so the callers use their plain matrix or offset. The
    // centre and radius are taken once, before the caller's loop, so that vertices already moved
    // don't shift the weights of those still to come.
    explicit SoftSelection(vn_Object* object)
    {
        vn_Alteration* a = object->selectionAlteration;
        if (!a || a->kind != VN_ALT_SELECT_SUB_OBJECTS) return;
        // These items belong to the Select Sub-Objects alteration found on the object, not to the
        // alteration being run.
        const vn_Param* use = a->params.GetItem(3);
        const vn_Param* curve = a->params.GetItem(4);
        if (!use || !use->value.b) return;
        qk_GetSelectionCentreAndRadius(object, &centre, &radius);
        shape = curve ? curve->curve : nullptr;
        // A radius of zero, as from a single point, keeps on false, and that keeps Weight from
        // dividing by zero.
        on = radius > 0.0f;
    }
    // To be called only while on is true. With a radius of 10, a vertex 5 from the centre reads
    // the curve at 0.5; without a curve the weight is 1 at any distance.
    float Weight(const D3DXVECTOR3& p) const
    {
        const float d = float(qk_Distance3D(&centre, &p));
        return shape ? shape->Evaluate(d / radius, 1.0f) : 1.0f;
    }
    bool on = false;
    D3DXVECTOR3 centre{0, 0, 0};
    float radius = 0.0f;
    vn_Curve* shape = nullptr;
};

// The centre of Scale and Rotate: the axis point (a choice outside the list is the parameter's
// default), carried into object space for a Reference and for the base and grid points.
D3DXVECTOR3 TransformCentre(vn_Object* object, int axis, int fallback, bool toObjectSpace,
                            vn_Alteration* alteration)
{
    // Scale passes 4 as the fallback and Rotate passes 0, so an axis of 7 becomes 4 for one and 0
    // for the other.
    if (axis < 0 || axis > 4) axis = fallback;
    D3DXVECTOR3 c(0, 0, 0);
    qk_GetAxisCentre(object, axis, &c, toObjectSpace, alteration);
    // A local matrix without an inverse leaves the point as it was found.
    if (object->kind == VN_OBJ_REFERENCE || axis == 0 || axis == 2)
    {
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, &object->local)) D3DXVec3TransformCoord(&c, &c, &inverse);
    }
    return c;
}

// Gives the matrix that applies m with c as its fixed point. Scaling by 2 about x = 3 takes x = 5
// to 2, then to 4, then back to 7.
D3DXMATRIX AboutPoint(const D3DXMATRIX& m, const D3DXVECTOR3& c)
{
    D3DXMATRIX to, back, out;
    D3DXMatrixTranslation(&to, -c.x, -c.y, -c.z);
    D3DXMatrixTranslation(&back, c.x, c.y, c.z);
    // D3DX multiplies row vectors, so the left factor acts first: to the origin, through m, and
    // back.
    D3DXMatrixMultiply(&out, &to, &m);
    D3DXMatrixMultiply(&out, &out, &back);
    return out;
}

// Normals are averaged anew only when existing vertices were moved and the vertex format holds
// normals, which a negative normalOffset denies. The result is true in every case, so callers can
// return it directly.
bool Finish(vn_Object* object, bool copied)
{
    object->UnlockVertices(false);
    if (!copied && object->normalOffset >= 0)
        qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    object->ComputeBounds(true);
    return true;
}

// With copy, a transformed copy of the selected faces; otherwise every selected vertex through
// m, or with a soft selection through the matrix of its weight.
template <class SoftMatrix>
bool TransformAboutCentre(vn_Object* object, const D3DXMATRIX& m, bool copy, const SoftSelection& soft,
                          SoftMatrix&& softMatrix)
{
    // A copy goes through m alone; soft weights have no part in it.
    if (copy) return qk_CopySelectedFaces(object, m) && Finish(object, true);
    if (!object->LockVertices()) return false;
    // Passing true starts the walk over the selection, false carries it on, and a negative index
    // ends it.
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 p;
        if (!object->GetVertexPosition(uint32_t(i), &p)) continue;
        // The weight comes from the position before it is changed. softMatrix runs only with a
        // soft selection, so a plain transform builds no matrix per vertex.
        const D3DXMATRIX own = soft.on ? softMatrix(soft.Weight(p)) : m;
        D3DXVec3TransformCoord(&p, &p, &own);
        object->SetVertexPosition(uint32_t(i), &p);
    }
    return Finish(object, false);
}
} // namespace

bool qk_AlterMove(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // Declarators are evaluated from left to right, so x is read before y; the read order is the
    // parameter order and must stay so.
    float x = p.ReadNextFloat(), y = p.ReadNextFloat();
    const float z = p.ReadNextFloat();
    const bool copy = p.ReadNextBool(), world = p.ReadNextBool();
    if ((object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT) && object->scene)
    {
        // For the two blit kinds x and y are percentages of the viewport: 50 across a width of 800
        // becomes 400. z stays as given.
        const vn_View& view = object->scene->View(-1);
        x = x * 0.01f * float(view.viewport.Width);
        y = y * 0.01f * float(view.viewport.Height);
    }
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, x, y, z);
    const SoftSelection soft(object);
    // A copy is shifted by the plain offset; the world choice and the soft weights act only in the
    // loop below.
    if (copy) return qk_CopySelectedFaces(object, t) && Finish(object, true);
    if (!object->LockVertices()) return false;
    D3DXVECTOR3 target(x, y, z);
    // In world mode the three values are a position, not an offset. It is carried into object
    // space once, because vertices are stored there.
    if (world)
    {
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, &object->local))
            D3DXVec3TransformCoord(&target, &target, &inverse);
    }
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 q;
        if (!object->GetVertexPosition(uint32_t(i), &q)) continue;
        // World mode puts every selected vertex on the same point and ignores weights. Otherwise
        // an offset of 10 at weight 0.5 moves the vertex by 5.
        if (world)
            q = target;
        else
            q += D3DXVECTOR3(x, y, z) * (soft.on ? soft.Weight(q) : 1.0f);
        object->SetVertexPosition(uint32_t(i), &q);
    }
    return Finish(object, false);
}

bool qk_AlterScale(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // Braces: the values are read in order.
    const D3DXVECTOR3 factors{p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const int axis = p.ReadNextInt();
    const bool toObject = p.ReadNextBool(), copy = p.ReadNextBool();
    const SoftSelection soft(object);
    const D3DXVECTOR3 c = TransformCentre(object, axis, 4, toObject, alteration);
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, factors.x, factors.y, factors.z);
    return TransformAboutCentre(object, AboutPoint(s, c), copy, soft,
                                [&](float w)
                                {
                                    // The weight blends from a factor of 1, not from 0, so that
                                    // weight 0 leaves the vertex in place: a factor of 3 at weight
                                    // 0.5 scales by 2.
                                    const D3DXVECTOR3 f =
                                        D3DXVECTOR3(1, 1, 1) + (factors - D3DXVECTOR3(1, 1, 1)) * w;
                                    D3DXMATRIX own;
                                    qk_BuildScaleAboutPoint(&own, &f, &c, nullptr);
                                    return own;
                                });
}

bool qk_AlterRotate(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // Braces fix the reading order as x, y, z, which the arguments of a parenthesised call would
    // not. Degrees become radians here, as the D3DX rotation takes radians.
    const D3DXVECTOR3 angles{p.ReadNextFloat() * kDegrees, p.ReadNextFloat() * kDegrees,
                             p.ReadNextFloat() * kDegrees};
    const int axis = p.ReadNextInt();
    const bool toObject = p.ReadNextBool(), copy = p.ReadNextBool();
    const SoftSelection soft(object);
    const D3DXVECTOR3 c = TransformCentre(object, axis, 0, toObject, alteration);
    D3DXMATRIX r;
    // D3DX takes yaw, pitch and roll, which turn about y, x and z, hence the changed order of the
    // arguments.
    D3DXMatrixRotationYawPitchRoll(&r, angles.y, angles.x, angles.z);
    return TransformAboutCentre(object, AboutPoint(r, c), copy, soft,
                                [&](float w)
                                {
                                    // The angles are weighted, not the matrix entries, so 90
                                    // degrees at weight 0.5 is a turn of 45 degrees.
                                    const D3DXVECTOR3 a = angles * w;
                                    D3DXMATRIX own;
                                    qk_BuildRotationAboutPoint(&own, &a, &c, nullptr);
                                    return own;
                                });
}

bool qk_AlterMirror(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    int direction = p.ReadNextInt();
    const bool copy = p.ReadNextBool();
    int offset = p.ReadNextInt();
    if (direction < 0 || direction > 5) direction = 3; // choices outside their lists: the default
    if (offset < 0 || offset > 4) offset = 0;
    // Measured before any vertex moves, as the offset below is a whole extent of the unmirrored
    // bounds.
    const D3DXVECTOR3 size = object->GetBoundsMax() - object->GetBoundsMin();
    // X, Y, Z, XY, XZ, YZ: the mirrored axes, axis 1 and axis 2.
    static constexpr bool kMirrored[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                             {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    static constexpr int kAxis1[6] = {0, 1, 2, 0, 0, 1}, kAxis2[6] = {0, 1, 2, 1, 2, 2};
    D3DXMATRIX s, t, m;
    D3DXMatrixScaling(&s, kMirrored[direction][0] ? -1.0f : 1.0f, kMirrored[direction][1] ? -1.0f : 1.0f,
                      kMirrored[direction][2] ? -1.0f : 1.0f);
    D3DXVECTOR3 move(0, 0, 0);
    // Offsets 1 and 2 shift by minus and plus the size along axis 1, 3 and 4 likewise along axis
    // 2. Direction 3 (XY) with offset 3 picks kAxis2[3], which is 1, so move.y becomes -size.y.
    if (offset > 0)
    {
        const int axis = offset <= 2 ? kAxis1[direction] : kAxis2[direction];
        (&move.x)[axis] = (offset % 2 == 1 ? -1.0f : 1.0f) * (&size.x)[axis];
    }
    D3DXMatrixTranslation(&t, move.x, move.y, move.z);
    // The mirror acts first, so the shift itself is not mirrored. With direction 0, offset 2 and a
    // size of 10, x = 2 goes to -2 and then to 8.
    D3DXMatrixMultiply(&m, &s, &t);
    if (copy)
    {
        if (!qk_CopySelectedFaces(object, m)) return false;
        object->ComputeBounds(true);
        return true;
    }
    if (!object->LockVertices()) return false;
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 q, n;
        if (!object->GetVertexPosition(uint32_t(i), &q)) continue;
        D3DXVec3TransformCoord(&q, &q, &m);
        object->SetVertexPosition(uint32_t(i), &q);
        // Normals are mirrored along with the positions instead of being averaged anew as in
        // Finish, so hand-set normals keep their character. D3DXVec3TransformNormal leaves out the
        // translation.
        if (object->normalOffset >= 0 && object->GetVertexNormal(uint32_t(i), &n))
        {
            D3DXVec3TransformNormal(&n, &n, &m);
            D3DXVec3Normalize(&n, &n);
            object->SetVertexNormal(uint32_t(i), &n);
        }
    }
    object->UnlockVertices(false);
    object->ComputeBounds(true);
    return true;
}
