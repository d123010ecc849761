// fuzz_gamedesc.cpp - the game description reader on arbitrary bytes, alone and as an entry of a
// package whose script scan reads it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Files.h"
#include "foundation/GameDescription.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    vn_FileBuffer* buffer = vn_NewFileBuffer(uint32_t(size));
    if (!buffer) return 0;
    if (size) memcpy(buffer->data, data, size);
    vn_GameDescription description;
    qk_ParseGameDescription(buffer, &description);
    // Every output is a terminated text within its field.
    for (const char* field : {description.root, description.plugIn, description.description})
        if (!memchr(field, 0, VN_GAME_TEXT)) __builtin_trap();
    qk_FreeFileBuffer(&buffer);

    // The same bytes as the game description and as a text scene of a package (stored as they
    // are), for the script scan.
    const char* names[] = {"Game.des", "s.tvs"};
    std::vector<uint8_t> file(20);
    auto put = [&](std::vector<uint8_t>& v, uint32_t x)
    {
        for (int k = 0; k < 4; ++k)
            v.push_back(uint8_t(x >> (8 * k)));
    };
    for (int n = 0; n < 2; ++n)
        file.insert(file.end(), data, data + size);
    std::vector<uint8_t> directory;
    for (int n = 0; n < 2; ++n)
    {
        const size_t length = strlen(names[n]);
        for (uint32_t word : {0u, uint32_t(length), uint32_t(20 + n * size), uint32_t(size), 0u, 0u, 0u, 0u})
            put(directory, word);
        for (size_t k = 0; k < length; ++k)
            directory.push_back(uint8_t(names[n][k] + CPackage::kNameKey));
    }
    const uint32_t at = uint32_t(file.size());
    file.insert(file.end(), directory.begin(), directory.end());
    std::vector<uint8_t> header;
    for (uint32_t word : {138u, 2u, at, 0u, 0u})
        put(header, word);
    memcpy(file.data(), header.data(), 20);
    vn_FileBuffer* packed = vn_NewFileBuffer(uint32_t(file.size()));
    if (!packed) return 0;
    memcpy(packed->data, file.data(), file.size());
    CPackage package;
    package.readFromPackage = true;
    if (package.OpenMemory(packed) && size > 0 && package.entryCount != 2) __builtin_trap();
    package.ContainsScript();
    return 0;
}
