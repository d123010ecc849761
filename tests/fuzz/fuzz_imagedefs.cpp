// fuzz_imagedefs.cpp - procedural image definitions ("BT" blocks and definition files) read from
// arbitrary text into a library of the image maker's registry; every definition is then copied
// and freed.
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/Files.h"
#include "foundation/PlayerSeam.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "imagemaker/TextureMaker.h"

namespace
{
struct SilentPlayer : vn_PlayerSeam
{
    int MessageBox(HWND, const char*, const char*, UINT) override { return 1; }
};
SilentPlayer g_player;
std::unique_ptr<CTextureMaker> g_registry;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    qk_SetPlayerSeam(&g_player);
    qk_InstallImageMaker();
    g_registry = std::make_unique<CTextureMaker>(nullptr, true);
    qk_SetImageRegistry(g_registry.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_registry) LLVMFuzzerInitialize(nullptr, nullptr);
    if (size > (1u << 20)) return 0;
    CTextureMaker library(nullptr, false, g_registry.get());
    vn_FileBuffer* buffer = vn_NewFileBuffer(uint32_t(size));
    if (!buffer) return 0;
    if (size) std::memcpy(buffer->data, data, size);
    int lines = 0;
    library.ReadImagesFile(buffer, nullptr, &lines);
    qk_FreeFileBuffer(&buffer);
    for (const auto& [name, image] : library.Images())
        delete vn_ProcImage::CopyFrom(*image);
    return 0;
}
