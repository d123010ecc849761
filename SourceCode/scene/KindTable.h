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

// One kind: its code, display name, definitions and kind flags (alterations and behaviours).
struct vn_KindTableEntry
{
    int kind = 0;
    const char* name = "";
    std::span<const vn_KindParamRow> params;
    uint32_t flags = 0;
};

// The object kinds 0..64.
std::span<const vn_KindTableEntry> qk_ObjectKindTable();
// The alteration kinds 0..60.
std::span<const vn_KindTableEntry> qk_AlterationKindTable();
// The behaviour kinds 0..70.
std::span<const vn_KindTableEntry> qk_BehaviourKindTable();
