// BonesSkinShadow.cpp - skinning a mesh to Bone objects, per-vertex blend weights, the Shadow
// record and vertex shadows by ray casts.
//
// Add Bone and Set Vertex Weight run in the rebuild's bone pass between the skin information's
// creation and the blended mesh's; Shadow Vertex runs in the late pass, when the other objects'
// geometry exists for its rays.
#include "alterations/BonesSkinShadow.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "alterations/Alterations.h"
#include "alterations/Selection.h"
#include "alterations/TransformHelpers.h"
#include "d3dx9/SkinInfo.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/Kinds.h"
#include "foundation/Utility.h"
#include "win32/Names.h"
#include "scene/ObjectDraw.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/Shadows.h"

namespace
{
// Binds mesh vertices to bones with weights, turns the result into a mesh the device can blend,
// and handles shadows as records or as scaled vertex colours. The skin steps share the object's
// vn_SkinData and depend on their order: qk_ObjectCreateSkinInfo makes empty slots,
// qk_AlterAddBone claims one and notes it in lastBone, qk_AlterSetVertexWeight edits that slot,
// and qk_ObjectConvertToBlendedMesh reads the finished lists. The two shadow handlers use none of
// that state. Handlers take their parameters one after another, so the order of the ReadNext calls
// must match the stored order.
constexpr float kDegrees = 0.017453292522222223f;
// The smallest weight an influence keeps: a vertex named by a bone never drops out of it.
constexpr float kLeastWeight = 0.00001f;
// Shadow Vertex lifts its ray origins this far along the normal, off the surface itself.
constexpr float kSurfaceLift = 0.00001f;

// True when hr is a failure, which is how the callers use it. They pass their own __LINE__, so the
// report points at the call that failed and not at this helper.
bool Failed(HRESULT hr, int line)
{
    return qk_ReportDXError(hr, "Alterations", line);
}

bool IsNone(const char* name)
{
    return !name || !*name || pl_CompareNoCase(name, "<none>") == 0;
}

// The layout of the object's mesh, for the skin information.
bool MeshDeclaration(vn_Object* object, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    // The mesh's own layout comes first; without a mesh it is derived from the object's vertex
    // format. The caller's array must have room for MAX_FVF_DECL_SIZE elements.
    if (object->mesh) return SUCCEEDED(object->mesh->GetDeclaration(declaration));
    return SUCCEEDED(D3DXDeclaratorFromFVF(object->fvf, declaration));
}

// The bone an Add Bone names: from the named object up through Bone parents while the object
// has no behaviours; a Bone with behaviours reached that way is the bone, else the named object.
vn_Object* ResolveBone(vn_Object* named)
{
    // Take A under Bone B under Bone C, where only C has behaviours: naming A gives C. If C had
    // none either and no Bone above it, the result would be A itself. The depth limit ends the
    // climb should the parent links form a loop.
    vn_Object* at = named;
    for (int depth = 0;
         at->animations.empty() && at->parent && at->parent->kind == VN_OBJ_BONE && depth < 4096; ++depth)
        at = at->parent;
    return at->kind == VN_OBJ_BONE && !at->animations.empty() ? at : named;
}

// Parallel arrays: weights[n] belongs to vertices[n]. Both must keep the same length, since only
// the vertex count is passed when they are written back.
struct Influences
{
    std::vector<DWORD> vertices;
    std::vector<float> weights;
};

// SetBoneInfluence replaces a bone's whole list, so a change to it means reading everything here,
// editing, and writing everything back. A bone without influences succeeds with two empty arrays
// and makes no call for data.
bool ReadInfluences(ID3DXSkinInfo* info, DWORD bone, Influences& out)
{
    const DWORD n = info->GetNumBoneInfluences(bone);
    out.vertices.assign(n, 0);
    out.weights.assign(n, 0.0f);
    if (n == 0) return true;
    return !Failed(info->GetBoneInfluence(bone, out.vertices.data(), out.weights.data()), __LINE__);
}

// The weight centre of a bone: its base, the parent's base, or halfway to a parent Bone's base
// moved on by the offset.
D3DXVECTOR3 WeightCentre(vn_Object* bone, int mode, float offset, bool loading)
{
    // The bone's own base is the starting value and stays the answer when the mode asks for a
    // parent that is missing or, for mode 2, is not a Bone.
    D3DXVECTOR3 h(0, 0, 0);
    bone->GetPivotPoint(&h, 0, false);
    vn_Object* parent = bone->parent;
    if (mode == 1 && parent)
        parent->GetPivotPoint(&h, 0, false);
    else if (mode == 2 && parent && parent->kind == VN_OBJ_BONE)
    {
        // During loading the parent may not have been built yet, so it is built before its pivot
        // is asked for.
        if (loading && !parent->vertexBuffer) parent->RebuildBones();
        D3DXVECTOR3 e(0, 0, 0);
        parent->GetPivotPoint(&e, 0, false);
        D3DXVECTOR3 d = e - h;
        const float length = D3DXVec3Length(&d);
        // With bases 10 apart and an offset of 1 the factor is (5 + 1) / 10 = 0.6, so the centre
        // lies 6 units from the bone towards its parent. Coinciding bases would divide by zero,
        // and the bone's base is kept.
        if (length > 0.0f) h += d * ((length * 0.5f + offset) / length);
    }
    return h;
}
} // namespace

bool qk_ObjectCreateSkinInfo(vn_Object* object, int boneCount)
{
    if (!object || object->vertexCount == 0 || boneCount < 0) return false;
    object->UnlockVertices(true);
    object->UnlockIndices(true);
    if (object->skin) object->skin->ReleaseResources();
    // A failure after this point leaves the new record without bone slots, so Add Bone finds
    // nothing to claim and Set Vertex Weight refuses to run.
    object->skin = std::make_unique<vn_SkinData>();
    vn_SkinData& skin = *object->skin;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (!MeshDeclaration(object, declaration))
    {
        Failed(D3DERR_INVALIDCALL, __LINE__);
        return false;
    }
    if (Failed(D3DXCreateSkinInfo(object->vertexCount, declaration, DWORD(boneCount), &skin.skinInfo),
               __LINE__))
        return false;
    // Gives each vertex an influence before any bone is added. The first bone to claim slot 0 has
    // no earlier list to carry over, so its own list replaces this one.
    if (boneCount > 0)
    {
        std::vector<DWORD> vertices(object->vertexCount);
        for (uint32_t i = 0; i < object->vertexCount; ++i)
            vertices[i] = i;
        const std::vector<float> weights(object->vertexCount, 1.0f);
        if (Failed(skin.skinInfo->SetBoneInfluence(0, object->vertexCount, vertices.data(), weights.data()),
                   __LINE__))
            return false;
    }
    // A zero handle marks a free slot, which is what Add Bone searches for.
    skin.bones.assign(size_t(boneCount), 0);
    return true;
}

// Finds the bone, claims a slot for it, weighs each selected vertex by its distance from the
// weight centre, and writes the slot's list in one call. Without a mesh, skin information, a known
// bone name or a slot to use, it gives false and claims nothing.
bool qk_AlterAddBone(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    if (!object->mesh || !object->skin || !object->skin->skinInfo) return false;
    vn_SkinData& skin = *object->skin;
    CSceneMgr* scene = object->scene;
    const char* name = p.ReadNextText();
    if (IsNone(name)) return false;
    vn_Object* named = scene->FindObjectByName(name);
    if (!named) return false;
    vn_Object* bone = ResolveBone(named);
    const int centreMode = p.ReadNextInt();
    const float centreOffset = p.ReadNextFloat();
    vn_Curve* curve = p.ReadNextCurve();
    const float weightDistance = p.ReadNextFloat();
    p.ReadNextInt(); // "~Weight Bias" is read and not used
    const bool loading = scene->loading != 0;
    if (loading && bone->kind == VN_OBJ_BONE && !bone->vertexBuffer) bone->RebuildBones();

    // The slot: the first free one, or this bone's own while it has no offset yet.
    int slot = -1;
    // Set when the bone joins a slot it already holds; the influences there must then be carried
    // over.
    bool existing = false;
    // With slots A, B, free, free, adding B again joins slot 1 while B has no offset matrix, and
    // otherwise takes slot 2. The scan stops at the first slot that fits.
    for (size_t i = 0; i < skin.bones.size() && slot < 0; ++i)
    {
        vn_Object* held = skin.Bone(i);
        if (!held)
            slot = int(i);
        else if (held == bone && !bone->offsetMatrix)
        {
            slot = int(i);
            existing = true;
        }
    }
    if (slot < 0) return false;
    // Set Vertex Weight works on this slot, so it affects the bone added most recently before it.
    skin.lastBone = slot;
    skin.bones[size_t(slot)] = qk_HandleOf(bone);

    const D3DXVECTOR3 h = WeightCentre(bone, centreMode, centreOffset, loading);
    Influences list;
    if (existing && !ReadInfluences(skin.skinInfo, DWORD(slot), list)) return false;
    if (!object->LockVertices()) return false;
    // Entry numbers continue after the carried list: with 3 old influences the first selected
    // vertex is entry 3. The loop header advances k even for skipped vertices, so k follows the
    // selection order and can run ahead of the list's length.
    int32_t k = int32_t(list.vertices.size());
    for (int v = qk_NextSelectedVertex(object, true); v >= 0; v = qk_NextSelectedVertex(object, false), ++k)
    {
        // Only vertices of the mesh get an influence.
        if (uint32_t(v) >= object->vertexCount) continue;
        D3DXVECTOR3 position;
        if (!object->GetVertexPosition(uint32_t(v), &position)) continue;
        const float d = float(qk_Distance3D(&h, &position));
        float weight = kLeastWeight;
        // With a weight distance of 10, a vertex 4 away asks the curve at 0.4; without a curve it
        // gets 1. A vertex beyond the distance keeps kLeastWeight. A distance of 0 is not divided
        // by, and only a vertex exactly at the centre passes.
        if (!(d > weightDistance))
        {
            const float t = weightDistance > 0.0f ? d / weightDistance : 0.0f;
            weight = curve ? curve->Evaluate(t, 1.0f) : 1.0f;
        }
        // A loaded weight for this entry number replaces the curve's.
        qk_FindAlterationEntryWeight(alteration, k, &weight);
        // The limits come after the loaded weight, so they hold for it as well. The second test is
        // written as a negation so that a weight that is not a number also ends as kLeastWeight.
        if (weight > 1.0f) weight = 1.0f;
        if (!(weight > 0.0f)) weight = kLeastWeight;
        list.vertices.push_back(DWORD(v));
        list.weights.push_back(weight);
    }
    // No path returns between the lock and this call, and a new exit from the loop must keep it
    // so.
    object->UnlockVertices(false);
    return !Failed(skin.skinInfo->SetBoneInfluence(DWORD(slot), DWORD(list.vertices.size()),
                                                   list.vertices.data(), list.weights.data()),
                   __LINE__);
}

// Overwrites weights in the slot claimed last. Selected vertices which that bone does not
// influence are passed over; none are added.
bool qk_AlterSetVertexWeight(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    if (!object->mesh || !object->skin || !object->skin->skinInfo || object->skin->bones.empty())
        return false;
    vn_SkinData& skin = *object->skin;
    if (skin.lastBone < 0 || skin.lastBone >= skin.BoneCount()) return false;
    const float weight = p.ReadNextFloat();
    Influences list;
    if (!ReadInfluences(skin.skinInfo, DWORD(skin.lastBone), list)) return false;
    // Maps a vertex to its earliest entry, since the backward walk lets lower positions overwrite
    // higher ones. For vertices 5, 8, 5 the map ends with 5 at entry 0, so the repeat at entry 2
    // keeps its weight. Repeats arise when two Add Bones with overlapping selections share a slot.
    std::unordered_map<DWORD, size_t> first;
    for (size_t n = list.vertices.size(); n-- > 0;)
        first[list.vertices[n]] = n;
    for (int v = qk_NextSelectedVertex(object, true); v >= 0; v = qk_NextSelectedVertex(object, false))
    {
        auto found = first.find(DWORD(v));
        if (found != first.end()) list.weights[found->second] = weight;
    }
    return !Failed(skin.skinInfo->SetBoneInfluence(DWORD(skin.lastBone), DWORD(list.vertices.size()),
                                                   list.vertices.data(), list.weights.data()),
                   __LINE__);
}

bool qk_ObjectConvertToBlendedMesh(vn_Object* object)
{
    if (!object || !object->skin || !object->skin->skinInfo || !object->mesh) return false;
    // The conversion reads the object's mesh, so its buffers must not still be locked.
    object->UnlockVertices(true);
    object->UnlockIndices(true);
    vn_SkinData& skin = *object->skin;
    VN_SAFE_RELEASE(skin.blendedMesh);
    VN_SAFE_RELEASE(skin.combinationBuffer);
    // The table points into the combination buffer just released, so it has to be cleared with it.
    skin.combinationTable = nullptr;
    // Our conversion pairs no faces, so no adjacency is computed for it.
    DWORD maxInfluences = 0, combinations = 0;
    // The result code is only reported; whether the step succeeded is judged by the two output
    // pointers below.
    Failed(skin.skinInfo->ConvertToBlendedMesh(object->mesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE,
                                               nullptr, nullptr, nullptr, nullptr, &maxInfluences,
                                               &combinations, &skin.combinationBuffer, &skin.blendedMesh),
           __LINE__);
    if (!skin.combinationBuffer || !skin.blendedMesh) return false;
    skin.combinationTable = static_cast<D3DXBONECOMBINATION*>(skin.combinationBuffer->GetBufferPointer());
    skin.combinationCount = int32_t(combinations);
    const DWORD position = skin.blendedMesh->GetFVF() & D3DFVF_POSITION_MASK;
    // The position formats with blend weights rise in steps of 2 from D3DFVF_XYZB1, which is 6:
    // that gives 2 influences and D3DFVF_XYZB3, which is 10, gives 4. The count is one above the
    // stored weights because the last weight is implied. A mesh without a vertex format code
    // counts as 1.
    skin.influenceCount = position == D3DFVF_XYZ || position == 0 ? 1 : int32_t((position - 4) / 2 + 1);
    // Caps the count at what the conversion reported, which keeps the BoneId loop below inside
    // each combination's array.
    skin.influenceCount = std::min<int32_t>(skin.influenceCount, int32_t(maxInfluences ? maxInfluences : 1));

    // The leading combinations the device blends; the software pass draws from the first one it
    // cannot.
    const unsigned maxMatrices = qk_MaxVertexBlendMatrices();
    int32_t hardware = 0;
    // Stops at the first combination that needs too many matrices, even if later ones would fit.
    // With 3 matrices and combinations using 2, 2, 4 and 1 bones, the count is 2 and the last two
    // are left to software.
    for (; hardware < skin.combinationCount; ++hardware)
    {
        unsigned used = 0;
        for (int32_t slot = 0; slot < skin.influenceCount; ++slot)
            if (skin.combinationTable[hardware].BoneId[slot] != D3DX_NO_BONE) ++used;
        if (used > maxMatrices) break;
    }
    skin.hardwareCombinationCount = hardware;
    // Software drawing needs a mesh created with the software processing option, so the converted
    // mesh is cloned with it added.
    if (hardware < skin.combinationCount)
    {
        VN_ComPtr<IDirect3DDevice9> device;
        skin.blendedMesh->GetDevice(device.Out());
        ID3DXMesh* clone = nullptr;
        const DWORD options = skin.blendedMesh->GetOptions() | D3DXMESH_SOFTWAREPROCESSING;
        // Starts as a failure, so a layout that cannot be read is reported like a failed clone.
        HRESULT hr = D3DERR_INVALIDCALL;
        if (skin.blendedMesh->GetFVF())
            hr = skin.blendedMesh->CloneMeshFVF(options, skin.blendedMesh->GetFVF(), device.Get(), &clone);
        else
        {
            D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
            if (SUCCEEDED(skin.blendedMesh->GetDeclaration(declaration)))
                hr = skin.blendedMesh->CloneMesh(options, declaration, device.Get(), &clone);
        }
        device.Reset();
        // If cloning fails the converted mesh stays in place and the function still succeeds.
        if (!Failed(hr, __LINE__) && clone) VN_REPLACE(skin.blendedMesh, clone);
    }
    object->ComputeBounds(true);
    return true;
}

bool qk_AlterAddBlendWeight(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    if (!object->mesh && !object->softwareMesh) return false;
    vn_Curve* weight = p.ReadNextCurve();
    const float distance = p.ReadNextFloat();
    const int blendIndex = p.ReadNextInt();
    // The work is done by whichever operations are installed; the default ones answer false. The
    // weights are measured about the alteration's own centre point.
    return qk_ApplyBlendWeight(object, weight, distance, blendIndex, alteration->centre);
}

bool qk_AlterShadow(vn_Object* object, vn_Alteration* alteration)
{
    // The old record goes whether the alteration is on or off.
    alteration->kindData.reset();
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int technique = p.ReadNextInt();
    CSceneMgr* scene = object->scene;
    const char* lightName = p.ReadNextText();
    vn_Object* light = lightName && *lightName ? scene->FindObjectByName(lightName) : nullptr;
    // The light is required, while the override object is optional. Leaving here means the
    // alteration has no shadow record, as the old one is already gone.
    if (!light) return false;
    const char* overrideName = p.ReadNextText();
    vn_Object* overrideObject =
        overrideName && *overrideName ? scene->FindObjectByName(overrideName) : nullptr;

    auto shadow = std::make_unique<vn_Shadow>(scene, 256, 256);
    shadow->object = object;
    shadow->override = qk_HandleOf(overrideObject);
    shadow->technique = technique;
    shadow->light = qk_HandleOf(light);
    const uint32_t bgr = p.ReadNextColor();
    // Swaps red and blue and makes the colour opaque: 0x00102030 becomes 0xFF302010.
    shadow->colour = 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    shadow->castDistance = p.ReadNextFloat();
    shadow->opacity = p.ReadNextFloat();
    for (float& angle : shadow->rotation)
        angle = p.ReadNextFloat() * kDegrees;
    shadow->textureWidth = p.ReadNextInt();
    shadow->textureHeight = p.ReadNextInt();
    shadow->blurWidth = p.ReadNextInt();
    shadow->blurHeight = p.ReadNextInt();
    // Handed over last, so the alteration never holds a partly filled record.
    alteration->kindData = std::move(shadow);
    return true;
}

// Casts a ray from each selected vertex towards the light and scales the vertex's colour when
// something is hit. A vertex whose ray hits nothing keeps its colour.
bool qk_AlterShadowVertex(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    CSceneMgr* scene = object->scene;
    const char* lightName = p.ReadNextText();
    vn_Object* light = lightName && *lightName ? scene->FindObjectByName(lightName) : nullptr;
    if (!light || light->kind != VN_OBJ_LIGHT) return false;
    const bool specular = p.ReadNextInt() == 1;
    // 1 accepts only shadows the object casts on itself, 2 only those from other objects, and any
    // other value accepts both.
    const int shadowBy = p.ReadNextInt();
    // The parameter is a percentage, so 50 halves the colour of a shadowed vertex.
    const float f = p.ReadNextFloat() * 0.01f;
    scene->CountLightRayPass();
    // The light's record is created by its rebuild, which may not have run yet. The cast is
    // repeated afterwards because the rebuild can still leave no light record.
    if (!dynamic_cast<vn_LightRecord*>(light->kindData.get())) light->RebuildGeometry(-1, true, 1.0f);
    auto* record = dynamic_cast<vn_LightRecord*>(light->kindData.get());
    if (!record) return false;
    const D3DLIGHT9& l = record->light;
    const D3DXVECTOR3 lightPosition(l.Position.x, l.Position.y, l.Position.z);
    D3DXVECTOR3 lightDirection(l.Direction.x, l.Direction.y, l.Direction.z);
    D3DXVec3Normalize(&lightDirection, &lightDirection);
    const bool normals = (object->fvf & D3DFVF_NORMAL) != 0;

    if (!object->LockVertices()) return false;
    for (int v = qk_NextSelectedVertex(object, true); v >= 0; v = qk_NextSelectedVertex(object, false))
    {
        const uint32_t i = uint32_t(v);
        D3DXVECTOR3 point;
        if (i >= object->vertexCount || !object->GetVertexPosition(i, &point)) continue;
        D3DXVECTOR3 normal;
        // Without the lift the ray could hit the very face the vertex belongs to. Objects without
        // normals cast from the surface itself.
        if (normals && object->GetVertexNormal(i, &normal)) point += normal * kSurfaceLift;
        D3DXVECTOR3 ray;
        // ray ends up pointing from the vertex to the light. A continue inside the switch belongs
        // to the vertex loop, so it leaves that vertex unchanged.
        switch (l.Type)
        {
        case D3DLIGHT_POINT:
        case D3DLIGHT_SPOT:
        {
            const D3DXVECTOR3 toLight = lightPosition - point;
            D3DXVec3Normalize(&ray, &toLight);
            if (l.Type == D3DLIGHT_SPOT && (1.0f + D3DXVec3Dot(&ray, &lightDirection)) * 6.2831855f > l.Phi)
                continue;
            break;
        }
        case D3DLIGHT_DIRECTIONAL: ray = -lightDirection; break;
        default: continue;
        }
        // A light at the vertex, or one without a direction, gives the ray nowhere to go.
        if (!(D3DXVec3LengthSq(&ray) > 0.0f)) continue;
        vn_Object* hit = scene->RayCastScene(ray, point, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (!hit) continue;
        if (shadowBy == 1 && hit != object) continue;
        if (shadowBy == 2 && hit == object) continue;
        D3DCOLOR colour = 0;
        if (specular ? !object->GetVertexSpecular(i, &colour) : !object->GetVertexDiffuse(i, &colour))
            continue;
        // Scales one 8-bit channel and puts it back in place: with f at 0.5 a value of 200 becomes
        // 100. With f at 2 it would reach 400 and is held at 255, since a larger number would
        // spill into the next channel.
        auto scale = [f](D3DCOLOR c, int shift)
        {
            const float x = float((c >> shift) & 0xFF) * f;
            return D3DCOLOR(std::clamp(x, 0.0f, 255.0f)) << shift;
        };
        const D3DCOLOR shaded = scale(colour, 16) | scale(colour, 8) | scale(colour, 0);
        if (specular)
            object->SetVertexSpecular(i, shaded);
        else
            object->SetVertexDiffuse(i, shaded);
    }
    object->UnlockVertices(false);
    return true;
}

// These are plain handlers, so the dispatcher calls them without scale or seed offset. The skin
// creation and mesh conversion steps are not alteration kinds and get no table entry here.
void qk_InstallBoneSkinShadowHandlers()
{
    qk_SetAlterationHandler(VN_ALT_ADD_BONE, qk_AlterAddBone);
    qk_SetAlterationHandler(VN_ALT_SET_VERTEX_WEIGHT, qk_AlterSetVertexWeight);
    qk_SetAlterationHandler(VN_ALT_ADD_BLEND_WEIGHT, qk_AlterAddBlendWeight);
    qk_SetAlterationHandler(VN_ALT_SHADOW, qk_AlterShadow);
    qk_SetAlterationHandler(VN_ALT_SHADOW_VERTEX, qk_AlterShadowVertex);
}
