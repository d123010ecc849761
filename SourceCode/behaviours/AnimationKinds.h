// AnimationKinds.h - the behaviour kinds by family and the one table of kind operations (the
// per-frame handler, the kind's part of the reset, its stop work, its after-activation work).
//
// Each family fills the entries of its kinds when it is installed (qk_InstallBehaviours). A kind
// whose family is not here yet has an empty entry: running it answers true (the object's later
// behaviours still run) and logs once per kind, so a scene that uses it still plays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d3dx9/D3DX9Math.h"
#include "foundation/Kinds.h"
#include "scene/ObjectEvents.h"

class CSceneMgr;
struct vn_Object;
struct vn_Animation;

// The families of the 71 kinds; each has its own source file.
enum class vn_BehaviourFamily : uint8_t
{
    None = 0,      // the separator: never run
    RunCycle,      // Animation Cull: decided by the dispatcher itself
    Motion,        // Move, Scale, Rotate, WV Wrap Move/Scale/Rotate
    KeysAndPath,   // Follow Path, Key Transform
    Viewport,      // Align to, Move to and Spin to Viewport
    View,          // View Camera Match, Follow Path, Move, Rotate, Follow Object
    MouseControls, // User Spin-able, User Movable
    ViewControls,  // First Person and Examine View Control
    KeyControls,   // Object Key Move, Airplane Controler
    VertexEffects, // Water Ripples, UV Wobble, Explode, Noise
    ParamDrivers,  // Object Property, Alteration and Animation Var
    Triggers,      // trigger and on-off kinds
    Sound,
    ColourMaterial, // colour, opacity, material and lens kinds
    Physics,
    SceneKinds, // inventory, cursor, text entry and scene kinds
};
inline constexpr int VN_BEHAVIOUR_FAMILY_COUNT = 16;

// The cursor resource "Set Windows Cursor" comes back to after a reset.
inline constexpr int32_t kDefaultCursorResource = 159;
// Seconds in parameters become whole milliseconds of the scene clock.
int32_t qk_SecondsToMs(float seconds);
// The player's scene clock (0 without a player window).
uint32_t qk_SceneClockNow();
// The angle of the turn a unit quaternion makes, 2 acos(w): rounding can leave w a little past
// +-1, where acos has no value, so w is held to -1..1.
float qk_QuaternionTurnAngle(const D3DXQUATERNION& q);

// The family of a kind; None outside 0..70.
vn_BehaviourFamily qk_BehaviourFamily(int kind);
const char* qk_BehaviourFamilyName(vn_BehaviourFamily family);

// A kind's handler for one frame: false ends the object's walk for this frame. `rebuilt` tells
// that the mesh need not be rebuilt after the walk (a handler that rebuilt it sets it).
using vn_AnimationHandler = bool (*)(vn_Animation* animation, vn_AnimateFlags& flags, bool& rebuilt,
                                     vn_Object* object);
// The kind's part of the reset; may ask for a mesh rebuild or for the root's bounds.
using vn_AnimationRestore = void (*)(vn_Animation* animation, vn_Object* object, bool& rebuildMesh,
                                     bool& recomputeBounds);
// Work of the kind when the instance stops (a sound stopped, a body destroyed).
using vn_AnimationStopWork = void (*)(vn_Animation* animation, vn_Object* object);
// Work of the kind after an activation decision (wasRunning: Started before it).
using vn_AnimationAfterActivation = void (*)(vn_Animation* animation, int event, bool wasRunning,
                                             vn_Object* object, vn_Object* other);

struct vn_AnimationKindOps
{
    vn_AnimationHandler animate = nullptr;
    vn_AnimationRestore restore = nullptr;
    vn_AnimationStopWork stop = nullptr;
    vn_AnimationAfterActivation afterActivation = nullptr;
};

// Installs (or, with an empty record, empties) the entry of a kind; false outside 0..70.
bool qk_SetAnimationKindOps(int kind, const vn_AnimationKindOps& ops);
// Installs only the handler of a kind, keeping its other entries.
bool qk_SetAnimationHandler(int kind, vn_AnimationHandler handler);
// The entry of a kind (an empty one outside 0..70).
const vn_AnimationKindOps& qk_AnimationKindOps(int kind);
// Runs the kind's handler; an empty entry logs once per kind and answers true.
bool qk_RunAnimationHandler(vn_Animation* animation, vn_AnimateFlags& flags, bool& rebuilt,
                            vn_Object* object);

// Applies a behaviour activation the session host broadcast: the zero-terminated text
// "event,object,behaviour" (the behaviour's name is the rest, commas and all). Only events 1-5
// and 7, only when the zero byte lies within size; false when it was dropped.
bool qk_ApplyNetActivation(CSceneMgr* scene, const uint8_t* bytes, size_t size);

// The length of a Line's or Path's vertex walk (0 for none or no vertices).
float qk_PolylineLength(vn_Object* path);

// The families' installers (each fills the entries of its kinds); qk_InstallBehaviours calls them.
void qk_InstallKeysAndPath();
void qk_InstallMotion();
void qk_InstallViewportFacing();
void qk_InstallViewBehaviours();
void qk_InstallVertexEffects();
void qk_InstallViewControls();
void qk_InstallMouseControls();
void qk_InstallKeyControls();
void qk_InstallTriggers();
void qk_InstallSoundBehaviours();
void qk_InstallSceneKinds();
void qk_InstallTextEntry();
void qk_InstallColourBehaviours();
// The behaviours' side of the object's events and evaluation (vn_Animation's Animate,
// HandleActivationEvent, Reset, Stop and qk_ApplyNetActivation); tests derive from it to watch it.
class vn_BehaviourRunner : public vn_BehaviourHooks
{
public:
    bool Animate(vn_Animation* animation, vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object) override;
    void HandleEvent(vn_Animation* animation, int event, bool& rebuild, vn_Object* object,
                     vn_Object* other) override;
    void Reset(vn_Animation* animation, vn_Object* object, bool& rebuild, bool& recomputeBounds) override;
    void Stop(vn_Animation* animation, vn_Object* object) override;
    bool ApplyNetActivation(CSceneMgr* scene, const uint8_t* bytes, size_t size) override;
};
// vn_SceneBehaviours::ScreenBehaviour: one behaviour of a screen object's scan run again by its
// draw, or with drawText the edit box's text (TextEntry.cpp).
void qk_RunScreenBehaviour(vn_Object* object, vn_Animation* behaviour, int view, bool drawText);
// Installs every family that is built, the scene's behaviour hooks (the run cycle, activation and
// reset used by the object's events) and the behaviours' scene seam (the ANIMATION reader, the
// screen objects' behaviours).
void qk_InstallBehaviours();
