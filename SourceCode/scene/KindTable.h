// KindTable.h - the compiled-in rows from which the kind registry is built.
//
// Each family's table lists its kinds in code order (rows keyed by the enums of Kinds.h) and, per
// kind, its parameter definitions in definition order: the order of the values in an instance,
// in a scene line and for the generators, alterations and behaviours that read them.
#pragma once

#include <cstdint>
#include <span>

// One parameter definition as registered.
struct vn_KindParamRow
{
    uint8_t valueType = 0;
    const char* name = "";        // "Label:A,B,C" for a choice; may be empty
    const char* defaultText = ""; // parsed by the value type when an instance is made
    float minimum = 0.0f;         // -32000 and 32000 of a float or angle mean unbounded
    float maximum = 0.0f;
    uint32_t flags = 0;       // pairing mark of side-by-side booleans (VN_PAIR_FIRST, VN_PAIR_SECOND)
    uint16_t fromVersion = 0; // first scene file version that stores a field for it; 0: every version
};

// Pairing marks of boolean definitions that belong together side by side.
inline constexpr uint32_t VN_PAIR_FIRST = 2;
inline constexpr uint32_t VN_PAIR_SECOND = 1;

// What the scene's code asks of an object kind, one bit each: the traits column of the object
// kinds' table. A kind's facts are read here, never from a list of kinds in the code that asks.
enum vn_KindTrait : uint32_t
{
    VN_KT_PARTICLES = 1u << 0,                // updated and drawn by the particle systems
    VN_KT_EMITTER = 1u << 1,                  // emits particles (its kind data is a particle state)
    VN_KT_ARRAY = 1u << 2,                    // draws its template at each array place
    VN_KT_PLACEMENT = 1u << 3,                // places copies of its templates (arrays, Path, ...)
    VN_KT_REFERENCE_HOLDER = 1u << 4,         // its generated children are References to templates
    VN_KT_HELPER = 1u << 5,                   // there for the scene's working: not drawn while running
    VN_KT_SCREEN = 1u << 6,                   // drawn on the screen: never distance-culled
    VN_KT_NO_FRUSTUM_CULL = 1u << 7,          // its position is not inside its box
    VN_KT_POINT_LIKE = 1u << 8,               // a position in space: user variables, the kind table
    VN_KT_REGISTERS_AS_USER = 1u << 9,        // joins its template child's users list
    VN_KT_NOT_PICKED_RUNNING = 1u << 10,      // never picked while the scene runs
    VN_KT_SHOWN_BY_FIRST_VALUE = 1u << 11,    // its first value says whether the pick sees it
    VN_KT_NO_RAY_HIT = 1u << 12,              // ray casts through the scene pass through it
    VN_KT_NO_VERTICES = 1u << 13,             // no vertices of its own (opacity and flares skip it)
    VN_KT_NO_SCENE_BOUNDS = 1u << 14,         // takes no room in the scene box
    VN_KT_KEEPS_TEMPLATE_CHILDREN = 1u << 15, // a child attached to it stays where it is put
    VN_KT_TAKES_TEMPLATE_OFFSET = 1u << 16,   // copies keep the template's translation less its pivot
    VN_KT_DELETION_SKIPS_CHILDREN = 1u << 17, // children are templates, generated or shared
    VN_KT_SHAPE_OWNER = 1u << 18,             // rebuilt when one of its shape sources changes
    VN_KT_CARRIES_QUATERNION = 1u << 19,      // its local placement turns by its own quaternion
};

// What the code asks of a behaviour kind: the traits column of the behaviour kinds' table.
enum vn_BehaviourTrait : uint32_t
{
    VN_BT_KEEPS_TRANSFORM = 1u << 0, // moves the object itself: its placement is not reset
    VN_BT_SETS_MOVED = 1u << 1,      // a run marks the object moved
    VN_BT_DRIVES_VALUE = 1u << 2,    // drives a property, alteration or behaviour value
    VN_BT_VIEW_CONTROL = 1u << 3,    // a view control: the one that gets an event becomes active
    VN_BT_SCALES = 1u << 4,          // of the motion family: scales (its amounts rest at 1)
    VN_BT_ROTATES = 1u << 5,         // of the motion family: turns
    VN_BT_VIEW_WRAP = 1u << 6,       // of the motion family: wraps its amounts in view space
    VN_BT_RUNS_WHEN_OFF = 1u << 7,   // runs each frame even while switched off
};

// What the code asks of an alteration kind: the traits column of the alteration kinds' table.
enum vn_AlterationTrait : uint32_t
{
    VN_AT_SELECTION = 1u << 0,       // selects sub-objects: its record ends with index fields
    VN_AT_OBSOLETE_MATRIX = 1u << 1, // files of versions 2 to 11 stored a matrix after its values
};

// One kind: its code, display name, definitions, kind flags (alterations and behaviours) and
// traits (vn_KindTrait, vn_AlterationTrait or vn_BehaviourTrait by the table).
struct vn_KindTableEntry
{
    int kind = 0;
    const char* name = "";
    std::span<const vn_KindParamRow> params;
    uint32_t flags = 0;
    uint32_t traits = 0;
};

// The object kinds 0..64.
std::span<const vn_KindTableEntry> qk_ObjectKindTable();
// The object kind has every trait of traits (false for a kind outside the table).
bool qk_KindHas(int kind, uint32_t traits);
// The alteration kinds 0..60.
std::span<const vn_KindTableEntry> qk_AlterationKindTable();
// The alteration kind has every trait of traits (false for a kind outside the table).
bool qk_AlterationKindHas(int kind, uint32_t traits);
// The behaviour kinds 0..70.
std::span<const vn_KindTableEntry> qk_BehaviourKindTable();
// The behaviour kind has every trait of traits (false for a kind outside the table).
bool qk_BehaviourKindHas(int kind, uint32_t traits);
