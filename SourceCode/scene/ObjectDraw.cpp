// ObjectDraw.cpp - drawing one object and its children into a view: which objects are drawn,
// the world transform composed from the object's matrices, its own display settings, distance
// and frustum culling, the dispatch by kind and storage, shadows, children, and the restore.
//
// Everything the draw changes on the device or in the scene (world, normal normalisation,
// display settings, depth bias, override material, face winding, template matrices, blend
// matrices) is put back by scope guards, so every return path leaves the device as it was.
#include <algorithm>
#include <cmath>

#include "collision/LinearTests.h"
#include "collision/SphereContacts.h"
#include "foundation/Projection.h"
#include "scene/DrawContext.h"
#include "scene/KindTable.h"
#include "scene/ObjectDraw.h"
#include "scene/ParticleSystem.h"
#include "scene/SceneMgr.h"
#include "scene/Shadows.h"

namespace
{
// Nesting beyond this is a damaged tree (a cycle the tree checks missed); drawing stops there.
constexpr int kMaxDrawDepth = 256;
constexpr int kShadowAlteration = 48;

bool InsideArray(const vn_Object* object)
{
    int depth = 0;
    for (const vn_Object* p = object->parent; p && depth < kMaxDrawDepth; p = p->parent, ++depth)
        if (qk_KindHas(p->kind, VN_KT_ARRAY) || p->kind == VN_OBJ_PATH) return true;
    return false;
}

// An emitter whose particles keep to the world (its particle state's reserved option) draws its
// children without its own animation.
void UndoEmitterAnimation(const vn_Object* o, D3DXMATRIX* world)
{
    if (!qk_KindHas(o->kind, VN_KT_PARTICLES) || !(o->flags & VN_OF_VISIBLE) || !o->animMatrix) return;
    const auto* state = dynamic_cast<const vn_ParticleSystem*>(o->kindData.get());
    if (!state || !state->reserved) return;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, o->animMatrix.get())) return;
    D3DXMatrixMultiply(world, world, &inverse);
}

void RunBehaviours(vn_Object* object)
{
    qk_FrameObserver().EvaluateAnimations(object);
}

bool ParamBoolByName(const vn_Object* object, const char* name)
{
    const vn_Param* p = object->params ? object->params->FindParam(name) : nullptr;
    return p && p->value.b != 0;
}

// What one draw changed, put back when the draw ends, whichever way it ends.
struct DrawRestore
{
    CSceneMgr* scene;
    IDirect3DDevice9* device;
    int view;
    D3DXMATRIX savedWorld;
    bool worldSet = false;
    bool normalizeSet = false;
    uint8_t savedNormalize = 0;
    bool viewStates = false;
    bool depthBias = false;
    bool overrideSet = false;
    vn_Material* savedOverride = nullptr;
    bool blending = false;
    vn_Object* object = nullptr;
    bool* normalizeFailed = nullptr;

    ~DrawRestore()
    {
        if (depthBias) qk_SetViewProjection(0.0f, view);
        if (viewStates) scene->ApplyViewRenderStates(view);
        if (overrideSet) scene->overrideMaterial = savedOverride;
        if (worldSet) scene->SetWorldTransform(savedWorld);
        if (normalizeSet)
        {
            scene->normalizeNormalsState = savedNormalize;
            if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_NORMALIZENORMALS, savedNormalize)) &&
                normalizeFailed)
                *normalizeFailed = true;
        }
        if (blending)
        {
            D3DXMATRIX identity;
            D3DXMatrixIdentity(&identity);
            if (object->blendMatrices)
                for (int i = 0; i < 5; ++i)
                    VN_DRAW_CHECK(device->SetTransform(D3DTS_WORLDMATRIX(i), &identity));
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_VERTEXBLEND, 0));
        }
    }
};

// A Reference's template drawn with the Reference's distances and, outside arrays and paths,
// without its own moving matrices; all put back afterwards.
struct TemplateLoan
{
    vn_Object* source = nullptr;
    float far = 0.0f, near = 0.0f;
    vn_MatrixPtr anim, phys;
    bool matricesTaken = false;

    TemplateLoan(vn_Object* reference, vn_Object* templ) : source(templ)
    {
        far = templ->farDistance;
        near = templ->nearDistance;
        templ->farDistance = reference->farDistance;
        templ->nearDistance = reference->nearDistance;
        const vn_Object* holder = reference->parent;
        const bool placed = holder && (qk_KindHas(holder->kind, VN_KT_ARRAY) || holder->kind == VN_OBJ_PATH);
        if ((templ->animMatrix || templ->physMatrix) && !placed)
        {
            anim = std::move(templ->animMatrix);
            phys = std::move(templ->physMatrix);
            matricesTaken = true;
        }
    }
    ~TemplateLoan()
    {
        source->farDistance = far;
        source->nearDistance = near;
        if (matricesTaken)
        {
            source->animMatrix = std::move(anim);
            source->physMatrix = std::move(phys);
        }
    }
    TemplateLoan(const TemplateLoan&) = delete;
    TemplateLoan& operator=(const TemplateLoan&) = delete;
};

// A mirrored Reference's template turns its faces for the children's draw and back after.
struct WindingFlip
{
    vn_Object* target;
    explicit WindingFlip(vn_Object* t) : target(t)
    {
        if (target) target->FlipFaceWinding();
    }
    ~WindingFlip()
    {
        if (target) target->FlipFaceWinding();
    }
    WindingFlip(const WindingFlip&) = delete;
    WindingFlip& operator=(const WindingFlip&) = delete;
};

thread_local int t_drawDepth = 0;
struct DepthScope
{
    DepthScope() { ++t_drawDepth; }
    ~DepthScope() { --t_drawDepth; }
};
} // namespace

bool qk_ObjectOutsideDistance(vn_Object* object, const vn_View& v)
{
    if (!v.DistanceCull || qk_KindHas(object->kind, VN_KT_SCREEN) || object->farDistance == 0.0f)
        return false;
    if (!(object->farDistance < v.frustum.depthRangeSquared || object->nearDistance != 0.0f)) return false;
    D3DXVECTOR3 point = object->pivotOffset;
    point += object->kind == VN_OBJ_BONE ? object->basePoint : (object->boxMin + object->boxMax) * 0.5f;
    if (object->kind != VN_OBJ_REFERENCE && object->scene)
        D3DXVec3TransformCoord(&point, &point, &object->scene->WorldMatrix());
    const D3DXVECTOR3 d = point - v.Eye;
    const float squared = D3DXVec3LengthSq(&d);
    return squared >= object->farDistance || squared < object->nearDistance;
}

bool qk_ApplyObjectVars(IDirect3DDevice9* device, const vn_ObjectVars& ov)
{
    if (ov.FillMode && !VN_DRAW_CHECK(device->SetRenderState(D3DRS_FILLMODE, DWORD(ov.FillMode))))
        return false;
    if (ov.ShadeMode && !VN_DRAW_CHECK(device->SetRenderState(D3DRS_SHADEMODE, DWORD(ov.ShadeMode))))
        return false;
    if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, ov.Lighting))) return false;
    if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_AMBIENT, ov.AmbientColor))) return false;
    if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_SPECULARENABLE, ov.SpecHighlights))) return false;
    if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_LOCALVIEWER, ov.CamSpecHighlights))) return false;
    if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_DITHERENABLE, ov.Dithering))) return false;
    if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_FOGENABLE, ov.FogEnabled))) return false;
    return ov.ZBuffer || VN_DRAW_CHECK(device->SetRenderState(D3DRS_ZENABLE, FALSE));
}

namespace
{
// How an object's own drawing ended: drawn (its children follow), culled (nor are its children
// drawn) or failed.
enum class OwnDraw
{
    kDrawn,
    kCulled,
    kFailed,
};

// The object's own geometry in the view: distance and frustum culling, its display settings,
// depth bias and vertex blending (each undone by the restore), the geometry and its shadows.
OwnDraw DrawOwnGeometry(vn_Object* o, int view, bool force, DrawRestore& restore)
{
    CSceneMgr* s = o->scene;
    IDirect3DDevice9* device = restore.device;
    vn_View& v = s->View(view);
    // 6. Distance culling hides the children too.
    if (qk_ObjectOutsideDistance(o, v)) return OwnDraw::kCulled;
    // 7. Frustum culling.
    if (v.FrustumCull && !force && !qk_KindHas(o->kind, VN_KT_NO_FRUSTUM_CULL) && !InsideArray(o) &&
        !(o->objectVars && o->objectVars->NeverCull) && !o->IsInViewFrustum(view))
        return OwnDraw::kCulled;
    // 8. The object's own display settings.
    bool lighting = v.Lighting != 0;
    if (o->objectVars)
    {
        restore.viewStates = true;
        if (!qk_ApplyObjectVars(device, *o->objectVars)) return OwnDraw::kFailed;
        lighting = o->objectVars->Lighting != 0;
    }
    // 9. Depth bias moves the projection's far plane out.
    if (o->DepthBias() != 0)
    {
        qk_SetViewProjection(float(o->DepthBias()), view);
        restore.depthBias = true;
    }
    // 10. Vertex blending.
    if (o->flags & VN_OF_BLEND_WEIGHTS)
    {
        if (qk_SetupVertexBlending(o))
        {
            restore.blending = true;
            if (!restore.normalizeSet)
            {
                restore.savedNormalize = s->normalizeNormalsState;
                restore.normalizeSet = true;
                s->normalizeNormalsState = 1;
                if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE)))
                    return OwnDraw::kFailed;
            }
        }
    }
    // 11. By kind and storage.
    if (!qk_DrawObjectGeometry(o, view, lighting)) return OwnDraw::kFailed;
    ++s->frameStats.rendered;
    // 12. Shadows.
    if (o->flags & VN_OF_SHADOW)
        for (const auto& alteration : o->alterations)
            if (alteration && alteration->kind == kShadowAlteration)
                if (auto* shadow = dynamic_cast<vn_Shadow*>(alteration->kindData.get()))
                {
                    s->ResetRenderStates();
                    shadow->Draw(view);
                }
    return OwnDraw::kDrawn;
}

// The children in their order (sorted by depth when the object asks), past the template slots of
// the kinds that hold them; an array's references draw as instances.
void DrawChildren(vn_Object* o, int view, bool force, bool arrayInstance)
{
    vn_Object* source = o->kind == VN_OBJ_REFERENCE ? o->GetChild(0) : nullptr;
    WindingFlip flip(source && (o->flags & VN_OF_MIRRORED) ? source : nullptr);
    if (o->flags & (VN_OF_SORT_FRONT_TO_BACK | VN_OF_SORT_BACK_TO_FRONT))
    {
        if (o->flags & VN_OF_SORT_FRONT_TO_BACK) o->SortChildrenByDepth(1, view);
        if (o->flags & VN_OF_SORT_BACK_TO_FRONT) o->SortChildrenByDepth(2, view);
        if (o->childCentres)
        {
            // The sorted list is copied: a child's draw may drop it.
            std::vector<vn_Object*> order;
            for (const auto& entry : o->childCentres->entries)
                order.push_back(entry.object);
            for (vn_Object* child : order)
                if (child) child->Draw(view, force, arrayInstance);
        }
    }
    else
    {
        const bool hideBase = qk_KindHas(o->kind, VN_KT_ARRAY) && ParamBoolByName(o, "Hide Base Objects");
        for (size_t i = 0; i < o->children.size(); ++i)
        {
            vn_Object* child = o->children[i];
            if (!child) continue;
            bool instance = arrayInstance;
            switch (o->kind)
            {
            case VN_OBJ_LOFT:
            case VN_OBJ_PATH:
            case VN_OBJ_RANDOM_PLACEMENT:
            case VN_OBJ_PARTICLE_SYSTEM:
            case VN_OBJ_PLANE_PARTICLES:
            case VN_OBJ_FLOCK:
            case VN_OBJ_PROJECTILE:
                if (i < 2) continue;
                break;
            default: break;
            }
            if (qk_KindHas(o->kind, VN_KT_ARRAY))
            {
                if (child->kind == VN_OBJ_REFERENCE)
                    instance = true;
                else if (hideBase)
                    continue;
            }
            if (o->kind == VN_OBJ_REFERENCE && i == 0)
            {
                TemplateLoan loan(o, child);
                child->Draw(view, force, instance);
            }
            else
                child->Draw(view, force, instance);
            arrayInstance = false;
        }
    }
}
} // namespace

bool vn_Object::Draw(int view, bool force, bool arrayInstance)
{
    if (const std::optional<bool> observed = qk_FrameObserver().DrawObject(this, view, force))
        return *observed;
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!scene || !device || t_drawDepth >= kMaxDrawDepth) return true;
    DepthScope depthScope;
    CSceneMgr* s = scene;

    // 1. Physics may advance between the draws of two objects.
    s->StepPhysics();
    const bool running = qk_ScenePlaying();
    bool normalizeFailed = false;
    DrawRestore restore{s, device, view, s->WorldMatrix()};
    restore.object = this;
    restore.normalizeFailed = &normalizeFailed;
    D3DXMATRIX world = s->WorldMatrix();

    // 2. Kind and visibility.
    bool childrenOnly = false;
    if (qk_KindHas(kind, VN_KT_PARTICLES))
    {
        if (!running && !(flags & VN_OF_VISIBLE)) return true;
    }
    else
    {
        if (running && qk_KindHas(kind, VN_KT_HELPER)) return true;
        if (!(flags & VN_OF_VISIBLE) && kind != VN_OBJ_LIGHT && kind != VN_OBJ_CAMERA &&
            kind != VN_OBJ_JOINT && kind != VN_OBJ_BONE && !force)
        {
            if (!(qk_KindHas(kind, VN_KT_SCREEN) && running)) return true;
            RunBehaviours(this);
            if (!(flags & VN_OF_VISIBLE)) return true;
        }
        childrenOnly = running && (kind == VN_OBJ_BONE || kind == VN_OBJ_JOINT);
    }

    // 3, 4. The world rule (Bounds.cpp): local-transform mode, then the matrices of objects that
    // can move. Behaviours that run when drawn run first, so their matrices apply this draw.
    const bool overlay = s->overlayObject != 0 && s->overlayObject == serial;
    const bool moves = OwnMatricesApply(running);
    if (moves)
    {
        if (storedPoseMatrix && !running && kind != VN_OBJ_BONE) RunBehaviours(this);
        if (running && !overlay && !(arrayInstance && kind != VN_OBJ_REFERENCE) && !animations.empty() &&
            (flags & VN_OF_ANIMATE_WHEN_DRAWN))
            RunBehaviours(this);
    }
    const WorldStep step = ComposeWorldStep(world, running, skin != nullptr, arrayInstance);
    world = WorldStepMatrix(step);
    if (moves && running && !overlay && !(arrayInstance && kind != VN_OBJ_REFERENCE))
        UndoEmitterAnimation(this, &world);
    if (IsLocalTransform() && !moves)
    {
        s->SetWorldTransform(world);
        restore.worldSet = true;
    }
    if (moves)
    {
        if (kind == VN_OBJ_REFERENCE)
        {
            force = true;
            if (!materials.empty() && materials[0])
            {
                restore.overrideSet = true;
                restore.savedOverride = s->overrideMaterial;
                s->overrideMaterial = materials[0];
            }
        }
        if (running && !overlay && !(arrayInstance && kind != VN_OBJ_REFERENCE))
        {
            if (physMatrix)
            {
                SetAnimatedBoxRecursive(kind == VN_OBJ_REFERENCE ? *physMatrix : world);
                GrowParentAnimatedBounds();
            }
            // A kinematic collider follows the drawn object.
            if (geom && !body) UpdatePhysicsGeomPose(nullptr);
        }
        s->SetWorldTransform(world);
        restore.worldSet = true;
        restore.savedNormalize = s->normalizeNormalsState;
        restore.normalizeSet = true;
        s->normalizeNormalsState = 1;
        if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE))) return false;
    }

    // 5. Objects that show only their children.
    bool ownDraw = !childrenOnly;
    if (flags & (VN_OF_REBUILD_REQUEST | VN_OF_CHILDREN_ONLY)) ownDraw = false;
    if (ownDraw && (flags & VN_OF_OWN_OPACITY) && opacity == 0.0f)
    {
        if (qk_KindHas(kind, VN_KT_SCREEN) && !animations.empty() && running) RunBehaviours(this);
        ownDraw = false;
    }

    if (ownDraw)
    {
        const OwnDraw drawn = DrawOwnGeometry(this, view, force, restore);
        if (drawn == OwnDraw::kFailed) return false;
        if (drawn == OwnDraw::kCulled) return !normalizeFailed;
    }

    // 13. Children.
    if (!children.empty() && !(kind == VN_OBJ_BOOLEAN && !(flags & VN_OF_CHILDREN_ONLY)))
        DrawChildren(this, view, force, arrayInstance);
    return !normalizeFailed;
}

bool vn_Object::IsInViewFrustum(int view)
{
    if (!scene) return true;
    const vn_ViewFrustum& f = scene->View(view).frustum;
    const D3DXVECTOR3& lo = GetBoundsMin();
    const D3DXVECTOR3& hi = GetBoundsMax();
    D3DXVECTOR3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = D3DXVECTOR3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    // 1. Bounding spheres.
    const D3DXVECTOR3 centreBox = (lo + hi) * 0.5f;
    float point[3], depth = 0.0f, normal[3];
    if (!IntersectSphereSphere(&centreBox.x, radius, &f.sphereCentre.x, f.sphereRadius, point, &depth,
                               normal))
    {
        // The radius may be stale or 0; the box's own half-diagonal decides then.
        const D3DXVECTOR3 half = (hi - lo) * 0.5f;
        const float r = std::max(radius, D3DXVec3Length(&half));
        const D3DXVECTOR3 d = centreBox - f.sphereCentre;
        if (D3DXVec3Length(&d) > r + f.sphereRadius) return false;
    }
    // 2. Corner codes.
    int codes[8];
    int any = 0;
    for (int i = 0; i < 8; ++i)
    {
        int code = 0;
        for (int p = 0; p < 6; ++p)
            if (D3DXPlaneDotCoord(&f.planes[p], &c[i]) < 0.0f) code |= 1 << p;
        if (code == 0x3F) return true;
        codes[i] = code;
        any |= code;
    }
    // 3. Every corner outside the same planes as corner 0 (and no more).
    if (any == codes[0]) return false;
    // 4. Frustum edges through box faces.
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                         {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 4, 5, 1}};
    static constexpr int kFacePlanes[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4},
                                              {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};
    D3DXPLANE boxPlanes[6];
    float quads[6][12];
    for (int q = 0; q < 6; ++q)
    {
        D3DXPlaneFromPoints(&boxPlanes[q], &c[kFacePlanes[q][0]], &c[kFacePlanes[q][1]],
                            &c[kFacePlanes[q][2]]);
        for (int k = 0; k < 4; ++k)
        {
            quads[q][k * 3] = c[kFaces[q][k]].x;
            quads[q][k * 3 + 1] = c[kFaces[q][k]].y;
            quads[q][k * 3 + 2] = c[kFaces[q][k]].z;
        }
    }
    for (int e = 0; e < 12; ++e)
    {
        const float segment[6] = {f.edges[e][0].x, f.edges[e][0].y, f.edges[e][0].z,
                                  f.edges[e][1].x, f.edges[e][1].y, f.edges[e][1].z};
        for (int q = 0; q < 6; ++q)
            if (IntersectSegmentQuad(segment, quads[q], &boxPlanes[q].a)) return true;
    }
    // 5. Box edges through frustum faces.
    for (int a = 0; a < 8; ++a)
        for (int bit = 1; bit < 8; bit <<= 1)
        {
            if (a & bit) continue;
            const int b = a | bit;
            const float segment[6] = {c[a].x, c[a].y, c[a].z, c[b].x, c[b].y, c[b].z};
            for (int q = 0; q < 6; ++q)
            {
                float quad[12];
                for (int k = 0; k < 4; ++k)
                {
                    quad[k * 3] = f.faces[q][k].x;
                    quad[k * 3 + 1] = f.faces[q][k].y;
                    quad[k * 3 + 2] = f.faces[q][k].z;
                }
                if (IntersectSegmentQuad(segment, quad, &f.planes[q].a)) return true;
            }
        }
    // 6. The frustum inside the box.
    for (const D3DXPLANE& plane : boxPlanes)
        if (D3DXPlaneDotCoord(&plane, &f.corners[0]) < 0.0f) return false;
    return true;
}

void vn_Object::SortChildrenByDepth(int mode, int view)
{
    if (!scene) return;
    if (!childCentres)
    {
        childCentres = std::make_unique<vn_ChildCentres>();
        const bool hideBase = qk_KindHas(kind, VN_KT_ARRAY) && ParamBoolByName(this, "Hide Base Objects");
        for (vn_Object* child : children)
        {
            if (!child) continue;
            if (hideBase && child->kind != VN_OBJ_REFERENCE) continue;
            D3DXVECTOR3 centrePoint;
            child->GetPivotPoint(&centrePoint, 1, false);
            childCentres->entries.push_back({child, centrePoint});
        }
    }
    const vn_View& v = scene->View(view);
    const D3DXVECTOR3 direction = v.Target - v.Eye;
    auto key = [&](const vn_ChildCentres::Entry& e) { return D3DXVec3Dot(&e.centre, &direction); };
    auto& entries = childCentres->entries;
    if (mode == 1)
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const auto& a, const auto& b) { return key(a) < key(b); });
    else if (mode == 2)
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const auto& a, const auto& b) { return key(a) > key(b); });
}
