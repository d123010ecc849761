// ObjectState.cpp - the state changes the floors above the scene make on an object record.
#include <algorithm>

#include "scene/Objects.h"
#include "scene/MeshEdit.h"
#include "scene/PhysicsWorld.h"

namespace
{
// The flag of each texture-coordinate set kept in the source arrays.
constexpr uint32_t kStoredSetFlags[8] = {0x2, 0x4, 0x20000, 0x10, 0x20, 0x40, 0x80, 0x100};
// Every index into kStoredSetFlags and sourceTexCoords in this file is checked or looped against
// this count, so it must match the table's length.
constexpr int kSetCount = 8;
} // namespace

// Bits are only added: a call with one order leaves the other set if it was there, and a mode that
// is neither changes nothing.
void vn_Object::AddChildSortOrder(int mode)
{
    if (mode == VN_SORT_FRONT_TO_BACK) flags |= VN_OF_SORT_FRONT_TO_BACK;
    if (mode == VN_SORT_BACK_TO_FRONT) flags |= VN_OF_SORT_BACK_TO_FRONT;
}

void vn_Object::MarkGenerated()
{
    // The mark matters to RemoveChildrenAfter, which drops only children carrying it when
    // keepUserAdded is set.
    flags = (flags & ~uint32_t(VN_OF_REBUILD_REQUEST)) | VN_OF_GENERATED;
}

void vn_Object::SetOwnOpacity(float percent)
{
    flags |= VN_OF_OWN_OPACITY;
    opacity = percent;
}

void vn_Object::SetStoredTexCoordSet(int set, bool on)
{
    if (set >= 0 && set < kSetCount) SetFlag(kStoredSetFlags[set], on);
}

bool vn_Object::HasStoredTexCoordSet(int set) const
{
    return set >= 0 && set < kSetCount && (flags & kStoredSetFlags[set]) != 0;
}

void vn_Object::DropStaleStoredTexCoords()
{
    // Stored sets run parallel to the vertices, so they are usable only while the counts agree.
    // With 24 stored entries and 30 vertices, all eight sets and their flags go.
    if (sourceTexCoordCount == vertexCount) return;
    for (int set = 0; set < kSetCount; ++set)
    {
        sourceTexCoords[set].clear();
        flags &= ~kStoredSetFlags[set];
    }
    sourceTexCoordCount = 0;
}

void vn_Object::StoreMeshAsSource()
{
    // Only an unaltered mesh or line is captured, and only once: existing source positions end the
    // call, so a later call cannot overwrite the first capture.
    if ((kind != VN_OBJ_MESH && kind != VN_OBJ_LINE) || !alterations.empty() || vertexCount == 0 ||
        !sourcePositions.empty())
        return;
    if (!LockVertices()) return;
    const bool normals = normalOffset >= 0;
    sourcePositions.resize(vertexCount);
    if (normals) sourceNormals.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        GetVertexPosition(i, &sourcePositions[i]);
        if (normals) GetVertexNormal(i, &sourceNormals[i]);
    }
    UnlockVertices(true);
    if (LockIndices())
    {
        sourceFaces.assign(size_t(faceCount) * 3, 0);
        for (uint32_t n = 0; n < 3 * faceCount; ++n)
            ReadIndex(n, &sourceFaces[n]);
        UnlockIndices(true);
    }
    sourceVertexCount = vertexCount;
    sourceFaceCount = faceCount;
    if (normals) flags |= VN_OF_SOURCE_NORMALS;
}

void vn_Object::SetTexCoordSetCount(int count)
{
    // Changes the declared format only, not the vertex storage. A count of 2 sets the field to
    // 0x200; count is not masked, so callers must stay within Direct3D's limit of eight.
    fvf = (fvf & ~uint32_t(D3DFVF_TEXCOUNT_MASK)) | (uint32_t(count) << D3DFVF_TEXCOUNT_SHIFT);
}

// ---- The selection and its walk

namespace
{
bool InRange(int value, uint32_t count)
{
    return value >= 0 && uint32_t(value) < count;
}
// For modes 0 to VN_SEL_SURFACE a missing list means everything is selected. A false result
// therefore guarantees a list for those modes, and NextSelectedVertex relies on this when it
// dereferences the list untested.
bool EveryVertex(int mode, const std::vector<int>* list)
{
    return mode == kNoSelection || mode == VN_SEL_ALL || (!list && mode >= 0 && mode <= VN_SEL_SURFACE);
}
} // namespace

int vn_Object::SelectionMode() const
{
    if (!selectionAlteration) return kNoSelection;
    const vn_Param* mode = selectionAlteration->params.GetItem(1);
    return mode ? int(mode->value.i) : 0;
}

// The object's own selection takes precedence over the entries of the alteration. The pointer is
// borrowed, and BeginBuildStorage frees the first of the two.
std::vector<int>* vn_Object::SelectionList() const
{
    if (selection) return selection.get();
    if (selectionAlteration && selectionAlteration->entries) return selectionAlteration->entries.get();
    return nullptr;
}

bool vn_Object::SelectsEveryVertex() const
{
    return EveryVertex(SelectionMode(), SelectionList());
}

// Returns one vertex per call and -1 at the end; pass restart on the first call. Whole-object
// walks advance selectionIndex, list walks selectionPosition. NextSelectedFace uses the same
// cursors, so the two walks must not be interleaved.
int vn_Object::NextSelectedVertex(bool restart)
{
    const int mode = SelectionMode();
    std::vector<int>* list = SelectionList();
    if (restart)
    {
        selectionIndex = 0;
        selectionPosition = 0;
        selectionWork.reset();
    }
    const uint32_t vertices = vertexCount;
    if (EveryVertex(mode, list))
    {
        if (selectionIndex < 0 || uint32_t(selectionIndex) >= vertices) return -1;
        return selectionIndex++;
    }
    if (mode == VN_SEL_VERTEX)
    {
        while (selectionPosition < list->size())
        {
            // An entry outside the range is skipped here, while in edge mode it ends the list.
            const int v = (*list)[selectionPosition++];
            if (InRange(v, vertices)) return v;
        }
        return -1;
    }
    if (mode != VN_SEL_EDGE && !qk_IsFaceMode(mode)) return -1;
    // The work list is built once per walk and then reused; LeaveVertexWalkAt discards it, which
    // forces a new one here.
    if (restart || !selectionWork)
    {
        // The distinct vertices of the edges or faces, in order of first appearance.
        auto work = std::make_unique<std::vector<int>>();
        std::vector<uint8_t> seen(vertices, 0);
        if (mode == VN_SEL_EDGE)
        {
            for (int v : *list)
            {
                if (!InRange(v, vertices)) break; // an entry outside the range ends the edges
                if (!seen[size_t(v)]++) work->push_back(v);
            }
        }
        else
        {
            // A caller may already hold the index lock. It is released below only if it was taken
            // here, so the caller's lock stays in place.
            const bool locked = indicesLocked;
            if (locked || LockIndices())
            {
                // Faces with corners 0, 1, 2 and 2, 1, 3 give the work list 0, 1, 2, 3.
                for (int f : *list)
                {
                    uint32_t corner[3];
                    if (!InRange(f, faceCount) ||
                        !GetFaceIndices(uint32_t(f), &corner[0], &corner[1], &corner[2]))
                        continue;
                    for (uint32_t v : corner)
                        if (v < vertices && !seen[v]++) work->push_back(int(v));
                }
                if (!locked) UnlockIndices(false);
            }
        }
        selectionWork = std::move(work);
        selectionPosition = 0;
    }
    const std::vector<int>& work = *selectionWork;
    while (selectionPosition < work.size())
    {
        const int v = work[selectionPosition++];
        // Tested again because vertexCount may have shrunk since the work list was built.
        if (InRange(v, vertices)) return v;
    }
    return -1;
}

int vn_Object::NextSelectedFace(bool restart)
{
    if (restart)
    {
        selectionIndex = 0;
        selectionPosition = 0;
    }
    const int mode = SelectionMode();
    if (mode != kNoSelection && (mode < 0 || mode > VN_SEL_SURFACE)) return -1;
    if (qk_IsFaceMode(mode))
    {
        const std::vector<int>* list = SelectionList();
        // Unlike the vertex walk, a face mode without a list yields nothing.
        if (!list || selectionPosition >= list->size()) return -1;
        const int f = (*list)[selectionPosition];
        if (!InRange(f, faceCount)) return -1; // the first entry outside the range ends it
        // Advancing only after the range test keeps the walk stopped: a further call without
        // restart meets the same bad entry.
        ++selectionPosition;
        return f;
    }
    // Modes that are not face modes, such as a vertex selection, walk every face of the object.
    if (selectionIndex < 0 || uint32_t(selectionIndex) >= faceCount) return -1;
    return selectionIndex++;
}

// In a whole-object walk, index 5 makes the next call without restart return 5, then 6. List walks
// begin again from their first entry.
void vn_Object::LeaveVertexWalkAt(int index)
{
    selectionIndex = index;
    selectionPosition = 0;
    selectionWork.reset();
}

// ---- Placement and the rebuild's marks

void vn_Object::PlaceCopyOf(const vn_Object& base, const D3DXMATRIX& m)
{
    // Direct3D multiplies row vectors, so the base's own transform applies first and m after it.
    D3DXMatrixMultiply(&local, &base.local, &m);
    D3DXVec3TransformCoord(&centre, &base.centre, &m);
}

void vn_Object::RemeasureBounds()
{
    geometryValid = 0;
    ComputeBounds(false);
}

// Puts the root's frame on this object and returns the previous one, which the caller must hand to
// RestoreGroupFrame. Nested loans are undone in reverse order, and root must outlive the loan
// because its alterations are lent by pointer.
vn_Object::GroupFrame vn_Object::LendGroupFrame(const vn_Object& root)
{
    const GroupFrame own{boxMin,    boxMax,   pivotOffset,     centre,
                         basePoint, rotation, lentAlterations, alteringGroup};
    RestoreGroupFrame({root.boxMin, root.boxMax, root.pivotOffset, root.centre, root.basePoint, root.rotation,
                       &root.alterations, root.serial});
    return own;
}

void vn_Object::RestoreGroupFrame(const GroupFrame& own)
{
    boxMin = own.boxMin;
    boxMax = own.boxMax;
    rotation = own.rotation;
    pivotOffset = own.pivotOffset;
    centre = own.centre;
    basePoint = own.basePoint;
    lentAlterations = own.lent;
    alteringGroup = own.group;
}

void vn_Object::DropDerivedBuildData(uint32_t keptFlags)
{
    ReleaseLightMap();
    if (skin) skin->ReleaseResources();
    skin.reset();
    collisionSizes.reset();
    // keptFlags is a mask of the bits that survive. The tangent-frame test below sees the masked
    // value, so allocatedFvf is zeroed only if the mask let that bit through.
    flags &= keptFlags;
    if (kind != VN_OBJ_GROUP && (flags & VN_OF_TANGENT_FRAME))
    {
        flags &= ~uint32_t(VN_OF_TANGENT_FRAME);
        allocatedFvf = 0;
    }
    childCentres.reset();
}

// Opens a build that EndBuildStorage closes. With the object's own selection gone, SelectionList
// falls back to the alteration's entries.
void vn_Object::BeginBuildStorage()
{
    selection.reset();
    rebuilding = 1;
    geometryValid = 0;
    zBias = 0;
}

void vn_Object::EndBuildStorage()
{
    // The root bounds are updated while the object is still marked as rebuilding and its geometry
    // as not valid.
    UpdateRootBounds();
    geometryValid = 1;
    rebuilding = 0;
    UnlockVertices(true);
    UnlockIndices(true);
    UnlockFaceAttributes();
}

// ---- Records made from another

void vn_Object::CopyPieceSettingsFrom(const vn_Object& source)
{
    fvf = source.fvf;
    local = source.local;
    pivotOffset = source.pivotOffset;
    diffuseColour = source.diffuseColour;
    specularColour = source.specularColour;
    farDistance = source.farDistance;
    nearDistance = source.nearDistance;
    collisionShape = source.collisionShape;
    friction = source.friction;
    bounce = source.bounce;
    bounceVelocity = source.bounceVelocity;
    if (source.objectVars) objectVars = std::make_unique<vn_ObjectVars>(*source.objectVars);
    // These bits are added to the flags already here, whereas PrepareStorageLike replaces the
    // whole word.
    flags |= source.flags & (VN_OF_COLLISION | VN_OF_GROUND | VN_OF_NOT_PICKABLE);
    flags2 |= source.flags2 & VN_OF2_LOCAL_TRANSFORM;
    materials = source.materials;
    for (const std::unique_ptr<vn_Animation>& animation : source.animations)
    {
        // Empty animation slots are dropped, so later copies move down; empty wraps below are kept
        // as null and hold their positions.
        if (!animation) continue;
        auto copy = std::make_unique<vn_Animation>(source.scene);
        copy->CopyFrom(*animation);
        copy->scene = source.scene;
        animations.push_back(std::move(copy));
    }
    for (const std::unique_ptr<vn_UVWrap>& wrap : source.uvWraps)
        uvWraps.push_back(wrap ? std::make_unique<vn_UVWrap>(*wrap) : nullptr);
}

void vn_Object::PrepareStorageLike(const vn_Object& source)
{
    fvf = source.fvf;
    // An assignment, so every other flag is lost; call this before setting any. Materials are
    // matched in number only.
    flags = source.flags & VN_OF_TANGENT_FRAME;
    materials.resize(source.materials.size());
}

// ---- Links and owned records

void vn_Object::AddUser(vn_Object* user)
{
    if (std::find(users.begin(), users.end(), user) == users.end()) users.push_back(user);
}

// Links both ways, each without duplicates: the source lists this object as a user, and this
// object lists the source. The source must not be null.
void vn_Object::AddNamedSource(vn_Object* source)
{
    source->AddUser(this);
    if (std::find(namedSources.begin(), namedSources.end(), source) == namedSources.end())
        namedSources.push_back(source);
}

vn_InventoryData& vn_Object::InventoryRecord()
{
    if (!inventoryData) inventoryData = std::make_unique<vn_InventoryData>();
    return *inventoryData;
}

// Created on first use. DropDerivedBuildData and RebuildGeometry can free the record, so do not
// keep the reference across a rebuild.
vn_CollisionSizes& vn_Object::CollisionSizesRecord()
{
    if (!collisionSizes) collisionSizes = std::make_unique<vn_CollisionSizes>();
    return *collisionSizes;
}

void vn_Object::SetOffsetMatrix(const D3DXMATRIX& m)
{
    if (!offsetMatrix) offsetMatrix = std::make_unique<D3DXMATRIX>();
    *offsetMatrix = m;
}

void vn_Object::DestroyBody()
{
    if (!body) return;
    // The geom outlives the body, so its link is cut before the body goes.
    if (geom) dGeomSetBody(geom, nullptr);
    if (vn_PhysicsWorld* world = qk_PhysicsWorld(scene); world && world->world)
        world->ReleaseBody(body);
    else
        dBodyDestroy(body);
    // Clearing the pointer makes a second call return at the top.
    body = nullptr;
}
