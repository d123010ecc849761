// BuiltinsBehaviours.cpp - behaviour, alteration and material builtins: adding behaviours
// (which scripts call animations) and alterations, running and switching behaviours, key-frame
// time, and the scene's materials and their texture stages.
#include "foundation/TextFormat.h"
#include "script/BuiltinArgs.h"
#include "script/LispBuiltins.h"

using namespace builtin;

namespace
{
// Object, kind display name and own name, all required.
vn_LispCell* AddKind(CLispEvaluator& ev, vn_LispCell* args,
                     bool (*entry)(vn_Object*, const char*, const char*))
{
    vn_Object* object = nullptr;
    const char* kind = nullptr;
    const char* name = nullptr;
    // The tests run left to right and stop at the first failure, so later arguments are not
    // evaluated and one error is reported. An object name that nobody bears passes this test, and
    // the entry receives null.
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &kind) ||
        !NameArg(ev, ev.Cdr(ev.Cdr(args)), &name))
        return ev.Nil();
    return ev.MakeBool(entry(object, kind, name));
}
} // namespace

vn_LispCell* Builtin_addanimationtoobject(CLispEvaluator& ev, vn_LispCell* args)
{
    // The entry is read from the table on each call, so an entry put into the slot later takes
    // effect at once.
    return AddKind(ev, args, VN_API(AddAnimationToObject));
}

vn_LispCell* Builtin_addalterationtoobject(CLispEvaluator& ev, vn_LispCell* args)
{
    return AddKind(ev, args, VN_API(AddAlterationToObject));
}

// The arguments are object, optional behaviour name and optional flag. T or a nonzero integer as
// the flag asks for the reverse, and leaving it out triggers.
vn_LispCell* Builtin_triggeranimation(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    // A name left out, or one that is not a string, reaches the entry as null and not as "".
    const char* name = OptionalName(ev, ev.Cdr(args));
    const bool untrigger = TrueFlagValue(ev.Eval(ev.Car(ev.Cdr(ev.Cdr(args)))));
    // The entry returns a number; any value but 0 becomes T.
    return ev.MakeBool(VN_API(TriggerAnimation)(object, name, untrigger) != 0);
}

vn_LispCell* Builtin_pauseanimation(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    const char* name = OptionalName(ev, ev.Cdr(args));
    // The flag has to be given to pause: without it the entry is called with false.
    const bool pause = TrueFlagValue(ev.Eval(ev.Car(ev.Cdr(ev.Cdr(args)))));
    return ev.MakeBool(VN_API(PauseAnimation)(object, name, pause));
}

vn_LispCell* Builtin_stopanimation(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    // With the object alone the entry gets a null name, as in isanimationrunning.
    return ev.MakeBool(VN_API(StopAnimation)(object, OptionalName(ev, ev.Cdr(args))));
}

vn_LispCell* Builtin_isanimationrunning(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    return ev.MakeBool(VN_API(IsAnimationRunning)(object, OptionalName(ev, ev.Cdr(args))));
}

// Both flags count only as nonzero integers. T leaves them off here, although it sets the flag of
// triggeranimation and pauseanimation.
vn_LispCell* Builtin_resetanimation(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    const char* name = OptionalName(ev, ev.Cdr(args));
    vn_LispCell* rest = ev.Cdr(ev.Cdr(args));
    const bool stop = IntFlagValue(ev.Eval(ev.Car(rest)));
    const bool recurse = IntFlagValue(ev.Eval(ev.Car(ev.Cdr(rest))));
    // The entry takes stop as a number and recurse as a bool, hence the conversion of the first
    // alone.
    return ev.MakeBool(VN_API(ResetAnimation)(object, name, stop ? 1 : 0, recurse));
}

vn_LispCell* Builtin_animationonoff(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    const char* name = OptionalName(ev, ev.Cdr(args));
    vn_LispCell* rest = ev.Cdr(ev.Cdr(args));
    // A state left out is nil and so switches off, as do 0 and "off"; a string such as "on"
    // switches on.
    const bool state = StateValue(ev.Eval(ev.Car(rest)));
    // Only an integer is taken as the mode; a real such as 2.0, or nothing, gives 0.
    vn_LispCell* mode = ev.Eval(ev.Car(ev.Cdr(rest)));
    return ev.MakeBool(
        VN_API(AnimationOnOff)(object, name, state, mode->type == LISP_INT ? mode->value.integer : 0));
}

// Reads the state just as animationonoff does, but takes no mode.
vn_LispCell* Builtin_alterationonoff(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    const char* name = OptionalName(ev, ev.Cdr(args));
    const bool state = StateValue(ev.Eval(ev.Car(ev.Cdr(ev.Cdr(args)))));
    return ev.MakeBool(VN_API(AlterationOnOff)(object, name, state));
}

vn_LispCell* Builtin_setkeyframeanimationtime(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    int32_t ms = 0;
    // The time is required: nil is reported and the entry not called, while 1500.9 is cut to 1500.
    if (!ObjectArg(ev, args, &object) || !NumberInt(ev, ev.Cdr(args), &ms)) return ev.Nil();
    return ev.MakeBool(VN_API(SetKeyFrameAnimationTime)(object, ms));
}

vn_LispCell* Builtin_getscenenumbermaterials(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeInt(VN_API(GetSceneNumberMaterials)());
}

vn_LispCell* Builtin_getmaterialopacity(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* material = nullptr;
    if (!NameArg(ev, args, &material)) return ev.Nil();
    // The fraction is dropped before the test, so 49.9 gives 49. A result of -1 is read as failure
    // and becomes nil, which lets a script tell it from an opacity of 0.
    const int32_t opacity = qk_TruncToInt32(VN_API(GetMaterialOpacity)(material));
    return opacity == -1 ? ev.Nil() : ev.MakeInt(opacity);
}

vn_LispCell* Builtin_setmaterialopacity(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* material = nullptr;
    if (!NameArg(ev, args, &material)) return ev.Nil();
    // A missing or non-numeric opacity means 100, and so does T, as tAsOne is false. A real loses
    // its fraction: 55.9 is set as 55.
    const int32_t opacity = OptionalInt(ev, ev.Cdr(args), 100, false);
    return ev.MakeBool(VN_API(SetMaterialOpacity)(material, static_cast<float>(opacity)));
}

vn_LispCell* Builtin_setstageimagebyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* material = nullptr;
    int32_t stage = 0;
    const char* image = nullptr;
    // The stage must be a true integer: 1.0 is reported as an error, and then neither the image
    // argument is evaluated nor the entry called.
    if (!NameArg(ev, args, &material) || !StrictInt(ev, ev.Cdr(args), &stage) ||
        !NameArg(ev, ev.Cdr(ev.Cdr(args)), &image))
        return ev.Nil();
    return ev.MakeBool(VN_API(SetStageImageByIndex)(material, stage, image));
}

vn_LispCell* Builtin_deletestagebyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* material = nullptr;
    if (!NameArg(ev, args, &material)) return ev.Nil();
    vn_LispCell* v = ev.Eval(ev.Car(ev.Cdr(args)));
    // A missing or non-integer index is read as 0 without a report, so a call with only the
    // material name asks for stage 0.
    return ev.MakeBool(VN_API(DeleteStageByIndex)(material, v->type == LISP_INT ? v->value.integer : 0));
}

vn_LispCell* Builtin_deletematerialfromscene(CLispEvaluator& ev, vn_LispCell* args)
{
    // NameCall reports a missing or non-string name and then returns nil without calling the
    // entry.
    return NameCall(ev, args, VN_API(DeleteMaterialFromScene));
}
