// BuiltinsDevices.cpp - sound, network, input and timer builtins: playing and controlling sounds,
// the peer-to-peer session and its chat and data messages, mouse and keyboard state and injected
// keys, the cursor, the script timers and sleeping.
#include <cstring>
#include <vector>

#include "foundation/NetKinds.h"
#include "foundation/DeviceServices.h"
#include "scene/SceneSeams.h"
#include "script/BuiltinArgs.h"
#include "script/LispBuiltins.h"
#include "script/ScriptPlayer.h"

using namespace builtin;

namespace
{
// Each builtin evaluates its argument forms one after another through the evaluator, checks them
// and calls a device entry with plain C values. The entry's answer is wrapped in a new cell, or T
// is returned where the entry's answer is not used. A required argument that fails ends the
// builtin with nil before the device is touched, so a bad call has no half-done effect there. Data
// messages take a longer path: their bytes are packed here and given to the player's network
// session. Nothing is kept in this code between calls.
constexpr size_t kCursorNameBuffer = 256;

// A player argument: T every player (null), or a string naming one.
bool PlayerArg(CLispEvaluator& ev, vn_LispCell* args, const char** out)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // T is the only way to address everyone; it leaves the pointer null, and the senders pass that
    // null on as the player.
    if (v->type == LISP_T)
    {
        *out = nullptr;
        return true;
    }
    // A string cell without text becomes "" and not null, because null already means every player.
    // The pointer handed out is the cell's own text, not a copy.
    if (v->type == LISP_STRING)
    {
        *out = v->value.text ? v->value.text : "";
        return true;
    }
    // Nil counts as a missing argument, whether the form is absent or evaluates to nil; any other
    // type is a wrong type.
    ev.ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_STRING);
    return false;
}

// A key code read with ArgInt, with the optional second integer taking its place.
bool KeyArg(CLispEvaluator& ev, vn_LispCell* args, int32_t* key)
{
    // The first argument must be a valid integer even when the second one replaces it, since a
    // failure here returns before the second is looked at.
    if (!ev.ArgInt(args, key, true)) return false;
    vn_LispCell* second = ev.Eval(ev.Car(ev.Cdr(args)));
    // Arguments 10 and 33 give key 33; 10 alone, or 10 with a string, keeps 10 and reports
    // nothing.
    if (second->type == LISP_INT) *key = second->value.integer;
    return true;
}

// Takes no argument list, so forms a script writes after such a builtin's name are not evaluated
// here.
vn_LispCell* NoArgs(CLispEvaluator& ev, bool (*entry)(void))
{
    return ev.MakeBool(entry());
}
} // namespace

// ---- Sound

vn_LispCell* Builtin_playsound(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* sound = nullptr;
    if (!NameArg(ev, args, &sound)) return ev.Nil();
    // Flags and volume are optional and checked leniently: anything but an integer becomes 0
    // without a report, so a real volume of 2.5 also passes 0. The remaining values of the entry
    // are fixed and out of a script's reach.
    vn_LispCell* flags = ev.Eval(ev.Car(ev.Cdr(args)));
    vn_LispCell* volume = ev.Eval(ev.Car(ev.Cdr(ev.Cdr(args))));
    return ev.MakeBool(VN_API(PlaySound)(sound, flags->type == LISP_INT ? flags->value.integer : 0,
                                         volume->type == LISP_INT ? volume->value.integer : 0, 0, 0.0f,
                                         32000.0f, 360.0f, 360.0f, 0.0f, 0.0f, 0.0f));
}

vn_LispCell* Builtin_stopsound(CLispEvaluator& ev, vn_LispCell* args)
{
    return NameCall(ev, args, VN_API(StopSound));
}

vn_LispCell* Builtin_stopallsounds(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return NoArgs(ev, VN_API(StopAllSounds));
}

vn_LispCell* Builtin_issoundplaying(CLispEvaluator& ev, vn_LispCell* args)
{
    return NameCall(ev, args, VN_API(IsSoundPlaying));
}

vn_LispCell* Builtin_releasesound(CLispEvaluator& ev, vn_LispCell* args)
{
    return NameCall(ev, args, VN_API(ReleaseSound));
}

vn_LispCell* Builtin_setsoundvolume(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* sound = nullptr;
    int32_t volume = 0;
    // The name is checked first; if it fails, the volume form is not evaluated at all. No range is
    // applied to the volume here.
    if (!NameArg(ev, args, &sound) || !StrictInt(ev, ev.Cdr(args), &volume)) return ev.Nil();
    return ev.MakeBool(VN_API(SetSoundVolume)(sound, volume));
}

vn_LispCell* Builtin_getsoundvolume(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* sound = nullptr;
    if (!NameArg(ev, args, &sound)) return ev.Nil();
    return ev.MakeInt(VN_API(GetSoundVolume)(sound));
}

vn_LispCell* Builtin_setsoundfrequency(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* sound = nullptr;
    int32_t hertz = 0;
    if (!NameArg(ev, args, &sound) || !StrictInt(ev, ev.Cdr(args), &hertz)) return ev.Nil();
    // Converted to uint32_t, -1 would turn into 4294967295. The refusal gives nil without an error
    // report.
    if (hertz < 0) return ev.Nil(); // no negative frequency reaches the unsigned entry
    return ev.MakeBool(VN_API(SetSoundFrequency)(sound, uint32_t(hertz)));
}

vn_LispCell* Builtin_getsoundfrequency(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* sound = nullptr;
    if (!NameArg(ev, args, &sound)) return ev.Nil();
    // The optional flag is evaluated only once the name has been accepted.
    const bool recorded = TrueFlagValue(ev.Eval(ev.Car(ev.Cdr(args))));
    return ev.MakeInt(int32_t(VN_API(GetSoundFrequency)(sound, recorded)));
}

// ---- Network

vn_LispCell* Builtin_networkhost(CLispEvaluator& ev, vn_LispCell* args)
{
    return NameCall(ev, args, VN_API(NetworkHost));
}

vn_LispCell* Builtin_networkconnect(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* host = nullptr;
    const char* player = nullptr;
    // Host first, then player; both are required, and no connection is tried unless both are read.
    if (!NameArg(ev, args, &host) || !NameArg(ev, ev.Cdr(args), &player)) return ev.Nil();
    return ev.MakeBool(VN_API(NetworkConnect)(host, player));
}

vn_LispCell* Builtin_networkisconnected(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return NoArgs(ev, VN_API(NetworkIsConnected));
}

vn_LispCell* Builtin_networkishosting(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return NoArgs(ev, VN_API(NetworkIsHosting));
}

vn_LispCell* Builtin_networkterminate(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return NoArgs(ev, VN_API(NetworkTerminate));
}

vn_LispCell* Builtin_networkkillplayer(CLispEvaluator& ev, vn_LispCell* args)
{
    return NameCall(ev, args, VN_API(NetworkKillPlayer));
}

vn_LispCell* Builtin_networksendchatmessage(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* player = nullptr;
    const char* text = nullptr;
    if (!PlayerArg(ev, args, &player) || !NameArg(ev, ev.Cdr(args), &text)) return ev.Nil();
    return ev.MakeBool(VN_API(NetworkSendChatMessage)(player, text));
}

// Payload layout: the negated id as a 32-bit integer in the machine's byte order, then the text
// with its closing zero. Id 5 with "hi" makes 4 + 2 + 1 = 7 bytes, starting with -5.
vn_LispCell* Builtin_networksenddatamessage(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* player = nullptr;
    if (!PlayerArg(ev, args, &player)) return ev.Nil();
    vn_LispCell* number = ev.Eval(ev.Car(ev.Cdr(args)));
    if (number->type != LISP_INT)
    {
        ev.ReportErrorCode(number->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_NUMBER);
        return ev.Nil();
    }
    // Only positive ids pass, so the negation below always gives a negative number and cannot
    // overflow; 0 would have stayed 0 and lost that mark.
    if (number->value.integer <= 0)
    {
        ev.ReportErrorCode(LISP_ERR_INVALID_MESSAGE);
        return ev.Nil();
    }
    const int32_t id = -number->value.integer; // negative: a script's data message
    const char* text = nullptr;
    if (!NameArg(ev, ev.Cdr(ev.Cdr(args)), &text)) return ev.Nil();
    // Read last, after the text has been accepted; a missing flag goes through ShowFlagValue like
    // any other value.
    const bool guaranteed = ShowFlagValue(ev.Eval(ev.Car(ev.Cdr(ev.Cdr(ev.Cdr(args))))));
    const size_t length = std::strlen(text);
    // The extra byte holds the terminating zero, which the second memcpy copies along with the
    // text.
    std::vector<uint8_t> payload(sizeof id + length + 1);
    std::memcpy(payload.data(), &id, sizeof id);
    std::memcpy(payload.data() + sizeof id, text, length + 1);
    vn_NetworkSession* session = qk_ScriptPlayer().NetworkSession();
    // Without a session the && stops before the call and the script gets nil, with no error
    // reported.
    return ev.MakeBool(session && session->SendNetMessage(VN_NET_DATA, payload.data(),
                                                          uint32_t(payload.size()), player, guaranteed));
}

// ---- Input, cursor and timers

vn_LispCell* Builtin_getcursorpos(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    int x = 0, y = 0;
    VN_API(GetCursorPos)(&x, &y);
    return IntList(ev, {x, y});
}

vn_LispCell* Builtin_setcursorpos(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t x = 0, y = 0;
    // Both coordinates must be valid before the cursor moves; T then says only that the call was
    // made.
    if (!StrictInt(ev, args, &x) || !StrictInt(ev, ev.Cdr(args), &y)) return ev.Nil();
    VN_API(SetCursorPos)(x, y);
    return ev.T();
}

vn_LispCell* Builtin_getcursorobject(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    char name[kCursorNameBuffer] = {};
    if (!VN_API(GetCursorObject)(name)) return ev.Nil();
    // Forces an end inside the buffer, so MakeString stops there even if the entry filled all 256
    // bytes.
    name[kCursorNameBuffer - 1] = 0;
    return ev.MakeString(name);
}

vn_LispCell* Builtin_setcursorobject(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // Nil skips the lookup and passes a null object on; a value that is neither a string nor nil
    // is reported and changes nothing.
    vn_Object* object = nullptr;
    if (v->type == LISP_STRING)
        object = VN_API(GetObjectByName)(v->value.text ? v->value.text : "");
    else if (v->type != LISP_NIL)
    {
        ev.ReportErrorCode(LISP_ERR_NON_STRING);
        return ev.Nil();
    }
    return ev.MakeBool(VN_API(SetCursorObject)(object));
}

vn_LispCell* Builtin_ismousebuttondown(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // A missing button number is reported as an invalid argument too, not as a missing one.
    if (v->type != LISP_INT)
    {
        ev.ReportErrorCode(LISP_ERR_INVALID_ARGUMENT);
        return ev.Nil();
    }
    return ev.MakeBool(VN_API(IsMouseButtonDown)(v->value.integer));
}

vn_LispCell* Builtin_iskeyboardkeydown(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t key = 0;
    // Reads one key code only; the replacing second integer of KeyArg does not apply to this
    // query.
    if (!ev.ArgInt(args, &key, true)) return ev.Nil();
    return ev.MakeBool(VN_API(IsKeyboardKeyDown)(key));
}

vn_LispCell* Builtin_setkeyboardkeydown(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t key = 0;
    if (!KeyArg(ev, args, &key)) return ev.Nil();
    return ev.MakeBool(VN_API(SetKeyboardKeyDown)(key, false));
}

vn_LispCell* Builtin_unsetkeyboardkeydown(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t key = 0;
    if (!KeyArg(ev, args, &key)) return ev.Nil();
    return ev.MakeBool(VN_API(UnsetKeyboardKeyDown)(key, false));
}

vn_LispCell* Builtin_settimer(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t id = 0, period = 0;
    // The id comes first, the period second; neither is range-checked before it reaches the timer
    // entry.
    if (!StrictInt(ev, args, &id) || !StrictInt(ev, ev.Cdr(args), &period)) return ev.Nil();
    VN_API(SetTimer)(id, period);
    return ev.T();
}

vn_LispCell* Builtin_killtimer(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t id = 0;
    if (!StrictInt(ev, args, &id)) return ev.Nil();
    VN_API(KillTimer)(id);
    return ev.T();
}

vn_LispCell* Builtin_sleep(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t ms = 0;
    if (!StrictInt(ev, args, &ms)) return ev.Nil();
    VN_API(Sleep)(ms);
    return ev.T();
}
