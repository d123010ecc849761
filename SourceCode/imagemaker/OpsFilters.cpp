// OpsFilters.cpp - neighbourhood filters read from a copy of the output: box blur, alpha smooth,
// mosaic, emboss, sharpen, edge detection, minimum and maximum, median.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
enum FilterMode
{
    FILTER_BOX_BLUR = 0,
    FILTER_EMBOSS = 1,
    FILTER_SHARPEN = 2,
    FILTER_EDGES = 3,
    FILTER_MIN_MAX = 4,
    FILTER_MEDIAN = 5,
    FILTER_MOSAIC = 6,
    FILTER_ALPHA_SMOOTH = 7,
};

// Weights of s0 .. s8 by emboss direction; directions outside 1..7 take direction 0.
constexpr int kEmboss[8][9] = {
    {1, 2, 1, 0, 1, 0, -1, -2, -1}, {0, 1, 2, -1, 1, 1, -2, -1, 0}, {-1, 0, 1, -2, 1, 2, -1, 0, 1},
    {-2, -1, 0, -1, 1, 1, 0, 1, 2}, {-1, -2, -1, 0, 1, 0, 1, 2, 1}, {0, -1, -2, 1, 1, -1, 2, 1, 0},
    {1, 0, -1, 2, 1, -2, 1, 0, -1}, {2, 1, 0, 1, 1, -1, 0, -1, -2},
};
constexpr int kSharpen[9] = {-1, -1, -1, -1, 12, -1, -1, -1, -1};

struct Rgba
{
    int c[4] = {};
};

// Reads a neighbourhood point, wrapped when the copy's canvas wraps; false when it is left out.
bool ReadPoint(const vn_Canvas& src, int x, int y, Rgba* out)
{
    if (!src.Inside(x, y) && !src.WrapCoordinates(&x, &y)) return false;
    src.ReadPixelRGBA(x, y, &out->c[0], &out->c[1], &out->c[2], &out->c[3]);
    return true;
}

// The nine points s0 .. s8 around (x, y), always wrapped.
void ReadNine(const vn_Canvas& src, int x, int y, Rgba s[9])
{
    int i = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            ReadPoint(src, x + dx, y + dy, &s[i++]);
}
// The index of a window point along one side: wrapped, or -1 when it lies off a cut edge.
int WindowIndex(int v, int size, bool wrap)
{
    if (v >= 0 && v < size) return v;
    if (!wrap) return -1;
    v %= size;
    return v < 0 ? v + size : v;
}

// The pixels of a canvas, r | g << 8 | b << 16 | a << 24, rows top to bottom.
void ReadAll(const vn_Canvas& src, int W, int H, std::vector<uint32_t>& px)
{
    // A span reads each pixel as ReadPixelRGBA does, in this packing.
    for (int y = 0; y < H; ++y)
        src.ReadSpanRGBA(0, y, W, &px[size_t(y) * size_t(W)]);
}

// Division by n rounded down. Counts below 2^20 (sums at most 255 n) take the product with
// 2^48 / n rounded up and a shift: its error, below 255 n / 2^48, stays under 1 / n, so the floor
// is exact. Larger counts with sums below 2^32 take the product with the reciprocal, off by at
// most one, which one comparison mends; larger sums divide plainly.
struct FloorDivider
{
    uint64_t n;
    double inverse;
    uint64_t scaled;
    explicit FloorDivider(uint64_t divisor)
        : n(divisor), inverse(1.0 / double(divisor)),
          scaled(divisor < (1u << 20) ? (uint64_t(1) << 48) / divisor + 1 : 0)
    {
    }
    uint32_t operator()(uint32_t sum) const
    {
        if (scaled) return uint32_t(uint64_t(sum) * scaled >> 48);
        uint64_t q = uint64_t(double(sum) * inverse);
        if (q * n > sum)
            --q;
        else if ((q + 1) * n <= sum)
            ++q;
        return uint32_t(q);
    }
    uint32_t operator()(uint64_t sum) const { return uint32_t(sum / n); }
};

// The box blur of every pixel: the channel sums over the (2r + 1)^2 neighbourhood (points
// wrapped, or left out past a cut edge) divided by the number of points, as the pixel-by-pixel
// sum gives them. A running window of column sums moves down the rows and a running window of
// those moves along each row, so the cost does not grow with the radius. Sum holds a window's
// total: 32 bits while (2r + 1)^2 x 255 fits them. rowOf(y) gives row y's W pixels; the four
// bytes of a pixel are averaged each on its own, so any channel order comes out as it went in.
template <typename Sum, typename RowOf>
void BoxAverages(RowOf rowOf, int W, int H, int radius, bool wrap, std::vector<uint32_t>& result)
{
    result.resize(size_t(W) * size_t(H));
    std::vector<Sum> column(size_t(W) * 4, 0);
    auto addRow = [&](int row, bool add)
    {
        if (row < 0) return;
        const uint32_t* p = rowOf(row);
        Sum* c = column.data();
        if (add)
            for (size_t i = 0; i < size_t(W); ++i, c += 4)
                c[0] += p[i] & 0xFF, c[1] += p[i] >> 8 & 0xFF, c[2] += p[i] >> 16 & 0xFF, c[3] += p[i] >> 24;
        else
            for (size_t i = 0; i < size_t(W); ++i, c += 4)
                c[0] -= p[i] & 0xFF, c[1] -= p[i] >> 8 & 0xFF, c[2] -= p[i] >> 16 & 0xFF, c[3] -= p[i] >> 24;
    };
    // The row leaving the window and the row entering it in one pass over the column sums.
    auto slideRows = [&](int leaving, int entering)
    {
        if (leaving < 0 || entering < 0)
        {
            addRow(leaving, false);
            addRow(entering, true);
            return;
        }
        const uint32_t* o = rowOf(leaving);
        const uint32_t* p = rowOf(entering);
        Sum* c = column.data();
        for (size_t i = 0; i < size_t(W); ++i, c += 4)
        {
            c[0] += Sum(p[i] & 0xFF) - Sum(o[i] & 0xFF),
                c[1] += Sum(p[i] >> 8 & 0xFF) - Sum(o[i] >> 8 & 0xFF);
            c[2] += Sum(p[i] >> 16 & 0xFF) - Sum(o[i] >> 16 & 0xFF),
                c[3] += Sum(p[i] >> 24) - Sum(o[i] >> 24);
        }
    };
    // The points of the window along a side: all of them wrapped, those on the image when cut.
    auto count = [radius, wrap](int v, int size)
    {
        const int64_t r = radius;
        return uint64_t(wrap ? 2 * r + 1
                             : std::min<int64_t>(size - 1, v + r) - std::max<int64_t>(0, v - r) + 1);
    };
    for (int dy = -radius; dy <= radius; ++dy)
        addRow(WindowIndex(dy, H, wrap), true);
    // Columns 1 .. interiorEnd - 1 from interiorStart on have both window ends on the image.
    const int interiorStart = std::min(radius + 1, W);
    const int interiorEnd = std::max(interiorStart, W - radius);
    for (int y = 0; y < H; ++y)
    {
        if (y > 0) slideRows(WindowIndex(y - 1 - radius, H, wrap), WindowIndex(y + radius, H, wrap));
        const uint64_t rows = count(y, H);
        Sum sum[4] = {};
        auto addColumn = [&](int x, bool add)
        {
            if (x < 0) return;
            const Sum* c = &column[size_t(x) * 4];
            for (int k = 0; k < 4; ++k)
                sum[k] = add ? sum[k] + c[k] : sum[k] - c[k];
        };
        for (int dx = -radius; dx <= radius; ++dx)
            addColumn(WindowIndex(dx, W, wrap), true);
        uint32_t* out = &result[size_t(y) * size_t(W)];
        FloorDivider divide(rows * count(0, W));
        auto store = [&](int x)
        { out[x] = divide(sum[0]) | divide(sum[1]) << 8 | divide(sum[2]) << 16 | divide(sum[3]) << 24; };
        // Near the edges a window end may wrap or fall off the image.
        auto edge = [&](int x)
        {
            addColumn(WindowIndex(x - 1 - radius, W, wrap), false);
            addColumn(WindowIndex(x + radius, W, wrap), true);
            // Cut windows hold fewer points near the left and right edges.
            if (!wrap) divide = FloorDivider(rows * count(x, W));
            store(x);
        };
        store(0);
        for (int x = 1; x < interiorStart; ++x)
            edge(x);
        if (interiorStart < interiorEnd)
        {
            const FloorDivider d = divide;
            Sum s0 = sum[0], s1 = sum[1], s2 = sum[2], s3 = sum[3];
            const Sum* in = &column[size_t(interiorStart + radius) * 4];
            const Sum* outgoing = &column[size_t(interiorStart - 1 - radius) * 4];
            for (int x = interiorStart; x < interiorEnd; ++x, in += 4, outgoing += 4)
            {
                s0 += in[0] - outgoing[0], s1 += in[1] - outgoing[1];
                s2 += in[2] - outgoing[2], s3 += in[3] - outgoing[3];
                out[x] = d(s0) | d(s1) << 8 | d(s2) << 16 | d(s3) << 24;
            }
            sum[0] = s0, sum[1] = s1, sum[2] = s2, sum[3] = s3;
        }
        for (int x = interiorEnd; x < W; ++x)
            edge(x);
    }
}

// The box blur and the alpha smooth: every pixel is read before any is written, so they read the
// output itself, without a working copy.
bool BlurFromOutput(int mode, vn_ProcImage* image, vn_Image* out, int radius, bool wrap, int opacity)
{
    vn_OpCanvas dst(out, opacity);
    dst.wrap = wrap;
    const int op = std::clamp(opacity, 1, 100);
    const int W = image->width, H = image->height;
    if (W <= 0 || H <= 0) return true;
    // The pixels and their means in buffers the thread keeps for images up to 1024 x 1024: fresh
    // blocks of that size come from the system on every call, and touching their pages the first
    // time took longer than the blur itself. A blur started from a progress call inside another
    // (the progress bar may run the player's messages) takes buffers of its own.
    thread_local std::vector<uint32_t> keptPixels, keptMeans;
    thread_local bool keptInUse = false;
    std::vector<uint32_t> ownPixels, ownMeans;
    const bool keep = !keptInUse && size_t(W) * size_t(H) <= size_t(1) << 20;
    struct InUse
    {
        bool* flag;
        ~InUse()
        {
            if (flag) *flag = false;
        }
    } inUse{keep ? &keptInUse : nullptr};
    if (keep) keptInUse = true;
    std::vector<uint32_t>& px = keep ? keptPixels : ownPixels;
    std::vector<uint32_t>& mean = keep ? keptMeans : ownMeans;
    auto average = [&](auto rowOf)
    {
        if (radius <= 2047) // (2r + 1)^2 x 255 below 2^32
            BoxAverages<uint32_t>(rowOf, W, H, radius, wrap, mean);
        else
            BoxAverages<uint64_t>(rowOf, W, H, radius, wrap, mean);
    };
    if (mode == FILTER_BOX_BLUR && op == 100 && dst.rgb32 && dst.image && !image->region &&
        dst.Inside(0, 0) && dst.Inside(W - 1, H - 1) && dst.pitch % 4 == 0 &&
        reinterpret_cast<uintptr_t>(dst.bits) % alignof(uint32_t) == 0)
    {
        // Replacing every pixel of a 32-bit image: the means are taken from the rows' own bytes
        // (b, g, r, a) and stored back in that order.
        const uint8_t* bits = dst.bits;
        const size_t pitch = size_t(dst.pitch);
        average([bits, pitch](int y) { return reinterpret_cast<const uint32_t*>(bits + size_t(y) * pitch); });
        // The progress calls go column by column as the pixel loop makes them; the means are
        // then stored row by row up to the column where progress stopped (whole rows stream
        // through the caches, where bands of columns went down the rows line by line).
        int right = W;
        for (int x = 0; x < W; ++x)
            if (!qk_ImageProgress(W, x))
            {
                right = x;
                break;
            }
        if (right > 0)
            for (int y = 0; y < H; ++y)
                memcpy(dst.PixelAddress(0, y), &mean[size_t(y) * size_t(W)], size_t(right) * 4);
        return true;
    }
    px.assign(size_t(W) * size_t(H), 0);
    ReadAll(dst, W, H, px);
    average([&px, W](int y) { return &px[size_t(y) * size_t(W)]; });
    auto channel = [](uint32_t v, int c) { return int(v >> (8 * c) & 0xFF); };
    qk_ForEachPixelByBands(image, RECT{0, 0, W, H},
                           [&](int x, int y)
                           {
                               const size_t i = size_t(y) * size_t(W) + size_t(x);
                               const uint32_t m = mean[i];
                               // Alpha smooth replaces at any opacity.
                               if (mode == FILTER_ALPHA_SMOOTH)
                                   qk_WritePixelDirect(dst, 100, x, y, channel(px[i], 0), channel(px[i], 1),
                                                       channel(px[i], 2), channel(m, 3));
                               else
                                   qk_WritePixelDirect(dst, op, x, y, channel(m, 0), channel(m, 1),
                                                       channel(m, 2), channel(m, 3));
                           });
    return true;
}
} // namespace

bool qk_FilterOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    int radius = 1, direction = 0, strength = 100, opacity = 100, choice = 0;
    bool wrap = true;
    switch (mode)
    {
    case FILTER_BOX_BLUR: radius = item->NextInt(), wrap = item->NextBool(), opacity = item->NextInt(); break;
    case FILTER_EMBOSS:
        direction = item->NextInt(), strength = item->NextInt(), opacity = item->NextInt();
        break;
    case FILTER_SHARPEN: strength = item->NextInt(), opacity = item->NextInt(); break;
    case FILTER_EDGES:
    case FILTER_MEDIAN: opacity = item->NextInt(); break;
    case FILTER_MIN_MAX: choice = item->NextInt(), opacity = item->NextInt(); break;
    case FILTER_MOSAIC: radius = item->NextInt(), opacity = item->NextInt(); break;
    case FILTER_ALPHA_SMOOTH: radius = item->NextInt(), wrap = item->NextBool(); break;
    default: return false;
    }
    radius = std::max(radius, 0);
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    if (mode == FILTER_BOX_BLUR || mode == FILTER_ALPHA_SMOOTH)
        return BlurFromOutput(mode, image, out, radius, wrap, opacity);
    vn_OutputCopy copy(out);
    if (!copy) return false;
    vn_OpCanvas dst(out, opacity);
    dst.wrap = wrap;
    vn_OpCanvas src(copy.get());
    src.wrap = wrap;
    const int op = std::clamp(opacity, 1, 100);
    const int W = image->width, H = image->height;

    // Kernel weights scaled by the strength; g the sum before scaling (0 taken as 1).
    float weights[9] = {};
    float divisor = 1.0f;
    if (mode == FILTER_EMBOSS || mode == FILTER_SHARPEN)
    {
        const int* k =
            mode == FILTER_SHARPEN ? kSharpen : kEmboss[direction >= 1 && direction <= 7 ? direction : 0];
        int sum = 0;
        for (int i = 0; i < 9; ++i)
            sum += k[i], weights[i] = float(k[i]) * (float(strength) * 0.01f);
        divisor = sum != 0 ? float(sum) : 1.0f;
    }

    if (mode == FILTER_MOSAIC)
    {
        const int G = 2 * radius + 1;
        for (int x = radius; x < W + G; x += G)
        {
            if (!qk_ImageProgress(W + G, x)) break;
            for (int y = radius; y < H; y += G)
            {
                if (!image->InRegion(x, y)) continue;
                int64_t sum[3] = {};
                int64_t n = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                    {
                        Rgba p;
                        int px = x + dx, py = y + dy;
                        if (!src.Inside(px, py))
                        {
                            // The block's points always wrap.
                            px = ((px % W) + W) % W, py = ((py % H) + H) % H;
                        }
                        src.ReadPixelRGBA(px, py, &p.c[0], &p.c[1], &p.c[2], &p.c[3]);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p.c[c];
                        ++n;
                    }
                const int r = int(sum[0] / n), g = int(sum[1] / n), b = int(sum[2] / n);
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                    {
                        const int px = ((x + dx) % W + W) % W, py = ((y + dy) % H + H) % H;
                        qk_WritePixel(dst, op, px, py, r, g, b);
                    }
            }
        }
        return true;
    }

    for (int x = 0; x < W; ++x)
    {
        if (!qk_ImageProgress(W, x)) break;
        for (int y = 0; y < H; ++y)
        {
            if (!image->InRegion(x, y)) continue;
            Rgba s[9];
            ReadNine(src, x, y, s);
            int v[3] = {};
            for (int c = 0; c < 3; ++c)
            {
                switch (mode)
                {
                case FILTER_EMBOSS:
                case FILTER_SHARPEN:
                {
                    int S = 0;
                    for (int i = 0; i < 9; ++i)
                        S += qk_TruncToInt32(weights[i] * float(s[i].c[c]));
                    v[c] = qk_ClampByte(int(std::lround(float(S) * (1.0f / divisor))));
                    break;
                }
                case FILTER_EDGES:
                {
                    const int gx =
                        (s[0].c[c] + 2 * s[3].c[c] + s[6].c[c]) - (s[2].c[c] + 2 * s[5].c[c] + s[8].c[c]);
                    const int gy =
                        (s[0].c[c] + 2 * s[1].c[c] + s[2].c[c]) - (s[6].c[c] + 2 * s[7].c[c] + s[8].c[c]);
                    v[c] = std::min(qk_TruncToInt32(qk_FastRoot(float(gx * gx + gy * gy))), 255);
                    break;
                }
                default:
                {
                    std::array<int, 9> n{};
                    for (int i = 0; i < 9; ++i)
                        n[size_t(i)] = s[i].c[c];
                    if (mode == FILTER_MIN_MAX)
                        v[c] = choice == 1 ? *std::max_element(n.begin(), n.end())
                                           : *std::min_element(n.begin(), n.end());
                    else
                    {
                        std::nth_element(n.begin(), n.begin() + 4, n.end(), std::greater<int>());
                        v[c] = n[4];
                    }
                    break;
                }
                }
            }
            qk_WritePixel(dst, op, x, y, v[0], v[1], v[2]);
        }
    }
    return true;
}
