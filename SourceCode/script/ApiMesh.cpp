// ApiMesh.cpp - plug-in entries that read and edit an object's mesh: counts, locks, vertex
// elements, indices, faces and attributes, the texture-coordinate sets, and growing the mesh of
// Mesh and Line objects. Each entry checks the handle and its arguments and forwards to the
// object's accessors, which check every element against the bytes the store holds.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"

namespace
{
// The object flag that marks texture-coordinate set i present.
constexpr int kMaxTexCoordSets = 8;

// The position bits of the vertex format are masked out before the comparison, as they form a code
// and not independent flags. XYZRHW marks vertices already in screen coordinates, which need the
// screen accessors below.
bool Pretransformed(const vn_Object* object)
{
    return (object->fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
}
// The entries that resize a mesh accept these two kinds only; reading and editing elements is open
// to other kinds.
bool Growable(const vn_Object* object)
{
    return object->kind == VN_OBJ_MESH || object->kind == VN_OBJ_LINE;
}
// Views the plug-in's vector in place without copying, so results land directly in its memory.
// This relies on vn_Vector3 having the same layout as D3DXVECTOR3, three floats in a row.
D3DXVECTOR3* V(vn_Vector3* v)
{
    return reinterpret_cast<D3DXVECTOR3*>(v);
}
const D3DXVECTOR3* V(const vn_Vector3* v)
{
    return reinterpret_cast<const D3DXVECTOR3*>(v);
}
int GetObjectNumberVertexes(vn_Object* object)
{
    // The parameter is overwritten with the checked handle, here and in the entries below, so the
    // raw pointer cannot be used by mistake afterwards. Null means it was refused.
    object = vn_ApiObject(object);
    return object ? int(object->vertexCount) : -1;
}
int GetObjectNumberFaces(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object ? int(object->faceCount) : -1;
}
float GetObjectBoundsRadius(vn_Object* object)
{
    object = vn_ApiObject(object);
    // A refused handle gives 0, so this entry cannot tell it from an object whose radius is 0.
    return object ? object->radius : 0.0f;
}

// Each lock entry has an unlock partner, and a plug-in is expected to call them in pairs around
// its element calls. The result is the object's own answer.
bool LockObjectVertices(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object && object->LockVertices();
}
bool UnlockObjectVertices(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object && object->UnlockVertices(true);
}
bool LockObjectIndices(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object && object->LockIndices();
}
bool UnlockObjectIndices(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object && object->UnlockIndices(true);
}
bool LockObjectAttributes(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object && object->LockFaceAttributes();
}
bool UnlockObjectAttributes(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object && object->UnlockFaceAttributes();
}

bool GetObjectVertexPosition(vn_Object* object, int vertex, vn_Vector3* position)
{
    object = vn_ApiObject(object);
    // The sign is tested before the cast to uint32_t, where -1 would become 4294967295. The upper
    // end is checked by the accessor.
    if (!object || !position || vertex < 0) return false;
    // Screen vertices yield x, y and z; the fourth output, passed as null, is not wanted because
    // the plug-in's vector has no room for it.
    if (Pretransformed(object))
        return object->GetScreenVertex(uint32_t(vertex), &position->x, &position->y, &position->z, nullptr);
    return object->GetVertexPosition(uint32_t(vertex), V(position));
}
bool SetObjectVertexPosition(vn_Object* object, int vertex, const vn_Vector3* position)
{
    object = vn_ApiObject(object);
    if (!object || !position || vertex < 0) return false;
    // For a screen vertex only x and y are taken from the vector; its z has no effect and zeros
    // are passed for the other two arguments.
    if (Pretransformed(object))
        return object->SetScreenVertex(uint32_t(vertex), position->x, position->y, 0, 0);
    return object->SetVertexPosition(uint32_t(vertex), V(position));
}
bool GetObjectVertexNormal(vn_Object* object, int vertex, vn_Vector3* normal)
{
    object = vn_ApiObject(object);
    return object && normal && vertex >= 0 && object->GetVertexNormal(uint32_t(vertex), V(normal));
}
bool SetObjectVertexNormal(vn_Object* object, int vertex, const vn_Vector3* normal)
{
    object = vn_ApiObject(object);
    return object && normal && vertex >= 0 && object->SetVertexNormal(uint32_t(vertex), V(normal));
}

// Colours read come back as 0xFFBBGGRR; colours written are stored with alpha 0.
bool GetObjectVertexDiffuseColor(vn_Object* object, int vertex, uint32_t* colour)
{
    object = vn_ApiObject(object);
    D3DCOLOR stored = 0;
    if (!object || !colour || vertex < 0 || !object->GetVertexDiffuse(uint32_t(vertex), &stored))
        return false;
    *colour = vn_ApiSwapRedBlue(stored) | 0xFF000000u;
    return true;
}
// The mask after the swap removes whatever the plug-in had in the top byte, so 0xFF604020 is
// stored as 0x00204060.
bool SetObjectVertexDiffuseColor(vn_Object* object, int vertex, uint32_t colour)
{
    object = vn_ApiObject(object);
    return object && vertex >= 0 &&
           object->SetVertexDiffuse(uint32_t(vertex), vn_ApiSwapRedBlue(colour) & 0xFFFFFFu);
}
bool GetObjectVertexSpecularColor(vn_Object* object, int vertex, uint32_t* colour)
{
    object = vn_ApiObject(object);
    D3DCOLOR stored = 0;
    // The accessor runs last, after the tests of handle, output pointer and index; on any failure
    // the plug-in's colour is left unwritten.
    if (!object || !colour || vertex < 0 || !object->GetVertexSpecular(uint32_t(vertex), &stored))
        return false;
    *colour = vn_ApiSwapRedBlue(stored) | 0xFF000000u;
    return true;
}
bool SetObjectVertexSpecularColor(vn_Object* object, int vertex, uint32_t colour)
{
    object = vn_ApiObject(object);
    return object && vertex >= 0 &&
           object->SetVertexSpecular(uint32_t(vertex), vn_ApiSwapRedBlue(colour) & 0xFFFFFFu);
}

// Searches from the highest set down and returns the first present one plus 1, so gaps count: with
// sets 0 and 2 present the answer is 3. A negative offset marks an absent set. A refused handle
// gives 0, not -1.
int GetObjectNumberTexCoordSets(vn_Object* object)
{
    object = vn_ApiObject(object);
    if (!object) return 0;
    for (int set = kMaxTexCoordSets - 1; set >= 0; --set)
        if (object->texOffset[set] >= 0) return set + 1;
    return 0;
}
// The format's set count becomes n and the store is rebuilt to it later; until then the layout
// stays the store's, so the accessors read what the store holds.
bool SetObjectNumberTexCoordSets(vn_Object* object, int count)
{
    object = vn_ApiObject(object);
    if (!object || count < 0 || count > kMaxTexCoordSets) return false;
    // Changes the format only. The offsets that GetObjectNumberTexCoordSets looks at follow the
    // store, so that entry may still report the old number right after this call.
    object->SetTexCoordSetCount(count);
    for (int set = 0; set < count; ++set)
        object->SetStoredTexCoordSet(set, true);
    // Tops the list up to one wrap per set and never removes any when the count shrinks. With one
    // wrap present and count 3, wraps 1 and 2 are added and given coordinate sets 1 and 2.
    while (int(object->uvWraps.size()) < count)
    {
        const int index = int(object->uvWraps.size());
        vn_UVWrap* wrap = object->AddUVWrap();
        // The changes made so far stay in place: the set count is already the new one, and wraps
        // added in earlier rounds are kept.
        if (!wrap) return false;
        wrap->coordIndex = index;
        // With a single set the wrap keeps the stage index AddUVWrap gave it; with several, each
        // added wrap is tied to the stage of its own number.
        if (count > 1) wrap->stageIndex = index;
    }
    return true;
}
bool SetObjectVertexTexCoord(vn_Object* object, int vertex, int set, float u, float v)
{
    object = vn_ApiObject(object);
    // The set number goes on unchecked by this entry, so its range is the accessor's to judge,
    // like the upper end of the vertex index.
    return object && vertex >= 0 && object->SetVertexTexCoord(set, uint32_t(vertex), &u, &v);
}
bool GetObjectVertexTexCoord(vn_Object* object, int vertex, int set, float* u, float* v)
{
    object = vn_ApiObject(object);
    return object && u && v && vertex >= 0 && object->GetVertexTexCoord(set, uint32_t(vertex), u, v);
}

bool GetObjectIndex(vn_Object* object, int position, int* index)
{
    object = vn_ApiObject(object);
    uint32_t value = 0;
    // Read into a local first, so the plug-in's int is written only after a successful read.
    if (!object || !index || position < 0 || !object->ReadIndex(uint32_t(position), &value)) return false;
    *index = int(value);
    return true;
}
bool SetObjectIndex(vn_Object* object, int position, int vertex)
{
    object = vn_ApiObject(object);
    return object && position >= 0 && vertex >= 0 && object->SetIndex(uint32_t(position), uint32_t(vertex));
}
// The plug-in must provide room for three ints. They are written together after the read has
// succeeded, or not at all.
bool GetObjectFaceIndices(vn_Object* object, int face, int* indices)
{
    object = vn_ApiObject(object);
    uint32_t a, b, c;
    if (!object || !indices || face < 0 || !object->GetFaceIndices(uint32_t(face), &a, &b, &c)) return false;
    indices[0] = int(a);
    indices[1] = int(b);
    indices[2] = int(c);
    return true;
}
bool SetObjectFaceIndices(vn_Object* object, int face, const int* indices)
{
    object = vn_ApiObject(object);
    if (!object || !indices || face < 0) return false;
    // All three corners are checked against the vertex count before the first is stored, so a bad
    // corner cannot leave a face half changed.
    for (int k = 0; k < 3; ++k)
        if (indices[k] < 0 || uint32_t(indices[k]) >= object->vertexCount) return false;
    return object->SetFaceIndices(uint32_t(face), uint32_t(indices[0]), uint32_t(indices[1]),
                                  uint32_t(indices[2]));
}
// positions points to three vectors in a row, one for each corner; this also holds for the three
// face entries that follow.
bool GetObjectFacePositions(vn_Object* object, int face, vn_Vector3* positions)
{
    object = vn_ApiObject(object);
    return object && positions && face >= 0 &&
           object->GetFacePositions(uint32_t(face), V(positions), V(positions + 1), V(positions + 2));
}
bool SetObjectFacePositions(vn_Object* object, int face, const vn_Vector3* positions)
{
    object = vn_ApiObject(object);
    return object && positions && face >= 0 &&
           object->SetFaceVertexPositions(uint32_t(face), V(positions), V(positions + 1), V(positions + 2));
}
bool GetObjectFaceNormals(vn_Object* object, int face, vn_Vector3* normals)
{
    object = vn_ApiObject(object);
    return object && normals && face >= 0 &&
           object->GetFaceNormals(uint32_t(face), V(normals), V(normals + 1), V(normals + 2));
}
bool SetObjectFaceNormals(vn_Object* object, int face, const vn_Vector3* normals)
{
    object = vn_ApiObject(object);
    return object && normals && face >= 0 &&
           object->SetFaceNormals(uint32_t(face), V(normals), V(normals + 1), V(normals + 2));
}
// GetFaceAttribute returns a plain value with no sign of failure, so reachability is settled
// beforehand. Attributes must be locked, and the face's four bytes must end inside the locked
// range: face 10 needs at least 44 bytes. The product is taken in 64 bits because a large face
// number times 4 would wrap in 32.
bool AttributeReachable(const vn_Object* object, int face)
{
    return object->attributesLocked && object->faceAttributes && face >= 0 &&
           uint32_t(face) < object->faceCount && uint64_t(face) * 4 + 4 <= object->lockedAttributeBytes;
}
bool GetObjectFaceAttribute(vn_Object* object, int face, uint32_t* attribute)
{
    object = vn_ApiObject(object);
    if (!object || !attribute || !AttributeReachable(object, face)) return false;
    *attribute = object->GetFaceAttribute(uint32_t(face));
    return true;
}
bool SetObjectFaceAttribute(vn_Object* object, int face, uint32_t attribute)
{
    object = vn_ApiObject(object);
    return object && AttributeReachable(object, face) && object->SetFaceAttribute(uint32_t(face), attribute);
}

// ---- Growing Mesh and Line objects

// Counts a device (or the software store) can hold: larger requests are refused before anything
// is allocated.
bool WithinDeviceLimits(uint64_t vertices, uint64_t faces)
{
    // Each face takes three indices, so with a limit of 65535 indices 21845 faces still fit and
    // 21846 do not. The 64-bit arguments keep sums and products from wrapping to a small number
    // that would pass.
    vn_ScenePlayer& player = qk_ScenePlayer();
    return vertices <= player.MaxVertices() && faces * 3 <= player.MaxIndices();
}

// Sizes the mesh afresh and, unlike RegrowMesh, does not copy the old contents over. At least one
// vertex is required, while zero faces is accepted.
bool SetObjectMeshSize(vn_Object* object, int vertices, int faces)
{
    object = vn_ApiObject(object);
    if (!object || !Growable(object) || vertices <= 0 || faces < 0) return false;
    if (!WithinDeviceLimits(uint64_t(vertices), uint64_t(faces))) return false;
    return object->AllocateGeometry(uint32_t(vertices), uint32_t(faces));
}

// The mesh regrown by extraVertices and extraFaces with its contents kept. The new store is
// built on a scratch record and only then handed to the object, so a failed allocation leaves
// the old mesh as it was.
bool RegrowMesh(vn_Object* object, uint32_t extraVertices, uint32_t extraFaces)
{
    // Widened before adding, so the sum cannot wrap; the casts back to 32 bits happen only after
    // the limit check.
    const uint64_t vertices = uint64_t(object->vertexCount) + extraVertices;
    const uint64_t faces = uint64_t(object->faceCount) + extraFaces;
    if (!WithinDeviceLimits(vertices, faces)) return false;
    vn_Object fresh(object->scene);
    // Kind, vertex format and the tangent-frame flag must be set before AllocateGeometry, so that
    // the new store is laid out like the old one. The raw copy of vertex bytes below depends on
    // that.
    fresh.kind = object->kind;
    fresh.fvf = object->fvf;
    fresh.flags = object->flags & VN_OF_TANGENT_FRAME;
    if (!fresh.AllocateGeometry(uint32_t(vertices), uint32_t(faces))) return false;

    // Only the old faces are copied. Indices and attributes of added faces are not written here;
    // AddObjectFace sets them for its one face.
    const uint32_t oldFaces = object->faceCount;
    // The vertices go over as one block, and the smaller of the two locked sizes bounds the copy
    // so that it overruns neither store.
    if (object->LockVertices() && fresh.LockVertices())
        std::memcpy(fresh.vertexBase, object->vertexBase,
                    std::min(object->lockedVertexBytes, fresh.lockedVertexBytes));
    object->UnlockVertices(true);
    fresh.UnlockVertices(true);
    // Indices go one at a time through the accessors, not as a block, so the copy does not depend
    // on both stores using the same index width. An index that cannot be read is skipped.
    if (object->LockIndices() && fresh.LockIndices())
        for (uint32_t n = 0; n < 3 * oldFaces; ++n)
        {
            uint32_t value = 0;
            if (object->ReadIndex(n, &value)) fresh.SetIndex(n, value);
        }
    object->UnlockIndices(true);
    const bool attributes = object->LockFaceAttributes();
    if (attributes && fresh.LockFaceAttributes())
        for (uint32_t f = 0; f < oldFaces; ++f)
            fresh.SetFaceAttribute(f, object->GetFaceAttribute(f));
    object->UnlockFaceAttributes();
    fresh.UnlockFaceAttributes();

    // Remembered before the geometry changes hands and set again afterwards, so the object ends up
    // with the selection alteration it had, whatever the transfer does to that field.
    vn_Alteration* selection = object->selectionAlteration;
    object->TakeGeometryFrom(&fresh);
    object->SetSelectionAlteration(selection);
    return true;
}

// The new face gets three vertices of its own instead of sharing existing ones. A mesh of 4
// vertices and 2 faces grows to 7 and 3; the new face is number 2 and uses vertices 4, 5 and 6.
// The plug-in still has to give them positions.
bool AddObjectFace(vn_Object* object)
{
    object = vn_ApiObject(object);
    if (!object || !Growable(object)) return false;
    if (!RegrowMesh(object, 3, 1)) return false;
    // Both counts are read after the regrow and so include the additions; taken earlier, they
    // would point at old elements.
    const uint32_t last = object->faceCount - 1, v = object->vertexCount;
    // RegrowMesh leaves the stores unlocked, so attributes and indices are each locked again for
    // their write.
    if (object->LockFaceAttributes())
    {
        object->SetFaceAttribute(last, 0);
        object->UnlockFaceAttributes();
    }
    if (object->LockIndices())
    {
        object->SetFaceIndices(last, v - 3, v - 2, v - 1);
        object->UnlockIndices(false);
    }
    return true;
}

// The added vertex is the last one, and no face refers to it until a plug-in sets an index to it.
bool AddObjectVertex(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object && Growable(object) && RegrowMesh(object, 1, 0);
}
} // namespace

// Works like vn_FillMaterialEntries on the same kind of table: it writes only the slots listed
// here, and an entry missing from the list is never reachable by plug-ins through this function.
void vn_FillMeshEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetObjectNumberVertexes, &GetObjectNumberVertexes);
    put(VN_SLOT_GetObjectNumberFaces, &GetObjectNumberFaces);
    put(VN_SLOT_GetObjectBoundsRadius, &GetObjectBoundsRadius);
    put(VN_SLOT_LockObjectVertices, &LockObjectVertices);
    put(VN_SLOT_UnlockObjectVertices, &UnlockObjectVertices);
    put(VN_SLOT_LockObjectIndices, &LockObjectIndices);
    put(VN_SLOT_UnlockObjectIndices, &UnlockObjectIndices);
    put(VN_SLOT_LockObjectAttributes, &LockObjectAttributes);
    put(VN_SLOT_UnlockObjectAttributes, &UnlockObjectAttributes);
    put(VN_SLOT_GetObjectVertexPosition, &GetObjectVertexPosition);
    put(VN_SLOT_SetObjectVertexPosition, &SetObjectVertexPosition);
    put(VN_SLOT_GetObjectVertexNormal, &GetObjectVertexNormal);
    put(VN_SLOT_SetObjectVertexNormal, &SetObjectVertexNormal);
    put(VN_SLOT_GetObjectVertexDiffuseColor, &GetObjectVertexDiffuseColor);
    put(VN_SLOT_SetObjectVertexDiffuseColor, &SetObjectVertexDiffuseColor);
    put(VN_SLOT_GetObjectVertexSpecularColor, &GetObjectVertexSpecularColor);
    put(VN_SLOT_SetObjectVertexSpecularColor, &SetObjectVertexSpecularColor);
    put(VN_SLOT_GetObjectNumberTexCoordSets, &GetObjectNumberTexCoordSets);
    put(VN_SLOT_SetObjectNumberTexCoordSets, &SetObjectNumberTexCoordSets);
    put(VN_SLOT_SetObjectVertexTexCoord, &SetObjectVertexTexCoord);
    put(VN_SLOT_GetObjectVertexTexCoord, &GetObjectVertexTexCoord);
    put(VN_SLOT_GetObjectIndex, &GetObjectIndex);
    put(VN_SLOT_SetObjectIndex, &SetObjectIndex);
    put(VN_SLOT_GetObjectFaceIndices, &GetObjectFaceIndices);
    put(VN_SLOT_SetObjectFaceIndices, &SetObjectFaceIndices);
    put(VN_SLOT_GetObjectFacePositions, &GetObjectFacePositions);
    put(VN_SLOT_SetObjectFacePositions, &SetObjectFacePositions);
    put(VN_SLOT_GetObjectFaceNormals, &GetObjectFaceNormals);
    put(VN_SLOT_SetObjectFaceNormals, &SetObjectFaceNormals);
    put(VN_SLOT_GetObjectFaceAttribute, &GetObjectFaceAttribute);
    put(VN_SLOT_SetObjectFaceAttribute, &SetObjectFaceAttribute);
    put(VN_SLOT_SetObjectMeshSize, &SetObjectMeshSize);
    put(VN_SLOT_AddObjectFace, &AddObjectFace);
    put(VN_SLOT_AddObjectVertex, &AddObjectVertex);
}
