// FileNames.cpp - file-name texts: extensions, numbered names, asset tags, name checks.
#include "foundation/FileNames.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/AppContext.h"
#include "win32/Names.h"

namespace
{
// The characters that break a name inside a record or a path.
constexpr const char kNameBreaking[] = "~`',\\/().\"^@!&*;:?|%";

bool IsNameBreaking(unsigned char c)
{
    // strchr also finds the terminating zero of the list, so a zero byte has to be ruled out
    // first.
    return c != 0 && strchr(kNameBreaking, c) != nullptr;
}

bool CopyIfFits(char* name, size_t capacity, const std::string& text)
{
    // Checked before the copy, so a text that is too long leaves the caller's name as it was.
    if (text.size() + 1 > capacity) return false;
    memcpy(name, text.c_str(), text.size() + 1);
    return true;
}

struct TagKind
{
    const char* tag;
    int kind;
};
// (IM) gives the same kind as a name without a tag, but its prefix is still removed.
constexpr TagKind kTags[] = {
    {"(Bmp)", VN_ASSET_IMAGE},   {"(Tex)", VN_ASSET_IMAGE}, {"(Snd)", VN_ASSET_SOUND},
    {"(Msc)", VN_ASSET_SOUND},   {"(Scn)", VN_ASSET_SCENE}, {"(Tvs)", VN_ASSET_SCENE},
    {"(IM)", VN_ASSET_UNTAGGED}, {"(SC)", VN_ASSET_SC},
};

// The null at the end of each list stops the loop in qk_HasKindExtension; new extensions go before
// it.
const char* const kImageExtensions[] = {"bmp", "tga", "jpg", "jpeg", "gif", "png", "wmf", "emf", "ppm",
                                        "pgm", "pct", "tif", "pcx",  "dds", "dib", "avi", "mpg", nullptr};
const char* const kSoundExtensions[] = {"mid", "wav", "mp3", "ogg", "rmi", "sgt", nullptr};
const char* const kSceneExtensions[] = {"tvs", "lmp", nullptr};
const char* const kMeshExtensions[] = {"tvs", "x", "3ds", "stl", nullptr};
} // namespace

bool qk_SetFileExtension(char* name, size_t capacity, const char* extension)
{
    if (!name || !extension || capacity == 0) return false;
    std::string text = name;
    const size_t folderEnd = text.find_last_of("\\/");
    const size_t dot = text.rfind('.');
    // In "a.b/c" the '.' lies before the last separator, so nothing is cut and "bmp" gives
    // "a.b/c.bmp". With "pic.old.tga" just the last part goes, giving "pic.old.bmp".
    if (dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd)) text.erase(dot);
    if (extension[0] == '.')
        text += extension;
    else if (extension[0] != '\0')
        text += std::string(".") + extension;
    return CopyIfFits(name, capacity, text);
}

const char* qk_MakeAppFileName(const char* extension)
{
    thread_local std::string result;
    result = qk_App().settings.exeBaseName + "." + (extension ? extension : "");
    // Lowers the extension as well as the base name: "MYAPP" with "INI" becomes "myapp.ini", then
    // "Myapp.ini". The casts to unsigned char matter because tolower is undefined for negative
    // values other than EOF.
    for (char& c : result)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (!result.empty() && islower(static_cast<unsigned char>(result[0])))
        result[0] = static_cast<char>(toupper(static_cast<unsigned char>(result[0])));
    return result.c_str();
}

bool qk_IncrementNameNumber(char* name, size_t capacity)
{
    if (!name || capacity == 0) return false;
    const std::string text = name;
    // Splits at the first '.', not the last, so "shot5.v2.bmp" becomes "shot06.v2.bmp".
    const size_t dot = text.find('.');
    std::string stem = text.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : text.substr(dot + 1);

    int number = 0;
    // A single character is never taken as a number, so "7" becomes "701".
    if (stem.size() >= 2 && isdigit(static_cast<unsigned char>(stem.back())))
    {
        size_t digits = 0;
        // Takes at most four digits and leaves at least one character of the stem: "img12345"
        // splits into "img1" and 2345, giving "img12346". The limit also keeps atoi far from
        // overflow.
        while (digits < 4 && digits + 1 < stem.size() &&
               isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - digits])))
            ++digits;
        number = atoi(stem.c_str() + stem.size() - digits);
        stem.erase(stem.size() - digits);
    }
    char digitsText[16];
    // Pads to two digits: 8 gives "09" and 9 gives "10". A name without a number starts from 0 and
    // gets "01".
    snprintf(digitsText, sizeof digitsText, number + 1 < 10 ? "0%i" : "%i", number + 1);
    std::string result = stem + digitsText;
    if (!extension.empty()) result += "." + extension;
    return CopyIfFits(name, capacity, result);
}

int qk_SplitAssetTag(char* name, size_t capacity, const char* taggedName)
{
    if (!name || !taggedName || capacity == 0) return VN_ASSET_UNTAGGED;
    const char* rest = taggedName;
    int kind = VN_ASSET_UNTAGGED;
    if (taggedName[0] == '(')
    {
        for (const TagKind& entry : kTags)
        {
            const size_t length = strlen(entry.tag);
            // The tag must match in case and be followed by a space. "(Bmp) sky.tga" gives
            // "sky.tga" as an image, while "(Bmp)sky.tga" stays whole and untagged.
            if (strncmp(taggedName, entry.tag, length) == 0 && taggedName[length] == ' ')
            {
                rest = taggedName + length + 1;
                kind = entry.kind;
                break;
            }
        }
    }
    // The two buffers must not overlap, since snprintf is undefined when its source and
    // destination do.
    snprintf(name, capacity, "%s", rest);
    return kind;
}

bool qk_HasKindExtension(const char* name, int kind)
{
    const char* const* list = nullptr;
    switch (kind)
    {
    case VN_KIND_IMAGES: list = kImageExtensions; break;
    case VN_KIND_SOUNDS: list = kSoundExtensions; break;
    case VN_KIND_SCENES: list = kSceneExtensions; break;
    case VN_KIND_MESHES: list = kMeshExtensions; break;
    default: return true;
    }
    for (; *list; ++list)
        if (qk_HasExtension(name, *list)) return true;
    return false;
}

bool qk_HasInvalidNameChars(const char* text)
{
    if (!text) return false;
    // Read as unsigned bytes so that those above 127 fail the upper limit instead of comparing as
    // negative numbers.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 32 || *p > 125 || IsNameBreaking(*p)) return true;
    return false;
}

bool qk_SanitizeName(char* text, bool punctuation)
{
    if (!text || !text[0]) return false;
    for (char* p = text; *p; ++p)
    {
        // The three letters are tested before the range check, which would turn them into '_'.
        // They are single-byte codes; in UTF-8 text each byte of such a letter becomes its own
        // '_'. The length never changes, so no capacity is needed.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == 0xE4)
            *p = 'a';
        else if (c == 0xF6)
            *p = 'o';
        else if (c == 0xFC)
            *p = 'u';
        else if (c < 32 || c > 125 || (punctuation && IsNameBreaking(c)))
            *p = '_';
    }
    // True means there was text to process, not that a character was replaced.
    return true;
}
