// fuzz_imagerender.cpp - procedural image definitions read from arbitrary text and rendered on a
// real device (software GL, no window shown), each image and nested image cut to 64 x 64 pixels
// and 12 items so that one input stays a bounded amount of drawing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/PlayerSeam.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"
#include "imagemaker/TextureMaker.h"
#include "tests/fuzz/FuzzDevice.h"

namespace
{
constexpr int kMaxSide = 64;
constexpr size_t kMaxItems = 12;
constexpr int kMaxCount = 256;

struct SilentPlayer : vn_PlayerSeam
{
    int MessageBox(HWND, const char*, const char*, UINT) override { return 1; }
};
SilentPlayer g_player;
std::unique_ptr<CTextureMaker> g_registry;
CImageMgr* g_images = nullptr;

// The step budget: sizes and item counts cut, also in nested images.
void Bound(vn_ProcImage& image, int depth)
{
    image.width = std::clamp(image.width, 1, kMaxSide);
    image.height = std::clamp(image.height, 1, kMaxSide);
    if (image.items.size() > kMaxItems) image.items.resize(kMaxItems);
    if (depth > 4)
    {
        image.items.clear();
        return;
    }
    for (auto& item : image.items)
        for (int i = 0; i < item->params.Count(); ++i)
        {
            vn_Param* p = item->params.GetItem(i);
            // Counts, repetitions, steps and radii cut as well (random markers stay).
            const int t = p->valueType;
            if ((t == 0 || t == 10 || t == 11 || t == 12) && p->value.i > kMaxCount) p->value.i = kMaxCount;
            if (vn_ProcImage* nested = p->image) Bound(*nested, depth + 1);
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    vn_DeviceFacts& facts = qk_App().deviceFacts;
    facts.device = CreateFuzzDevice();
    facts.backBufferWidth = facts.backBufferHeight = 64;
    facts.backBufferFormat = D3DFMT_X8R8G8B8;
    g_images = new CImageMgr();
    facts.imageMgr = g_images;
    qk_SetPlayerSeam(&g_player);
    qk_App().player.playState = VN_PLAY_QUIT; // no key polling for an abort
    qk_InstallImageMaker();
    g_registry = std::make_unique<CTextureMaker>(nullptr, true);
    g_registry->cacheBaseName.clear();
    qk_SetImageRegistry(g_registry.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_registry) LLVMFuzzerInitialize(nullptr, nullptr);
    if (size > (1u << 16)) return 0;
    CTextureMaker library(nullptr, false, g_registry.get());
    vn_FileBuffer* buffer = vn_NewFileBuffer(uint32_t(size));
    if (!buffer) return 0;
    if (size) std::memcpy(buffer->data, data, size);
    int lines = 0;
    library.ReadImagesFile(buffer, nullptr, &lines);
    qk_FreeFileBuffer(&buffer);
    for (const auto& [name, image] : library.Images())
    {
        Bound(*image, 0);
        int counter = 0;
        image->Render(true, nullptr, VN_IMAGE_TEXTURE, &library, 1, &counter);
        image->FreeImages();
    }
    return 0;
}
