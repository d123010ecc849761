// ApiValues.h - typed values, names and colours as the plug-in entries hand them across: the
// value rows of the parameter types, texts copied for the plug-in, names copied into its
// fixed-size buffers, and the red-blue swap between the interface's and the device's colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct vn_Param;
struct vn_Animation;
struct vn_Alteration;
struct vn_Object;

// The parameter's value as a plug-in value (kind and the kind's bytes written into value, at
// most 8); a text is a new malloc'd copy. False for a type that is not exchanged.
bool vn_ApiGetParam(const vn_Param* param, int* kind, void* value);
// Sets the parameter from a plug-in value. False, with the value unchanged, for a type that is
// not exchanged and for a kind the type's row does not accept.
bool vn_ApiSetParam(vn_Param* param, int kind, const void* value);
// A malloc'd copy of text for the plug-in (given back through slot 497); null when out of memory.
char* vn_ApiCopyText(const char* text);
// Copies a name into a plug-in buffer of capacity bytes: at most capacity - 1 bytes, always
// terminated.
void vn_ApiCopyName(char* buffer, size_t capacity, const char* name);
// A name from a plug-in's fixed-size field: up to its first zero or its last byte, whichever
// comes first (the field need not be terminated).
std::string vn_ApiNameFromField(const char* field, size_t capacity);
// 0x00BBGGRR <-> 0x00RRGGBB (the other byte kept).
inline uint32_t vn_ApiSwapRedBlue(uint32_t colour)
{
    return (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
}
// The display name of a behaviour: its own name, else its kind's ("" for an unknown kind).
// The text lives as long as the behaviour keeps its name.
const char* vn_ApiBehaviourNameText(const vn_Animation& behaviour);
inline std::string vn_ApiBehaviourName(const vn_Animation& behaviour)
{
    return vn_ApiBehaviourNameText(behaviour);
}
// Whether a display name matches a wanted one without regard to case (null or empty wanted
// names match when emptyMatchesAll is set).
bool vn_ApiNameTextMatches(const char* name, const char* wanted, bool emptyMatchesAll);
// Names match without regard to case; a null or empty wanted name matches every one when
// emptyMatchesAll is set.
bool vn_ApiNameMatches(const std::string& name, const char* wanted, bool emptyMatchesAll);
// The first behaviour of the object whose display name matches (an empty name: the first).
vn_Animation* vn_ApiFindBehaviour(vn_Object* object, const char* name);
// The alteration of that display name (an empty name: the first).
vn_Alteration* vn_ApiFindAlteration(vn_Object* object, const char* name);
