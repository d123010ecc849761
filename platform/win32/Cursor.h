// Cursor.h - the mouse cursor's display count.
#pragma once

#include "win32/WinTypes.h"

// Raises (show) or lowers the display count and returns the new count; the cursor is visible
// while the count is 0 or more. The SDL cursor follows when SDL's video is running.
int ShowCursor(BOOL show);
// The current count, without changing it.
int pl_GetCursorCount();
