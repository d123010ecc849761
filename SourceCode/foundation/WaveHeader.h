// WaveHeader.h - the chunks of a RIFF WAVE sound in memory.
#pragma once

#include <cstddef>
#include <cstdint>

// Finds the "fmt " and "data" chunks of a RIFF WAVE file of length bytes; every requested
// output must be found. Chunk sizes are checked against the bytes held: a "fmt " chunk below
// 14 bytes or running past the end is refused, a "data" chunk is cut to the bytes there.
bool qk_ParseWaveHeader(const uint8_t* image, size_t length, const uint8_t** format, const uint8_t** data,
                        uint32_t* dataSize, uint32_t* formatSize = nullptr);
