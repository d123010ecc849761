// AnimationKinds.cpp - the family of each behaviour kind and the table of kind operations.
#include "behaviours/AnimationKinds.h"

#include <array>
#include <climits>
#include <atomic>
#include <cstdio>
#include <iterator>

#include "scene/Objects.h"
#include "scene/SceneSeams.h"
#include "foundation/Utility.h"

namespace
{
using F = vn_BehaviourFamily;

// Reviewed data: the family of every kind, by kind number.
constexpr F kFamilies[] = {
    F::Motion,         // 0 Move
    F::Motion,         // 1 Scale
    F::Motion,         // 2 Rotate
    F::Viewport,       // 3 Align to Viewport
    F::MouseControls,  // 4 User Spin-able
    F::MouseControls,  // 5 User Movable
    F::ParamDrivers,   // 6 Object Property Var
    F::ParamDrivers,   // 7 Object Alteration Var
    F::Triggers,       // 8 Object Alteration On-Off
    F::KeysAndPath,    // 9 Follow Path
    F::Sound,          // 10 Play Sound
    F::Viewport,       // 11 Move to Viewport
    F::Triggers,       // 12 Trigger Animation
    F::Motion,         // 13 WV Wrap Move
    F::Motion,         // 14 WV Wrap Scale
    F::Motion,         // 15 WV Wrap Rotate
    F::RunCycle,       // 16 Animation Cull
    F::Triggers,       // 17 Object Show-Hide - On-Off
    F::Triggers,       // 18 Object Animation On-Off
    F::View,           // 19 View Camera Match
    F::View,           // 20 View Follow Path
    F::View,           // 21 View Move
    F::View,           // 22 View Rotate
    F::VertexEffects,  // 23 Water Ripples
    F::VertexEffects,  // 24 UV Wobble
    F::ColourMaterial, // 25 Material Stage Image
    F::VertexEffects,  // 26 Explode
    F::SceneKinds,     // 27 Reset Object Animation
    F::Triggers,       // 28 Range Trigger
    F::VertexEffects,  // 29 Noise
    F::ColourMaterial, // 30 Material Opacity Adjust
    F::ColourMaterial, // 31 Opacity Adjust Object
    F::ColourMaterial, // 32 Object Color Change
    F::Sound,          // 33 Adjust Sound Volume
    F::ColourMaterial, // 34 Light Color Change
    F::ColourMaterial, // 35 Ambient Color Change
    F::Viewport,       // 36 Spin to Viewport
    F::KeysAndPath,    // 37 Key Transform
    F::Triggers,       // 38 Animation Group
    F::None,           // 39 ===Separator===
    F::ColourMaterial, // 40 Material Power Change
    F::ColourMaterial, // 41 Material Color Change
    F::Physics,        // 42 Rigid Body
    F::View,           // 43 View Follow Object
    F::Physics,        // 44 4 Wheel Car Controls
    F::Triggers,       // 45 Velocity Trigger
    F::Physics,        // 46 Drive Joint Motor
    F::Triggers,       // 47 Collision Trigger
    F::ParamDrivers,   // 48 Object Animation Var
    F::ColourMaterial, // 49 Material Movie Control
    F::ColourMaterial, // 50 Material Movie Distance
    F::ViewControls,   // 51 First Person View Control
    F::ViewControls,   // 52 Examine View Control
    F::Triggers,       // 53 Keyboard Trigger
    F::ColourMaterial, // 54 Set Object Color
    F::Sound,          // 55 Sound On-Off-Toggle
    F::SceneKinds,     // 56 Edit Box Text Entry
    F::SceneKinds,     // 57 Inventory Object
    F::SceneKinds,     // 58 Set as Cursor
    F::SceneKinds,     // 59 Inventory Mode
    F::Physics,        // 60 Physics Key Push
    F::KeyControls,    // 61 Object Key Move
    F::Triggers,       // 62 Mouse Button Trigger
    F::Triggers,       // 63 Mouse Over Trigger
    F::KeyControls,    // 64 Airplane Controler
    F::ColourMaterial, // 65 Lens Flare
    F::SceneKinds,     // 66 Exit Scene
    F::SceneKinds,     // 67 Restart Scene
    F::SceneKinds,     // 68 Set Windows Cursor
    F::Sound,          // 69 Adjust Sound Frequency
    F::SceneKinds,     // 70 Make Object Non-Pickable
};
static_assert(std::size(kFamilies) == VN_BEHAVIOUR_KIND_COUNT);

constexpr const char* kFamilyNames[VN_BEHAVIOUR_FAMILY_COUNT] = {
    "none",
    "run cycle",
    "motion",
    "keys and path",
    "viewport",
    "view",
    "mouse-driven controls",
    "view controls",
    "key-driven controls",
    "vertex effects",
    "parameter drivers",
    "trigger and on-off",
    "sound",
    "colour, material and opacity",
    "physics",
    "inventory, cursor, text entry and scene",
};

std::array<vn_AnimationKindOps, VN_BEHAVIOUR_KIND_COUNT> g_ops{};
// One "not built yet" line per kind: a scene full of one kind does not flood the log.
std::array<std::atomic<bool>, VN_BEHAVIOUR_KIND_COUNT> g_missingLogged{};
const vn_AnimationKindOps kEmptyOps{};
} // namespace

vn_BehaviourFamily qk_BehaviourFamily(int kind)
{
    if (kind < 0 || kind >= VN_BEHAVIOUR_KIND_COUNT) return F::None;
    return kFamilies[size_t(kind)];
}

const char* qk_BehaviourFamilyName(vn_BehaviourFamily family)
{
    const size_t index = size_t(family);
    return index < std::size(kFamilyNames) ? kFamilyNames[index] : "none";
}

bool qk_SetAnimationKindOps(int kind, const vn_AnimationKindOps& ops)
{
    if (kind < 0 || kind >= VN_BEHAVIOUR_KIND_COUNT) return false;
    g_ops[size_t(kind)] = ops;
    return true;
}

bool qk_SetAnimationHandler(int kind, vn_AnimationHandler handler)
{
    if (kind < 0 || kind >= VN_BEHAVIOUR_KIND_COUNT) return false;
    g_ops[size_t(kind)].animate = handler;
    return true;
}

const vn_AnimationKindOps& qk_AnimationKindOps(int kind)
{
    if (kind < 0 || kind >= VN_BEHAVIOUR_KIND_COUNT) return kEmptyOps;
    return g_ops[size_t(kind)];
}

bool qk_RunAnimationHandler(vn_Animation* animation, vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object)
{
    if (!animation) return true;
    const int kind = animation->kind;
    if (kind < 0 || kind >= VN_BEHAVIOUR_KIND_COUNT) return true;
    if (const vn_AnimationHandler handler = g_ops[size_t(kind)].animate)
        return handler(animation, flags, rebuilt, object);
    if (!g_missingLogged[size_t(kind)].exchange(true))
        vn_LogMessage("Behaviours: kind %d (%s family) is not built yet; it does nothing", kind,
                      qk_BehaviourFamilyName(qk_BehaviourFamily(kind)));
    return true;
}

uint32_t qk_SceneClockNow()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.SceneClock();
}

int32_t qk_SecondsToMs(float seconds)
{
    // Truncated, and saturated: a huge or damaged value never overflows the clock's arithmetic.
    const double ms = double(seconds) * 1000.0;
    if (!(ms > -2147483648.0)) return ms != ms ? 0 : INT32_MIN;
    if (ms >= 2147483647.0) return INT32_MAX;
    return int32_t(ms);
}
