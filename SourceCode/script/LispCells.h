// LispCells.h - the value cell of the Lisp interpreter and the binding record.
#pragma once

#include <cstdint>
#include <cstdio>

// Cell types; the numbers are the ones scripts see through the console and the state files.
enum vn_LispType : uint32_t
{
    LISP_NIL = 0,
    LISP_T = 1,
    LISP_INT = 2,
    LISP_SYMBOL = 3,
    LISP_STRING = 4,
    LISP_CONS = 5,
    LISP_REAL = 6,
    LISP_FILE = 7,
};

struct vn_LispBinding;

// One Lisp value. The value is a union of pointer size: a cons keeps its car there, symbols and
// strings their owned text (malloc'd, zero-terminated), a file cell its stream (owned: the
// collector closes a file cell's stream when it reclaims the cell).
struct vn_LispCell
{
    uint32_t type = LISP_NIL;
    int32_t mark = 0; // collector generation that last reached the cell; 0 when made since then
    union
    {
        vn_LispCell* car;
        int32_t integer;
        float real;
        char* text;
        FILE* file;
        void* raw;
    } value{};
    vn_LispCell* cdr = nullptr;  // rest of a cons
    vn_LispCell* next = nullptr; // live list or free list
    // Lookup caches of a symbol cell: its binding once one exists (bindings live as long as the
    // interpreter) and its builtin entry (-2 not looked up yet, -1 none, -3 the symbol "lambda").
    vn_LispBinding* binding = nullptr;
    int32_t builtin = -2;
};

// One global binding: every variable is global and dynamically scoped.
struct vn_LispBinding
{
    vn_LispCell* symbol = nullptr;
    vn_LispCell* value = nullptr;
    vn_LispBinding* next = nullptr; // older binding
};
