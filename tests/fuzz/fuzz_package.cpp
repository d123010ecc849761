// fuzz_package.cpp - the package reader on arbitrary bytes: the header and directory, every
// entry's blocks, the lookups and the script test. Nothing may read or write out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/Files.h"
#include "foundation/Package.h"

namespace
{
// The block format decoded one item at a time with every check in place; the fast decoder
// must agree with it byte for byte.
int ReferenceDecode(const uint8_t* in, int L, uint8_t* out, size_t position, size_t capacity)
{
    if (L <= 0) return 0;
    size_t o = position;
    if (in[0] == 0x80)
    {
        if (size_t(L - 1) > capacity - o) return -1;
        memcpy(out + o, in + 1, size_t(L - 1));
        return L - 1;
    }
    if (L <= 3) return 0;
    int i = 1;
    while (i < L)
    {
        if (L - i < 2) return -1;
        const unsigned word = unsigned(in[i]) << 8 | in[i + 1];
        i += 2;
        for (int bit = 15; bit >= 0 && i < L; --bit)
        {
            if (!((word >> bit) & 1))
            {
                if (o >= capacity) return -1;
                out[o++] = in[i++];
                continue;
            }
            if (L - i < 2) return -1;
            const size_t distance = size_t(in[i]) * 16 + (in[i + 1] >> 4);
            if (distance == 0)
            {
                if (L - i < 4) return -1;
                const size_t count = size_t(in[i + 1] & 15) * 256 + in[i + 2] + 16;
                if (count > capacity - o) return -1;
                for (size_t k = 0; k < count; ++k)
                    out[o++] = in[i + 3];
                i += 4;
                continue;
            }
            const size_t length = (in[i + 1] & 15) + 3;
            if (distance > o || length > capacity - o) return -1;
            for (size_t k = 0; k < length; ++k, ++o)
                out[o] = out[o - distance];
            i += 2;
        }
    }
    return int(o - position);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    vn_FileBuffer* buffer = vn_NewFileBuffer(uint32_t(size));
    if (!buffer) return 0;
    if (size) memcpy(buffer->data, data, size);
    CPackage package;
    package.readFromPackage = true;
    if (package.OpenMemory(buffer))
    {
        for (const vn_PackageEntry& e : package.Entries())
        {
            vn_FileBuffer* entry = package.ReadEntry(e.name.c_str());
            if (entry && entry->size != uint32_t(package.GetEntrySize(e.name.c_str()))) abort();
            qk_FreeFileBuffer(&entry);
        }
        package.ContainsScript();
    }
    // The block decoder on its own, with the input as one block, against the reference.
    static uint8_t fast[1 << 17], slow[1 << 17];
    if (size >= 3 && size <= 65535)
    {
        const size_t position = data[size - 1] % 64;
        const size_t capacity = position + size_t(data[size - 2]) * 64;
        memset(fast, 0x5A, position);
        memset(slow, 0x5A, position);
        const int a = CPackage::DecompressBlock(data, int(size - 2), fast, position, capacity);
        const int b = ReferenceDecode(data, int(size - 2), slow, position, capacity);
        if (a != b || (a > 0 && memcmp(fast + position, slow + position, size_t(a)) != 0)) abort();
    }
    return 0;
}
