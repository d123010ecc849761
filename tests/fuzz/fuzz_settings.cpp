// fuzz_settings.cpp - the settings store's file reader on arbitrary bytes: keys opened, every
// value read, one written back and the file read again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/Utility.h"
#include "win32/Errors.h"
#include "win32/Registry.h"

namespace
{
// Writes the input as the settings file, then opens a fixed set of keys and queries a fixed set of
// names through the registry calls, in two rounds. The first round ends by setting a value, so the
// second reads the store after a write. The paths are set once at start-up and used by every
// input.
std::string g_file;
std::string g_home;

// The run's settings folder goes when the fuzzer ends, so no run leaves one behind.
void RemoveHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_home, ignored);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    const char* tmp = getenv("TMPDIR");
    const std::string home =
        std::string(tmp && tmp[0] ? tmp : "/tmp") + "/vn_fuzz_settings_" + std::to_string(getpid());
    mkdir(home.c_str(), 0700);
    g_home = home;
    // Registered after g_home was constructed, so it runs before that string is destroyed.
    atexit(RemoveHome);
    // This must come before the path is asked for, or the target could overwrite the user's own
    // settings.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    g_file = pl_SettingsFilePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = g_file.substr(0, g_file.rfind('/'));
    mkdir(folder.c_str(), 0700);
    if (FILE* f = fopen(g_file.c_str(), "wb"))
    {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    for (int round = 0; round < 2; ++round)
    {
        for (const char* path : {"Software\\Vantrel\\Player", "Software\\Vantrel", "Software", "", "A\\B\\C"})
        {
            HKEY key = nullptr;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
            for (const char* name : {"", "Windowed", "Path", "Name", "x"})
            {
                BYTE value[512];
                // The size is both input and output, so it is set to 512 again for each query.
                DWORD type = 0, bytes = sizeof value;
                // Success with a size above 512 would claim more data than the buffer can hold.
                if (RegQueryValueExA(key, name, nullptr, &type, value, &bytes) == ERROR_SUCCESS &&
                    bytes > sizeof value)
                    __builtin_trap();
            }
            RegCloseKey(key);
        }
        HKEY key = nullptr;
        if (round == 0 && RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\Player", 0, nullptr, 0,
                                          KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS)
        {
            const DWORD one = 1;
            RegSetValueExA(key, "Windowed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
            RegCloseKey(key);
        }
    }
    return 0;
}
