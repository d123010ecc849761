// BehaviourParams.h - what the trigger, sound, colour and scene kinds share: their parameters read
// by name, the target object a name stands for, the keyboard block and the key choice list.
#pragma once

#include <cstdint>

struct vn_Animation;
struct vn_Object;
struct vn_Param;

// A parameter's value by its display name; the fallback (or "" for a text) when the kind has
// no parameter of that name.
int32_t qk_IntParam(const vn_Animation& a, const char* name, int32_t fallback = 0);
float qk_FloatParam(const vn_Animation& a, const char* name, float fallback = 0.0f);
bool qk_BoolParam(const vn_Animation& a, const char* name, bool fallback = false);
const char* qk_TextParam(const vn_Animation& a, const char* name);
// The choice of the kind's activation parameter (the one after "Animation on?").
int qk_Choice(const vn_Animation& a);
// An object text that stands for the behaviour's own object: empty, "<this>" or "<none>".
bool qk_NamesOwnObject(const char* text);
// The running behaviour's start delay ("Start Delay Sec") has passed: the kinds' common gate.
bool qk_RunningPastDelay(vn_Animation* a);
// A Range Trigger's next delay in ms: "Min Delay Time" plus a draw of the runtime's generator
// over the span to "Max Delay Time" (the minimum when the span is empty).
int32_t qk_RangeTriggerDelay(const vn_Animation& a);
// The object named by the "Object" text, kept in the behaviour (WorkRef) once found: the own
// object for an empty, "<this>" or "<none>" text, and when ownWhenMissing for a name that finds
// nothing (else null, tried again next frame).
vn_Object* qk_BehaviourTarget(vn_Animation* a, vn_Object* own, const char* paramName, bool ownWhenMissing);
// The DirectInput key code of an entry of the key choice list (0: "<Disable>" or out of range).
int qk_KeyChoiceCode(int choice);
// A text field of the interface has the keyboard / an Edit Box Text Entry takes typed text.
bool qk_TextFieldHasFocus();
bool qk_EditBoxActive();
// Whether the behaviour is still alive after a call that may have deleted it.
bool qk_IsLiveAnimation(const vn_Animation* a, uint64_t serial);
