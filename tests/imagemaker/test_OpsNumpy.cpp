// test_OpsNumpy.cpp - fills, gradients, random pixels and bands, the brightness ramp, bricks, bump bricks,
// weave, bevelled blocks and the colour adjustments on 48 x 32 images, every option, with and without a
// region, against the numpy second implementations of tests/oracle/imageops1_oracle.py.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "foundation/ColorRamp.h"
#include "imagemaker/OpDrawing.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
// Compare sizes the region mask with these constants rather than with the rendered image, so
// images built by Make must keep this size.
constexpr int kW = 48, kH = 32;

// The region before the item: none, a rectangle drawn inside (fit on and off), the same drawn
// outside, or a circle.
enum RegionKind : int
{
    // The numeric values matter too: BrightnessRamp adds the region to 3 to pick a ramp preset, so
    // reordering the list changes which preset goes with which region.
    kNoRegion,
    kInsideFit,
    kInsideNoFit,
    kOutside,
    kCircle,
};

// Each test builds an image with Make, sets the parameters of the returned item, then passes both
// to Compare and expects 0 differing channels. Compare takes the last item of the image to be the
// operation under test, so nothing may be appended after Make.
class NumpyOpsTest : public OpsFixture
{
protected:
    // Both pointers are borrowed; dropping a Setup frees nothing. The item must stay the last one
    // in the image's list.
    struct Setup
    {
        vn_ProcImage* img = nullptr;
        vn_ImageLayerItem* item = nullptr;
    };

    // A base of seeded random pixels, the region item, then the operation's item.
    Setup Make(int op, int format, RegionKind region, int seed)
    {
        // The order of the steps is the contract with Compare: the random base first, the region
        // next so that it is in force for what follows, the operation last so that it can be
        // switched off alone.
        Setup s;
        s.img = Noisy("Numpy", kW, kH, seed, format);
        if (region == kCircle)
        {
            vn_ImageLayerItem* r = Add(s.img, 117);
            SetPoint(r, 0, 20, 14);
            r->params.GetItem(1)->value.i = 11;
            r->params.GetItem(3)->value.b = 1;
        }
        else if (region != kNoRegion)
        {
            vn_ImageLayerItem* r = Add(s.img, 116);
            SetPoint(r, 0, 5, 3);
            SetPoint(r, 1, 31, 22);
            // The two flags encode the three rectangle kinds: kInsideFit sets both, kInsideNoFit
            // sets only the first, and kOutside clears both.
            r->params.GetItem(2)->value.b = region != kOutside;
            r->params.GetItem(3)->value.b = region == kInsideFit;
        }
        s.item = Add(s.img, op);
        return s;
    }

    // Makes a nested image parameter seeded random pixels of a format.
    void NoisyNested(vn_ImageLayerItem* item, int i, int seed, int format)
    {
        vn_ProcImage* nested = item->params.GetItem(i)->image;
        // A fatal assertion leaves only this helper, not the calling test, and is allowed here
        // because the function returns void.
        ASSERT_NE(nested, nullptr);
        // The default content has to go first, because items[0] below must be the new random-pixel
        // item.
        nested->items.clear();
        nested->format = format;
        nested->AppendItem(registry->FindOperation(3), library.get());
        vn_ImageLayerItem* noise = nested->items[0].get();
        noise->params.GetItem(0)->value.i = seed;
        // Black and white differ in all three channels, so each channel of the nested image is
        // really drawn from the seed.
        noise->params.GetItem(1)->value.color = Rgb(0, 0, 0);
        noise->params.GetItem(2)->value.color = Rgb(255, 255, 255);
    }

    // A scratch file of this test and process, removed when the test ends.
    std::string Scratch(const std::string& name) { return TempPath(name.c_str()); }

    // The layout is two 32-bit integers in the machine's byte order, then the bytes with no
    // padding. Nothing in the file tells how many bytes a pixel has: images are written with four
    // and the mask with one, so a 48 x 32 mask takes 8 + 1536 bytes.
    void WriteRaw(const std::string& path, int w, int h, const std::vector<uint8_t>& bytes)
    {
        std::ofstream f(path, std::ios::binary);
        const int32_t size[2] = {w, h};
        f.write(reinterpret_cast<const char*>(size), 8);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Renders the definition without its last item (the oracle's base), then whole, and runs the
    // oracle on the base with the region, boxes, nested images and ramp the render used. The
    // channels of ours and the oracle's that differ (-1: the oracle failed).
    int Compare(const Setup& s, const std::string& op, const std::vector<int>& args, vn_ColorRamp* ramp,
                std::initializer_list<std::pair<const char*, int>> nested)
    {
        vn_ProcImage* img = s.img;
        // With the last item off, the render gives the pixels the operation starts from, while the
        // region item stays in place. The second render must come last, since the region, nested
        // images and boxes read below have to be those of the whole definition.
        img->items.back()->enabled = false;
        // These checks are non-fatal because a fatal assertion needs a void function, and this one
        // returns a count.
        EXPECT_TRUE(RenderIt(img));
        const Pixels base = Read(img);
        img->items.back()->enabled = true;
        EXPECT_TRUE(RenderIt(img));
        const Pixels ours = Read(img);

        // The request is plain text with one fact to a line. A gradient in direction 3 at opacity
        // 40 starts with "op gradient 3 40", then "format 21", then the path of the base image.
        std::ostringstream request;
        request << "op " << op;
        for (int v : args)
            request << " " << v;
        request << "\nformat " << img->format << "\n";
        const std::string basePath = Scratch("base.raw");
        WriteRaw(basePath, base.w, base.h, base.rgba);
        request << "image base " << basePath << "\n";
        for (auto [role, index] : nested)
        {
            // The role names both the request line and the scratch file, so roles within one call
            // must differ from each other and from base, mask and oracle, whose files would
            // otherwise be overwritten.
            const std::string path = Scratch(std::string(role) + ".raw");
            const Pixels p = Read(s.item->params.GetItem(index)->image);
            WriteRaw(path, p.w, p.h, p.rgba);
            request << "image " << role << " " << path << "\n";
        }
        // An image without a region sends no mask line. Otherwise the mask holds 1 or 0 for each
        // pixel, row by row, as InRegion answers after the whole render.
        if (img->region)
        {
            std::vector<uint8_t> mask(size_t(kW) * kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    mask[size_t(y) * kW + size_t(x)] = img->InRegion(x, y) ? 1 : 0;
            const std::string maskPath = Scratch("mask.raw");
            WriteRaw(maskPath, kW, kH, mask);
            request << "mask " << maskPath << "\n";
        }
        // The rectangle starts as zeros, and both boxes are sent whether or not there is a region.
        RECT rect{};
        img->GetRegionRect(&rect);
        const RECT box = qk_GradientBox(img);
        request << "rect " << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom << "\n";
        request << "box " << box.left << " " << box.top << " " << box.right << " " << box.bottom << "\n";
        if (ramp)
        {
            // The table is built before it is read, so the entries sent belong to the ramp's
            // current colours.
            ramp->BuildTable();
            // The hex setting sticks to the stream and is therefore undone after the loop. Entries
            // carry no prefix: 255 goes out as ff.
            request << "ramp" << std::hex;
            for (uint32_t c : ramp->table)
                request << " " << c;
            request << std::dec << "\n";
        }
        const std::string requestPath = Scratch("request.txt"), outPath = Scratch("oracle.raw");
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the request before the oracle is started on the next line.
        std::ofstream(requestPath) << request.str();
        const std::vector<std::string> lines =
            vn_RunOracle("imageops1_oracle.py " + requestPath + " " + outPath);
        // Callers expect 0, so an oracle that does not run or reports an error fails the test
        // instead of passing as "no difference".
        if (lines.empty() || lines[0] != "ok") return -1;
        std::ifstream f(outPath, std::ios::binary);
        Pixels theirs;
        int32_t size[2] = {};
        // The size is zeroed beforehand, so if the file cannot be opened it stays 0 x 0 and the
        // pixel buffer stays empty.
        f.read(reinterpret_cast<char*>(size), 8);
        theirs.w = size[0], theirs.h = size[1];
        theirs.rgba.resize(size_t(theirs.w) * size_t(theirs.h) * 4);
        f.read(reinterpret_cast<char*>(theirs.rgba.data()), std::streamsize(theirs.rgba.size()));
        // The tolerance is 0 and alpha is included: the two implementations must agree exactly in
        // all four channels.
        return Differences(ours, theirs, 0, true);
    }
};

const RegionKind kRegions[] = {kNoRegion, kInsideFit, kInsideNoFit, kOutside, kCircle};
const int kFormats[] = {21, 23};
} // namespace

TEST_F(NumpyOpsTest, SolidFillsScreenDotsAndRandomPixels)
{
    // Two formats, five regions and three opacities make 30 rounds, each with three images of its
    // own.
    for (int format : kFormats)
        for (RegionKind region : kRegions)
            for (int opacity : {100, 50, 1})
            {
                SCOPED_TRACE(testing::Message()
                             << "format " << format << " region " << region << " opacity " << opacity);
                Setup fill = Make(4, format, region, 3);
                // Values are given twice, here by parameter index and below in the order the
                // oracle's command takes them. A change to one list needs the same change in the
                // other.
                SetInts(fill.item, {{0, int(Rgb(200, 90, 17))}, {1, opacity}});
                EXPECT_EQ(Compare(fill, "solid", {int(Rgb(200, 90, 17)), opacity}, nullptr, {}), 0);
                Setup dots = Make(76, format, region, 4);
                SetInts(dots.item, {{0, int(Rgb(10, 250, 130))}, {1, opacity}});
                EXPECT_EQ(Compare(dots, "dots", {int(Rgb(10, 250, 130)), opacity}, nullptr, {}), 0);
                // One channel equal in both colours (no draw), the others drawn.
                Setup random = Make(3, format, region, 5);
                // The first channel is 10 in both colours. The third runs from 30 down to 3, so a
                // range whose first colour is the larger one is covered as well.
                SetInts(random.item,
                        {{0, 77}, {1, int(Rgb(10, 20, 30))}, {2, int(Rgb(10, 200, 3))}, {3, opacity}});
                EXPECT_EQ(Compare(random, "randompixels",
                                  {77, int(Rgb(10, 20, 30)), int(Rgb(10, 200, 3)), opacity}, nullptr, {}),
                          0);
            }
}

TEST_F(NumpyOpsTest, GradientsAndRandomBandsInEveryDirection)
{
    for (int format : kFormats)
        for (RegionKind region : kRegions)
            for (int direction = 0; direction <= 8; ++direction)
                for (int opacity : {100, 40})
                {
                    SCOPED_TRACE(testing::Message() << "format " << format << " region " << region
                                                    << " direction " << direction << " opacity " << opacity);
                    // The seed moves with the direction, so a result that ignored its base pixels
                    // could not match by repeating an earlier one.
                    Setup g = Make(0, format, region, 6 + direction);
                    SetInts(g.item, {{0, direction}, {2, opacity}});
                    vn_ColorRamp* ramp = g.item->params.GetItem(1)->ramp;
                    // Directions 0 to 8 pick presets 0 to 8, the remainder leaving them unchanged,
                    // so each direction also meets another set of colours.
                    ramp->SetPreset(direction % 10);
                    // Marks the cached table as stale after the preset change. It has to happen
                    // before Compare, which renders with the ramp before it calls BuildTable
                    // itself.
                    ramp->tableValid = false;
                    EXPECT_EQ(Compare(g, "gradient", {direction, opacity}, ramp, {}), 0);
                    Setup b = Make(2, format, region, 7 + direction);
                    // Index 2 is skipped because that parameter is the ramp, which keeps its
                    // default here and is only handed to Compare.
                    SetInts(b.item, {{0, 900 + direction}, {1, direction}, {3, opacity}});
                    EXPECT_EQ(Compare(b, "bands", {900 + direction, direction, opacity},
                                      b.item->params.GetItem(2)->ramp, {}),
                              0);
                }
}

TEST_F(NumpyOpsTest, BrightnessRamp)
{
    for (int format : kFormats)
        for (RegionKind region : kRegions)
            for (int opacity : {100, 35})
            {
                SCOPED_TRACE(testing::Message()
                             << "format " << format << " region " << region << " opacity " << opacity);
                Setup s = Make(92, format, region, 15);
                SetInts(s.item, {{1, opacity}});
                vn_ColorRamp* ramp = s.item->params.GetItem(0)->ramp;
                // The region values 0 to 4 give presets 3 to 7.
                ramp->SetPreset(3 + region);
                ramp->tableValid = false;
                EXPECT_EQ(Compare(s, "brightnessramp", {opacity}, ramp, {}), 0);
            }
}

TEST_F(NumpyOpsTest, BricksAndBumpBricks)
{
    // The rows reach L and K of 1, M of 0, f at both 0 and 100, and dL and dK below, at and above
    // 0.
    struct Walk
    {
        int L, K, M, f, dL, dK;
    } walks[] = {{50, 15, 3, 50, 0, 0}, {5, 3, 1, 50, 0, 0},  {9, 4, 0, 30, 1, -1},
                 {1, 1, 2, 100, 0, 0},  {13, 6, 3, 0, -2, 1}, {4, 2, 5, 75, 3, 2}};
    for (int format : kFormats)
        for (RegionKind region : {kNoRegion, kInsideFit, kOutside, kCircle})
            for (const Walk& w : walks)
                for (int opacity : {100, 50})
                    for (int mode : {0, 1})
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "format " << format << " region " << region << " walk " << w.L << ","
                                     << w.K << "," << w.M << " opacity " << opacity << " mode " << mode);
                        Setup s = Make(mode == 0 ? 7 : 8, format, region, 11);
                        // The bump variant has two more parameters in front, an integer and a
                        // ramp, so everything from the brick image on moves up by 2. The opacity,
                        // for example, is parameter 8 in mode 0 and parameter 10 in mode 1.
                        const int at = mode == 0 ? 0 : 2;
                        if (mode == 1) SetInts(s.item, {{0, 31 + w.L}});
                        // The brick image of another format than the output; the mortar image
                        // left at its default (a solid fill, R5G6B5).
                        NoisyNested(s.item, at, 40 + w.K, format == 21 ? 23 : 21);
                        SetInts(s.item, {{at + 2, w.L},
                                         {at + 3, w.K},
                                         {at + 4, w.M},
                                         {at + 5, w.f},
                                         {at + 6, w.dL},
                                         {at + 7, w.dK},
                                         {at + 8, opacity}});
                        std::vector<int> args = {w.L, w.K, w.M, w.f, w.dL, w.dK, opacity};
                        // The extra integer set at index 0 in mode 1 leads the oracle's arguments
                        // too. For the first row it is 31 + 50 = 81.
                        if (mode == 1) args.insert(args.begin(), 31 + w.L);
                        EXPECT_EQ(Compare(s, mode == 0 ? "bricks" : "bumpbricks", args,
                                          mode == 1 ? s.item->params.GetItem(1)->ramp : nullptr,
                                          {{"brick", at}, {"mortar", at + 1}}),
                                  0);
                    }
}

TEST_F(NumpyOpsTest, WeaveWithEveryShading)
{
    struct Cells
    {
        int a, ag, b, bg;
    } cells[] = {{6, 2, 5, 3}, {4, 0, 4, 0}, {1, 1, 2, 0}, {9, 3, 7, 1}};
    for (int format : kFormats)
        for (const Cells& k : cells)
            for (int shading = 0; shading < 4; ++shading)
            {
                SCOPED_TRACE(testing::Message() << "format " << format << " cells " << k.a << "," << k.ag
                                                << "," << k.b << "," << k.bg << " shading " << shading);
                Setup s = Make(35, format, kNoRegion, 12);
                NoisyNested(s.item, 4, 60 + k.a, 21);
                NoisyNested(s.item, 5, 70 + k.b, 23);
                // Each bit of the counter is one switch, so 0 to 3 covers none, across alone,
                // along alone and both. For 2, across is 0 and along is 1; the shift binds tighter
                // than the mask.
                const int across = shading & 1, along = shading >> 1 & 1;
                // The gaps in the indices are the two nested images (4, 5) and the two switches
                // (6, 8), which are not integers and are set separately. The 35, 20 and 60 are
                // set, and sent, even when a switch is off.
                SetInts(s.item, {{0, k.a}, {1, k.ag}, {2, k.b}, {3, k.bg}, {7, 35}, {9, 20}, {10, 60}});
                s.item->params.GetItem(6)->value.b = across;
                s.item->params.GetItem(8)->value.b = along;
                EXPECT_EQ(Compare(s, "weave", {k.a, k.ag, k.b, k.bg, across, 35, along, 20, 60}, nullptr,
                                  {{"row", 4}, {"column", 5}}),
                          0);
            }
}

TEST_F(NumpyOpsTest, BevelledBlocks)
{
    // In four of the five rows the rings exceed half the shorter side of the block, such as 20 in
    // 16 x 16. Blocks of 7 x 5 and 5 x 9 do not divide 48 x 32 evenly, so the image's far edges
    // are covered too.
    struct Blocks
    {
        int w, h, rings, edge, opacity;
    } blocks[] = {
        {8, 8, 6, 50, 100}, {7, 5, 3, 20, 100}, {16, 16, 20, 1, 100}, {5, 9, 2, 90, 60}, {1, 1, 1, 50, 100}};
    for (int format : kFormats)
        for (const Blocks& b : blocks)
        {
            SCOPED_TRACE(testing::Message() << "format " << format << " block " << b.w << "x" << b.h
                                            << " rings " << b.rings << " opacity " << b.opacity);
            Setup s = Make(26, format, kNoRegion, 13);
            SetInts(s.item, {{0, b.w}, {1, b.h}, {2, b.rings}, {3, b.edge}, {4, b.opacity}});
            EXPECT_EQ(Compare(s, "blocks", {b.w, b.h, b.rings, b.edge, b.opacity}, nullptr, {}), 0);
        }
}

TEST_F(NumpyOpsTest, ColourAdjustments)
{
    // The op is the registry's number for the operation and the mode is the oracle's number for
    // the same one; they pair one to one and must be added together.
    struct Adjustment
    {
        int op, mode;
        int p[3];
    } adjustments[] = {
        {84, 0, {-100, 40, 100}}, {84, 0, {25, -60, 0}},  {83, 1, {20, -30, 50}},   {83, 1, {-100, 100, 0}},
        {87, 2, {0, 0, 0}},       {90, 3, {0, 0, 0}},     {91, 4, {254, 1, 128}},   {86, 5, {-255, 0, 0}},
        {86, 5, {77, 0, 0}},      {89, 6, {0, -42, 100}}, {89, 6, {-100, 30, -20}}, {85, 7, {0, -100, 100}},
        {85, 7, {40, -70, 99}},   {88, 8, {128, 50, 0}},  {88, 8, {0, -100, 0}},    {88, 8, {255, 100, 0}},
        {131, 9, {0, 0, 0}},      {143, 10, {77, 0, 0}},
    };
    for (int format : {21, 23, 25})
        for (RegionKind region : kRegions)
            for (const Adjustment& a : adjustments)
            {
                SCOPED_TRACE(testing::Message() << "format " << format << " region " << region << " op "
                                                << a.op << " " << a.p[0] << "," << a.p[1] << "," << a.p[2]);
                Setup s = Make(a.op, format, region, 14 + a.mode);
                // Values are dealt out by type, not by index: the first integer parameter of
                // either type takes p[0], the next p[1], and others are stepped over. An operation
                // with fewer such parameters leaves the rest of p unset, yet the oracle is still
                // sent all three.
                int given = 0;
                for (int i = 0; i < s.item->params.Count() && given < 3; ++i)
                {
                    vn_Param* v = s.item->params.GetItem(i);
                    if (v->valueType == VN_PT_INT11 || v->valueType == VN_PT_INT12) v->value.i = a.p[given++];
                }
                EXPECT_EQ(Compare(s, "adjust", {a.mode, a.p[0], a.p[1], a.p[2]}, nullptr, {}), 0);
            }
}
