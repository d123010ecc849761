// TransformHelpers.cpp - axis centres, selection centre, face copies, axis swaps, taper profile,
// Inflate and the blend-weight painter.
#include "alterations/TransformHelpers.h"

#include <algorithm>
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

// Finds reference points for transforms and then copies, mirrors, inflates or weights an object's
// selected geometry. The in-place edits share one pattern: lock the vertices, start the selection
// walk with qk_NextSelectedVertex(object, true), continue it with false until the result is
// negative, then unlock. Copying faces instead builds replacement storage and commits it, because
// the counts grow. qk_Inflate carries its centre through qk_ToObjectSpace itself, whereas the
// blend-weight painter measures from the centre exactly as given, so its caller must pass one in
// the vertices' coordinates.
D3DXVECTOR3 qk_ToObjectSpace(const vn_Object* object, const D3DXVECTOR3& point)
{
    if (!object || object->kind != VN_OBJ_REFERENCE) return point;
    D3DXMATRIX inverse;
    D3DXVECTOR3 out = point;
    // A matrix that cannot be inverted leaves the point as it came in.
    if (D3DXMatrixInverse(&inverse, nullptr, &object->local)) D3DXVec3TransformCoord(&out, &point, &inverse);
    return out;
}

bool qk_GroupPoint(vn_Object* object, D3DXVECTOR3* out)
{
    vn_Object* group =
        object && object->AlteringGroup() ? qk_ObjectFromHandle(object->AlteringGroup()) : nullptr;
    // An object that is its own altering group counts as having none, and out is then left
    // unwritten.
    if (!group || group == object) return false;
    group->GetPivotPoint(out, 5, false);
    return true;
}

void qk_GetAxisCentre(vn_Object* object, int axis, D3DXVECTOR3* out, bool toObjectSpace,
                      const vn_Alteration* alteration)
{
    if (!object || !out) return;
    vn_Object* reference = object->AlteringGroup() ? qk_ObjectFromHandle(object->AlteringGroup()) : nullptr;
    // The object stands in both when no group is altering it and when the group's handle no longer
    // resolves.
    if (!reference) reference = object;
    D3DXVECTOR3 point(0, 0, 0);
    switch (axis)
    {
    case 1: reference->GetPivotPoint(&point, 4, false); break;
    case 2: reference->GetPivotPoint(&point, 2, false); break;
    case 3:
    {
        float radius = 0.0f;
        qk_GetSelectionCentreAndRadius(object, &point, &radius);
        break;
    }
    case 4: reference->GetPivotPoint(&point, 6, false); break;
    default: reference->GetPivotPoint(&point, 3, false); break;
    }
    if (toObjectSpace)
    {
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, &object->local))
            D3DXVec3TransformCoord(&point, &point, &inverse);
    }
    // Added after the optional inverse transform, so with toObjectSpace the alteration's offset is
    // taken along the object's own axes and is not itself rotated or scaled.
    if (alteration) point += alteration->centre;
    *out = point;
}

// Works in two passes, since the radius can't be measured until the mean is known; positions are
// kept in between. A failed lock gives the same origin and 0 as an empty selection, and the result
// is true either way. Either output pointer may be null.
bool qk_GetSelectionCentreAndRadius(vn_Object* object, D3DXVECTOR3* centre, float* radius)
{
    D3DXVECTOR3 c(0, 0, 0);
    float r = 0.0f;
    if (object && object->LockVertices())
    {
        const std::vector<uint32_t> selected = qk_SelectedVertices(object);
        std::vector<D3DXVECTOR3> points;
        points.reserve(selected.size());
        // Summed in double so that large selections don't lose precision before the division.
        double sum[3] = {0, 0, 0};
        for (uint32_t v : selected)
        {
            D3DXVECTOR3 p(0, 0, 0);
            object->GetVertexPosition(v, &p);
            points.push_back(p);
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
        }
        if (!points.empty())
        {
            const double n = double(points.size());
            c = D3DXVECTOR3(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n));
            for (const D3DXVECTOR3& p : points)
            {
                D3DXVECTOR3 d = p - c;
                r = std::max(r, D3DXVec3Length(&d));
            }
        }
        object->UnlockVertices(false);
    }
    if (centre) *centre = c;
    if (radius) *radius = r;
    return true;
}

// With 8 vertices, 12 faces and 2 faces selected, storage for 14 vertices and 14 faces is
// allocated; the copies become faces 12 and 13 on vertices 8 to 13. Corners are not shared between
// copies, even where the source faces share them.
bool qk_CopySelectedFaces(vn_Object* object, const D3DXMATRIX& m)
{
    if (!object || !object->LockVertices() || !object->LockIndices()) return false;
    const std::vector<uint32_t> copied = qk_SelectedFaces(object);
    const uint32_t vertices = object->vertexCount, faces = object->faceCount;
    vn_StorageReplacement replacement(object);
    // The sums are widened to 64 bits so they can't wrap before Allocate judges them.
    if (!replacement.Allocate(uint64_t(vertices) + 3 * uint64_t(copied.size()),
                              uint64_t(faces) + copied.size()))
        return false;
    vn_Object& out = replacement.New();
    // Original vertices keep their numbers, which lets the old indices be carried over unchanged
    // below.
    for (uint32_t v = 0; v < vertices; ++v)
        replacement.CopyVertex(v, v);
    for (uint32_t n = 0; n < object->indexCount; ++n)
    {
        uint32_t v = 0;
        object->ReadIndex(n, &v);
        out.SetIndex(n, v);
    }
    const bool attributes = object->LockFaceAttributes();
    for (uint32_t f = 0; f < faces; ++f)
        out.SetFaceAttribute(f, attributes ? object->GetFaceAttribute(f) : 0);
    auto list = std::make_unique<std::vector<int>>();
    uint32_t next = vertices, face = faces;
    for (uint32_t f : copied)
    {
        uint32_t c[3];
        if (!object->GetFaceIndices(f, &c[0], &c[1], &c[2])) continue;
        for (int k = 0; k < 3; ++k)
        {
            // Every element copied (colours and the corners' texture coordinates), then moved.
            replacement.CopyVertex(c[k], next + k);
            D3DXVECTOR3 p(0, 0, 0), n(0, 0, 0);
            object->GetVertexPosition(c[k], &p);
            D3DXVec3TransformCoord(&p, &p, &m);
            out.SetVertexPosition(next + k, &p);
            if (object->normalOffset >= 0 && object->GetVertexNormal(c[k], &n))
            {
                // The normal transform ignores the matrix's translation; normalising afterwards
                // removes any scale it brought in.
                D3DXVec3TransformNormal(&n, &n, &m);
                D3DXVec3Normalize(&n, &n);
                out.SetVertexNormal(next + k, &n);
            }
        }
        out.SetFaceIndices(face, next, next + 1, next + 2);
        out.SetFaceAttribute(face, attributes ? object->GetFaceAttribute(f) : 0);
        list->push_back(int(face));
        next += 3;
        ++face;
    }
    replacement.Commit();
    // The list holds face numbers of the enlarged mesh, so it is set only after the commit.
    object->SetOwnSelection(std::move(list));
    return true;
}

bool qk_SwapAxes(vn_Object* object, int pair)
{
    if (!object) return false;
    if (pair < 0 || pair > 2) pair = 0;
    static constexpr int kAxes[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    const int a = kAxes[pair][0], b = kAxes[pair][1];
    bool any = false;
    if (object->LockVertices())
    {
        for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
        {
            D3DXVECTOR3 p, n;
            if (!object->GetVertexPosition(uint32_t(i), &p)) continue;
            // x, y and z lie consecutively in the vector, so the address of x is indexed like an
            // array.
            std::swap((&p.x)[a], (&p.x)[b]);
            object->SetVertexPosition(uint32_t(i), &p);
            if (object->normalOffset >= 0 && object->GetVertexNormal(uint32_t(i), &n))
            {
                std::swap((&n.x)[a], (&n.x)[b]);
                object->SetVertexNormal(uint32_t(i), &n);
            }
            any = true;
        }
        object->UnlockVertices(false);
    }
    // The pivot offset follows only if at least one vertex was swapped, so an empty selection
    // changes neither.
    if (any) std::swap((&object->pivotOffset.x)[a], (&object->pivotOffset.x)[b]);
    object->ComputeBounds(true);
    return true;
}

// c runs from -1 at t = 0 through 0 in the middle to 1 at t = 1, so both curves give 1 at the ends
// and b halfway. With b = 0.5 and t = 0.25, c is -0.5: linear gives 0.75, parabolic 0.625.
float qk_TaperProfile(int profile, float t, float b)
{
    const float c = 2.0f * t - 1.0f;
    if (profile == 1) return b + (1.0f - b) * std::fabs(c);
    if (profile == 2) return b + (1.0f - b) * c * c;
    return b;
}

bool qk_Inflate(vn_Object* object, int mode, float percent, const D3DXVECTOR3& centreIn)
{
    if (!object) return false;
    const D3DXVECTOR3 centre = qk_ToObjectSpace(object, centreIn);
    if (object->vertexCount == 0) return true;
    if (!object->LockVertices()) return false;
    double farthest = 0.0, nearest = -1.0;
    // The nearest and farthest distances come from every vertex, not just the selected ones, so
    // the selection moves relative to the whole mesh. The -1 start marks that no distance has been
    // seen yet.
    for (uint32_t v = 0; v < object->vertexCount; ++v)
    {
        D3DXVECTOR3 p;
        if (!object->GetVertexPosition(v, &p)) continue;
        const double l = qk_Distance3D(&p, &centre);
        farthest = std::max(farthest, l);
        nearest = nearest < 0.0 ? l : std::min(nearest, l);
    }
    const double R = mode < 0 ? 0.0 : farthest, N = std::max(nearest, 0.0);
    // Mode 1 divides by R, which is 0 when all vertices sit on the centre.
    if (mode == 1 && R == 0.0)
    {
        object->UnlockVertices(false);
        return false;
    }
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 p;
        if (!object->GetVertexPosition(uint32_t(i), &p)) continue;
        const D3DXVECTOR3 v = p - centre;
        const double l = D3DXVec3Length(&v);
        // A vertex on the centre has no direction to move in, and mode 0 would divide by zero.
        if (!(l > 0.0)) continue;
        double factor = 1.0;
        switch (mode)
        {
        // Moves the vertex towards the sphere of radius R: with l = 2, R = 4 and percent 0.5 the
        // factor is 1.5, giving distance 3. At percent 1 it lands on the sphere.
        case 0: factor = 1.0 + double(percent) * (R - l) / l; break;
        // With l = 2, R = 4 and percent 2 the factor is 0.25, giving distance 0.5; the farthest
        // vertex stays put.
        case 1: factor = std::pow(l / R, double(percent)); break;
        // The nearest vertex stays put and the push grows with distance beyond it: l = 3, N = 1
        // and percent 0.5 give 1.3, so distance 3.9.
        case 2: factor = 1.0 + (l - N) * double(percent) * 0.3; break;
        default: continue;
        }
        p = centre + v * float(factor);
        object->SetVertexPosition(uint32_t(i), &p);
    }
    object->UnlockVertices(false);
    // Moved positions make the stored normals stale, so they are recomputed where the format has
    // them.
    if (object->normalOffset >= 0) qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    object->ComputeBounds(true);
    return true;
}

bool qk_ObjectApplyBlendWeight(vn_Object* object, vn_Curve* weight, float distance, int k,
                               const D3DXVECTOR3& centre)
{
    if (!object || (!object->mesh && !object->softwareMesh)) return false;
    object->SetFlag(VN_OF_BLEND_WEIGHTS);
    if (!object->LockVertices()) return false;
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 p;
        if (!object->GetVertexPosition(uint32_t(i), &p)) continue;
        const float d = float(qk_Distance3D(&centre, &p));
        // Scales distance to 0..1 for the curve: 4 out of 10 gives 0.4. Anything beyond the range,
        // or a range of zero or less, reads the curve's end at 1, which also avoids dividing by
        // zero.
        const float t = d > distance || !(distance > 0.0f) ? 1.0f : d / distance;
        float w = weight ? weight->Evaluate(t, 1.0f) : 1.0f;
        if (w > 1.0f) w = 1.0f;
        // Weights stay above zero; the negated test also catches a NaN from the curve.
        if (!(w > 0.0f)) w = 0.00001f;
        object->SetVertexBlendWeight(k, uint32_t(i), w);
    }
    object->UnlockVertices(false);
    return true;
}
