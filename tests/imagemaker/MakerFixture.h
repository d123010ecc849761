// MakerFixture.h - the image maker over the headless device: a registry installed as the player
// window's, its hooks in place, and helpers to read back pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../images/ImageFixture.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "imagemaker/TextureMaker.h"

class MakerTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        qk_InstallImageMaker();
        registry = std::make_unique<CTextureMaker>(nullptr, true);
        qk_SetImageRegistry(registry.get());
        registry->cacheBaseName.clear(); // tests that cache set their own
        library = std::make_unique<CTextureMaker>(nullptr, false, registry.get());
    }

    void TearDown() override
    {
        library.reset();
        qk_SetImageRegistry(nullptr);
        registry.reset();
        ImageTest::TearDown();
    }

    // A buffer over text, freed by the caller through the pointer.
    static vn_FileBufferPtr Buffer(const std::string& text)
    {
        vn_FileBuffer* b = vn_NewFileBuffer(uint32_t(text.size()));
        if (!text.empty()) std::memcpy(b->data, text.data(), text.size());
        return vn_FileBufferPtr(b);
    }

    // Reads definition text into the library.
    bool Read(const std::string& text, int* lines = nullptr)
    {
        int counter = 0;
        vn_FileBufferPtr b = Buffer(text);
        return library->ReadImagesFile(b.get(), nullptr, lines ? lines : &counter);
    }

    // A definition of size w x h and format with one item per operation number.
    vn_ProcImage* Define(const char* name, int w, int h, int format = 21)
    {
        vn_ProcImage* img = library->CreateImage(name);
        img->width = w, img->height = h, img->format = format;
        return img;
    }

    vn_ImageLayerItem* Add(vn_ProcImage* img, int op)
    {
        EXPECT_TRUE(img->AppendItem(registry->FindOperation(op), library.get()));
        return img->items.back().get();
    }

    bool RenderIt(vn_ProcImage* img, CTextureMaker* maker = nullptr)
    {
        int counter = 0;
        return img->Render(true, nullptr, VN_IMAGE_TEXTURE, maker ? maker : library.get(), 1, &counter);
    }

    static uint32_t At(vn_ProcImage* img, int x, int y)
    {
        vn_Canvas c(img->output.Get());
        c.Lock();
        return c.GetPixelColorRef(x, y) & 0xFFFFFF;
    }

    // Every pixel's colour of the output, rows top to bottom.
    static std::vector<uint32_t> Colours(vn_ProcImage* img)
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x)
                out.push_back(At(img, x, y));
        return out;
    }

    std::unique_ptr<CTextureMaker> registry;
    std::unique_ptr<CTextureMaker> library;
};
