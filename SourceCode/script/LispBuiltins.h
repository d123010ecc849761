// LispBuiltins.h - the builtin handlers of the language, by family, and the table's registration.
//
// A handler takes the interpreter and its unevaluated argument list and returns a cell (T for
// success and nil for failure unless it returns a value).
#pragma once

#include "script/LispEval.h"

// Appends every builtin of the table to the interpreter (its constructor sorts them).
void vn_RegisterBuiltins(CLispEvaluator& ev);

// BuiltinsCore.cpp

vn_LispCell* Builtin_dump_memory(CLispEvaluator& ev, vn_LispCell* args);
// The operands come in as written in the script, so it is up to the handler whether a later one
// gets evaluated at all. The Builtin_ prefix is needed here too, since "and", "or" and "not" are
// reserved words in C++.
vn_LispCell* Builtin_and(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_atom(CLispEvaluator& ev, vn_LispCell* args);
// As with the other list functions, evaluating the argument is the handler's job: for (car x) the
// list holds the symbol x and not the value of x.
vn_LispCell* Builtin_car(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cdr(CLispEvaluator& ev, vn_LispCell* args);
// The clauses arrive as raw list cells. If they were evaluated before the call, each clause would
// run as though it were a function call, and there would be no choice left to make.
vn_LispCell* Builtin_cond(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cons(CLispEvaluator& ev, vn_LispCell* args);
// The function name, parameter list and body have to reach this handler unevaluated. A script may
// use it to define a function called "length", but calls to that name still go to Builtin_length,
// because a builtin takes precedence.
vn_LispCell* Builtin_defun(CLispEvaluator& ev, vn_LispCell* args);
// Separate from Builtin_equals, which is registered as "=". The two share no row, and just
// Builtin_equals receives a quick tag, so a change to one does not carry over to the other.
vn_LispCell* Builtin_eq(CLispEvaluator& ev, vn_LispCell* args);
// The argument list is unevaluated here as well, so the expression to run is itself the result of
// evaluating an argument: two rounds, not one.
vn_LispCell* Builtin_eval(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_exit(CLispEvaluator& ev, vn_LispCell* args);
// Registered as "garbage-collect". A hyphen cannot stand in a C++ identifier, so the function name
// has an underscore where the script name has the hyphen; searching the sources for one spelling
// will not find the other.
vn_LispCell* Builtin_garbage_collect(CLispEvaluator& ev, vn_LispCell* args);
// Tagged LISP_QUICK_IF at registration, the one conditional form with a tag; "cond", "when" and
// "unless" have none. AddBuiltin recognises it by address, so the row in kTable must keep naming
// this very function.
vn_LispCell* Builtin_if(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_length(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_list(CLispEvaluator& ev, vn_LispCell* args);
// Serves both "not" and "null", so testing for an empty list and negating a condition are one
// operation. Both entries carry LISP_QUICK_NOT. Giving "null" a behaviour of its own would take a
// second handler and a changed row, and that row would then lose the tag.
vn_LispCell* Builtin_not(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_nth(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_or(CLispEvaluator& ev, vn_LispCell* args);
// This name, "prog2" and "progn" start with the same four letters. A lookup of plain "prog" stops
// at "prog1", the first of them in sorted order, and is rejected because the names are not equal;
// a shortened name does not match.
vn_LispCell* Builtin_prog1(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_prog2(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_progn(CLispEvaluator& ev, vn_LispCell* args);
// Depends directly on the convention that arguments are passed unevaluated: the cell it is given
// is already the thing to be quoted. With evaluated arguments this builtin could not exist as an
// ordinary handler.
vn_LispCell* Builtin_quote(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_read(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_repeat(CLispEvaluator& ev, vn_LispCell* args);
// Has its own handler, while "setf" and "setq" share the next one. Changing how a variable is
// stored may therefore need work in both functions.
vn_LispCell* Builtin_set(CLispEvaluator& ev, vn_LispCell* args);
// Reached from "setf" and from "setq". The two names are the same operation in this language, and
// a script that expects "setf" to behave differently from "setq" gets no distinction from the
// table.
vn_LispCell* Builtin_setq(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_type(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_unless(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_when(CLispEvaluator& ev, vn_LispCell* args);
// The condition and the body have to be available as expressions, since a loop evaluates them
// again on each pass. That is possible because args holds the source cells and not their values.
vn_LispCell* Builtin_while(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsNumbers.cpp

vn_LispCell* Builtin_percent(CLispEvaluator& ev, vn_LispCell* args);
// Scripts write "*"; the word "multiply" is just the alias in its row. Tagged LISP_QUICK_MULTIPLY.
vn_LispCell* Builtin_multiply(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_plus(CLispEvaluator& ev, vn_LispCell* args);
// Registered as "-" and tagged LISP_QUICK_SUBTRACT. The tag is chosen by function address and not
// by the number of arguments, so calls with one operand and with two carry the same tag.
vn_LispCell* Builtin_minus(CLispEvaluator& ev, vn_LispCell* args);
// The one of the four basic arithmetic operators without a quick tag. Its entry keeps the initial
// value of the quick field, as do "%" and "mod", which share Builtin_percent.
vn_LispCell* Builtin_divide(CLispEvaluator& ev, vn_LispCell* args);
// Registered as "/=", which begins with the division sign. The lookup compares whole names, so "/"
// and "/=" are found as two separate entries.
vn_LispCell* Builtin_notequal(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_lessthan(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_lessthan_or_equal(CLispEvaluator& ev, vn_LispCell* args);
// Registered as "=". Like the other five comparisons it is tagged at registration. The tag names
// the operation independently of this function, so a change to what the handler computes leaves
// LISP_QUICK_EQUAL in place and the two have to be kept in step by hand.
vn_LispCell* Builtin_equals(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_greaterthan(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_greaterthan_or_equal(CLispEvaluator& ev, vn_LispCell* args);
// Many handlers from here on have the name of a C library function after the prefix. Without the
// prefix, names such as abs, exp or rand would collide with the library's own declarations in the
// global namespace.
vn_LispCell* Builtin_abs(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_acos(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_asin(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_atan(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cos(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cosh(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_degreetoradian(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_exp(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_fix(CLispEvaluator& ev, vn_LispCell* args);
// The C++ keyword float could not be used as a function name; the prefix makes it an ordinary
// identifier, as it does for "if" and "while".
vn_LispCell* Builtin_float(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_log(CLispEvaluator& ev, vn_LispCell* args);
// "log" is a prefix of this name, yet the two do not get mixed up: "log" sorts in front of "log10"
// and is found first, while an unknown "log1" lands on "log10" and fails the equality test.
vn_LispCell* Builtin_log10(CLispEvaluator& ev, vn_LispCell* args);
// Windows headers may define max and min as macros. The preprocessor replaces whole tokens, so the
// prefixed names are left alone.
vn_LispCell* Builtin_max(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_min(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_minusp(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_noise(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_pow(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_radiantodegree(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_rand(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_sin(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_sinh(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_sqrt(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_srand(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_tan(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_tanh(CLispEvaluator& ev, vn_LispCell* args);
// A separate handler from Builtin_equals, with no quick tag: (zerop x) and (= x 0) take different
// entries.
vn_LispCell* Builtin_zerop(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsText.cpp / BuiltinsFiles.cpp

vn_LispCell* Builtin_ascii(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_atof(CLispEvaluator& ev, vn_LispCell* args);
// This and Builtin_atof are two separate functions with separate rows, so a rule for reading
// numbers from text that should hold for both has to be put into both or into a shared helper.
vn_LispCell* Builtin_atoi(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_chr(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_fileclose(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filecopy(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filedelete(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filefindfirst(CLispEvaluator& ev, vn_LispCell* args);
// Continues what Builtin_filefindfirst began. The two are separate calls that share just the
// interpreter and their own arguments, so the position of the search has to be kept somewhere that
// outlives a single call.
vn_LispCell* Builtin_filefindnext(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_fileispresent(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_fileopen(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filereadbyte(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filereadstring(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filerename(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filewritebyte(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filewritestring(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_findfile(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_ftoa(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getcurrentdirectory(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_itoa(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_openfileselectdialog(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_princ(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_strcase(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_strcat(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_strlen(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_substr(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_timeseconds(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_timestring(CLispEvaluator& ev, vn_LispCell* args);
// Last of the text and file group, which is declared together although its definitions are divided
// between two sources. In the table these rows sit under one heading as well.
vn_LispCell* Builtin_totalmstime(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsObjects.cpp

vn_LispCell* Builtin_getscenenumberobjects(CLispEvaluator& ev, vn_LispCell* args);
// Belongs to the scene families that go through the plug-in API table. When the entry it needs
// reports failure the script sees nil, so a script that loops over indexes should be ready for nil
// and not count on an object.
vn_LispCell* Builtin_getobjectbyindex(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjecttype(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectparent(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getnextchildobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addchildobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectnumberfaces(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectnumbervertexes(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectnumbermaterials(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectnumberalterations(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectnumberanimations(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectmaterialbyindex(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectmaterialbyindex(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectwrapnamebyindex(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addwraptoobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectalterationnamebyindex(CLispEvaluator& ev, vn_LispCell* args);
// Parallel to Builtin_getobjectalterationnamebyindex but a function of its own; animations and
// alterations do not share a handler here. The same holds for the type and count functions of the
// two kinds.
vn_LispCell* Builtin_getobjectanimationnamebyindex(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectalterationtype(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectanimationtype(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_createobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cloneobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addobjecttoscene(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_deleteobjectfromscene(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_makeuniqueobjectname(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_pickobjectatpoint(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectoverinfo(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_objectintersectobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_convertworldtoscreen(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addobjecttoinventory(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_deleteobjectininventory(CLispEvaluator& ev, vn_LispCell* args);
// The convention for these handlers makes nil the answer on failure too, so nil from this call
// alone does not prove that the inventory was examined.
vn_LispCell* Builtin_isobjectininventory(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_emptyinventory(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getinventorycount(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setinventorymode(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_isininventorymode(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsPlacement.cpp

vn_LispCell* Builtin_setobjectoffset(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectrotation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectscale(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectyawpitchroll(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectaxisoffset(CLispEvaluator& ev, vn_LispCell* args);
// Not the handler behind "setobjectposition". That name is registered with
// Builtin_setobjectoffset, so a change made here affects "setobjectlocation" and nothing else in
// the table.
vn_LispCell* Builtin_setobjectlocation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addobjectoffset(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addobjectrotation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addobjectyawpitchroll(CLispEvaluator& ev, vn_LispCell* args);
// Declared with the placement functions, whereas its row in kTable stands with the sound
// functions. The different grouping has no effect on the lookup; it matters just to someone
// searching for it.
vn_LispCell* Builtin_setsoundposition(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectlocation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectrotation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectyawpitchroll(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectaxisoffset(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectbasepoint(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectboundscenterpoint(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectxyzaxisvector(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectboundsradius(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getdistancetocamera(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectlinearvelocity(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addobjectphysicsforce(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addobjectphysicstwist(CLispEvaluator& ev, vn_LispCell* args);
// Serves three names: "objectonoff", "objectshowhide" and "setobjectonoff". A change in its
// arguments or its result is therefore seen by scripts that use any of the three spellings.
vn_LispCell* Builtin_objectonoff(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectnormalonoff(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectspeccolonoff(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectdiffcolonoff(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectcollisiononoff(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectgroundonoff(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectdiffcolor(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectspeccolor(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectdiffcolor(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectspeccolor(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectopacity(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectvar(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectvar(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectvarbydesc(CLispEvaluator& ev, vn_LispCell* args);
// The variants ending in "bydesc" are handlers in their own right and not second names for the
// plain ones. "setobjectvar" and "setobjectvarbydesc" lead to two functions, and a new rule for
// setting a variable has to be applied to both.
vn_LispCell* Builtin_setobjectvarbydesc(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectwrapvarbydesc(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectwrapvarbydesc(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getobjectxdata(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setobjectxdata(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getanimationvar(CLispEvaluator& ev, vn_LispCell* args);
// The next six functions and the one above form eight in total: get and set, for animations and
// alterations, each plain and by description. They have eight rows and eight handlers, with no
// sharing among them.
vn_LispCell* Builtin_getalterationvar(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getanimationvarbydesc(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getalterationvarbydesc(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setanimationvar(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setalterationvar(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setanimationvarbydesc(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setalterationvarbydesc(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsBehaviours.cpp

vn_LispCell* Builtin_addanimationtoobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addalterationtoobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_triggeranimation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_pauseanimation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_stopanimation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_isanimationrunning(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_resetanimation(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_animationonoff(CLispEvaluator& ev, vn_LispCell* args);
// Alterations have their own switch. Unlike the three on/off names for objects, "animationonoff"
// and "alterationonoff" are not joined in one handler.
vn_LispCell* Builtin_alterationonoff(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setkeyframeanimationtime(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getscenenumbermaterials(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getmaterialopacity(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setmaterialopacity(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setstageimagebyindex(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_deletestagebyindex(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_deletematerialfromscene(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsImages.cpp

vn_LispCell* Builtin_lockimage(CLispEvaluator& ev, vn_LispCell* args);
// Counterpart of Builtin_lockimage. Nothing in the registration ties the two together, so pairing
// the calls is left to the script and to the handlers themselves.
vn_LispCell* Builtin_unlockimage(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawcolor(CLispEvaluator& ev, vn_LispCell* args);
// One of eleven "setdraw" functions, each with a row of its own. They take the same two parameters
// as the drawing functions, so a setting made here can affect a later draw call just through state
// that lasts between the calls.
vn_LispCell* Builtin_setdrawfillcolor(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpenwidth(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawopacity(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpendensity(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpensoftness(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpenshape(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpenstepping(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpenclamping(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpentiled(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdrawpenxormode(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawpixel(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawpixelwithpen(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getpixel(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawline(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawrectangle(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawfilledrectangle(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawfilledtriangle(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawcircle(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawarc(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_drawtext(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_fillimage(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_blurimage(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setimagesize(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getimagewidth(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getimageheight(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_saveimagetofile(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_renderscenetoimage(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_releaseimage(CLispEvaluator& ev, vn_LispCell* args);
// A separate function from Builtin_releaseimage and not an alias of it, although the names are
// close. A script that calls one has not called the other.
vn_LispCell* Builtin_freeimagememory(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsDevices.cpp

vn_LispCell* Builtin_playsound(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_stopsound(CLispEvaluator& ev, vn_LispCell* args);
// Has its own handler instead of being Builtin_stopsound without arguments. The lookup compares
// complete names, so "stopsound" and "stopallsounds" cannot stand in for each other.
vn_LispCell* Builtin_stopallsounds(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_issoundplaying(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_releasesound(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setsoundvolume(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getsoundvolume(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setsoundfrequency(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getsoundfrequency(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networkhost(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networkconnect(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networkisconnected(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networkishosting(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networkterminate(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networkkillplayer(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networksendchatmessage(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_networksenddatamessage(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getcursorpos(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setcursorpos(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getcursorobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setcursorobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_ismousebuttondown(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_iskeyboardkeydown(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setkeyboardkeydown(CLispEvaluator& ev, vn_LispCell* args);
// Undoes Builtin_setkeyboardkeydown through a handler of its own; the two directions are two names
// and not one name with an on/off argument.
vn_LispCell* Builtin_unsetkeyboardkeydown(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_settimer(CLispEvaluator& ev, vn_LispCell* args);
// Separate from Builtin_settimer, so whatever identifies a timer has to pass from one call to the
// other by way of the script's arguments or through lasting state.
vn_LispCell* Builtin_killtimer(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_sleep(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsPlayer.cpp

vn_LispCell* Builtin_loadscene(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_insertscene(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_exitscene(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_restart(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_clearscene(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_loadscenestate(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_savescenestate(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getcurrentscenename(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_gethowscenerunning(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getcommandlineparms(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getlocalipaddress(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getscenevar(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setscenevar(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getviewsettings(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setviewsettings(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_matchviewtocamera(CLispEvaluator& ev, vn_LispCell* args);
// The reverse direction of Builtin_matchviewtocamera. The names differ just in the order of the
// two words, so mixing up the handlers in kTable would compile without complaint.
vn_LispCell* Builtin_matchcameratoview(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_iscameraanimating(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_zoomextents(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_createlightmaps(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getdisplaymodes(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setdisplaymode(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getcurrentdisplaymode(CLispEvaluator& ev, vn_LispCell* args);
// The one row whose alias differs from the name by capitals alone: "getmaxnumberAAsamples". The
// function name follows the lower-case form, which is the one the lookup uses.
vn_LispCell* Builtin_getmaxnumberaasamples(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_isinfullscreenmode(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_limitframems(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_progressbarstart(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_progressbarpercent(CLispEvaluator& ev, vn_LispCell* args);
// Start, percent and end are three independent entries. The table sets no order between them, so a
// script can call this one without having called Builtin_progressbarstart.
vn_LispCell* Builtin_progressbarend(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getsearchpath(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_addtosearchpath(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_deletefromsearchpath(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_promptuserfor2dpoint(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_promptuserfor3dpoint(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_promptuserforobject(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_promptuserforstring(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_loadplugin(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_unloadplugin(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_callfunction(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_calljavascript(CLispEvaluator& ev, vn_LispCell* args);
// Serves "runprogram" and "website". Opening a page and starting a program go through the same
// code, so a restriction or a new argument added for one name applies to the other as well.
vn_LispCell* Builtin_runprogram(CLispEvaluator& ev, vn_LispCell* args);
// Serves four names: "getselectedobject", "getselectedmaterial", "getselectedanimation" and
// "getselectedalteration". The argument list is not where the called name is found, so behaviour
// decided from args alone is the same for all four.
vn_LispCell* Builtin_getselectedobject(CLispEvaluator& ev, vn_LispCell* args);
// One letter longer than the name above, but a different handler with a single name. There is no
// matching plural for materials, animations or alterations in the table.
vn_LispCell* Builtin_getselectedobjects(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_getnumberofselectedobjects(CLispEvaluator& ev, vn_LispCell* args);
// The last of the 301 handlers. Each is referred to by address in kTable, so a declaration here
// without a definition shows up as a link error, while a definition without a row simply stays out
// of reach of FindBuiltin.
vn_LispCell* Builtin_isobjectselected(CLispEvaluator& ev, vn_LispCell* args);
