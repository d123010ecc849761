// LispBuiltins.cpp - the table of the 311 builtin names and its lookup.
//
// Every name a script can call is registered here; the names of the scene, object, image, sound,
// network and display families answer nil (logging once per name) until those families exist,
// so the lookup, and the rule that a builtin wins over a function of the same name, hold now.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "foundation/Utility.h"
#include "script/LispBuiltins.h"
#include "script/LispEval.h"

namespace
{
struct TableRow
{
    const char* name;
    const char* alias;
    vn_LispHandler handler;
};

// Builtins of a family that is not built yet: nil, and one log line per name.
vn_LispCell* Builtin_NotYet(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    static std::mutex lock;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> guard(lock);
    if (logged.insert(ev.CurrentBuiltinName()).second)
        vn_LogMessage("Lisp: \"%s\" is not available in this player yet", ev.CurrentBuiltinName());
    return ev.Nil();
}

const TableRow kTable[] = {
    // special forms, definitions and lists
    {"&dump-memory", "dump-memory", Builtin_dump_memory},
    {"and", "and", Builtin_and},
    {"atom", "atom", Builtin_atom},
    {"car", "car", Builtin_car},
    {"cdr", "cdr", Builtin_cdr},
    {"cond", "cond", Builtin_cond},
    {"cons", "cons", Builtin_cons},
    {"defun", "defun", Builtin_defun},
    {"eq", "eq", Builtin_eq},
    {"eval", "eval", Builtin_eval},
    {"exit", "exit", Builtin_exit},
    {"garbage-collect", "garbage-collect", Builtin_garbage_collect},
    {"if", "if", Builtin_if},
    {"length", "length", Builtin_length},
    {"list", "list", Builtin_list},
    {"not", "not", Builtin_not},
    {"nth", "nth", Builtin_nth},
    {"null", "null", Builtin_not},
    {"or", "or", Builtin_or},
    {"prog1", "prog1", Builtin_prog1},
    {"prog2", "prog2", Builtin_prog2},
    {"progn", "progn", Builtin_progn},
    {"quote", "quote", Builtin_quote},
    {"read", "read", Builtin_read},
    {"repeat", "repeat", Builtin_repeat},
    {"set", "set", Builtin_set},
    {"setf", "setf", Builtin_setq},
    {"setq", "setq", Builtin_setq},
    {"type", "type", Builtin_type},
    {"unless", "unless", Builtin_unless},
    {"when", "when", Builtin_when},
    {"while", "while", Builtin_while},
    // Numbers
    {"%", "percent", Builtin_percent},
    {"*", "multiply", Builtin_multiply},
    {"+", "plus", Builtin_plus},
    {"-", "minus", Builtin_minus},
    {"/", "divide", Builtin_divide},
    {"/=", "notequal", Builtin_notequal},
    {"<", "lessthan", Builtin_lessthan},
    {"<=", "lessthan_or_equal", Builtin_lessthan_or_equal},
    {"=", "equals", Builtin_equals},
    {">", "greaterthan", Builtin_greaterthan},
    {">=", "greaterthan_or_equal", Builtin_greaterthan_or_equal},
    {"abs", "abs", Builtin_abs},
    {"acos", "acos", Builtin_acos},
    {"asin", "asin", Builtin_asin},
    {"atan", "atan", Builtin_atan},
    {"cos", "cos", Builtin_cos},
    {"cosh", "cosh", Builtin_cosh},
    {"degreetoradian", "degreetoradian", Builtin_degreetoradian},
    {"exp", "exp", Builtin_exp},
    {"fix", "fix", Builtin_fix},
    {"float", "float", Builtin_float},
    {"log", "log", Builtin_log},
    {"log10", "log10", Builtin_log10},
    {"max", "max", Builtin_max},
    {"min", "min", Builtin_min},
    {"minusp", "minusp", Builtin_minusp},
    {"mod", "mod", Builtin_percent},
    {"noise", "noise", Builtin_noise},
    {"pow", "pow", Builtin_pow},
    {"radiantodegree", "radiantodegree", Builtin_radiantodegree},
    {"rand", "rand", Builtin_rand},
    {"sin", "sin", Builtin_sin},
    {"sinh", "sinh", Builtin_sinh},
    {"sqrt", "sqrt", Builtin_sqrt},
    {"srand", "srand", Builtin_srand},
    {"tan", "tan", Builtin_tan},
    {"tanh", "tanh", Builtin_tanh},
    {"zerop", "zerop", Builtin_zerop},
    // Strings, files and time
    {"ascii", "ascii", Builtin_ascii},
    {"atof", "atof", Builtin_atof},
    {"atoi", "atoi", Builtin_atoi},
    {"chr", "chr", Builtin_chr},
    {"fileclose", "fileclose", Builtin_fileclose},
    {"filecopy", "filecopy", Builtin_filecopy},
    {"filedelete", "filedelete", Builtin_filedelete},
    {"filefindfirst", "filefindfirst", Builtin_filefindfirst},
    {"filefindnext", "filefindnext", Builtin_filefindnext},
    {"fileispresent", "fileispresent", Builtin_fileispresent},
    {"fileopen", "fileopen", Builtin_fileopen},
    {"filereadbyte", "filereadbyte", Builtin_filereadbyte},
    {"filereadstring", "filereadstring", Builtin_filereadstring},
    {"filerename", "filerename", Builtin_filerename},
    {"filewritebyte", "filewritebyte", Builtin_filewritebyte},
    {"filewritestring", "filewritestring", Builtin_filewritestring},
    {"findfile", "findfile", Builtin_findfile},
    {"ftoa", "ftoa", Builtin_ftoa},
    {"getcurrentdirectory", "getcurrentdirectory", Builtin_getcurrentdirectory},
    {"itoa", "itoa", Builtin_itoa},
    {"openfileselectdialog", "openfileselectdialog", Builtin_openfileselectdialog},
    {"princ", "princ", Builtin_princ},
    {"strcase", "strcase", Builtin_strcase},
    {"strcat", "strcat", Builtin_strcat},
    {"strlen", "strlen", Builtin_strlen},
    {"substr", "substr", Builtin_substr},
    {"timeseconds", "timeseconds", Builtin_timeseconds},
    {"timestring", "timestring", Builtin_timestring},
    {"totalmstime", "totalmstime", Builtin_totalmstime},
    // Scene objects
    {"addchildobject", "addchildobject", Builtin_NotYet},
    {"addobjecttoinventory", "addobjecttoinventory", Builtin_NotYet},
    {"addobjecttoscene", "addobjecttoscene", Builtin_NotYet},
    {"addwraptoobject", "addwraptoobject", Builtin_NotYet},
    {"cloneobject", "cloneobject", Builtin_NotYet},
    {"convertworldtoscreen", "convertworldtoscreen", Builtin_NotYet},
    {"createobject", "createobject", Builtin_NotYet},
    {"deleteobjectfromscene", "deleteobjectfromscene", Builtin_NotYet},
    {"deleteobjectininventory", "deleteobjectininventory", Builtin_NotYet},
    {"emptyinventory", "emptyinventory", Builtin_NotYet},
    {"getinventorycount", "getinventorycount", Builtin_NotYet},
    {"getnextchildobject", "getnextchildobject", Builtin_NotYet},
    {"getobjectalterationnamebyindex", "getobjectalterationnamebyindex", Builtin_NotYet},
    {"getobjectalterationtype", "getobjectalterationtype", Builtin_NotYet},
    {"getobjectanimationnamebyindex", "getobjectanimationnamebyindex", Builtin_NotYet},
    {"getobjectanimationtype", "getobjectanimationtype", Builtin_NotYet},
    {"getobjectbyindex", "getobjectbyindex", Builtin_NotYet},
    {"getobjectmaterialbyindex", "getobjectmaterialbyindex", Builtin_NotYet},
    {"getobjectnumberalterations", "getobjectnumberalterations", Builtin_NotYet},
    {"getobjectnumberanimations", "getobjectnumberanimations", Builtin_NotYet},
    {"getobjectnumberfaces", "getobjectnumberfaces", Builtin_NotYet},
    {"getobjectnumbermaterials", "getobjectnumbermaterials", Builtin_NotYet},
    {"getobjectnumbervertexes", "getobjectnumbervertexes", Builtin_NotYet},
    {"getobjectoverinfo", "getobjectoverinfo", Builtin_NotYet},
    {"getobjectparent", "getobjectparent", Builtin_NotYet},
    {"getobjecttype", "getobjecttype", Builtin_NotYet},
    {"getobjectwrapnamebyindex", "getobjectwrapnamebyindex", Builtin_NotYet},
    {"getscenenumberobjects", "getscenenumberobjects", Builtin_NotYet},
    {"isininventorymode", "isininventorymode", Builtin_NotYet},
    {"isobjectininventory", "isobjectininventory", Builtin_NotYet},
    {"makeuniqueobjectname", "makeuniqueobjectname", Builtin_NotYet},
    {"objectintersectobject", "objectintersectobject", Builtin_NotYet},
    {"pickobjectatpoint", "pickobjectatpoint", Builtin_NotYet},
    {"setinventorymode", "setinventorymode", Builtin_NotYet},
    {"setobjectmaterialbyindex", "setobjectmaterialbyindex", Builtin_NotYet},
    // Object placement and properties
    {"addobjectoffset", "addobjectoffset", Builtin_NotYet},
    {"addobjectphysicsforce", "addobjectphysicsforce", Builtin_NotYet},
    {"addobjectphysicstwist", "addobjectphysicstwist", Builtin_NotYet},
    {"addobjectrotation", "addobjectrotation", Builtin_NotYet},
    {"addobjectyawpitchroll", "addobjectyawpitchroll", Builtin_NotYet},
    {"getalterationvar", "getalterationvar", Builtin_NotYet},
    {"getalterationvarbydesc", "getalterationvarbydesc", Builtin_NotYet},
    {"getanimationvar", "getanimationvar", Builtin_NotYet},
    {"getanimationvarbydesc", "getanimationvarbydesc", Builtin_NotYet},
    {"getdistancetocamera", "getdistancetocamera", Builtin_NotYet},
    {"getobjectaxisoffset", "getobjectaxisoffset", Builtin_NotYet},
    {"getobjectbasepoint", "getobjectbasepoint", Builtin_NotYet},
    {"getobjectboundscenterpoint", "getobjectboundscenterpoint", Builtin_NotYet},
    {"getobjectboundsradius", "getobjectboundsradius", Builtin_NotYet},
    {"getobjectdiffcolor", "getobjectdiffcolor", Builtin_NotYet},
    {"getobjectlinearvelocity", "getobjectlinearvelocity", Builtin_NotYet},
    {"getobjectlocation", "getobjectlocation", Builtin_NotYet},
    {"getobjectrotation", "getobjectrotation", Builtin_NotYet},
    {"getobjectspeccolor", "getobjectspeccolor", Builtin_NotYet},
    {"getobjectvar", "getobjectvar", Builtin_NotYet},
    {"getobjectvarbydesc", "getobjectvarbydesc", Builtin_NotYet},
    {"getobjectwrapvarbydesc", "getobjectwrapvarbydesc", Builtin_NotYet},
    {"getobjectxdata", "getobjectxdata", Builtin_NotYet},
    {"getobjectxyzaxisvector", "getobjectxyzaxisvector", Builtin_NotYet},
    {"getobjectyawpitchroll", "getobjectyawpitchroll", Builtin_NotYet},
    {"objectonoff", "objectonoff", Builtin_NotYet},
    {"objectshowhide", "objectshowhide", Builtin_NotYet},
    {"setalterationvar", "setalterationvar", Builtin_NotYet},
    {"setalterationvarbydesc", "setalterationvarbydesc", Builtin_NotYet},
    {"setanimationvar", "setanimationvar", Builtin_NotYet},
    {"setanimationvarbydesc", "setanimationvarbydesc", Builtin_NotYet},
    {"setobjectaxisoffset", "setobjectaxisoffset", Builtin_NotYet},
    {"setobjectcollisiononoff", "setobjectcollisiononoff", Builtin_NotYet},
    {"setobjectdiffcolonoff", "setobjectdiffcolonoff", Builtin_NotYet},
    {"setobjectdiffcolor", "setobjectdiffcolor", Builtin_NotYet},
    {"setobjectgroundonoff", "setobjectgroundonoff", Builtin_NotYet},
    {"setobjectlocation", "setobjectlocation", Builtin_NotYet},
    {"setobjectnormalonoff", "setobjectnormalonoff", Builtin_NotYet},
    {"setobjectoffset", "setobjectoffset", Builtin_NotYet},
    {"setobjectonoff", "setobjectonoff", Builtin_NotYet},
    {"setobjectopacity", "setobjectopacity", Builtin_NotYet},
    {"setobjectposition", "setobjectposition", Builtin_NotYet},
    {"setobjectrotation", "setobjectrotation", Builtin_NotYet},
    {"setobjectscale", "setobjectscale", Builtin_NotYet},
    {"setobjectspeccolonoff", "setobjectspeccolonoff", Builtin_NotYet},
    {"setobjectspeccolor", "setobjectspeccolor", Builtin_NotYet},
    {"setobjectvar", "setobjectvar", Builtin_NotYet},
    {"setobjectvarbydesc", "setobjectvarbydesc", Builtin_NotYet},
    {"setobjectwrapvarbydesc", "setobjectwrapvarbydesc", Builtin_NotYet},
    {"setobjectxdata", "setobjectxdata", Builtin_NotYet},
    {"setobjectyawpitchroll", "setobjectyawpitchroll", Builtin_NotYet},
    // Behaviours, alterations and materials
    {"addalterationtoobject", "addalterationtoobject", Builtin_NotYet},
    {"addanimationtoobject", "addanimationtoobject", Builtin_NotYet},
    {"alterationonoff", "alterationonoff", Builtin_NotYet},
    {"animationonoff", "animationonoff", Builtin_NotYet},
    {"deletematerialfromscene", "deletematerialfromscene", Builtin_NotYet},
    {"deletestagebyindex", "deletestagebyindex", Builtin_NotYet},
    {"getmaterialopacity", "getmaterialopacity", Builtin_NotYet},
    {"getscenenumbermaterials", "getscenenumbermaterials", Builtin_NotYet},
    {"isanimationrunning", "isanimationrunning", Builtin_NotYet},
    {"pauseanimation", "pauseanimation", Builtin_NotYet},
    {"resetanimation", "resetanimation", Builtin_NotYet},
    {"setkeyframeanimationtime", "setkeyframeanimationtime", Builtin_NotYet},
    {"setmaterialopacity", "setmaterialopacity", Builtin_NotYet},
    {"setstageimagebyindex", "setstageimagebyindex", Builtin_NotYet},
    {"stopanimation", "stopanimation", Builtin_NotYet},
    {"triggeranimation", "triggeranimation", Builtin_NotYet},
    // Images and drawing
    {"blurimage", "blurimage", Builtin_NotYet},
    {"drawarc", "drawarc", Builtin_NotYet},
    {"drawcircle", "drawcircle", Builtin_NotYet},
    {"drawfilledrectangle", "drawfilledrectangle", Builtin_NotYet},
    {"drawfilledtriangle", "drawfilledtriangle", Builtin_NotYet},
    {"drawline", "drawline", Builtin_NotYet},
    {"drawpixel", "drawpixel", Builtin_NotYet},
    {"drawpixelwithpen", "drawpixelwithpen", Builtin_NotYet},
    {"drawrectangle", "drawrectangle", Builtin_NotYet},
    {"drawtext", "drawtext", Builtin_NotYet},
    {"fillimage", "fillimage", Builtin_NotYet},
    {"freeimagememory", "freeimagememory", Builtin_NotYet},
    {"getimageheight", "getimageheight", Builtin_NotYet},
    {"getimagewidth", "getimagewidth", Builtin_NotYet},
    {"getpixel", "getpixel", Builtin_NotYet},
    {"lockimage", "lockimage", Builtin_NotYet},
    {"releaseimage", "releaseimage", Builtin_NotYet},
    {"renderscenetoimage", "renderscenetoimage", Builtin_NotYet},
    {"saveimagetofile", "saveimagetofile", Builtin_NotYet},
    {"setdrawcolor", "setdrawcolor", Builtin_NotYet},
    {"setdrawfillcolor", "setdrawfillcolor", Builtin_NotYet},
    {"setdrawopacity", "setdrawopacity", Builtin_NotYet},
    {"setdrawpenclamping", "setdrawpenclamping", Builtin_NotYet},
    {"setdrawpendensity", "setdrawpendensity", Builtin_NotYet},
    {"setdrawpenshape", "setdrawpenshape", Builtin_NotYet},
    {"setdrawpensoftness", "setdrawpensoftness", Builtin_NotYet},
    {"setdrawpenstepping", "setdrawpenstepping", Builtin_NotYet},
    {"setdrawpentiled", "setdrawpentiled", Builtin_NotYet},
    {"setdrawpenwidth", "setdrawpenwidth", Builtin_NotYet},
    {"setdrawpenxormode", "setdrawpenxormode", Builtin_NotYet},
    {"setimagesize", "setimagesize", Builtin_NotYet},
    {"unlockimage", "unlockimage", Builtin_NotYet},
    // Sound, network, input and timers
    {"getcursorobject", "getcursorobject", Builtin_NotYet},
    {"getcursorpos", "getcursorpos", Builtin_NotYet},
    {"getsoundfrequency", "getsoundfrequency", Builtin_NotYet},
    {"getsoundvolume", "getsoundvolume", Builtin_NotYet},
    {"iskeyboardkeydown", "iskeyboardkeydown", Builtin_NotYet},
    {"ismousebuttondown", "ismousebuttondown", Builtin_NotYet},
    {"issoundplaying", "issoundplaying", Builtin_NotYet},
    {"killtimer", "killtimer", Builtin_NotYet},
    {"networkconnect", "networkconnect", Builtin_NotYet},
    {"networkhost", "networkhost", Builtin_NotYet},
    {"networkisconnected", "networkisconnected", Builtin_NotYet},
    {"networkishosting", "networkishosting", Builtin_NotYet},
    {"networkkillplayer", "networkkillplayer", Builtin_NotYet},
    {"networksendchatmessage", "networksendchatmessage", Builtin_NotYet},
    {"networksenddatamessage", "networksenddatamessage", Builtin_NotYet},
    {"networkterminate", "networkterminate", Builtin_NotYet},
    {"playsound", "playsound", Builtin_NotYet},
    {"releasesound", "releasesound", Builtin_NotYet},
    {"setcursorobject", "setcursorobject", Builtin_NotYet},
    {"setcursorpos", "setcursorpos", Builtin_NotYet},
    {"setkeyboardkeydown", "setkeyboardkeydown", Builtin_NotYet},
    {"setsoundfrequency", "setsoundfrequency", Builtin_NotYet},
    {"setsoundposition", "setsoundposition", Builtin_NotYet},
    {"setsoundvolume", "setsoundvolume", Builtin_NotYet},
    {"settimer", "settimer", Builtin_NotYet},
    {"sleep", "sleep", Builtin_NotYet},
    {"stopallsounds", "stopallsounds", Builtin_NotYet},
    {"stopsound", "stopsound", Builtin_NotYet},
    {"unsetkeyboardkeydown", "unsetkeyboardkeydown", Builtin_NotYet},
    // Scene, view, display and system
    {"addtosearchpath", "addtosearchpath", Builtin_NotYet},
    {"callfunction", "callfunction", Builtin_NotYet},
    {"calljavascript", "calljavascript", Builtin_NotYet},
    {"clearscene", "clearscene", Builtin_NotYet},
    {"createlightmaps", "createlightmaps", Builtin_NotYet},
    {"deletefromsearchpath", "deletefromsearchpath", Builtin_NotYet},
    {"exitscene", "exitscene", Builtin_NotYet},
    {"getcommandlineparms", "getcommandlineparms", Builtin_NotYet},
    {"getcurrentdisplaymode", "getcurrentdisplaymode", Builtin_NotYet},
    {"getcurrentscenename", "getcurrentscenename", Builtin_NotYet},
    {"getdisplaymodes", "getdisplaymodes", Builtin_NotYet},
    {"gethowscenerunning", "gethowscenerunning", Builtin_NotYet},
    {"getlocalipaddress", "getlocalipaddress", Builtin_NotYet},
    {"getmaxnumberaasamples", "getmaxnumberAAsamples", Builtin_NotYet},
    {"getnumberofselectedobjects", "getnumberofselectedobjects", Builtin_NotYet},
    {"getscenevar", "getscenevar", Builtin_NotYet},
    {"getsearchpath", "getsearchpath", Builtin_NotYet},
    {"getselectedalteration", "getselectedalteration", Builtin_NotYet},
    {"getselectedanimation", "getselectedanimation", Builtin_NotYet},
    {"getselectedmaterial", "getselectedmaterial", Builtin_NotYet},
    {"getselectedobject", "getselectedobject", Builtin_NotYet},
    {"getselectedobjects", "getselectedobjects", Builtin_NotYet},
    {"getviewsettings", "getviewsettings", Builtin_NotYet},
    {"insertscene", "insertscene", Builtin_NotYet},
    {"iscameraanimating", "iscameraanimating", Builtin_NotYet},
    {"isinfullscreenmode", "isinfullscreenmode", Builtin_NotYet},
    {"isobjectselected", "isobjectselected", Builtin_NotYet},
    {"limitframems", "limitframems", Builtin_NotYet},
    {"loadplugin", "loadplugin", Builtin_NotYet},
    {"loadscene", "loadscene", Builtin_NotYet},
    {"loadscenestate", "loadscenestate", Builtin_NotYet},
    {"matchcameratoview", "matchcameratoview", Builtin_NotYet},
    {"matchviewtocamera", "matchviewtocamera", Builtin_NotYet},
    {"progressbarend", "progressbarend", Builtin_NotYet},
    {"progressbarpercent", "progressbarpercent", Builtin_NotYet},
    {"progressbarstart", "progressbarstart", Builtin_NotYet},
    {"promptuserfor2dpoint", "promptuserfor2dpoint", Builtin_NotYet},
    {"promptuserfor3dpoint", "promptuserfor3dpoint", Builtin_NotYet},
    {"promptuserforobject", "promptuserforobject", Builtin_NotYet},
    {"promptuserforstring", "promptuserforstring", Builtin_NotYet},
    {"restart", "restart", Builtin_NotYet},
    {"runprogram", "runprogram", Builtin_NotYet},
    {"savescenestate", "savescenestate", Builtin_NotYet},
    {"setdisplaymode", "setdisplaymode", Builtin_NotYet},
    {"setscenevar", "setscenevar", Builtin_NotYet},
    {"setviewsettings", "setviewsettings", Builtin_NotYet},
    {"unloadplugin", "unloadplugin", Builtin_NotYet},
    {"website", "website", Builtin_NotYet},
    {"zoomextents", "zoomextents", Builtin_NotYet},
};
static_assert(sizeof kTable / sizeof kTable[0] == 311, "the interpreter knows 311 builtin names");

// Every builtin's help text, shown after the message of an error it reported.
const char kHelpText[] = " ";

int CompareNames(const char* a, const char* b)
{
    return strcasecmp(a, b);
}
} // namespace

void vn_RegisterBuiltins(CLispEvaluator& ev)
{
    for (const TableRow& row : kTable)
        ev.AddBuiltin(row.name, row.alias, row.handler, kHelpText);
}

void CLispEvaluator::AddBuiltin(const char* name, const char* alias, vn_LispHandler handler, const char* help)
{
    builtins_.push_back({name, help, alias, handler});
}

void CLispEvaluator::SortBuiltins()
{
    std::stable_sort(builtins_.begin(), builtins_.end(),
                     [](const vn_LispBuiltin& a, const vn_LispBuiltin& b)
                     { return CompareNames(a.name, b.name) < 0; });
}

int CLispEvaluator::FindBuiltin(const char* name) const
{
    if (!name) return -1;
    auto it =
        std::lower_bound(builtins_.begin(), builtins_.end(), name,
                         [](const vn_LispBuiltin& e, const char* n) { return CompareNames(e.name, n) < 0; });
    if (it == builtins_.end() || CompareNames(it->name, name) != 0) return -1;
    return static_cast<int>(it - builtins_.begin());
}
