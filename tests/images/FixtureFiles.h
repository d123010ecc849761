// FixtureFiles.h - reading the committed image fixtures and writing scratch files in tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string FixturePath(const std::string& name)
{
    const char* root = getenv("VN_SOURCE_DIR");
    return std::string(root ? root : VN_SOURCE_DIR) + "/tests/fixtures/images/" + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) { return ReadBytes(FixturePath(name)); }

struct FixtureEntry
{
    std::string file;
    int width = 0;
    int height = 0;
    int tolerance = 0;
    std::string flags; // "a" compare alpha, "-" colour only, "size" size only
};

inline std::vector<FixtureEntry> ReadManifest()
{
    std::vector<FixtureEntry> out;
    std::ifstream f(FixturePath("manifest.txt"));
    FixtureEntry e;
    while (f >> e.file >> e.width >> e.height >> e.tolerance >> e.flags)
        out.push_back(e);
    return out;
}
