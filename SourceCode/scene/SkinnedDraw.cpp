// SkinnedDraw.cpp - skinned meshes drawn bone combination by bone combination with each palette's
// bone matrices in the device's world slots, and vertex blending with an object's five blend
// matrices.
//
// Both leave the device as they found it: blending off, the extra world slots at the identity,
// hardware vertex processing and the scene's world matrix, also when a draw fails part way.
#include <algorithm>

#include "d3dx9/SkinInfo.h"
#include "foundation/AppContext.h"
#include "scene/DrawContext.h"
#include "scene/ObjectDraw.h"
#include "scene/SceneMgr.h"

namespace
{
// Device calls of the skinned draw report under the object source's name.
bool Check(HRESULT result, int line)
{
    return !qk_ReportDXError(result, "Objetcs", line);
}

// What a skinned draw changed on the device, put back when it ends whichever way it ends.
struct SkinnedDeviceGuard
{
    IDirect3DDevice9* device;
    CSceneMgr* scene;
    DWORD slotsUsed = 0; // world slots 1.. written
    bool software = false;

    ~SkinnedDeviceGuard()
    {
        if (software) device->SetSoftwareVertexProcessing(FALSE);
        device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (DWORD slot = 1; slot < slotsUsed; ++slot)
            device->SetTransform(D3DTS_WORLDMATRIX(slot), &identity);
        scene->SetWorldTransform(scene->WorldMatrix());
    }
};

// The highest palette slot of a combination that names a bone, 0 when none does.
DWORD HighestSlot(const vn_SkinData& skin, const D3DXBONECOMBINATION& combination)
{
    DWORD k = 0;
    for (int32_t slot = 0; slot < skin.influenceCount; ++slot)
        if (combination.BoneId[slot] != D3DX_NO_BONE) k = DWORD(slot);
    return k;
}

// The matrix of one palette slot: the bone's pose in the scene, or the scene's world matrix for
// a missing bone, a bone without a pose and a stopped scene (the bind pose).
D3DXMATRIX SlotMatrix(const vn_Object* object, const vn_Object* bone, bool running, const D3DXMATRIX& world)
{
    if (!bone || !bone->groupMatrix || !running) return world;
    D3DXMATRIX m = *bone->groupMatrix;
    if (!object->IsLocalTransform()) D3DXMatrixMultiply(&m, &m, &world);
    // The offset applies first.
    if (bone->offsetMatrix) D3DXMatrixMultiply(&m, bone->offsetMatrix.get(), &m);
    return m;
}

// Draws one combination: its palette, the blend count, its material, its subset.
bool DrawCombination(vn_Object* object, vn_SkinData& skin, int32_t c, int view, bool running,
                     SkinnedDeviceGuard& guard)
{
    CSceneMgr* s = object->scene;
    IDirect3DDevice9* device = guard.device;
    const D3DXBONECOMBINATION& combination = skin.combinationTable[c];
    const D3DXMATRIX world = s->WorldMatrix();
    const DWORD k = HighestSlot(skin, combination);
    bool anyBone = false;
    for (int32_t slot = 0; slot < skin.influenceCount; ++slot)
    {
        const DWORD id = combination.BoneId[slot];
        if (id == D3DX_NO_BONE) continue;
        anyBone = true;
        // A bone index past the slots is a missing bone.
        const vn_Object* bone = skin.Bone(id);
        const D3DXMATRIX m = SlotMatrix(object, bone, running, world);
        device->SetTransform(D3DTS_WORLDMATRIX(slot), &m);
        guard.slotsUsed = std::max(guard.slotsUsed, DWORD(slot) + 1);
    }
    // Faces no bone moves stay where the object is.
    if (!anyBone) device->SetTransform(D3DTS_WORLDMATRIX(0), &world);
    device->SetRenderState(D3DRS_VERTEXBLEND, k);

    const DWORD attribute = combination.AttribId;
    vn_Material* material = attribute < object->MaterialCount() ? object->materials[attribute] : nullptr;
    if (material)
    {
        if (material != s->CurrentMaterial())
        {
            material->Apply(nullptr, nullptr, view);
            s->NoteMaterialApplied(material);
        }
    }
    else if (attribute >= object->MaterialCount() || s->CurrentMaterial())
        s->ResetRenderStates();
    return Check(skin.blendedMesh->DrawSubset(DWORD(c)), __LINE__);
}

// Step 1 of the skinned draw: the bones' poses and the object's animated bounds.
void UpdatePose(vn_Object* object, vn_SkinData& skin)
{
    for (size_t slot = 0; slot < skin.bones.size(); ++slot)
    {
        vn_Object* bone = skin.Bone(slot);
        if (!bone) continue;
        object->UpdateAnimatedBounds(bone, false, nullptr);
        if (bone->groupTimeHeld && !bone->animations.empty()) continue;
        vn_Object* root = bone;
        for (int depth = 0; root->parent && depth < 4096; ++depth)
            root = root->parent;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        root->ComposeGroupMatrices(&identity);
    }
    object->GrowParentAnimatedBounds();
}
} // namespace

unsigned qk_MaxVertexBlendMatrices()
{
    const uint32_t held = qk_App().deviceFacts.maxVertexBlendMatrices;
    if (held) return held;
    IDirect3DDevice9* device = qk_SceneDevice();
    D3DCAPS9 caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps))) return 0;
    return caps.MaxVertexBlendMatrices;
}

bool vn_Object::DrawSkinned(int view)
{
    if (!skin || !skin->skinInfo || !skin->blendedMesh || !skin->combinationTable) return false;
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return false;
    if (view < 0) view = scene->currentView;
    vn_SkinData& data = *skin;
    const bool running = qk_ScenePlaying();
    if (running) UpdatePose(this, data);

    SkinnedDeviceGuard guard{device, scene};
    const unsigned maxMatrices = qk_MaxVertexBlendMatrices();
    // Hardware pass: every combination the device blends.
    for (int32_t c = 0; c < data.combinationCount; ++c)
        if (maxMatrices >= HighestSlot(data, data.combinationTable[c]) + 1 &&
            !DrawCombination(this, data, c, view, running, guard))
            return false;
    // Software pass: the rest, from the first combination the device cannot blend.
    if (data.hardwareCombinationCount < data.combinationCount)
    {
        device->SetSoftwareVertexProcessing(TRUE);
        guard.software = true;
        for (int32_t c = std::max(data.hardwareCombinationCount, 0); c < data.combinationCount; ++c)
            if (maxMatrices < HighestSlot(data, data.combinationTable[c]) + 1 &&
                !DrawCombination(this, data, c, view, running, guard))
                return false;
    }
    return true;
}

bool qk_SetupVertexBlending(vn_Object* object)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!object || !device) return false;
    if (object->blendMatrices)
        for (int i = 0; i < 5; ++i)
            device->SetTransform(D3DTS_WORLDMATRIX(i), &object->blendMatrices->matrices[i]);
    // The blend count by the position part of the format: XYZB1 .. XYZB5 give 1 .. 5 (the device
    // blends 4 and 5 with the most it has).
    const DWORD position = object->fvf & D3DFVF_POSITION_MASK;
    if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5)
        device->SetRenderState(D3DRS_VERTEXBLEND, (position - D3DFVF_XYZRHW) / 2);
    return true;
}
