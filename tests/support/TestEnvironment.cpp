// TestEnvironment.cpp - linked into every test program: the environment the real components run
// in (headless SDL on software GL, OpenAL's null device), set before anything starts unless the
// caller set it already, and LeakSanitizer's suppressions of system-library caches.
#include <cstdlib>
#include <string>

#include "LsanSuppressions.h"

namespace
{
const bool g_environment = []
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // llvmpipe rasterises on the calling thread: LeakSanitizer's exit scan races with rasteriser
    // threads still ending, and the tests' targets are small.
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("VN_SOURCE_DIR", VN_SOURCE_DIR, 0);
    // The program log goes to the user's state folder: tests keep theirs in a scratch one.
    const char* tmp = getenv("TMPDIR");
    setenv("XDG_STATE_HOME", (std::string(tmp && tmp[0] ? tmp : "/tmp") + "/vantrel-test-state").c_str(), 1);
    return true;
}();
} // namespace

// tests/lsan.supp, compiled in, so every run gets it whatever the environment passes along.
extern "C" const char* __lsan_default_suppressions()
{
    return kLsanSuppressions;
}

// GCC 12's LeakSanitizer walks the dynamic TLS blocks it saw through __tls_get_addr; with glibc
// 2.36 a block the GL driver's libraries released can stay listed, and the exit scan then crashes
// in its tracer ("LeakSanitizer has encountered a fatal error"). Without that bookkeeping the scan
// covers every thread's static TLS and the heap, as before.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
