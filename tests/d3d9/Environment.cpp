// Environment.cpp - what the device tests need before anything starts: headless SDL on software
// GL, and LeakSanitizer told about allocations that SDL and Mesa keep for the life of the process.
#include <cstdlib>

namespace
{
// Runs before main: SDL reads these when video starts.
const bool g_environment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Few rasteriser threads: LeakSanitizer's exit scan races with llvmpipe threads still ending.
    setenv("LP_NUM_THREADS", "4", 0);
    return true;
}();
} // namespace

// The same system-library entries as tests/lsan.supp, for runs that do not pass that file along.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLX_mesa\nleak:libEGL_mesa\nleak:libgallium\nleak:_dri.so\nleak:libLLVM\nleak:libSDL2\n";
}
