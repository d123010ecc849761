// Cursor.cpp - the mouse cursor's display count over SDL.
#include "win32/Cursor.h"

#include <SDL.h>
#include <atomic>

namespace
{
std::atomic<int> g_count{0};
}

int ShowCursor(BOOL show)
{
    const int count = show ? ++g_count : --g_count;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return count;
}

int pl_GetCursorCount()
{
    return g_count;
}
