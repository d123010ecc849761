// FixtureFiles.h - reading the committed image fixtures and writing scratch files in tests.
#pragma once

#include <cstdint>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string FixturePath(const std::string& name)
{
    const char* root = getenv("VN_SOURCE_DIR");
    return std::string(root ? root : VN_SOURCE_DIR) + "/tests/fixtures/images/" + name;
}

// A scratch folder of this process (test programs may run side by side), ending with '/'.
inline std::string ScratchDir()
{
    static const std::string dir = []
    {
        const char* t = getenv("TMPDIR");
        std::string d = std::string(t && *t ? t : "/tmp") + "/vn_images_" + std::to_string(getpid()) + "/";
        mkdir(d.c_str(), 0700);
        return d;
    }();
    // Removed with what it holds when the program ends.
    static const struct Cleanup
    {
        std::string path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{dir};
    return dir;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> ReadFixture(const std::string& name)
{
    return ReadBytes(FixturePath(name));
}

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

// Decodes an image file with Pillow (/usr/bin/python3) into RGBA rows; false when the tool fails.
inline bool PillowDecode(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    const std::string out = path + ".pillow";
    const std::string cmd =
        "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "im = im.convert('RGBA'); open(sys.argv[2], 'wb').write(b'%d %d\\\\n' % im.size + "
        "im.tobytes())\" '" +
        path + "' '" + out + "' 2>/dev/null";
    if (system(cmd.c_str()) != 0) return false;
    const std::vector<uint8_t> bytes = ReadBytes(out);
    std::remove(out.c_str());
    const auto nl = std::find(bytes.begin(), bytes.end(), uint8_t('\n'));
    if (nl == bytes.end()) return false;
    if (sscanf(std::string(bytes.begin(), nl).c_str(), "%d %d", &width, &height) != 2) return false;
    rgba.assign(nl + 1, bytes.end());
    return rgba.size() == size_t(width) * height * 4;
}

// Decodes an image file with ImageMagick's convert into RGBA rows (for the files Pillow misreads,
// such as 32-bit DDS without an alpha mask).
inline bool MagickDecode(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    const std::string out = path + ".magick";
    const std::string size = path + ".size";
    const std::string cmd = "convert '" + path + "' -depth 8 rgba:'" + out +
                            "' 2>/dev/null && identify -format '%w %h' '" + path + "' > '" + size +
                            "' 2>/dev/null";
    if (system(cmd.c_str()) != 0) return false;
    const std::vector<uint8_t> dims = ReadBytes(size);
    rgba = ReadBytes(out);
    std::remove(out.c_str());
    std::remove(size.c_str());
    if (sscanf(std::string(dims.begin(), dims.end()).c_str(), "%d %d", &width, &height) != 2) return false;
    return rgba.size() == size_t(width) * height * 4;
}
