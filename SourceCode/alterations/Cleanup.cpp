// Cleanup.cpp - the topology and clean-up alterations.
#include "alterations/Cleanup.h"

#include <algorithm>
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "d3d9/Unknown.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"

namespace
{
// Radians in one degree, so an angle parameter of 90 goes on as about 1.5708.
constexpr float kDegrees = 0.017453292522222223f;
} // namespace

bool qk_AlterComputeNormals(vn_Object* object, vn_Alteration* alteration)
{
    // Reads walk through the list one value at a time, so their order is the layout of the
    // parameters: the on switch first, then mode, then the angle in degrees. The handlers here
    // return false when the switch is off.
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int mode = p.ReadNextInt();
    const float angle = p.ReadNextFloat() * kDegrees;
    return qk_ComputeNormals(object, mode, &alteration->centre, false, angle);
}

bool qk_AlterFlipFaces(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const bool sides = p.ReadNextBool();
    const bool normals = p.ReadNextBool();
    // The two switches are independent: with both set the winding turns and the normals turn with
    // it, with neither set nothing changes and the result is still true.
    if (sides) qk_FlipFaceWinding(object, true);
    if (normals) qk_FlipNormals(object, true);
    return true;
}

bool qk_AlterRemoveIsolatedVertices(vn_Object* object, vn_Alteration* alteration)
{
    if (!alteration->params.ReadNextBool()) return false;
    return qk_RemoveUnusedVertices(object);
}

bool qk_AlterDeleteFacesBySize(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // Declarators are initialised left to right, which fixes the read order as low, high, percent.
    // The same calls written straight into the argument list below would run in an unspecified
    // order.
    const float low = p.ReadNextFloat(), high = p.ReadNextFloat(), percent = p.ReadNextFloat();
    const int mode = p.ReadNextInt();
    const bool removeUnused = p.ReadNextBool();
    return qk_DeleteFacesByArea(object, low, high, percent, mode, removeUnused);
}

namespace
{
// The distinct entries of the list in use that name a vertex, in order of first appearance.
std::vector<uint32_t> ListedVertices(vn_Object* object)
{
    std::vector<uint32_t> out;
    const std::vector<int>* list = qk_SelectionList(object);
    if (!list) return out;
    std::vector<uint8_t> seen(object->vertexCount, 0);
    // The range tests come before the lookup in seen, so a negative or too large entry is skipped
    // without touching the array. A list of 5, 2, 5, -1 gives 5, 2.
    for (int v : *list)
        if (v >= 0 && uint32_t(v) < object->vertexCount && !seen[size_t(v)]++) out.push_back(uint32_t(v));
    return out;
}

// Faces by vertex, kept in face order while faces change their corners.
class FaceIncidence
{
public:
    // Needs readable indices when it is built: a face whose corners can't be read is left out of
    // the lists. Faces are visited in ascending order, so each insert lands at the end of its
    // list.
    explicit FaceIncidence(vn_Object* object) : m_lists(object->vertexCount)
    {
        for (uint32_t f = 0; f < object->faceCount; ++f)
        {
            uint32_t c[3];
            if (!object->GetFaceIndices(f, &c[0], &c[1], &c[2])) continue;
            for (uint32_t v : c)
                Attach(v, f);
        }
    }
    // The reference points into the live list. Finish walking it before calling Attach or Detach
    // for the same vertex, since both may move its elements. The vertex must be in range, as there
    // is no check here.
    const std::vector<uint32_t>& Faces(uint32_t v) const { return m_lists[v]; }
    // Binary search keeps the list ascending and free of repeats, so a face that names one vertex
    // twice is entered once. Attaching face 4 to the list 2, 7 gives 2, 4, 7.
    void Attach(uint32_t v, uint32_t f)
    {
        if (v >= m_lists.size()) return;
        std::vector<uint32_t>& l = m_lists[v];
        auto at = std::lower_bound(l.begin(), l.end(), f);
        if (at == l.end() || *at != f) l.insert(at, f);
    }
    // Removing a face that isn't in the list changes nothing.
    void Detach(uint32_t v, uint32_t f)
    {
        if (v >= m_lists.size()) return;
        std::vector<uint32_t>& l = m_lists[v];
        auto at = std::lower_bound(l.begin(), l.end(), f);
        if (at != l.end() && *at == f) l.erase(at);
    }

private:
    std::vector<std::vector<uint32_t>> m_lists;
};

// Degenerate faces and the vertices left unused go after a join.
void DropCollapsedFaces(vn_Object* object)
{
    // The arguments are in the order qk_AlterDeleteFacesBySize reads them: low 0, high 0.00001,
    // percent 0, mode 0, and unused vertices removed as well.
    qk_DeleteFacesByArea(object, 0.0f, 0.00001f, 0.0f, 0, true);
}
} // namespace

// Takes one of two routes. Selected faces of a mesh object, or of another kind when collapse is
// set, are shrunk to a point in place; other selections go to the object's own deletion. Either
// way the selection is then dropped.
bool qk_AlterDeleteSubObjects(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const bool collapse = p.ReadNextBool();
    if (!object->selectionAlteration) return false;
    const int mode = qk_SelectionMode(object);
    std::vector<int> empty;
    std::vector<int>* list = qk_SelectionList(object);
    if (!list) list = &empty;
    if (qk_IsFaceMode(mode) && (object->kind == VN_OBJ_MESH || collapse))
    {
        if (object->LockIndices())
        {
            // A face (4, 7, 9) becomes (4, 4, 4): it has no area, but the face count and numbering
            // stay, so the later entries of the list still name the faces they were made for. A
            // repeated entry does no harm.
            for (int f : *list)
            {
                uint32_t c[3];
                if (f >= 0 && object->GetFaceIndices(uint32_t(f), &c[0], &c[1], &c[2]))
                    object->SetFaceIndices(uint32_t(f), c[0], c[0], c[0]);
            }
            object->UnlockIndices(false);
        }
    }
    else if (mode >= VN_SEL_ALL && mode <= VN_SEL_SURFACE && !list->empty())
    {
        // The scene's deletion takes the lists as they are; it keeps the old storage until the
        // new one is made.
        std::vector<int> copy = *list;
        object->DeleteSubObjects(&copy, &copy, mode);
    }
    // The listed numbers have been used up and may name other parts after a deletion, so the
    // object gets an empty list of its own and no selection alteration.
    object->SetOwnSelection(std::make_unique<std::vector<int>>());
    object->SetSelectionAlteration(nullptr);
    return true;
}

// The alteration may be null: the clean then runs unconditionally with the default tolerance.
bool qk_AlterCleanMesh(vn_Object* object, vn_Alteration* alteration)
{
    float tolerance = 0.001f;
    if (alteration)
    {
        vn_ParamList& p = alteration->params;
        if (!p.ReadNextBool()) return false;
        tolerance = p.ReadNextFloat();
    }
    if (!object->mesh) return false;
    // D3DX locks the mesh's buffers itself, so the object's own locks are released first. The
    // early returns above leave them as they were.
    object->UnlockVertices(true);
    object->UnlockIndices(true);
    object->UnlockFaceAttributes();
    ID3DXMesh* old = object->mesh;
    // D3DX adjacency holds three entries a face, one for each edge.
    std::vector<DWORD> adjacency(size_t(old->GetNumFaces()) * 3), cleaned(adjacency.size());
    VN_ComPtr<ID3DXMesh> made;
    // The object keeps its mesh until the clean one has passed every step.
    bool ok = !qk_ReportDXError(old->GenerateAdjacency(std::fabs(tolerance), adjacency.data()), "Cleanup",
                                __LINE__) &&
              !qk_ReportDXError(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, old, adjacency.data(), made.Out(),
                                              cleaned.data(), nullptr),
                                "Cleanup", __LINE__);
    // The cleaned adjacency was sized from the old face count. A mesh of 100 faces gives 300
    // entries; a result of 101 faces would need 303, and the validation below would read past the
    // end.
    if (ok && made && made->GetNumFaces() * 3 > cleaned.size()) ok = false;
    if (ok) ok = !qk_ReportDXError(D3DXValidMesh(made.Get(), cleaned.data(), nullptr), "Cleanup", __LINE__);
    if (ok)
    {
        VN_REPLACE(object->mesh, made.Detach()); // the object's mesh field owns its mesh raw
        // The new mesh is already in place here, so a false result from this step doesn't mean
        // that the old mesh was kept.
        ok = object->SyncMeshFormat();
        object->ComputeBounds(true);
    }
    // A running rebuild goes on working with locked buffers, so the locks dropped above are taken
    // again, after a failure as well as a success.
    if (object->rebuilding)
    {
        object->LockVertices();
        object->LockIndices();
    }
    return ok;
}

bool qk_AlterDivideLine(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int type = p.ReadNextInt();
    const float distance = p.ReadNextFloat();
    const bool spline = p.ReadNextBool();
    const float length = qk_GetPolylineLength(object);
    if (!object->vertexBuffer || object->mesh || object->vertexCount < 2 || std::fabs(distance) <= 0.00001f)
        return false;
    if (!object->LockVertices()) return false;
    std::vector<D3DXVECTOR3> points(object->vertexCount);
    for (uint32_t i = 0; i < object->vertexCount; ++i)
        object->GetVertexPosition(i, &points[i]);
    double step = std::fabs(double(distance));
    // Type 0 reads distance as a number of parts, at least 2: a line of length 10 with distance 4
    // gets a step of 2.5, with distance 1 a step of 5. The other types use distance itself as the
    // step, without its sign.
    if (type == 0) step = double(length) / std::max(double(distance), 2.0);
    // Written as a negation so that a step that is not a number is refused along with zero, which
    // a line of no length gives for type 0.
    if (!(step > 0.0)) return false;
    // Per segment the points P + k x step x dir while Q is still more than a step away, then Q:
    // ceil(d / step) - 1 points inside a segment of length d, counted before anything is made.
    constexpr double kMaxPoints = 32768.0;
    std::vector<uint32_t> inside(points.size(), 0);
    // Starts at 1 for the first point; each segment then adds its inner points and its end point.
    double total = 1.0;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const double d = qk_Distance3D(&points[i - 1], &points[i]);
        // With a step of 2.5, a segment of length 10 gets 3 inner points (2.5, 5, 7.5) and one of
        // length 7 gets 2 (2.5, 5). The end point is written separately, so an exact multiple
        // doesn't produce it twice.
        const double k = d > 0.0 ? std::max(std::ceil(d / step) - 1.0, 0.0) : 0.0;
        total += k + 1.0;
        // Checked inside the loop and before the cast, so k is known to fit 32 bits and the sum
        // can't run away. The negated form also stops on a total that is not a number.
        if (!(total <= kMaxPoints)) return false;
        inside[i] = uint32_t(k);
    }
    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(uint64_t(total), 0)) return false;
    vn_Object& out = replacement.New();
    uint32_t n = 0;
    out.SetVertexPosition(n++, &points[0]);
    for (size_t i = 1; i < points.size(); ++i)
    {
        const D3DXVECTOR3 &from = points[i - 1], &to = points[i];
        D3DXVECTOR3 direction = to - from;
        const double d = D3DXVec3Length(&direction);
        // Coincident points leave a zero direction instead of dividing by zero; such a segment has
        // no inner points and writes only its end.
        if (d > 0.0) direction /= float(d);
        for (uint32_t k = 1; k <= inside[i]; ++k)
        {
            // Each point is measured from the segment's start instead of from the point before, so
            // rounding doesn't build up along the segment.
            const D3DXVECTOR3 q = from + direction * float(double(k) * step);
            out.SetVertexPosition(n++, &q);
        }
        out.SetVertexPosition(n++, &to);
    }
    replacement.Commit();
    // Only positions were written to the new storage. Colours and normals are filled in on the
    // object itself, so these calls must follow the commit.
    qk_ApplyDiffuseColor(object);
    qk_ApplySpecularColor(object);
    qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    if (spline) object->ComputeBounds(true);
    return true;
}

// With keep set, the listed vertices stay separate and merely move to their mean position.
// Otherwise they are replaced by one new vertex at index 0 and the mesh is renumbered around it.
bool qk_AlterJoinSelectedVertices(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const bool keep = p.ReadNextBool();
    if (!object->selectionAlteration) return false;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const std::vector<uint32_t> listed = ListedVertices(object);
    // Also keeps the divisions by the list size below from dividing by zero.
    if (listed.empty()) return false;
    D3DXVECTOR3 mean(0, 0, 0), normal(0, 0, 0);
    for (uint32_t v : listed)
    {
        D3DXVECTOR3 q(0, 0, 0), n(0, 0, 0);
        object->GetVertexPosition(v, &q);
        object->GetVertexNormal(v, &n);
        mean += q;
        normal += n;
    }
    mean /= float(listed.size());
    normal /= float(listed.size());
    if (keep)
    {
        for (uint32_t v : listed)
            object->SetVertexPosition(v, &mean);
        DropCollapsedFaces(object);
        return true;
    }
    const uint32_t vertices = object->vertexCount;
    std::vector<uint8_t> joined(vertices, 0);
    for (uint32_t v : listed)
        joined[v] = 1;
    vn_StorageReplacement replacement(object);
    // One slot for the merged vertex plus the survivors: 8 vertices with 3 listed need 6.
    if (!replacement.Allocate(uint64_t(vertices) - listed.size() + 1, object->faceCount)) return false;
    vn_Object& out = replacement.New();
    // Joined vertices keep the initial 0, which is the merged vertex's index, while survivors
    // count up from 1. Of 5 vertices with 1 and 3 listed, 0, 2 and 4 become 1, 2 and 3.
    std::vector<uint32_t> renumber(vertices, 0);
    uint32_t next = 1;
    for (uint32_t v = 0; v < vertices; ++v)
    {
        if (joined[v]) continue;
        replacement.CopyVertex(v, next);
        renumber[v] = next++;
    }
    // The first listed vertex supplies whatever data isn't overwritten by the four calls that
    // follow, so the copy has to come before them.
    replacement.CopyVertex(listed.front(), 0);
    out.SetVertexPosition(0, &mean);
    out.SetVertexNormal(0, &normal);
    out.SetVertexDiffuse(0, object->diffuseColour);
    out.SetVertexSpecular(0, object->specularColour);
    for (uint32_t n = 0; n < object->indexCount; ++n)
    {
        uint32_t v = 0;
        object->ReadIndex(n, &v);
        // An index beyond the vertex count is sent to the merged vertex, so it can't read past
        // renumber.
        out.SetIndex(n, v < vertices ? renumber[v] : 0);
    }
    const bool attributes = object->LockFaceAttributes();
    // Faces keep their numbers up to this point, so the ids carry over one to one; they become 0
    // if the attributes can't be locked.
    for (uint32_t f = 0; f < object->faceCount; ++f)
        out.SetFaceAttribute(f, attributes ? object->GetFaceAttribute(f) : 0);
    replacement.Commit();
    // A face with two or three joined corners now repeats index 0, as (1, 3, 4) becomes (0, 0, 3)
    // in the example above, and has no area left.
    DropCollapsedFaces(object);
    return true;
}

bool qk_AlterFlipEdges(vn_Object* object, vn_Alteration* alteration)
{
    if (!alteration->params.ReadNextBool()) return false;
    if (!object->selectionAlteration) return false;
    if ((object->flags & VN_OF_TANGENT_FRAME) && object->mesh)
    {
        // Inside the rebuild the object cannot be rebuilt again: the tangent elements go by a
        // clone to the plain vertex format instead.
        object->UnlockVertices(true);
        object->UnlockIndices(true);
        object->UnlockFaceAttributes();
        object->ClearFlag(VN_OF_TANGENT_FRAME);
        object->SyncMeshFormat();
    }
    const std::vector<int>* list = qk_SelectionList(object);
    if (!list || !object->LockVertices() || !object->LockIndices()) return true;
    FaceIncidence incidence(object);
    // The list is read as pairs, each the two ends of an edge; an odd entry at the end is ignored.
    // Pairs are handled in order, and each sees the faces as the earlier flips left them.
    for (size_t i = 0; i + 1 < list->size(); i += 2)
    {
        const int ia = (*list)[i], ib = (*list)[i + 1];
        if (ia == ib || ia < 0 || ib < 0 || uint32_t(ia) >= object->vertexCount ||
            uint32_t(ib) >= object->vertexCount)
            continue;
        const uint32_t a = uint32_t(ia), b = uint32_t(ib);
        uint32_t found[2], corners[2][3], count = 0;
        for (uint32_t f : incidence.Faces(a))
        {
            // The slot is scratch space until its face proves to contain b as well; a face that
            // doesn't is overwritten by the next one. Stopping at two keeps count within the
            // arrays, so an edge shared by more faces uses the two lowest numbered.
            uint32_t* c = corners[count];
            object->GetFaceIndices(f, &c[0], &c[1], &c[2]);
            if (c[0] != b && c[1] != b && c[2] != b) continue;
            found[count++] = f;
            if (count == 2) break;
        }
        // An edge with a single face lies on a border and has no second triangle to flip with.
        if (count < 2) continue;
        auto other = [&](const uint32_t* c)
        {
            for (int k = 0; k < 3; ++k)
                if (c[k] != a && c[k] != b) return c[k];
            return c[0];
        };
        // For the edge 1-2 between (1, 2, 3) and (2, 1, 4), o1 is 3 and o2 is 4. The faces become
        // (4, 2, 3) and (3, 1, 4): they now share the edge 3-4, and replacing corners in place
        // keeps their winding.
        const uint32_t o1 = other(corners[0]), o2 = other(corners[1]);
        for (uint32_t& v : corners[0])
            if (v == a) v = o2;
        for (uint32_t& v : corners[1])
            if (v == b) v = o1;
        object->SetFaceIndices(found[0], corners[0][0], corners[0][1], corners[0][2]);
        object->SetFaceIndices(found[1], corners[1][0], corners[1][1], corners[1][2]);
        // Each face lost one corner and gained one, so only these four lists change. Without the
        // update, a later pair touching these faces would search outdated lists.
        incidence.Detach(a, found[0]);
        incidence.Attach(o2, found[0]);
        incidence.Detach(b, found[1]);
        incidence.Attach(o1, found[1]);
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    return true;
}

bool qk_AlterMakePlanar(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    int axis = p.ReadNextInt();
    const float offset = p.ReadNextFloat();
    if (axis < 0 || axis > 2) axis = 2; // a choice outside X, Y, Z is the default
    if (!object->LockVertices()) return true;
    std::vector<uint32_t> chosen = qk_SelectedVertices(object);
    // Sorting brings repeats together for unique to remove, so a vertex named several times weighs
    // once in the mean.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    double sum = 0.0;
    for (uint32_t v : chosen)
    {
        D3DXVECTOR3 q(0, 0, 0);
        object->GetVertexPosition(v, &q);
        // Picks x, y or z by treating the vector's three consecutive floats as an array.
        sum += (&q.x)[axis];
    }
    if (!chosen.empty())
    {
        // Heights of 1, 2 and 6 with an offset of 0.5 give 3.5 for all three. The mean is complete
        // before the first vertex moves.
        const float target = float(sum / double(chosen.size())) + offset;
        for (uint32_t v : chosen)
        {
            D3DXVECTOR3 q(0, 0, 0);
            object->GetVertexPosition(v, &q);
            (&q.x)[axis] = target;
            object->SetVertexPosition(v, &q);
        }
    }
    object->UnlockVertices(false);
    object->ComputeBounds(true);
    return true;
}

bool qk_AlterReverseVertexOrder(vn_Object* object, vn_Alteration* alteration)
{
    if (!alteration->params.ReadNextBool()) return false;
    // The lock is tried last, so an object that is refused for its kind or size isn't locked.
    if (!object->vertexBuffer || object->mesh || object->vertexCount < 2 || !object->LockVertices())
        return false;
    const uint32_t n = object->vertexCount;
    // Swaps from both ends inwards: 5 vertices trade 0 with 4 and 1 with 3, and the middle one
    // stays. Only positions move; the other vertex data keeps its index.
    for (uint32_t i = 0; i < n / 2; ++i)
    {
        D3DXVECTOR3 a(0, 0, 0), b(0, 0, 0);
        object->GetVertexPosition(i, &a);
        object->GetVertexPosition(n - 1 - i, &b);
        object->SetVertexPosition(i, &b);
        object->SetVertexPosition(n - 1 - i, &a);
    }
    object->UnlockVertices(false);
    return true;
}
