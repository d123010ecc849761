// RenderPass.cpp - drawing the scene into a view once per frame: the clear, the physics clock, the
// update pass, ScenePreDraw, the objects, the background loader; the fixed device states, the
// scene's lights and the headlight, the restore after a reset and the cross marker.
//
// The update and light lists are flat lists built on first use and dropped with the scene's
// other cached lists (InvalidateObjectLists), so a frame walks no tree to update or light.
#include <algorithm>
#include <cstdio>

#include "foundation/FramePhases.h"
#include "foundation/Projection.h"
#include "scene/DrawContext.h"
#include "scene/KindTable.h"
#include "scene/SceneMgr.h"
#include "scene/TextBlit.h"
#include "scene/ScenePlayer.h"

namespace
{
// The device's fixed-function light slots; lights beyond them are not shown.
constexpr int kDeviceLights = 8;
constexpr int kScenePreDrawEvent = 28;
constexpr int kCarControlsBehaviour = 44;
// Parameter positions of a Light object.
constexpr int kApplyDynamicParam = 2;

bool SetState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value, int line)
{
    return !qk_ReportDXError(device->SetRenderState(state, value), "SceneMgr", line);
}

bool HasCarControls(const vn_Object* object)
{
    for (const auto& animation : object->animations)
        if (animation && animation->kind == kCarControlsBehaviour && animation->params.Count() > 0)
            return true;
    return false;
}

// An object with behaviours: the list exists. Ours is a vector, so "has a list" is "has entries"
// or the particle kinds' state; both are what the update pass can run.
bool HasBehaviourList(const vn_Object* object)
{
    return !object->animations.empty();
}

void BuildUpdateList(std::vector<vn_Object*>& list, const std::vector<vn_Object*>& objects, int depth)
{
    if (depth > 256) return; // deeper trees are damaged; the draw has the same bound
    for (vn_Object* object : objects)
    {
        if (!object) continue;
        if (qk_KindHas(object->kind, VN_KT_PARTICLES) && object->kindData)
            list.push_back(object);
        else if (object->kind == VN_OBJ_2D_TEXT_BLIT)
            continue; // a text's children are never updated by the pass
        else if (HasBehaviourList(object))
        {
            if (HasCarControls(object))
                list.insert(list.begin(), object);
            else
                list.push_back(object);
        }
        BuildUpdateList(list, object->children, depth + 1);
    }
}

// Every object of the tree that the test picks, parents before their children.
template <class Test>
void CollectTree(std::vector<vn_Object*>& list, const std::vector<vn_Object*>& objects, int depth,
                 const Test& test)
{
    if (depth > 256) return;
    for (vn_Object* object : objects)
    {
        if (!object) continue;
        if (test(object)) list.push_back(object);
        CollectTree(list, object->children, depth + 1, test);
    }
}

bool ParamBool(const vn_Object* object, int index)
{
    const vn_Param* p = object->params ? object->params->GetItem(index) : nullptr;
    return p && p->value.b != 0;
}
// An object's evaluation starts with its matrices, its animated box and its behaviours, each in
// a heap block of its own: the update pass starts their loads an object ahead (and the object's
// own record two ahead), so their cache misses overlap the work of the object before.
void PrefetchRecord(const vn_Object* o)
{
    __builtin_prefetch(&o->animations);
    __builtin_prefetch(&o->placeMatrix);
    __builtin_prefetch(&o->animBoxMin);
}

void PrefetchEvaluation(const vn_Object* o)
{
    __builtin_prefetch(o->placeMatrix.get());
    __builtin_prefetch(o->animMatrix.get());
    __builtin_prefetch(o->prevAnimMatrix.get());
    __builtin_prefetch(o->animBoxMin.get());
    __builtin_prefetch(o->animBoxMax.get());
    const auto& list = o->animations;
    __builtin_prefetch(list.data());
    for (size_t k = 0; k < list.size() && k < 4; ++k)
        __builtin_prefetch(list[k].get());
}
} // namespace

std::vector<vn_Object*>* CSceneMgr::UpdateList()
{
    auto& list = cachedLists[VN_LIST_UPDATE];
    if (!list)
    {
        list = std::make_unique<std::vector<vn_Object*>>();
        BuildUpdateList(*list, objects, 0);
    }
    return list.get();
}

std::vector<vn_Object*>* CSceneMgr::LightList()
{
    auto& list = cachedLists[VN_LIST_LIGHTS];
    if (!list)
    {
        list = std::make_unique<std::vector<vn_Object*>>();
        CollectTree(*list, objects, 0,
                    [](const vn_Object* o)
                    { return o->kind == VN_OBJ_LIGHT && dynamic_cast<vn_LightRecord*>(o->kindData.get()); });
    }
    return list.get();
}

std::vector<vn_Object*>* CSceneMgr::GroundList()
{
    auto& list = cachedLists[VN_LIST_GROUND];
    if (!list) CollectObjectsWithFlags(VN_OF_GROUND, &list);
    return list.get();
}

bool CSceneMgr::RenderView(int view, bool skipUpdates)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return false;
    vn_ScenePlayer& player = qk_ScenePlayer();
    // A stage's image is being replaced on the worker: the frame would draw a half-made texture.
    if (backgroundLoading) return true;
    vn_View& v = View(view);
    if (!skipUpdates)
    {
        const bool depth = v.ZBufferMode == D3DZB_TRUE || v.ZBufferMode == D3DZB_USEW;
        DWORD flags = v.ClearBack ? D3DCLEAR_TARGET : 0;
        if (depth) flags |= D3DCLEAR_ZBUFFER | (qk_ScenePlayerFlag("StencilBuffer") ? D3DCLEAR_STENCIL : 0);
        if (flags) qk_ReportDXError(device->Clear(0, nullptr, flags, v.BackColor, 1.0f, 0), "SceneMgr", 9450);
    }
    if (objects.empty()) return true;
    SetViewLights(view, nullptr);
    const bool running = player.PlayState() == VN_PLAY_RUNNING;
    if (!skipUpdates)
    {
        StepPhysics();
        if (running)
        {
            m_updatePassRunning = true;
            RunUpdatePass();
            m_updatePassRunning = false;
        }
    }
    if (running && !player.Paused())
    {
        player.FireSceneEvent(kScenePreDrawEvent, nullptr, nullptr);
        player.PlugInsScenePreDraw(int(player.FrameStep()));
    }
    {
        // Deletions asked for by behaviours met while drawing wait for the end of the pass.
        WalkGuard walk(this);
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]) objects[i]->Draw(view, false, false);
    }
    if (!skipUpdates)
    {
        StepBackgroundLoader();
        if (!backgroundImageQueue.empty())
        {
            char text[48];
            std::snprintf(text, sizeof text, "Left to load: %i", int(backgroundImageQueue.size()));
            vn_TextBlit::DrawScreenText(this, text, int(v.viewport.Width) - 5, 5, 0xFFFFFFFF, VN_TEXT_RIGHT);
        }
    }
    return true;
}

void CSceneMgr::RunUpdatePass()
{
    vn_FrameObserver& observer = qk_FrameObserver();
    vn_SceneParticles& particles = qk_SceneParticles();
    std::vector<vn_Object*>* list = UpdateList();
    const uint64_t generation = listGeneration;
    WalkGuard walk(this);
    // One reading of the thread's CPU clock for the pass, not two readings an object.
    vn_PhaseScope timed(VN_PHASE_BEHAVIOURS);
    for (size_t i = 0; i < list->size(); ++i)
    {
        if (i + 2 < list->size() && (*list)[i + 2]) PrefetchRecord((*list)[i + 2]);
        if (i + 1 < list->size() && (*list)[i + 1]) PrefetchEvaluation((*list)[i + 1]);
        vn_Object* object = (*list)[i];
        if (!object || (object->flags & VN_OF_ANIMATE_WHEN_DRAWN)) continue;
        if (HasBehaviourList(object)) observer.EvaluateAnimations(object);
        // A behaviour that created or deleted objects dropped the list: touch nothing more of it.
        if (generation != listGeneration) return;
        if (qk_KindHas(object->kind, VN_KT_PARTICLES) && object->kindData)
        {
            particles.UpdateParticles(object);
            if (generation != listGeneration) return;
        }
    }
}

void CSceneMgr::ApplySceneLights(int* counter)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device || !counter) return;
    for (vn_Object* object : *LightList())
    {
        if (!(object->flags & VN_OF_VISIBLE)) continue;
        if (!object->params || object->params->Count() < 3 || !ParamBool(object, kApplyDynamicParam))
            continue;
        auto* record = dynamic_cast<vn_LightRecord*>(object->kindData.get());
        if (!record) continue;
        if (*counter >= kDeviceLights)
        {
            static bool logged = false;
            qk_SceneLogOnce(logged, "More than 8 dynamic lights are visible; the device shows the first 8");
            return;
        }
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        object->ApplyAnimatedTransforms(&m, nullptr);
        D3DLIGHT9 light = record->light;
        D3DXVECTOR3 position(light.Position.x, light.Position.y, light.Position.z);
        D3DXVECTOR3 direction(light.Direction.x, light.Direction.y, light.Direction.z);
        D3DXVec3TransformCoord(&position, &position, &m);
        D3DXVec3TransformNormal(&direction, &direction, &m);
        light.Position = {position.x, position.y, position.z};
        light.Direction = {direction.x, direction.y, direction.z};
        qk_ReportDXError(device->SetLight(DWORD(*counter), &light), "SceneMgr", 9745);
        qk_ReportDXError(device->LightEnable(DWORD(*counter), TRUE), "SceneMgr", 9746);
        ++*counter;
        ++deviceLightsSet;
        ++deviceLightsEnabled;
    }
}

bool CSceneMgr::DisableLights()
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (device)
        for (int i = 0; i < deviceLightsSet; ++i)
            qk_ReportDXError(device->LightEnable(DWORD(i), FALSE), "SceneMgr", 9811);
    deviceLightsSet = 0;
    deviceLightsEnabled = 0;
    return true;
}

bool CSceneMgr::SetViewLights(int view, const D3DXVECTOR3* direction)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return false;
    DisableLights();
    const vn_View& v = View(view);
    if (!v.DefLighting && !direction)
    {
        int counter = 0;
        ApplySceneLights(&counter);
        if (counter > 0) return true;
    }
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 0};
    light.Specular = {0.5f, 0.5f, 0.5f, 0};
    D3DXVECTOR3 d = direction ? *direction : v.Target - v.Eye;
    // An eye on its target has no direction: the headlight then looks down the view's up axis.
    if (D3DXVec3LengthSq(&d) == 0.0f) d = -v.Up;
    if (D3DXVec3LengthSq(&d) == 0.0f) d = D3DXVECTOR3(0, 0, -1);
    D3DXVec3Normalize(&d, &d);
    light.Direction = {d.x, d.y, d.z};
    light.Range = v.MaxZPlane - v.MinZPlane;
    qk_ReportDXError(device->SetLight(0, &light), "SceneMgr", 9863);
    qk_ReportDXError(device->LightEnable(0, TRUE), "SceneMgr", 9864);
    return true;
}

void CSceneMgr::InitDeviceRenderStates()
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return;
    struct Fixed
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
        int line;
    };
    static constexpr Fixed kFirst[] = {
        {D3DRS_COLORVERTEX, TRUE, 32},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, 33},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2, 34},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1, 35},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL, 37},
        {D3DRS_CLIPPING, TRUE, 39},
        {D3DRS_ALPHABLENDENABLE, FALSE, 42},
        {D3DRS_ALPHATESTENABLE, FALSE, 43},
        {D3DRS_ALPHAREF, 1, 44},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL, 45},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD, 46},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, 47},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, 48},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF, 49},
        {D3DRS_CULLMODE, D3DCULL_CW, 52},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, 53},
    };
    for (const Fixed& f : kFirst)
        SetState(device, f.state, f.value, f.line);
    qk_SetViewProjection(0.0f, currentView);
    normalizeNormalsState = 0;
    SetState(device, D3DRS_NORMALIZENORMALS, FALSE, 55);
    SetState(device, D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE, 57);
    SetState(device, D3DRS_COLORWRITEENABLE, 15, 58);
    device->SetSoftwareVertexProcessing(FALSE);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE), "SceneMgr", 64);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE), "SceneMgr", 65);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), "SceneMgr", 66);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT), "SceneMgr", 67);
    ApplyViewRenderStates(currentView);
}

void CSceneMgr::RestoreDeviceState()
{
    if (!qk_SceneDevice()) return;
    SetupViewTransforms(currentView);
    SetWorldTransform(View(-1).projectionWorld);
    ResetViewports();
    InitDeviceRenderStates();
}

bool CSceneMgr::DrawCrossMarker(int view, const D3DXVECTOR3& point, int size, D3DCOLOR colour,
                                const char* label)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (!device) return false;
    ResetRenderStates();
    if (qk_ReportDXError(device->SetRenderState(D3DRS_LIGHTING, FALSE), "SceneMgr", 749)) return false;
    const float s = GetWorldSizeOfPixels(view, &point, size / 6);
    if (!markerBuffer && player.DeviceCreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0, &markerBuffer) != D3D_OK)
    {
        markerBuffer = nullptr;
        return false;
    }
    struct MarkerVertex
    {
        float x, y, z;
        D3DCOLOR colour;
    };
    static_assert(sizeof(MarkerVertex) * 6 == 96);
    void* data = nullptr;
    if (qk_ReportDXError(markerBuffer->Lock(0, 96, &data, 0), "SceneMgr", 764)) return false;
    MarkerVertex v[6];
    for (MarkerVertex& m : v)
        m = {point.x, point.y, point.z, colour};
    v[0].x += s;
    v[1].x -= s;
    v[2].y += s;
    v[3].y -= s;
    v[4].z += s;
    v[5].z -= s;
    std::copy(v, v + 6, static_cast<MarkerVertex*>(data));
    qk_ReportDXError(markerBuffer->Unlock(), "SceneMgr", 779);
    player.DeviceSetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    player.DeviceSetStreamSource(markerBuffer, sizeof(MarkerVertex));
    qk_ReportDXError(device->DrawPrimitive(D3DPT_LINELIST, 0, 3), "SceneMgr", 784);
    if (label && *label)
    {
        int x = 0, y = 0;
        WorldToScreen(&x, &y, &point, view, false);
        vn_TextBlit::DrawScreenText(this, label, x, y, 0xFF000000 | colour, VN_TEXT_CENTRED);
    }
    return !qk_ReportDXError(device->SetRenderState(D3DRS_LIGHTING, View(view).Lighting), "SceneMgr", 794);
}
