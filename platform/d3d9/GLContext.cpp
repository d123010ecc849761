// GLContext.cpp - SDL video start-up, the GL probe and the device's GL context.
#include "d3d9/GLContext.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Starts SDL video, creates GL contexts and measures the driver through a short-lived one. ProbeGL
// and GLContext::Create both go through VideoInit first, and ProbeGL then reads the driver's
// limits from a context that Create makes for it. Attributes are set in VideoInit and again inside
// Create under a lock, because SDL keeps them for the whole process. A successful Create leaves
// the calling thread's current context as it found it, so MakeCurrent has to come before any GL
// call on the new one.
void SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // With sharing off, a new context sees no textures, buffers or programs of the context that
    // happens to be current on the thread.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
}

// Serialises context creation: SDL's GL attributes are process-wide.
std::mutex& CreationLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

// The first call decides the result for good: a failed start is not retried, and later calls
// return false again. Threads that arrive during the first call wait in call_once until it is
// done.
bool VideoInit()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once,
                   []
                   {
                       // Video that the host program has already started is used as it is.
                       if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                       {
                           pl_Log("D3D9: SDL video could not start: %s", SDL_GetError());
                           return;
                       }
                       // Our back buffers are framebuffer objects: the window needs no depth or stencil.
                       SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
                       // SDL reads these attributes when it creates a window, so they have to be
                       // in place before the first GL window.
                       SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
                       SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
                       // The same attributes for every window, so that one context can draw into any of them.
                       SetContextAttributes();
                       if (SDL_GL_LoadLibrary(nullptr) != 0)
                       {
                           pl_Log("D3D9: the GL library could not be loaded: %s", SDL_GetError());
                           return;
                       }
                       ok = true;
                   });
    return ok;
}

// The probe is filled once. If video or a context cannot be had, it keeps its defaults (ok false,
// sizes 0, anisotropy 1), so test ok before using a limit.
const GLProbe& ProbeGL()
{
    static GLProbe probe;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       if (!VideoInit()) return;
                       // A null device window makes Create open a hidden window, which goes away
                       // with the context when this lambda ends.
                       std::unique_ptr<GLContext> context = GLContext::Create(nullptr, 16, 16);
                       if (!context || !context->MakeCurrent()) return;
                       auto text = [](GLenum name)
                       {
                           // glGetString may return null, and building a std::string from null is
                           // undefined, so null becomes an empty string.
                           const GLubyte* s = glGetString(name);
                           return std::string(s ? reinterpret_cast<const char*>(s) : "");
                       };
                       probe.renderer = text(GL_RENDERER);
                       probe.vendor = text(GL_VENDOR);
                       probe.version = text(GL_VERSION);
                       glGetIntegerv(GL_MAX_TEXTURE_SIZE, &probe.maxTextureSize);
                       glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &probe.max3DTextureSize);
                       glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &probe.maxCubeSize);
                       glGetIntegerv(GL_MAX_SAMPLES, &probe.maxSamples);
                       if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                           epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
                       {
                           // The EXT and ARB extensions use the same enum value, so one query
                           // serves both.
                           GLfloat anisotropy = 1.0f;
                           glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
                           probe.maxAnisotropy = int(anisotropy);
                       }
                       probe.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
                       const char* forced = getenv("LIBGL_ALWAYS_SOFTWARE");
                       // A variable that is set, not empty and not exactly "0" forces software:
                       // "1" counts, "0" does not. Otherwise the renderer's name decides.
                       probe.software = (forced && *forced && strcmp(forced, "0") != 0) ||
                                        probe.renderer.find("llvmpipe") != std::string::npos ||
                                        probe.renderer.find("softpipe") != std::string::npos ||
                                        probe.renderer.find("swrast") != std::string::npos;
                       // epoxy gives the version as major * 10 + minor, so 4.5 is 45 and 4.6 is
                       // 46. The fields above stay filled even when this test fails.
                       probe.ok = epoxy_gl_version() >= 45;
                       if (!probe.ok)
                           pl_Log("D3D9: OpenGL 4.5 core is needed, the driver offers %s",
                                  probe.version.c_str());
                       // The thread that ran the probe is left with no current context, so it has
                       // to make one current before its next GL call.
                       context->Unbind();
                   });
    return probe;
}

bool IsGLWindow(SDL_Window* window)
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

// Each failure returns null, and the half-built object's destructor releases what was already
// made. The lock is held to the end, so another Create cannot change the attributes between
// setting and using them.
std::unique_ptr<GLContext> GLContext::Create(SDL_Window* deviceWindow, int width, int height)
{
    if (!VideoInit()) return nullptr;
    std::lock_guard<std::mutex> guard(CreationLock());
    std::unique_ptr<GLContext> context(new GLContext);
    if (IsGLWindow(deviceWindow))
        context->m_window = deviceWindow;
    else
    {
        context->m_window = SDL_CreateWindow("vantrel-gl", 0, 0, width > 0 ? width : 16,
                                             height > 0 ? height : 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!context->m_window)
        {
            pl_Log("D3D9: no window for the GL context: %s", SDL_GetError());
            return nullptr;
        }
        // Set only for a window created here, because the destructor destroys the window when this
        // is true. A device window stays with its owner.
        context->m_ownWindow = true;
    }
    // Read before creation, which replaces the thread's current window and context.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SetContextAttributes();
    context->m_context = SDL_GL_CreateContext(context->m_window);
    if (!context->m_context)
    {
        pl_Log("D3D9: no OpenGL 4.5 core context: %s", SDL_GetError());
        return nullptr;
    }
    // Creation makes the context current; hand the thread back what it had.
    SDL_GL_MakeCurrent(previousWindow, previous);
    return context;
}

// The context is deleted before the window it was made for.
GLContext::~GLContext()
{
    if (m_context)
    {
        // This sees only the calling thread's current context. A context in use on another thread
        // has to be unbound there first.
        if (SDL_GL_GetCurrentContext() == m_context) SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_ownWindow && m_window) SDL_DestroyWindow(m_window);
}

bool GLContext::MakeCurrent(SDL_Window* window)
{
    if (SDL_GL_MakeCurrent(window ? window : m_window, m_context) != 0)
    {
        pl_Log("D3D9: the GL context could not be made current: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Releases whichever context is current on the calling thread. A context can be current on one
// thread at a time, so this has to run before another thread takes it over.
void GLContext::Unbind()
{
    SDL_GL_MakeCurrent(m_window, nullptr);
}
} // namespace vn_d3d9
