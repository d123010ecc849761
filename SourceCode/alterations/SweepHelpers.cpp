// SweepHelpers.cpp - profiles, build layer matrices and lent mappings of the building alterations.
#include "alterations/SweepHelpers.h"

#include <algorithm>
#include <cmath>

#include "alterations/Alterations.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

// Supplies mesh builders with a measured outline, a way to turn a frame along a path, and two
// scope guards. The guards do their work in the constructor and undo or release it in the
// destructor, so the objects they point to must outlive them.
bool qk_ReadProfile(vn_Object* object, bool close, vn_Profile& out)
{
    out = vn_Profile{};
    const uint32_t count = object->vertexCount;
    if (count == 0 || !object->LockVertices()) return false;
    out.points.resize(count);
    D3DXVECTOR3 sum(0, 0, 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        object->GetVertexPosition(i, &out.points[i]);
        sum += out.points[i];
    }
    object->UnlockVertices(false);
    out.centroid = sum / float(count);
    out.lo = out.hi = out.points[0];
    for (const D3DXVECTOR3& p : out.points)
    {
        D3DXVec3Minimize(&out.lo, &out.lo, &p);
        D3DXVec3Maximize(&out.hi, &out.hi, &p);
    }
    if (close && !qk_Vec3NearlyEqual(&out.points.back(), &out.points.front(), 0.00001))
        out.points.push_back(out.points.front());
    out.length.resize(out.points.size());
    double total = 0.0;
    for (size_t i = 1; i < out.points.size(); ++i)
    {
        // A closed unit square gives the lengths 0, 1, 2, 3, 4 and a total of 4, so U(2) is 0.5.
        total += qk_Distance3D(&out.points[i - 1], &out.points[i]);
        out.length[i] = total;
    }
    out.total = total;
    return true;
}

void qk_CarryFrame(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR3* u, D3DXVECTOR3* v)
{
    D3DXVECTOR3 axis;
    D3DXVec3Cross(&axis, &from, &to);
    const float s = D3DXVec3Length(&axis);
    // With no cross product there is no axis to turn about, and the division below would be by
    // zero.
    if (s == 0.0f) return;
    D3DXMATRIX turn;
    const D3DXVECTOR3 unit = axis / s;
    // The cross length and the dot product act as sine and cosine, so angles beyond 90 degrees
    // come out right too.
    D3DXMatrixRotationAxis(&turn, &unit, std::atan2(s, D3DXVec3Dot(&from, &to)));
    D3DXVec3TransformNormal(u, u, &turn);
    D3DXVec3TransformNormal(v, v, &turn);
}

vn_BuildLayers::vn_BuildLayers(vn_Object* object, const D3DXVECTOR3& centre) : m_object(object)
{
    bool generated = false;
    for (const std::unique_ptr<vn_UVWrap>& wrap : object->uvWraps)
        if (wrap && wrap->type == VN_UVWRAP_GENERATED)
        {
            wrap->applied = 0;
            generated = true;
        }
    // Without a generated wrap m_any stays false, and the OrNull getters return null.
    if (generated)
        m_any = qk_DeferredOperations().BuildLayerMatrices(object, m_matrices, m_rotations, &centre);
}

vn_BuildLayers::~vn_BuildLayers()
{
    m_object->FreeUVWrapMatrices(m_matrices, m_rotations);
}

vn_LendWraps::vn_LendWraps(vn_Object* owner, vn_Object* builder) : m_owner(owner), m_builder(builder)
{
    // The builder's own wraps wait in the owner meanwhile; the same swap in the destructor
    // restores both.
    std::swap(m_owner->uvWraps, m_builder->uvWraps);
}

vn_LendWraps::~vn_LendWraps()
{
    std::swap(m_owner->uvWraps, m_builder->uvWraps);
}
