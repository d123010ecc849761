// LispBuiltins.cpp - the table of the 311 builtin names and its lookup.
//
// Every name a script can call is registered here, with the rule that a builtin wins over a
// function of the same name. The scene families call the plug-in API table's entries; an entry
// whose family is not built yet logs once and fails, so its builtin answers nil.

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "foundation/Utility.h"
#include "script/LispBuiltins.h"
#include "script/LispEval.h"
#include "win32/Names.h"

namespace
{
// One row of the builtin table. It has no constructor, so the rows below fill it by position:
// name, alias, handler. The first two have the same type, so the compiler accepts them in either
// order. Written as {"plus", "+", ...}, the addition row would still build, but the lookup would
// then know the word and not the sign.
struct TableRow
{
    // The spelling a script uses, and the key of the whole lookup: SortBuiltins orders by it and
    // FindBuiltin compares with it. In this table it points at a string literal, which lives as
    // long as the program, so an entry can hold the pointer without owning the text.
    const char* name;
    // A second spelling, equal to the name except in 13 rows: the eleven operators,
    // "&dump-memory", which drops its ampersand, and "getmaxnumberaasamples", where just two
    // capitals differ. FindBuiltin does not look at it. With this table alone, FindBuiltin("+")
    // finds the addition row while FindBuiltin("plus") returns -1.
    const char* alias;
    // The address of a function declared in LispBuiltins.h. Several rows may hold the same
    // address, which is how two script names share one behaviour. AddBuiltin also uses the address
    // as an identity when it looks for a quick operation, so putting a wrapper function here in
    // place of Builtin_plus would lose that match.
    vn_LispHandler handler;
};

// Rows are grouped by family for the reader; the order has no effect on lookup, because the
// entries are sorted after registration. Seven handlers serve more than one name: Builtin_not,
// Builtin_setq, Builtin_percent, Builtin_setobjectoffset and Builtin_runprogram two each,
// Builtin_objectonoff three and Builtin_getselectedobject four. That is 17 names on 7 functions,
// so the 311 rows use 301 different handlers. A new builtin needs a row here, a declaration in the
// header, a definition and a higher count in the check below.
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
    {"addchildobject", "addchildobject", Builtin_addchildobject},
    {"addobjecttoinventory", "addobjecttoinventory", Builtin_addobjecttoinventory},
    {"addobjecttoscene", "addobjecttoscene", Builtin_addobjecttoscene},
    {"addwraptoobject", "addwraptoobject", Builtin_addwraptoobject},
    {"cloneobject", "cloneobject", Builtin_cloneobject},
    {"convertworldtoscreen", "convertworldtoscreen", Builtin_convertworldtoscreen},
    {"createobject", "createobject", Builtin_createobject},
    {"deleteobjectfromscene", "deleteobjectfromscene", Builtin_deleteobjectfromscene},
    {"deleteobjectininventory", "deleteobjectininventory", Builtin_deleteobjectininventory},
    {"emptyinventory", "emptyinventory", Builtin_emptyinventory},
    {"getinventorycount", "getinventorycount", Builtin_getinventorycount},
    {"getnextchildobject", "getnextchildobject", Builtin_getnextchildobject},
    {"getobjectalterationnamebyindex", "getobjectalterationnamebyindex",
     Builtin_getobjectalterationnamebyindex},
    {"getobjectalterationtype", "getobjectalterationtype", Builtin_getobjectalterationtype},
    {"getobjectanimationnamebyindex", "getobjectanimationnamebyindex", Builtin_getobjectanimationnamebyindex},
    {"getobjectanimationtype", "getobjectanimationtype", Builtin_getobjectanimationtype},
    {"getobjectbyindex", "getobjectbyindex", Builtin_getobjectbyindex},
    {"getobjectmaterialbyindex", "getobjectmaterialbyindex", Builtin_getobjectmaterialbyindex},
    {"getobjectnumberalterations", "getobjectnumberalterations", Builtin_getobjectnumberalterations},
    {"getobjectnumberanimations", "getobjectnumberanimations", Builtin_getobjectnumberanimations},
    {"getobjectnumberfaces", "getobjectnumberfaces", Builtin_getobjectnumberfaces},
    {"getobjectnumbermaterials", "getobjectnumbermaterials", Builtin_getobjectnumbermaterials},
    {"getobjectnumbervertexes", "getobjectnumbervertexes", Builtin_getobjectnumbervertexes},
    {"getobjectoverinfo", "getobjectoverinfo", Builtin_getobjectoverinfo},
    {"getobjectparent", "getobjectparent", Builtin_getobjectparent},
    {"getobjecttype", "getobjecttype", Builtin_getobjecttype},
    {"getobjectwrapnamebyindex", "getobjectwrapnamebyindex", Builtin_getobjectwrapnamebyindex},
    {"getscenenumberobjects", "getscenenumberobjects", Builtin_getscenenumberobjects},
    {"isininventorymode", "isininventorymode", Builtin_isininventorymode},
    {"isobjectininventory", "isobjectininventory", Builtin_isobjectininventory},
    {"makeuniqueobjectname", "makeuniqueobjectname", Builtin_makeuniqueobjectname},
    {"objectintersectobject", "objectintersectobject", Builtin_objectintersectobject},
    {"pickobjectatpoint", "pickobjectatpoint", Builtin_pickobjectatpoint},
    {"setinventorymode", "setinventorymode", Builtin_setinventorymode},
    {"setobjectmaterialbyindex", "setobjectmaterialbyindex", Builtin_setobjectmaterialbyindex},
    // Object placement and properties
    {"addobjectoffset", "addobjectoffset", Builtin_addobjectoffset},
    {"addobjectphysicsforce", "addobjectphysicsforce", Builtin_addobjectphysicsforce},
    {"addobjectphysicstwist", "addobjectphysicstwist", Builtin_addobjectphysicstwist},
    {"addobjectrotation", "addobjectrotation", Builtin_addobjectrotation},
    {"addobjectyawpitchroll", "addobjectyawpitchroll", Builtin_addobjectyawpitchroll},
    {"getalterationvar", "getalterationvar", Builtin_getalterationvar},
    {"getalterationvarbydesc", "getalterationvarbydesc", Builtin_getalterationvarbydesc},
    {"getanimationvar", "getanimationvar", Builtin_getanimationvar},
    {"getanimationvarbydesc", "getanimationvarbydesc", Builtin_getanimationvarbydesc},
    {"getdistancetocamera", "getdistancetocamera", Builtin_getdistancetocamera},
    {"getobjectaxisoffset", "getobjectaxisoffset", Builtin_getobjectaxisoffset},
    {"getobjectbasepoint", "getobjectbasepoint", Builtin_getobjectbasepoint},
    {"getobjectboundscenterpoint", "getobjectboundscenterpoint", Builtin_getobjectboundscenterpoint},
    {"getobjectboundsradius", "getobjectboundsradius", Builtin_getobjectboundsradius},
    {"getobjectdiffcolor", "getobjectdiffcolor", Builtin_getobjectdiffcolor},
    {"getobjectlinearvelocity", "getobjectlinearvelocity", Builtin_getobjectlinearvelocity},
    {"getobjectlocation", "getobjectlocation", Builtin_getobjectlocation},
    {"getobjectrotation", "getobjectrotation", Builtin_getobjectrotation},
    {"getobjectspeccolor", "getobjectspeccolor", Builtin_getobjectspeccolor},
    {"getobjectvar", "getobjectvar", Builtin_getobjectvar},
    {"getobjectvarbydesc", "getobjectvarbydesc", Builtin_getobjectvarbydesc},
    {"getobjectwrapvarbydesc", "getobjectwrapvarbydesc", Builtin_getobjectwrapvarbydesc},
    {"getobjectxdata", "getobjectxdata", Builtin_getobjectxdata},
    {"getobjectxyzaxisvector", "getobjectxyzaxisvector", Builtin_getobjectxyzaxisvector},
    {"getobjectyawpitchroll", "getobjectyawpitchroll", Builtin_getobjectyawpitchroll},
    {"objectonoff", "objectonoff", Builtin_objectonoff},
    {"objectshowhide", "objectshowhide", Builtin_objectonoff},
    {"setalterationvar", "setalterationvar", Builtin_setalterationvar},
    {"setalterationvarbydesc", "setalterationvarbydesc", Builtin_setalterationvarbydesc},
    {"setanimationvar", "setanimationvar", Builtin_setanimationvar},
    {"setanimationvarbydesc", "setanimationvarbydesc", Builtin_setanimationvarbydesc},
    {"setobjectaxisoffset", "setobjectaxisoffset", Builtin_setobjectaxisoffset},
    {"setobjectcollisiononoff", "setobjectcollisiononoff", Builtin_setobjectcollisiononoff},
    {"setobjectdiffcolonoff", "setobjectdiffcolonoff", Builtin_setobjectdiffcolonoff},
    {"setobjectdiffcolor", "setobjectdiffcolor", Builtin_setobjectdiffcolor},
    {"setobjectgroundonoff", "setobjectgroundonoff", Builtin_setobjectgroundonoff},
    {"setobjectlocation", "setobjectlocation", Builtin_setobjectlocation},
    {"setobjectnormalonoff", "setobjectnormalonoff", Builtin_setobjectnormalonoff},
    {"setobjectoffset", "setobjectoffset", Builtin_setobjectoffset},
    {"setobjectonoff", "setobjectonoff", Builtin_objectonoff},
    {"setobjectopacity", "setobjectopacity", Builtin_setobjectopacity},
    {"setobjectposition", "setobjectposition", Builtin_setobjectoffset},
    {"setobjectrotation", "setobjectrotation", Builtin_setobjectrotation},
    {"setobjectscale", "setobjectscale", Builtin_setobjectscale},
    {"setobjectspeccolonoff", "setobjectspeccolonoff", Builtin_setobjectspeccolonoff},
    {"setobjectspeccolor", "setobjectspeccolor", Builtin_setobjectspeccolor},
    {"setobjectvar", "setobjectvar", Builtin_setobjectvar},
    {"setobjectvarbydesc", "setobjectvarbydesc", Builtin_setobjectvarbydesc},
    {"setobjectwrapvarbydesc", "setobjectwrapvarbydesc", Builtin_setobjectwrapvarbydesc},
    {"setobjectxdata", "setobjectxdata", Builtin_setobjectxdata},
    {"setobjectyawpitchroll", "setobjectyawpitchroll", Builtin_setobjectyawpitchroll},
    // Behaviours, alterations and materials
    {"addalterationtoobject", "addalterationtoobject", Builtin_addalterationtoobject},
    {"addanimationtoobject", "addanimationtoobject", Builtin_addanimationtoobject},
    {"alterationonoff", "alterationonoff", Builtin_alterationonoff},
    {"animationonoff", "animationonoff", Builtin_animationonoff},
    {"deletematerialfromscene", "deletematerialfromscene", Builtin_deletematerialfromscene},
    {"deletestagebyindex", "deletestagebyindex", Builtin_deletestagebyindex},
    {"getmaterialopacity", "getmaterialopacity", Builtin_getmaterialopacity},
    {"getscenenumbermaterials", "getscenenumbermaterials", Builtin_getscenenumbermaterials},
    {"isanimationrunning", "isanimationrunning", Builtin_isanimationrunning},
    {"pauseanimation", "pauseanimation", Builtin_pauseanimation},
    {"resetanimation", "resetanimation", Builtin_resetanimation},
    {"setkeyframeanimationtime", "setkeyframeanimationtime", Builtin_setkeyframeanimationtime},
    {"setmaterialopacity", "setmaterialopacity", Builtin_setmaterialopacity},
    {"setstageimagebyindex", "setstageimagebyindex", Builtin_setstageimagebyindex},
    {"stopanimation", "stopanimation", Builtin_stopanimation},
    {"triggeranimation", "triggeranimation", Builtin_triggeranimation},
    // Images and drawing
    {"blurimage", "blurimage", Builtin_blurimage},
    {"drawarc", "drawarc", Builtin_drawarc},
    {"drawcircle", "drawcircle", Builtin_drawcircle},
    {"drawfilledrectangle", "drawfilledrectangle", Builtin_drawfilledrectangle},
    {"drawfilledtriangle", "drawfilledtriangle", Builtin_drawfilledtriangle},
    {"drawline", "drawline", Builtin_drawline},
    {"drawpixel", "drawpixel", Builtin_drawpixel},
    {"drawpixelwithpen", "drawpixelwithpen", Builtin_drawpixelwithpen},
    {"drawrectangle", "drawrectangle", Builtin_drawrectangle},
    {"drawtext", "drawtext", Builtin_drawtext},
    {"fillimage", "fillimage", Builtin_fillimage},
    {"freeimagememory", "freeimagememory", Builtin_freeimagememory},
    {"getimageheight", "getimageheight", Builtin_getimageheight},
    {"getimagewidth", "getimagewidth", Builtin_getimagewidth},
    {"getpixel", "getpixel", Builtin_getpixel},
    {"lockimage", "lockimage", Builtin_lockimage},
    {"releaseimage", "releaseimage", Builtin_releaseimage},
    {"renderscenetoimage", "renderscenetoimage", Builtin_renderscenetoimage},
    {"saveimagetofile", "saveimagetofile", Builtin_saveimagetofile},
    {"setdrawcolor", "setdrawcolor", Builtin_setdrawcolor},
    {"setdrawfillcolor", "setdrawfillcolor", Builtin_setdrawfillcolor},
    {"setdrawopacity", "setdrawopacity", Builtin_setdrawopacity},
    {"setdrawpenclamping", "setdrawpenclamping", Builtin_setdrawpenclamping},
    {"setdrawpendensity", "setdrawpendensity", Builtin_setdrawpendensity},
    {"setdrawpenshape", "setdrawpenshape", Builtin_setdrawpenshape},
    {"setdrawpensoftness", "setdrawpensoftness", Builtin_setdrawpensoftness},
    {"setdrawpenstepping", "setdrawpenstepping", Builtin_setdrawpenstepping},
    {"setdrawpentiled", "setdrawpentiled", Builtin_setdrawpentiled},
    {"setdrawpenwidth", "setdrawpenwidth", Builtin_setdrawpenwidth},
    {"setdrawpenxormode", "setdrawpenxormode", Builtin_setdrawpenxormode},
    {"setimagesize", "setimagesize", Builtin_setimagesize},
    {"unlockimage", "unlockimage", Builtin_unlockimage},
    // Sound, network, input and timers
    {"getcursorobject", "getcursorobject", Builtin_getcursorobject},
    {"getcursorpos", "getcursorpos", Builtin_getcursorpos},
    {"getsoundfrequency", "getsoundfrequency", Builtin_getsoundfrequency},
    {"getsoundvolume", "getsoundvolume", Builtin_getsoundvolume},
    {"iskeyboardkeydown", "iskeyboardkeydown", Builtin_iskeyboardkeydown},
    {"ismousebuttondown", "ismousebuttondown", Builtin_ismousebuttondown},
    {"issoundplaying", "issoundplaying", Builtin_issoundplaying},
    {"killtimer", "killtimer", Builtin_killtimer},
    {"networkconnect", "networkconnect", Builtin_networkconnect},
    {"networkhost", "networkhost", Builtin_networkhost},
    {"networkisconnected", "networkisconnected", Builtin_networkisconnected},
    {"networkishosting", "networkishosting", Builtin_networkishosting},
    {"networkkillplayer", "networkkillplayer", Builtin_networkkillplayer},
    {"networksendchatmessage", "networksendchatmessage", Builtin_networksendchatmessage},
    {"networksenddatamessage", "networksenddatamessage", Builtin_networksenddatamessage},
    {"networkterminate", "networkterminate", Builtin_networkterminate},
    {"playsound", "playsound", Builtin_playsound},
    {"releasesound", "releasesound", Builtin_releasesound},
    {"setcursorobject", "setcursorobject", Builtin_setcursorobject},
    {"setcursorpos", "setcursorpos", Builtin_setcursorpos},
    {"setkeyboardkeydown", "setkeyboardkeydown", Builtin_setkeyboardkeydown},
    {"setsoundfrequency", "setsoundfrequency", Builtin_setsoundfrequency},
    {"setsoundposition", "setsoundposition", Builtin_setsoundposition},
    {"setsoundvolume", "setsoundvolume", Builtin_setsoundvolume},
    {"settimer", "settimer", Builtin_settimer},
    {"sleep", "sleep", Builtin_sleep},
    {"stopallsounds", "stopallsounds", Builtin_stopallsounds},
    {"stopsound", "stopsound", Builtin_stopsound},
    {"unsetkeyboardkeydown", "unsetkeyboardkeydown", Builtin_unsetkeyboardkeydown},
    // Scene, view, display and system
    {"addtosearchpath", "addtosearchpath", Builtin_addtosearchpath},
    {"callfunction", "callfunction", Builtin_callfunction},
    {"calljavascript", "calljavascript", Builtin_calljavascript},
    {"clearscene", "clearscene", Builtin_clearscene},
    {"createlightmaps", "createlightmaps", Builtin_createlightmaps},
    {"deletefromsearchpath", "deletefromsearchpath", Builtin_deletefromsearchpath},
    {"exitscene", "exitscene", Builtin_exitscene},
    {"getcommandlineparms", "getcommandlineparms", Builtin_getcommandlineparms},
    {"getcurrentdisplaymode", "getcurrentdisplaymode", Builtin_getcurrentdisplaymode},
    {"getcurrentscenename", "getcurrentscenename", Builtin_getcurrentscenename},
    {"getdisplaymodes", "getdisplaymodes", Builtin_getdisplaymodes},
    {"gethowscenerunning", "gethowscenerunning", Builtin_gethowscenerunning},
    {"getlocalipaddress", "getlocalipaddress", Builtin_getlocalipaddress},
    {"getmaxnumberaasamples", "getmaxnumberAAsamples", Builtin_getmaxnumberaasamples},
    {"getnumberofselectedobjects", "getnumberofselectedobjects", Builtin_getnumberofselectedobjects},
    {"getscenevar", "getscenevar", Builtin_getscenevar},
    {"getsearchpath", "getsearchpath", Builtin_getsearchpath},
    {"getselectedalteration", "getselectedalteration", Builtin_getselectedobject},
    {"getselectedanimation", "getselectedanimation", Builtin_getselectedobject},
    {"getselectedmaterial", "getselectedmaterial", Builtin_getselectedobject},
    {"getselectedobject", "getselectedobject", Builtin_getselectedobject},
    {"getselectedobjects", "getselectedobjects", Builtin_getselectedobjects},
    {"getviewsettings", "getviewsettings", Builtin_getviewsettings},
    {"insertscene", "insertscene", Builtin_insertscene},
    {"iscameraanimating", "iscameraanimating", Builtin_iscameraanimating},
    {"isinfullscreenmode", "isinfullscreenmode", Builtin_isinfullscreenmode},
    {"isobjectselected", "isobjectselected", Builtin_isobjectselected},
    {"limitframems", "limitframems", Builtin_limitframems},
    {"loadplugin", "loadplugin", Builtin_loadplugin},
    {"loadscene", "loadscene", Builtin_loadscene},
    {"loadscenestate", "loadscenestate", Builtin_loadscenestate},
    {"matchcameratoview", "matchcameratoview", Builtin_matchcameratoview},
    {"matchviewtocamera", "matchviewtocamera", Builtin_matchviewtocamera},
    {"progressbarend", "progressbarend", Builtin_progressbarend},
    {"progressbarpercent", "progressbarpercent", Builtin_progressbarpercent},
    {"progressbarstart", "progressbarstart", Builtin_progressbarstart},
    {"promptuserfor2dpoint", "promptuserfor2dpoint", Builtin_promptuserfor2dpoint},
    {"promptuserfor3dpoint", "promptuserfor3dpoint", Builtin_promptuserfor3dpoint},
    {"promptuserforobject", "promptuserforobject", Builtin_promptuserforobject},
    {"promptuserforstring", "promptuserforstring", Builtin_promptuserforstring},
    {"restart", "restart", Builtin_restart},
    {"runprogram", "runprogram", Builtin_runprogram},
    {"savescenestate", "savescenestate", Builtin_savescenestate},
    {"setdisplaymode", "setdisplaymode", Builtin_setdisplaymode},
    {"setscenevar", "setscenevar", Builtin_setscenevar},
    {"setviewsettings", "setviewsettings", Builtin_setviewsettings},
    {"unloadplugin", "unloadplugin", Builtin_unloadplugin},
    {"website", "website", Builtin_runprogram},
    {"zoomextents", "zoomextents", Builtin_zoomextents},
};
// Dividing the size of the array by the size of one row gives the number of rows at compile time.
// With 8-byte pointers a row takes 24 bytes, so 7464 / 24 = 311. A row lost or added by accident
// stops the build until the number is changed on purpose. The check counts rows and not distinct
// names, so replacing one name by a copy of another still passes.
static_assert(sizeof kTable / sizeof kTable[0] == 311, "the interpreter knows 311 builtin names");

// Every builtin's help text, shown after the message of an error it reported.
const char kHelpText[] = " ";

// The single definition of name order, used by the sort, by the binary search and by the final
// equality test. These three must agree: if the sort ranked two names one way and the search the
// other, a registered name could be missed.
int CompareNames(const char* a, const char* b)
{
    // The callers read just the sign of the result, as with strcmp: below zero means a comes
    // first, zero means the two names count as the same. Where operator signs fall relative to
    // letters is decided by this call, and any consistent order will do for the lookup.
    return pl_CompareNoCase(a, b);
}
} // namespace

// Copies the static table into one interpreter, so each interpreter has its own list. Entries are
// appended and nothing is cleared first: a second call on the same object would leave 622 entries.
// The list is not ready for FindBuiltin when this returns, since the rows are still in family
// order; SortBuiltins has to run in between.
void vn_RegisterBuiltins(CLispEvaluator& ev)
{
    // Rows go in from top to bottom. That order survives the later sort just for names that
    // compare equal, where the earlier row stays in front and is the one FindBuiltin returns. The
    // same help pointer is handed over for each row.
    for (const TableRow& row : kTable)
        ev.AddBuiltin(row.name, row.alias, row.handler, kHelpText);
}

// Builds one entry and puts it at the end of the list. Neither the names nor the handler are
// checked here, and a name that is already present is accepted. Appending usually breaks the
// sorted order, so a caller that adds a builtin after SortBuiltins has run must sort again before
// the next lookup. The name is kept as a pointer, so the string passed in has to outlive the
// interpreter.
void CLispEvaluator::AddBuiltin(const char* name, const char* alias, vn_LispHandler handler, const char* help)
{
    // Pairs a handler with the tag that describes its operation. It is local to this method
    // because the tags are worked out once, at registration, and then stored in the entry.
    struct Quick
    {
        // The key of the pair, compared by address. The script name plays no part, so one pair
        // covers each row that uses the function: "not" and "null" both hold Builtin_not and both
        // get LISP_QUICK_NOT.
        vn_LispHandler handler;
        // The value copied into the entry's quick field when the address matches.
        vn_LispQuickOp op;
    };
    // Eleven handlers have a tag: three arithmetic ones, the six comparisons, Builtin_not and
    // Builtin_if. Builtin_divide and Builtin_percent are not among them, so "/", "%" and "mod" are
    // registered without one. The array is static and is therefore set up once, not again for each
    // of the 311 calls.
    static const Quick kQuick[] = {
        {Builtin_plus, LISP_QUICK_ADD},
        {Builtin_minus, LISP_QUICK_SUBTRACT},
        {Builtin_multiply, LISP_QUICK_MULTIPLY},
        {Builtin_lessthan, LISP_QUICK_LESS},
        {Builtin_greaterthan, LISP_QUICK_GREATER},
        {Builtin_lessthan_or_equal, LISP_QUICK_LESS_EQUAL},
        {Builtin_greaterthan_or_equal, LISP_QUICK_GREATER_EQUAL},
        {Builtin_equals, LISP_QUICK_EQUAL},
        {Builtin_notequal, LISP_QUICK_NOT_EQUAL},
        {Builtin_not, LISP_QUICK_NOT},
        {Builtin_if, LISP_QUICK_IF},
    };
    // The braces follow the member order of vn_LispBuiltin, which is name, help, alias, handler,
    // while the parameters arrive as name, alias, handler, help. Help and alias are both plain
    // strings, so exchanging them here would compile and put each text in the other's place. The
    // quick field is not listed and keeps its initial value unless the loop below sets it.
    vn_LispBuiltin entry{name, help, alias, handler};
    // A linear scan is enough for a list this short: registering the full table costs 311 x 11 =
    // 3421 pointer comparisons. There is no early exit, and none is needed for the result, because
    // no handler appears twice in kQuick and at most one assignment takes place. A handler that is
    // not listed passes through with quick untouched.
    for (const Quick& q : kQuick)
        if (q.handler == handler) entry.quick = q.op;
    // The entry is copied into the list, so the tag must be set before this line; a later change
    // to the local variable would not reach the stored copy. Growing the vector can also move its
    // storage, which makes pointers and references to earlier entries invalid.
    builtins_.push_back(entry);
}

// Puts the list into the order that FindBuiltin relies on. It belongs after the last AddBuiltin
// and before the first lookup. Sorting moves the entries, so an index obtained from FindBuiltin
// earlier may point at a different builtin afterwards and has to be looked up again.
void CLispEvaluator::SortBuiltins()
{
    // The stable version keeps entries with equal names in the order they were added, so the first
    // registration of a name goes on winning; std::sort would leave the choice between them open.
    // The comparison has to be a strict "less than": with <= an entry would count as less than
    // itself, which the algorithm does not allow. An empty list is left as it is.
    std::stable_sort(builtins_.begin(), builtins_.end(),
                     [](const vn_LispBuiltin& a, const vn_LispBuiltin& b)
                     { return CompareNames(a.name, b.name) < 0; });
}

// Turns a name into the position of its entry, or -1 when there is none. A valid position is zero
// or more, so -1 cannot be mistaken for one. The position refers to the current order of the list
// and holds until the list is sorted again. Aliases are not tried.
int CLispEvaluator::FindBuiltin(const char* name) const
{
    // A null name is answered as "not found" here, before it could reach CompareNames. An empty
    // string is not caught by this test; it goes through the search like other names and fails at
    // the equality check, since the table has no empty name.
    if (!name) return -1;
    // Finds the first entry that does not sort before the name. The list is halved at each step,
    // so 311 entries need at most 9 comparisons: 311, 155, 77, 38, 19, 9, 4, 2, 1. The comparison
    // takes the entry first and the bare string second, as std::lower_bound passes them, which
    // saves building a dummy entry for the search. On an unsorted list the result would be
    // meaningless.
    auto it =
        std::lower_bound(builtins_.begin(), builtins_.end(), name,
                         [](const vn_LispBuiltin& e, const char* n) { return CompareNames(e.name, n) < 0; });
    // The search yields a place even for a name that does not exist, so the hit must be confirmed.
    // "carx" stops at "cdr", the next name after it, and is turned down by the comparison. A name
    // beyond the last entry, such as "zzz", gives end(), and so does an empty list; that test
    // comes first because end() must not be dereferenced.
    if (it == builtins_.end() || CompareNames(it->name, name) != 0) return -1;
    // The distance from the start of the vector is the index. It has the wider type of an iterator
    // difference, and the cast to int is harmless for a list of a few hundred entries. Among
    // entries with equal names this is the lowest index, hence the one registered first.
    return static_cast<int>(it - builtins_.begin());
}
