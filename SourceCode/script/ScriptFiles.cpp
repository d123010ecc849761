// ScriptFiles.cpp - confinement of the scripts' file access.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "script/ScriptFiles.h"
#include "win32/FileSystem.h"

namespace
{
std::mutex g_userPathsLock;
// Entries are added by vn_ScriptAllowUserPath and stay until the program ends.
std::set<std::string> g_userPaths; // canonical paths the user picked

// The components of a relative name with "." dropped and ".." applied; false when ".." would
// climb above the folder the name is taken in.
bool NormaliseRelative(const char* name, std::string* out)
{
    // Works on the text alone and does not look at the disk: "a/./b/../c" becomes "a/c", "../x"
    // fails, and "a/.." fails because nothing is left to name. Links are dealt with later, when
    // ResolveIn compares canonical paths.
    std::vector<std::string> parts;
    std::string part;
    std::string slashed = pl_SlashPath(name);
    // The added slash makes the loop flush the last component like the others. Doubled and leading
    // slashes give empty parts, which are dropped.
    slashed += '/';
    for (char c : slashed)
    {
        if (c != '/')
        {
            part += c;
            continue;
        }
        if (part == "..")
        {
            if (parts.empty()) return false;
            parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    if (parts.empty()) return false;
    out->clear();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i) *out += '/';
        *out += parts[i];
    }
    return true;
}

// Resolves links, "." and "..", which works only for a path that exists. An empty result means it
// could not be resolved, and the checks below take that as a refusal.
std::string Canonical(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return std::string();
    return buffer;
}

// Both paths must be canonical, since this is a plain text comparison. The slash test keeps
// "/data/ab" out of "/data/a". A folder does not lie inside itself, so callers that accept the
// folder too compare for equality as well. "/" needs its own case because it already ends in the
// separator.
bool Inside(const std::string& canonicalPath, const std::string& canonicalFolder)
{
    if (canonicalFolder.empty() || canonicalPath.empty()) return false;
    if (canonicalFolder == "/") return true;
    return canonicalPath.size() > canonicalFolder.size() &&
           canonicalPath.compare(0, canonicalFolder.size(), canonicalFolder) == 0 &&
           canonicalPath[canonicalFolder.size()] == '/';
}

// Matches the whole path only: picking a folder does not admit the files below it.
bool UserPicked(const std::string& canonicalPath)
{
    std::lock_guard<std::mutex> guard(g_userPathsLock);
    return g_userPaths.count(canonicalPath) != 0;
}

// The file the scene came from: the package that was opened (the program, for a package appended
// to it), else the scene file itself (the root entry's name, "Main", names nothing on disk while a
// package is open). Absolute, with links resolved when the file exists.
std::string SceneSource()
{
    const vn_PlayerState& player = qk_App().player;
    const CPackage* package = player.scenePackage;
    // A package counts only when it is open and has a path; otherwise the scene file's name is
    // used.
    const bool open = package && package->IsOpen() && package->GetPath()[0];
    const char* file = !open                                ? player.sceneFileName.c_str()
                       : !player.scenePackageSource.empty() ? player.scenePackageSource.c_str()
                                                            : package->GetPath();
    // A file that does not exist has no canonical form. Its resolved name is then used, with the
    // working folder put in front when it is relative: "a.scn" in /tmp gives "/tmp/a.scn".
    std::string source = pl_ResolvePath(file);
    if (source.empty()) return source;
    const std::string canonical = Canonical(source);
    if (!canonical.empty()) return canonical;
    if (source[0] == '/') return source;
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) ? std::string(folder) + "/" + source : source;
}

// The trailing slash is kept, so "/games/one/a.scn" gives "/games/one/" and a name can be appended
// directly.
std::string SceneFolderOf()
{
    const std::string source = SceneSource();
    if (source.empty()) return std::string();
    const size_t cut = source.rfind('/');
    return cut == std::string::npos ? std::string("./") : source.substr(0, cut + 1);
}

// 64-bit FNV-1a of the text, as 16 hex digits: keys the data folder by the scene's whole path.
std::string PathDigest(const std::string& text)
{
    // The data folder's name contains this value, so any change to the hash would make scripts
    // look in a new, empty folder and lose sight of their earlier files.
    uint64_t hash = 14695981039346656037ull;
    // Taken as unsigned, because a sign-extended byte above 127 would flip the upper bits of the
    // hash too.
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// A search folder scripts may read from. The working folder (a default entry of every list) and
// the home folder, and the folders above them, hold the user's own files: they count only when
// they lie inside the scene's folder.
bool ScriptSearchFolder(const std::string& folder, const std::string& sceneCanonical)
{
    const std::string canonical = Canonical(pl_ResolvePath(folder.c_str()));
    if (canonical.empty()) return false;
    // This test has to come before the private folders are checked, or a scene started from its
    // own folder would lose that folder as the working folder.
    if (!sceneCanonical.empty() && (canonical == sceneCanonical || Inside(canonical, sceneCanonical)))
        return true;
    char cwd[PATH_MAX];
    std::vector<std::string> privateFolders;
    if (getcwd(cwd, sizeof cwd)) privateFolders.push_back(Canonical(cwd));
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') privateFolders.push_back(Canonical(home));
    // Inside(own, canonical) asks whether the private folder lies below the listed one. With the
    // home folder /home/u, both /home/u and /home are refused, while /home/u/music passes unless
    // the working folder is at or below it.
    for (const std::string& own : privateFolders)
        if (!own.empty() && (canonical == own || Inside(own, canonical))) return false;
    return true;
}

// The search folders of the list (all lists for null) that scripts may read from.
std::vector<std::string> SearchFolders(const std::vector<std::string>* only)
{
    // Entries are returned as they are spelled in the list, in list order; whoever uses them has
    // to resolve them again.
    std::vector<std::string> folders;
    const std::string scene = SceneFolderOf();
    const std::string sceneCanonical = scene.empty() ? std::string() : Canonical(scene);
    auto add = [&](const std::vector<std::string>& list)
    {
        for (const std::string& folder : list)
            if (ScriptSearchFolder(folder, sceneCanonical)) folders.push_back(folder);
    };
    if (only)
        add(*only);
    else
        for (const std::vector<std::string>& list : qk_App().settings.searchLists)
            add(list);
    return folders;
}

// The folders scripts read from, in the order names are tried.
std::vector<std::string> ReadFolders()
{
    // The order decides which file wins: one written by the script in its data folder hides a file
    // of the same name beside the scene. The data folder is not created for a read, and if it is
    // missing, names simply are not found there.
    std::vector<std::string> folders;
    std::string data = vn_ScriptDataFolder(false);
    if (!data.empty()) folders.push_back(data);
    std::string scene = SceneFolderOf();
    if (!scene.empty()) folders.push_back(scene);
    for (const std::string& folder : SearchFolders(nullptr))
        folders.push_back(folder);
    return folders;
}

// The path of a name inside a folder when it exists there and stays inside it.
bool ResolveIn(const std::string& folder, const std::string& relative, std::string* path)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    // The relative name should have gone through NormaliseRelative. The canonical comparison then
    // catches what the text cannot show, such as a link in the folder that leads out of it. On
    // success the path is the candidate as spelled, with its links unresolved.
    std::string candidate = pl_ResolvePath((base + relative).c_str());
    if (pl_GetPathKind(candidate.c_str()) == PL_PATH_MISSING) return false;
    if (!Inside(Canonical(candidate), Canonical(pl_ResolvePath(folder.c_str())))) return false;
    *path = candidate;
    return true;
}

// An absolute name must exist and be either a picked path or inside one of the read folders. A
// relative name is tried in each folder in turn and takes the first match; picked paths play no
// part in that.
bool ResolveRead(const char* name, std::string* path)
{
    std::vector<std::string> folders = ReadFolders();
    if (pl_IsAbsolutePath(name))
    {
        std::string candidate = pl_ResolvePath(name);
        std::string canonical = Canonical(candidate);
        if (canonical.empty()) return false;
        bool allowed = UserPicked(canonical);
        for (size_t i = 0; i < folders.size() && !allowed; ++i)
            allowed = Inside(canonical, Canonical(pl_ResolvePath(folders[i].c_str())));
        if (allowed) *path = candidate;
        return allowed;
    }
    std::string relative;
    if (!NormaliseRelative(name, &relative)) return false;
    for (const std::string& folder : folders)
        if (ResolveIn(folder, relative, path)) return true;
    return false;
}

bool ResolveWrite(const char* name, std::string* path)
{
    // The data folder is created first, because Canonical gives nothing for a folder that does not
    // exist. If that fails, relative names are refused and an absolute one can pass only as a
    // picked path.
    std::string data = vn_ScriptDataFolder(true);
    std::string dataCanonical = data.empty() ? std::string() : Canonical(data);
    std::string candidate;
    if (pl_IsAbsolutePath(name))
        candidate = pl_ResolvePath(name);
    else
    {
        std::string relative;
        if (dataCanonical.empty() || !NormaliseRelative(name, &relative)) return false;
        candidate = pl_ResolvePath((data + relative).c_str());
    }
    // The folder that will hold the file must lie inside the data folder (or be where the user
    // picked the file), whatever links lead there.
    size_t cut = candidate.rfind('/');
    // The file itself may not exist yet, so its parent is resolved and the last component is added
    // back. For "/x" the cut is 0 and one character is kept, which gives "/" as the parent.
    std::string parent = cut == std::string::npos ? std::string(".") : candidate.substr(0, cut ? cut : 1);
    std::string leaf = cut == std::string::npos ? candidate : candidate.substr(cut + 1);
    // The leaf is appended unresolved, so a "." or ".." here would name a folder other than the
    // one checked.
    if (leaf.empty() || leaf == "." || leaf == "..") return false;
    std::string parentCanonical = Canonical(parent);
    if (parentCanonical.empty()) return false;
    std::string full = parentCanonical + (parentCanonical == "/" ? "" : "/") + leaf;
    // Equality is tested separately because Inside does not count the folder itself, and files
    // directly in the data folder are the ordinary case.
    bool allowed = parentCanonical == dataCanonical || Inside(parentCanonical, dataCanonical);
    if (!allowed)
    {
        // A picked file that exists is recorded under its canonical path, so it is looked up that
        // way; for a file still to be created the full name built above is used.
        std::string existing = Canonical(full);
        allowed = UserPicked(existing.empty() ? full : existing);
    }
    if (allowed) *path = full;
    return allowed;
}

// Succeeds also when the folder is already there. lstat does not follow links, so a link of that
// name counts as a failure even when it leads to a folder. errno is tested first because lstat may
// overwrite it.
bool MakeFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) == 0) return true;
    struct stat info;
    return errno == EEXIST && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

std::string vn_ScriptSceneFolder()
{
    return SceneFolderOf();
}

// Makes one path component from a scene's file name: "maps/level.1.scn" gives "level.1". The
// result is never empty, "." or "..", so it can be joined to a folder.
std::string vn_ScriptSceneFolderName(const char* sceneFile)
{
    std::string slashed = pl_SlashPath(sceneFile ? sceneFile : "");
    size_t cut = slashed.rfind('/');
    std::string base = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
    size_t dot = base.rfind('.');
    // A dot in first place is not taken as the start of an extension, so ".scn" keeps its whole
    // name.
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    std::string out;
    for (size_t i = 0; i < base.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(base[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            out += '_';
        else if (c == '.' && i + 1 < base.size() && base[i + 1] == '.')
        {
            // A run of dots becomes a single underscore, so "a...b" gives "a_b", while a lone dot
            // is kept.
            while (i + 1 < base.size() && base[i + 1] == '.')
                ++i;
            out += '_';
        }
        else
            out += static_cast<char>(c);
    }
    // ".." ends here as well: removing the extension leaves ".", which is replaced.
    if (out.empty() || out == ".") out = "default";
    return out;
}

// Returns the folder with a trailing slash, or an empty string when there is no absolute base
// folder or creating it fails. Without create the returned folder may not exist.
std::string vn_ScriptDataFolder(bool create)
{
    std::string root;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, since it would move the data along with the working
    // folder.
    if (xdg && xdg[0] == '/')
        root = xdg;
    else
    {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return std::string();
        root = std::string(home) + "/.local/share";
    }
    std::string vantrel = root + "/vantrel";
    // Keyed by the scene's file: its name, and a digest of its whole path, so two packages (or two
    // of one name in different folders) never share a folder.
    const std::string source = SceneSource();
    std::string folder = vantrel + "/" + vn_ScriptSceneFolderName(source.c_str()) + "-" + PathDigest(source);
    if (create)
    {
        std::string partial;
        // Creates each level of the root in turn: for /home/u/.local/share that is /home, /home/u
        // and so on. Results are ignored because the upper levels normally exist; a real failure
        // shows up in the MakeFolder calls below. Starting at 1 skips the leading slash.
        for (size_t i = 1; i <= root.size(); ++i)
            if (i == root.size() || root[i] == '/')
            {
                partial = root.substr(0, i);
                mkdir(partial.c_str(), 0700);
            }
        if (!MakeFolder(vantrel) || !MakeFolder(folder)) return std::string();
    }
    return folder + "/";
}

// On failure the path is left untouched, so callers must go by the result.
bool vn_ScriptResolvePath(const char* name, vn_ScriptAccess access, std::string* path)
{
    if (!name || !name[0] || !path) return false;
    return access == VN_SCRIPT_READ ? ResolveRead(name, path) : ResolveWrite(name, path);
}

// Accepts r, w or a, followed by at most one 'b' and one '+' in either order: "rb+" and "r+b"
// pass, "rw" and "r++" do not. "r+" counts as writing and so falls under the write rules. *writes
// is set only on success.
bool vn_ScriptParseMode(const char* mode, bool* writes)
{
    if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    bool binary = false, update = false;
    for (const char* p = mode + 1; *p; ++p)
    {
        if (*p == 'b' && !binary)
            binary = true;
        else if (*p == '+' && !update)
            update = true;
        else
            return false;
    }
    *writes = mode[0] != 'r' || update;
    return true;
}

// The caller owns the returned file and closes it. Null covers a bad mode, a refused path and a
// failed open alike.
FILE* vn_ScriptOpenFile(const char* name, const char* mode)
{
    bool writes = false;
    if (!vn_ScriptParseMode(mode, &writes)) return nullptr;
    std::string path;
    if (!vn_ScriptResolvePath(name, writes ? VN_SCRIPT_WRITE : VN_SCRIPT_READ, &path)) return nullptr;
    bool update = std::strchr(mode, '+') != nullptr;
    // These flags have to match the mode, because fdopen neither creates nor truncates. O_NOFOLLOW
    // makes the open fail when the last component is a link, which ResolveWrite leaves unresolved.
    int flags = O_CLOEXEC | O_NOFOLLOW;
    switch (mode[0])
    {
    // Without O_CREAT, so "r+" fails on a missing file as it does with fopen.
    case 'r': flags |= update ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    default: flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    }
    if (!writes) flags &= ~O_NOFOLLOW; // a link that stays inside the folders was checked above
    int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    // Until fdopen succeeds the descriptor is still ours to close; afterwards fclose does it.
    if (!file) close(fd);
    return file;
}

// Judges the text only, and the name need not exist: "a/../b" is contained, "a/../../b" is not.
bool vn_ScriptNameContained(const char* name)
{
    std::string relative;
    return name && name[0] && !pl_IsAbsolutePath(name) && name[0] != '\\' &&
           NormaliseRelative(name, &relative);
}

// Narrower than ResolveRead: only the data folder and the scene's folder count, not the search
// lists or picked paths. The path returned is canonical.
bool vn_ScriptResolveLocal(const char* name, std::string* path)
{
    if (!name || !name[0]) return false;
    std::vector<std::string> folders;
    std::string data = vn_ScriptDataFolder(false);
    if (!data.empty()) folders.push_back(data);
    std::string scene = SceneFolderOf();
    if (!scene.empty()) folders.push_back(scene);
    if (pl_IsAbsolutePath(name))
    {
        std::string candidate = pl_ResolvePath(name);
        std::string canonical = Canonical(candidate);
        // A missing file has an empty canonical path, which Inside refuses for each folder.
        for (const std::string& folder : folders)
            if (Inside(canonical, Canonical(pl_ResolvePath(folder.c_str()))))
            {
                *path = canonical;
                return true;
            }
        return false;
    }
    std::string relative;
    if (!NormaliseRelative(name, &relative)) return false;
    for (const std::string& folder : folders)
        if (ResolveIn(folder, relative, path))
        {
            *path = Canonical(*path);
            // The second resolution can still come back empty if the file disappears after
            // ResolveIn has found it.
            return !path->empty();
        }
    return false;
}

// The folder must exist. It passes if it was picked itself, or if it is the data folder, the
// scene's folder or a folder below either.
bool vn_ScriptFolderAllowed(const char* folder)
{
    if (!folder || !folder[0]) return false;
    std::string canonical = Canonical(pl_ResolvePath(folder));
    if (canonical.empty() || pl_GetPathKind(canonical.c_str()) != PL_PATH_FOLDER) return false;
    if (UserPicked(canonical)) return true;
    for (const std::string& base : {vn_ScriptDataFolder(false), SceneFolderOf()})
    {
        if (base.empty()) continue;
        std::string root = Canonical(pl_ResolvePath(base.c_str()));
        if (!root.empty() && (canonical == root || Inside(canonical, root))) return true;
    }
    return false;
}

void vn_ScriptAllowUserPath(const char* path)
{
    if (!path || !path[0]) return;
    std::string resolved = pl_ResolvePath(path);
    // Stored in the form UserPicked is asked for. A name that does not exist yet, as when saving a
    // new file, has no canonical form and is kept as resolved text. The lock is taken only after
    // the disk has been consulted.
    std::string canonical = Canonical(resolved);
    std::lock_guard<std::mutex> guard(g_userPathsLock);
    g_userPaths.insert(canonical.empty() ? resolved : canonical);
}

bool vn_ScriptFindFile(const char* name, int kind, std::string* path)
{
    if (!name || !name[0]) return false;
    // Search-path kinds 0..5 against the game variables' lists (plug-ins and shaders are stored
    // as file kinds 6 and 7).
    static const int kListOfKind[6] = {VN_KIND_IMAGES, VN_KIND_SOUNDS,  VN_KIND_SCENES,
                                       VN_KIND_MESHES, VN_KIND_PLUGINS, VN_KIND_SHADERS};
    // Kinds outside 0..5 have no entry in the table, so this test must come before the indexing
    // below.
    if (kind < 0 || kind > 5) return qk_FindFile(name, path, VN_NAME_FROM_SCENE);
    std::string relative;
    if (pl_IsAbsolutePath(name) || !NormaliseRelative(name, &relative)) return false;
    // The scene's folder goes before the kind's own list, so a scene's file wins over a shared one
    // of the same name. The data folder is not searched here, unlike in ReadFolders.
    std::vector<std::string> folders;
    std::string scene = SceneFolderOf();
    if (!scene.empty()) folders.push_back(scene);
    for (const std::string& folder : SearchFolders(&qk_App().settings.searchLists[kListOfKind[kind]]))
        folders.push_back(folder);
    for (const std::string& folder : folders)
        if (ResolveIn(folder, relative, path)) return true;
    return false;
}
