// OpsFixture.h - helpers of the operation tests: solid and random images, parameter setting,
// pixel read-back with alpha, and the round trip of pixels through a Python oracle.
#pragma once

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/foundation/test_EvaluatorOracle.h"
#include "tests/imagemaker/MakerFixture.h"
#include "tests/support/ScratchFiles.h"

class OpsFixture : public MakerTest
{
protected:
    static uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

    // A definition of a fresh name: the name given, numbered when the library already holds it.
    vn_ProcImage* Define(const char* name, int w, int h, int format = 21)
    {
        std::string unique = name;
        for (int n = 2; library->FindItem(unique.c_str()); ++n)
            unique = std::string(name) + " " + std::to_string(n);
        return MakerTest::Define(unique.c_str(), w, h, format);
    }
    // A definition whose first item fills it with colour.
    vn_ProcImage* Filled(const char* name, int w, int h, uint32_t colour, int format = 21)
    {
        vn_ProcImage* img = Define(name, w, h, format);
        Add(img, 4)->params.GetItem(0)->value.color = colour;
        return img;
    }
    // A definition whose first item paints seeded random pixels (every channel 0..255).
    vn_ProcImage* Noisy(const char* name, int w, int h, int seed, int format = 21)
    {
        vn_ProcImage* img = Define(name, w, h, format);
        vn_ImageLayerItem* item = Add(img, 3);
        item->params.GetItem(0)->value.i = seed;
        item->params.GetItem(1)->value.color = Rgb(0, 0, 0);
        item->params.GetItem(2)->value.color = Rgb(255, 255, 255);
        return img;
    }
    static void SetInts(vn_ImageLayerItem* item, std::initializer_list<std::pair<int, int>> values)
    {
        for (auto [i, v] : values)
            item->params.GetItem(i)->value.i = v;
    }
    static void SetPoint(vn_ImageLayerItem* item, int i, int x, int y)
    {
        item->params.GetItem(i)->value.i = x;
        item->params.GetItem(i)->second = y;
    }
    // Makes a nested image parameter one solid colour.
    void SolidNested(vn_ImageLayerItem* item, int i, uint32_t colour)
    {
        vn_ProcImage* nested = item->params.GetItem(i)->image;
        ASSERT_NE(nested, nullptr);
        nested->items.clear();
        nested->format = 21;
        nested->AppendItem(registry->FindOperation(4), library.get());
        nested->items[0]->params.GetItem(0)->value.color = colour;
    }

    struct Pixels
    {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba; // rows top to bottom
        const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    };
    static Pixels Read(vn_Image* image)
    {
        Pixels p;
        p.w = image->width, p.h = image->height;
        p.rgba.resize(size_t(p.w) * size_t(p.h) * 4);
        vn_Canvas c(image);
        c.Lock();
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
            {
                int r = 0, g = 0, b = 0, a = 0;
                c.ReadPixelRGBA(x, y, &r, &g, &b, &a);
                uint8_t* d = &p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
                d[0] = uint8_t(r), d[1] = uint8_t(g), d[2] = uint8_t(b), d[3] = uint8_t(a);
            }
        return p;
    }
    static Pixels Read(vn_ProcImage* img) { return Read(img->output.Get()); }

    // Runs the oracle's filter (or another command taking an image) over the pixels and returns
    // its result.
    Pixels Oracle(const std::string& filter, const Pixels& in, const char* command = "filter")
    {
        const std::string src = WritePixels(in), dst = TempPath("oracle_out.raw");
        const std::vector<std::string> lines =
            vn_RunOracle(std::string("imageops_oracle.py ") + command + " " + filter + " " + src + " " + dst);
        Pixels out;
        if (lines.empty() || lines[0] != "ok") return out;
        std::ifstream f(dst, std::ios::binary);
        int32_t size[2] = {};
        f.read(reinterpret_cast<char*>(size), 8);
        out.w = size[0], out.h = size[1];
        out.rgba.resize(size_t(out.w) * size_t(out.h) * 4);
        f.read(reinterpret_cast<char*>(out.rgba.data()), std::streamsize(out.rgba.size()));
        return out;
    }
    // Writes the pixels for the oracle (width, height, then r, g, b, a rows) and returns the path.
    std::string WritePixels(const Pixels& in)
    {
        const std::string path = TempPath("oracle_in.raw");
        std::ofstream f(path, std::ios::binary);
        const int32_t size[2] = {in.w, in.h};
        f.write(reinterpret_cast<const char*>(size), 8);
        f.write(reinterpret_cast<const char*>(in.rgba.data()), std::streamsize(in.rgba.size()));
        return path;
    }
    // The oracle's source point of each pixel of a warp (x, y pairs, rows top to bottom).
    std::vector<int32_t> WarpSources(const std::string& warp, int w, int h)
    {
        const std::string dst = TempPath("oracle_sources.raw");
        const std::vector<std::string> lines =
            vn_RunOracle("imageops_oracle.py warp " + warp + " " + std::to_string(w) + " " +
                         std::to_string(h) + " " + dst);
        std::vector<int32_t> sources;
        if (lines.empty() || lines[0] != "ok") return sources;
        std::ifstream f(dst, std::ios::binary);
        int32_t size[2] = {};
        f.read(reinterpret_cast<char*>(size), 8);
        if (size[0] != w || size[1] != h) return sources;
        sources.resize(size_t(w) * size_t(h) * 2);
        f.read(reinterpret_cast<char*>(sources.data()), std::streamsize(sources.size() * sizeof(int32_t)));
        return sources;
    }
    // A scratch file of this test, removed when the test ends, pass or fail.
    std::string TempPath(const char* name)
    {
        // The process id keeps suites run at once in other build trees from sharing scratch files.
        std::string path = ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
        scratch_.Add(path);
        return path;
    }
    // Channels (r, g, b, and a when withAlpha) that differ by more than tolerance.
    static int Differences(const Pixels& a, const Pixels& b, int tolerance, bool withAlpha)
    {
        if (a.w != b.w || a.h != b.h) return -1;
        int n = 0;
        for (size_t i = 0; i < a.rgba.size(); ++i)
            if ((withAlpha || i % 4 != 3) && std::abs(int(a.rgba[i]) - int(b.rgba[i])) > tolerance) ++n;
        return n;
    }

private:
    ScratchFiles scratch_;
};
