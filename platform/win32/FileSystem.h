// FileSystem.h - Windows-style paths on a Linux file system.
//
// The system names files the Windows way: '\' or '/' between components, and names that match
// without regard to case. pl_ResolvePath turns such a text into the path to use on disk: both
// separators become '/', and each component that does not exist as written is looked up in its
// folder without regard to ASCII case (the first match in byte order wins, so the result does not
// depend on the order the folder lists its entries in).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The on-disk form of a path. Components that exist in no case are kept as written (a file about
// to be created keeps the case it was given). An empty text stays empty.
std::string pl_ResolvePath(const char* path);

// The text with every '\' turned into '/', nothing looked up.
std::string pl_SlashPath(const char* path);

// True for "/..." and "\..." and for a drive form such as "c:\..." or "c:x".
bool pl_IsAbsolutePath(const char* path);

// fopen through pl_ResolvePath.
FILE* pl_fopen(const char* path, const char* mode);

enum pl_PathKind : int
{
    PL_PATH_MISSING = 0,
    PL_PATH_FILE = 1,
    PL_PATH_FOLDER = 2,
    PL_PATH_OTHER = 3,
};
pl_PathKind pl_GetPathKind(const char* path);

struct pl_FileInfo
{
    uint64_t size = 0;
    int64_t modified = 0; // seconds since 1970
};
bool pl_GetFileInfo(const char* path, pl_FileInfo* info);

// remove() through pl_ResolvePath; true when the file is gone.
bool pl_DeleteFile(const char* path);

// Names of the entries of a folder (not "." and ".."), sorted by byte order; folder entries are
// flagged. False when the folder cannot be read.
struct pl_FolderEntry
{
    std::string name;
    bool isFolder = false;
    bool isFile = false;
};
bool pl_ListFolder(const char* folder, std::vector<pl_FolderEntry>* entries);

// True when an optical drive (a /dev/sr* device) holds a volume with this label, compared
// without regard to case.
bool pl_FindOpticalVolume(const char* label);

// The full path of the running program, and the current folder.
std::string pl_ExecutablePath();
bool pl_SetCurrentFolder(const char* folder);

// Opens a file with fopen's modes ("rb", "wb", "ab", "r+b"...) but never through a symbolic
// link at its last component: a link there fails with ELOOP. Settings, state and cache files
// are opened this way, so a link planted in their place cannot send a write elsewhere.
FILE* pl_fopenNoFollow(const char* path, const char* mode);

// True when the path names a symbolic link itself (nothing is followed).
bool pl_IsSymbolicLink(const char* path);

// Replaces a file whole: `write` fills a new temporary file beside `path` ("NAME.tmp.PID", made
// exclusively and never through a link), which is flushed, synced and renamed over `path`. Any
// failure (of `write`, a full disk, the rename) removes the temporary file and keeps the old
// file. `mode` gives the new file's rights.
template <typename Write> bool pl_ReplaceFile(const char* path, Write&& write, unsigned mode = 0644);

// Removes the temporary files pl_ReplaceFile leaves beside `path` when its writer was killed:
// those whose process id names no running process. Returns how many were removed.
int pl_RemoveStaleTemporaries(const char* path);

// ---- Implementation of the template above.
FILE* pl_BeginReplaceFile(const char* path, unsigned mode, std::string* temporary);
bool pl_EndReplaceFile(FILE* file, bool written, const char* path, const std::string& temporary);

template <typename Write> bool pl_ReplaceFile(const char* path, Write&& write, unsigned mode)
{
    std::string temporary;
    FILE* file = pl_BeginReplaceFile(path, mode, &temporary);
    if (!file) return false;
    const bool written = write(file);
    return pl_EndReplaceFile(file, written, path, temporary);
}
