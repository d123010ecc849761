// ObjectEvents.cpp - the object side of behaviours: event dispatch (Lisp handlers, plug-ins,
// ancestors, behaviours by name), one frame of evaluation with the collision query, resets,
// group time and the behaviour list operations.
//
// Lisp handlers, plug-ins and behaviours run inside these walks and may delete the object, its
// behaviours or the whole scene. Every walk holds the scene's walk guard (deletions wait for its
// end), walks a list of behaviour handles taken before the first callback, and asks after each
// callback whether the object and the next behaviour are still there.
#include "scene/ObjectEvents.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/FramePhases.h"
#include "foundation/SeamSlot.h"
#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/KindTable.h"
#include "scene/Objects.h"
#include "scene/ParticleSystem.h"
#include "scene/SceneMgr.h"
#include "scene/PhysicsWorld.h"
#include "scene/ScenePhysics.h"
#include "scene/SceneSeams.h"
#include "win32/Names.h"

namespace
{
// Marks an object that has no group time. SetGroupTime compares with groupTime by equality, so
// after a reset or a clear an ordinary time differs from this value and is written to the keys
// again.
constexpr float kNoGroupTime = FLT_MAX;
// The PlayState value in which EvaluateAnimations runs all kinds of behaviour. In other states it
// runs key transforms and passes over the rest.
constexpr int kPlayRunning = 0;
const char* const kAllBehaviours = "<all>";

// The behaviours of an object as a walk found them before its first callback, with the scene's
// deletion count then: while nothing was deleted since, every entry is still what it was (the
// list only grows at its end in between), so the walk asks the handle tables only after a
// deletion. Most objects have a few behaviours: those are held without a heap allocation.
class BehaviourWalk
{
public:
    // The serial stands beside the pointer so that a deleted behaviour can be asked about by
    // number, without touching the memory the pointer names.
    struct Entry
    {
        uint64_t serial;
        vn_Animation* animation;
    };
    explicit BehaviourWalk(const vn_Object* object)
        : m_object(object), m_self(object->serial), m_seen(object->scene ? object->scene->deletionCount : 0)
    {
        // Up to eight behaviours fit in m_inline and a ninth moves the whole snapshot to m_heap.
        // m_data points at whichever is in use, possibly into this very instance, so a copied walk
        // would point into the other one; copying is deleted for that reason.
        const size_t count = object->animations.size();
        if (count > kInline) m_heap.resize(count);
        m_data = count > kInline ? m_heap.data() : m_inline;
        // Empty slots of the list are left out, so Count() can be smaller than the list and an
        // entry's index need not be its index in the list.
        for (const std::unique_ptr<vn_Animation>& animation : object->animations)
            if (animation) m_data[m_count++] = {animation->serial, animation.get()};
    }
    BehaviourWalk(const BehaviourWalk&) = delete;
    BehaviourWalk& operator=(const BehaviourWalk&) = delete;
    size_t Count() const { return m_count; }
    uint64_t Serial(size_t k) const { return m_data[k].serial; }
    // Whether the object is still there (not deleted or queued for deletion).
    bool ObjectAlive() const { return Unchanged() || qk_ObjectFromHandle(m_self) != nullptr; }
    // Entry k while it is still in the object's list, else null.
    vn_Animation* Live(size_t k) const
    {
        // Nothing was deleted since the snapshot, so the stored pointer is returned without a
        // handle lookup.
        if (Unchanged()) return m_data[k].animation;
        // Asked by serial first: after a deletion the stored pointer may no longer be used.
        vn_Animation* animation = qk_AnimationFromHandle(m_data[k].serial);
        if (!animation) return nullptr;
        const auto& list = m_object->animations;
        // Entry k usually still stands at index k. Erased or empty slots shift the later ones, so
        // a miss here falls back to searching the list, which also tells a behaviour that still
        // has a handle but has left this object.
        if (k < list.size() && list[k].get() == animation) return animation;
        for (const std::unique_ptr<vn_Animation>& held : list)
            if (held.get() == animation) return animation;
        return nullptr;
    }

private:
    // Reads m_object even when the object was deleted during the walk. This works because the
    // caller holds the scene's walk guard, which puts off the deletion itself; a BehaviourWalk
    // must therefore not outlive that guard.
    bool Unchanged() const { return !m_object->scene || m_object->scene->deletionCount == m_seen; }
    static constexpr size_t kInline = 8;
    const vn_Object* m_object;
    uint64_t m_self;
    uint64_t m_seen;
    Entry m_inline[kInline];
    std::vector<Entry> m_heap;
    Entry* m_data = nullptr;
    size_t m_count = 0;
};

bool Alive(uint64_t objectSerial)
{
    // Takes the serial, not the pointer, so it can be asked after a callback that may have deleted
    // the object. Callers save the serial before the first callback.
    return qk_ObjectFromHandle(objectSerial) != nullptr;
}

// A name given to the dispatch selects a behaviour: display names of at most two characters
// that read as a number other than -1 are positions as well as names.
bool NameSelects(const char* display, const char* wanted, int position)
{
    // The tests run from left to right and stop at the first terminator, so no character past the
    // end of a short name is read.
    if (!display[0] || !display[1] || !display[2])
    {
        const long number = std::strtol(display, nullptr, 10);
        // A behaviour displayed as "3" goes on to the name test at position 3 and is refused at
        // position 5, even when the wanted name is "3". The name "-1" is exempt and is compared as
        // plain text at any position.
        if (number != -1 && number != position) return false;
    }
    return pl_CompareNoCase(display, wanted) == 0;
}

// The name a dispatch selects by: an own name whose first letter differs once folded is ruled
// out before the full test.
struct WantedName
{
    // Keeps the caller's pointer, not a copy, and reads its first character at once: the name must
    // not be null and must stay valid as long as this value is used.
    explicit WantedName(const char* name)
        : text(name), first(pl_FoldCase(static_cast<unsigned char>(name[0])))
    {
    }
    bool Selects(const vn_Animation& animation, int position) const
    {
        // A behaviour's own name goes before its display name; the display name counts when the
        // own name is empty.
        const char* display = animation.name.empty() ? animation.DisplayNameText() : animation.name.c_str();
        if (pl_FoldCase(static_cast<unsigned char>(display[0])) != first) return false;
        return NameSelects(display, text, position);
    }
    const char* text;
    unsigned char first;
};

// Runs a hit's handlers and plug-ins; false when one of them ended the hit.
bool RunHitHandlers(vn_Object* object, vn_Object* hitter)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    const uint64_t self = object->serial;
    const bool sceneHandler = qk_HasSceneEventCode(kSceneEventObjectColis);
    if (object->onColis || sceneHandler)
    {
        // The Lisp variables are set before either handler runs, and only when there is one to
        // read them. A hit without a hitter gives an empty vHitByObject.
        player.SetLispVariable("vObject", object->Name());
        player.SetLispVariable("vHitByObject", hitter ? hitter->Name() : "");
    }
    // The order is the scene's handler, the object's own handler, then the plug-ins. A false
    // result from one of them ends the hit for those after it, and DispatchEvent then tells
    // neither the ancestors nor the behaviours.
    if (sceneHandler && !player.FireSceneEvent(kSceneEventObjectColis, nullptr, object->Name())) return false;
    // The scene's handler may have deleted the object, so this test has to come before onColis is
    // read from it.
    if (!Alive(self)) return false;
    if (object->onColis && !player.FireSceneEvent(kSceneEventObjectColis, object->onColis, object->Name()))
        return false;
    if (!Alive(self)) return false;
    if (!player.PlugInsObjectColis(object, hitter)) return false;
    return Alive(self);
}

const vn_KindDef* BehaviourKind(const vn_Animation& animation)
{
    // Null for a behaviour without a scene or kind table and for a kind outside the table's range,
    // so callers test the result before reading flags.
    if (!animation.scene || !animation.scene->kinds) return nullptr;
    if (animation.kind < 0 || animation.kind >= VN_BEHAVIOUR_KIND_COUNT) return nullptr;
    return animation.scene->kinds->AnimationKind(animation.kind);
}

bool BoolParam(const vn_Animation& animation, const char* name)
{
    // A parameter the behaviour does not have reads as false.
    const vn_Param* value = animation.params.FindParam(name);
    return value && value->value.b != 0;
}

// Where "Trigger Collisions" stands in a kind's definitions, found once per kind (-1: none).
// Kept as index + 2, so 0 is "not looked for yet" and 1 "none".
int TriggerCollisionsIndex(const vn_Animation& animation)
{
    // Static storage starts at zero, which is the "not looked for yet" mark. The index is shared
    // by all behaviours of a kind, so it holds as long as a kind keeps its parameters in one
    // order. The kind is used as an index unchecked; WantsCollision calls this from its listed
    // kinds alone.
    static std::atomic<int> cache[VN_BEHAVIOUR_KIND_COUNT];
    std::atomic<int>& slot = cache[size_t(animation.kind)];
    // Relaxed order is enough: two threads that both find 0 do the same search and store the same
    // number, and no other data is published through the slot.
    int stored = slot.load(std::memory_order_relaxed);
    if (stored == 0)
    {
        int found = -1;
        for (int i = 0; i < animation.params.Count(); ++i)
        {
            const vn_Param* value = animation.params.GetItem(i);
            if (value && value->definition && value->definition->name &&
                std::strcmp(value->definition->name, "Trigger Collisions") == 0)
                found = i;
        }
        // Found at index 4 it is stored as 6 and returned as 4; not found, -1 is stored as 1 and
        // returned as -1, so the search is not repeated.
        stored = found + 2;
        slot.store(stored, std::memory_order_relaxed);
    }
    return stored - 2;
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
    {
        const vn_Param* value = animation.params.GetItem(TriggerCollisionsIndex(animation));
        if (value && value->value.b) return true;
        // A cleared "Trigger Collisions" does not settle the answer: the test by the kind's flags
        // below still applies.
        break;
    }
    default: break;
    }
    const vn_KindDef* definition = BehaviourKind(animation);
    // For kinds with this flag bit, parameter 1, the one after the on switch, is read as an
    // integer, and the value 2 asks for the test.
    if (!definition || !(definition->flags & 2)) return false;
    const vn_Param* activate = animation.params.GetItem(1);
    return activate && activate->value.i == 2;
}

void MultiplyInto(D3DXMATRIX& target, const D3DXMATRIX& by)
{
    // The new matrix goes on the right. D3DX transforms row vectors, so what is already in target
    // acts first and by acts on its result. D3DXMatrixMultiply allows the output to be one of its
    // inputs.
    D3DXMatrixMultiply(&target, &target, &by);
}
} // namespace

bool vn_BehaviourHooks::Animate(vn_Animation*, vn_AnimateFlags&, bool&, vn_Object*)
{
    // True lets the walk in EvaluateAnimations go on to the next behaviour; false ends it.
    return true;
}

void vn_BehaviourHooks::HandleEvent(vn_Animation*, int, bool&, vn_Object*, vn_Object*) {}

void vn_BehaviourHooks::Reset(vn_Animation* animation, vn_Object*, bool&, bool&)
{
    // With an identity transform the behaviour changes nothing in the object's product until
    // something writes its transform again.
    animation->ClearRunState();
    D3DXMatrixIdentity(&animation->transform);
}

void vn_BehaviourHooks::Stop(vn_Animation*, vn_Object*) {}

bool vn_BehaviourHooks::ApplyNetActivation(CSceneMgr*, const uint8_t*, size_t)
{
    return false;
}

vn_Object* vn_BehaviourHooks::FindCollidingObject(vn_Object* object, bool movingOnly)
{
    // Without a scene or a physics world there is nothing to ask, and the answer is that nothing
    // collides.
    vn_ScenePhysics* physics = object->scene ? object->scene->physics.get() : nullptr;
    return physics ? physics->FindCollidingObject(object, movingOnly) : nullptr;
}

VN_SEAM_ACCESSORS(vn_BehaviourHooks, qk_BehaviourHooks, qk_SetBehaviourHooks)

bool qk_HasSceneEventCode(int event)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    // Both a missing slot and a slot holding null mean that the event has no code.
    vn_FileBuffer** slot = player.SceneEventCode(event);
    return slot && *slot;
}

// ---- Events

void vn_Object::DispatchEvent(int event, const char* behaviourName, vn_Object* hitter, vn_Animation* skip)
{
    if (!scene) return;
    CSceneMgr::NestingScope nesting(scene, scene->eventNesting);
    // Handlers and behaviours can raise further events, so chains that feed themselves are cut
    // here. An event beyond the limit is dropped without a result to the caller.
    if (scene->eventNesting > kMaxEventNesting) return;
    CSceneMgr::WalkGuard walk(scene);
    const uint64_t self = serial;

    // Picking an inventory object hides and selects it before the behaviours see the event, so
    // they already find it in that state.
    if (event == VN_EVENT_PICK && (flags & VN_OF_INVENTORY))
    {
        flags &= ~uint32_t(VN_OF_VISIBLE);
        scene->SelectInventoryObject(this);
    }
    if (event == VN_EVENT_HIT)
    {
        if (!hitter) hitter = scene->MoverAsHitter();
        // Taken before the handlers run: once one of them has deleted the hitter, its pointer can
        // no longer be asked for a handle.
        const uint64_t hitterSerial = qk_HandleOf(hitter);
        if (!RunHitHandlers(this, hitter)) return;
        // A deleted hitter does not stop the hit. It goes on without one.
        if (hitter && !qk_ObjectFromHandle(hitterSerial)) hitter = nullptr;
        // Each ancestor once, nearest first: the parent's own dispatch passes it further.
        if (parent) parent->DispatchEvent(VN_EVENT_HIT, behaviourName, hitter, nullptr);
        if (!Alive(self)) return;
        if (hitter && !qk_ObjectFromHandle(hitterSerial)) hitter = nullptr;
    }

    // Stands after the hit block on purpose: an object without behaviours still runs its handlers
    // and passes the hit to its parent.
    if (animations.empty()) return;
    vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    // Null, an empty name and "<all>" all mean every behaviour. The first character is tested
    // before the full comparison to keep ordinary names cheap.
    const bool everyBehaviour = !behaviourName || !*behaviourName ||
                                (behaviourName[0] == '<' && std::strcmp(behaviourName, kAllBehaviours) == 0);
    const WantedName wanted(everyBehaviour ? "" : behaviourName);
    bool rebuild = false;
    int position = 0;
    const uint64_t skipSerial = skip ? skip->serial : 0;
    const uint64_t hitterSerial = hitter ? qk_HandleOf(hitter) : 0;
    const BehaviourWalk walkList(this);
    for (size_t k = 0; k < walkList.Count(); ++k)
    {
        if (!walkList.ObjectAlive()) return;
        vn_Animation* animation = walkList.Live(k);
        if (!animation) continue;
        // A skipped or deleted behaviour does not use up a position, while one that is merely not
        // selected does. With A, B and C in the list and A skipped, B is at position 0 and C at 1.
        if (skipSerial && walkList.Serial(k) == skipSerial) continue;
        const int here = position++;
        if (!everyBehaviour && !wanted.Selects(*animation, here)) continue;
        // Asked again before each behaviour, since the one before may have deleted the hitter.
        if (hitter && !qk_ObjectFromHandle(hitterSerial)) hitter = nullptr;
        hooks.HandleEvent(animation, event, rebuild, this, hitter);
    }
    // However many behaviours ask for new geometry, it is rebuilt once, after the walk.
    if (rebuild && Alive(self)) RebuildGeometry(-1, true, 1.0f);
}

// ---- One frame

bool vn_Object::EvaluateAnimations(bool rebuilt)
{
    // False means that the object has no behaviours. All later exits return true, also when a
    // callback deleted the object.
    if (animations.empty()) return false;
    vn_PhaseScope timed(VN_PHASE_BEHAVIOURS, true);
    CSceneMgr::WalkGuard walk(scene);
    SetGroupTimeHeld(false);
    // The behaviours' placement edits of this object measure its animated bounds once, below.
    struct DeferBounds
    {
        // The earlier deferral is kept and put back, so evaluations may nest: a behaviour that
        // evaluates another object does not lose this one's. Take ends the deferral after the
        // walk, and the destructor does so on the early returns.
        vn_BoundsDeferral saved = qk_BoundsDeferral();
        explicit DeferBounds(const vn_Object* object) { qk_BoundsDeferral() = {object, false}; }
        ~DeferBounds() { qk_BoundsDeferral() = saved; }
        bool Take()
        {
            // Read before the saved deferral is put back, which overwrites it.
            const bool pending = qk_BoundsDeferral().pending;
            qk_BoundsDeferral() = saved;
            return pending;
        }
    } deferBounds(this);

    // The composed transform before the behaviours run, to tell whether they moved the object.
    D3DXMATRIX before;
    D3DXMatrixIdentity(&before);
    if (IsLocalTransform())
    {
        if (animMatrix)
        {
            // For a local transform the hierarchy is divided out: before = inverse(hierarchy) *
            // chain. A hierarchy that cannot be inverted counts as identity, which leaves the
            // chain as it is.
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
    // The last frame's product is saved before animMatrix is cleared below; in the other order it
    // would be lost.
    if (!prevAnimMatrix) prevAnimMatrix = std::make_unique<D3DXMATRIX>();
    *prevAnimMatrix = *animMatrix;
    // Behaviours multiply their whole transform in again on each frame. Starting from the last
    // product instead of identity would pile the same movement up frame after frame. The blend
    // matrices are cleared for the same reason.
    D3DXMatrixIdentity(animMatrix.get());
    if (blendMatrices)
        for (D3DXMATRIX& m : blendMatrices->matrices)
            D3DXMatrixIdentity(&m);

    vn_ScenePlayer& player = qk_ScenePlayer();
    const bool running = player.PlayState() == kPlayRunning;
    const uint32_t now = player.SceneClock();
    vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    vn_AnimateFlags changes;
    bool needsCollision = false;
    bool walkEnded = false;
    const BehaviourWalk walkList(this);
    for (size_t k = 0; k < walkList.Count(); ++k)
    {
        if (!walkList.ObjectAlive()) return true;
        vn_Animation* animation = walkList.Live(k);
        if (!animation || animation->params.Count() == 0 || animation->kind == VN_BEH_SEPARATOR) continue;
        // A behaviour passed over here also leaves its transform out of the product, unlike a held
        // or switched-off one, whose last transform is still multiplied in below.
        if (!running && animation->kind != VN_BEH_KEY_TRANSFORM) continue;
        // A held behaviour is not animated, but its LastClock keeps up with the scene clock.
        if (animation->Hold)
            animation->LastClock = now;
        else
        {
            // The first parameter is the on switch, so the cursor has to be rewound before it is
            // read.
            animation->params.m_Cursor = 0;
            const bool on = animation->params.ReadNextBool();
            // Some kinds run although switched off. They can still move the object, but the
            // collision test below is asked for only by those that are on.
            if (on || qk_BehaviourKindHas(animation->kind, VN_BT_RUNS_WHEN_OFF))
            {
                if (scene) ++scene->frameStats.animated;
                const bool carryOn = hooks.Animate(animation, changes, rebuilt, this);
                if (!walkList.ObjectAlive()) return true;
                // The walk stops before this behaviour's transform is multiplied in, so neither it
                // nor the ones after it are part of this frame's product.
                if (!carryOn)
                {
                    walkEnded = true;
                    break;
                }
                // Fetched again because Animate may have removed the behaviour from the list.
                animation = walkList.Live(k);
                if (!animation) continue;
            }
            if (on && WantsCollision(*animation)) needsCollision = true;
        }
        // The order of the list matters: a translation T followed by a rotation R gives T * R,
        // which moves the object first and then swings it about the origin. The other way round it
        // turns in place and then moves.
        MultiplyInto(*animMatrix, animation->transform);
        if (animation->blendMatrices)
        {
            if (!blendMatrices) blendMatrices = std::make_unique<vn_BlendMatrices>();
            for (int i = 0; i < 5; ++i)
                MultiplyInto(blendMatrices->matrices[i], animation->blendMatrices->matrices[i]);
        }
    }
    // Ends the deferral before the bounds work below and tells whether a placement edit is still
    // waiting to be measured.
    const bool placed = deferBounds.Take();
    if (walkEnded)
    {
        // A walk that was ended early skips the rebuild and the collision test, but a waiting
        // placement edit is still measured so that the bounds do not go stale.
        if (placed && UpdateAnimatedBounds(nullptr, false, nullptr) && parent) GrowParentAnimatedBounds();
        return true;
    }

    // rebuilt is true when the caller has already rebuilt the geometry, which spares a second
    // rebuild in the same frame. The hooks receive it by reference and can set it too.
    if (changes.rebuildMesh && !rebuilt) RebuildGeometry(-1, true, 1.0f);
    if (!walkList.ObjectAlive()) return true;
    // Stays true when no bounds are measured, so that growParentBounds alone still reaches the
    // parent.
    bool moved = true;
    if (changes.rebuildMesh || changes.refreshBounds || placed)
        moved = UpdateAnimatedBounds(nullptr, false, placed ? nullptr : &before);
    if ((changes.rebuildMesh || changes.growParentBounds || (placed && parent)) && moved)
        GrowParentAnimatedBounds();
    // A boolean parent is built from its children, so a child that moved or changed its bounds
    // makes it rebuild.
    if ((changes.refreshBounds || changes.moved) && parent && parent->kind == VN_OBJ_BOOLEAN)
        parent->RebuildGeometry(-1, true, 1.0f);
    // The collision test comes last, when this frame's transform and bounds are final.
    if (!needsCollision || !walkList.ObjectAlive()) return true;

    vn_Object* hit = nullptr;
    if (scene)
    {
        // The frame's statistics count the physics world's queries.
        if (scene->physics) ++scene->frameStats.collisionTests;
        // The mover and the moving-only choice stand in the scene just for the query. Both are
        // cleared before the hit event goes out, so its handlers do not find them set.
        scene->collisionMover = serial;
        scene->collisionMovingOnly = !changes.growParentBounds;
        const bool movingOnly = scene->collisionMovingOnly != 0;
        hit = hooks.FindCollidingObject(this, movingOnly);
        scene->collisionMovingOnly = 0;
        scene->collisionMover = 0;
    }
    if (!walkList.ObjectAlive()) return true;
    if (!hit)
    {
        // The end of the contact arms the next event: contact in frames 5 to 7 and again in frame
        // 9 gives events in frames 5 and 9.
        inCollision = 0;
        return true;
    }
    // Hits are edge-triggered: one event when the contact begins.
    if (!inCollision)
    {
        // Set before the dispatch, so that a handler which evaluates this object again does not
        // raise the same hit, and because the object may be gone afterwards.
        inCollision = 1;
        // hit serves only as yes or no; the hitter comes from the scene's record of the last
        // colliding object. If that is gone, null is passed and DispatchEvent asks the scene for
        // the mover.
        DispatchEvent(VN_EVENT_HIT, nullptr, qk_ObjectFromHandle(scene->lastCollidingObject), nullptr);
    }
    return true;
}

// ---- Resets and group time

void vn_Object::ResetAnimations(const char* ownName, bool countersOnly, bool activate, bool byDisplayName)
{
    CSceneMgr::WalkGuard walk(scene);
    // Read before the matrices are dropped below. If one of them existed, the bounds have to be
    // computed again without it.
    const bool hadMatrices = groupMatrix || physMatrix;
    bool recompute = hadMatrices;
    // The object's composed state is dropped whichever behaviours are named, and also when only
    // counters are reset.
    animMatrix.reset();
    prevAnimMatrix.reset();
    blendMatrices.reset();
    groupMatrix.reset();
    physMatrix.reset();
    inCollision = 0;
    groupTime = kNoGroupTime;

    vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    bool rebuild = false;
    const bool every = !ownName || !*ownName;
    const BehaviourWalk walkList(this);
    for (size_t k = 0; k < walkList.Count(); ++k)
    {
        if (!walkList.ObjectAlive()) return;
        vn_Animation* animation = walkList.Live(k);
        if (!animation) continue;
        // The own name is compared as it stands, without falling back to the display name, so an
        // unnamed behaviour is reached by display name or by resetting all.
        const char* key = byDisplayName ? animation->DisplayNameText() : animation->name.c_str();
        if (!every && pl_CompareNoCase(key, ownName) != 0) continue;
        if (countersOnly)
        {
            animation->RepeatsDone = 0;
            continue;
        }
        hooks.Reset(animation, this, rebuild, recompute);
        // Reset may have removed the behaviour, so it is fetched again before the start event is
        // sent to it.
        if (activate && walkList.ObjectAlive() && (animation = walkList.Live(k)))
            hooks.HandleEvent(animation, VN_EVENT_START, rebuild, this, nullptr);
    }
    if (!walkList.ObjectAlive()) return;

    const bool screenKind = kind == VN_OBJ_SCREEN_BLIT || kind == VN_OBJ_2D_TEXT_BLIT;
    if (rebuild || screenKind)
    {
        // The bounds are left alone when nothing could have changed them: no alterations, no
        // screen kind and no dropped matrix or request by a hook. The scene's flag covers just the
        // rebuild and is cleared right after, or later rebuilds would skip their bounds too.
        const bool skipBounds = alterations.empty() && !screenKind && !recompute;
        if (skipBounds && scene) scene->skipBoundsUpdate = 1;
        RebuildGeometry(-1, true, 1.0f);
        if (scene) scene->skipBoundsUpdate = 0;
    }
    else if (recompute && scene)
    {
        // Bounds are computed from the top parent down, as the ancestors' bounds depend on this
        // object. boundsUpdateObject names the cause during that call and is cleared after it.
        scene->boundsUpdateObject = this;
        GetTopParent()->ComputeBounds(true);
        scene->boundsUpdateObject = nullptr;
    }
    if (qk_KindHas(kind, VN_KT_EMITTER)) qk_ResetEmitter(this, countersOnly);
}

bool vn_Object::SetGroupTime(float time, bool honourIgnore, bool clear)
{
    // The same time again costs nothing: with 2.5 given twice, the first call writes the keys and
    // the children, and the second just marks the time as held. EvaluateAnimations takes the mark
    // off again.
    if (!clear && time == groupTime)
    {
        SetGroupTimeHeld(true);
        return true;
    }
    for (std::unique_ptr<vn_Animation>& animation : animations)
    {
        if (!animation || animation->kind != VN_BEH_KEY_TRANSFORM || !animation->keys) continue;
        // "Ignore Group Time?" counts only when the caller honours it.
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
    // This object's own keys are not touched here: the walk goes down through the children and
    // sets the time on the bones of each skinned object it meets.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !IsTemplateChild(int(i))) children[i]->SetGroupTimeTree(time, honourIgnore, clear);
    if (!skin) return true;
    // The bones are collected first, so the loop below does not index the skin's list while
    // behaviours run.
    std::vector<vn_Object*> bones;
    for (size_t slot = 0; slot < skin->bones.size(); ++slot)
        bones.push_back(skin->Bone(slot));
    for (vn_Object* bone : bones)
    {
        if (!bone) continue;
        // The order matters: the time is set, the bone is evaluated so that its matrix takes the
        // pose of that time, and then the group time is released.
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
    // A group that gets a rigid body starts from an identity local matrix; its former local
    // placement is dropped.
    if (kind == VN_OBJ_GROUP && animation->kind == VN_BEH_RIGID_BODY) D3DXMatrixIdentity(&local);
    // Added at the end, which the walks depend on: entries they have already taken keep their
    // index.
    animations.push_back(std::move(animation));
    // The object owns the behaviour and the caller gets a plain pointer. It survives growth of the
    // list, which moves the owning pointers and not the behaviours.
    return animations.back().get();
}

vn_Animation* vn_Object::AddNewAnimation(int newKind)
{
    auto animation = std::make_unique<vn_Animation>(scene);
    // The kind is set before the behaviour is added, because AddAnimation looks at it.
    animation->SetKind(newKind);
    return AddAnimation(std::move(animation));
}

vn_Animation* vn_Object::FindAnimation(const char* displayName) const
{
    if (!displayName) return nullptr;
    // With duplicate display names the first in the list is returned.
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
        // Kinds without this flag bit, or without a definition, are passed over. The result is
        // true even if that leaves nothing to copy.
        if (!definition || !(definition->flags & 1)) continue;
        auto copy = std::make_unique<vn_Animation>(scene);
        copy->CopyFrom(*animation);
        // Set after CopyFrom, so the copy belongs to this object's scene whatever the source's
        // scene is.
        copy->scene = scene;
        // Goes straight into the list, so the change AddAnimation makes to a group's local matrix
        // does not happen for copies.
        animations.push_back(std::move(copy));
    }
    return true;
}

bool vn_Object::RemoveAnimation(vn_Animation* animation)
{
    for (auto it = animations.begin(); it != animations.end(); ++it)
    {
        if (it->get() != animation) continue;
        // Tells running walks that their stored pointers can no longer be taken as they are; from
        // here on they ask the handle tables.
        if (scene) ++scene->deletionCount;
        // Ownership is taken out before the slot is erased, as erasing it would destroy the
        // behaviour at once.
        std::unique_ptr<vn_Animation> taken = std::move(*it);
        animations.erase(it);
        // During a walk the scene keeps the behaviour until later, since the one being removed may
        // be the one that is running. Otherwise it is destroyed on return.
        if (scene && scene->WalksInProgress() > 0) scene->DeferAnimationDeletion(std::move(taken));
        return true;
    }
    return false;
}

// ---- Shared helpers of the colour and opacity behaviours

namespace
{
uint32_t ClampedByte(double value)
{
    if (!(value > 0.0)) return 0; // NaN too
    // Fractions are cut off, not rounded: 254.9 gives 254.
    return value >= 255.0 ? 255u : uint32_t(value);
}
} // namespace

bool vn_Object::AdjustOpacity(float value, float alpha, int mode)
{
    // A group hands the same change to its children and then applies it to itself as well.
    if (kind == VN_OBJ_GROUP)
        for (vn_Object* child : children)
            if (child) child->AdjustOpacity(value, alpha, mode);
    // Mode 1 adds and mode 2 subtracts within 0 to 100, so 90 plus 20 gives 100. Other modes store
    // the value as given, without the limits.
    if (mode == 1 || mode == 2)
        opacity = std::clamp(opacity + (mode == 1 ? value : -value), 0.0f, 100.0f);
    else
        opacity = value;
    flags |= VN_OF_OWN_OPACITY;
    // Without a diffuse colour in the vertices, or when they cannot be locked, the change ends
    // with the object's opacity and still counts as done.
    if (diffuseOffset < 0 || !LockVertices()) return true;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        D3DCOLOR colour = 0;
        // Leaves the loop, not the method, so that the vertices are unlocked below.
        if (!GetVertexDiffuse(i, &colour)) break;
        const double old = double(colour >> 24);
        // The alpha is kept in the byte's range before it becomes one.
        const uint32_t a = mode == 1   ? ClampedByte(old + alpha)
                           : mode == 2 ? ClampedByte(old - alpha)
                                       : ClampedByte(alpha);
        SetVertexDiffuse(i, (colour & 0x00FFFFFFu) | (a << 24));
    }
    UnlockVertices(false);
    return true;
}

bool vn_Object::SetVertexColors(int which, uint32_t colour)
{
    if (kind == VN_OBJ_GROUP)
        for (vn_Object* child : children)
            if (child) child->SetVertexColors(which, colour);
    // 0 selects the diffuse and 1 the specular colour. Another value changes no vertices and still
    // returns true.
    if ((which != 0 && which != 1) || !LockVertices()) return true;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        D3DCOLOR old = 0;
        const bool read = which == 0 ? GetVertexDiffuse(i, &old) : GetVertexSpecular(i, &old);
        if (!read) break;
        // The old alpha stays and only the colour is replaced: 0x80FF0000 with 0xFF00FF00 gives
        // 0x8000FF00, so a set opacity survives.
        const D3DCOLOR now = (old & 0xFF000000u) | (colour & 0x00FFFFFFu);
        if (which == 0)
            SetVertexDiffuse(i, now);
        else
            SetVertexSpecular(i, now);
    }
    UnlockVertices(false);
    return true;
}

float vn_Object::GetBodySpeed()
{
    // An object without a scene or a physics world counts as standing still.
    return scene && scene->physics ? scene->physics->GetBodySpeed(this) : 0.0f;
}
