// BuiltinArgs.h - the argument rules shared by the scene builtins (objects, placement, behaviours,
// images, devices, the player): object and image names, points, the flag and state readings, and
// the calls into the plug-in API table, which the builtins go through (so a test may put a
// recorder in a slot).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "script/ApiTable.h"
#include "script/LispEval.h"

// A slot's entry as its own type, read from the table at the call.
#define VN_API(name) VN_API_ENTRY(vn_PFN_##name, vn_GetApiTable(), VN_SLOT_##name)

namespace builtin
{
// A required string naming a scene object: nil "Missing argument", another type "Non string
// argument" (false). A name that no object bears gives null (true): the entry then fails.
bool ObjectArg(CLispEvaluator& ev, vn_LispCell* args, vn_Object** out);
// An optional object: a string names one (null when none bears it); any other value gives null.
vn_Object* OptionalObject(CLispEvaluator& ev, vn_LispCell* args);
// A required string (the same reports); the text lives while the evaluation holds the cell.
bool NameArg(CLispEvaluator& ev, vn_LispCell* args, const char** out);
// An optional string: the text, or null for any other value.
const char* OptionalName(CLispEvaluator& ev, vn_LispCell* args);
// A required integer that must be one: nil "Missing argument", any other value (a real too)
// "Non number argument".
bool StrictInt(CLispEvaluator& ev, vn_LispCell* args, int32_t* out);
// A required number read as an integer: an integer, or a real truncated toward zero; nil
// "Missing argument", any other value "Non number argument".
bool NumberInt(CLispEvaluator& ev, vn_LispCell* args, int32_t* out);
// A value read as an optional integer: an integer, or a real truncated toward zero; T gives 1
// when tAsOne is set; anything else leaves the default.
int32_t OptionalInt(CLispEvaluator& ev, vn_LispCell* args, int32_t fallback, bool tAsOne);
int32_t OptionalIntValue(vn_LispCell* v, int32_t fallback, bool tAsOne);

// The readings of a value as a switch.
// State: nil off, an integer on unless 0, a string off when it is "off" (any case), else on.
bool StateValue(vn_LispCell* v);
// On only for an integer other than 0.
bool IntFlagValue(vn_LispCell* v);
// On for T and for an integer other than 0.
bool TrueFlagValue(vn_LispCell* v);
// Off for nil and for the integer 0, on for anything else.
bool ShowFlagValue(vn_LispCell* v);

// A point: when the first value is a list, its first three elements are evaluated as x, y and z
// and *rest is the list after them; otherwise the first three arguments are, and *rest the
// arguments after them. Each coordinate is an integer or a real: nil "Missing argument", another
// value "Non number argument" (false).
bool PointArgs(CLispEvaluator& ev, vn_LispCell* args, vn_Vector3* out, vn_LispCell** rest);

// A required name, or a required object, handed to an entry whose true or false is the result.
vn_LispCell* NameCall(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(const char*));
vn_LispCell* ObjectCall(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(vn_Object*));

// Results.
// An engine value a getter wrote (ok: it succeeded), as a cell; a text copy the entry handed over
// is given back either way.
vn_LispCell* TakeApiValue(CLispEvaluator& ev, bool ok, int kind, uint8_t* value);
vn_LispCell* PointCell(CLispEvaluator& ev, const vn_Vector3& p);
vn_LispCell* IntList(CLispEvaluator& ev, std::initializer_list<int32_t> values);
// The object's name as a new string (read through the table), nil for null.
vn_LispCell* ObjectNameCell(CLispEvaluator& ev, vn_Object* object);
// A text as a new string, nil for null.
vn_LispCell* TextCell(CLispEvaluator& ev, const char* text);
// 0x00BBGGRR as (red green blue 255).
vn_LispCell* ColourCell(CLispEvaluator& ev, uint32_t colour);
} // namespace builtin
