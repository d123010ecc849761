// test_PackageData.h - entry contents for the package tests: text that codes well, and noise
// that does not.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/Files.h"
#include "foundation/Package.h"
#include "tests/foundation/test_FilesFixture.h"

// Scene-file-like lines: references, runs of commas and short runs of equal bytes.
inline std::string SceneText(size_t size, unsigned seed = 1)
{
    std::string s;
    uint32_t x = seed;
    while (s.size() < size)
    {
        x = x * 1103515245u + 12345u;
        s +=
            "OBJECT,Box" + std::to_string(x >> 24) + ",1,0.25,,,," + std::string((x >> 8) % 20, ' ') + "\r\n";
    }
    s.resize(size);
    return s;
}

inline std::string Noise(size_t size, uint32_t seed = 7)
{
    std::string s(size, '\0');
    for (char& c : s)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        c = char(seed >> 11);
    }
    return s;
}

class PackageTest : public TempFolderTest
{
protected:
    static std::string LogText()
    {
        qk_CloseLog();
        return Read("Debug.out");
    }
    // The entry's bytes, or "<null>" when it can't be read.
    static std::string Entry(CPackage& package, const char* name)
    {
        vn_FileBuffer* b = package.ReadEntry(name);
        if (!b) return "<null>";
        std::string s(reinterpret_cast<const char*>(b->data), b->size);
        qk_FreeFileBuffer(&b);
        return s;
    }
};
