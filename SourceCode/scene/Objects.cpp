// Objects.cpp - construction, copy and destruction of scene objects, unique names, user variables.
#include "scene/Objects.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "foundation/AppContext.h"
#include "foundation/FileNames.h"
#include "foundation/TextLines.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"
#include "scene/BranchUsers.h"
#include "scene/Handles.h"
#include "scene/KindRegistry.h"
#include "scene/LoadRequest.h"
#include "scene/KindTable.h"
#include "scene/SceneMgr.h"
#include "win32/Names.h"

namespace
{
// Chooses the starting diffuse and specular colours in ConstructKind; a kind code outside the
// table is handled as kWhite there.
enum Colours : uint8_t
{
    kNoColours,   // the colours stay 0
    kWhite,       // white when asked and the scene is not loading into a parent
    kAlwaysWhite, // white whatever the caller asks
};

// One row of starting values per object kind. Not every cell is read: qk_DefaultKindFvf ignores
// fvf for kinds below VN_OBJ_LINE, and ConstructKind ignores shape for kinds after
// VN_OBJ_ROUNDED_FRAME, so editing those cells changes nothing.
struct KindDefaults
{
    uint32_t fvf;
    uint8_t shape;
    Colours colours;
};

constexpr uint32_t kPosNormalColour = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE; // 0x52
constexpr uint32_t kPosColour = D3DFVF_XYZ | D3DFVF_DIFFUSE;                       // 0x42
// XYZRHW positions are already in screen space, and Direct3D does not accept a normal in the same
// format.
constexpr uint32_t kScreenColour = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;                 // 0x44

// Rows in vn_ObjectKind order.
constexpr KindDefaults kKindDefaults[VN_OBJECT_KIND_COUNT] = {
    {kPosNormalColour, VN_SHAPE_PLANE, kWhite},    // Plane
    {kPosNormalColour, VN_SHAPE_SPHERE, kWhite},   // Sphere
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Box
    {kPosNormalColour, VN_SHAPE_CYLINDER, kWhite}, // Cylinder
    {kPosNormalColour, VN_SHAPE_SPHERE, kWhite},   // Torus
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Teapot
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Disk
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Mesh
    {kPosNormalColour, VN_SHAPE_CONE, kWhite},     // Pyramid
    {kPosNormalColour, VN_SHAPE_CYLINDER, kWhite}, // Gengon
    {kPosNormalColour, VN_SHAPE_CONE, kWhite},     // Cone
    {kPosColour, VN_SHAPE_MESH, kWhite},           // Line
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Group
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Prism
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Donut
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Star
    {kPosColour, VN_SHAPE_BOX, kWhite},            // Stick
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Loft
    {kPosNormalColour, VN_SHAPE_BOX, kNoColours},  // Polar Array
    {kPosNormalColour, VN_SHAPE_BOX, kNoColours},  // Rect Array
    {kPosNormalColour, VN_SHAPE_BOX, kNoColours},  // Reference
    {kPosNormalColour, VN_SHAPE_MESH, kWhite},     // Face
    {kPosColour, VN_SHAPE_MESH, kWhite},           // Circle
    {kPosColour, VN_SHAPE_MESH, kWhite},           // Polygon
    {kPosColour, VN_SHAPE_MESH, kWhite},           // Arc
    {kPosNormalColour, VN_SHAPE_SPHERE, kWhite},   // Polyhedron
    {kPosNormalColour, VN_SHAPE_SPHERE, kWhite},   // Geosphere
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Light
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Camera
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Null Object
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Text
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Point
    {kPosColour, VN_SHAPE_MESH, kWhite},           // Rectangle
    {kPosNormalColour, VN_SHAPE_CYLINDER, kWhite}, // Gear
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Frame
    {kPosNormalColour, VN_SHAPE_CYLINDER, kWhite}, // Tube
    {kPosNormalColour, VN_SHAPE_CYLINDER, kWhite}, // Spring
    {kPosNormalColour, VN_SHAPE_CAPSULE, kWhite},  // Spindle
    {kPosNormalColour, VN_SHAPE_CAPSULE, kWhite},  // Capsule
    {kPosNormalColour, VN_SHAPE_BOX, kNoColours},  // Path
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Particle System
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // 3D Sound
    {kPosNormalColour, VN_SHAPE_MESH, kWhite},     // Helix
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Plane Particles
    {kPosNormalColour, VN_SHAPE_BOX, kNoColours},  // Clump Array
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // ID
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Distance
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Flock
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Rounded Box
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // External Ref
    {kPosNormalColour, VN_SHAPE_BOX, kNoColours},  // Random Placement
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Boolean
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Bone
    {kScreenColour, VN_SHAPE_BOX, kAlwaysWhite},   // Screen Blit
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Current
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Joint
    {kPosNormalColour, VN_SHAPE_MESH, kWhite},     // Stairway
    {kPosNormalColour, VN_SHAPE_MESH, kWhite},     // Spiral Staircase
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Archway
    {kPosNormalColour, VN_SHAPE_BOX, kWhite},      // Rounded Frame
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Magnet
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Gravity
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Projectile
    {kPosColour, VN_SHAPE_BOX, kNoColours},        // Mirror
    {kScreenColour, VN_SHAPE_BOX, kWhite},         // 2D Text Blit
};

// Longest object name the numbering works on; longer names go straight to the counter form.
constexpr size_t kNameCapacity = 256;
// Renumbering steps before a name gets a counter: the numbering can cycle (Box10000 -> Box101)
// or stop fitting, and a scene seldom holds this many copies of one name.
constexpr int kNumberingSteps = 1000;

// Gives the key under which MakeUniqueName remembers the names it has tried, so that two spellings
// differing only in case count as one name.
std::string Folded(const std::string& text)
{
    std::string out = text;
    // The cast to unsigned char keeps bytes of 128 and above from arriving as negative numbers
    // where char is signed.
    for (char& c : out)
        c = char(pl_FoldCase(static_cast<unsigned char>(c)));
    return out;
}

void FreeBuffer(vn_FileBuffer*& buffer)
{
    qk_FreeFileBuffer(&buffer);
}

// Copies the pointed-to value into a record of its own. A null source stays null, which matters
// because presence has a meaning: GetBoundsMin, for one, falls back to boxMin when animBoxMin is
// null.
template <typename T> std::unique_ptr<T> CopyOwned(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}
} // namespace

// D3DXMATRIX has no initialising default constructor, so without this loop the five matrices would
// hold whatever the memory held.
vn_BlendMatrices::vn_BlendMatrices()
{
    for (D3DXMATRIX& m : matrices)
        D3DXMatrixIdentity(&m);
}

// Resolves the weak handle on every call, so the result should be asked for again rather than
// kept. A slot past the end answers null, like a missing bone.
vn_Object* vn_SkinData::Bone(size_t slot) const
{
    return slot < bones.size() ? qk_ObjectFromHandle(bones[slot]) : nullptr;
}

// The struct has no destructor that releases the D3DX interfaces, so the owner must call this
// before dropping the record, as FreeContents does.
void vn_SkinData::ReleaseResources()
{
    // The table lies inside combinationBuffer and would dangle once that buffer is released.
    combinationTable = nullptr;
    VN_SAFE_RELEASE(combinationBuffer);
    VN_SAFE_RELEASE(skinInfo);
    VN_SAFE_RELEASE(blendedMesh);
    combinationCount = hardwareCombinationCount = influenceCount = 0;
    bones.clear();
}

bool qk_IsPointLikeKind(int kind)
{
    return qk_KindHas(kind, VN_KT_POINT_LIKE);
}

bool qk_KindRegistersAsUser(int kind)
{
    return qk_KindHas(kind, VN_KT_REGISTERS_AS_USER);
}

// Kinds before VN_OBJ_LINE and codes outside the table get position, normal and diffuse colour;
// from VN_OBJ_LINE on the table decides.
uint32_t qk_DefaultKindFvf(int kind)
{
    // The range test has to come before the table is indexed, since callers may pass a code that
    // is no kind at all, such as that of a bare record.
    const bool known = kind >= 0 && kind < VN_OBJECT_KIND_COUNT;
    return known && kind >= VN_OBJ_LINE ? kKindDefaults[kind].fvf : kPosNormalColour;
}

// ---- Construction

vn_Object::vn_Object(CSceneMgr* owner) : scene(owner)
{
    D3DXMatrixIdentity(&local);
    groupTime = FLT_MAX;
    // The handle taken here is given back in Destroy, as is the count in the next line. A copy
    // keeps its own serial and never takes over its source's.
    serial = qk_RegisterHandle(this);
    if (scene) scene->CountObject(+1);
}

// Does nothing more when the owner has called Destroy already, because of the destroyed mark.
vn_Object::~vn_Object()
{
    Destroy();
}

const char* vn_Object::KindName() const
{
    return scene ? scene->ObjectKindName(kind) : "";
}

// The caller owns the new record, which is not attached to a parent here. scene must not be null:
// the load state and the kind definition are read through it. The kind is set first because the
// format, the name and the parameters all follow from it.
vn_Object* vn_Object::ConstructKind(int kindCode, CSceneMgr* scene, bool whiteColours, bool nameFromKind)
{
    vn_Object* object = new vn_Object(scene);
    object->kind = kindCode;
    object->flags = VN_OF_VISIBLE;
    bool known = kindCode >= 0 && kindCode < VN_OBJECT_KIND_COUNT;
    object->fvf = qk_DefaultKindFvf(kindCode);
    object->collisionShape =
        known && kindCode <= VN_OBJ_ROUNDED_FRAME ? int(kKindDefaults[kindCode].shape) : int(VN_SHAPE_BOX);
    object->friction = 500.0f;
    object->bounce = 0.1f;
    Colours colours = known ? kKindDefaults[kindCode].colours : kWhite;
    const vn_LoadRequest* load = scene->LoadUnderWay();
    // With whiteColours set, a Box made outside a load into a parent starts opaque white, and one
    // made during such a load keeps 0. A Screen Blit is white in both cases, a Light in neither.
    if (colours == kAlwaysWhite || (colours == kWhite && whiteColours && !(load && load->parent)))
        object->diffuseColour = object->specularColour = 0xFFFFFFFF;
    object->farDistance = 1e12f;
    object->params = std::make_unique<vn_ParamList>();
    // A record without a kind still gets a parameter list, but an empty one, and no name.
    if (kindCode != kNoKind)
    {
        // This form skips the search for a free name, so several records can share one, such as
        // "~Box".
        if (nameFromKind)
            object->name = std::string("~") + object->KindName();
        else
            object->MakeUniqueName(false);
        // A kind without a definition in the scene's registry keeps an empty parameter list.
        if (const vn_KindDef* definition = scene->ObjectKind(kindCode))
            definition->InitValues(*object->params);
    }
    // A half turn about Y: a light's local direction (0, 0, 1) becomes (0, 0, -1).
    if (kindCode == VN_OBJ_LIGHT) D3DXMatrixRotationY(&object->local, float(M_PI));
    return object;
}

// The caller owns the result, which still bears the source's name until MakeUniqueName runs on it.
// setParent concerns the parent links of the copied children; the copy itself has no parent yet.
vn_Object* vn_Object::ConstructCopy(const vn_Object* source, bool setParent)
{
    if (!source) return nullptr;
    vn_Object* object = new vn_Object(source->scene);
    object->CopyFrom(source, setParent);
    return object;
}

// Replaces the contents while the record keeps its identity: the serial stays, so weak handles to
// it remain good. The kind is set before the children are copied, since CopyChildrenFrom decides
// by the copy's own kind.
void vn_Object::CopyFrom(const vn_Object* source, bool setParent)
{
    // A copy from itself would lose everything in FreeContents before the first field was read.
    if (!source || source == this) return;
    // A record that already owns children, buffers or lists gives them up first.
    FreeContents();
    // The record is counted in exactly one scene, so the count moves along with it. This comes
    // before the alterations and animations are made, as they are constructed with the new scene.
    if (scene != source->scene)
    {
        if (scene) scene->CountObject(-1);
        scene = source->scene;
        if (scene) scene->CountObject(+1);
    }
    kind = source->kind;
    flags = source->flags;
    flags2 = 0;
    // The store is not copied: the copy gets its mesh from its next rebuild. The counts stay so
    // that the rebuild knows the size.
    faceCount = source->faceCount;
    vertexCount = source->vertexCount;
    indexCount = source->indexCount;
    fvf = source->fvf;
    // The copy has no store yet, so there is no format in which one was allocated.
    allocatedFvf = 0;
    local = source->local;
    pivotOffset = source->pivotOffset;
    rotation = source->rotation;
    diffuseColour = source->diffuseColour;
    specularColour = source->specularColour;
    farDistance = source->farDistance;
    nearDistance = source->nearDistance;
    collisionShape = source->collisionShape;
    friction = source->friction;
    bounce = source->bounce;
    bounceVelocity = source->bounceVelocity;
    boxMin = source->boxMin;
    boxMax = source->boxMax;
    animBoxMin = CopyOwned(source->animBoxMin);
    animBoxMax = CopyOwned(source->animBoxMax);
    collisionVolume =
        source->collisionVolume ? std::make_unique<vn_CollisionVolume>(*source->collisionVolume) : nullptr;
    sourceFaceCount = source->sourceFaceCount;
    sourceVertexCount = source->sourceVertexCount;
    sourceTexCoordCount = source->sourceTexCoordCount;
    sourceDiffuseCount = source->sourceDiffuseCount;
    sourceSpecularCount = source->sourceSpecularCount;
    sourcePositions = source->sourcePositions;
    sourceNormals = source->sourceNormals;
    for (int set = 0; set < 8; ++set)
        sourceTexCoords[set] = source->sourceTexCoords[set];
    sourceFaces = source->sourceFaces;
    sourceFaceAttributes = source->sourceFaceAttributes;
    sourceDiffuse = source->sourceDiffuse;
    sourceSpecular = source->sourceSpecular;
    linePoints = source->linePoints;
    name = source->name;
    params = source->params ? std::make_unique<vn_ParamList>(*source->params) : nullptr;
    objectVars = CopyOwned(source->objectVars);
    uvWraps.clear();
    // Empty slots are copied as null entries, so each wrap keeps its position in the list.
    for (const std::unique_ptr<vn_UVWrap>& wrap : source->uvWraps)
        uvWraps.push_back(CopyOwned(wrap));
    // Only the pointers are copied: both objects use the same materials, which neither of them
    // owns.
    materials = source->materials;
    variables = source->variables;
    for (const std::unique_ptr<vn_Alteration>& alteration : source->alterations)
    {
        // Constructing first and copying afterwards gives each alteration a handle of its own; the
        // animations below work the same way.
        auto copy = std::make_unique<vn_Alteration>(scene);
        copy->CopyFrom(*alteration);
        alterations.push_back(std::move(copy));
    }
    for (const std::unique_ptr<vn_Animation>& animation : source->animations)
    {
        auto copy = std::make_unique<vn_Animation>(scene);
        copy->CopyFrom(*animation);
        animations.push_back(std::move(copy));
    }
    CopyChildrenFrom(source, setParent);
    // Each object frees its script blocks in FreeContents, so the copy needs blocks of its own;
    // shared ones would be freed twice.
    onPick = qk_CopyScriptBlock(source->onPick);
    onAni = qk_CopyScriptBlock(source->onAni);
    onAniStop = qk_CopyScriptBlock(source->onAniStop);
    onColis = qk_CopyScriptBlock(source->onColis);
    onNewGround = qk_CopyScriptBlock(source->onNewGround);
    // Not copied: the animation, blend, group and physics matrices, the physics handles, the
    // derived bounds (the next ComputeBounds fills them), the pose and offset matrices, inventory,
    // collision sizes, the weak links, the per-kind data, the selection, users and the store.
    groupTime = 0.0f;
}

// Sorts the source's children into those left out, those shared and those copied. Generated
// children and names beginning with '@' are left out, template children are shared except under a
// Path, and the rest are copied with their subtrees. A copy that AddChild refuses is deleted here
// because nothing else owns it.
void vn_Object::CopyChildrenFrom(const vn_Object* source, bool setParent)
{
    if (kind == VN_OBJ_RANDOM_PLACEMENT) return;
    const bool isArray =
        kind == VN_OBJ_POLAR_ARRAY || kind == VN_OBJ_RECT_ARRAY || kind == VN_OBJ_CLUMP_ARRAY;
    for (size_t i = 0; i < source->children.size(); ++i)
    {
        vn_Object* child = source->children[i];
        if (!child)
        {
            // Only an empty first slot is kept, for a Loft or a Path, so that the child after it
            // stays at position 1 instead of moving to 0. Other empty slots are dropped.
            if ((kind == VN_OBJ_LOFT || kind == VN_OBJ_PATH) && i == 0)
                AddChild(nullptr, true, true, true, -1);
            continue;
        }
        if ((child->flags & VN_OF_GENERATED) || child->name.starts_with('@')) continue;
        // In a Path the first two positions are copied even when they hold References: with
        // children at 0 to 4 that are all References, 0 and 1 are taken and 2 to 4 are not.
        if (child->kind == VN_OBJ_REFERENCE && (isArray || (kind == VN_OBJ_PATH && i >= 2))) continue;
        if (kind == VN_OBJ_PATH)
        {
            // The copy's shapes are its own: they hang there with a parent link.
            vn_Object* copy = new vn_Object(scene);
            copy->CopyFrom(child, true);
            // The copy came with the source's name and without a mesh, so it is given a free name
            // and built before it is attached.
            copy->MakeUniqueName(false);
            copy->RebuildGeometry();
            if (!AddChild(copy, true, true, true, -1)) delete copy;
        }
        else if (IsTemplateChild(int(i)))
            AddChild(child, false, true, true, -1); // shared, not copied
        else
        {
            vn_Object* copy = ConstructCopy(child, setParent);
            if (!AddChild(copy, setParent, true, true, -1)) delete copy;
        }
    }
}

// Empties the record for Destroy and for CopyFrom, which fills it again afterwards; scene, serial,
// kind and flags therefore stay. Links to other objects are cut first, then the owned children go,
// then the record's own data.
void vn_Object::FreeContents()
{
    DestroyPhysics();
    childCentres.reset();
    // Leave the users lists of the sources this object registered with, and take this object out
    // of the template slots of its own users: no list or slot keeps a destroyed object.
    UnregisterFromSources();
    for (vn_Object* source : namedSources)
        source->RemoveUser(this);
    namedSources.clear();
    qk_ForgetBranchUses(this);
    for (vn_Object* user : users)
    {
        if (!user) continue;
        // A named link is held on both sides, so this side must go as well, or the user would
        // later call RemoveUser on a destroyed object.
        std::erase(user->namedSources, this);
        for (size_t i = 0; i < user->children.size(); ++i)
            if (user->children[i] == this && user->IsTemplateChild(int(i))) user->children[i] = nullptr;
        // The cached centres hold plain pointers to child objects, possibly to this one.
        user->FreeChildCentres();
    }
    users.clear();
    std::vector<vn_Object*> owned;
    // Destroying a child can change the children list of its users. With the list moved out, such
    // a change cannot touch the one being walked.
    owned.swap(children);
    for (size_t i = 0; i < owned.size(); ++i)
    {
        vn_Object* child = owned[i];
        if (!child) continue;
        // A template position is owned only when the object hangs there as our child (a Path's
        // own shape copies); a shared source lives elsewhere.
        if (IsTemplateChild(int(i)) && child->parent != this) continue;
        // A child held at two owned positions is destroyed once.
        for (size_t j = i + 1; j < owned.size(); ++j)
            if (owned[j] == child) owned[j] = nullptr;
        // The child's destructor runs its own Destroy, so the whole owned subtree goes with it.
        delete child;
    }
    collisionSizes.reset();
    inventoryData.reset();
    savedVertices.clear();
    savedIndices.clear();
    savedAttributes.clear();
    VN_SAFE_RELEASE(keptMesh);
    animBoxMin.reset();
    animBoxMax.reset();
    collisionVolume.reset();
    selection.reset();
    // Must come before ReleaseGeometry: dropping a light map puts the faces' earlier attributes
    // back, which needs the faces to be there.
    ReleaseLightMap();
    if (skin) skin->ReleaseResources();
    skin.reset();
    storedPoseMatrix.reset();
    offsetMatrix.reset();
    materials.clear();
    ReleaseGeometry();
    params.reset();
    name.clear();
    kindData.reset();
    kindData2 = nullptr;
    FreeVariables();
    FreeAlterations();
    FreeAnimations();
    uvWraps.clear();
    objectVars.reset();
    selectionWork.reset();
    animMatrix.reset();
    prevAnimMatrix.reset();
    blendMatrices.reset();
    groupMatrix.reset();
    physMatrix.reset();
    placeMatrix.reset();
    FreeMeshSourceArrays();
    FreeBuffer(onPick);
    FreeBuffer(onAni);
    FreeBuffer(onAniStop);
    FreeBuffer(onColis);
    FreeBuffer(onNewGround);
    parent = nullptr;
    ignoreContactsWith = 0;
    alteringGroup = 0;
}

// Leaves an empty record whose memory the owner still has to free. The mark is set before anything
// else, so a second call, even one made during the teardown, returns at once.
void vn_Object::Destroy()
{
    if (destroyed) return;
    destroyed = true;
    // Released first, so that a weak handle to this object already reads as missing while its
    // contents are taken apart.
    qk_ReleaseObjectHandle(serial);
    if (scene)
    {
        scene->ForgetQueued(this);
        // The index is told while the name is still set; FreeContents clears it.
        scene->NameIndexForget(this);
    }
    FreeContents();
    if (scene) scene->CountObject(-1);
}

// ---- Names

void vn_Object::SetName(const char* text)
{
    // The text is taken as it is, with null as an empty name. Nothing here looks for another
    // object of that name; MakeUniqueName does that.
    name = text ? text : "";
    if (scene) scene->NameIndexRename(this);
}

// Tries the present name, then renumbered forms of it, then the name with a counter, until the
// scene has no object so called. The state of the search is kept in the scene, shared by all its
// objects, so that the next object with the same starting name goes on where this one stopped.
void vn_Object::MakeUniqueName(bool keepIfUnique)
{
    if (!scene) return;
    // A free name is kept without this flag too; the difference is that this return also leaves
    // the children's names unexamined.
    if (keepIfUnique && !name.empty() && !scene->FindObjectByName(name.c_str())) return;
    if (scene->building)
    {
        // While the scene is building, no lookup is made: with the counter at 7 a Box becomes
        // "~Box7" and the next object takes 8. The children are not visited either.
        name = std::string("~") + KindName() + std::to_string(scene->autoNameCounter++);
        return;
    }
    if (kind != kNoKind && name.empty()) name = std::string(KindName()) + "01";
    // Many objects made from one name (copies, Box01 ...) resume the last search from it.
    vn_NameSearch& search = scene->nameSearch;
    std::string candidate;
    bool taken = false;
    uint64_t epoch = 0;
    for (;;)
    {
        // Resuming is right only while the index has not changed since the last search. After a
        // change a name passed over as taken may be free again, so the search begins anew.
        const bool resumed =
            scene->nameIndexValid && search.epoch == scene->nameIndexEpoch && search.start == name;
        if (!resumed)
        {
            search.start = name;
            search.candidate = name;
            // The starting name counts as tried, so a numbering that leads back to it is
            // recognised as a cycle.
            search.seen = {Folded(name)};
            search.steps = 0;
            search.counter = 0;
        }
        candidate = search.candidate;
        // An object with neither kind nor name arrives here with an empty candidate, which counts
        // as free, so it stays unnamed.
        taken = !candidate.empty() && scene->FindObjectByName(candidate.c_str());
        epoch = scene->nameIndexEpoch;
        // The lookup itself may bring the index up to date: a resumed search then starts over.
        if (!resumed || epoch == search.epoch) break;
        // This value keeps the next pass from resuming, so that pass resets the search and leaves
        // the loop.
        search.epoch = ~uint64_t(0);
    }
    while (taken)
    {
        char buffer[kNameCapacity];
        bool renumbered = false;
        // A candidate of 255 characters and its terminator just fill the buffer; a longer one goes
        // to the counter form.
        if (search.steps < kNumberingSteps && candidate.size() < sizeof buffer)
        {
            ++search.steps;
            std::memcpy(buffer, candidate.c_str(), candidate.size() + 1);
            renumbered =
                qk_IncrementNameNumber(buffer, sizeof buffer) && search.seen.insert(Folded(buffer)).second;
        }
        if (renumbered)
            candidate = buffer;
        else
        {
            // The numbering cycled or no longer fits: the name with a counter after it.
            search.steps = kNumberingSteps;
            // Built from the starting name and not from the last candidate: Box01 gives Box01_1,
            // then Box01_2. With steps at its limit these are not renumbered in turn, and the
            // rising counter yields a new name every time.
            candidate = name + "_" + std::to_string(++search.counter);
        }
        taken = scene->FindObjectByName(candidate.c_str());
    }
    search.candidate = candidate;
    // Only a search done against one unchanged index may be resumed.
    search.epoch = scene->nameIndexValid && scene->nameIndexEpoch == epoch ? epoch : ~uint64_t(0);
    if (candidate != name) name = candidate;
    // Template children are passed over because they belong elsewhere in the scene and keep their
    // names.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !IsTemplateChild(int(i))) children[i]->MakeUniqueName(false);
}

// Names the descendants before the object itself. Unlike the walk at the end of MakeUniqueName,
// this one enters template children as well.
bool vn_Object::MakeUniqueNamesRecursive()
{
    for (vn_Object* child : children)
        if (child) child->MakeUniqueNamesRecursive();
    MakeUniqueName(false);
    // MakeUniqueName assigns names without telling the index, so it is reset once the subtree has
    // its new ones.
    if (scene) scene->ResetNameIndex();
    return true;
}

// ---- User variables

vn_ObjectVariable* vn_Object::FindVariable(const char* variable)
{
    if (!variable || !*variable) return nullptr;
    // The pointer returned leads into the variables vector: adding a variable or freeing the list
    // makes it invalid.
    for (vn_ObjectVariable& entry : variables)
        if (pl_CompareNoCase(entry.name.c_str(), variable) == 0) return &entry;
    return nullptr;
}

// A variable that does not exist and one with an empty value both read as "". Callers that must
// tell them apart use FindVariable.
const char* vn_Object::GetVariableText(const char* variable)
{
    vn_ObjectVariable* entry = FindVariable(variable);
    return entry ? entry->value.c_str() : "";
}

int vn_Object::GetVariableInt(const char* variable)
{
    const char* text = GetVariableText(variable);
    return qk_DecimalInt(text, text + std::strlen(text));
}

float vn_Object::GetVariableFloat(const char* variable)
{
    const char* text = GetVariableText(variable);
    return float(qk_DecimalPrefix(text, text + std::strlen(text)));
}

// Truth is decided by the integer reading of the text; it is not compared with words such as
// "true".
bool vn_Object::GetVariableBool(const char* variable)
{
    return GetVariableInt(variable) != 0;
}

// An existing entry keeps the spelling of its name: setting "speed" where "Speed" exists changes
// the value of "Speed" and adds nothing.
bool vn_Object::SetVariable(const char* variable, const char* value)
{
    if (!variable || !value) return false;
    if (vn_ObjectVariable* entry = FindVariable(variable))
        entry->value = value;
    else
        variables.push_back({variable, value});
    return true;
}

void vn_Object::FreeVariables()
{
    variables.clear();
}

void vn_Object::FreeAlterations()
{
    // This pointer refers to one of the alterations destroyed in the next line.
    selectionAlteration = nullptr;
    alterations.clear();
}

void vn_Object::FreeAnimations()
{
    if (scene && !animations.empty()) ++scene->deletionCount;
    // Inside a walk the behaviours live to its end (their handles answer null at once).
    if (scene && scene->WalksInProgress() > 0)
        for (std::unique_ptr<vn_Animation>& animation : animations)
            scene->DeferAnimationDeletion(std::move(animation));
    // After a deferral the entries are empty and nothing is destroyed here; otherwise this is
    // where the behaviours end.
    animations.clear();
}

// ---- Queries

std::vector<int>* vn_Object::GetSelectionList()
{
    // The object's own list or null; it stays owned by the object and is gone after
    // ClearOwnSelection or FreeContents.
    return selection.get();
}

bool vn_Object::HasActiveRigidBody()
{
    for (std::unique_ptr<vn_Animation>& animation : animations)
    {
        if (animation->kind != VN_BEH_RIGID_BODY) continue;
        // Parameters are read in sequence from a cursor kept in the list. It is rewound so that
        // the flag read is the first parameter, wherever an earlier reader stopped.
        animation->params.m_Cursor = 0;
        if (animation->params.ReadNextBool()) return true;
    }
    return false;
}

// Any output pointer may be null. For an object that is no camera, or one without parameters, the
// answer is false and the outputs are left untouched.
bool vn_Object::GetCameraSettings(bool* perspective, float* fieldOfView, float* nearPlane, float* farPlane,
                                  D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up, float* viewHeight)
{
    if (kind != VN_OBJ_CAMERA || !params) return false;
    // The nine values are read strictly in order, so these reads must match the order of the
    // camera's parameter definitions, whichever outputs the caller wants.
    params->m_Cursor = 0;
    bool isPerspective = params->ReadNextBool();
    float fov = params->ReadNextFloat();
    float targetDistance = params->ReadNextFloat();
    float nearZ = params->ReadNextFloat();
    float farZ = params->ReadNextFloat();
    D3DXVECTOR3 upVector;
    upVector.x = params->ReadNextFloat();
    upVector.y = params->ReadNextFloat();
    upVector.z = params->ReadNextFloat();
    float height = params->ReadNextFloat();
    D3DXMATRIX m = local;
    // Starts from the camera's local matrix and adds the animation and physics matrices of the
    // camera and of each ancestor. The ancestors' local matrices take no part.
    for (const vn_Object* o = this; o; o = o->parent)
    {
        if (o->animMatrix) D3DXMatrixMultiply(&m, &m, o->animMatrix.get());
        if (o->physMatrix) D3DXMatrixMultiply(&m, &m, o->physMatrix.get());
    }
    // The camera looks along its own -Y axis. With an identity matrix and a target distance of 5,
    // the eye is at (0, 0, 0) and the target at (0, -5, 0).
    D3DXVECTOR3 origin(0, 0, 0), back(0, -1, 0), e, ahead;
    D3DXVec3TransformCoord(&e, &origin, &m);
    D3DXVec3TransformCoord(&ahead, &back, &m);
    D3DXVECTOR3 d = ahead - e;
    // Normalising takes out any scale in the matrix, so the target lies exactly targetDistance
    // from the eye.
    D3DXVec3Normalize(&d, &d);
    if (perspective) *perspective = isPerspective;
    if (fieldOfView) *fieldOfView = fov;
    if (nearPlane) *nearPlane = nearZ;
    if (farPlane) *farPlane = farZ;
    if (eye) *eye = e;
    if (target) *target = e + d * targetDistance;
    // The up vector is handed out as stored, without the matrix applied to the eye and the target.
    if (up) *up = upVector;
    if (viewHeight) *viewHeight = height;
    return true;
}

// ---- Minimal alteration, behaviour and material records

namespace
{
// An image an alteration or behaviour holds goes back to the image manager with it.
void ReleaseHeldImage(vn_Image** slot)
{
    if (!*slot) return;
    // Without an image manager there is nobody to give the image back to, and the pointer is
    // merely dropped.
    if (CImageMgr* images = qk_App().deviceFacts.imageMgr) images->ReleaseImage(slot, false);
    *slot = nullptr;
}
} // namespace

void vn_TransformKeys::CopyFrom(const vn_TransformKeys& source)
{
    positions = source.positions;
    rotations = source.rotations;
    scales = source.scales;
    matrices = source.matrices;
    groupTimeOverride = 0;
    groupTime = 0.0f;
}

void vn_Alteration::SetKind(int newKind)
{
    kind = newKind;
    // Values of the former kind must go before the new defaults are filled in. Without a scene or
    // its kind table the list stays empty, though the kind is still recorded.
    params.Clear();
    // A kind from a file is checked before it indexes the table; an unknown one keeps no values.
    if (newKind < 0 || newKind >= VN_ALTERATION_KIND_COUNT || !scene || !scene->kinds) return;
    if (const vn_KindDef* definition = scene->kinds->AlterationKind(newKind)) definition->InitValues(params);
}

// source must be another record, since Destroy empties this one before anything is read. The held
// image and the kind data are not taken over: each record gives its image back in its own Destroy,
// so a copied pointer would be released twice.
void vn_Alteration::CopyFrom(const vn_Alteration& source)
{
    Destroy();
    scene = source.scene;
    kind = source.kind;
    name = source.name;
    params.CopyFrom(source.params);
    centre = source.centre;
    entries = CopyOwned(source.entries);
    imageName = source.imageName;
    record = CopyOwned(source.record);
}

// Drops the contents but leaves the kind, centre, scene and handle, so CopyFrom can fill the same
// record again.
void vn_Alteration::Destroy()
{
    params.Clear();
    name.clear();
    entries.reset();
    kindData.reset();
    imageName.clear();
    record.reset();
    ReleaseHeldImage(&image);
}

void vn_Animation::SetKind(int newKind)
{
    kind = newKind;
    params.Clear();
    if (newKind < 0 || newKind >= VN_BEHAVIOUR_KIND_COUNT || !scene || !scene->kinds) return;
    if (const vn_KindDef* definition = scene->kinds->AnimationKind(newKind)) definition->InitValues(params);
}

std::string vn_Animation::GetDisplayName() const
{
    return DisplayNameText();
}

const char* vn_Animation::DisplayNameText() const
{
    if (!name.empty()) return name.c_str();
    if (kind < 0 || kind >= VN_BEHAVIOUR_KIND_COUNT || !scene || !scene->kinds) return "";
    const vn_KindDef* definition = scene->kinds->AnimationKind(kind);
    return definition ? definition->name : "";
}

// Touches only the running values: kind, name, parameters, keys, kind data and the held image
// stay. With LastClock at 0 the next timing step counts as the first. WorkRef owns nothing, so
// clearing it is enough.
void vn_Animation::ClearRunState()
{
    LastClock = 0;
    Elapsed = 0;
    Reverse = Hold = Started = false;
    RepeatsDone = 0;
    LastAmounts[0] = LastAmounts[1] = LastAmounts[2] = 0.0f;
    PickX = PickY = 0;
    WorkPoint = MoveVector = D3DXVECTOR3(0, 0, 0);
    ToggleState = 0;
    DelayLeft = 0;
    SavedValue = {};
    TargetValue = {};
    WorkInt = WorkValue = 0;
    WorkFloat = KindValue = 0.0f;
    std::memset(KindBytes, 0, sizeof KindBytes);
    WorkRef.Clear();
}

void vn_Animation::CopyFrom(const vn_Animation& source)
{
    if (&source == this) return;
    // Runs before scene is overwritten, because Destroy has to release the camera control in the
    // scene this behaviour belonged to so far.
    Destroy();
    ClearRunState();
    scene = source.scene;
    kind = source.kind;
    name = source.name;
    params.CopyFrom(source.params);
    transform = source.transform;
    // Key tracks are copied for a Key Transform alone; the blend matrices, kind data and held
    // image are not copied for any kind.
    if (kind == VN_BEH_KEY_TRANSFORM && source.keys)
    {
        keys = std::make_unique<vn_TransformKeys>();
        keys->CopyFrom(*source.keys);
    }
    record = CopyOwned(source.record);
}

// Leaves the handle registered, because CopyFrom calls this on a record that lives on; the
// destructor releases the handle after this call.
void vn_Animation::Destroy()
{
    // The scene's active view control is this behaviour no longer.
    if (scene) scene->ReleaseCameraControl(this);
    params.Clear();
    name.clear();
    keys.reset();
    kindData.reset();
    blendMatrices.reset();
    record.reset();
    ReleaseHeldImage(&image);
}
