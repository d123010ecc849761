// XWindowPixels.cpp - what the X server shows in an SDL window, read with XGetImage, and the X
// screen it is on: a file of its own because the X headers' names collide with the Direct3D ones.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace d3d9test
{
bool ReadXWindow(SDL_Window* window, int width, int height, std::vector<uint32_t>* pixels)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (!image) return false;
    pixels->resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (*pixels)[size_t(y) * size_t(width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return true;
}
} // namespace d3d9test

namespace d3d9test
{
int XScreenOfWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return -1;
    return XScreenNumberOfScreen(attributes.screen);
}
} // namespace d3d9test

namespace d3d9test
{
bool XWindowSize(SDL_Window* window, int* width, int* height, int* fullWidth)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    // The part on the screen: X reads no pixels beyond it.
    *fullWidth = attributes.width;
    *width = std::min(attributes.width, WidthOfScreen(attributes.screen) - attributes.x);
    *height = std::min(attributes.height, HeightOfScreen(attributes.screen) - attributes.y);
    return *width > 0 && *height > 0;
}
} // namespace d3d9test
