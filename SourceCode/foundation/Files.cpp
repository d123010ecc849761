// Files.cpp - whole files in memory and the small file services.
#include "foundation/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "foundation/Utility.h"
#include "win32/FileSystem.h"

vn_FileBuffer* vn_NewFileBuffer(uint32_t size)
{
    auto* buffer = static_cast<vn_FileBuffer*>(calloc(1, sizeof(vn_FileBuffer)));
    // One byte at least, so an empty file still has a data pointer to hand out.
    uint8_t* data = static_cast<uint8_t*>(calloc(size ? size : 1, 1));
    if (!buffer || !data)
    {
        free(buffer);
        free(data);
        vn_LogMessage("Out of memory for a file buffer of %u bytes", size);
        return nullptr;
    }
    buffer->data = data;
    buffer->size = size;
    return buffer;
}

vn_FileBuffer* qk_ReadWholeFile(const char* path)
{
    if (!path || !path[0] || pl_GetPathKind(path) != PL_PATH_FILE) return nullptr;
    FILE* file = pl_fopen(path, "rb");
    if (!file) return nullptr;
    // Read to the end rather than trusting a size taken before: the file may change meanwhile.
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    bool failed = false;
    for (;;)
    {
        const size_t n = fread(chunk, 1, sizeof chunk, file);
        if (n > 0)
        {
            if (bytes.size() + n > UINT32_MAX)
            {
                vn_LogMessage("File too large to read into memory: %s", path);
                failed = true;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        if (n < sizeof chunk)
        {
            failed = failed || ferror(file);
            break;
        }
    }
    fclose(file);
    if (failed) return nullptr;
    vn_FileBuffer* buffer = vn_NewFileBuffer(static_cast<uint32_t>(bytes.size()));
    if (buffer && !bytes.empty()) memcpy(buffer->data, bytes.data(), bytes.size());
    return buffer;
}

bool qk_WriteFileBuffer(const vn_FileBuffer* buffer, const char* path)
{
    if (!buffer || !path || !path[0] || (buffer->size && !buffer->data)) return false;
    FILE* file = pl_fopen(path, "wb");
    if (!file) return false;
    const size_t written = buffer->size ? fwrite(buffer->data, 1, buffer->size, file) : 0;
    // A failing close loses buffered bytes just as a short write does.
    const bool closed = fclose(file) == 0;
    if (written != buffer->size || !closed)
    {
        pl_DeleteFile(path);
        return false;
    }
    return true;
}

void qk_FreeFileBuffer(vn_FileBuffer** slot)
{
    if (!slot || !*slot) return;
    free((*slot)->data);
    free(*slot);
    *slot = nullptr;
}

bool qk_GetFileSizeAndTime(const char* path, uint64_t* size, int64_t* time)
{
    pl_FileInfo info;
    if (!pl_GetFileInfo(path, &info)) return false;
    if (size) *size = info.size;
    if (time) *time = info.modified;
    return true;
}

bool qk_IsFileWritable(const char* path)
{
    if (!path || !path[0]) return false;
    const std::string disk = pl_ResolvePath(path);
    const pl_PathKind kind = pl_GetPathKind(path);
    if (kind == PL_PATH_FILE)
    {
        // An existing file is only opened for writing: no truncation, no removal.
        const int existing = open(disk.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (existing < 0) return false;
        close(existing);
        return true;
    }
    if (kind != PL_PATH_MISSING) return false;
    // O_EXCL: the probe never takes over a file that appeared in the meantime.
    const int created = open(disk.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0) return false;
    close(created);
    unlink(disk.c_str());
    return true;
}

void qk_SetCurrentDirToExe()
{
    const std::string exe = pl_ExecutablePath();
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return;
    pl_SetCurrentFolder(slash == 0 ? "/" : exe.substr(0, slash).c_str());
}

bool qk_FindCdDrive(const char* volumeLabel)
{
    if (!volumeLabel || !volumeLabel[0]) return false;
    return pl_FindOpticalVolume(volumeLabel);
}
