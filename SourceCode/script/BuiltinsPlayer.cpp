// BuiltinsPlayer.cpp - scene, view, display and system builtins: loading, inserting and leaving
// scenes, saved scene state, system variables, the current view, display modes, the loading
// bar, search paths, prompts, plug-ins and "callfunction", and starting programs.
//
// Scripts come with downloaded scenes, so what reaches outside the scene is confined: scene
// names and state files stay where scripts may read and write (ScriptFiles.h), search folders
// and programs must lie in the scene's own folders, programs run only after the user agreed,
// plug-ins load only by a plain name.

#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "foundation/ShellMail.h"
#include "foundation/Utility.h"
#include "scene/SceneSeams.h"
#include "script/BuiltinArgs.h"
#include "script/LispBuiltins.h"
#include "script/ScriptFiles.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"
#include "script/ScriptPlayer.h"

using namespace builtin;

namespace
{
constexpr size_t kAddressBuffer = 56; // slot 0's buffer
// The kind number that stands for the plug-in folders in the search path calls;
// Builtin_addtosearchpath compares a script's kind with it.
constexpr int kPlugInSearchKind = 4;

// A display mode's three numbers.
vn_LispCell* ModeCell(CLispEvaluator& ev, bool ok, int width, int height, int bits)
{
    // A failed query gives nil instead of a list of zeros, so a script can tell "no mode" from a
    // mode by testing the result.
    return ok ? IntList(ev, {width, height, bits}) : ev.Nil();
}

// An address the desktop may open: http or https only.
bool IsWebAddress(const char* target)
{
    // The counts 7 and 8 are the lengths of the two prefixes with both slashes, and case does not
    // matter. A target such as "http:page" therefore does not match here; in Builtin_runprogram it
    // then falls to HasScheme, which finds the colon and has it refused.
    return pl_CompareNoCase(target, "http://", 7) == 0 || pl_CompareNoCase(target, "https://", 8) == 0;
}

// "scheme:" at the start of a target (letters, digits, '+', '-', '.' before the colon).
bool HasScheme(const char* target)
{
    // An empty target ends here too, because its terminator is not a letter. The cast to unsigned
    // char is needed since the ctype functions are undefined for negative char values, which bytes
    // above 127 can be.
    if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;
    for (const char* p = target + 1; *p; ++p)
    {
        // A drive letter counts as a scheme as well: for "C:\tool.exe" the first character tested
        // is the colon, so the result is true. In "data/a:b" the slash is met before the colon, so
        // the result is false.
        if (*p == ':') return true;
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '+' && *p != '-' && *p != '.')
            return false;
    }
    return false;
}
} // namespace

// ---- Scenes and state

vn_LispCell* Builtin_loadscene(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    // Without a name the builtin returns before SetExitValue, so this path does not end the
    // evaluation the way a refused or failed load does.
    if (!NameArg(ev, args, &name)) return ev.Nil();
    // Stays false for a refused name, which then takes the same way out as a load that the player
    // turned down.
    bool ok = false;
    if (!vn_ScriptNameContained(name))
        vn_LogMessage("Lisp: \"loadscene\" refused \"%s\" (outside the scene's folders)", name);
    else
        ok = VN_API(LoadScene)(name);
    // The evaluation ends here, whether the load was accepted or not.
    vn_LispCell* result = ev.MakeBool(ok);
    // The exit value and the return value are the same cell, so both carry the outcome of the
    // load.
    ev.SetExitValue(result);
    return result;
}

vn_LispCell* Builtin_insertscene(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    std::string file = name; // the cell may go while the point is evaluated
    vn_Vector3 p{};
    vn_LispCell* rest = nullptr;
    // PointArgs also hands back where the arguments go on after the point; the optional group and
    // text are read from rest, not from a fixed position.
    if (!PointArgs(ev, ev.Cdr(args), &p, &rest)) return ev.Nil();
    const char* group = OptionalName(ev, rest);
    // The group is copied because evaluating the next argument may release the cell its text lies
    // in. The last text needs no copy, since nothing more is evaluated before the call.
    std::string groupText = group ? group : "";
    const char* text = OptionalName(ev, ev.Cdr(rest));
    // The containment test runs on the copy, the same characters that are passed to InsertScene,
    // and only after all arguments have been evaluated.
    if (!vn_ScriptNameContained(file.c_str()))
    {
        vn_LogMessage("Lisp: \"insertscene\" refused \"%s\" (outside the scene's folders)", file.c_str());
        return ev.Nil();
    }
    // A group that was not given goes on as null, not as the empty groupText, so the player can
    // tell a missing group from an empty one.
    return ev.MakeBool(
        VN_API(InsertScene)(file.c_str(), p.x, p.y, p.z, group ? groupText.c_str() : nullptr, text));
}

vn_LispCell* Builtin_exitscene(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    VN_API(ExitScene)();
    return ev.T();
}

vn_LispCell* Builtin_restart(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    VN_API(Restart)();
    return ev.T();
}

vn_LispCell* Builtin_clearscene(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeBool(VN_API(ClearScene)());
}

vn_LispCell* Builtin_loadscenestate(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    std::string path;
    // VN_SCRIPT_READ asks for the read rules, while Builtin_savescenestate asks for the write
    // rules with the same kind of name. What goes to the player is the resolved path, never the
    // text the script gave.
    if (!vn_ScriptResolvePath(name, VN_SCRIPT_READ, &path)) return ev.Nil();
    return ev.MakeBool(VN_API(LoadSceneState)(path.c_str()));
}

vn_LispCell* Builtin_savescenestate(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    std::string path;
    // On refusal path is not used; the log shows the name as the script wrote it, which is what
    // the scene's author can look for.
    if (!vn_ScriptResolvePath(name, VN_SCRIPT_WRITE, &path))
    {
        vn_LogMessage("Lisp: \"savescenestate\" refused \"%s\" (outside the scene's data folder)", name);
        return ev.Nil();
    }
    return ev.MakeBool(VN_API(SaveSceneState)(path.c_str()));
}

vn_LispCell* Builtin_getcurrentscenename(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    const char* name = VN_API(GetCurrentSceneName)();
    // A null name becomes an empty string, so scripts get a string here in every case and need no
    // test for nil.
    return ev.MakeString(name ? name : "");
}

vn_LispCell* Builtin_gethowscenerunning(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeInt(VN_API(GetHowSceneRunning)());
}

vn_LispCell* Builtin_getcommandlineparms(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    const char* text = VN_API(GetCommandLineParms)();
    return ev.MakeString(text ? text : "");
}

vn_LispCell* Builtin_getlocalipaddress(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    char address[kAddressBuffer] = {};
    // The call gets only the buffer's address and no size, so kAddressBuffer has to stay at least
    // as large as what the callee writes.
    if (!VN_API(GetLocalIPAddress)(address)) return ev.Nil();
    // Ends the text even if the callee filled all 56 bytes, because MakeString reads up to the
    // terminator.
    address[kAddressBuffer - 1] = 0;
    return ev.MakeString(address);
}

vn_LispCell* Builtin_getscenevar(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    // The player reports the value's type through kind and writes its raw bytes to value. Eight
    // bytes aligned to eight give room for an integer, a float or a pointer; TakeApiValue then
    // builds the cell from the result, the kind and the bytes.
    int kind = -1;
    alignas(8) uint8_t value[8] = {};
    const bool ok = VN_API(GetSceneVar)(name, &kind, value);
    return TakeApiValue(ev, ok, kind, value);
}

vn_LispCell* Builtin_setscenevar(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    // The name is copied first, because ApiValueFromArgs works through the remaining arguments and
    // the name's cell may go meanwhile.
    std::string key = name;
    CLispEvaluator::ApiValue value;
    ev.ApiValueFromArgs(ev.Cdr(args), &value);
    return ev.MakeBool(VN_API(SetSceneVar)(key.c_str(), value.kind, value.Data()));
}

// ---- View, camera and display

vn_LispCell* Builtin_getviewsettings(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    vn_Vector3 eye{}, target{}, up{};
    float a = 0, b = 0, c = 0;
    bool flag = false;
    if (!VN_API(GetViewSettings)(&eye, &target, &up, &a, &b, &c, &flag)) return ev.Nil();
    // The list is built from its end, since MakeCons puts an element in front. The finished order
    // is eye, target, up, a, b, c, flag, the same order in which Builtin_setviewsettings takes its
    // arguments. The flag is given as 1 or 0, not as T or nil.
    vn_LispCell* tail = ev.MakeCons(ev.MakeInt(flag ? 1 : 0), ev.Nil());
    tail = ev.MakeCons(ev.MakeReal(c), tail);
    tail = ev.MakeCons(ev.MakeReal(b), tail);
    tail = ev.MakeCons(ev.MakeReal(a), tail);
    tail = ev.MakeCons(PointCell(ev, up), tail);
    tail = ev.MakeCons(PointCell(ev, target), tail);
    return ev.MakeCons(PointCell(ev, eye), tail);
}

vn_LispCell* Builtin_setviewsettings(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Vector3 vectors[3] = {};
    float values[3] = {};
    bool flag = false;
    // The current settings are loaded as defaults, and each usable argument then overwrites its
    // own part. A script can so change one setting and leave the rest; if the current settings
    // can't be read, nothing is evaluated or set.
    if (!VN_API(GetViewSettings)(&vectors[0], &vectors[1], &vectors[2], &values[0], &values[1], &values[2],
                                 &flag))
        return ev.Nil();
    vn_LispCell* cursor = args;
    for (vn_Vector3& vector : vectors)
    {
        vn_LispCell* v = ev.Eval(ev.Car(cursor));
        cursor = ev.Cdr(cursor);
        // Anything but a list keeps the current vector. The cursor has already moved on, so nil
        // serves as a placeholder: with nil first and a list of 0, 0, 5 second, the eye stays and
        // the target becomes (0, 0, 5).
        if (v->type != LISP_CONS) continue;
        float* xyz[3] = {&vector.x, &vector.y, &vector.z};
        vn_LispCell* element = v;
        for (float* component : xyz)
        {
            // The elements are evaluated again after the list itself, so a quoted list may hold
            // variables or expressions. An element that is no number leaves its component as it
            // was, and a shorter list changes only the components it reaches.
            vn_LispCell* e = ev.Eval(ev.Car(element));
            if (e->type == LISP_INT) *component = static_cast<float>(e->value.integer);
            if (e->type == LISP_REAL) *component = e->value.real;
            element = ev.Cdr(element);
        }
    }
    // The three plain values follow the same rule as the vectors: integers are converted, reals
    // are taken as they are, and other types keep the current value.
    for (float& value : values)
    {
        vn_LispCell* v = ev.Eval(ev.Car(cursor));
        cursor = ev.Cdr(cursor);
        if (v->type == LISP_INT) value = static_cast<float>(v->value.integer);
        if (v->type == LISP_REAL) value = v->value.real;
    }
    vn_LispCell* f = ev.Eval(ev.Car(cursor));
    // Only T and numbers change the flag. Nil, like a missing argument, means "keep the current
    // flag" and does not turn it off.
    if (f->type == LISP_T || f->type == LISP_INT || f->type == LISP_REAL)
        flag = OptionalIntValue(f, 0, true) != 0;
    return ev.MakeBool(VN_API(SetViewSettings)(&vectors[0], &vectors[1], &vectors[2], values[0], values[1],
                                               values[2], flag));
}

vn_LispCell* Builtin_matchviewtocamera(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCall(ev, args, VN_API(MatchViewToCamera));
}

vn_LispCell* Builtin_matchcameratoview(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCall(ev, args, VN_API(MatchCameraToView));
}

vn_LispCell* Builtin_iscameraanimating(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeBool(VN_API(IsCameraAnimating)());
}

vn_LispCell* Builtin_zoomextents(CLispEvaluator& ev, vn_LispCell* args)
{
    // Both arguments are still evaluated, so side effects in them, such as an assignment, happen
    // although the values are dropped.
    ev.Eval(ev.Car(args));
    ev.Eval(ev.Car(ev.Cdr(args)));
    return ev.Nil(); // the player has no editor view to zoom
}

vn_LispCell* Builtin_createlightmaps(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeBool(VN_API(CreateLightMaps)());
}

vn_LispCell* Builtin_getdisplaymodes(CLispEvaluator& ev, vn_LispCell* args)
{
    const bool first = TrueFlagValue(ev.Eval(ev.Car(args)));
    int width = 0, height = 0, bits = 0;
    return ModeCell(ev, VN_API(GetDisplayModes)(&width, &height, &bits, first), width, height, bits);
}

vn_LispCell* Builtin_setdisplaymode(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t required[3] = {};
    vn_LispCell* cursor = args;
    // The three leading integers are required. The first one that fails ends the builtin with nil,
    // before the later arguments are evaluated and before the display is touched.
    for (int32_t& value : required)
    {
        if (!StrictInt(ev, cursor, &value)) return ev.Nil();
        cursor = ev.Cdr(cursor);
    }
    // Stand in for the optional arguments in their order. A call with just 1, 800 and 600 reaches
    // the player as true, 800, 600, 16, 0, 0, 0.
    const int32_t fallbacks[4] = {16, 0, 0, 0};
    int32_t optional[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        vn_LispCell* v = ev.Eval(ev.Car(cursor));
        // Only an integer replaces the fallback; nil or a real is passed over without a report.
        // The cursor moves on either way, so nil can skip one optional argument to reach the next.
        optional[i] = v->type == LISP_INT ? v->value.integer : fallbacks[i];
        cursor = ev.Cdr(cursor);
    }
    // The first and the last number act as flags: any value other than 0 counts as on, and the
    // last is reduced to exactly 0 or 1.
    return ev.MakeBool(VN_API(SetDisplayMode)(required[0] != 0, required[1], required[2], optional[0],
                                              optional[1], optional[2], optional[3] != 0 ? 1 : 0));
}

vn_LispCell* Builtin_getcurrentdisplaymode(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    int width = 0, height = 0, bits = 0;
    return ModeCell(ev, VN_API(GetCurrentDisplayMode)(&width, &height, &bits), width, height, bits);
}

vn_LispCell* Builtin_getmaxnumberaasamples(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.MakeInt(VN_API(GetMaxNumberAASamples)(TrueFlagValue(ev.Eval(ev.Car(args)))));
}

vn_LispCell* Builtin_isinfullscreenmode(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeBool(VN_API(IsInFullScreenMode)());
}

vn_LispCell* Builtin_limitframems(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t ms = 0;
    if (!NumberInt(ev, args, &ms)) return ev.Nil();
    return ev.MakeBool(VN_API(LimitFrameMs)(ms));
}

// ---- Loading bar, search paths and prompts

vn_LispCell* Builtin_progressbarstart(CLispEvaluator& ev, vn_LispCell* args)
{
    return NameCall(ev, args, VN_API(ProgressBarStart));
}

vn_LispCell* Builtin_progressbarpercent(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t total = 0, done = 0;
    // The total comes before the amount done. If the total is not accepted, the second argument is
    // not evaluated.
    if (!ev.ArgInt(args, &total, true) || !ev.ArgInt(ev.Cdr(args), &done, true)) return ev.Nil();
    return ev.MakeBool(VN_API(ProgressBarPercent)(total, done));
}

vn_LispCell* Builtin_progressbarend(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeBool(VN_API(ProgressBarEnd)());
}

vn_LispCell* Builtin_getsearchpath(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t kind = 0;
    if (!ev.ArgInt(args, &kind, true)) return ev.Nil();
    const bool first = TrueFlagValue(ev.Eval(ev.Car(ev.Cdr(args))));
    return TextCell(ev, VN_API(GetSearchPath)(kind, first));
}

vn_LispCell* Builtin_addtosearchpath(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t kind = 0;
    const char* folder = nullptr;
    // The folder is read last on purpose: nothing is evaluated after it, so the pointer into its
    // cell can be used without a copy. Swapping the two arguments would need one.
    if (!ev.ArgInt(args, &kind, true) || !NameArg(ev, ev.Cdr(args), &folder)) return ev.Nil();
    // A script never widens where native plug-ins come from, and adds only its scene's folders.
    if (kind == kPlugInSearchKind || !vn_ScriptFolderAllowed(folder))
    {
        vn_LogMessage("Lisp: \"addtosearchpath\" refused \"%s\" for kind %i", folder, kind);
        return ev.Nil();
    }
    return ev.MakeBool(VN_API(AddToSearchPath)(kind, folder));
}

vn_LispCell* Builtin_deletefromsearchpath(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t kind = 0;
    const char* folder = nullptr;
    if (!ev.ArgInt(args, &kind, true) || !NameArg(ev, ev.Cdr(args), &folder)) return ev.Nil();
    return ev.MakeBool(VN_API(DeleteFromSearchPath)(kind, folder));
}

vn_LispCell* Builtin_promptuserfor2dpoint(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!NameArg(ev, args, &text)) return ev.Nil();
    int x = 0, y = 0;
    // The coordinates count only when the prompt succeeds. Otherwise the script gets nil, which it
    // can tell from a real point at (0, 0).
    if (!VN_API(PromptUserFor2DPoint)(text, &x, &y)) return ev.Nil();
    return IntList(ev, {x, y});
}

vn_LispCell* Builtin_promptuserfor3dpoint(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!NameArg(ev, args, &text)) return ev.Nil();
    vn_Vector3 point{};
    if (!VN_API(PromptUserFor3DPoint)(text, &point)) return ev.Nil();
    return PointCell(ev, point);
}

vn_LispCell* Builtin_promptuserforobject(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    if (!NameArg(ev, args, &text)) return ev.Nil();
    return ObjectNameCell(ev, VN_API(PromptUserForObject)(text));
}

vn_LispCell* Builtin_promptuserforstring(CLispEvaluator& ev, vn_LispCell* args)
{
    ev.Eval(ev.Car(args));
    return ev.Nil(); // no text prompt in the player
}

// ---- Plug-ins, host and shell

vn_LispCell* Builtin_loadplugin(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    // A plain name only: it is looked up in the package and the plug-in search folders.
    if (!name[0] || std::strpbrk(name, "/\\") || std::strstr(name, ".."))
    {
        vn_LogMessage("Lisp: \"loadplugin\" refused \"%s\" (a plug-in is named without a folder)", name);
        return ev.Nil();
    }
    return ev.MakeBool(VN_API(LoadPlugin)(name));
}

vn_LispCell* Builtin_unloadplugin(CLispEvaluator& ev, vn_LispCell* args)
{
    return NameCall(ev, args, VN_API(UnloadPlugin));
}

vn_LispCell* Builtin_callfunction(CLispEvaluator& ev, vn_LispCell* args)
{
    // types and values are parallel arrays with six fixed slots; a slot's type tells which member
    // of its union counts. Arguments after the sixth are neither evaluated nor passed on.
    int types[6];
    vn_VarUnion values[6] = {};
    std::array<std::string, 6> texts; // copies, valid through the call; released on every path
    vn_LispCell* cursor = args;
    for (int i = 0; i < 6; ++i)
    {
        types[i] = VN_VAR_NONE;
        // Once the arguments run out, the remaining slots keep VN_VAR_NONE, which is set above
        // before this test.
        if (CLispEvaluator::IsNil(cursor)) continue;
        vn_LispCell* v = ev.Eval(ev.Car(cursor));
        cursor = ev.Cdr(cursor);
        switch (v->type)
        {
        case LISP_INT:
            types[i] = VN_VAR_INT;
            values[i].i = v->value.integer;
            break;
        case LISP_REAL:
            types[i] = VN_VAR_REAL;
            values[i].f = v->value.real;
            break;
        case LISP_STRING:
            types[i] = VN_VAR_TEXT;
            // The text is copied because evaluating a later argument may release this cell. The
            // union gets its pointer only in the second loop, when all copies are in place.
            texts[i] = v->value.text ? v->value.text : "";
            break;
        case LISP_T: types[i] = VN_VAR_TRUE; break;
        // Nil, lists and other types leave the slot at VN_VAR_NONE. The slot still counts, so the
        // arguments after it keep their positions.
        default: break;
        }
    }
    // If evaluating an argument stopped the script, no plug-in is called with the half-finished
    // arguments.
    if (ev.Stopped()) return ev.Nil();
    // texts must outlive the call, as these pointers lead into its strings.
    for (int i = 0; i < 6; ++i)
        if (types[i] == VN_VAR_TEXT) values[i].text = texts[i].c_str();
    vn_ScriptPlayer& player = qk_ScriptPlayer();
    return ev.MakeBool(player.PlugInsCallFunction(types, values));
}

vn_LispCell* Builtin_calljavascript(CLispEvaluator& ev, vn_LispCell* args)
{
    // No host page embeds the player: the arguments are evaluated and nothing is sent.
    for (vn_LispCell* cursor = args; !CLispEvaluator::IsNil(cursor); cursor = ev.Cdr(cursor))
        ev.Eval(ev.Car(cursor));
    return ev.Nil();
}

vn_LispCell* Builtin_runprogram(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* target = nullptr;
    if (!NameArg(ev, args, &target)) return ev.Nil();
    // Copied before the parameters are evaluated, which may release the target's cell.
    std::string targetText = target;
    const char* parameters = OptionalName(ev, ev.Cdr(args));
    std::string parameterText = parameters ? parameters : "";
    // Web addresses go to the shell without the question below. Parameters that were not given are
    // passed as null here and in the last call, so they stay distinct from an empty text.
    if (IsWebAddress(targetText.c_str()))
        return ev.MakeBool(qk_ShellOpen(targetText.c_str(), parameters ? parameterText.c_str() : nullptr));
    // Any other address is refused; a file must lie in the scene's folders, and the user agrees
    // each time.
    std::string path;
    // The scheme test comes first, so something like "mailto:x" or "C:\tool.exe" is refused
    // without being tried as a file. Only a target that resolves fills path, and from here on path
    // replaces the script's own text.
    if (HasScheme(targetText.c_str()) || !vn_ScriptResolveLocal(targetText.c_str(), &path))
    {
        vn_LogMessage("Lisp: \"%s\" refused \"%s\" (only web addresses and files of the scene)",
                      ev.CurrentBuiltinName(), targetText.c_str());
        return ev.Nil();
    }
    // The question shows the resolved path, the very text that is opened afterwards, so the user
    // decides on the real file and not on the script's spelling.
    std::string question = "The scene asks to open \"" + path + "\"";
    if (parameters && !parameterText.empty()) question += " with the parameters \"" + parameterText + "\"";
    question += ".\n\nAllow it?";
    // MB_DEFBUTTON2 puts the default on "No", so a stray Enter does not start anything. Any answer
    // other than IDYES counts as a refusal.
    if (qk_MessageBox(nullptr, nullptr, question.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
    {
        vn_LogMessage("Lisp: the user did not allow \"%s\" to be opened", path.c_str());
        return ev.Nil();
    }
    return ev.MakeBool(qk_ShellOpen(path.c_str(), parameters ? parameterText.c_str() : nullptr));
}

// ---- Selection: the player has none

vn_LispCell* Builtin_getselectedobject(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.Nil();
}

vn_LispCell* Builtin_getselectedobjects(CLispEvaluator& ev, vn_LispCell* args)
{
    // The argument is evaluated for its side effects only.
    ev.Eval(ev.Car(args));
    return ev.Nil();
}

vn_LispCell* Builtin_getnumberofselectedobjects(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    // Zero agrees with the nil that the two builtins above return, so a loop over the count does
    // nothing.
    return ev.MakeInt(0);
}

vn_LispCell* Builtin_isobjectselected(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    // Called only so that the argument is evaluated and checked as usual; its result does not
    // matter, because the answer is nil either way.
    NameArg(ev, args, &name);
    return ev.Nil();
}
