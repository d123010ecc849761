// bench_TexFiles.cpp - decoding MB/s (of decoded 32-bit pixels) of a 2048 x 2048 picture in PNG,
// JPEG, TGA, BMP and DDS through the texture-file readers, beside bare libpng and libjpeg-turbo
// decodes of the same PNG and JPEG and stb_image for TGA and BMP; mip-chain generation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <stb_image.h>
#include <vector>

#include "imagefile/ImageFile.h"

namespace
{
// Shared by the encoders, the decoders and the speed figures, so a change moves all of them
// together. The value must fit the 16-bit size fields of the TGA header, be a multiple of 4 so BMP
// rows need no padding, and match the row stride used by the bare decoders. One decoded picture is
// 2048 * 2048 * 4 = 16,777,216 bytes.
constexpr int kSide = 2048;

// A picture with detail everywhere (so the coders have real work), RGBA bytes.
std::vector<uint8_t> Picture()
{
    std::vector<uint8_t> p(size_t(kSide) * kSide * 4);
    // A fixed seed gives the same pixels, and so the same work for the coders, in each run.
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // A linear congruential step; unsigned arithmetic wraps modulo 2^32, which is well
            // defined. Only the top four bits are used below, as the low bits of such a generator
            // repeat with short periods.
            seed = seed * 1103515245u + 12345u;
            uint8_t* q = &p[(size_t(y) * kSide + x) * 4];
            q[0] = uint8_t((x ^ y) + (seed >> 28));
            q[1] = uint8_t(x * 3 + y);
            // The cast wraps modulo 256, also for negative values: x = 1, y = 0 gives -1, stored
            // as 255.
            q[2] = uint8_t(y * 5 - x);
            q[3] = 255;
        }
    return p;
}

// Holds one picture encoded in five formats. The constructor does all the encoding from the same
// RGBA pixels, so the decoders of one format read identical bytes.
struct Files
{
    std::vector<uint8_t> png, jpeg, tga, bmp, dds;
    Files()
    {
        const std::vector<uint8_t> rgba = Picture();
        // Zeroed because libpng's simplified interface expects a cleared structure with only the
        // version and picture fields filled in.
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = kSide;
        img.height = kSide;
        img.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With a null buffer this call only reports the room needed. The second call writes the
        // file and sets size to the bytes used, to which the vector is then cut. A row stride of 0
        // means tightly packed rows.
        png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr);
        png.resize(size);
        png_image_write_to_memory(&img, png.data(), &size, 0, rgba.data(), 0, nullptr);
        png.resize(size);

        // JPEG carries no alpha, so the first three bytes of each pixel are packed together.
        std::vector<uint8_t> rgb(size_t(kSide) * kSide * 3);
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i)
            memcpy(&rgb[i * 3], &rgba[i * 4], 3);
        pl_EncodeJpeg(rgb.data(), kSide, kSide, 90, jpeg);

        // TGA: 32-bit true colour, top row first.
        tga.assign(18, 0);
        tga[2] = 2;
        // Width and height are little-endian 16-bit values: 2048 = 0x0800 is stored as 0x00, 0x08.
        tga[12] = uint8_t(kSide), tga[13] = uint8_t(kSide >> 8), tga[14] = uint8_t(kSide),
        tga[15] = uint8_t(kSide >> 8);
        tga[16] = 32;
        // Bit 0x20 puts the first row at the top, matching the order in which the pixels are
        // appended; the low four bits give 8 alpha bits per pixel.
        tga[17] = 0x28;
        // TGA stores blue first, hence the byte order 2, 1, 0, 3.
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i)
            tga.insert(tga.end(), {rgba[i * 4 + 2], rgba[i * 4 + 1], rgba[i * 4], rgba[i * 4 + 3]});

        // BMP: 24 bits, bottom-up.
        const uint32_t stride = kSide * 3, data = stride * kSide;
        bmp.assign(54, 0);
        // Writes a little-endian value byte by byte, whatever the host's byte order. It overwrites
        // bytes in place, so the header must already have its 54 bytes.
        auto put32 = [this](size_t at, uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                bmp[at + i] = uint8_t(v >> (8 * i));
        };
        bmp[0] = 'B', bmp[1] = 'M';
        put32(2, 54 + data);
        // Pixels start after the 14-byte file header and the 40-byte info header.
        put32(10, 54);
        put32(14, 40);
        put32(18, kSide);
        // A positive height means bottom-up rows, which is why the pixel loop runs from the last
        // row to the first.
        put32(22, kSide);
        bmp[26] = 1, bmp[28] = 24;
        for (int y = kSide - 1; y >= 0; --y)
            for (int x = 0; x < kSide; ++x)
            {
                const uint8_t* q = &rgba[(size_t(y) * kSide + x) * 4];
                bmp.insert(bmp.end(), {q[2], q[1], q[0]});
            }

        pl_ImageData d;
        d.InitFlat(kSide, kSide);
        d.format = D3DFMT_DXT1;
        // Packs RGBA bytes into 0xAARRGGBB words: 1, 2, 3, 255 becomes 0xFF010203. InitFlat has to
        // come first, since the loop takes its length from the surface.
        for (size_t i = 0; i < d.surfaces[0].argb.size(); ++i)
            d.surfaces[0].argb[i] = uint32_t(rgba[i * 4 + 3]) << 24 | uint32_t(rgba[i * 4]) << 16 |
                                    uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
        pl_EncodeDds(d, dds);
    }
};

// Encodes on the first call and returns the same object afterwards. The benchmarks call it before
// their timed loops, so encoding is not measured.
const Files& TheFiles()
{
    static const Files f;
    return f;
}

// Times one reader through the signature they all share. The image is created inside the loop, so
// building and releasing it counts towards the time.
void Ours(benchmark::State& state, const std::vector<uint8_t>& file,
          bool (*decode)(const uint8_t*, size_t, pl_ImageData&))
{
    for (auto _ : state)
    {
        pl_ImageData img;
        if (!decode(file.data(), file.size(), img)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img.surfaces.data());
    }
    // Counts decoded pixels rather than file bytes, so formats with very different file sizes can
    // be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_OursPng(benchmark::State& s)
{
    Ours(s, TheFiles().png, pl_DecodePng);
}
void BM_OursJpeg(benchmark::State& s)
{
    Ours(s, TheFiles().jpeg, pl_DecodeJpeg);
}
void BM_OursTga(benchmark::State& s)
{
    Ours(s, TheFiles().tga, pl_DecodeTga);
}
void BM_OursBmp(benchmark::State& s)
{
    Ours(s, TheFiles().bmp, pl_DecodeBmp);
}
void BM_OursDds(benchmark::State& s)
{
    Ours(s, TheFiles().dds, pl_DecodeDds);
}

void BM_BareLibpng(benchmark::State& state)
{
    const auto& file = TheFiles().png;
    // Allocated once outside the loop, so this baseline does not pay for a new pixel buffer per
    // decode.
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&img, file.data(), file.size());
        // Must stand between the two calls: the first fills in the file's own format, and the
        // second converts to the format found here and releases libpng's state.
        img.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_BareLibjpeg(benchmark::State& state)
{
    const auto& file = TheFiles().jpeg;
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        jpeg_decompress_struct info{};
        jpeg_error_mgr err{};
        // The error manager must be set before the decompressor is created, as creation can
        // already report errors. The standard one ends the process on a fatal error, so the calls
        // below carry no checks.
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
        jpeg_read_header(&info, TRUE);
        // Reading the header sets a default output colour space, so the override comes after it
        // and before decompression starts. JCS_EXT_BGRA is a libjpeg-turbo extension with four
        // bytes per pixel.
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the
        // next row's address.
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = out.data() + size_t(info.output_scanline) * kSide * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void Stb(benchmark::State& state, const std::vector<uint8_t>& file)
{
    for (auto _ : state)
    {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for four channels even from the 24-bit BMP. stb_image allocates the
        // result, so allocation and release are part of the time.
        stbi_uc* p = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(p);
        stbi_image_free(p);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
void BM_StbTga(benchmark::State& s)
{
    Stb(s, TheFiles().tga);
}
void BM_StbBmp(benchmark::State& s)
{
    Stb(s, TheFiles().bmp);
}

// A full mip chain by the box filter, each level from the one above; items are level-0 pixels.
void BM_MipChain(benchmark::State& state)
{
    pl_ImageData img;
    const auto& file = TheFiles().tga;
    pl_DecodeTga(file.data(), file.size(), img);
    const std::vector<uint32_t> a(img.surfaces[0].argb.begin(), img.surfaces[0].argb.end());
    for (auto _ : state)
    {
        std::vector<uint32_t> level;
        int w = kSide, h = kSide;
        // Each iteration starts again from a copy of level 0; the copy is timed too.
        std::vector<uint32_t> prev = a;
        // Runs until both sides are 1: from 2048 that is 11 levels. The clamps below would keep a
        // side at 1 while the other still shrinks.
        while (w > 1 || h > 1)
        {
            const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
            level.resize(size_t(nw) * nh);
            pl_Resample(prev.data(), w, 0, 0, w, h, level.data(), nw, nh, 5);
            // The new level becomes the next source, and the old source's larger buffer is reused
            // as the next target, so later resizes need no allocation.
            prev.swap(level);
            w = nw, h = nh;
        }
        benchmark::DoNotOptimize(prev.data());
    }
    // Megapixels of level 0 per second: invert for the time per megapixel.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
} // namespace

// Each reader is registered next to its baseline, where there is one, so the pair stands together
// in the report.
BENCHMARK(BM_OursPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursTga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbTga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursDds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipChain)->Unit(benchmark::kMillisecond);
