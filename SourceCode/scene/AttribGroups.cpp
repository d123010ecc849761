// AttribGroups.cpp - mesh objects with material slots or a light map, drawn attribute group by
// attribute group: each group's material with the stages that fit one pass and a lit chart's
// light map on the stage after them, the stages that did not fit in further blended passes, bump
// stages as one draw per bump light, two-sided subsets twice.
#include <algorithm>
#include <cmath>

#include "foundation/Projection.h"
#include "images/ImageMgr.h"
#include "scene/DrawContext.h"
#include "scene/LightMaps.h"
#include "scene/ObjectDraw.h"
#include "scene/SceneMgr.h"
#include "scene/Shaders.h"

namespace
{
constexpr int kApplyToBumpParam = 4;

bool ParamBool(const vn_Object* o, int index)
{
    const vn_Param* p = o->params ? o->params->GetItem(index) : nullptr;
    return p && p->value.b != 0;
}

// The blend factor of an extra pass: the smaller of the stage's percent and the material's
// opacity as a byte, in all four channels.
DWORD PassBlendFactor(float percent, float opacity)
{
    float v = std::min(percent, opacity) * 0.01f * 255.0f;
    if (!(v > 0.0f)) v = 0.0f; // NaN and negatives give no weight
    const DWORD byte = DWORD(std::min(v, 255.0f));
    return byte * 0x01010101u;
}

bool HasImageFormat(const vn_TextureStage& stage, int a, int b)
{
    return stage.image && (stage.image->format == a || stage.image->format == b);
}

// The stages after the first pass of a group, each as a blended repeat of the subset.
void DrawExtraStagePasses(vn_Object* o, vn_Material* material, int nextStage, uint32_t group, int view)
{
    CSceneMgr* s = o->scene;
    IDirect3DDevice9* device = qk_SceneDevice();
    const vn_View& v = s->View(view);
    constexpr int kArgb = 21, kA1rgb = 25;
    s->ResetRenderStates();
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
    auto blendByFactor = [&]
    {
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
    };
    for (size_t i = size_t(std::max(nextStage, 0)); i < material->stages.size(); ++i)
    {
        vn_TextureStage& stage = *material->stages[i];
        if (stage.imageName.empty()) continue;
        D3DMATERIAL9 deviceMaterial;
        material->GetDeviceMaterial(&deviceMaterial);
        const int kind = stage.kind;
        if (kind == VN_STAGE_BUMP)
        {
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA));
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_BOTHSRCALPHA));
        }
        if (kind == VN_STAGE_UNLIT_PASS || kind == VN_STAGE_GREY_PASS || kind == VN_STAGE_BUMP)
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, FALSE));
        else
            VN_DRAW_CHECK(device->SetMaterial(&deviceMaterial));
        int counter = 0;
        stage.Apply(&counter, material->opacity, view);
        if (!stage.image) continue;
        s->stagesInUse = counter;
        if (counter <= 7) VN_DRAW_CHECK(device->SetTexture(DWORD(counter), nullptr));
        const bool cutout = kind == VN_STAGE_NORMAL && HasImageFormat(stage, kArgb, kA1rgb);
        if (cutout)
        {
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE));
        }
        VN_DRAW_CHECK(
            device->SetRenderState(D3DRS_BLENDFACTOR, PassBlendFactor(stage.percent, material->opacity)));
        o->SetStageTexCoordIndex(&stage, int(group), int(i), 0);
        o->DrawSubsetBumped(group, kind == VN_STAGE_BUMP, material->twoSided != 0, view, nullptr);
        if (kind == VN_STAGE_UNLIT_PASS || kind == VN_STAGE_GREY_PASS)
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, v.Lighting));
        else if (kind == VN_STAGE_LIT_PASS || kind == VN_STAGE_BUMP)
        {
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, v.Lighting));
            blendByFactor();
            VN_DRAW_CHECK(device->SetVertexShader(nullptr));
        }
        else if (cutout)
            blendByFactor();
    }
    s->ResetRenderStates();
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_BLENDFACTOR, 0xFFFFFFFF));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE));
}

bool HasVertexColours(uint32_t fvf)
{
    return (fvf & (D3DFVF_DIFFUSE | D3DFVF_SPECULAR)) != 0;
}
} // namespace

bool vn_Object::DrawSubset(uint32_t attribute, bool twoSided)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device || !mesh) return true;
    VN_DRAW_CHECK(mesh->DrawSubset(attribute));
    if (twoSided)
    {
        // The back faces are drawn with the opposite culling; the cull mode that was set (a
        // mirror's counter-clockwise one included) comes back afterwards.
        DWORD cull = D3DCULL_CW;
        device->GetRenderState(D3DRS_CULLMODE, &cull);
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_CULLMODE, cull == D3DCULL_CCW ? D3DCULL_CW : D3DCULL_CCW));
        VN_DRAW_CHECK(mesh->DrawSubset(attribute));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_CULLMODE, cull));
    }
    return true;
}

bool vn_Object::DrawSubsetBumped(uint32_t attribute, bool bump, bool twoSided, int view, vn_Object* light)
{
    if (!bump) return DrawSubset(attribute, twoSided);
    if (!scene) return true;
    AddTangentFrame();
    qk_SetViewProjection(float(zBias + 1), view);
    vn_View& v = scene->View(view);
    D3DXMATRIX mine;
    D3DXMatrixIdentity(&mine);
    bool moved = false;
    ApplyAnimatedTransforms(&mine, &moved);
    D3DXVECTOR3 reference = pivotOffset + (kind == VN_OBJ_BONE ? basePoint : (boxMin + boxMax) * 0.5f);
    if (moved) D3DXVec3TransformCoord(&reference, &reference, &mine);
    auto drawWith = [&](D3DXVECTOR3 vector)
    {
        qk_SetLightingShaderConstants(&vector, &scene->WorldMatrix(), &v.viewMatrix,
                                      v.Perspective ? &v.perspectiveProjection : &v.orthoProjection);
        DrawSubset(attribute, twoSided);
    };
    bool any = false;
    auto drawLight = [&](vn_Object* lightObject)
    {
        auto* record = dynamic_cast<vn_LightRecord*>(lightObject->kindData.get());
        if (!record) return;
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        lightObject->ApplyAnimatedTransforms(&m, nullptr);
        D3DXVECTOR3 position(record->light.Position.x, record->light.Position.y, record->light.Position.z);
        D3DXVECTOR3 direction(record->light.Direction.x, record->light.Direction.y,
                              record->light.Direction.z);
        D3DXVec3TransformCoord(&position, &position, &m);
        D3DXVec3TransformNormal(&direction, &direction, &m);
        drawWith(record->light.Type == D3DLIGHT_POINT ? position - reference : -direction);
        any = true;
    };
    if (light)
        drawLight(light);
    else
        for (vn_Object* candidate : *scene->LightList())
            if ((candidate->flags & VN_OF_VISIBLE) && ParamBool(candidate, kApplyToBumpParam))
                drawLight(candidate);
    if (!any) drawWith(v.Eye - v.Target);
    qk_SetViewProjection(float(zBias), view);
    return true;
}

namespace
{
// The material of group i: with a light map, the default material while the view shows the
// maps, a lit chart's material from before the bake, else the slot after the charts; without
// one, the override or slot i.
vn_Material* GroupMaterial(const vn_Object* o, uint32_t i, int view)
{
    CSceneMgr* s = o->scene;
    const vn_LightMap* map = o->lightMap;
    auto slot = [o](uint32_t n) { return n < o->MaterialCount() ? o->materials[n] : nullptr; };
    if (!map) return s->overrideMaterial ? s->overrideMaterial : slot(i);
    if (s->View(view).ShowLightMaps) return s->defaultMaterial;
    if (i < uint32_t(std::max(map->chartCount, 0)))
    {
        // A chart without an image has no faces left; it takes the override like the others.
        if (!map->IsLitGroup(i) && s->overrideMaterial) return s->overrideMaterial;
        if (o->materials.empty()) return nullptr;
        const int before = i < map->materials.size() ? map->materials[i] : 0;
        return slot(before >= 0 && uint32_t(before) < o->MaterialCount() ? uint32_t(before) : 0);
    }
    return s->overrideMaterial ? s->overrideMaterial : slot(i - uint32_t(map->chartCount));
}
} // namespace

bool qk_DrawAttributeGroups(vn_Object* o, int view, bool drawLighting)
{
    CSceneMgr* s = o->scene;
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return true;
    // Without slots the override material covers the whole geometry as one group.
    const uint32_t groups = o->lightMap ? uint32_t(std::max(o->lightMap->subsetCount, 0))
                                        : std::max(o->MaterialCount(), s->overrideMaterial ? 1u : 0u);
    bool bump = false;
    for (uint32_t i = 0; i < groups; ++i)
    {
        vn_Material* material = GroupMaterial(o, i, view);
        if (material && material->opacity == 0.0f) continue;
        bool lighting = drawLighting;
        int nextStage = -1;
        if (material != s->CurrentMaterial() || (o->flags & VN_OF_OWN_OPACITY))
        {
            if (material)
            {
                const float opacity = material->opacity;
                if (o->flags & VN_OF_OWN_OPACITY) material->opacity = o->opacity;
                bool seen = false;
                material->Apply(material->effectFile.empty() ? &nextStage : nullptr, &seen, view);
                bump = bump || seen;
                material->opacity = opacity;
                s->NoteMaterialApplied(material);
            }
            else
                s->ResetRenderStates();
        }
        if (material) o->SetMaterialTexCoordIndices(material, int(i));
        const vn_LightMapStage mapStage = qk_BeginLightMapStage(o, i, &lighting);
        // A light map that replaces lighting keeps the group unlit.
        const bool mapReplacesLighting = mapStage.stage >= 0 && o->lightMap->noDynamicLights;
        if (!qk_SceneBegun())
        {
            qk_EndLightMapStage(o, mapStage, view);
            continue;
        }
        // A material's effect brackets the group: one draw per pass, or one fixed-function draw
        // when it cannot begin.
        vn_MaterialEffect* effect = material ? qk_MaterialEffectForDraw(material, s) : nullptr;
        UINT passes = 1;
        if (effect && !effect->Begin(&passes, material, view, o)) passes = 1;
        bool drawn = true;
        for (UINT pass = 0; pass < passes && drawn; ++pass)
        {
            if (effect) effect->BeginPass(pass);
            if (o->mesh)
            {
                if (!lighting && !mapReplacesLighting && material && !HasVertexColours(o->fvf) &&
                    material->stages.empty())
                {
                    VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, TRUE));
                    VN_DRAW_CHECK(o->mesh->DrawSubset(i));
                    VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, FALSE));
                }
                else
                {
                    o->DrawSubsetBumped(i, bump, material && material->twoSided, view, nullptr);
                    if (material && !material->HasEffect() && nextStage >= 0)
                        DrawExtraStagePasses(o, material, nextStage, i, view);
                }
            }
            else if (o->vertexBuffer)
                drawn = qk_DrawVertexBuffer(o, view, true);
        }
        if (effect) effect->End();
        qk_EndLightMapStage(o, mapStage, view);
        if (!drawn) return false;
    }
    return true;
}
