// bench_ImageMaker.cpp - procedural images of 1024 x 1024 rendered through vn_ProcImage::Render
// (A8R8G8B8 and R5G6B5, opacity 100 and 50) beside plain single loops of the same formulas into a
// std::vector<uint32_t> (same CNoise, ramp table, brick walk, summed-area blur; no canvas, region
// or progress), in the same run. Items processed are pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "d3d9/D3D9.h"
#include "foundation/AppContext.h"
#include "foundation/ColorRamp.h"
#include "foundation/Geometry.h"
#include "foundation/Noise.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/TextureMaker.h"

namespace
{
// Width and height of each benchmarked image. It must stay a power of two: the wrapping code masks
// coordinates with kSide - 1, so -1 becomes 1023 and 1024 becomes 0. The halves and quarters taken
// from it also have to divide evenly.
constexpr int kSide = 1024;

// Shared set-up for the benchmarks that render through the library: a device, the image manager
// and two texture makers. The registry supplies the operations, and the library holds the images
// built from them.
struct Maker
{
    // The library is constructed with a pointer to the registry. Members are destroyed in reverse
    // order of declaration, so this order keeps the registry alive until the library is gone.
    std::unique_ptr<CTextureMaker> registry, library;
    CImageMgr* images = nullptr;

    Maker()
    {
        qk_SetLogFolder("");
        // The final 0 means an existing value of the variable is kept, so a driver chosen in the
        // environment wins over offscreen. It has to be set before the device is created to have
        // an effect on it.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        IDirect3DDevice9* device = nullptr;
        // The null test comes first, so CreateDevice is not called without an interface. Either
        // failure aborts the process, because none of the rendering benchmarks can produce a
        // figure without a device.
        if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp,
                                      &device) != D3D_OK)
            std::abort();
        // These facts repeat the size and format given to CreateDevice above, so the two places
        // must be changed together.
        vn_DeviceFacts& facts = qk_App().deviceFacts;
        facts.device = device;
        facts.backBufferWidth = facts.backBufferHeight = 64;
        facts.backBufferFormat = D3DFMT_X8R8G8B8;
        images = new CImageMgr();
        facts.imageMgr = images;
        qk_App().player.playState = VN_PLAY_QUIT;
        qk_InstallImageMaker();
        registry = std::make_unique<CTextureMaker>(nullptr, true);
        registry->cacheBaseName.clear();
        qk_SetImageRegistry(registry.get());
        library = std::make_unique<CTextureMaker>(nullptr, false, registry.get());
    }
};

// Builds the set-up on the first call and returns the same object afterwards. Fresh calls it
// before any timed loop, so the device creation is not measured. The reference benchmarks don't
// call it, so running only those creates no device.
Maker& TheMaker()
{
    static Maker maker;
    return maker;
}

// Looks the operation number up in the registry, appends an item for it on top of the image's
// stack, and returns that new last item so the caller can set its parameters. The image owns the
// item; the pointer is good until Fresh clears the items of the image with that name.
vn_ImageLayerItem* Add(vn_ProcImage* image, int op)
{
    Maker& m = TheMaker();
    image->AppendItem(m.registry->FindOperation(op), m.library.get());
    return image->items.back().get();
}

// Returns an empty image of the given name, creating it only the first time. The benchmark
// framework calls a benchmark function repeatedly, for each argument set and while it settles the
// iteration count, so the items of the previous call must be cleared or the stack would grow with
// every call.
vn_ProcImage* Fresh(const char* name, int format)
{
    Maker& m = TheMaker();
    if (vn_ProcImage* old = m.library->FindItem(name)) old->items.clear();
    vn_ProcImage* img = m.library->FindItem(name) ? m.library->FindItem(name) : m.library->CreateImage(name);
    // Size and format are set on each call because a reused image may still carry the format of
    // the previous argument set.
    img->width = img->height = kSide;
    img->format = format;
    return img;
}

// Times only the Render call: the callers build the stack before the loop starts, and the images
// are freed after it ends. Each iteration counts as 1024 * 1024 = 1,048,576 items, which makes the
// reported rate pixels per second, comparable with the reference loops.
void RenderLoop(benchmark::State& state, vn_ProcImage* img)
{
    Maker& m = TheMaker();
    for (auto _ : state)
    {
        // Reset for every render, so that no iteration starts with progress counted by the one
        // before.
        int counter = 0;
        img->Render(true, nullptr, VN_IMAGE_TEXTURE, m.library.get(), 1, &counter);
    }
    img->FreeImages();
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// Maps the first benchmark argument to a pixel format: 0 gives A8R8G8B8, any other value R5G6B5.
int FormatArg(const benchmark::State& state)
{
    return state.range(0) ? D3DFMT_R5G6B5 : D3DFMT_A8R8G8B8;
}

// Sets the noise item by parameter position, so the indices depend on the order in which the
// operation declares its parameters. The values repeat those in NoiseReference (seed 7, basis 0,
// fractal mode 1, four octaves); change both or the two figures no longer measure the same
// formula.
void SetNoise(vn_ImageLayerItem* item, int opacity)
{
    item->params.GetItem(0)->value.i = 7;    // seed
    item->params.GetItem(3)->value.i = 0;    // basis
    item->params.GetItem(4)->value.i = 1;    // fBm
    item->params.GetItem(5)->value.f = 4.0f; // octaves
    item->params.GetItem(11)->value.i = opacity;
}

void BM_FractalNoise(benchmark::State& state)
{
    vn_ProcImage* img = Fresh("Noise", FormatArg(state));
    SetNoise(Add(img, 24), int(state.range(1)));
    RenderLoop(state, img);
}

// The fractal noise item's defaults (seed 7, four octaves) through the ramp, column by column.
void NoiseReference(vn_ColorRamp* ramp, std::vector<uint32_t>& pixels)
{
    // The generator is rebuilt on each call, so its set-up is part of the measured time.
    CNoise noise(7, 0);
    noise.fractalMode = 1;
    // The setting 50 on a scale of 1 to 99 becomes 49 / 99 * 0.5, about 0.247, for H and 49 / 99 +
    // 0.5, about 0.995, for the lacunarity.
    noise.H = float(50 - 1) / 99.0f * 0.5f;
    noise.lacunarity = float(50 - 1) / 99.0f + 0.5f;
    noise.offset = noise.gain = 2.0f;
    noise.SetOctaves(4.0f);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
        {
            // A step of 0.25 per pixel spreads the image over noise coordinates 0 to 255.75. A
            // value outside 0 to 1 is not painted, and the pixel keeps what the vector held
            // before.
            const float n = float(noise.Noise2D(float(x) * 0.25f, float(y) * 0.25f));
            if (n >= 0.0f && n <= 1.0f) pixels[size_t(y) * kSide + x] = ramp->Lookup(n);
        }
}

void BM_FractalNoiseReference(benchmark::State& state)
{
    // The ramp and the pixel vector are made once outside the loop, so neither their construction
    // nor the allocation is timed.
    auto ramp = std::make_unique<vn_ColorRamp>(2);
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    for (auto _ : state)
    {
        NoiseReference(ramp.get(), pixels);
        // Makes the buffer count as used, so the compiler can't drop the loop that fills it. The
        // other reference loops rely on the same call.
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_Bricks(benchmark::State& state)
{
    vn_ProcImage* img = Fresh("Bricks", FormatArg(state));
    vn_ImageLayerItem* item = Add(img, 7);
    item->params.GetItem(8)->value.i = int(state.range(1));
    RenderLoop(state, img);
}

// Walks the image row by row with two countdowns instead of computing the brick for each pixel.
// The column counter holds the pixels left in the current brick or joint, the row counter the rows
// left in the current course or joint.
void BM_BricksReference(benchmark::State& state)
{
    std::vector<uint32_t> brick(size_t(kSide) * kSide, 0x000080), mortar(size_t(kSide) * kSide, 0x808080);
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    for (auto _ : state)
    {
        // Bricks are 50 wide and 15 high with joints of 3. Rows 0 to 14 are the first course, 15
        // to 17 mortar, and 18 to 32 the next course, shifted by half a brick. The state is
        // declared inside the timed loop so each iteration starts at the same corner.
        int L = 50, K = 15, M = 3, column = L, row = K;
        bool inBrick = true, inCourse = true, odd = false;
        for (int y = 0; y < kSide; ++y)
        {
            for (int x = 0; x < kSide; ++x)
            {
                const size_t i = size_t(y) * kSide + x;
                // A pixel is mortar if either countdown is in a joint, which makes the horizontal
                // joints run unbroken across the row.
                pixels[i] = (!inBrick || !inCourse) ? mortar[i] : brick[i];
                if (--column != 0) continue;
                // A brick that ends exactly on the last pixel doesn't switch to mortar, so the
                // next row still starts in a brick. The flag is not reset per row. At 1024 wide
                // both kinds of row end inside a brick: an unshifted one is 17 pixels into its
                // last brick, a shifted one 42. Other sizes need this checked again.
                if (!(x == kSide - 1 && inBrick))
                {
                    inBrick = !inBrick;
                    if (!inBrick)
                    {
                        column = M;
                        continue;
                    }
                }
                column = L;
            }
            if (--row == 0)
            {
                // The shift flag flips on entering the mortar rows, not the course. That is
                // invisible, since those rows are all mortar, and it leaves the flag ready when
                // the next course begins.
                inCourse = !inCourse;
                if (inCourse)
                    row = K;
                else
                    odd = !odd, row = M;
            }
            // Starts the next row: 50 pixels for a plain course, 50 * 50 / 100 = 25 for a shifted
            // one. The lower limit of 1 matters if the sizes change, because a countdown starting
            // at 0 would go to -1 and step past the test for zero.
            column = odd ? std::max(1, L * 50 / 100) : L;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// The same walk at opacity 50: each colour mixed into the cleared image as the canvas blends (the
// plain walk above does not blend). Its own loop: sharing the walk with the plain one as a function
// slowed that one by a fifth.
void BM_BricksReferenceBlend(benchmark::State& state)
{
    std::vector<uint32_t> brick(size_t(kSide) * kSide, 0x000080), mortar(size_t(kSide) * kSide, 0x808080);
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    const float p = 0.5f, q = 1 - p;
    for (auto _ : state)
    {
        // The image must be cleared for each iteration, because the blend reads it. Brick blue
        // 0x80 over 0 gives 0.5 * 128 = 64; without the clearing a second pass would give 0.5 * 64
        // + 0.5 * 128 = 96.
        std::fill(pixels.begin(), pixels.end(), 0u);
        int column = 50, row = 15;
        bool inBrick = true, inCourse = true, odd = false;
        for (int y = 0; y < kSide; ++y)
        {
            for (int x = 0; x < kSide; ++x)
            {
                const size_t i = size_t(y) * kSide + x;
                const uint32_t o = pixels[i], c = (!inBrick || !inCourse) ? mortar[i] : brick[i];
                uint32_t v = 0;
                // Blends the three colour bytes separately and truncates each result. The top byte
                // is left at 0.
                for (int k = 0; k < 3; ++k)
                    v |= uint32_t(std::min(
                             255, int(q * float(o >> (8 * k) & 255) + p * float(c >> (8 * k) & 255))))
                         << (8 * k);
                pixels[i] = v;
                if (--column != 0) continue;
                // The assignment inside the condition is the switch between brick and joint. It is
                // skipped when a brick ends on the last pixel, and the branch is taken only when
                // the switch leads into a joint.
                if (!(x == kSide - 1 && inBrick) && !(inBrick = !inBrick))
                {
                    column = 3;
                    continue;
                }
                column = 50;
            }
            // The order of the comma expressions matters: the course flag flips first, and both
            // the shift and the new row count are chosen from its new value.
            if (--row == 0) inCourse = !inCourse, odd = inCourse ? odd : !odd, row = inCourse ? 15 : 3;
            column = odd ? 25 : 50;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_Blur(benchmark::State& state)
{
    vn_ProcImage* img = Fresh("Blur", FormatArg(state));
    vn_ImageLayerItem* blur = Add(img, 69);
    // Both radii are 4, matching the constant a in BM_BlurReference. Parameter 3 takes the
    // opacity.
    blur->params.GetItem(0)->value.i = 4;
    blur->params.GetItem(1)->value.i = 4;
    blur->params.GetItem(3)->value.i = int(state.range(1));
    RenderLoop(state, img);
}

// Averages a 9 x 9 window with a summed-area table, one colour channel at a time. Each table entry
// holds the sum of everything above and to the left of it, so any window costs four lookups
// whatever its size.
void BM_BlurReference(benchmark::State& state)
{
    // The divisor is the full window, 81, even where the window is cut off by the border, so edges
    // darken. In a white image the corner pixel sees only 5 * 5 = 25 pixels and becomes 25 * 255 /
    // 81 = 78.
    constexpr int a = 4, n = (2 * a + 1) * (2 * a + 1);
    std::vector<uint32_t> src(size_t(kSide) * kSide), dst(src.size());
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint32_t(i * 2654435761u);
    // One row and one column larger than the image. Row 0 and column 0 are never written and stay
    // zero, which lets windows touching the top or left edge use the same formula. The largest
    // sum, 255 * 1024 * 1024, fits in 32 bits.
    std::vector<uint32_t> table(size_t(kSide + 1) * (kSide + 1));
    for (auto _ : state)
    {
        for (int c = 0; c < 3; ++c)
        {
            for (int y = 0; y < kSide; ++y)
            {
                uint32_t run = 0;
                for (int x = 0; x < kSide; ++x)
                {
                    run += src[size_t(y) * kSide + x] >> (8 * c) & 0xFF;
                    // Adds the running sum of this row to the entry above, so rows have to be
                    // filled from top to bottom. The table is overwritten completely for each
                    // channel.
                    table[size_t(y + 1) * (kSide + 1) + x + 1] = table[size_t(y) * (kSide + 1) + x + 1] + run;
                }
            }
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                {
                    // The window is half open: x0 and y0 are included, x1 and y1 are not, which
                    // matches the table's offset of one.
                    const int x0 = std::max(x - a, 0), x1 = std::min(x + a + 1, kSide);
                    const int y0 = std::max(y - a, 0), y1 = std::min(y + a + 1, kSide);
                    const uint32_t sum =
                        table[size_t(y1) * (kSide + 1) + x1] - table[size_t(y0) * (kSide + 1) + x1] -
                        table[size_t(y1) * (kSide + 1) + x0] + table[size_t(y0) * (kSide + 1) + x0];
                    // The channels are combined by OR without clearing the output. Repeated
                    // iterations give the same image because the source doesn't change and each
                    // pass sets the same bits again.
                    dst[size_t(y) * kSide + x] |= (sum / n) << (8 * c);
                }
        }
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// Builds four layers in order: a plain colour, operation 0 and operation 78 at the given opacity,
// then operation 88. The 5 and the 30 return in BM_StackReference as noise seed 5 and factor 0.3.
// That reference starts directly with the gradient, so it has no counterpart for the base colour
// or for opacity 50.
vn_ProcImage* Stack(const char* name, int format, int opacity)
{
    vn_ProcImage* img = Fresh(name, format);
    Add(img, 4)->params.GetItem(0)->value.color = 0x204060;
    Add(img, 0)->params.GetItem(2)->value.i = opacity;
    vn_ImageLayerItem* tint = Add(img, 78);
    tint->params.GetItem(0)->value.i = 5;
    tint->params.GetItem(8)->value.i = opacity;
    Add(img, 88)->params.GetItem(1)->value.i = 30;
    return img;
}

void BM_Stack(benchmark::State& state)
{
    RenderLoop(state, Stack("Stack", FormatArg(state), int(state.range(1))));
}

void BM_StackReference(benchmark::State& state)
{
    auto ramp = std::make_unique<vn_ColorRamp>(10);
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    for (auto _ : state)
    {
        CNoise noise(5, 0);
        noise.SetOctaves(3.0f);
        for (int x = 0; x < kSide; ++x)
        {
            // The gradient depends on x alone, so one lookup serves the whole column.
            const uint32_t g = ramp->Lookup(float(x) / kSide);
            for (int y = 0; y < kSide; ++y)
            {
                // Folds both coordinates around the middle, so the noise is mirrored and meets
                // itself at opposite edges: x = 1023 reads the same noise column as x = 0.
                const int fx = x < kSide / 2 ? x : kSide - x - 1, fy = y < kSide / 2 ? y : kSide - y - 1;
                const float n = float(noise.Noise2D(float(fx) * 0.1f, float(fy) * 0.1f));
                uint32_t c = g;
                // Noise from 0 to 0.5 multiplies the gradient colour, so a channel of 200 at noise
                // 0.25 becomes 50. Any other value leaves the gradient as it is.
                if (n >= 0.0f && n <= 0.5f)
                {
                    const int r = std::min(int((c & 0xFF) * n), 255),
                              gg = std::min(int((c >> 8 & 0xFF) * n), 255),
                              b = std::min(int((c >> 16 & 0xFF) * n), 255);
                    c = uint32_t(r | gg << 8 | b << 16);
                }
                int ch[3] = {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
                for (int& v : ch)
                    v = std::clamp(v < 128 ? v - int(v * 0.3) : v + int(v * 0.3), 0, 255);
                pixels[size_t(y) * kSide + x] = uint32_t(ch[0] | ch[1] << 8 | ch[2] << 16);
            }
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// Measures rendering with a cache package in place. The first render, before the timed loop, fills
// the package; the timed ones then run against the same image, stamp and package.
void BM_CacheHit(benchmark::State& state)
{
    Maker& m = TheMaker();
    // A writable array, because mkstemp replaces the six X characters in place. The file it
    // creates is closed and removed again, so only the unique name is kept and the package opens
    // on a path without a file.
    char path[] = "/tmp/vn_bench_cacheXXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::remove(path);
    CPackage package;
    package.readFromPackage = true;
    if (!package.Open(path, true)) std::abort();
    qk_App().player.cachePackage = &package;
    m.library->cacheBaseName = "bench";
    // Opacity is fixed at 100, the value the benchmark is registered with. The image has its own
    // name because Fresh doesn't reset the stamp, which would otherwise stay on the image used by
    // BM_Stack.
    vn_ProcImage* img = Stack("Cached", FormatArg(state), 100);
    img->stamp = 42;
    int counter = 0;
    img->Render(true, nullptr, VN_IMAGE_TEXTURE, m.library.get(), 1, &counter); // writes the entry
    RenderLoop(state, img);
    // The package is a local object, so the global pointer to it must be cleared before the
    // function returns. Clearing the base name as well puts the library back as the later
    // benchmarks expect it.
    qk_App().player.cachePackage = nullptr;
    m.library->cacheBaseName.clear();
    package.Close();
    std::remove(path);
}
// ---- Operations of part 2: one item on a 1024 x 1024 A8R8G8B8 image, beside a plain loop of the
// same per-pixel formula into a std::vector<uint32_t>.

vn_ProcImage* OneItem(const char* name, int op, vn_ImageLayerItem** item)
{
    vn_ProcImage* img = Fresh(name, D3DFMT_A8R8G8B8);
    *item = Add(img, op);
    return img;
}

// Fills an image from a linear generator with a fixed seed, so each reference loop works on the
// same pixels in each run. The first value is 7 * 214013 + 2531011 = 4029102; later ones wrap at
// 32 bits. The top byte varies too.
std::vector<uint32_t> RandomPixels()
{
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    uint32_t s = 7;
    for (uint32_t& p : pixels)
        s = s * 214013u + 2531011u, p = s;
    return pixels;
}

void BM_RotateWarp(benchmark::State& state)
{
    vn_ImageLayerItem* item = nullptr;
    vn_ProcImage* img = OneItem("Rotate", 96, &item);
    item->params.GetItem(0)->value.f = 30.0f;
    RenderLoop(state, img);
}

// Goes through the output pixels and looks up where each one comes from, so every output pixel is
// written exactly once. Pixel (612, 512) lies 100 to the right of the centre; turned by 30 degrees
// it reads from about (599, 562).
void BM_RotateWarpReference(benchmark::State& state)
{
    const std::vector<uint32_t> src = RandomPixels();
    std::vector<uint32_t> out(src.size());
    const double ang = 30.0 * 0.017453292522222223;
    const int c = kSide / 2;
    for (auto _ : state)
    {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const int dx = x - c, dy = y - c;
                const double theta = std::atan2(double(dy), double(dx));
                // The centre pixel has distance 0 and is handled without calling the square root.
                const double r = dx || dy ? qk_FastSqrt(float(dx * dx + dy * dy)) : 0.0;
                // Positions beyond the image wrap around. The mask also works for negative
                // results, where a remainder would stay negative.
                int sx = int(std::lround(r * std::cos(theta + ang) + c)) & (kSide - 1);
                int sy = int(std::lround(r * std::sin(theta + ang) + c)) & (kSide - 1);
                out[size_t(y) * kSide + size_t(x)] = src[size_t(sy) * kSide + size_t(sx)];
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_BoxBlur(benchmark::State& state)
{
    vn_ImageLayerItem* item = nullptr;
    vn_ProcImage* img = OneItem("BoxBlur", 134, &item);
    item->params.GetItem(0)->value.i = 3;
    RenderLoop(state, img);
}

// The box blur of radius 3 with wrapping, channel by channel.
void BoxBlurReference(const std::vector<uint32_t>& src, std::vector<uint32_t>& out)
{
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
        {
            uint32_t sum[4] = {};
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                {
                    const uint32_t p =
                        src[size_t((y + dy) & (kSide - 1)) * kSide + size_t((x + dx) & (kSide - 1))];
                    for (int k = 0; k < 4; ++k)
                        sum[k] += p >> (8 * k) & 0xFF;
                }
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k)
                v |= (sum[k] / 49) << (8 * k);
            out[size_t(y) * kSide + size_t(x)] = v;
        }
}

void BM_BoxBlurReference(benchmark::State& state)
{
    const std::vector<uint32_t> src = RandomPixels();
    std::vector<uint32_t> out(src.size());
    for (auto _ : state)
    {
        BoxBlurReference(src, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// The same box blur by running sums: column sums of seven rows slid down the image, then sums of
// seven of those slid along each row (the same work as the operation's running windows).
void BoxBlurSlidingReference(const std::vector<uint32_t>& src, std::vector<uint32_t>& out,
                             std::vector<uint32_t>& columns)
{
    columns.assign(size_t(kSide) * 4, 0);
    auto addRow = [&](int row, int sign)
    {
        const uint32_t* p = &src[size_t(row & (kSide - 1)) * kSide];
        for (int x = 0; x < kSide; ++x)
            for (int k = 0; k < 4; ++k)
                columns[size_t(x) * 4 + size_t(k)] += uint32_t(sign) * (p[x] >> (8 * k) & 0xFF);
    };
    // Loads rows -3 to 3, the window of row 0; the negative ones wrap to the bottom of the image.
    for (int dy = -3; dy <= 3; ++dy)
        addRow(dy, 1);
    for (int y = 0; y < kSide; ++y)
    {
        // Moves the window down by one row. For y = 1 it removes row -3 and adds row 4.
        if (y > 0) addRow(y - 4, -1), addRow(y + 3, 1);
        // The sum across the row starts afresh for each y with columns -3 to 3, then slides in the
        // same way: at x = 1 column 4 enters and column -3 leaves.
        uint32_t sum[4] = {};
        for (int dx = -3; dx <= 3; ++dx)
            for (int k = 0; k < 4; ++k)
                sum[k] += columns[size_t(dx & (kSide - 1)) * 4 + size_t(k)];
        for (int x = 0; x < kSide; ++x)
        {
            if (x > 0)
                for (int k = 0; k < 4; ++k)
                    sum[k] += columns[size_t((x + 3) & (kSide - 1)) * 4 + size_t(k)] -
                              columns[size_t((x - 4) & (kSide - 1)) * 4 + size_t(k)];
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k)
                v |= (sum[k] / 49) << (8 * k);
            out[size_t(y) * kSide + size_t(x)] = v;
        }
    }
}

void BM_BoxBlurSlidingReference(benchmark::State& state)
{
    const std::vector<uint32_t> src = RandomPixels();
    std::vector<uint32_t> out(src.size()), columns;
    for (auto _ : state)
    {
        BoxBlurSlidingReference(src, out, columns);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_Median(benchmark::State& state)
{
    vn_ImageLayerItem* item = nullptr;
    RenderLoop(state, OneItem("Median", 70, &item));
}

void BM_MedianReference(benchmark::State& state)
{
    const std::vector<uint32_t> src = RandomPixels();
    std::vector<uint32_t> out(src.size());
    for (auto _ : state)
    {
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
            {
                // The top byte is set to 255 and only the three colour bytes are filtered. Each
                // channel has its own median, so the resulting colour may not occur in the source.
                uint32_t v = 0xFF000000u;
                for (int k = 0; k < 3; ++k)
                {
                    int n[9], i = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            n[i++] = int(src[size_t((y + dy) & (kSide - 1)) * kSide +
                                             size_t((x + dx) & (kSide - 1))] >>
                                             (8 * k) &
                                         0xFF);
                    // Places the fifth smallest of the nine values at index 4 without sorting the
                    // rest, which is all a median needs.
                    std::nth_element(n, n + 4, n + 9);
                    v |= uint32_t(n[4]) << (8 * k);
                }
                out[size_t(y) * kSide + size_t(x)] = v;
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_CellPattern(benchmark::State& state)
{
    vn_ImageLayerItem* item = nullptr;
    vn_ProcImage* img = OneItem("Cells", 10, &item);
    // The 3 and the 50 match the generator seed and the number of points in
    // BM_CellPatternReference.
    item->params.GetItem(0)->value.i = 3;
    item->params.GetItem(3)->value.i = 50;
    RenderLoop(state, img);
}

// The same 450 points (50 and their tiling copies), F1 by squared distance, painted through the ramp.
void BM_CellPatternReference(benchmark::State& state)
{
    auto ramp = std::make_unique<vn_ColorRamp>(10);
    std::vector<std::pair<int, int>> points;
    uint32_t s = 3;
    // Yields bits 16 to 30 of the new state, 0 to 32767. From the seed 3 the state becomes 3173050
    // and the first result is 48, so the first x is 48 % 512 + 256 = 304.
    auto rnd = [&s] { return int((s = s * 214013u + 2531011u) >> 16 & 0x7FFF); };
    for (int i = 0; i < 50; ++i)
    {
        // The points lie in the middle half, 256 to 767. The nine copies at offsets of 512 cover
        // -256 to 1279, so pixels at the border also find points outside the image.
        const int x = rnd() % (kSide / 2) + kSide / 4, y = rnd() % (kSide / 2) + kSide / 4;
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                points.emplace_back(x + ox * kSide / 2, y + oy * kSide / 2);
    }
    std::vector<float> field(size_t(kSide) * kSide);
    std::vector<uint32_t> out(field.size());
    for (auto _ : state)
    {
        float lo = 0, hi = 0;
        size_t i = 0;
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
            {
                int64_t best = INT64_MAX;
                // Compares squared distances in 64-bit integers, which keeps the order of the
                // distances and needs no root. All 450 points are tested for every pixel.
                for (const auto& p : points)
                    best = std::min(best, int64_t(p.first - x) * (p.first - x) +
                                              int64_t(p.second - y) * (p.second - y));
                const float v = float(best);
                field[i++] = v;
                // The index has already moved on, so i == 1 marks the first sample, which sets
                // both limits. Starting from the initial 0 instead would hold the minimum at 0
                // even when no value reaches it.
                lo = i == 1 ? v : std::min(lo, v), hi = i == 1 ? v : std::max(hi, v);
            }
        // A second pass is needed because the range is known only after the whole field is
        // computed. It maps the lowest value to 0 and the highest to 1, and relies on the field
        // not being constant.
        for (size_t k = 0; k < field.size(); ++k)
            out[k] = ramp->Lookup((field[k] - lo) / (hi - lo));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// Argument: 0 the preset text, 1 the same formula respaced (evaluated by the formula Lisp, which
// compiles it), 2 the same value through a let (outside the compiled forms: the tree is walked).
void BM_FormulaImage(benchmark::State& state)
{
    static const char* const kTexts[] = {"(sin (* x y))", "( sin ( * x y))", "(let ((p (* x y))) (sin p))"};
    vn_ImageLayerItem* item = nullptr;
    // Arguments 1 and 2 share one image. The argument also indexes the text table, so only 0 to 2
    // may be registered.
    vn_ProcImage* img = OneItem(state.range(0) ? "FormulaLisp" : "FormulaPreset", 106, &item);
    item->params.GetItem(2)->SetFromText(kTexts[state.range(0)], 1.0f);
    RenderLoop(state, img);
}

void BM_FormulaImageReference(benchmark::State& state)
{
    auto ramp = std::make_unique<vn_ColorRamp>(10);
    std::vector<float> field(size_t(kSide) * kSide);
    std::vector<uint32_t> out(field.size());
    for (auto _ : state)
    {
        float lo = 0, hi = 0;
        size_t i = 0;
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
            {
                // Each coordinate is scaled by 0.2 before the product, so pixel (5, 5) gives
                // sin(1), about 0.84. The values are then stretched to the ramp as in the cell
                // pattern.
                const float v = float(std::sin(double(float(x) * 0.2f) * double(float(y) * 0.2f)));
                field[i++] = v;
                lo = i == 1 ? v : std::min(lo, v), hi = i == 1 ? v : std::max(hi, v);
            }
        for (size_t k = 0; k < field.size(); ++k)
            out[k] = ramp->Lookup((field[k] - lo) / (hi - lo));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
} // namespace

// Arguments: format (0 A8R8G8B8, 1 R5G6B5), opacity.

// Noise Displace (65) pulling through its default noise, mirrored.
void BM_NoiseDisplace(benchmark::State& state)
{
    vn_ImageLayerItem* item = nullptr;
    vn_ProcImage* img = OneItem("Displace", 65, &item);
    item->params.GetItem(0)->value.i = 7; // seed; the rest are the defaults
    RenderLoop(state, img);
}

// Reads each pixel from a position moved by the noise. The source and output must be different
// vectors, because a pixel may read from a place that was already written.
void DisplaceReference(const std::vector<uint32_t>& src, std::vector<uint32_t>& out)
{
    CNoise noise(7, 0);
    noise.basisType = 7;
    noise.SetOctaves(1.0f);
    const auto fold = [](int v) { return v < kSide / 2 ? v : kSide - v - 1; };
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
        {
            const float X = float(fold(x)) * 0.2f, Y = float(fold(y)) * 0.2f;
            // Noise 0.5 means no shift; 0.75 gives 5 pixels and 0.25 gives -5, truncated towards
            // zero. Swapping the coordinates gets the vertical shift from the same noise field.
            const int dx = int((noise.Noise2D(X, Y) - 0.5) * 20), dy = int((noise.Noise2D(Y, X) - 0.5) * 20);
            const int m = (x + dx) & (kSide - 1), n = (y + dy) & (kSide - 1);
            out[size_t(y) * kSide + size_t(x)] = src[size_t(n) * kSide + size_t(m)];
        }
}

void BM_NoiseDisplaceReference(benchmark::State& state)
{
    const std::vector<uint32_t> src = RandomPixels();
    std::vector<uint32_t> out(src.size());
    for (auto _ : state)
    {
        DisplaceReference(src, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// The bump lighting loop on the output's own copy (Emboss Shade, 100): Bump Lighting (99) runs the
// same loop over a nested height image, whose own render would dominate the figure.
void BM_EmbossShade(benchmark::State& state)
{
    vn_ImageLayerItem* item = nullptr;
    RenderLoop(state, OneItem("Emboss", 100, &item));
}

// Treats the grey value as a height and lights its slope. The source must not be the output, since
// each pixel reads its eight neighbours.
void EmbossReference(const std::vector<uint32_t>& src, std::vector<uint32_t>& out)
{
    // The light comes from 225 degrees at a height of 25 / 3 = 8 degrees, an integer division. The
    // scaled light vector is then about (-179, -179, 35).
    const double az = 225 * 0.017453292522222223, el = (25 / 3) * 0.017453292522222223;
    const int lx = int(std::cos(el) * std::cos(az) * 255.9), ly = int(std::cos(el) * std::sin(az) * 255.9);
    const int lz = int(std::sin(el) * 255.9), h = 1530 / 3;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
        {
            int s[9], i = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const uint32_t p =
                        src[size_t((y + dy) & (kSide - 1)) * kSide + size_t((x + dx) & (kSide - 1))];
                    s[i++] = int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3;
                }
            // The neighbours are stored row by row, so nx is the left column minus the right one
            // and ny the bottom row minus the top one. Each lies between -765 and 765.
            const int nx = (s[0] + s[3] + s[6]) - (s[2] + s[5] + s[8]);
            const int ny = (s[6] + s[7] + s[8]) - (s[0] + s[1] + s[2]);
            // Flat ground keeps the light's own height, 35. The full formula would give the same,
            // as 35 * 510 / 510, so the test just saves the root.
            int f = lz;
            if (nx != 0 || ny != 0)
            {
                // With nx = -100 and ny = 0 this is 17850 + 17900 = 35750, divided by about 519.7,
                // which gives 68. With nx = 100 it is -50, facing away from the light, and the
                // pixel turns black.
                const int64_t d = int64_t(lz) * h + int64_t(ny) * ly + int64_t(nx) * lx;
                f = d < 0 ? 0
                          : int(double(d) /
                                qk_FastRoot(float(int64_t(h) * h + int64_t(ny) * ny + int64_t(nx) * nx)));
            }
            const uint32_t v = uint32_t(std::min(f, 255));
            out[size_t(y) * kSide + size_t(x)] = 0xFF000000u | v << 16 | v << 8 | v;
        }
}

void BM_EmbossShadeReference(benchmark::State& state)
{
    const std::vector<uint32_t> src = RandomPixels();
    std::vector<uint32_t> out(src.size());
    for (auto _ : state)
    {
        EmbossReference(src, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// Noise, then the displacement, a box blur of radius 3 and the bump shade, beside the same four
// plain loops (the blur by running sums, as the operation blurs).
void BM_NoiseWarpBlurBump(benchmark::State& state)
{
    vn_ProcImage* img = Fresh("WarpStack", D3DFMT_A8R8G8B8);
    SetNoise(Add(img, 24), 100);
    Add(img, 65)->params.GetItem(0)->value.i = 7;
    Add(img, 134)->params.GetItem(0)->value.i = 3;
    Add(img, 100);
    RenderLoop(state, img);
}

void BM_NoiseWarpBlurBumpReference(benchmark::State& state)
{
    auto ramp = std::make_unique<vn_ColorRamp>(2);
    std::vector<uint32_t> a(size_t(kSide) * kSide), b(a.size()), columns;
    for (auto _ : state)
    {
        // The two buffers swap roles at each step, so no step reads the vector it writes. The
        // order matches the item stack in BM_NoiseWarpBlurBump, and the final image ends up in b.
        NoiseReference(ramp.get(), a);
        DisplaceReference(a, b);
        BoxBlurSlidingReference(b, a, columns);
        EmbossReference(a, b);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// Each Args pair is a separate run; the first number reaches the function as range(0), the second
// as range(1). A function that reads range(1) must be registered with two arguments.
BENCHMARK(BM_FractalNoise)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 50})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FractalNoiseReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bricks)->Args({0, 100})->Args({1, 100})->Args({0, 50})->Args({1, 50})->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_BricksReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BricksReferenceBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur)->Args({0, 100})->Args({1, 100})->Args({0, 50})->Args({1, 50})->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_BlurReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stack)->Args({0, 100})->Args({1, 100})->Args({0, 50})->Args({1, 50})->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_StackReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheHit)->Args({0, 100})->Args({1, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateWarp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateWarpReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlurReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlurSlidingReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPatternReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaImage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaImageReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseDisplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseDisplaceReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbossShade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbossShadeReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseWarpBlurBump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseWarpBlurBumpReference)->Unit(benchmark::kMillisecond);
