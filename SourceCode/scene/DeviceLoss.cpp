// DeviceLoss.cpp - releasing the scene's device resources before a device reset or re-creation,
// with copies of the mesh bytes kept (around a reset, the meshes themselves), and restoring them
// afterwards; the scene-wide light-map update.
//
// An object whose bytes could not be copied (its store would not lock), whose store cannot be
// allocated again, or whose new store has another size than the copy, is rebuilt instead of
// restored; the walk goes on with the others, so no copy is left behind or leaked.
#include "scene/DeviceLoss.h"

#include <cstring>
#include <utility>

#include "foundation/Kinds.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/Shaders.h"
#include "scene/Shadows.h"
#include "scene/TextBlit.h"

namespace
{
// Marks an object whose device copy is gone and whose bytes were not kept: the restore rebuilds
// it (the pending rebuild request keeps it from drawing meanwhile).
void MarkForRebuild(vn_Object* o)
{
    o->flags |= VN_OF_REBUILD_REQUEST;
}

bool HasAddBone(const vn_Object* o)
{
    for (const auto& a : o->alterations)
        if (a && a->kind == VN_ALT_ADD_BONE) return true;
    return false;
}

void Rebuild(vn_Object* o)
{
    o->flags &= ~uint32_t(VN_OF_REBUILD_REQUEST);
    // A light map the rebuild releases is baked again (or read from its cache), as on request.
    CSceneMgr* scene = o->scene;
    const bool remap = o->lightMap && scene && !scene->lightMapRequest;
    if (remap) scene->lightMapRequest = 1;
    o->RebuildGeometry(-1, true, 1.0f);
    if (remap) scene->lightMapRequest = 0;
}

// Copies the bytes the locks report; false when a store would not lock.
bool KeepBytes(vn_Object* o)
{
    o->savedVertices.clear();
    o->savedIndices.clear();
    o->savedAttributes.clear();
    if (o->vertexCount == 0) return true;
    if (!o->LockVertices()) return false;
    o->savedVertices.assign(o->vertexBase, o->vertexBase + o->lockedVertexBytes);
    o->UnlockVertices(true);
    if (o->faceCount == 0) return true;
    if (!o->LockIndices())
    {
        o->savedVertices.clear();
        return false;
    }
    const uint8_t* indices = o->indices32 ? reinterpret_cast<const uint8_t*>(o->indices32)
                                          : reinterpret_cast<const uint8_t*>(o->indices16);
    if (indices) o->savedIndices.assign(indices, indices + o->lockedIndexBytes);
    o->UnlockIndices(true);
    if (o->mesh && o->LockFaceAttributes())
    {
        const auto* attributes = reinterpret_cast<const uint8_t*>(o->faceAttributes);
        if (attributes) o->savedAttributes.assign(attributes, attributes + o->lockedAttributeBytes);
        o->UnlockFaceAttributes();
    }
    return true;
}

// Copies the kept bytes into the newly allocated store; false when a lock fails or the store's
// size differs from the copy's.
bool PutBytesBack(vn_Object* o)
{
    if (!o->LockVertices()) return false;
    const bool verticesFit = o->lockedVertexBytes == o->savedVertices.size();
    if (verticesFit) std::memcpy(o->vertexBase, o->savedVertices.data(), o->savedVertices.size());
    o->UnlockVertices(true);
    if (!verticesFit) return false;
    if (!o->savedIndices.empty())
    {
        if (!o->LockIndices()) return false;
        uint8_t* indices = o->indices32 ? reinterpret_cast<uint8_t*>(o->indices32)
                                        : reinterpret_cast<uint8_t*>(o->indices16);
        const bool fit = indices && o->lockedIndexBytes == o->savedIndices.size();
        if (fit) std::memcpy(indices, o->savedIndices.data(), o->savedIndices.size());
        o->UnlockIndices(true);
        if (!fit) return false;
    }
    if (!o->savedAttributes.empty())
    {
        if (!o->LockFaceAttributes()) return false;
        auto* attributes = reinterpret_cast<uint8_t*>(o->faceAttributes);
        const bool fit = attributes && o->lockedAttributeBytes == o->savedAttributes.size();
        if (fit) std::memcpy(attributes, o->savedAttributes.data(), o->savedAttributes.size());
        o->UnlockFaceAttributes();
        if (!fit) return false;
    }
    return true;
}

void FreeKept(vn_Object* o)
{
    o->savedVertices = {};
    o->savedIndices = {};
    o->savedAttributes = {};
}

// The device the scene draws with now.
IDirect3DDevice9* CurrentDevice()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

// Gives the object back the mesh it set aside before a reset. A mesh of another device (the
// device was re-created after all) or of another layout has its bytes copied out, as a plain
// release copies them, and goes.
void TakeBackKeptMesh(vn_Object* o)
{
    if (!o->keptMesh) return;
    if (o->mesh)
    {
        VN_SAFE_RELEASE(o->keptMesh); // a store made meanwhile stays
        return;
    }
    ID3DXMesh* kept = std::exchange(o->keptMesh, nullptr);
    VN_ComPtr<IDirect3DDevice9> owner;
    kept->GetDevice(owner.Out());
    o->mesh = kept;
    if (owner && owner.Get() == CurrentDevice() && kept->GetFVF() == o->allocatedFvf &&
        kept->GetNumVertices() == o->vertexCount && kept->GetNumFaces() == o->faceCount)
        return;
    if (!KeepBytes(o))
    {
        FreeKept(o);
        MarkForRebuild(o);
    }
    const uint32_t vertices = o->vertexCount, faces = o->faceCount;
    VN_SAFE_RELEASE(o->mesh);
    o->vertexCount = vertices;
    o->faceCount = faces;
}

void ReleaseList(CSceneMgr* scene, const std::vector<vn_Object*>& list, bool deviceStays);
void RestoreList(CSceneMgr* scene, const std::vector<vn_Object*>& list);

void ReleaseObject(CSceneMgr* scene, vn_Object* o, bool deviceStays)
{
    if (!o->softwareMesh)
    {
        if (o->kind == VN_OBJ_SCREEN_BLIT)
            o->ReleaseGeometry();
        else if (o->kind == VN_OBJ_2D_TEXT_BLIT)
        {
            o->ReleaseGeometry();
            if (auto* text = dynamic_cast<vn_TextBlit*>(o->kindData.get()))
            {
                VN_SAFE_RELEASE(text->vertexBuffer);
                text->ReleaseAtlas();
            }
        }
        if (o->skin)
        {
            o->skin->ReleaseResources();
            o->skin.reset();
        }
        for (const auto& a : o->alterations)
            if (a && a->kind == VN_ALT_SHADOW)
                if (auto* shadow = dynamic_cast<vn_Shadow*>(a->kindData.get())) shadow->FreeBuffers();
        if (deviceStays && o->mesh && !o->vertexBuffer && !o->keptMesh)
        {
            // Across a reset the mesh (its bytes in system memory, its device copies in the
            // managed pool) survives whole: it is set aside, no copy made, and taken back.
            o->keptMesh = o->mesh;
            o->mesh = nullptr;
        }
        else if (o->mesh || o->vertexBuffer)
        {
            // A store that would not lock loses its bytes: the object is rebuilt instead.
            if (!KeepBytes(o))
            {
                FreeKept(o);
                MarkForRebuild(o);
            }
            const uint32_t vertices = o->vertexCount, faces = o->faceCount;
            VN_SAFE_RELEASE(o->mesh);
            VN_SAFE_RELEASE(o->vertexBuffer);
            o->vertexCount = vertices;
            o->faceCount = faces;
        }
    }
    if (!o->children.empty()) ReleaseList(scene, o->children, deviceStays);
}

void RestoreObject(CSceneMgr* scene, vn_Object* o)
{
    TakeBackKeptMesh(o);
    bool rebuild = (o->flags & VN_OF_REBUILD_REQUEST) != 0 && o->savedVertices.empty() && !o->mesh &&
                   !o->vertexBuffer && !o->softwareMesh;
    if (!o->savedVertices.empty())
    {
        const uint32_t vertices = o->vertexCount, faces = o->faceCount;
        if (!o->AllocateGeometry(vertices, faces) || !PutBytesBack(o))
        {
            vn_LogMessage("Device restore: \"%s\" could not take back its mesh; it is rebuilt", o->Name());
            rebuild = true;
        }
        FreeKept(o);
    }
    if (o->kind == VN_OBJ_SCREEN_BLIT || o->kind == VN_OBJ_2D_TEXT_BLIT) rebuild = true;
    if (o->kind != VN_OBJ_GROUP && (o->flags & VN_OF_TANGENT_FRAME)) rebuild = true;
    if (HasAddBone(o))
    {
        RestoreList(scene, o->children);
        rebuild = true;
    }
    if (rebuild) Rebuild(o);
    if (!o->children.empty()) RestoreList(scene, o->children);
}

// The walks copy the list: nothing here adds or removes objects, but a list is never walked
// while it could change under the walk.
void ReleaseList(CSceneMgr* scene, const std::vector<vn_Object*>& list, bool deviceStays)
{
    const std::vector<vn_Object*> objects = list;
    for (vn_Object* o : objects)
        if (o) ReleaseObject(scene, o, deviceStays);
}

void RestoreList(CSceneMgr* scene, const std::vector<vn_Object*>& list)
{
    const std::vector<vn_Object*> objects = list;
    for (vn_Object* o : objects)
        if (o) RestoreObject(scene, o);
}

void Release(CSceneMgr* scene, const std::vector<vn_Object*>* list, bool deviceStays)
{
    if (!scene) return;
    if (!list)
    {
        qk_StashMaterialEffects(scene);
        list = &scene->Objects();
    }
    qk_ReleaseSceneBuffers(scene);
    ReleaseList(scene, *list, deviceStays);
}
} // namespace

void qk_ReleaseSceneBuffers(CSceneMgr* scene)
{
    if (!scene) return;
    for (int i = 0; i < 2; ++i)
        if (IDirect3DVertexBuffer9** slot = scene->CanvasVertexBuffer(i)) VN_SAFE_RELEASE(*slot);
    for (int i = 0; i < 3; ++i)
        if (IDirect3DVertexBuffer9** slot = scene->DebugVertexBuffer(i)) VN_SAFE_RELEASE(*slot);
    VN_SAFE_RELEASE(scene->markerBuffer);
    scene->screenText.reset();
    scene->DropProgressText();
    scene->ReleaseViewTextures();
}

void qk_ReleaseDeviceResources(CSceneMgr* scene, const std::vector<vn_Object*>* list)
{
    Release(scene, list, false);
}

void qk_ReleaseDeviceResourcesForReset(CSceneMgr* scene, const std::vector<vn_Object*>* list)
{
    Release(scene, list, true);
}

void qk_RestoreDeviceResources(CSceneMgr* scene, const std::vector<vn_Object*>* list)
{
    if (!scene) return;
    if (!list)
    {
        qk_RestoreMaterialEffects(scene);
        list = &scene->Objects();
    }
    RestoreList(scene, *list);
}

bool qk_RebuildIfLightMapped(vn_Object* object)
{
    if (!object) return false;
    for (const auto& a : object->alterations)
        if (a && (a->kind == VN_ALT_LIGHT_MAP || a->kind == VN_ALT_SHADOW_VERTEX))
            return object->RebuildGeometry(-1, true, 1.0f);
    return false;
}

void qk_UpdateAllLightMaps(CSceneMgr* scene, bool rebuild, const std::vector<vn_Object*>* list)
{
    if (!scene) return;
    if (!list) list = &scene->Objects();
    const std::vector<vn_Object*> objects = *list;
    for (vn_Object* o : objects)
    {
        if (!o) continue;
        if (rebuild)
            qk_RebuildIfLightMapped(o);
        else
            o->ReleaseLightMap();
        qk_UpdateAllLightMaps(scene, rebuild, &o->children);
    }
}
