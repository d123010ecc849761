// GLContext.h - SDL video start-up, the one-time GL probe, and the device's GL context.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace vn_d3d9
{
// Starts SDL's video subsystem once per process and keeps the GL library loaded for the life of
// the process (unloading it would unload the driver with allocations still registered).
bool VideoInit();

// What the GL driver offers, learned once through a hidden window.
struct GLProbe
{
    bool ok = false;
    std::string renderer, vendor, version;
    bool software = false; // llvmpipe, softpipe or forced software rendering
    int maxTextureSize = 0, max3DTextureSize = 0, maxCubeSize = 0, maxSamples = 0;
    int maxAnisotropy = 1;
    bool s3tc = false;
};
const GLProbe& ProbeGL();

// A GL 4.5 core context made for a window. When the device window cannot carry GL (or there is
// none) the context gets a hidden window of its own.
class GLContext
{
public:
    static std::unique_ptr<GLContext> Create(SDL_Window* deviceWindow, int width, int height);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool MakeCurrent(SDL_Window* window = nullptr); // the context's own window when null
    void Unbind();
    SDL_Window* Window() const { return m_window; }
    bool OwnsWindow() const { return m_ownWindow; }

private:
    GLContext() = default;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_ownWindow = false;
};

// Whether a window can be presented to with GL (created with SDL_WINDOW_OPENGL).
bool IsGLWindow(SDL_Window* window);
} // namespace vn_d3d9
