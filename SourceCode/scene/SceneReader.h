// SceneReader.h - the scene file's line and block constants and the records the reader keeps
// between reading and resolving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/TextLines.h"

struct vn_Object;

// The own name of an alteration or behaviour read from its record's name field: the kind's
// display name for an empty field, the kind's name and the rest after a leading '~', the kind's
// name and the field when it is exactly two decimal digits, else the field as stored.
std::string qk_InstanceOwnName(const char* stored, const char* kindName);

// A scene line holds at most kSceneLineBytes - 1 characters (foundation/TextLines.h, the tokenizer
// the package's code check shares); longer lines come in pieces of that length.
// The newest file version this player reads.
constexpr int kNewestSceneVersion = 138;
// CHILDSTART blocks nest at most this deep; a deeper one ends the read (a damaged or hostile file
// would otherwise take one stack frame per line).
constexpr int kMaxChildNesting = 256;
// The scene events an object's own handler blocks can hold, and the scene's own events.
constexpr int kSceneEventCount = 47;

// A REFOBJECT placeholder: the position of the holder's child list that waits for the object of
// that name. Kept beside the tree (the list itself holds an empty slot) until references are
// resolved, so no text ever sits where an object is expected.
struct vn_PendingReference
{
    uint64_t holder = 0; // weak handle
    int position = 0;
    std::string name; // as looked up, the merge prefix applied
};

// Quantised block values: q x k x s + o, in double precision, stored as float.
constexpr float kQuantStep16 = 1.5259022e-05f; // 1/65535 as a float
constexpr double kQuantStep32 = 1.0 / 4294967296.0;
inline float qk_Dequantise16(uint16_t q, float offset, float range)
{
    return float(double(q) * double(kQuantStep16) * double(range) + double(offset));
}
inline float qk_Dequantise32(uint32_t q, float offset, float range)
{
    return float(double(q) * kQuantStep32 * double(range) + double(offset));
}
