// Filters.cpp - whole-image filters: the box blur over summed-area tables, bump and normal maps
// from grey heights, and alpha from a colour range.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"

namespace
{
// Summed-area tables above this many entries are refused rather than exhausting memory.
constexpr int64_t kMaxTableEntries = int64_t(1) << 26;

inline int Clamp255(int64_t v)
{
    return int(std::clamp<int64_t>(v, 0, 255));
}

double EqualGain(int sum)
{
    if (sum <= 2) return 2.25;
    if (sum <= 4) return 1.56;
    if (sum <= 6) return 1.36;
    if (sum <= 8) return 1.274;
    if (sum <= 10) return 1.21;
    if (sum <= 24) return 1.18;
    return 1.1;
}

double AxisGain(int k)
{
    switch (k)
    {
    case 1: return 1.75;
    case 2: return 1.28;
    case 3: return 1.18;
    case 4: return 1.137;
    case 5: return 1.105;
    default: return k <= 12 ? 1.09 : 1.05;
    }
}

// The blurred rows of an image. The box of each output pixel is the 2a x 2b block of mapped
// pixels below and right of its corner in the margin-extended image (a summed-area table's
// difference), summed here from running column totals: each step down adds the extended row
// entering the box and takes away the one leaving it, and each step right along a row adds the
// column entering and takes away the one leaving. rows and columns give the image row and column
// of each extended row and column (-1: black); each output row goes to emit(row, colours) as colour
// refs of the sums times g, cut to 0..255. Sums are exact while a box holds less than 2^32 / 255
// for a 32-bit Sum (unsigned, so a difference that wraps comes back).
template <typename Sum, typename Emit>
void SlidingBoxSums(const std::vector<uint32_t>& pixels, int width, const std::vector<int>& columns,
                    const std::vector<int>& rows, int height, int a, int b, double g, Emit&& emit)
{
    const size_t tw = columns.size();
    std::vector<uint32_t> colours(static_cast<size_t>(width));
    std::vector<Sum> down(tw * 4, Sum(0)); // per extended column and channel: the box's rows
    // Adds (or takes away) extended row y to the column totals.
    auto addRow = [&](int64_t y, bool subtract)
    {
        const int sy = rows[size_t(y)];
        if (sy < 0) return;
        const uint32_t* line = &pixels[size_t(sy) * size_t(width)];
        for (size_t x = 0; x < tw; ++x)
        {
            if (columns[x] < 0) continue;
            const uint32_t p = line[size_t(columns[x])];
            Sum* d = &down[x * 4];
            for (int ch = 0; ch < 4; ++ch)
                d[ch] =
                    subtract ? Sum(d[ch] - Sum(p >> (8 * ch) & 255)) : Sum(d[ch] + Sum(p >> (8 * ch) & 255));
        }
    };
    for (int y = 1; y <= 2 * b; ++y)
        addRow(y, false);
    for (int row = 0; row < height; ++row)
    {
        if (row > 0)
        {
            addRow(int64_t(row) + 2 * b, false);
            addRow(row, true);
        }
        Sum box[4] = {};
        for (int x = 1; x <= 2 * a; ++x)
            for (int ch = 0; ch < 4; ++ch)
                box[ch] += down[size_t(x) * 4 + size_t(ch)];
        for (int col = 0; col < width; ++col)
        {
            uint32_t v = 0;
            for (int ch = 0; ch < 4; ++ch)
                v |= uint32_t(Clamp255(int64_t(double(int64_t(box[ch])) * g))) << (8 * ch);
            colours[size_t(col)] = v;
            if (col + 1 == width) break;
            const Sum* in = &down[size_t(col + 2 * a + 1) * 4];
            const Sum* out = &down[size_t(col + 1) * 4];
            for (int ch = 0; ch < 4; ++ch)
                box[ch] = Sum(box[ch] + in[ch] - out[ch]);
        }
        emit(row, colours.data());
    }
}
} // namespace

bool vn_Image::Blur(int a, int b, int strength, bool alphaOnly, bool wrap)
{
    if (kind == VN_IMAGE_BACKBUFFER) return false;
    // A 1 x 1 kernel (both half-sizes below 1) changes nothing.
    if (a < 1 && b < 1) return false;
    // Half-sizes beyond the image only repeat pixels; they are cut to its size.
    a = std::clamp(a, 1, std::max(1, width));
    b = std::clamp(b, 1, std::max(1, height));
    const int64_t tw = int64_t(width) + 2 * a, th = int64_t(height) + 2 * b;
    if (width <= 0 || height <= 0 || tw * th > kMaxTableEntries)
    {
        vn_LogMessage("Blur: the image %s is too large for a %i x %i kernel.", name ? name : "", a, b);
        return false;
    }
    vn_Canvas c(this);
    c.SetOpacity(strength);
    c.wrap = wrap;
    c.clamp = !wrap;
    c.alphaOnly = alphaOnly;
    if (!c.Lock()) return false;
    const int n = (2 * a + 1) * (2 * b + 1);
    const double g = a == b ? EqualGain(a + b) / n : AxisGain(a) * AxisGain(b) / n;
    // The image pixel each column and row of the margin-extended image reads (the canvas's wrapping
    // or clamping; -1 for none).
    auto axisMap = [&c](int64_t count, int margin, bool across)
    {
        std::vector<int> map(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i)
        {
            int x = across ? int(i - margin) : 0, y = across ? 0 : int(i - margin);
            map[size_t(i)] = c.WrapCoordinates(&x, &y) ? (across ? x : y) : -1;
        }
        return map;
    };
    const std::vector<int> columns = axisMap(tw, a, true), rows = axisMap(th, b, false);
    // The image's pixels before any is written.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0u);
    for (int y = 0; y < height; ++y)
        c.ReadSpanRGBA(0, y, width, &pixels[size_t(y) * size_t(width)]);
    auto emit = [&](int row, const uint32_t* p)
    {
        if (!alphaOnly)
        {
            if (c.opacity == 100)
                c.WriteSpanRGBA(0, row, width, p);
            else
                c.BlendSpanRGBA(0, row, width, p);
            return;
        }
        for (int col = 0; col < width; ++col)
        {
            int r = 0, gg = 0, bb = 0, al = 0;
            c.ReadPixelRGBA(col, row, &r, &gg, &bb, &al);
            const int alpha = int(p[col] >> 24);
            if (c.opacity == 100)
                c.SetPixelRGBA(col, row, r, gg, bb, alpha);
            else
                c.BlendPixel(col, row, r, gg, bb, alpha);
        }
    };
    if (int64_t(2 * a) * (2 * b) < (int64_t(1) << 32) / 255)
        SlidingBoxSums<uint32_t>(pixels, width, columns, rows, height, a, b, g, emit);
    else
        SlidingBoxSums<uint64_t>(pixels, width, columns, rows, height, a, b, g, emit);
    return true;
}

bool vn_Image::ConvertFormat(int f, float scale, bool invert)
{
    if (f == format) return false;
    if (f == D3DFMT_Q8W8V8U8 && texture)
    {
        if (!std::isfinite(scale))
        {
            vn_LogMessage("ConvertFormat: the height scale of %s is not a number.", name ? name : "");
            return false;
        }
        vn_Canvas c(this);
        c.wrap = true;
        if (!c.Lock()) return false;
        // Heights of the whole image first, so every normal sees the original neighbours.
        std::vector<double> h(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                int r = 0, g = 0, b = 0;
                c.ReadPixelRGB(x, y, &r, &g, &b);
                const double v = (r + g + b) / 765.0 * scale;
                h[size_t(y) * width + x] = invert ? 1.0 - v : v;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const double h0 = h[size_t(y) * width + x];
                const double hx = h[size_t(y) * width + (x + 1) % width];
                const double hy = h[size_t((y + 1) % height) * width + x];
                double nx = h0 - hx, ny = h0 - hy, nz = 1.0;
                const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
                nx /= len, ny /= len, nz /= len;
                c.SetPixelRGBA(x, y, Clamp255(int64_t(nx * 127 + 128)), Clamp255(int64_t(ny * 127 + 128)),
                               Clamp255(int64_t(nz * 127 + 128)), Clamp255(int64_t(h0 * 255)));
            }
        c.Unlock();
        format = D3DFMT_Q8W8V8U8;
        return true;
    }
    const int oldFormat = format;
    const int srcBytes = vn_CanvasPixelBytes(oldFormat == D3DFMT_Q8W8V8U8 ? int(D3DFMT_A8R8G8B8) : oldFormat);
    VN_ComPtr<IDirect3DTexture9> old(texture);
    if (old) old->AddRef();
    format = f;
    if (!CreateResources() || !texture || !old) return false;
    if (srcBytes == 0)
    {
        vn_LogMessage("ConvertFormat: %s has pixels of format %i that are not read.", name ? name : "",
                      oldFormat);
        return true;
    }
    D3DLOCKED_RECT from{}, to{};
    if (FAILED(old->LockRect(0, &from, nullptr, D3DLOCK_READONLY))) return false;
    if (FAILED(texture->LockRect(0, &to, nullptr, 0)))
    {
        old->UnlockRect(0);
        return false;
    }
    D3DSURFACE_DESC d{};
    old->GetLevelDesc(0, &d);
    const int w = std::min(width, int(d.Width)), h = std::min(height, int(d.Height));
    auto C = [&](int x, int y)
    {
        x = (x + w) % w, y = (y + h) % h;
        return int(static_cast<const uint8_t*>(from.pBits)[size_t(y) * from.Pitch + size_t(x) * srcBytes]);
    };
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = static_cast<uint8_t*>(to.pBits) + size_t(y) * to.Pitch;
        for (int x = 0; x < w; ++x)
        {
            const uint8_t du = uint8_t(C(x - 1, y) - C(x + 1, y)), dv = uint8_t(C(x, y - 1) - C(x, y + 1));
            const int lum = C(x, y) <= 1 ? 127 : 63;
            if (f == D3DFMT_V8U8)
                row[x * 2] = du, row[x * 2 + 1] = dv;
            else if (f == D3DFMT_L6V5U5)
            {
                const uint16_t v = uint16_t((lum >> 2) << 10 | ((dv >> 3) & 31) << 5 | ((du >> 3) & 31));
                memcpy(row + x * 2, &v, 2);
            }
            else if (f == D3DFMT_X8L8V8U8)
                row[x * 4] = du, row[x * 4 + 1] = dv, row[x * 4 + 2] = uint8_t(lum), row[x * 4 + 3] = 0;
        }
    }
    texture->UnlockRect(0);
    old->UnlockRect(0);
    return true;
}

bool vn_Image::SetAlphaFromColorRange(uint32_t c1, uint32_t c2, bool allow)
{
    int lo[3], hi[3];
    for (int i = 0; i < 3; ++i)
    {
        const int a = int((c1 >> (8 * i)) & 255), b = int((c2 >> (8 * i)) & 255);
        lo[i] = std::min(a, b), hi[i] = std::max(a, b);
    }
    auto alphaOf = [&](int r, int g, int b)
    {
        const int v[3] = {r, g, b};
        for (int i = 0; i < 3; ++i)
            if (v[i] < lo[i] || v[i] > hi[i]) return 255;
        return 0;
    };
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5)
    {
        vn_Canvas c(this);
        if (!c.Lock()) return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                int r = 0, g = 0, b = 0;
                c.ReadPixelRGB(x, y, &r, &g, &b);
                c.SetPixelRGBA(x, y, r, g, b, alphaOf(r, g, b));
            }
        return true;
    }
    // Only formats with an alpha-carrying sibling can gain alpha.
    if (!allow || (format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5)) return false;
    vn_Image copy;
    if (!copy.InitAsCopy(this, "tempFillAlphaChannel")) return false;
    format = format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_A1R5G5B5;
    if (!CreateResources()) return false;
    vn_Canvas from(&copy), to(this);
    if (!from.Lock() || !to.Lock()) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int r = 0, g = 0, b = 0;
            from.ReadPixelRGB(x, y, &r, &g, &b);
            to.SetPixelRGBA(x, y, r, g, b, alphaOf(r, g, b));
        }
    return true;
}
