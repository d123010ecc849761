// ObjectEvents.h - what the object's events and behaviour evaluation ask of the behaviours above
// the scene model: running one behaviour for a frame, applying an activation event to it, and
// its reset. The behaviours install these at start-up (qk_InstallBehaviours); without them a
// behaviour does nothing each frame, ignores events, and a reset only clears its run state.
#pragma once

#include <cstddef>
#include <cstdint>

class CSceneMgr;
struct vn_Object;
struct vn_Animation;

// The result flags of one object's evaluation; handlers set them, never clear them.
struct vn_AnimateFlags
{
    bool rebuildMesh = false;      // regenerate the object's mesh after the behaviours ran
    bool refreshBounds = false;    // recompute the animated bounds
    bool growParentBounds = false; // grow the parents' animated bounds by the object's
    bool moved = false;            // the object moved or changed visibility
};

// While an object's behaviours run, its placement edits leave its animated bounds to the one
// update after the walk (every edit of the walk would otherwise measure them again); pending
// tells the walk that an edit came.
struct vn_BoundsDeferral
{
    const vn_Object* object = nullptr;
    bool pending = false;
};

inline vn_BoundsDeferral& qk_BoundsDeferral()
{
    static thread_local vn_BoundsDeferral deferral;
    return deferral;
}

// What the object's events and evaluation ask of its behaviours; the behaviours install theirs
// (qk_InstallBehaviours), tests their own. The default runs none: a frame's walk carries on, an
// event or a stop does nothing, a reset clears the behaviour's run state and transform, and a
// broadcast activation is dropped.
class vn_BehaviourHooks
{
public:
    virtual ~vn_BehaviourHooks() = default;
    // vn_Animation::Animate: false ends the object's walk for this frame.
    virtual bool Animate(vn_Animation* animation, vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object);
    // vn_Animation::HandleActivationEvent; rebuild is set when the object's mesh must be rebuilt.
    virtual void HandleEvent(vn_Animation* animation, int event, bool& rebuild, vn_Object* object,
                             vn_Object* other);
    // vn_Animation::Reset; may ask for a mesh rebuild or the root's bounds.
    virtual void Reset(vn_Animation* animation, vn_Object* object, bool& rebuild, bool& recomputeBounds);
    // vn_Animation::Stop: the behaviour stops with its stop event.
    virtual void Stop(vn_Animation* animation, vn_Object* object);
    // A behaviour activation the session host broadcast (the zero-terminated text
    // "event,object,behaviour"), applied to the scene; false when it was dropped.
    virtual bool ApplyNetActivation(CSceneMgr* scene, const uint8_t* bytes, size_t size);
    // The collision query of an evaluation: the object hit, with the scene's lastCollidingObject
    // set, or null. The default asks the scene's physics world (none: no hit); tests script it.
    virtual vn_Object* FindCollidingObject(vn_Object* object, bool movingOnly);
};
// Never null: the default until an implementation is installed (null puts the default back).
vn_BehaviourHooks& qk_BehaviourHooks();
void qk_SetBehaviourHooks(vn_BehaviourHooks* hooks);
// Whether the player's scene event table holds Lisp code for the event.
bool qk_HasSceneEventCode(int event);

// Object events (vn_Object::DispatchEvent).
enum vn_ObjectEvent : int
{
    VN_EVENT_PICK = 1,
    VN_EVENT_MOUSE_UP = 2,
    VN_EVENT_HIT = 3,
    VN_EVENT_TRIGGER = 4,
    VN_EVENT_START = 5,
    VN_EVENT_UNTRIGGER = 7,
};
// Dispatches nested deeper than this are refused (a chain of triggers that never ends).
inline constexpr int kMaxEventNesting = 100;
// The scene event table's entries the object events run.
inline constexpr int kSceneEventObjectAniStop = 16;
inline constexpr int kSceneEventObjectAni = 37;
inline constexpr int kSceneEventObjectColis = 38;
