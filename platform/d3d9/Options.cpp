// Options.cpp - the device layer's options and their environment variables (see D3D9Layer.h).
#include <cstdlib>
#include <mutex>

#include "d3d9/D3D9Layer.h"

namespace
{
// Holds one process-wide set of options behind a lock. The first pl_D3D9GetOptions reads the
// environment; a pl_D3D9SetOptions before that marks the options loaded, so the environment is
// never read. Callers get a copy, which later changes do not reach.
std::mutex g_lock;
bool g_loaded = false;
pl_D3D9Options g_options;

// Only the first character counts: "0" and "01" are off, "no" is on.
bool Flag(const char* name)
{
    const char* value = getenv(name);
    return value && *value && *value != '0';
}

// The caller must hold g_lock.
void LoadLocked()
{
    if (g_loaded) return;
    g_loaded = true;
    g_options.pow2Only = Flag("VANTREL_D3D9_POW2ONLY");
    g_options.noStateFilter = Flag("VANTREL_D3D9_NOSTATEFILTER");
    if (const char* size = getenv("VANTREL_D3D9_MAXTEXTURE"))
        g_options.maxTextureSize = unsigned(strtoul(size, nullptr, 10));
    if (const char* level = getenv("VANTREL_D3D9_LOG")) g_options.logLevel = atoi(level);
}
} // namespace

pl_D3D9Options pl_D3D9GetOptions()
{
    std::lock_guard<std::mutex> guard(g_lock);
    LoadLocked();
    return g_options;
}

void pl_D3D9SetOptions(const pl_D3D9Options& options)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_loaded = true;
    g_options = options;
}
