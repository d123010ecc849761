// WaveHeader.cpp - the "fmt " and "data" chunks of a WAVE sound in memory.
#include "foundation/WaveHeader.h"

#include <cstring>

#include "foundation/Utility.h"
#include "win32/Bytes.h"

// Walks the chunks once and returns as soon as everything requested is found. The pointers handed
// out lie inside image, so they last only as long as it does. On false one output may already be
// filled, so use them only after true.
bool qk_ParseWaveHeader(const uint8_t* image, size_t length, const uint8_t** format, const uint8_t** data,
                        uint32_t* dataSize, uint32_t* formatSize)
{
    if (format) *format = nullptr;
    if (data) *data = nullptr;
    if (dataSize) *dataSize = 0;
    if (formatSize) *formatSize = 0;
    pl_ByteCursor riff(image, length);
    const uint8_t* riffId = riff.take(4);
    // Counts the bytes after itself, "WAVE" included, hence the 8 added for riffEnd: 36 puts the
    // end at 44. The sum is made in 64 bits so that a huge size cannot wrap.
    const uint32_t riffSize = riff.u32();
    const uint8_t* waveId = riff.take(4);
    if (!riff.ok() || memcmp(riffId, "RIFF", 4) != 0 || memcmp(waveId, "WAVE", 4) != 0) return false;
    const bool wantFormat = format != nullptr || formatSize != nullptr;
    const bool wantData = data != nullptr || dataSize != nullptr;
    bool haveFormat = false;
    bool haveData = false;
    // The walk ends where the RIFF size says, or at the end of the bytes held if that is sooner.
    const uint64_t riffEnd = uint64_t(riffSize) + 8;
    while (riff.at() < riffEnd && riff.need(8))
    {
        const uint8_t* id = riff.take(4);
        const uint32_t size = riff.u32();
        const size_t held = riff.left();
        // Only the first chunk of each kind is used; a repeated or unrequested one is skipped like
        // an unknown one.
        if (memcmp(id, "fmt ", 4) == 0 && wantFormat && !haveFormat)
        {
            if (size < 14 || size > held)
            {
                vn_LogMessage("WAVE format chunk of %u bytes refused (%llu bytes held)", size,
                              static_cast<unsigned long long>(held));
                return false;
            }
            if (format) *format = riff.here();
            if (formatSize) *formatSize = size;
            haveFormat = true;
            if (!wantData || haveData) return true;
        }
        else if (memcmp(id, "data", 4) == 0 && wantData && !haveData)
        {
            uint32_t usable = size;
            if (size > held)
            {
                vn_LogMessage("WAVE data chunk of %u bytes holds only %llu", size,
                              static_cast<unsigned long long>(held));
                // A chunk stating 1000 bytes with 600 held is reported as 600.
                usable = uint32_t(held);
            }
            if (data) *data = riff.here();
            if (dataSize) *dataSize = usable;
            haveData = true;
            if (!wantFormat || haveFormat) return true;
        }
        // RIFF pads chunks to an even length: a size of 5 skips 6 bytes.
        riff.skip(uint64_t(size) + (size & 1));
    }
    // Also the result when no output was requested at all.
    return false;
}
