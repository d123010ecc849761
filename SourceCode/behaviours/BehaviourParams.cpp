// BehaviourParams.cpp - parameters by name, behaviour targets, the keyboard block and the key
// choice list shared by the trigger, sound, colour and scene kinds.
#include "behaviours/BehaviourParams.h"

#include <iterator>

#include "behaviours/AnimationKinds.h"
#include "scene/Handles.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"
#include "win32/Names.h"
#include "script/ScriptPlayer.h"

namespace
{
// Reviewed data: the DirectInput key code of each entry of the key choice list, in its order (A
// to Z, 1 to 9 and 0, F1 to F12, the arrows, the editing keys, Spacebar ... Left Shift); the
// 74th entry, "<Disable>", is no key.
constexpr int kKeyChoiceCodes[] = {
    30,  48,  46,  32,  18,  33,  34,  35,  23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, // A-T
    22,  47,  17,  45,  21,  44,                                                            // U-Z
    2,   3,   4,   5,   6,   7,   8,   9,   10, 11,                                         // 1-9, 0
    59,  60,  61,  62,  63,  64,  65,  66,  67, 68, 87, 88,                                 // F1-F12
    200, 208, 203, 205,                                                                     // arrows
    14,  15,  210, 199, 201, 211, 207, 209,                                                 // editing
    57,  1,   12,  13,  26,  27,  28,                                                       // space ...
    29,  157, 39,  40,  54,  42,  0,                                                        // ... <Disable>
};
// A code added to or dropped from a row would shift every later choice onto another key, so a
// wrong count stops the build.
static_assert(std::size(kKeyChoiceCodes) == 74);
} // namespace

// This and the readers below search by name on each call and read the member their own type needs;
// the parameter's type is not checked, so the caller must ask for the right one.
int32_t qk_IntParam(const vn_Animation& a, const char* name, int32_t fallback)
{
    const vn_Param* value = a.params.FindParam(name);
    return value ? value->value.i : fallback;
}

float qk_FloatParam(const vn_Animation& a, const char* name, float fallback)
{
    const vn_Param* value = a.params.FindParam(name);
    return value ? value->value.f : fallback;
}

bool qk_BoolParam(const vn_Animation& a, const char* name, bool fallback)
{
    const vn_Param* value = a.params.FindParam(name);
    return value ? value->value.b != 0 : fallback;
}

const char* qk_TextParam(const vn_Animation& a, const char* name)
{
    const vn_Param* value = a.params.FindParam(name);
    // A parameter without text also gives "", so callers can compare the result without a null
    // test.
    return value && value->text ? value->text : "";
}

int qk_Choice(const vn_Animation& a)
{
    // Taken by position, not by name, so it works whatever the kind calls this parameter.
    const vn_Param* activate = a.params.GetItem(1);
    return activate ? activate->value.i : 0;
}

bool qk_NamesOwnObject(const char* text)
{
    return !text || !*text || pl_CompareNoCase(text, "<this>") == 0 || pl_CompareNoCase(text, "<none>") == 0;
}

bool qk_RunningPastDelay(vn_Animation* a)
{
    // Started is tested first, so a stopped behaviour does not reach WaitStartDelay; a kind
    // without the parameter waits 0 ms.
    return a->Started && !a->WaitStartDelay(qk_SecondsToMs(qk_FloatParam(*a, "Start Delay Sec")));
}

int32_t qk_RangeTriggerDelay(const vn_Animation& a)
{
    const int32_t low = qk_SecondsToMs(qk_FloatParam(a, "Min Delay Time"));
    const int32_t high = qk_SecondsToMs(qk_FloatParam(a, "Max Delay Time", 3.0f));
    // An empty or reversed span returns before the draw and leaves the generator's sequence
    // untouched.
    if (low >= high) return low;
    // With 1 s and 3 s, a draw of 16384 gives 1000 + 0.50002 * 2000, cut to 2000 ms. The span is
    // taken in double because the int32 difference could overflow.
    return int32_t(double(low) + crt_rand() * (1.0 / 32767.0) * (double(high) - double(low)));
}

vn_Object* qk_BehaviourTarget(vn_Animation* a, vn_Object* own, const char* paramName, bool ownWhenMissing)
{
    // A kept serial that no longer finds an object falls through to a new search by name.
    if (a->WorkRef.type == vn_WorkRef::Object)
        if (vn_Object* kept = qk_ObjectFromHandle(a->WorkRef.serial)) return kept;
    const char* name = qk_TextParam(*a, paramName);
    vn_Object* target = nullptr;
    if (qk_NamesOwnObject(name))
        target = own;
    else if (a->scene)
        target = a->scene->FindObjectByName(name);
    if (!target && ownWhenMissing) target = own;
    if (target)
    {
        a->WorkRef.type = vn_WorkRef::Object;
        a->WorkRef.serial = qk_HandleOf(target);
    }
    return target;
}

// Choice 0 gives 30 (A) and choice 26 gives 2 (the 1 key).
int qk_KeyChoiceCode(int choice)
{
    if (choice < 0 || choice >= int(std::size(kKeyChoiceCodes))) return 0;
    return kKeyChoiceCodes[choice];
}

bool qk_TextFieldHasFocus()
{
    return qk_ScriptPlayer().TextFieldHasFocus();
}

bool qk_EditBoxActive()
{
    return qk_ScriptPlayer().EditBoxActive();
}

bool qk_IsLiveAnimation(const vn_Animation* a, uint64_t serial)
{
    // The pointer is compared but not dereferenced, so it may already dangle; the caller must copy
    // the serial before the risky call, as Timed does.
    return qk_AnimationFromHandle(serial) == a;
}
