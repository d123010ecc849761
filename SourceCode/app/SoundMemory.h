// SoundMemory.h - vorbisfile's read, seek and tell over a sound file held in memory.
//
// Reads copy what remains (an item size of 0 reads nothing, a product past the address space is
// cut to what remains); seeks go to a place from the start to the end itself, counted from the
// start, the current place or the end (SEEK_END is the size plus the offset); a target outside
// that is refused with -1 and leaves the place. Any other origin stays where it is.
#pragma once

#include <cstddef>
#include <cstdint>

struct vn_SoundMemory
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

size_t SoundMemoryRead(void* destination, size_t itemSize, size_t itemCount, void* memory);
int SoundMemorySeek(void* memory, int64_t offset, int origin);
long SoundMemoryTell(void* memory);
int SoundMemoryClose(void* memory);
