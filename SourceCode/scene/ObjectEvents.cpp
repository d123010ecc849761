// ObjectEvents.cpp - the object side of behaviours: event dispatch (Lisp handlers, plug-ins,
// ancestors, behaviours by name), one frame of evaluation with the collision query, resets,
// group time and the behaviour list operations.
//
// Lisp handlers, plug-ins and behaviours run inside these walks and may delete the object, its
// behaviours or the whole scene. Every walk holds the scene's walk guard (deletions wait for its
// end), walks a list of behaviour handles taken before the first callback, and asks after each
// callback whether the object and the next behaviour are still there.
#include "scene/ObjectEvents.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/ScenePhysics.h"
#include "scene/SceneSeams.h"
#include "win32/Names.h"

namespace
{
constexpr float kNoGroupTime = FLT_MAX;
constexpr int kPlayRunning = 0;
const char* const kAllBehaviours = "<all>";

std::vector<uint64_t> BehaviourHandles(const vn_Object* object)
{
    std::vector<uint64_t> handles;
    handles.reserve(object->animations.size());
    for (const std::unique_ptr<vn_Animation>& animation : object->animations)
        if (animation) handles.push_back(animation->serial);
    return handles;
}

bool Alive(uint64_t objectSerial)
{
    return qk_ObjectFromHandle(objectSerial) != nullptr;
}

// The behaviour of a handle, while it is still in this object's list.
vn_Animation* LiveBehaviour(const vn_Object* object, uint64_t serial)
{
    vn_Animation* animation = qk_AnimationFromHandle(serial);
    if (!animation) return nullptr;
    for (const std::unique_ptr<vn_Animation>& held : object->animations)
        if (held.get() == animation) return animation;
    return nullptr;
}

// A name given to the dispatch selects a behaviour: display names of at most two characters
// that read as a number other than -1 are positions as well as names.
bool NameSelects(const std::string& display, const char* wanted, int position)
{
    if (display.size() <= 2)
    {
        const long number = std::strtol(display.c_str(), nullptr, 10);
        if (number != -1 && number != position) return false;
    }
    return pl_CompareNoCase(display.c_str(), wanted) == 0;
}

bool HasSceneEvent(int event)
{
    vn_ScenePlayer* player = qk_ScenePlayer();
    if (!player) return false;
    vn_FileBuffer** slot = player->SceneEventCode(event);
    return slot && *slot;
}

// Runs a hit's handlers and plug-ins; false when one of them ended the hit.
bool RunHitHandlers(vn_Object* object, vn_Object* hitter)
{
    vn_ScenePlayer* player = qk_ScenePlayer();
    if (!player) return true;
    const uint64_t self = object->serial;
    const bool sceneHandler = HasSceneEvent(kSceneEventObjectColis);
    if (object->onColis || sceneHandler)
    {
        player->SetLispVariable("vObject", object->Name());
        player->SetLispVariable("vHitByObject", hitter ? hitter->Name() : "");
    }
    if (sceneHandler && !player->FireSceneEvent(kSceneEventObjectColis, nullptr, object->Name()))
        return false;
    if (!Alive(self)) return false;
    if (object->onColis && !player->FireSceneEvent(kSceneEventObjectColis, object->onColis, object->Name()))
        return false;
    if (!Alive(self)) return false;
    if (!player->PlugInsObjectColis(object, hitter)) return false;
    return Alive(self);
}

bool IsEmitter(int kind)
{
    return kind == VN_OBJ_PARTICLE_SYSTEM || kind == VN_OBJ_PLANE_PARTICLES || kind == VN_OBJ_PROJECTILE;
}

const vn_KindDef* BehaviourKind(const vn_Animation& animation)
{
    if (!animation.scene || !animation.scene->kinds) return nullptr;
    if (animation.kind < 0 || animation.kind >= VN_BEHAVIOUR_KIND_COUNT) return nullptr;
    return animation.scene->kinds->AnimationKind(animation.kind);
}

bool BoolParam(const vn_Animation& animation, const char* name)
{
    const vn_Param* value = animation.params.FindParam(name);
    return value && value->value.b != 0;
}

// Whether a behaviour whose "Animation on?" is set asks for the collision test this frame.
bool WantsCollision(vn_Animation& animation)
{
    switch (animation.kind)
    {
    case VN_BEH_COLLISION_TRIGGER: return true;
    case VN_BEH_MOVE:
    case VN_BEH_SCALE:
    case VN_BEH_ROTATE:
    case VN_BEH_USER_MOVABLE:
    case VN_BEH_RIGID_BODY:
    case VN_BEH_OBJECT_KEY_MOVE:
        if (BoolParam(animation, "Trigger Collisions")) return true;
        break;
    default: break;
    }
    const vn_KindDef* definition = BehaviourKind(animation);
    if (!definition || !(definition->flags & 2)) return false;
    const vn_Param* activate = animation.params.GetItem(1);
    return activate && activate->value.i == 2;
}

void MultiplyInto(D3DXMATRIX& target, const D3DXMATRIX& by)
{
    D3DXMatrixMultiply(&target, &target, &by);
}
} // namespace

vn_BehaviourHooks& qk_BehaviourHooks()
{
    static vn_BehaviourHooks hooks;
    return hooks;
}

// ---- Events

void vn_Object::DispatchEvent(int event, const char* behaviourName, vn_Object* hitter, vn_Animation* skip)
{
    if (!scene) return;
    CSceneMgr::NestingScope nesting(scene, scene->eventNesting);
    if (scene->eventNesting > kMaxEventNesting) return;
    CSceneMgr::WalkGuard walk(scene);
    const uint64_t self = serial;

    if (event == VN_EVENT_PICK && (flags & VN_OF_INVENTORY))
    {
        flags &= ~uint32_t(VN_OF_VISIBLE);
        scene->SelectInventoryObject(this);
    }
    if (event == VN_EVENT_HIT)
    {
        if (!hitter && scene->collisionMoverIsHitter && scene->collisionMover)
            hitter = qk_ObjectFromHandle(scene->collisionMover);
        const uint64_t hitterSerial = qk_HandleOf(hitter);
        if (!RunHitHandlers(this, hitter)) return;
        if (hitter && !qk_ObjectFromHandle(hitterSerial)) hitter = nullptr;
        // Each ancestor once, nearest first: the parent's own dispatch passes it further.
        if (parent) parent->DispatchEvent(VN_EVENT_HIT, behaviourName, hitter, nullptr);
        if (!Alive(self)) return;
        if (hitter && !qk_ObjectFromHandle(hitterSerial)) hitter = nullptr;
    }

    if (animations.empty()) return;
    const vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    const bool everyBehaviour =
        !behaviourName || !*behaviourName || std::strcmp(behaviourName, kAllBehaviours) == 0;
    bool rebuild = false;
    int position = 0;
    const uint64_t skipSerial = skip ? skip->serial : 0;
    const uint64_t hitterSerial = qk_HandleOf(hitter);
    for (uint64_t handle : BehaviourHandles(this))
    {
        if (!Alive(self)) return;
        vn_Animation* animation = LiveBehaviour(this, handle);
        if (!animation) continue;
        if (skipSerial && handle == skipSerial) continue;
        const int here = position++;
        if (!everyBehaviour && !NameSelects(animation->GetDisplayName(), behaviourName, here)) continue;
        if (hitter && !qk_ObjectFromHandle(hitterSerial)) hitter = nullptr;
        if (hooks.handleEvent) hooks.handleEvent(animation, event, rebuild, this, hitter);
    }
    if (rebuild && Alive(self)) RebuildGeometry(-1, true, 1.0f);
}

// ---- One frame

bool vn_Object::EvaluateAnimations(bool rebuilt)
{
    if (animations.empty()) return false;
    CSceneMgr::WalkGuard walk(scene);
    const uint64_t self = serial;
    SetGroupTimeHeld(false);

    // The composed transform before the behaviours run, to tell whether they moved the object.
    D3DXMATRIX before;
    D3DXMatrixIdentity(&before);
    if (IsLocalTransform())
    {
        if (animMatrix)
        {
            D3DXMATRIX hierarchy, chain;
            GetHierarchyMatrix(&hierarchy);
            D3DXMatrixIdentity(&chain);
            AppendAnimatedTransforms(&chain, nullptr);
            D3DXMATRIX inverse;
            if (!D3DXMatrixInverse(&inverse, nullptr, &hierarchy)) D3DXMatrixIdentity(&inverse);
            D3DXMatrixMultiply(&before, &inverse, &chain);
        }
    }
    else if (flags & VN_OF_POST_MULTIPLY)
        AppendAnimatedTransforms(&before, nullptr);
    else
        ApplyAnimatedTransforms(&before, nullptr);

    if (!animMatrix)
    {
        animMatrix = std::make_unique<D3DXMATRIX>();
        D3DXMatrixIdentity(animMatrix.get());
    }
    if (!prevAnimMatrix) prevAnimMatrix = std::make_unique<D3DXMATRIX>();
    *prevAnimMatrix = *animMatrix;
    D3DXMatrixIdentity(animMatrix.get());
    if (blendMatrices)
        for (D3DXMATRIX& m : blendMatrices->matrices)
            D3DXMatrixIdentity(&m);

    vn_ScenePlayer* player = qk_ScenePlayer();
    const bool running = player && player->PlayState() == kPlayRunning;
    const uint32_t now = player ? player->SceneClock() : 0;
    const vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    vn_AnimateFlags changes;
    bool needsCollision = false;
    bool walkEnded = false;
    for (uint64_t handle : BehaviourHandles(this))
    {
        if (!Alive(self)) return true;
        vn_Animation* animation = LiveBehaviour(this, handle);
        if (!animation || animation->params.Count() == 0 || animation->kind == VN_BEH_SEPARATOR) continue;
        if (!running && animation->kind != VN_BEH_KEY_TRANSFORM) continue;
        if (animation->Hold)
            animation->LastClock = now;
        else
        {
            animation->params.m_Cursor = 0;
            const bool on = animation->params.ReadNextBool();
            const int kind = animation->kind;
            if (on || kind == VN_BEH_MOVE || kind == VN_BEH_SCALE || kind == VN_BEH_ROTATE ||
                kind == VN_BEH_RIGID_BODY)
            {
                const bool carryOn = hooks.animate ? hooks.animate(animation, changes, rebuilt, this) : true;
                if (!Alive(self)) return true;
                if (!carryOn)
                {
                    walkEnded = true;
                    break;
                }
                animation = LiveBehaviour(this, handle);
                if (!animation) continue;
            }
            if (on && WantsCollision(*animation)) needsCollision = true;
        }
        MultiplyInto(*animMatrix, animation->transform);
        if (animation->blendMatrices)
        {
            if (!blendMatrices) blendMatrices = std::make_unique<vn_BlendMatrices>();
            for (int i = 0; i < 5; ++i)
                MultiplyInto(blendMatrices->matrices[i], animation->blendMatrices->matrices[i]);
        }
    }
    if (walkEnded) return true;

    if (changes.rebuildMesh && !rebuilt) RebuildGeometry(-1, true, 1.0f);
    if (!Alive(self)) return true;
    bool moved = true;
    if (changes.rebuildMesh || changes.refreshBounds) moved = UpdateAnimatedBounds(nullptr, false, &before);
    if ((changes.rebuildMesh || changes.growParentBounds) && moved) GrowParentAnimatedBounds();
    if ((changes.refreshBounds || changes.moved) && parent && parent->kind == VN_OBJ_BOOLEAN)
        parent->RebuildGeometry(-1, true, 1.0f);
    if (!needsCollision || !Alive(self)) return true;

    vn_ScenePhysics* physics = scene ? scene->physics.get() : nullptr;
    vn_Object* hit = nullptr;
    if (physics)
    {
        scene->collisionMover = serial;
        scene->collisionMovingOnly = !changes.growParentBounds;
        hit = physics->FindCollidingObject(this, scene->collisionMovingOnly != 0);
        scene->collisionMovingOnly = 0;
        scene->collisionMover = 0;
    }
    if (!Alive(self)) return true;
    if (!hit)
    {
        inCollision = 0;
        return true;
    }
    // Hits are edge-triggered: one event when the contact begins.
    if (!inCollision)
    {
        inCollision = 1;
        DispatchEvent(VN_EVENT_HIT, nullptr, qk_ObjectFromHandle(scene->lastCollidingObject), nullptr);
    }
    return true;
}

// ---- Resets and group time

void vn_Object::ResetAnimations(const char* ownName, bool countersOnly, bool activate)
{
    CSceneMgr::WalkGuard walk(scene);
    const uint64_t self = serial;
    const bool hadMatrices = groupMatrix || physMatrix;
    bool recompute = hadMatrices;
    animMatrix.reset();
    prevAnimMatrix.reset();
    blendMatrices.reset();
    groupMatrix.reset();
    physMatrix.reset();
    inCollision = 0;
    groupTime = kNoGroupTime;

    const vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    bool rebuild = false;
    const bool every = !ownName || !*ownName;
    for (uint64_t handle : BehaviourHandles(this))
    {
        if (!Alive(self)) return;
        vn_Animation* animation = LiveBehaviour(this, handle);
        if (!animation) continue;
        if (!every && pl_CompareNoCase(animation->name.c_str(), ownName) != 0) continue;
        if (countersOnly)
        {
            animation->RepeatsDone = 0;
            continue;
        }
        if (hooks.reset)
            hooks.reset(animation, this, rebuild, recompute);
        else
        {
            animation->ClearRunState();
            D3DXMatrixIdentity(&animation->transform);
        }
        if (activate && Alive(self) && (animation = LiveBehaviour(this, handle)) && hooks.handleEvent)
            hooks.handleEvent(animation, VN_EVENT_START, rebuild, this, nullptr);
    }
    if (!Alive(self)) return;

    const bool screenKind = kind == VN_OBJ_SCREEN_BLIT || kind == VN_OBJ_2D_TEXT_BLIT;
    if (rebuild || screenKind)
    {
        const bool skipBounds = alterations.empty() && !screenKind && !recompute;
        if (skipBounds && scene) scene->skipBoundsUpdate = 1;
        RebuildGeometry(-1, true, 1.0f);
        if (scene) scene->skipBoundsUpdate = 0;
    }
    else if (recompute && scene)
    {
        scene->boundsUpdateObject = this;
        GetTopParent()->ComputeBounds(true);
        scene->boundsUpdateObject = nullptr;
    }
    if (IsEmitter(kind) && hooks.resetEmitter) hooks.resetEmitter(this, countersOnly);
}

bool vn_Object::SetGroupTime(float time, bool honourIgnore, bool clear)
{
    if (!clear && time == groupTime)
    {
        SetGroupTimeHeld(true);
        return true;
    }
    for (std::unique_ptr<vn_Animation>& animation : animations)
    {
        if (!animation || animation->kind != VN_BEH_KEY_TRANSFORM || !animation->keys) continue;
        if (honourIgnore && BoolParam(*animation, "Ignore Group Time?")) continue;
        animation->keys->groupTimeOverride = 1;
        animation->keys->groupTime = time;
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !IsTemplateChild(int(i))) children[i]->SetGroupTime(time, honourIgnore, clear);
    groupTime = clear ? kNoGroupTime : time;
    return true;
}

bool vn_Object::SetGroupTimeTree(float time, bool honourIgnore, bool clear)
{
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !IsTemplateChild(int(i))) children[i]->SetGroupTimeTree(time, honourIgnore, clear);
    if (!skin) return true;
    const std::vector<vn_Object*> bones = skin->bones;
    for (vn_Object* bone : bones)
    {
        if (!bone) continue;
        bone->SetGroupTime(time, honourIgnore, clear);
        bone->EvaluateAnimations(false);
        bone->ReleaseGroupTime();
    }
    return true;
}

// ---- The behaviour list

vn_Animation* vn_Object::AddAnimation(std::unique_ptr<vn_Animation> animation)
{
    if (!animation) return nullptr;
    if (kind == VN_OBJ_GROUP && animation->kind == VN_BEH_RIGID_BODY) D3DXMatrixIdentity(&local);
    animations.push_back(std::move(animation));
    return animations.back().get();
}

vn_Animation* vn_Object::AddNewAnimation(int newKind)
{
    auto animation = std::make_unique<vn_Animation>(scene);
    animation->SetKind(newKind);
    return AddAnimation(std::move(animation));
}

vn_Animation* vn_Object::FindAnimation(const char* displayName) const
{
    if (!displayName) return nullptr;
    for (const std::unique_ptr<vn_Animation>& animation : animations)
        if (animation && pl_CompareNoCase(animation->GetDisplayName().c_str(), displayName) == 0)
            return animation.get();
    return nullptr;
}

bool vn_Object::CopyAnimationsFrom(const vn_Object* source)
{
    if (!source || source->animations.empty()) return false;
    for (const std::unique_ptr<vn_Animation>& animation : source->animations)
    {
        const vn_KindDef* definition = animation ? BehaviourKind(*animation) : nullptr;
        if (!definition || !(definition->flags & 1)) continue;
        auto copy = std::make_unique<vn_Animation>(scene);
        copy->CopyFrom(*animation);
        copy->scene = scene;
        animations.push_back(std::move(copy));
    }
    return true;
}

bool vn_Object::RemoveAnimation(vn_Animation* animation)
{
    for (auto it = animations.begin(); it != animations.end(); ++it)
    {
        if (it->get() != animation) continue;
        std::unique_ptr<vn_Animation> taken = std::move(*it);
        animations.erase(it);
        if (scene && scene->WalksInProgress() > 0) scene->DeferAnimationDeletion(std::move(taken));
        return true;
    }
    return false;
}
