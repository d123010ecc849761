// Files.h - whole files in memory, file lookup along the search lists, file listings.
//
// Paths are the system's own texts: '\' or '/' between components, matched on disk without
// regard to case (win32/FileSystem.h). The name routines shared with them are in FileNames.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/FileNames.h"

// A whole file in memory. data holds exactly size bytes (no terminator is added); position is
// the read position of the line reader. Made by qk_ReadWholeFile, vn_NewFileBuffer or the
// package reader, freed by qk_FreeFileBuffer. No plug-in reads it.
struct vn_FileBuffer
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
};

// A buffer of size zeroed bytes, position 0, for readers that fill it themselves; null (and a
// log line) when the memory cannot be had.
vn_FileBuffer* vn_NewFileBuffer(uint32_t size);
// The whole file read in binary mode; null when it does not exist, cannot be opened or read, or
// holds 4 GiB or more.
vn_FileBuffer* qk_ReadWholeFile(const char* path);
// Writes the buffer's size bytes; a short write removes the file and gives false.
bool qk_WriteFileBuffer(const vn_FileBuffer* buffer, const char* path);
// Frees the buffer and clears *slot; nothing for a null slot or buffer.
void qk_FreeFileBuffer(vn_FileBuffer** slot);
// An owning pointer to a buffer, freed with qk_FreeFileBuffer, for code that holds one only while
// it reads.
struct vn_FileBufferFree
{
    void operator()(vn_FileBuffer* buffer) const { qk_FreeFileBuffer(&buffer); }
};
using vn_FileBufferPtr = std::unique_ptr<vn_FileBuffer, vn_FileBufferFree>;

// Size in bytes and modification time (seconds since 1970) of a file; false when it is missing.
bool qk_GetFileSizeAndTime(const char* path, uint64_t* size, int64_t* time);
// True when the file could be written: an existing file is opened for writing without being
// changed; a missing one is created and removed again.
bool qk_IsFileWritable(const char* path);
// Makes the running program's folder the current folder.
void qk_SetCurrentDirToExe();
// True when an optical drive holds a volume with this label (without regard to case).
bool qk_FindCdDrive(const char* volumeLabel);

// Where a name given to qk_FindFile comes from. Names from a package or a scene are looked up
// only in the current folder, the scene's folder and the search lists: an absolute path or a
// ".." that climbs out of the folder it is tried in is refused. Names the user typed or chose
// are followed wherever they point.
enum vn_NameSource : int
{
    VN_NAME_FROM_SCENE = 0,
    VN_NAME_FROM_USER = 1,
};

// Finds a file by name: as given (relative to the current folder), in the scene file's folder,
// then along BMPPATH, SCNPATH, SNDPATH, MESHPATH, PLUGINPATH and SHADERPATH. The on-disk path
// found is stored in *foundPath when asked.
bool qk_FindFile(const char* name, std::string* foundPath = nullptr,
                 vn_NameSource source = VN_NAME_FROM_SCENE);

// Lists the files whose names match "*.<extension>": of folder when one is given (an empty text
// is the current folder), otherwise of the scene's folder and the kind's search list, keeping
// only names of the kind's extensions. Each call gives the next bare file name, null at the end.
// The listing state belongs to the calling thread.
const char* qk_FindFirstFile(int kind, const char* folder, const char* extension);
const char* qk_FindNextFile();
