// MeshHelpers.cpp - whole-mesh normals, vertex colours, un-sharing and storage replacement.
#include "alterations/MeshHelpers.h"

#include "alterations/Selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "d3d9/D3D9.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "win32/Debug.h"

namespace
{
// Edits an object's normals, colours, winding, shared vertices and faces, and measures polylines.
// Edits of values lock the stores, walk the vertices or faces and write in place. Un-sharing, the
// selected-vertex weld and face deletion change the counts, so they fill new storage on a work
// record and swap it in at the end; a failure before the swap leaves the object's mesh as it was.
// Functions here that call an alteration internally pass a null alteration, so the parameter list
// is read only by the outer one. During a rebuild the locks are taken again after a swap, because
// the old ones belong to storage that has gone.
bool HasMeshStore(const vn_Object* object)
{
    return object->mesh || object->softwareMesh;
}

// Face attributes of the first `faces` faces, old storage to new.
void CopyAttributes(vn_Object* object, vn_Object& out, uint32_t faces)
{
    // Remembers whether the caller already held the lock on the old attributes, so that only a
    // lock taken here is released. The new storage's attribute lock is left to its owner.
    const bool wasLocked = object->attributesLocked != 0;
    if (!object->LockFaceAttributes() || !out.LockFaceAttributes()) return;
    for (uint32_t f = 0; f < faces && f < object->faceCount && f < out.faceCount; ++f)
        out.SetFaceAttribute(f, object->GetFaceAttribute(f));
    if (!wasLocked) object->UnlockFaceAttributes();
}

// How many vertices of a locked store have an element of `bytes` at offset inside the lock.
uint32_t ElementLimit(const vn_Object* object, int offset, uint32_t bytes)
{
    if (offset < 0 || object->stride <= 0 || !object->vertexBase) return 0;
    // Counts by where the element ends, not by whole strides, so the last vertex may be cut short
    // after its element. With offset 12, 12 bytes, stride 32 and 3192 locked bytes, end is 24 and
    // (3192 - 24) / 32 + 1 gives 100 vertices; one byte less gives 99.
    const uint64_t end = uint64_t(uint32_t(offset)) + bytes;
    if (object->lockedVertexBytes < end) return 0;
    const uint64_t fit = (object->lockedVertexBytes - end) / uint32_t(object->stride) + 1;
    return uint32_t(std::min<uint64_t>(fit, object->vertexCount));
}

// A vertex format without the requested colour counts as done, so callers needn't check the format
// first.
bool ApplyColour(vn_Object* object, bool diffuse)
{
    if ((diffuse ? object->diffuseOffset : object->specularOffset) < 0) return true;
    if (!object->LockVertices()) return true;
    const D3DCOLOR colour = diffuse ? object->diffuseColour : object->specularColour;
    // Every vertex whose element lies inside the lock, through one pointer and the stride.
    const int offset = diffuse ? object->diffuseOffset : object->specularOffset;
    const uint32_t count = ElementLimit(object, offset, 4);
    uint8_t* at = count > 0 ? object->vertexBase + offset : nullptr;
    const size_t stride = size_t(std::max(object->stride, 0));
    for (uint32_t i = 0; i < count; ++i, at += stride)
        std::memcpy(at, &colour, 4);
    object->UnlockVertices(false);
    return true;
}
} // namespace

// Copies the base pointers, offsets and limits once, so the locks must be held before the writer
// is made and for as long as it is used. After an unlock or a storage swap its pointers are stale
// and a new writer is needed.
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
        // Each element has its own limit, because a lock that ends inside the last vertex may
        // still hold its position but not its colour.
        m_positionLimit = ElementLimit(object, m_position, 12);
        m_normalLimit = ElementLimit(object, m_normal, 12);
        m_diffuseLimit = ElementLimit(object, m_diffuse, 4);
        m_specularLimit = ElementLimit(object, m_specular, 4);
    }
    if (object->indicesLocked)
    {
        m_indices32 = object->indices32;
        // At most one of the two index pointers is set, and the 32-bit one wins; the later width
        // choices depend on that.
        m_indices16 = m_indices32 ? nullptr : object->indices16;
        const uint32_t width = m_indices32 ? 4 : 2;
        if (m_indices32 || m_indices16)
            m_indexCount = std::min(object->indexCount, object->lockedIndexBytes / width);
    }
}

// Writes two triangles per grid cell without range checks, so GridFaces has to prove that the
// whole block fits before calling it. The template parameter is the index width, and the cast to
// it loses nothing once that check has passed.
template <class T>
void vn_MeshWriter::StoreGridFaces(T* out, uint32_t first, uint32_t rows, uint32_t columns,
                                   const uint8_t (&order)[6])
{
    // Offsets of a cell's corners from its first vertex: itself, the next in the row, then the
    // same two in the next row. With 3 columns a row has 4 vertices, so the steps are 0, 1, 4, 5;
    // the cell at row 1, column 2 starts at vertex 6 and has corners 6, 7, 10 and 11.
    const uint32_t step[4] = {0, 1, columns + 1, columns + 2};
    const uint32_t o0 = step[order[0]], o1 = step[order[1]], o2 = step[order[2]], o3 = step[order[3]],
                   o4 = step[order[4]], o5 = step[order[5]];
    for (uint32_t r = 0; r < rows; ++r)
    {
        // Restarted for each row, since a row has one more vertex than it has cells and simply
        // running on would start the next row one vertex early.
        uint32_t C = first + r * (columns + 1);
        for (uint32_t c = 0; c < columns; ++c, ++C, out += 6)
        {
            out[0] = T(C + o0);
            out[1] = T(C + o1);
            out[2] = T(C + o2);
            out[3] = T(C + o3);
            out[4] = T(C + o4);
            out[5] = T(C + o5);
        }
    }
}

// Tests the whole grid once and then writes through a raw pointer; a grid that fails the test goes
// index by index through Index instead. Both ways use the same corner numbering, so the order
// table means the same in each.
void vn_MeshWriter::GridFaces(uint32_t face, uint32_t first, uint32_t rows, uint32_t columns,
                              const uint8_t (&order)[6])
{
    const uint64_t cells = uint64_t(rows) * columns;
    const uint64_t vertices = uint64_t(first) + uint64_t(rows + 1) * (columns + 1);
    // The sums are in 64 bits so that large grids can't wrap and pass. Two rows of 3 columns from
    // face 0 need 12 faces, so 36 indices, and 12 vertices. With 16-bit indices the limit is
    // 0x10000 vertices, as the highest index is then 65535.
    const bool fits = (uint64_t(face) + 2 * cells) * 3 <= m_indexCount && vertices <= m_vertexCount &&
                      (m_indices32 || (m_indices16 && vertices <= 0x10000));
    if (fits && m_indices32)
        StoreGridFaces(m_indices32 + size_t(face) * 3, first, rows, columns, order);
    else if (fits)
        StoreGridFaces(m_indices16 + size_t(face) * 3, first, rows, columns, order);
    else
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < columns; ++c)
            {
                const uint32_t C = first + r * (columns + 1) + c, N = C + columns + 1;
                const uint32_t corner[4] = {C, C + 1, N, N + 1};
                for (int k = 0; k < 6; ++k)
                    Index(face * 3 + uint32_t(k), corner[order[k]]);
                face += 2;
            }
}

bool qk_FlipNormals(vn_Object* object, bool selectedOnly)
{
    if (!object || object->normalOffset < 0) return false;
    if (!object->LockVertices()) return false;
    // Lives until the function returns, so the walk below covers the whole mesh unless only the
    // selection was asked for.
    vn_SelectionSetAside all(object, !selectedOnly);
    // The first call, with true, starts the walk, the calls with false continue it, and a negative
    // result ends it. The other selection loops below work the same way.
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 n;
        if (object->GetVertexNormal(uint32_t(i), &n))
        {
            n = -n;
            object->SetVertexNormal(uint32_t(i), &n);
        }
    }
    object->UnlockVertices(false);
    return true;
}

bool qk_FlipFaceWinding(vn_Object* object, bool selectedOnly)
{
    return object && object->FlipFaceWinding(selectedOnly);
}

bool qk_ApplyDiffuseColor(vn_Object* object)
{
    return object && ApplyColour(object, true);
}

bool qk_ApplySpecularColor(vn_Object* object)
{
    return object && ApplyColour(object, false);
}

// Refuses a mesh without faces, without a normal element or with fewer than three vertices. The
// centre matters only to VN_NORMALS_CENTRE; when it is null, a point derived from the object's
// pivot takes its place.
bool qk_ComputeNormals(vn_Object* object, int mode, const D3DXVECTOR3* centre, bool ignoreSelection,
                       float angle)
{
    if (!object || object->vertexCount <= 2 || object->faceCount == 0 || !HasMeshStore(object) ||
        object->normalOffset < 0)
        return false;
    D3DXVECTOR3 from(0, 0, 0);
    if (centre)
        from = *centre;
    else
    {
        object->GetPivotPoint(&from, 6, false);
        from -= object->pivotOffset;
    }
    // For a reference object the point is taken back through the inverse of its local matrix, to
    // be compared with the stored vertex positions. A matrix that can't be inverted leaves the
    // point as it is.
    if (object->kind == VN_OBJ_REFERENCE)
    {
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, &object->local))
            D3DXVec3TransformCoord(&from, &from, &inverse);
    }
    vn_SelectionSetAside all(object, ignoreSelection);
    // The library call works on the complete mesh, so it is used only when no selection is in
    // force. Otherwise the loop further down averages for the selected vertices alone.
    if (mode == VN_NORMALS_AVERAGE && object->mesh && !object->selectionAlteration)
    {
        // The library needs to lock the buffers itself, so the locks held here are let go first.
        // In a rebuild they are taken again afterwards, whether or not the call succeeded, because
        // the rebuild goes on using them.
        object->UnlockVertices(true);
        object->UnlockIndices(true);
        object->UnlockFaceAttributes();
        const bool ok = !qk_ReportDXError(D3DXComputeNormals(object->mesh, nullptr), "MeshHelpers", __LINE__);
        if (object->rebuilding)
        {
            object->LockVertices();
            object->LockIndices();
        }
        return ok;
    }
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t faces = object->faceCount, vertices = object->vertexCount;
    switch (mode)
    {
    // The same normal goes to all three corners of a face, so a vertex shared by several faces
    // keeps the one written last. For flat shading the vertices have to be un-shared first. A face
    // that yields no normal leaves its corners unchanged.
    case VN_NORMALS_FACE:
        for (int f = qk_NextSelectedFace(object, true); f >= 0; f = qk_NextSelectedFace(object, false))
        {
            D3DXVECTOR3 a, b, c, n;
            if (object->GetFacePositions(uint32_t(f), &a, &b, &c) &&
                qk_ComputeTriangleNormal(&a, &b, &c, &n) == 0)
                object->SetFaceNormals(uint32_t(f), &n, &n, &n);
        }
        break;
    case VN_NORMALS_CENTRE:
        for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
        {
            D3DXVECTOR3 p, n;
            // The normal points from the centre towards the vertex. When no direction can be
            // found, the vertex keeps the normal it had.
            if (object->GetVertexPosition(uint32_t(i), &p) && qk_ComputeUnitDirection(&from, &p, &n) == 0)
                object->SetVertexNormal(uint32_t(i), &n);
        }
        break;
    case VN_NORMALS_AVERAGE:
    {
        // Unit normals of the faces (zero for a degenerate one), then per vertex its faces in
        // face order: the first always counts, a later one when its normal lies within the
        // angle of the first's (cosine compared with cosine; angle 0 takes every face).
        std::vector<D3DXVECTOR3> faceNormals(faces, D3DXVECTOR3(0, 0, 0));
        // The faces of all vertices lie in one array, and start[v] to start[v + 1] is the range of
        // vertex v. Counts go one slot up so that the running sum turns them into range starts.
        // Faces 0 1 2 and 0 2 3 over four vertices give counts 2, 1, 2, 1 and starts 0, 2, 3, 5,
        // 6; vertex 2 then owns slots 3 and 4, holding faces 0 and 1.
        std::vector<uint32_t> start(size_t(vertices) + 1, 0);
        std::vector<uint32_t> corners(size_t(faces) * 3, UINT32_MAX);
        for (uint32_t f = 0; f < faces; ++f)
        {
            uint32_t c[3];
            // One bad index drops the whole face. Its corners keep UINT32_MAX and are passed over
            // when the ranges are filled, so the counts and the fill agree.
            if (!object->GetFaceIndices(f, &c[0], &c[1], &c[2]) || c[0] >= vertices || c[1] >= vertices ||
                c[2] >= vertices)
                continue;
            D3DXVECTOR3 a, b, d, n;
            object->GetFacePositions(f, &a, &b, &d);
            if (qk_ComputeTriangleNormal(&a, &b, &d, &n) == 0) faceNormals[f] = n;
            for (int k = 0; k < 3; ++k)
            {
                corners[3 * f + k] = c[k];
                ++start[c[k] + 1];
            }
        }
        for (uint32_t v = 0; v < vertices; ++v)
            start[v + 1] += start[v];
        std::vector<uint32_t> uses(start[vertices]), fill(start.begin(), start.end() - 1);
        // Corners are visited in face order, which puts the lowest-numbered face first in each
        // range. That face is the reference for the angle test, so reordering this loop would
        // change the normals.
        for (uint32_t n = 0; n < corners.size(); ++n)
            if (corners[n] != UINT32_MAX) uses[fill[corners[n]]++] = n / 3;
        const double cosine = std::cos(double(angle));
        for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
        {
            const uint32_t v = uint32_t(i), begin = start[v], end = start[v + 1];
            // A vertex that no face uses keeps its normal. Past this point the first face always
            // counts, so the division below never has a zero count.
            if (begin == end) continue;
            const D3DXVECTOR3& first = faceNormals[uses[begin]];
            D3DXVECTOR3 sum(0, 0, 0);
            uint32_t count = 0;
            for (uint32_t u = begin; u < end; ++u)
            {
                const D3DXVECTOR3& n = faceNormals[uses[u]];
                if (u != begin && angle != 0.0f && double(D3DXVec3Dot(&n, &first)) < cosine) continue;
                sum += n;
                ++count;
            }
            D3DXVECTOR3 n = sum / float(count);
            object->SetVertexNormal(v, &n);
        }
        break;
    }
    case VN_NORMALS_VERTEX: qk_AlterSmoothNormals(object, nullptr); break;
    default: break;
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    return true;
}

// Takes the normalised position as the normal, as if the vertex lay on a sphere about the local
// origin: (3, 0, 4) gives (0.6, 0, 0.8). With a null alteration there is no on/off parameter to
// read and the change is always made.
bool qk_AlterSmoothNormals(vn_Object* object, vn_Alteration* alteration)
{
    if (!object) return false;
    if (alteration && !alteration->params.ReadNextBool()) return false;
    if (!object->LockVertices()) return false;
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 p;
        if (!object->GetVertexPosition(uint32_t(i), &p)) continue;
        D3DXVec3Normalize(&p, &p);
        object->SetVertexNormal(uint32_t(i), &p);
    }
    object->UnlockVertices(false);
    return true;
}

// Copies the geometry into plain vectors, so it can still be read after the object's storage is
// replaced. The vertex lock is required; indices or attributes that can't be locked are left as
// zeros of the right count.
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

// Builds a mesh from a snapshot: source[i] is the snapshot vertex that new vertex i copies, and
// the indices already use the new numbering. A source of 0, 1, 2, 2 makes four vertices, the last
// a second copy of vertex 2. Strides must match because vertices are copied as raw bytes.
bool qk_ReplaceGeometry(vn_Object* object, const vn_MeshSnapshot& snapshot,
                        const std::vector<uint32_t>& source, const std::vector<uint32_t>& indices)
{
    if (!object || indices.size() % 3 != 0 || snapshot.stride != uint32_t(object->stride)) return false;
    const uint32_t faces = uint32_t(indices.size() / 3), vertices = uint32_t(source.size());
    // The new storage is made on a work record first, so the object keeps its mesh on failure.
    vn_Object work(object->scene);
    work.PrepareStorageLike(*object);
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
        // Attributes follow the face's position in the list, so the new faces must keep the
        // snapshot's face order for their materials to stay right.
        for (uint32_t f = 0; f < faces && f < snapshot.attributes.size(); ++f)
            work.SetFaceAttribute(f, snapshot.attributes[f]);
        work.UnlockFaceAttributes();
    }
    const bool wasLocked = object->rebuilding;
    // Saved before the swap and set again after it, so the selection in force outlives the old
    // storage.
    vn_Alteration* selection = object->selectionAlteration;
    object->TakeGeometryFrom(&work);
    object->SetSelectionAlteration(selection);
    work.materials.clear();
    if (wasLocked)
    {
        object->LockVertices();
        object->LockIndices();
    }
    return true;
}

// Gives each corner of the chosen vertices a vertex of its own. With an alteration the switch and
// the unsmooth setting come from its parameters, replacing the argument. Without one, the whole
// mesh is split unless keepSelection is set.
bool qk_AlterRemoveSharedVerticesUnsmooth(vn_Object* object, vn_Alteration* alteration, bool unsmooth,
                                          bool keepSelection)
{
    if (!object || !HasMeshStore(object)) return false;
    if (alteration)
    {
        if (!alteration->params.ReadNextBool()) return false;
        unsmooth = alteration->params.ReadNextBool();
    }
    vn_SelectionSetAside all(object, !alteration && !keepSelection);
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t vertices = object->vertexCount, indexCount = object->indexCount;
    std::vector<uint32_t> uses(vertices, 0);
    std::vector<uint32_t> indices(indexCount, 0);
    for (uint32_t n = 0; n < indexCount; ++n)
        if (object->ReadIndex(n, &indices[n]) && indices[n] < vertices) ++uses[indices[n]];
    std::vector<uint8_t> split(vertices, object->selectionAlteration ? 0 : 1);
    if (object->selectionAlteration)
        for (uint32_t v : qk_SelectedVertices(object))
            split[v] = 1;
    // One corner can keep the original vertex, so a vertex used by 3 corners adds 2. The sum is in
    // 64 bits and is checked by Allocate before it is narrowed.
    uint64_t added = 0;
    for (uint32_t v = 0; v < vertices; ++v)
        if (split[v] && uses[v] > 1) added += uses[v] - 1;
    bool ok = true;
    if (added > 0)
    {
        vn_StorageReplacement replacement(object);
        ok = replacement.Allocate(uint64_t(vertices) + added, object->faceCount);
        if (ok)
        {
            vn_Object& out = replacement.New();
            for (uint32_t v = 0; v < vertices; ++v)
                replacement.CopyVertex(v, v);
            uint32_t next = vertices;
            for (uint32_t n = 0; n < indexCount; ++n)
            {
                uint32_t v = indices[n];
                if (v < vertices && split[v] && uses[v] > 1)
                {
                    // Counting down leaves the original to the last corner that uses it. In a mesh
                    // of 100 vertices, one used three times gives its corners 100, 101 and then
                    // its own number. The number of copies matches the count in added, so next
                    // never passes the new vertex count.
                    --uses[v];
                    replacement.CopyVertex(v, next);
                    v = next++;
                }
                out.SetIndex(n, v);
            }
            CopyAttributes(object, out, object->faceCount);
            replacement.Commit();
        }
    }
    // Runs after the swap, so the normals go into the new storage, where corners that were split
    // no longer overwrite each other's.
    if (ok && unsmooth && object->normalOffset >= 0)
        qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    return ok;
}

// ---- Storage replacement

namespace
{
uint64_t g_storageLimit = kMaxStorageBytes;
} // namespace

// The limit is shared by all storage replacements; zero puts the built-in limit back.
void qk_SetStorageLimit(uint64_t bytes)
{
    g_storageLimit = bytes ? bytes : kMaxStorageBytes;
}

// Prepares an empty work record in the object's scene with the same storage set-up and colours.
// The object itself is not changed until Commit.
vn_StorageReplacement::vn_StorageReplacement(vn_Object* object) : m_object(object)
{
    m_work = std::make_unique<vn_Object>(object->scene);
    m_work->PrepareStorageLike(*object);
    m_work->SetDiffuseColour(object->diffuseColour);
    m_work->SetSpecularColour(object->specularColour);
}

// Without a Commit, this drops the new storage and the object still has its old mesh. The material
// list is emptied first, so the work record releases its geometry while holding no materials.
vn_StorageReplacement::~vn_StorageReplacement()
{
    if (!m_work) return;
    m_work->materials.clear();
    m_work->ReleaseGeometry();
}

// Must succeed before CopyVertex or New's index writes are used, since it makes the new storage
// and locks both sides. On false the caller should return without a Commit.
bool vn_StorageReplacement::Allocate(uint64_t vertices, uint64_t faces)
{
    const uint64_t stride = uint64_t(std::max(m_object->stride, 1));
    // The counts are tested first, which keeps the products that follow from overflowing 64 bits
    // and the number of indices within 32. A face is taken as 12 bytes, three indices of 4 bytes
    // each.
    if (vertices > UINT32_MAX / 2 || faces > UINT32_MAX / 4 || vertices * stride > g_storageLimit ||
        faces * 12 > g_storageLimit)
    {
        vn_LogMessage(
            "\"%s\": a mesh of %llu vertices and %llu faces is more than the storage holds; the mesh "
            "stays as it was",
            m_object->Name(), static_cast<unsigned long long>(vertices),
            static_cast<unsigned long long>(faces));
        return false;
    }
    vn_Object& w = *m_work;
    // CopyVertex steps through both stores with the object's stride, so a work record that came
    // out with another vertex layout can't be used.
    if (!w.AllocateGeometry(uint32_t(vertices), uint32_t(faces)) || w.stride != m_object->stride)
        return false;
    if (vertices > 0 && !w.LockVertices()) return false;
    if (faces > 0 && !w.LockIndices()) return false;
    if (faces > 0) w.LockFaceAttributes();
    return m_object->LockVertices() || m_object->vertexCount == 0;
}

// Copies the vertex as raw bytes, so elements this code knows nothing of come along too. When
// either place lies outside its lock, nothing is copied.
void vn_StorageReplacement::CopyVertex(uint32_t from, uint32_t to)
{
    const uint64_t bytes = uint64_t(m_object->stride);
    const uint64_t source = uint64_t(from) * bytes, target = uint64_t(to) * bytes;
    if (!m_object->vertexBase || source + bytes > m_object->lockedVertexBytes || !m_work->vertexBase ||
        target + bytes > m_work->lockedVertexBytes)
        return;
    std::memcpy(m_work->vertexBase + target, m_object->vertexBase + source, size_t(bytes));
}

// Pointers taken from the old locks are invalid after this call, so everything needed from the
// object must be copied first. In a rebuild it returns with the new vertices and indices locked.
void vn_StorageReplacement::Commit()
{
    vn_Alteration* selection = m_object->selectionAlteration;
    const bool relock = m_object->rebuilding != 0;
    m_object->TakeGeometryFrom(m_work.get());
    m_object->SetSelectionAlteration(selection);
    if (relock)
    {
        m_object->LockVertices();
        m_object->LockIndices();
    }
}

// ---- Welding

namespace
{
// One selected vertex during the weld. The index keeps its original number through the sort, and
// the normal is later overwritten with the mean of its group.
struct WeldRecord
{
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 normal{0, 0, 0};
    int32_t index = -1;
    float key = 0.0f;
};

bool WeldWholeMesh(vn_Object* object, float tolerance)
{
    object->UnlockVertices(true);
    object->UnlockIndices(true);
    object->UnlockFaceAttributes();
    // The weld-all form merges by the epsilons alone: it needs no adjacency in, and nothing
    // here reads the adjacency or face remap out. A tolerance adjacency could not be made for
    // (negative or NaN) is refused as before.
    bool ok = !qk_ReportDXError(tolerance >= 0.0f ? D3D_OK : D3DERR_INVALIDCALL, "MeshHelpers", __LINE__);
    if (ok)
    {
        D3DXWELDEPSILONS eps{};
        // The tolerance covers position, blend weights, normal and texture coordinates. The other
        // epsilons, diffuse and specular colour among them, stay at the zero given by the
        // initialiser.
        eps.Position = eps.BlendWeights = eps.Normal = tolerance;
        for (float& t : eps.Texcoord)
            t = tolerance;
        ok = !qk_ReportDXError(D3DXWeldVertices(object->mesh, D3DXWELDEPSILONS_WELDALL, &eps, nullptr,
                                                nullptr, nullptr, nullptr),
                               "MeshHelpers", __LINE__);
    }
    if (ok) ok = object->SyncMeshFormat();
    if (object->rebuilding)
    {
        object->LockVertices();
        object->LockIndices();
    }
    return ok;
}

// The sort-and-walk weld of the selected vertices.
bool WeldSelected(vn_Object* object, float tolerance, bool normalsOnly)
{
    if (qk_CountSelectedVertices(object) <= 1) return false;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const D3DXVECTOR3 lo = object->GetBoundsMin(), hi = object->GetBoundsMax();
    const float r2 = std::max(D3DXVec3LengthSq(&lo), D3DXVec3LengthSq(&hi));
    // The slight turn keeps positions on the coordinate planes from all having a zero product of
    // coordinates in the key, which would leave flat or axis-aligned meshes poorly sorted.
    D3DXMATRIX turnY, turnX, turn;
    D3DXMatrixRotationY(&turnY, 0.13f);
    D3DXMatrixRotationX(&turnX, 0.22f);
    D3DXMatrixMultiply(&turn, &turnY, &turnX);
    const uint32_t vertices = object->vertexCount;
    const bool normals = object->normalOffset >= 0;
    std::vector<WeldRecord> records;
    std::vector<uint8_t> candidate(vertices, 0);
    for (uint32_t v : qk_SelectedVertices(object))
    {
        if (candidate[v]++) continue; // a list naming a vertex twice gives it one record
        WeldRecord r;
        object->GetVertexPosition(v, &r.position);
        if (normals) object->GetVertexNormal(v, &r.normal);
        r.index = int32_t(v);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &r.position, &turn);
        // The key depends on position alone, so coincident vertices get equal keys and end up side
        // by side. The direction terms separate points whose products agree: with bounds from (-1,
        // -1, -1) to (1, 1, 1), r2 is 3 and x, y and z of the direction weigh 1, 1.5 and 3.
        r.key = p.x * p.y * p.z;
        D3DXVec3Normalize(&p, &p);
        r.key += p.x + p.y * (r2 * 0.5f) + p.z * r2;
        records.push_back(r);
    }
    if (records.size() < 2) return false;
    // Keys then indices: a strict order, so equal keys keep the vertices' own order.
    std::sort(records.begin(), records.end(),
              [](const WeldRecord& a, const WeldRecord& b)
              { return a.key < b.key || (!(b.key < a.key) && a.index < b.index); });
    std::vector<uint32_t> renumber(vertices, UINT32_MAX);
    uint32_t groups = 0, welded = 0;
    size_t groupStart = 0;
    D3DXVECTOR3 sum(0, 0, 0);
    // Gives every member of a group the mean of their normals; a group of one keeps its own.
    auto closeGroup = [&](size_t end)
    {
        const size_t size = end - groupStart;
        if (size > 1)
        {
            const D3DXVECTOR3 mean = sum / float(size);
            for (size_t i = groupStart; i < end; ++i)
                records[i].normal = mean;
        }
    };
    for (size_t i = 0; i < records.size(); ++i)
    {
        // Compares with the previous record, not with the first of the group, so a run can spread
        // wider than the tolerance. Neighbours at 0, 0.008 and 0.016 with tolerance 0.01 form one
        // group.
        if (i > 0 && qk_Vec3NearlyEqual(&records[i].position, &records[i - 1].position, tolerance))
        {
            renumber[size_t(records[i].index)] = groups - 1;
            ++welded;
            sum += records[i].normal;
            continue;
        }
        if (i > 0) closeGroup(i);
        groupStart = i;
        sum = records[i].normal;
        renumber[size_t(records[i].index)] = groups++;
    }
    // A group is closed when the next one starts, so the last one has to be closed here.
    closeGroup(records.size());
    // Only normals are written in this form. It returns before any new storage is made, so vertex
    // numbers, positions and indices stay as they are.
    if (normalsOnly)
    {
        if (normals)
            for (const WeldRecord& r : records)
                object->SetVertexNormal(uint32_t(r.index), &r.normal);
        object->UnlockIndices(false);
        object->UnlockVertices(false);
        return true;
    }
    // Unselected vertices are numbered after the groups. With 6 vertices, 0, 2 and 4 selected and
    // 0 and 4 coincident, there are 2 groups, vertices 1, 3 and 5 become 2, 3 and 4, and the new
    // count is 6 - 1 = 5.
    uint32_t next = groups;
    for (uint32_t v = 0; v < vertices; ++v)
        if (!candidate[v]) renumber[v] = next++;
    vn_StorageReplacement replacement(object);
    // The face count is unchanged, so a face whose corners have merged stays in the mesh with
    // repeated indices.
    if (!replacement.Allocate(vertices - welded, object->faceCount)) return false;
    vn_Object& out = replacement.New();
    // Members of a group are copied to the same place, so the one with the highest number supplies
    // the position and other elements. The normals are therefore written after this loop, or the
    // copy would undo the averaging.
    for (uint32_t v = 0; v < vertices; ++v)
        replacement.CopyVertex(v, renumber[v]);
    if (normals)
        for (const WeldRecord& r : records)
            out.SetVertexNormal(renumber[size_t(r.index)], &r.normal);
    for (uint32_t n = 0; n < object->indexCount; ++n)
    {
        uint32_t v = 0;
        object->ReadIndex(n, &v);
        out.SetIndex(n, v < vertices ? renumber[v] : 0);
    }
    CopyAttributes(object, out, object->faceCount);
    replacement.Commit();
    return true;
}
} // namespace

// Uses the library for a full weld of a D3DX mesh and the sort-and-walk weld for a real selection,
// a software mesh or normals only. A full weld then points the normals away from the centre; a
// weld of part of the mesh keeps the averaged ones.
bool qk_WeldVertices(vn_Object* object, float tolerance, bool wholeMesh, bool normalsOnly)
{
    if (!object || !HasMeshStore(object)) return false;
    // The selection covers the mesh when it yields every vertex (a list that repeats entries is
    // longer than what it names, so its length decides nothing).
    bool covers = true;
    if (!wholeMesh && object->selectionAlteration && object->LockVertices())
    {
        std::vector<uint32_t> chosen = qk_SelectedVertices(object);
        std::sort(chosen.begin(), chosen.end());
        covers = uint64_t(std::unique(chosen.begin(), chosen.end()) - chosen.begin()) == object->vertexCount;
    }
    // Averaging normals always takes the second way, even over the whole mesh, because the library
    // weld would merge the vertices as well.
    const bool partial = normalsOnly || !covers;
    if (!partial && object->mesh)
    {
        if (!WeldWholeMesh(object, tolerance)) return false;
    }
    else
    {
        vn_SelectionSetAside all(object, !partial);
        if (!WeldSelected(object, tolerance, normalsOnly)) return false;
        // No position has moved, so the bounds still hold, and recomputing normals would replace
        // those just averaged.
        if (normalsOnly) return true;
    }
    object->ComputeBounds(true);
    if (!partial && object->normalOffset >= 0)
        qk_ComputeNormals(object, VN_NORMALS_CENTRE, nullptr, true, 0.0f);
    return true;
}

// A null alteration welds the whole mesh with a tolerance of 0.001. Otherwise the selection and
// the stored parameters decide.
bool qk_AlterWeldVerticesSmooth(vn_Object* object, vn_Alteration* alteration)
{
    if (!object || !HasMeshStore(object)) return false;
    float tolerance = 0.001f;
    bool normalsOnly = false;
    if (alteration)
    {
        vn_ParamList& p = alteration->params;
        if (!p.ReadNextBool()) return false;
        tolerance = p.ReadNextFloat();
        const bool isolate = p.ReadNextBool();
        normalsOnly = p.ReadNextBool();
        // Splitting first gives each face its own normals, which the weld can then average. It
        // happens after all the reads and keeps the selection, so only the chosen vertices are
        // split.
        if (isolate) qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, true, true);
    }
    return qk_WeldVertices(object, tolerance, alteration == nullptr, normalsOnly);
}

// ---- Deleting faces, unused vertices

bool qk_DeleteFacesByArea(vn_Object* object, float low, float high, float, int mode, bool removeUnused)
{
    if (!object || object->faceCount == 0 || !HasMeshStore(object)) return false;
    // Negative limits become zero and a reversed pair is swapped, so from is never above to.
    low = std::max(low, 0.0f);
    high = std::max(high, 0.0f);
    if (low > high) std::swap(low, high);
    object->ComputeBounds(true); // before the locks: outside a rebuild it unlocks what it locked
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const D3DXVECTOR3 extent = object->boxMax - object->boxMin;
    const double x = std::fabs(extent.x), y = std::fabs(extent.y), z = std::fabs(extent.z);
    // The limits are fractions of the largest side of the bounding box, so they hold at any scale.
    // A box of 10 by 4 by 2 has sides of 40, 8 and 20; limits of 0.01 and 0.1 then mean areas from
    // 0.4 to 4.
    const double largest = std::max({x * y, y * z, x * z});
    const double from = double(low) * largest, to = double(high) * largest;
    const uint32_t faces = object->faceCount;
    std::vector<uint32_t> kept;
    kept.reserve(faces);
    for (uint32_t f = 0; f < faces; ++f)
    {
        D3DXVECTOR3 p[3] = {};
        object->GetFacePositions(f, &p[0], &p[1], &p[2]);
        // Half the cross product of the two longer edges.
        D3DXVECTOR3 e[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
        int shortest = 0;
        for (int k = 1; k < 3; ++k)
            if (D3DXVec3LengthSq(&e[k]) < D3DXVec3LengthSq(&e[shortest])) shortest = k;
        D3DXVECTOR3 cross;
        D3DXVec3Cross(&cross, &e[(shortest + 1) % 3], &e[(shortest + 2) % 3]);
        const double area = 0.5 * double(D3DXVec3Length(&cross));
        const bool inRange = area >= from && area <= to;
        // Mode 0 deletes the faces inside the range, and any other mode deletes those outside it.
        // Both ends belong to the range.
        if (inRange != (mode == 0)) kept.push_back(f);
    }
    if (kept.size() == faces)
    {
        object->UnlockIndices(false);
        object->UnlockVertices(false);
    }
    else if (kept.empty())
    {
        // No face is left, so the geometry is released as a whole instead of allocating a mesh
        // without faces. The locks must go before the storage they refer to.
        object->UnlockIndices(true);
        object->UnlockVertices(true);
        object->UnlockFaceAttributes();
        object->ReleaseGeometry();
        object->ComputeBounds(true);
        return true;
    }
    else
    {
        vn_StorageReplacement replacement(object);
        // All vertices are carried over under their old numbers, so the kept faces need no
        // renumbering. Vertices left without a face go later, if removeUnused is set.
        if (!replacement.Allocate(object->vertexCount, kept.size())) return false;
        vn_Object& out = replacement.New();
        for (uint32_t v = 0; v < object->vertexCount; ++v)
            replacement.CopyVertex(v, v);
        const bool attributes = object->LockFaceAttributes();
        for (uint32_t n = 0; n < kept.size(); ++n)
        {
            uint32_t c[3] = {0, 0, 0};
            object->GetFaceIndices(kept[n], &c[0], &c[1], &c[2]);
            out.SetFaceIndices(n, c[0], c[1], c[2]);
            // The face number changes from kept[n] to n, so the attribute is read by the old
            // number and written by the new one.
            if (attributes) out.SetFaceAttribute(n, object->GetFaceAttribute(kept[n]));
        }
        replacement.Commit();
    }
    if (removeUnused) qk_RemoveUnusedVertices(object);
    object->ComputeBounds(true);
    return true;
}

// An empty object still gets its bounds recomputed and counts as success; only a null object gives
// false.
bool qk_RemoveUnusedVertices(vn_Object* object)
{
    if (!object) return false;
    if (HasMeshStore(object) && object->vertexCount > 0) object->RemoveUnusedVertices();
    object->ComputeBounds(true);
    return true;
}

// Adds up the distances between consecutive vertices of an object that has a vertex buffer but no
// mesh. The line is not closed: (0, 0, 0), (3, 0, 0), (3, 4, 0) gives 3 + 4 = 7. The sum is kept
// in double so that many short segments don't lose precision.
float qk_GetPolylineLength(vn_Object* object)
{
    if (!object || !object->vertexBuffer || object->mesh || object->vertexCount < 2) return 0.0f;
    if (!object->LockVertices()) return 0.0f;
    double length = 0.0;
    D3DXVECTOR3 previous(0, 0, 0), p(0, 0, 0);
    object->GetVertexPosition(0, &previous);
    for (uint32_t i = 1; i < object->vertexCount; ++i)
    {
        object->GetVertexPosition(i, &p);
        length += qk_Distance3D(&previous, &p);
        previous = p;
    }
    object->UnlockVertices(false);
    return float(length);
}
