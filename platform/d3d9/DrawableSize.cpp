// DrawableSize.cpp - the size of the window's drawable as the window system has it. Without a
// window manager, X never resizes a window that SDL puts into full screen, yet SDL reports the
// desktop's size for it; the GL drawable of the current context says what is really there. Kept
// apart because the X headers' names (Window, None, Bool) collide with the Direct3D ones.
#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/glx.h>

#include <cstring>

namespace vn_d3d9
{
void CurrentDrawableSize(SDL_Window* window, int* width, int* height)
{
    SDL_GL_GetDrawableSize(window, width, height);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0 || SDL_GL_GetCurrentWindow() != window) return;
    unsigned w = 0, h = 0;
    if (glXGetCurrentContext() && glXGetCurrentDrawable())
    {
        glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_WIDTH, &w);
        glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_HEIGHT, &h);
    }
    else if (eglGetCurrentContext() != EGL_NO_CONTEXT && eglGetCurrentSurface(EGL_DRAW) != EGL_NO_SURFACE)
    {
        EGLint ew = 0, eh = 0;
        if (eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_WIDTH, &ew) &&
            eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_HEIGHT, &eh))
            w = unsigned(ew), h = unsigned(eh);
    }
    if (w > 0 && h > 0) *width = int(w), *height = int(h);
}
} // namespace vn_d3d9
