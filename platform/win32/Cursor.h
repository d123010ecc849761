// Cursor.h - the mouse cursor: its display count and the window cursor chosen from the program's
// cursor resources, over SDL's system cursors.
#pragma once

#include <cstdint>

#include "win32/WinTypes.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using LPCSTR = const char*;

// Raises (show) or lowers the display count and returns the new count; the cursor is visible
// while the count is 0 or more. The SDL cursor follows when SDL's video is running.
int ShowCursor(BOOL show);
// The current count, without changing it.
int pl_GetCursorCount();

// A resource number given where a name is expected.
inline LPCSTR MAKEINTRESOURCEA(int id)
{
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<uint16_t>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR name)
{
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

// The cursors of the program's resources and the system's standard ones.
constexpr int kCursorArrow = 159;
constexpr int kCursorHand = 343;
constexpr int kCursorWait = 344;
constexpr int kCursorCross = 345;
constexpr int kCursorText = 346;
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_HAND = 32649;

// The cursor of a resource number (a program cursor or a standard one); null for a name or a
// number that is neither. The handle lives as long as the process; no release is needed.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// Makes the cursor the window's cursor and returns the previous one (null: none chosen). SDL's cursor
// follows while its video runs.
HCURSOR SetCursor(HCURSOR cursor);
// The resource number of the cursor set now (0 for none).
int pl_CurrentCursorResource();
