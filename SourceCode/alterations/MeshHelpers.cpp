// MeshHelpers.cpp - whole-mesh normals, vertex colours, un-sharing and storage replacement.
#include "alterations/MeshHelpers.h"

#include <algorithm>
#include <cstring>

#include "d3d9/D3D9.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "win32/Debug.h"

namespace
{
bool HasMeshStore(const vn_Object* object)
{
    return object->mesh || object->softwareMesh;
}

// The selection forms come with the selection alterations.
bool SelectionFormMissing(const char* name)
{
    pl_LogOnce(name, "%s: the selection form is not available; nothing changes", name);
    return false;
}

bool ApplyColour(vn_Object* object, bool diffuse)
{
    if ((diffuse ? object->diffuseOffset : object->specularOffset) < 0) return true;
    if (!object->LockVertices()) return true;
    const D3DCOLOR colour = diffuse ? object->diffuseColour : object->specularColour;
    vn_MeshWriter writer(object);
    for (uint32_t i = 0; i < object->vertexCount; ++i)
        diffuse ? writer.Diffuse(i, colour) : writer.Specular(i, colour);
    object->UnlockVertices(false);
    return true;
}

// How many vertices of a locked store have an element of `bytes` at offset inside the lock.
uint32_t ElementLimit(const vn_Object* object, int offset, uint32_t bytes)
{
    if (offset < 0 || object->stride <= 0 || !object->vertexBase) return 0;
    const uint64_t end = uint64_t(uint32_t(offset)) + bytes;
    if (object->lockedVertexBytes < end) return 0;
    const uint64_t fit = (object->lockedVertexBytes - end) / uint32_t(object->stride) + 1;
    return uint32_t(std::min<uint64_t>(fit, object->vertexCount));
}
} // namespace

vn_MeshWriter::vn_MeshWriter(vn_Object* object)
{
    if (!object) return;
    m_vertexCount = object->vertexCount;
    if (object->verticesLocked && object->vertexBase)
    {
        m_base = object->vertexBase;
        m_stride = size_t(std::max(object->stride, 0));
        m_position = object->posOffset;
        m_normal = object->normalOffset;
        m_diffuse = object->diffuseOffset;
        m_specular = object->specularOffset;
        m_positionLimit = ElementLimit(object, m_position, 12);
        m_normalLimit = ElementLimit(object, m_normal, 12);
        m_diffuseLimit = ElementLimit(object, m_diffuse, 4);
        m_specularLimit = ElementLimit(object, m_specular, 4);
    }
    if (object->indicesLocked)
    {
        m_indices32 = object->indices32;
        m_indices16 = m_indices32 ? nullptr : object->indices16;
        const uint32_t width = m_indices32 ? 4 : 2;
        if (m_indices32 || m_indices16)
            m_indexCount = std::min(object->indexCount, object->lockedIndexBytes / width);
    }
}

bool qk_FlipNormals(vn_Object* object, bool selectedOnly)
{
    if (!object || object->normalOffset < 0) return false;
    if (selectedOnly) return SelectionFormMissing("FlipNormals");
    if (!object->LockVertices()) return false;
    for (uint32_t i = 0; i < object->vertexCount; ++i)
    {
        D3DXVECTOR3 n;
        if (object->GetVertexNormal(i, &n))
        {
            n = -n;
            object->SetVertexNormal(i, &n);
        }
    }
    object->UnlockVertices(false);
    return true;
}

bool qk_ApplyDiffuseColor(vn_Object* object)
{
    return object && ApplyColour(object, true);
}

bool qk_ApplySpecularColor(vn_Object* object)
{
    return object && ApplyColour(object, false);
}

bool qk_ComputeNormals(vn_Object* object, int mode, const D3DXVECTOR3* centre, bool ignoreSelection,
                       float angle)
{
    if (!object || object->vertexCount <= 2 || object->faceCount == 0 || !HasMeshStore(object) ||
        object->normalOffset < 0)
        return false;
    if (!ignoreSelection && object->selectionAlteration) return SelectionFormMissing("ComputeNormals");
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t faces = object->faceCount, vertices = object->vertexCount;
    std::vector<D3DXVECTOR3> faceNormals(faces, D3DXVECTOR3(0, 0, 0));
    std::vector<uint8_t> faceValid(faces, 0);
    for (uint32_t f = 0; f < faces; ++f)
    {
        D3DXVECTOR3 a, b, c;
        if (!object->GetFacePositions(f, &a, &b, &c)) continue;
        faceValid[f] = 1;
        D3DXVECTOR3 n;
        if (qk_ComputeTriangleNormal(&a, &b, &c, &n) == 0)
            faceNormals[f] = n;
        else if (mode == VN_NORMALS_FACE)
            faceValid[f] = 0;
    }
    switch (mode)
    {
    case VN_NORMALS_FACE:
        for (uint32_t f = 0; f < faces; ++f)
            if (faceValid[f]) object->SetFaceNormals(f, &faceNormals[f], &faceNormals[f], &faceNormals[f]);
        break;
    case VN_NORMALS_CENTRE:
    {
        D3DXVECTOR3 from = centre ? *centre : D3DXVECTOR3(0, 0, 0);
        if (!centre)
        {
            object->GetPivotPoint(&from, 6, false);
            from -= object->pivotOffset;
        }
        for (uint32_t i = 0; i < vertices; ++i)
        {
            D3DXVECTOR3 p, n;
            if (object->GetVertexPosition(i, &p) && qk_ComputeUnitDirection(&from, &p, &n) == 0)
                object->SetVertexNormal(i, &n);
        }
        break;
    }
    case VN_NORMALS_AVERAGE:
    {
        // Per vertex: the sum of its faces' normals over a count that starts at 1 with the first
        // face and grows with each further face within the angle of the first (all with 0).
        std::vector<D3DXVECTOR3> sum(vertices, D3DXVECTOR3(0, 0, 0));
        std::vector<D3DXVECTOR3> first(vertices, D3DXVECTOR3(0, 0, 0));
        std::vector<uint32_t> uses(vertices, 0), count(vertices, 0);
        for (uint32_t f = 0; f < faces; ++f)
        {
            uint32_t corner[3];
            if (!faceValid[f] || !object->GetFaceIndices(f, &corner[0], &corner[1], &corner[2])) continue;
            for (uint32_t v : corner)
            {
                if (v >= vertices) continue;
                sum[v] += faceNormals[f];
                if (uses[v]++ == 0)
                {
                    first[v] = faceNormals[f];
                    count[v] = 1;
                }
                else if (angle == 0.0f || D3DXVec3Dot(&faceNormals[f], &first[v]) <= angle)
                    ++count[v];
            }
        }
        for (uint32_t v = 0; v < vertices; ++v)
            if (uses[v])
            {
                D3DXVECTOR3 n = sum[v] / float(count[v]);
                object->SetVertexNormal(v, &n);
            }
        break;
    }
    case VN_NORMALS_VERTEX:
        for (uint32_t i = 0; i < vertices; ++i)
        {
            D3DXVECTOR3 p;
            if (!object->GetVertexPosition(i, &p)) continue;
            D3DXVec3Normalize(&p, &p);
            object->SetVertexNormal(i, &p);
        }
        break;
    default: break;
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    return true;
}

bool qk_TakeMeshSnapshot(vn_Object* object, vn_MeshSnapshot& out)
{
    if (!object || !object->LockVertices()) return false;
    out.stride = uint32_t(object->stride);
    out.vertexCount = object->vertexCount;
    const uint64_t bytes = uint64_t(object->vertexCount) * out.stride;
    if (bytes > object->lockedVertexBytes) return false;
    out.vertices.assign(object->vertexBase, object->vertexBase + bytes);
    out.indices.assign(size_t(object->indexCount), 0);
    if (object->LockIndices())
        for (uint32_t n = 0; n < object->indexCount; ++n)
            object->ReadIndex(n, &out.indices[n]);
    out.attributes.assign(object->faceCount, 0);
    if (object->LockFaceAttributes())
    {
        for (uint32_t f = 0; f < object->faceCount; ++f)
            out.attributes[f] = object->GetFaceAttribute(f);
        object->UnlockFaceAttributes();
    }
    return true;
}

bool qk_ReplaceGeometry(vn_Object* object, const vn_MeshSnapshot& snapshot,
                        const std::vector<uint32_t>& source, const std::vector<uint32_t>& indices)
{
    if (!object || indices.size() % 3 != 0 || snapshot.stride != uint32_t(object->stride)) return false;
    const uint32_t faces = uint32_t(indices.size() / 3), vertices = uint32_t(source.size());
    // The new storage is made on a work record first, so the object keeps its mesh on failure.
    vn_Object work(object->scene);
    work.fvf = object->fvf;
    work.flags = object->flags & VN_OF_TANGENT_FRAME;
    work.materials.resize(object->materials.size());
    if (!work.AllocateGeometry(vertices, faces) || !work.LockVertices() || work.stride != object->stride)
        return false;
    for (uint32_t i = 0; i < vertices; ++i)
    {
        const uint64_t from = uint64_t(source[i]) * snapshot.stride, to = uint64_t(i) * snapshot.stride;
        if (source[i] >= snapshot.vertexCount || to + snapshot.stride > work.lockedVertexBytes) continue;
        std::memcpy(work.vertexBase + to, snapshot.vertices.data() + from, snapshot.stride);
    }
    if (faces && work.LockIndices())
        for (uint32_t n = 0; n < indices.size(); ++n)
            work.SetIndex(n, indices[n]);
    if (faces && work.LockFaceAttributes())
    {
        for (uint32_t f = 0; f < faces && f < snapshot.attributes.size(); ++f)
            work.SetFaceAttribute(f, snapshot.attributes[f]);
        work.UnlockFaceAttributes();
    }
    const bool wasLocked = object->rebuilding;
    object->TakeGeometryFrom(&work);
    work.materials.clear();
    if (wasLocked)
    {
        object->LockVertices();
        object->LockIndices();
    }
    return true;
}

bool qk_AlterRemoveSharedVerticesUnsmooth(vn_Object* object, vn_Alteration* alteration, bool unsmooth,
                                          bool keepSelection)
{
    if (!object || !HasMeshStore(object)) return false;
    if (alteration)
    {
        alteration->params.m_Cursor = 0;
        if (!alteration->params.ReadNextBool()) return false;
        unsmooth = alteration->params.ReadNextBool();
    }
    vn_Alteration* setAside = object->selectionAlteration;
    if (setAside && (alteration || keepSelection))
        return SelectionFormMissing("AlterRemoveSharedVerticesUnsmooth");
    object->selectionAlteration = nullptr;
    vn_MeshSnapshot snapshot;
    bool ok = qk_TakeMeshSnapshot(object, snapshot);
    if (ok)
    {
        std::vector<uint32_t> uses(snapshot.vertexCount, 0);
        for (uint32_t v : snapshot.indices)
            if (v < snapshot.vertexCount) ++uses[v];
        std::vector<uint32_t> source(snapshot.vertexCount);
        for (uint32_t i = 0; i < snapshot.vertexCount; ++i)
            source[i] = i;
        std::vector<uint32_t> indices = snapshot.indices;
        bool split = false;
        for (uint32_t& v : indices)
            if (v < snapshot.vertexCount && uses[v] > 1)
            {
                --uses[v];
                source.push_back(v);
                v = uint32_t(source.size() - 1);
                split = true;
            }
        if (split) ok = qk_ReplaceGeometry(object, snapshot, source, indices);
    }
    if (ok && unsmooth && object->normalOffset >= 0)
        qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    object->selectionAlteration = setAside;
    return ok;
}
