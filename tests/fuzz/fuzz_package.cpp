// fuzz_package.cpp - the package reader on arbitrary bytes: the header and directory, every
// entry's blocks, the lookups and the script test. Nothing may read or write out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/Files.h"
#include "foundation/Package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    vn_FileBuffer* buffer = vn_NewFileBuffer(uint32_t(size));
    if (!buffer)
        return 0;
    if (size)
        memcpy(buffer->data, data, size);
    CPackage package;
    package.readFromPackage = true;
    if (package.OpenMemory(buffer))
    {
        for (const vn_PackageEntry& e : package.Entries())
        {
            vn_FileBuffer* entry = package.ReadEntry(e.name.c_str());
            if (entry && entry->size != uint32_t(package.GetEntrySize(e.name.c_str())))
                abort();
            qk_FreeFileBuffer(&entry);
        }
        package.ContainsScript();
    }
    // The block decoder on its own, with the input as one block.
    static uint8_t out[1 << 16];
    if (size >= 2 && size <= 65536)
        CPackage::DecompressBlock(data, int(size), out, data[0] % 64, sizeof out);
    return 0;
}
