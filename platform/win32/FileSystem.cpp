// FileSystem.cpp - Windows-style paths on a Linux file system.
#include "win32/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/Names.h"

namespace
{
// Turns Windows-style paths into names that exist on disk and runs the file calls on the result.
// pl_ResolvePath does the matching: Lexical tidies the text, then each component is checked with
// Exists and, failing that, searched for with FindNoCase. The no-follow open, the link test and
// the replacement functions use the path exactly as given. Replacement has two halves:
// pl_BeginReplaceFile creates the temporary file, and pl_EndReplaceFile renames it into place or
// removes it. pl_RemoveStaleTemporaries relies on the same naming rule to find files whose writer
// has died.
bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as existing and its name is
    // kept as written.
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to ASCII case; empty when none.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    // An empty folder stands for the start of a relative path, which is the current folder.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string best;
    while (dirent* entry = readdir(dir))
    {
        if (pl_CompareNoCase(entry->d_name, name.c_str()) != 0) continue;
        // Keeps the smallest name in byte order: with "Data" and "DATA" on disk, a search for
        // "data" gives "DATA", since 'A' sorts before 'a'.
        if (best.empty() || strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
    }
    closedir(dir);
    return best;
}
} // namespace

std::string pl_SlashPath(const char* path)
{
    std::string out = path ? path : "";
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool pl_IsAbsolutePath(const char* path)
{
    if (!path || !path[0]) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    const unsigned char c = static_cast<unsigned char>(path[0]);
    // Setting bit 0x20 folds upper case to lower ('C' 0x43 becomes 'c' 0x63), so one range test
    // covers both. Reading path[1] is in bounds because path[0] is not the terminator.
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && path[1] == ':';
}

// Windows resolves "." and ".." by the text alone, not through the folders on disk: "x/../a"
// names "a" even when there is no "x".
static std::string Lexical(const std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    // Splitting loses the leading and trailing slash, so both are noted first and put back at the
    // end: "a/b/../c/" gives "a/c/".
    const bool folder = !path.empty() && path.back() == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size())
    {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(pos, end - pos);
        if (part == "..")
        {
            // ".." cancels the component before it. With nothing to cancel it is dropped under the
            // root ("/../a" gives "/a") but kept in a relative path ("../../a" stays as it is).
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        }
        else if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        pos = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    // A path that cancels out entirely, such as "x/..", still has to name a folder, so it becomes
    // "." rather than an empty text.
    if (out.empty()) return absolute ? "/" : ".";
    if (folder && out.back() != '/') out += '/';
    return out;
}

std::string pl_ResolvePath(const char* path)
{
    const std::string raw = pl_SlashPath(path);
    if (raw.empty()) return raw;
    const std::string slashed = Lexical(raw);
    // A path that exists as written is used at once, so an exact match wins over other spellings
    // and no folder is read.
    if (Exists(slashed)) return slashed;

    std::string result;
    size_t pos = 0;
    if (slashed[0] == '/')
    {
        result = "/";
        pos = 1;
    }
    bool lookup = true; // stops once a component exists in no case
    while (pos <= slashed.size())
    {
        size_t end = slashed.find('/', pos);
        if (end == std::string::npos) end = slashed.size();
        const std::string part = slashed.substr(pos, end - pos);
        const bool last = end >= slashed.size();
        if (!part.empty())
        {
            std::string chosen = part;
            if (lookup && part != "." && part != "..")
            {
                // result is either empty or ends in '/' here, so adding the component gives a path
                // that can be tested directly.
                const std::string direct = result + part;
                if (!Exists(direct))
                {
                    const std::string found = FindNoCase(result, part);
                    // Nothing can exist below a missing component, so the rest is copied
                    // unchanged. With "Data/Maps" on disk, "data/maps/New/a.txt" becomes
                    // "Data/Maps/New/a.txt".
                    if (found.empty())
                        lookup = false;
                    else
                        chosen = found;
                }
            }
            result += chosen;
            if (!last) result += '/';
        }
        else if (!last && (result.empty() || result.back() != '/'))
        {
            result += '/';
        }
        pos = end + 1;
    }
    return result;
}

FILE* pl_fopen(const char* path, const char* mode)
{
    if (!path || !mode) return nullptr;
    // Writing goes through the lookup too: opening "SAVE.DAT" with "wb" when only "save.dat"
    // exists truncates that file instead of creating a second one.
    return fopen(pl_ResolvePath(path).c_str(), mode);
}

pl_PathKind pl_GetPathKind(const char* path)
{
    if (!path || !path[0]) return PL_PATH_MISSING;
    struct stat st;
    // stat follows links, so a link is reported as the kind of its target and a dangling one as
    // missing.
    if (stat(pl_ResolvePath(path).c_str(), &st) != 0) return PL_PATH_MISSING;
    if (S_ISREG(st.st_mode)) return PL_PATH_FILE;
    if (S_ISDIR(st.st_mode)) return PL_PATH_FOLDER;
    return PL_PATH_OTHER;
}

bool pl_GetFileInfo(const char* path, pl_FileInfo* info)
{
    if (!path || !path[0]) return false;
    struct stat st;
    if (stat(pl_ResolvePath(path).c_str(), &st) != 0) return false;
    // info may be null when the caller only wants to know whether the path exists. On failure it
    // is left untouched.
    if (info)
    {
        info->size = static_cast<uint64_t>(st.st_size);
        info->modified = static_cast<int64_t>(st.st_mtime);
    }
    return true;
}

bool pl_DeleteFile(const char* path)
{
    if (!path || !path[0]) return false;
    // remove also deletes a folder, provided that it is empty.
    return remove(pl_ResolvePath(path).c_str()) == 0;
}

bool pl_ListFolder(const char* folder, std::vector<pl_FolderEntry>* entries)
{
    // The list is emptied before anything can fail, so a false return leaves no old entries
    // behind. entries itself must not be null.
    entries->clear();
    // A null or empty folder lists the current one, which also keeps base non-empty for the back()
    // call below.
    std::string base = pl_ResolvePath(folder && folder[0] ? folder : ".");
    DIR* dir = opendir(base.c_str());
    if (!dir) return false;
    if (base.back() != '/') base += '/';
    while (dirent* entry = readdir(dir))
    {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
        pl_FolderEntry item;
        item.name = entry->d_name;
        struct stat st;
        // When stat fails, as on a dangling link, the entry is still listed with both flags false.
        if (stat((base + item.name).c_str(), &st) == 0)
        {
            item.isFolder = S_ISDIR(st.st_mode);
            item.isFile = S_ISREG(st.st_mode);
        }
        entries->push_back(std::move(item));
    }
    closedir(dir);
    std::sort(entries->begin(), entries->end(),
              [](const pl_FolderEntry& a, const pl_FolderEntry& b) { return a.name < b.name; });
    return true;
}

std::string pl_ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    buffer[n] = '\0';
    return buffer;
}

bool pl_SetCurrentFolder(const char* folder)
{
    if (!folder || !folder[0]) return false;
    return chdir(pl_ResolvePath(folder).c_str()) == 0;
}

bool pl_FindOpticalVolume(const char* label)
{
    if (!label || !label[0]) return false;
    // Each entry here is a link named after a volume label that points to its device, such as
    // "../../sr0".
    const char* folder = "/dev/disk/by-label";
    DIR* dir = opendir(folder);
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir))
    {
        // udev writes unsafe label bytes as \xNN.
        std::string name;
        for (const char* p = entry->d_name; *p; ++p)
        {
            unsigned value = 0;
            // In "\x20" the two digits give a space. Skipping 3 here plus the loop's own step
            // passes all four characters.
            if (p[0] == '\\' && p[1] == 'x' && sscanf(p + 2, "%2x", &value) == 1)
            {
                name += static_cast<char>(value);
                p += 3;
            }
            else
                name += *p;
        }
        if (pl_CompareNoCase(name.c_str(), label) != 0) continue;
        char target[PATH_MAX];
        const ssize_t n =
            readlink((std::string(folder) + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = '\0';
        const char* base = strrchr(target, '/');
        base = base ? base + 1 : target;
        // Only the last part of the target is compared, so "../../sr0" is tested as "sr0". A
        // matching label on another kind of device does not end the search.
        if (strncmp(base, "sr", 2) == 0)
        {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

FILE* pl_fopenNoFollow(const char* path, const char* mode)
{
    if (!path || !path[0] || !mode) return nullptr;
    const bool plus = strchr(mode, '+') != nullptr;
    // O_NONBLOCK: a fifo planted in a settings file's place must not hang the open.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    // The first letter and '+' decide the flags: "r+b" opens for reading and writing without
    // creating, while "wb" creates and truncates. The 'b' has no effect here.
    switch (mode[0])
    {
    case 'r': flags |= plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
    }
    const int fd = open(path, flags, 0644);
    // errno from open is left for the caller. Because of O_NONBLOCK, a fifo without a reader
    // opened only for writing fails here instead of waiting.
    if (fd < 0) return nullptr;
    struct stat st;
    // Only plain files: a fifo or a device in a settings file's place is refused as well.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // Non-blocking mode was wanted only for the open itself, so it is cleared before stdio takes
    // over the descriptor.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, mode);
    // A failed fdopen does not take ownership of the descriptor, so it has to be closed here.
    if (!file) close(fd);
    return file;
}

bool pl_IsSymbolicLink(const char* path)
{
    struct stat st;
    return path && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

namespace
{
// The writer and the cleanup both build names from this prefix: "cfg.ini" gives "cfg.ini.tmp.",
// and process 1234 adds "1234". A change here affects both.
std::string TemporaryPrefix(const char* path)
{
    return std::string(path) + ".tmp.";
}

// The process id a temporary file's name ends in; 0 when the rest is not a plain number.
long TemporaryOwner(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    long pid = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i)
    {
        // The limit is tested before each multiplication, so the result is at most 1000000009 and
        // fits a 32-bit pid_t.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}
} // namespace

FILE* pl_BeginReplaceFile(const char* path, unsigned mode, std::string* temporary)
{
    if (!path || !path[0]) return nullptr;
    *temporary = TemporaryPrefix(path) + std::to_string(getpid());
    // A file left by an earlier writer of this process id (or a link planted there) goes first;
    // unlink removes a link itself, never its target.
    unlink(temporary->c_str());
    // O_EXCL makes the open fail if the name has reappeared since the unlink, so an existing file
    // is never written to.
    const int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return nullptr;
    // The rights asked for, whatever the process's umask.
    fchmod(fd, mode);
    FILE* file = fdopen(fd, "wb");
    if (!file)
    {
        // The caller gets null and will not call pl_EndReplaceFile, so the descriptor and the new
        // file are both cleaned up here.
        close(fd);
        unlink(temporary->c_str());
    }
    return file;
}

bool pl_EndReplaceFile(FILE* file, bool written, const char* path, const std::string& temporary)
{
    // The order matters: stdio's buffer goes to the kernel, fsync puts the data on disk, and only
    // then may the rename happen. Renaming earlier could leave the final name on incomplete data
    // after a crash.
    bool ok = written && fflush(file) == 0 && !ferror(file);
    ok = ok && fsync(fileno(file)) == 0;
    // fclose stands on the left of && so that it runs even when an earlier step failed; the other
    // way round the stream would leak.
    ok = fclose(file) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is made durable by syncing the folder that holds both names.
    const std::string name = path;
    const size_t slash = name.rfind('/');
    // "a/cfg" gives "a", "/cfg" gives "/" and a bare "cfg" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open or sync the folder does not change the
    // result.
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}

int pl_RemoveStaleTemporaries(const char* path)
{
    if (!path || !path[0]) return 0;
    const std::string whole = path;
    const size_t slash = whole.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
    // Folder entries carry no path, so the prefix is built from the last component alone.
    const std::string prefix = TemporaryPrefix(slash == std::string::npos ? path : path + slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    // Names are collected first and removed after closedir, so the folder does not change while it
    // is being read.
    std::vector<std::string> stale;
    while (dirent* entry = readdir(dir))
    {
        const long pid = TemporaryOwner(entry->d_name, prefix);
        // kill(pid, 0) asks only whether the process exists; EPERM means it does, as another user's.
        if (pid > 0 && pid != long(getpid()) && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            stale.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
    int removed = 0;
    for (const std::string& file : stale)
    {
        struct stat st;
        // Only plain files and links are removed; a folder of that name is left alone.
        if (lstat(file.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
            unlink(file.c_str()) == 0)
            ++removed;
    }
    return removed;
}
