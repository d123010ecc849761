// Cursor.cpp - the mouse cursor's display count and the window cursor over SDL.
#include "win32/Cursor.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

// The cursor handle: the resource it was loaded from and SDL's cursor, made when first set.
struct HCURSOR__
{
    int resource;
    SDL_SystemCursor shape;
    SDL_Cursor* sdl;
};

namespace
{
std::atomic<int> g_count{0};
std::mutex g_lock;
HCURSOR g_current = nullptr;

// The program's cursors and the standard ones (arrow, hand, wait, cross, I-beam).
HCURSOR__ g_cursors[] = {
    {kCursorArrow, SDL_SYSTEM_CURSOR_ARROW, nullptr},  {kCursorHand, SDL_SYSTEM_CURSOR_HAND, nullptr},
    {kCursorWait, SDL_SYSTEM_CURSOR_WAIT, nullptr},    {kCursorCross, SDL_SYSTEM_CURSOR_CROSSHAIR, nullptr},
    {kCursorText, SDL_SYSTEM_CURSOR_IBEAM, nullptr},   {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW, nullptr},
    {IDC_HAND, SDL_SYSTEM_CURSOR_HAND, nullptr},       {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT, nullptr},
    {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR, nullptr}, {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM, nullptr},
};
} // namespace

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

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    if (!name || !IS_INTRESOURCE(name)) return nullptr;
    const int id = int(reinterpret_cast<uintptr_t>(name));
    for (HCURSOR__& c : g_cursors)
        if (c.resource == id) return &c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard<std::mutex> hold(g_lock);
    HCURSOR previous = g_current;
    g_current = cursor;
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (cursor && !cursor->sdl) cursor->sdl = SDL_CreateSystemCursor(cursor->shape);
        if (cursor && cursor->sdl) SDL_SetCursor(cursor->sdl);
    }
    return previous;
}

int pl_CurrentCursorResource()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_current ? g_current->resource : 0;
}
