// FileSearch.cpp - finding a file next to the scene or along the search lists, file listings.
#include "foundation/Files.h"

#include <cstring>
#include <deque>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "win32/FileSystem.h"
#include "win32/Names.h"

namespace
{
// The scene file's folder with its separator, or empty.
std::string SceneFolder()
{
    const std::string& scene = qk_App().player.sceneFileName;
    // The separator is kept so that a file name can be appended directly.
    const size_t end = scene.find_last_of("\\/");
    return end == std::string::npos ? std::string() : scene.substr(0, end + 1);
}

// True when a relative name stays inside the folder it is appended to: no component ".." takes
// it above its start.
bool StaysInside(const char* name)
{
    // Counts how deep the path is after each component. "a/../b" goes 1, 0, 1 and passes;
    // "a/../../b" reaches -1 and is refused at once, whatever follows. Empty and "." components
    // leave the depth alone.
    int depth = 0;
    const std::string path = pl_SlashPath(name);
    size_t pos = 0;
    while (pos <= path.size())
    {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(pos, end - pos);
        if (part == "..")
        {
            if (--depth < 0) return false;
        }
        else if (!part.empty() && part != ".")
            ++depth;
        pos = end + 1;
    }
    return true;
}

bool IsFile(const std::string& path)
{
    return pl_GetPathKind(path.c_str()) == PL_PATH_FILE;
}

// Windows file-pattern match ('*' and '?'), without regard to case.
bool MatchPattern(const char* pattern, const char* name)
{
    // "*.*" also accepts names without a '.', which the general matching below would reject.
    if (!strcmp(pattern, "*.*") || !strcmp(pattern, "*")) return true;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name)
    {
        if (*pattern == '*')
        {
            // Remembers the latest '*' and where its match began. On a later mismatch the star
            // takes in one more character and matching restarts behind it: for "*.bmp" and
            // "a.b.bmp", the first ".b" fails at 'm', and the retry succeeds at the second '.'.
            star = pattern++;
            resume = name;
        }
        else if (*pattern == '?' ||
                 (*pattern && pl_FoldCase(uint8_t(*pattern)) == pl_FoldCase(uint8_t(*name))))
        {
            ++pattern;
            ++name;
        }
        else if (star)
        {
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    // The name is used up; trailing stars match nothing, and other leftover pattern characters
    // mean the name was too short.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// The state that qk_FindFirstFile sets up and NextListed advances: folders still to visit, the
// entries of the present one, and the name last handed out.
struct Listing
{
    int kind = -1;
    bool anyRegularFile = false; // a folder was given: every matching regular file
    std::string pattern;
    std::deque<std::string> folders;
    std::vector<pl_FolderEntry> entries;
    size_t next = 0;
    std::string current;
};
// One listing per thread: starting another discards the one in progress, while other threads keep
// theirs.
thread_local Listing t_listing;

const char* NextListed()
{
    Listing& l = t_listing;
    // Hands out what is left of the loaded folder, then loads the next, so a folder is read from
    // disk only when reached. Once the queue is empty, further calls keep giving null.
    for (;;)
    {
        while (l.next < l.entries.size())
        {
            const pl_FolderEntry& entry = l.entries[l.next++];
            if (entry.name.empty() || !entry.isFile || !MatchPattern(l.pattern.c_str(), entry.name.c_str()))
                continue;
            if (!l.anyRegularFile && !qk_HasKindExtension(entry.name.c_str(), l.kind)) continue;
            // Copied because entries is refilled for the next folder. The returned pointer holds
            // until this thread continues or restarts its listing, and it gives the bare name
            // without its folder.
            l.current = entry.name;
            return l.current.c_str();
        }
        if (l.folders.empty()) return nullptr;
        const std::string folder = l.folders.front();
        l.folders.pop_front();
        l.next = 0;
        // An unreadable folder counts as empty and the listing goes on; without the clear, old
        // entries could be handed out again because next is back at 0.
        if (!pl_ListFolder(folder.c_str(), &l.entries)) l.entries.clear();
    }
}
} // namespace

bool qk_FindFile(const char* name, std::string* foundPath, vn_NameSource source)
{
    if (!name || !name[0]) return false;
    const bool confined = source == VN_NAME_FROM_SCENE;
    // Refused before the disk is touched. Names from other sources may be absolute or climb with
    // "..".
    if (confined && (pl_IsAbsolutePath(name) || !StaysInside(name)))
    {
        vn_LogMessage("File name leaves the scene and search folders, not followed: %s", name);
        return false;
    }
    auto found = [&](const std::string& path)
    {
        if (!IsFile(path)) return false;
        if (foundPath) *foundPath = pl_ResolvePath(path.c_str());
        return true;
    };
    // The first hit wins: the name as given, the scene's folder, then the search lists in the
    // order below.
    if (found(name)) return true;
    const std::string scene = SceneFolder();
    if (!scene.empty() && found(scene + name)) return true;
    const vn_FileKind order[] = {VN_KIND_IMAGES, VN_KIND_SCENES,  VN_KIND_SOUNDS,
                                 VN_KIND_MESHES, VN_KIND_PLUGINS, VN_KIND_SHADERS};
    for (vn_FileKind kind : order)
        for (const std::string& folder : qk_App().settings.searchLists[kind])
            if (found(folder + name)) return true;
    return false;
}

const char* qk_FindFirstFile(int kind, const char* folder, const char* extension)
{
    Listing& l = t_listing;
    l = Listing();
    l.kind = kind;
    // The extension is kept to 55 characters, as the listing always did.
    l.pattern = "*." + std::string(extension ? extension : "*").substr(0, 55);
    if (folder)
    {
        // With a folder given, kind no longer filters and the pattern alone decides. An empty
        // folder text means the current folder.
        l.anyRegularFile = true;
        l.folders.push_back(folder[0] ? folder : ".");
    }
    else if (kind == VN_KIND_IMAGES || kind == VN_KIND_SOUNDS || kind == VN_KIND_SCENES ||
             kind == VN_KIND_MESHES || kind == VN_KIND_PLUGINS || kind == VN_KIND_SHADERS)
    {
        // The scene's folder comes before the search list. A kind outside the six tested above
        // queues no folder, so the result is null and searchLists is not indexed with it.
        const std::string scene = SceneFolder();
        if (!scene.empty()) l.folders.push_back(scene);
        for (const std::string& f : qk_App().settings.searchLists[kind])
            l.folders.push_back(f.empty() ? "." : f);
    }
    return NextListed();
}

const char* qk_FindNextFile()
{
    // Without an earlier qk_FindFirstFile on this thread the listing is empty and this gives null.
    return NextListed();
}
