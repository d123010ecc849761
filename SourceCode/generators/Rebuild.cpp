// Rebuild.cpp - an object's geometry rebuild: resets, the kind switch, vertex colours, the stack
// and texture layers, the transform bake, the passes recorded by the stack, the end of the
// build and the dependants.
#include "generators/Rebuild.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "alterations/Alterations.h"
#include "alterations/Handlers.h"
#include "alterations/MeshHelpers.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"
#include "scene/ParticleSystem.h"
#include "generators/StackWalk.h"
#include "generators/TexLayers.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Debug.h"

namespace
{
// The flags a rebuild clears before the generator and the stack set them again.
constexpr uint32_t kRebuildMask = 0xBF0FFFFF;
// The position type of the format with its blend weights, and the last-beta flag.
constexpr uint32_t kLastBetaFlag = 0x1000;
constexpr int kMaxBlendWeights = 5;
// A split of an oversized mesh makes k x k x k pieces; past this k each piece object costs more
// than the vertices it would save the device (16 x 16 x 16 = 4096 objects).
constexpr int kMaxSliceSteps = 16;

std::array<vn_GeneratorEntry, VN_OBJECT_KIND_COUNT> MakeTable()
{
    std::array<vn_GeneratorEntry, VN_OBJECT_KIND_COUNT> t{};
    t[VN_OBJ_PLANE] = {qk_BuildPlane, VN_FLOW_FULL};
    t[VN_OBJ_SPHERE] = {qk_BuildSphere, VN_FLOW_FULL};
    t[VN_OBJ_CAPSULE] = {qk_BuildSphere, VN_FLOW_FULL};
    t[VN_OBJ_BOX] = {qk_BuildBox, VN_FLOW_FULL};
    t[VN_OBJ_DISK] = {qk_BuildDisk, VN_FLOW_FULL};
    t[VN_OBJ_MESH] = {qk_BuildMeshKind, VN_FLOW_FULL};
    t[VN_OBJ_GROUP] = {qk_BuildGroup, VN_FLOW_FULL};
    t[VN_OBJ_REFERENCE] = {qk_BuildReference, VN_FLOW_FULL};
    t[VN_OBJ_LIGHT] = {qk_BuildLight, VN_FLOW_ICON};
    t[VN_OBJ_CAMERA] = {qk_BuildCamera, VN_FLOW_ICON};
    t[VN_OBJ_NULL_OBJECT] = {qk_BuildNullObject, VN_FLOW_ICON};
    t[VN_OBJ_3D_SOUND] = {qk_Build3DSound, VN_FLOW_ICON};
    t[VN_OBJ_MIRROR] = {qk_BuildMirror, VN_FLOW_ICON};
    t[VN_OBJ_FLOCK] = {qk_BuildFlock, VN_FLOW_ICON};
    t[VN_OBJ_JOINT] = {qk_BuildJoint, VN_FLOW_ICON};
    t[VN_OBJ_DISTANCE] = {qk_BuildDistance, VN_FLOW_ICON};
    t[VN_OBJ_BONE] = {qk_BuildBone, VN_FLOW_ICON};
    t[VN_OBJ_CURRENT] = {qk_BuildCurrent, VN_FLOW_ICON};
    t[VN_OBJ_MAGNET] = {qk_BuildMagnet, VN_FLOW_ICON};
    t[VN_OBJ_GRAVITY] = {qk_BuildGravity, VN_FLOW_ICON};
    t[VN_OBJ_PARTICLE_SYSTEM] = {qk_BuildParticleSystem, VN_FLOW_ICON};
    t[VN_OBJ_PLANE_PARTICLES] = {qk_BuildPlaneParticles, VN_FLOW_ICON};
    t[VN_OBJ_PROJECTILE] = {qk_BuildProjectile, VN_FLOW_ICON};
    for (int kind : {VN_OBJ_CYLINDER, VN_OBJ_PYRAMID, VN_OBJ_CONE, VN_OBJ_TUBE, VN_OBJ_SPINDLE})
        t[size_t(kind)] = {qk_BuildCylinder, VN_FLOW_FULL};
    t[VN_OBJ_GENGON] = {qk_BuildGengon, VN_FLOW_FULL};
    t[VN_OBJ_TORUS] = {qk_BuildTorus, VN_FLOW_FULL};
    t[VN_OBJ_SPRING] = {qk_BuildTorus, VN_FLOW_FULL};
    t[VN_OBJ_DONUT] = {qk_BuildDonut, VN_FLOW_FULL};
    t[VN_OBJ_STAR] = {qk_BuildStar, VN_FLOW_FULL};
    t[VN_OBJ_FACE] = {qk_BuildFace, VN_FLOW_FULL};
    t[VN_OBJ_CIRCLE] = {qk_BuildCircle, VN_FLOW_FULL};
    t[VN_OBJ_POLYGON] = {qk_BuildCircle, VN_FLOW_FULL};
    t[VN_OBJ_POINT] = {qk_BuildPoint, VN_FLOW_FULL};
    t[VN_OBJ_ID] = {qk_BuildPoint, VN_FLOW_FULL};
    t[VN_OBJ_LINE] = {qk_BuildLine, VN_FLOW_FULL};
    t[VN_OBJ_ARC] = {qk_BuildArc, VN_FLOW_FULL};
    t[VN_OBJ_HELIX] = {qk_BuildHelix, VN_FLOW_FULL};
    t[VN_OBJ_RECTANGLE] = {qk_BuildRectangle, VN_FLOW_FULL};
    t[VN_OBJ_STICK] = {qk_BuildStick, VN_FLOW_FULL};
    t[VN_OBJ_PRISM] = {qk_BuildPrism, VN_FLOW_FULL};
    t[VN_OBJ_ROUNDED_BOX] = {qk_BuildRoundedBox, VN_FLOW_FULL};
    t[VN_OBJ_FRAME] = {qk_BuildFrame, VN_FLOW_FULL};
    t[VN_OBJ_POLYHEDRON] = {qk_BuildPolyhedron, VN_FLOW_FULL};
    t[VN_OBJ_GEOSPHERE] = {qk_BuildGeosphere, VN_FLOW_FULL};
    t[VN_OBJ_GEAR] = {qk_BuildGear, VN_FLOW_FULL};
    t[VN_OBJ_TEXT] = {qk_BuildText, VN_FLOW_FULL};
    t[VN_OBJ_TEAPOT] = {qk_BuildTeapot, VN_FLOW_FULL};
    t[VN_OBJ_LOFT] = {qk_BuildLoft, VN_FLOW_FULL};
    t[VN_OBJ_STAIRWAY] = {qk_BuildStairway, VN_FLOW_FULL};
    t[VN_OBJ_SPIRAL_STAIRCASE] = {qk_BuildSpiralStaircase, VN_FLOW_FULL};
    t[VN_OBJ_ARCHWAY] = {qk_BuildArchway, VN_FLOW_FULL};
    t[VN_OBJ_BOOLEAN] = {qk_BuildBoolean, VN_FLOW_FULL};
    t[VN_OBJ_ROUNDED_FRAME] = {qk_BuildRoundedFrame, VN_FLOW_FULL};
    t[VN_OBJ_PATH] = {qk_BuildPath, VN_FLOW_FULL};
    t[VN_OBJ_RANDOM_PLACEMENT] = {qk_BuildRandomPlacement, VN_FLOW_FULL};
    t[VN_OBJ_SCREEN_BLIT] = {qk_BuildScreenBlit, VN_FLOW_FULL};
    t[VN_OBJ_2D_TEXT_BLIT] = {qk_BuildTextBlit, VN_FLOW_FULL};
    t[VN_OBJ_POLAR_ARRAY] = {qk_BuildPolarArray, VN_FLOW_FULL};
    t[VN_OBJ_RECT_ARRAY] = {qk_BuildRectArray, VN_FLOW_FULL};
    t[VN_OBJ_CLUMP_ARRAY] = {qk_BuildClumpArray, VN_FLOW_FULL};
    t[VN_OBJ_EXTERNAL_REF] = {qk_BuildExternalRef, VN_FLOW_FULL};
    // Icon kinds whose generators come with their families.
    for (int kind :
         {VN_OBJ_PARTICLE_SYSTEM, VN_OBJ_3D_SOUND, VN_OBJ_PLANE_PARTICLES, VN_OBJ_DISTANCE, VN_OBJ_BONE,
          VN_OBJ_CURRENT, VN_OBJ_JOINT, VN_OBJ_MAGNET, VN_OBJ_GRAVITY, VN_OBJ_PROJECTILE, VN_OBJ_MIRROR})
        t[size_t(kind)].flow = VN_FLOW_ICON;
    return t;
}

std::array<vn_GeneratorEntry, VN_OBJECT_KIND_COUNT>& Table()
{
    static std::array<vn_GeneratorEntry, VN_OBJECT_KIND_COUNT> table = MakeTable();
    return table;
}

std::array<std::atomic<bool>, VN_OBJECT_KIND_COUNT> g_missingLogged{};

// The mark of a running rebuild, held for the whole call (dependants included).
class RebuildMark
{
public:
    explicit RebuildMark(vn_Object* object) : m_object(object) { m_object->SetBeingRebuilt(true); }
    ~RebuildMark() { m_object->SetBeingRebuilt(false); }
    RebuildMark(const RebuildMark&) = delete;
    RebuildMark& operator=(const RebuildMark&) = delete;

private:
    vn_Object* m_object;
};

// While a Group's stack deforms a member, the member stands in the Group's frame and sees the
// Group's list; everything is put back on every path.
class GroupFrameScope
{
public:
    GroupFrameScope(vn_Object* member, const vn_Object* root)
        : m_member(member), m_own(member->LendGroupFrame(*root))
    {
    }
    ~GroupFrameScope() { m_member->RestoreGroupFrame(m_own); }
    GroupFrameScope(const GroupFrameScope&) = delete;
    GroupFrameScope& operator=(const GroupFrameScope&) = delete;

private:
    vn_Object* m_member;
    vn_Object::GroupFrame m_own;
};

// The topmost Group above the object that has alterations and is not itself being deformed by
// another Group's stack.
vn_Object* RedirectingGroup(vn_Object* object)
{
    vn_Object* found = nullptr;
    int depth = 0;
    for (vn_Object* up = object->parent; up && depth < 4096; up = up->parent, ++depth)
        if (up->kind == VN_OBJ_GROUP && !up->alterations.empty() && up->AlteringGroup() == 0) found = up;
    return found;
}

// "Blend Index" of an Add Blend Weight alteration that is on (and, for an ancestor's, that
// affects children); 0 otherwise.
int BlendIndexOf(vn_Alteration* alteration, bool childrenOnly)
{
    if (alteration->kind != VN_ALT_ADD_BLEND_WEIGHT) return 0;
    vn_ParamList& p = alteration->params;
    p.m_Cursor = 0;
    const bool on = p.ReadNextBool();
    p.ReadNextCurve();
    p.ReadNextFloat();
    const int index = p.ReadNextInt();
    const bool children = p.ReadNextBool();
    p.m_Cursor = 0;
    return on && (!childrenOnly || children) ? index : 0;
}

// The nearest ancestor with alterations and a name: the one whose weights children inherit.
vn_Object* BlendAncestor(vn_Object* object)
{
    int depth = 0;
    for (vn_Object* up = object->parent; up && depth < 4096; up = up->parent, ++depth)
        if (!up->alterations.empty() && !up->name.empty()) return up;
    return nullptr;
}

void SetPositionType(vn_Object* object, int blendWeights)
{
    object->SetFormatBits(D3DFVF_POSITION_MASK | kLastBetaFlag, false);
    object->SetFormatBits(
        blendWeights > 0 ? uint32_t(D3DFVF_XYZRHW + 2 * blendWeights) : uint32_t(D3DFVF_XYZ), true);
}

bool IsBlendPositionType(uint32_t fvf)
{
    const uint32_t type = fvf & D3DFVF_POSITION_MASK;
    return type >= D3DFVF_XYZB1 && type <= D3DFVF_XYZB5;
}

void RunKind(vn_Object* object, const vn_BuildArgs& args)
{
    const vn_GeneratorEntry* entry = qk_GeneratorEntry(object->kind);
    if (!entry) return; // kinds past the table do nothing here
    if (entry->build)
    {
        entry->build(object, args);
        return;
    }
    if (!g_missingLogged[size_t(object->kind)].exchange(true))
        vn_LogMessage("Rebuild: object kind %d has no generator yet; its objects keep no geometry",
                      object->kind);
    object->ReleaseGeometry();
}

void PaintVertexColours(vn_Object* object)
{
    if (object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT) return;
    const bool storedDiffuse = (object->flags & VN_OF_SOURCE_DIFFUSE) != 0;
    const bool storedSpecular = (object->flags & VN_OF_SOURCE_SPECULAR) != 0;
    if (object->diffuseOffset >= 0 && !storedDiffuse) qk_ApplyDiffuseColor(object);
    if (object->specularOffset >= 0 && !storedSpecular) qk_ApplySpecularColor(object);
    auto copyStored = [object](const std::vector<D3DCOLOR>& colours, uint32_t count, bool diffuse)
    {
        if (colours.empty() || !object->LockVertices()) return;
        const uint32_t n = std::min({count, uint32_t(colours.size()), object->vertexCount});
        for (uint32_t i = 0; i < n; ++i)
            diffuse ? object->SetVertexDiffuse(i, colours[i]) : object->SetVertexSpecular(i, colours[i]);
    };
    if (object->diffuseOffset >= 0 && storedDiffuse)
        copyStored(object->sourceDiffuse, object->sourceDiffuseCount, true);
    if (object->specularOffset >= 0 && storedSpecular)
        copyStored(object->sourceSpecular, object->sourceSpecularCount, false);
}

// The Group's stack walked over each member in the Group's frame; the walks record into the
// Group's own rebuild record, so its end passes see the last walk's records.
void RunGroupStack(vn_Object* group, const vn_BuildArgs& args, bool notify, vn_Object* groupRoot,
                   vn_BuildSlots& slots)
{
    vn_Object* root = groupRoot ? groupRoot : group;
    if (root->alterations.empty() || group->children.empty()) return;
    for (vn_Object* child : group->children)
        if (child) qk_RebuildGeometry(child, args.view, notify, args.scale, args.seedOffset, root);
    group->UpdateRootBounds();
    for (vn_Object* child : group->children)
    {
        if (!child || child->IsBeingRebuilt()) continue;
        GroupFrameScope frame(child, root);
        RebuildMark mark(child);
        child->SetStorageLocked(true);
        qk_RunAlterationStack(child, args.scale, args.seedOffset, slots);
        child->SetStorageLocked(false);
        child->UnlockVertices(true);
        child->UnlockIndices(true);
    }
}

void InheritBlendWeights(vn_Object* object, vn_Object* ancestor)
{
    for (const std::unique_ptr<vn_Alteration>& held : ancestor->alterations)
    {
        vn_Alteration* alteration = held.get();
        if (alteration->kind != VN_ALT_ADD_BLEND_WEIGHT) continue;
        vn_ParamList& p = alteration->params;
        p.m_Cursor = 0;
        if (!p.ReadNextBool()) continue;
        vn_Curve* weight = p.ReadNextCurve();
        const float distance = p.ReadNextFloat();
        const int index = p.ReadNextInt();
        D3DXVECTOR3 centre;
        D3DXVec3TransformCoord(&centre, &alteration->centre, &ancestor->local);
        qk_ApplyBlendWeight(object, weight, distance, index, centre);
    }
}

// Passes 15 to 18: what the stack recorded for the end of the build.
void RunRecordedPasses(vn_Object* object, vn_BuildSlots& slots)
{
    if (slots.sliceAndDice) qk_RunAlterationHandler(VN_ALT_SLICE_AND_DICE, object, slots.sliceAndDice);
    const std::vector<std::unique_ptr<vn_Alteration>>& list = object->alterations;
    if (slots.conformMark)
    {
        object->SetSelectionAlteration(nullptr);
        bool afterConform = false;
        for (const std::unique_ptr<vn_Alteration>& held : list)
        {
            vn_Alteration* a = held.get();
            if (a->params.Count() == 0) continue;
            a->params.m_Cursor = 0;
            if (qk_IsSelectionAlteration(a->kind))
                qk_ApplySelectionRule(object, a);
            else if (a->kind == VN_ALT_MOVE || a->kind == VN_ALT_SCALE || a->kind == VN_ALT_ROTATE)
            {
                if (afterConform) qk_RunAlterationHandler(a->kind, object, a);
            }
            else if (a->kind == VN_ALT_CONFORM)
            {
                qk_RunAlterationHandler(a->kind, object, a);
                afterConform = true;
            }
        }
    }
    if (slots.lightMap || slots.shadowVertex)
    {
        object->SetSelectionAlteration(nullptr);
        object->ClearOwnSelection();
        for (const std::unique_ptr<vn_Alteration>& held : list)
        {
            vn_Alteration* a = held.get();
            if (qk_IsSelectionAlteration(a->kind))
                qk_ApplySelectionRule(object, a);
            else if ((a->kind == VN_ALT_LIGHT_MAP && a == slots.lightMap) ||
                     (a->kind == VN_ALT_SHADOW_VERTEX && a == slots.shadowVertex))
            {
                a->params.m_Cursor = 0;
                qk_RunAlterationHandler(a->kind, object, a);
            }
        }
    }
    if (slots.boneNames)
    {
        qk_CreateSkinInfo(object, int(slots.boneNames->size()));
        slots.boneNames.reset();
        object->SetSelectionAlteration(nullptr);
        object->ClearOwnSelection();
        for (const std::unique_ptr<vn_Alteration>& held : list)
        {
            vn_Alteration* a = held.get();
            a->params.m_Cursor = 0;
            if (qk_IsSelectionAlteration(a->kind))
                qk_ApplySelectionRule(object, a);
            else if (a->kind == VN_ALT_ADD_BONE || a->kind == VN_ALT_SET_VERTEX_WEIGHT)
                qk_RunAlterationHandler(a->kind, object, a);
        }
        qk_ConvertToBlendedMesh(object);
    }
}

// Whether anything between the generator and the end of the build reads the object's bounds:
// a Group's or the object's own stack, texture layers, inherited blend weights, a pass the
// generator recorded, or the split of a software mesh. (Baking the local matrix reads none.)
bool BoundsReadBeforeEnd(vn_Object* object, bool inheritsWeights, const vn_BuildSlots& slots)
{
    return object->kind == VN_OBJ_GROUP || !object->ActiveAlterations().empty() || !object->uvWraps.empty() ||
           inheritsWeights || object->softwareMesh || slots.sliceAndDice || slots.conformMark ||
           slots.lightMap || slots.shadowVertex || slots.boneNames;
}

void SplitOversized(vn_Object* object)
{
    if (!object->softwareMesh || (object->flags & VN_OF_REBUILD_REQUEST)) return;
    vn_ScenePlayer& player = qk_ScenePlayer();
    const uint32_t maxVertices = player.MaxVertices();
    const uint32_t maxIndices = player.MaxIndices();
    if (maxVertices == 0 || maxIndices == 0) return; // no device to split for
    int64_t k = std::max<int64_t>(object->vertexCount / maxVertices + 2, object->indexCount / maxIndices + 2);
    if (k > kMaxSliceSteps)
    {
        vn_LogMessage("Rebuild: \"%s\" would split into %lld pieces a side; %d are made", object->Name(),
                      static_cast<long long>(k), kMaxSliceSteps);
        k = kMaxSliceSteps;
    }
    qk_SliceAndDice(object, int(k), int(k), int(k));
}

// Step 21's last part: the template users whose stacks read this object, each rebuilt once at
// its highest ancestor below a Group.
void RebuildUsers(vn_Object* object)
{
    CSceneMgr* scene = object->scene;
    if (scene->usersRebuildDepth != 0 || object->users.empty() || scene->loading) return;
    CSceneMgr::NestingScope guard(scene, scene->usersRebuildDepth);
    std::vector<vn_Object*> collected;
    const std::vector<vn_Object*> users = object->users;
    for (vn_Object* user : users)
    {
        int depth = 0;
        for (vn_Object* walk = user; walk && depth < 4096; ++depth)
        {
            vn_Object* top = nullptr;
            for (const std::unique_ptr<vn_Alteration>& a : walk->alterations)
            {
                const bool match = a->kind == VN_ALT_CONFORM || a->kind == VN_ALT_BRANCHER ||
                                   (walk->parent && (walk->parent->flags & VN_OF_BRANCHES_PENDING));
                if (!match || top) continue;
                top = walk;
                int climb = 0;
                while (top->parent && top->parent->kind != VN_OBJ_GROUP && climb++ < 4096)
                    top = top->parent;
                if (std::find(collected.begin(), collected.end(), top) == collected.end())
                    collected.push_back(top);
            }
            walk = top ? top->parent : walk->parent;
        }
    }
    for (vn_Object* target : collected)
        if (!target->IsBeingRebuilt()) qk_RebuildGeometry(target);
}
} // namespace

const vn_GeneratorEntry* qk_GeneratorEntry(int kind)
{
    if (kind < 0 || kind >= VN_OBJECT_KIND_COUNT) return nullptr;
    return &Table()[size_t(kind)];
}

bool qk_SetGenerator(int kind, vn_Generator build, vn_GeneratorFlow flow)
{
    if (kind < 0 || kind >= VN_OBJECT_KIND_COUNT) return false;
    Table()[size_t(kind)] = {build, flow};
    return true;
}

bool qk_RebuildGeometry(vn_Object* object, int viewIndex, bool notifyShapeOwners, float scale, int seedOffset,
                        vn_Object* groupRoot)
{
    if (!object || !object->scene) return false;
    CSceneMgr* scene = object->scene;
    // 1. A member of a Group with a stack is rebuilt through that Group.
    if (object->AlteringGroup() == 0 && object->kind != VN_OBJ_GROUP && !groupRoot)
        if (vn_Object* group = RedirectingGroup(object))
            return qk_RebuildGeometry(group, viewIndex, notifyShapeOwners, scale, seedOffset, nullptr);
    // 2. Generated children are remade by their parent.
    if (object->flags & VN_OF_GENERATED) return scene->loading != 0;
    if (object->IsBeingRebuilt())
    {
        vn_LogMessage("Rebuild: \"%s\" is being rebuilt; the rebuild asked inside it is refused",
                      object->Name());
        return false;
    }
    RebuildMark mark(object);
    const vn_BuildArgs args{viewIndex, scale, seedOffset};
    vn_BuildSlots slots; // this rebuild's records for its end passes

    // 3. Derived data of the last build.
    object->DropDerivedBuildData(kRebuildMask);
    // 4, 5. Position type: plain, or with the blend weights the stack and an ancestor ask for.
    if (IsBlendPositionType(object->fvf)) SetPositionType(object, 0);
    int blendWeights = 0;
    for (const std::unique_ptr<vn_Alteration>& a : object->alterations)
        blendWeights = std::max(blendWeights, BlendIndexOf(a.get(), false));
    vn_Object* ancestor = BlendAncestor(object);
    if (ancestor)
        for (const std::unique_ptr<vn_Alteration>& a : ancestor->alterations)
            blendWeights = std::max(blendWeights, BlendIndexOf(a.get(), true));
    if (blendWeights >= 1 && blendWeights <= kMaxBlendWeights) SetPositionType(object, blendWeights);
    // 6.
    object->BeginBuildStorage();
    // 7. Generated children and branches.
    if (object->HasFlag(VN_OF_REBUILD_REQUEST))
    {
        object->ClearFlag(VN_OF_REBUILD_REQUEST);
        int keep = -1;
        switch (object->kind)
        {
        case VN_OBJ_LOFT:
        case VN_OBJ_PATH:
        case VN_OBJ_PARTICLE_SYSTEM:
        case VN_OBJ_PLANE_PARTICLES:
        case VN_OBJ_FLOCK:
        case VN_OBJ_RANDOM_PLACEMENT:
        case VN_OBJ_PROJECTILE: keep = 2; break;
        case VN_OBJ_REFERENCE: keep = 1; break;
        default: break;
        }
        object->RemoveChildrenAfter(keep, false, true);
    }
    if (object->flags & VN_OF_BRANCHES_PENDING) object->RegenerateBranchChildren();
    // 8. Material slots to one past the last one in use; layers not yet done; the cursor.
    size_t used = object->materials.size();
    while (used > 0 && !object->materials[used - 1])
        --used;
    if (used != object->materials.size()) object->SetMaterialSlotCount(int(used), true);
    qk_ClearLayerMarks(object);
    object->UpdateTexCoordCount();
    if (object->params) object->params->m_Cursor = 0;
    // 9.
    RunKind(object, args);
    const vn_GeneratorEntry* entry = qk_GeneratorEntry(object->kind);
    if (!entry || entry->flow == VN_FLOW_FULL)
    {
        PaintVertexColours(object); // 10
        // 11. The bounds the stack, the layers, the split and the recorded passes measure from;
        // without any of them the end of the build computes the same bounds once.
        const bool bakes = object->kind != VN_OBJ_REFERENCE && object->kind != VN_OBJ_BOOLEAN &&
                           object->kind != VN_OBJ_SCREEN_BLIT && object->kind != VN_OBJ_2D_TEXT_BLIT &&
                           !object->IsLocalTransform();
        if (BoundsReadBeforeEnd(object, ancestor && blendWeights >= 1, slots)) object->UpdateRootBounds();
        // 12. The stack and the texture layers.
        if (object->kind == VN_OBJ_GROUP)
            RunGroupStack(object, args, notifyShapeOwners, groupRoot, slots);
        else if (object->kind != VN_OBJ_REFERENCE)
        {
            if (!object->ActiveAlterations().empty() && object->HasStore())
                qk_RunAlterationStack(object, scale, seedOffset, slots);
            vn_Alteration* selection = object->selectionAlteration;
            object->SetSelectionAlteration(nullptr);
            qk_RegenerateTextureCoords(object);
            object->SetSelectionAlteration(selection);
        }
        // 13. The local matrix into the vertices.
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // The identity moves nothing and the generators' normals are unit already.
        if (bakes && object->HasStore() && object->local != identity)
        {
            object->TransformGeometry(object->local);
            if (object->flags & VN_OF_MIRRORED) object->FlipFaceWinding(false);
        }
        // 14 to 19.
        if (ancestor && blendWeights >= 1) InheritBlendWeights(object, ancestor);
        RunRecordedPasses(object, slots);
        SplitOversized(object);
    }
    // 20. End of the build.
    object->EndBuildStorage();
    // 21. Dependants.
    if (notifyShapeOwners && !scene->loading) scene->UpdateShapeOwners(object);
    if (!scene->loading && !scene->bakeMatrix && object->parent && object->parent->kind == VN_OBJ_BOOLEAN &&
        !object->parent->IsBeingRebuilt())
        qk_RebuildGeometry(object->parent);
    RebuildUsers(object);
    // 22. Caches and statistics.
    if (object->flags & (VN_OF_GROUND | VN_OF_COLLISION)) scene->InvalidateObjectLists();
    return true;
}

namespace
{
// The alterations' deferred operations with the generators' own: the texture layers and a branch's
// rebuild.
class GeneratorOperations final : public vn_AlterationOperations
{
public:
    bool BuildLayerMatrices(vn_Object* object, vn_WrapMatrices& matrices, vn_WrapMatrices& rotations,
                            const D3DXVECTOR3* centre) override
    {
        vn_LayerMatrices layers;
        const bool any = qk_BuildTextureLayerMatrices(object, layers, centre);
        matrices = std::move(layers.matrices);
        rotations = std::move(layers.rotations);
        return any;
    }
    bool RegenerateTextureCoords(vn_Object* object) override { return qk_RegenerateTextureCoords(object); }
    bool RebuildBranch(vn_Object* object, float scale, int seedOffset) override
    {
        return qk_RebuildGeometry(object, -1, true, scale, seedOffset, nullptr);
    }
};

// The rebuild behind vn_Object::RebuildGeometry.
class GeneratorGeometry final : public vn_SceneGenerators
{
public:
    bool GeneratesGeometry() override { return true; }
    bool RebuildGeometry(vn_Object* object, int view, bool flag, float scale) override
    {
        return qk_RebuildGeometry(object, view, flag, scale, 0, nullptr);
    }
};
} // namespace

void qk_InstallGenerators()
{
    qk_InstallAlterationReaders();
    qk_InstallAlterationHandlers();
    static GeneratorOperations operations;
    qk_SetDeferredOperations(&operations);
    qk_InstallParticleHooks();
    static GeneratorGeometry geometry;
    qk_SetSceneGenerators(&geometry);
}
