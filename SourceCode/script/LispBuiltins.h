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
vn_LispCell* Builtin_and(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_atom(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_car(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cdr(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cond(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cons(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_defun(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_eq(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_eval(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_exit(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_garbage_collect(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_if(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_length(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_list(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_not(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_nth(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_or(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_prog1(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_prog2(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_progn(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_quote(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_read(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_repeat(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_set(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_setq(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_type(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_unless(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_when(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_while(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsNumbers.cpp

vn_LispCell* Builtin_percent(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_multiply(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_plus(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_minus(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_divide(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_notequal(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_lessthan(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_lessthan_or_equal(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_equals(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_greaterthan(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_greaterthan_or_equal(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_abs(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_acos(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_asin(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_atan(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cos(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_cosh(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_degreetoradian(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_exp(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_fix(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_float(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_log(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_log10(CLispEvaluator& ev, vn_LispCell* args);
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
vn_LispCell* Builtin_zerop(CLispEvaluator& ev, vn_LispCell* args);

// BuiltinsText.cpp / BuiltinsFiles.cpp

vn_LispCell* Builtin_ascii(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_atof(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_atoi(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_chr(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_fileclose(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filecopy(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filedelete(CLispEvaluator& ev, vn_LispCell* args);
vn_LispCell* Builtin_filefindfirst(CLispEvaluator& ev, vn_LispCell* args);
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
vn_LispCell* Builtin_totalmstime(CLispEvaluator& ev, vn_LispCell* args);
