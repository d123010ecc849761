// Fuzzes the WAVE chunk finder: whatever it hands back lies inside the bytes given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/WaveHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so reading one byte past the end is caught.
    std::vector<uint8_t> image(data, data + size);
    const uint8_t* begin = image.data();
    const uint8_t* end = begin + image.size();
    const uint8_t* format = nullptr;
    const uint8_t* samples = nullptr;
    uint32_t sampleBytes = 0, formatBytes = 0;
    if (qk_ParseWaveHeader(begin, image.size(), &format, &samples, &sampleBytes, &formatBytes))
    {
        if (format < begin || format + formatBytes > end || formatBytes < 14) abort();
        if (samples < begin || samples + sampleBytes > end) abort();
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < formatBytes; ++i)
            sink = sink ^ format[i];
        for (uint32_t i = 0; i < sampleBytes; ++i)
            sink = sink ^ samples[i];
    }
    qk_ParseWaveHeader(begin, image.size(), nullptr, &samples, nullptr);
    qk_ParseWaveHeader(begin, image.size(), &format, nullptr, nullptr);
    return 0;
}
