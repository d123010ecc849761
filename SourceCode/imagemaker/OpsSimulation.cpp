// OpsSimulation.cpp - small simulations and walks over working grids, painted at the end: a
// cellular fire, water drops on a damped wave field, erosion streams carving the brightness, and
// fringes of streaks whose lengths follow 1D noise.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/FieldReader.h"
#include "foundation/Noise.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
// The fire's heat grids: 256 x 256 cells, row 255 the flickering source row.
constexpr int kFireSize = 256;
} // namespace

// Lets heat climb through two grids: each step reads e, writes f and swaps them, so all cells of a
// step see the same earlier state. Painting happens only after the last step; a stop during the
// steps returns true with nothing painted.
bool qk_FireOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    vn_ColorRamp* ramp = item->NextRamp();
    for (int i = 0; i < 4; ++i)
        item->NextInt(); // registered, not used
    const int steps = item->NextInt();
    for (int i = 0; i < 3; ++i)
        item->NextInt(); // registered, not used
    const int cooling = item->NextInt();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    RECT rect;
    image->GetRegionRect(&rect);
    // The grids map one to one onto the working rectangle: it is clipped to them.
    const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, kFireSize), bottom = std::min<int>(rect.bottom, kFireSize);
    std::vector<uint8_t> e(size_t(kFireSize) * kFireSize, 0), f(size_t(kFireSize) * kFireSize, 0);
    auto at = [](std::vector<uint8_t>& g, int row, int column) -> uint8_t&
    { return g[size_t(row) * kFireSize + size_t(column)]; };
    for (int step = 0; step < steps; ++step)
    {
        for (int j = top; j < bottom; ++j)
        {
            if (!qk_ImageProgress(bottom, j)) return true;
            // Rows stop at the grid's ends while columns wrap round. Rows 0 and 1 both write to
            // row 0, and the later result, from row 1, remains.
            const int u = std::max(j - 1, 0), d = std::min(j + 1, kFireSize - 1);
            for (int k = left; k < right; ++k)
            {
                const int l = k == 0 ? kFireSize - 1 : k - 1, r = k == kFireSize - 1 ? 0 : k + 1;
                // The mean of the four neighbours, less the cooling, goes one row up, which makes
                // the heat rise. Neighbours 200, 180, 190 and 210 with cooling 3 give 195 - 3 =
                // 192.
                const int v = (at(e, j, l) + at(e, d, k) + at(e, j, r) + at(e, u, k)) / 4 - cooling;
                // Without the lower limit, a negative result would wrap in the byte and turn a
                // cold cell hot.
                at(f, u, k) = uint8_t(std::max(v, 0));
            }
        }
        // The loop above writes no further down than row 254, so the source row must be carried
        // into f here. Each pair of cells shares one value that moves by -32 to 31 per step, kept
        // within 0 to 255.
        for (int c = 0; c < kFireSize / 2; ++c)
        {
            const int g = std::clamp(at(e, kFireSize - 1, 2 * c) + crt_rand() % 64 - 32, 0, 255);
            at(f, kFireSize - 1, 2 * c) = at(f, kFireSize - 1, 2 * c + 1) = uint8_t(g);
        }
        e.swap(f);
    }
    vn_OpCanvas c(out, opacity);
    const int op = std::clamp(opacity, 1, 100);
    for (int j = top; j < bottom; ++j)
        for (int k = left; k < right; ++k)
            qk_WriteColorRef(c, op, k, j, qk_RampColor(ramp, float(at(e, j, k)) / 256.0f));
    return true;
}

// Stamps drops into a, the current heights, while b holds the heights one wave step earlier. Drops
// and wave steps alternate, and the field is painted at the end. A stop among the drops leaves the
// output unpainted.
bool qk_WaterDropsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    vn_ColorRamp* ramp = item->NextRamp();
    const bool useRamp = item->NextBool();
    int px = 0, py = 0;
    if (const vn_Param* p = item->NextValue()) px = p->value.i, py = p->second;
    const int radius = item->NextInt();
    const int height = item->NextInt();
    const float damping = item->NextFloat();
    // A wave step runs after every N-th drop: N divides, at least 1.
    const int perStep = std::max(item->NextInt(), 1);
    const bool tile = item->NextBool();
    const int opacity = item->NextInt();
    const int count = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    const int W = image->width, H = image->height;
    RECT rect;
    image->GetRegionRect(&rect);
    vn_OpCanvas c(out, opacity);
    c.wrap = tile;
    std::vector<int8_t> a(size_t(W) * size_t(H), 0), b(a.size(), 0);
    auto cell = [W](std::vector<int8_t>& g, int x, int y) -> int8_t&
    { return g[size_t(y) * size_t(W) + size_t(x)]; };
    for (int j = 0; j < count; ++j)
    {
        // The drops take the first half of the progress range and the painting takes the second,
        // hence twice the count.
        if (!qk_ImageProgress(2 * count, j)) return true;
        int cx = px, cy = py;
        // Position, radius and height are drawn in this order for each drop; the order is part of
        // what the seed reproduces.
        qk_RandomPointParam(&cx, &cy, image, tile);
        const int R = radius == VN_RANDOM_INT ? 1 + crt_rand() % 99 : radius;
        const int h = height == VN_RANDOM_INT ? -127 + crt_rand() % 254 : height;
        // A radius of 0 or less leaves both loops empty, so the division by R below is never
        // reached with 0.
        for (int y = cy - R; y < cy + R; ++y)
            for (int x = cx - R; x < cx + R; ++x)
            {
                const int64_t d2 = qk_DistanceSquared2D(cx, cy, x, y);
                int wx = x, wy = y;
                if (d2 >= int64_t(R) * R || !c.WrapCoordinates(&wx, &wy)) continue;
                // The drop is a cone, full height at the centre and falling to 0 at the rim, and
                // it replaces the old height instead of adding to it. With R 10 and h 100, a pixel
                // 5 away gets about 50.
                const double v = (R - qk_FastRoot(float(d2))) / double(R) * h;
                cell(a, wx, wy) = int8_t(std::clamp(qk_TruncToInt32(v), -127, 127));
            }
        // The first drop, number 0, already triggers a step; with N = 3 the steps follow drops 0,
        // 3 and 6.
        if (j % perStep != 0) continue;
        static const int kTaps[12][2] = {{-2, 0}, {2, 0}, {0, -2},  {0, 2},  {-1, 0}, {1, 0},
                                         {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int x = rect.left; x < rect.right; ++x)
            for (int y = rect.top; y < rect.bottom; ++y)
            {
                if (!image->InRegion(x, y)) continue;
                int sum = 0;
                for (const auto& t : kTaps)
                {
                    int nx = x + t[0], ny = y + t[1];
                    // A neighbour that cannot be wrapped onto the image is replaced by the cell's
                    // own height.
                    sum += c.WrapCoordinates(&nx, &ny) ? cell(a, nx, ny) : cell(a, x, y);
                }
                // Twelve taps divided by 6 make twice the mean, from which the earlier height is
                // subtracted. A level field stays level: with 6 everywhere, 72 / 6 - 6 = 6 before
                // damping.
                const float v = float(sum) * 0.16666667f - float(cell(b, x, y));
                // Overwriting b in place works because only the cell's own earlier height is read
                // from it, and a stays unchanged for the whole step. The result is kept modulo
                // 256, not clamped: 130 is stored as -126.
                cell(b, x, y) = int8_t(uint8_t(qk_TruncToInt32(v - v * damping) & 0xFF));
            }
        // Makes the new heights current and the former ones the earlier state for the next step.
        a.swap(b);
    }
    const int op = std::clamp(opacity, 1, 100);
    (void)op;
    for (int x = rect.left; x < rect.right; ++x)
    {
        // Unlike a stop among the drops, one here keeps the columns already painted.
        if (!qk_ImageProgress(2 * rect.right, x + rect.right)) break;
        for (int y = rect.top; y < rect.bottom; ++y)
        {
            if (!image->InRegion(x, y)) continue;
            const int v = cell(a, x, y);
            if (useRamp)
            {
                // The factor is 1 / 255, so the greatest height, 127, asks for position 0.498, and
                // a trough passes a negative position.
                const uint32_t col = qk_RampColor(ramp, float(v) * 0.003921569f);
                c.BlendPixel(x, y, int(col & 0xFF), int(col >> 8 & 0xFF), int(col >> 16 & 0xFF), 255);
            }
            else
            {
                // Troughs are black: a negative height is no grey.
                const int g = std::max(v, 0);
                c.BlendPixel(x, y, g, g, g, 255);
            }
        }
    }
    return true;
}

// Sends streams over the brightness field, each walking towards the lowest nearby ground and then
// cutting a channel along its path. Later streams walk over the ground already carved. The output
// is painted once, from the final field, even after a stop.
bool qk_ErosionOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    vn_ColorRamp* ramp = item->NextRamp();
    int x0 = 0, y0 = 0;
    if (const vn_Param* p = item->NextValue()) x0 = p->value.i, y0 = p->second;
    const int scatter = item->NextInt();
    const int count = item->NextInt();
    const int depth = item->NextInt();
    const int lookAhead = item->NextInt();
    const int maxLength = item->NextInt();
    // At least 1, because the carving divides by it.
    const int halfWidth = std::max(item->NextInt(), 1);
    const float maxTotal = float(item->NextInt());
    vn_Curve* curve = item->NextCurve();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    const int W = image->width, H = image->height;
    float minimum = 0.0f, maximum = 0.0f;
    std::vector<float> height = image->MakeBrightnessField(&minimum, &maximum, true);
    // Sums the depth removed from each cell over all streams and is never reset, so maxTotal
    // limits the whole operation.
    std::vector<float> total(height.size(), 0.0f);
    // Belongs to one stream at a time: 0 is untouched, 1 was stepped on by the walk, 2 is already
    // carved.
    std::vector<uint8_t> mark(height.size(), 0);
    auto index = [W](int x, int y) { return size_t(y) * size_t(W) + size_t(x); };
    auto inside = [W, H](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
    // Drawn once before the loop, so all streams share this start and differ only through the
    // scatter.
    if (x0 == VN_RANDOM_INT) x0 = qk_RandMod(W - 1);
    if (y0 == VN_RANDOM_INT) y0 = qk_RandMod(H - 1);
    struct StreamPoint
    {
        int x, y, width;
    };
    std::vector<StreamPoint> stream;
    static const int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                          {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    bool aborted = false;
    for (int n = 0; n < count && !aborted; ++n)
    {
        if (!qk_ImageProgress(count, n)) break;
        int sx = x0, sy = y0;
        if (scatter != 0)
        {
            // A negative scatter gives distance 0 but still uses one random number for the angle.
            const float rho = scatter > 0 ? qk_RandUnit() * float(scatter) : 0.0f;
            const float angle = qk_RandUnit() * 6.2831855f;
            qk_PolarToPoint(x0, y0, angle, rho, &sx, &sy);
        }
        if (!image->InRegion(sx, sy)) continue;
        std::fill(mark.begin(), mark.end(), uint8_t(0));
        stream.clear();
        int x = sx, y = sy;
        while (inside(x, y))
        {
            const int k = int(stream.size());
            // A maxLength of 0 sets no limit, yet the walk still ends: each cell stepped on is
            // marked and cannot be entered again.
            if (maxLength != 0 && k >= maxLength) break;
            // The point arrays grow by 100; the width runs along the capacity reached.
            const int capacity = 100 * ((k + 1 + 99) / 100);
            // The position falls back whenever the capacity grows: point 99 gives 99 / 100, but
            // point 100 gives 100 / 200 = 0.5.
            const float t = float(k) / float(capacity);
            stream.push_back(
                StreamPoint{x, y, curve ? qk_TruncToInt32(curve->Evaluate(t, float(halfWidth))) : halfWidth});
            int best = -1;
            float lowest = 0.0f;
            for (int i = 0; i < 8; ++i)
            {
                const int nx = x + kNeighbours[i][0], ny = y + kNeighbours[i][1];
                if (!inside(nx, ny) || mark[index(nx, ny)]) continue;
                int qx = nx, qy = ny;
                // Judges a direction by the ground lookAhead pixels beyond the neighbour, although
                // the walk moves just one cell. With 0 the neighbour itself is judged.
                if (lookAhead > 0)
                    qk_PolarToPoint(nx, ny,
                                    float(qk_PlanarAngle2D(0, 0, kNeighbours[i][0], kNeighbours[i][1])),
                                    float(lookAhead), &qx, &qy);
                if (!inside(qx, qy)) continue;
                const float h = height[index(qx, qy)];
                // The strict comparison keeps the earlier neighbour on a tie. The current cell's
                // height is not compared, so a stream may climb out of a hollow.
                if (best < 0 || h < lowest) best = i, lowest = h;
            }
            if (best < 0) break;
            x += kNeighbours[best][0], y += kNeighbours[best][1];
            mark[index(x, y)] = 1;
        }
        // Carve the channel ring by ring; a long walk is long to carve, so the abort is asked too.
        for (int r = 0; r < halfWidth && !aborted; ++r)
        {
            if (!qk_ImageProgress(count, n)) aborted = true;
            // The cut weakens outwards: a half width of 4 gives factors 1, 0.75, 0.5 and 0.25.
            const float f = 1.0f - float(r) / float(halfWidth);
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    // Visits only the border of the square, as the smaller rings covered its
                    // inside. The next test rounds the corners: with half width 4, offset (3, 3)
                    // is left out because 18 exceeds 16.
                    if (std::abs(dy) != r && std::abs(dx) != r) continue;
                    if (int64_t(dx) * dx + int64_t(dy) * dy > int64_t(halfWidth) * halfWidth) continue;
                    for (const StreamPoint& p : stream)
                    {
                        if (p.width < r) continue;
                        const int qx = p.x + dx, qy = p.y + dy;
                        if (!inside(qx, qy) || !image->InRegion(qx, qy)) continue;
                        const size_t q = index(qx, qy);
                        // One stream cuts a cell once. Rings run from the centre outwards, so the
                        // first cut is the one with the largest factor.
                        if (mark[q] == 2) continue;
                        float a = f * float(depth);
                        if (a + total[q] > maxTotal)
                        {
                            // Takes only what is left of the allowance: with a limit of 50 and 45
                            // already removed, a cut of 10 becomes 5.
                            a = maxTotal - total[q];
                            if (!(a > 0.0f)) continue;
                        }
                        height[q] -= a;
                        mark[q] = 2;
                        total[q] += a;
                        // The range follows the carving so that the ramp is laid over the heights
                        // as they are now.
                        minimum = std::min(minimum, height[q]);
                        maximum = std::max(maximum, height[q]);
                    }
                }
        }
    }
    image->PaintFieldThroughRamp(ramp, height.data(), minimum, maximum, 100);
    return true;
}

// Mode 0 Fringe (colours from an image), 1 Fringe Ramp.
bool qk_FringeOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    vn_ProcImage* colourImage = mode == 0 ? item->NextImage() : nullptr;
    vn_ColorRamp* ramp = mode == 1 ? item->NextRamp() : nullptr;
    const float s1 = float(item->NextInt()) * 0.001f;
    // Scales the streak length against the image's extent: a stored 500 gives 1.0, so noise of 0.5
    // on an extent of 400 makes 200 pixels.
    const float s2 = float(item->NextInt()) * 0.002f;
    const int d = item->NextInt();
    const int edge = item->NextInt();
    const int basis = item->NextInt();
    const bool fade = item->NextBool();
    const int octaves = item->NextInt();
    const int opacity = item->NextInt();
    const int alpha = std::min(item->NextInt(), 255);
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    CNoise noise(seed, 0);
    noise.basisType = basis;
    noise.SetOctaves(float(octaves));
    vn_OpCanvas c(out, opacity);
    vn_Canvas colour(mode == 0 ? qk_NestedOutput(colourImage) : nullptr);
    colour.Lock();
    const int W = image->width, H = image->height;
    RECT rect;
    image->GetRegionRect(&rect);
    // Another edge number draws nothing but still counts as success.
    if (edge < 0 || edge > 3) return true;
    // Edges 1 and 2 have one streak per row, running along the width; 0 and 3 have one per column,
    // running along the height.
    const bool rows = edge == 1 || edge == 2;
    const int first = rows ? rect.top : rect.left, last = rows ? rect.bottom : rect.right;
    const int size = rows ? W : H;
    for (int i = first; i < last; ++i)
    {
        if (!qk_ImageProgress(last, i)) break;
        const int L = qk_TruncToInt32(noise.Noise1D(float(i) * s1) * size * s2);
        // A length of 0 or less skips the loop, so the divisions by L inside it always have a
        // positive divisor.
        for (int j = 0; j < L; ++j)
        {
            int x = 0, y = 0;
            switch (edge)
            {
            case 0: x = i, y = j - d; break;
            case 1: x = j - d, y = i; break;
            case 2: x = W - d - j, y = i; break;
            default: x = i, y = H - d - j; break;
            }
            // Skipped pixels still count in j, so the fade and the ramp span the whole streak, not
            // just its visible part.
            if (!image->InRegion(x, y)) continue;
            // Fades linearly towards the tip but not below 1: with L 200 and opacity 80, pixel 50
            // gets 0.75 x 80 = 60.
            if (fade) c.SetOpacity(std::clamp(qk_TruncToInt32((1.0 - double(j) / L) * opacity), 1, 100));
            int r = 0, g = 0, b = 0;
            if (mode == 0)
                qk_ReadRGB(colour, x, y, &r, &g, &b);
            else
            {
                const uint32_t col = qk_RampColor(ramp, float(j) / float(L));
                r = int(col & 0xFF), g = int(col >> 8 & 0xFF), b = int(col >> 16 & 0xFF);
            }
            c.SetPenColor(r, g, b, alpha);
            c.DrawPoint(x, y);
        }
    }
    return true;
}
