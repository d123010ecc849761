// SplashScreen.cpp - the splash window: picture resource 340 in a borderless, centred window that
// the mouse drags anywhere on it (SDL's hit test) and that only the program closes.
#include "app/SplashScreen.h"

#include <SDL.h>

#include "foundation/Utility.h"

namespace
{
// Decodes a picture resource, shows it in a window of exactly its size and keeps both until the
// splash object goes. Show builds the object step by step and returns null at the first failure;
// Paint copies the picture to the window. Hide drops the window but keeps the picture.
SDL_HitTestResult SDLCALL Drag(SDL_Window*, const SDL_Point*, void*)
{
    return SDL_HITTEST_DRAGGABLE;
}
} // namespace

std::unique_ptr<CSplashScreen> CSplashScreen::Show(int picture)
{
    size_t size = 0;
    const unsigned char* bytes = qk_PictureResource(picture, &size);
    if (!bytes || !size)
    {
        vn_LogMessage("Splash: no picture %i", picture);
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // The final 1 makes SDL close the memory reader, also when decoding fails.
    SDL_Surface* image = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, int(size)), 1);
    if (!image)
    {
        vn_LogMessage("Splash: picture %i cannot be read: %s", picture, SDL_GetError());
        return nullptr;
    }
    // From here the object owns what it is given, so the early return below frees the picture
    // through the destructor.
    std::unique_ptr<CSplashScreen> splash(new CSplashScreen);
    splash->m_picture = image;
    splash->m_window =
        SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, image->w, image->h,
                         SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!splash->m_window)
    {
        vn_LogMessage("Splash: no window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowHitTest(splash->m_window, Drag, nullptr);
    splash->Paint();
    return splash;
}

CSplashScreen::~CSplashScreen()
{
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_picture) SDL_FreeSurface(m_picture);
}

void CSplashScreen::Paint()
{
    if (!m_window || !m_picture) return;
    // The surface belongs to the window, so it is fetched for each paint and not freed here.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) return;
    SDL_BlitSurface(m_picture, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(m_window);
}

void CSplashScreen::Hide(SDL_Window* playerWindow)
{
    if (m_window) SDL_DestroyWindow(m_window);
    // Null keeps the destructor from destroying the window twice and turns a later Paint into a
    // no-op.
    m_window = nullptr;
    if (playerWindow) SDL_RaiseWindow(playerWindow);
}

int CSplashScreen::Width() const
{
    return m_picture ? m_picture->w : 0;
}

int CSplashScreen::Height() const
{
    return m_picture ? m_picture->h : 0;
}
