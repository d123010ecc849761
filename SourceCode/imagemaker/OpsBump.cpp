// OpsBump.cpp - bump lighting: a height image (a nested bump map or a copy of the output) lit by a
// distant light, the shade added to the output, to a colour image, or written as grey.
#include <algorithm>
#include <cmath>
#include <vector>

#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
enum BumpMode
{
    BUMP_NESTED = 0,  // Bump Lighting: nested height image, added to the output
    BUMP_SELF = 1,    // Self Bump: the output's copy, added to the output
    BUMP_EMBOSS = 2,  // Emboss Shade: the output's copy, grey shade
    BUMP_SURFACE = 4, // Liquid, Stucco and Water Surface: nested height, added to a nested colour
};
} // namespace

bool qk_BumpOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    vn_ProcImage* colourImage = mode == BUMP_SURFACE ? item->NextImage() : nullptr;
    vn_ProcImage* bumpImage = mode == BUMP_NESTED || mode == BUMP_SURFACE ? item->NextImage() : nullptr;
    const float azimuth = item->NextFloat();
    const int elevation = item->NextInt();
    const int depth = std::max(item->NextInt(), 1);
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;

    vn_OutputCopy copy(bumpImage ? nullptr : out);
    vn_Image* height = bumpImage ? qk_NestedOutput(bumpImage) : copy.get();
    if (!height) return false;
    vn_Image* colour = colourImage ? qk_NestedOutput(colourImage) : nullptr;

    const double az = azimuth * 0.017453292522222223;
    const double el = (elevation / 3) * 0.017453292522222223;
    const int lx = qk_TruncToInt32(std::cos(el) * std::cos(az) * 255.9);
    const int ly = qk_TruncToInt32(std::cos(el) * std::sin(az) * 255.9);
    const int lz = qk_TruncToInt32(std::sin(el) * 255.9);
    const int h = 1530 / depth;

    vn_OpCanvas dst(out, opacity);
    vn_OpCanvas cc(colour);
    const int op = std::clamp(opacity, 1, 100);
    // The height image's greys, (r + g + b) / 3, read once; the neighbourhood wraps at its edges,
    // so the output's columns and rows map to the height image's through wrapped indexes.
    const std::vector<int> grey = qk_GreyLevels(height);
    const int hw = height->width, hh = height->height;
    auto wrapped = [](int v, int size)
    {
        v %= size;
        return v < 0 ? v + size : v;
    };
    std::vector<int> columns, rows;
    if (hw > 0 && hh > 0)
    {
        columns.resize(size_t(image->width + 2)), rows.resize(size_t(image->height + 2));
        for (int x = -1; x <= image->width; ++x)
            columns[size_t(x + 1)] = wrapped(x, hw);
        for (int y = -1; y <= image->height; ++y)
            rows[size_t(y + 1)] = wrapped(y, hh) * hw;
    }
    qk_ForEachPixelByBands(
        image,
        [&](int x, int y)
        {
            int s[9] = {};
            if (!columns.empty())
            {
                int i = 0;
                for (int dy = 0; dy <= 2; ++dy)
                {
                    const int* row = &grey[size_t(rows[size_t(y + dy)])];
                    for (int dx = 0; dx <= 2; ++dx)
                        s[i++] = row[columns[size_t(x + dx)]];
                }
            }
            const int nx = (s[0] + s[3] + s[6]) - (s[2] + s[5] + s[8]);
            const int ny = (s[6] + s[7] + s[8]) - (s[0] + s[1] + s[2]);
            int f = lz;
            if (nx != 0 || ny != 0)
            {
                const int64_t d = int64_t(lz) * h + int64_t(ny) * ly + int64_t(nx) * lx;
                f = d < 0 ? 0
                          : qk_TruncToInt32(double(d) / qk_FastRoot(float(int64_t(h) * h + int64_t(ny) * ny +
                                                                          int64_t(nx) * nx)));
            }
            int r = f, g = f, b = f;
            if (mode != BUMP_EMBOSS)
            {
                int br = 0, bg = 0, bb = 0;
                qk_ReadRGB(mode == BUMP_SURFACE ? cc : dst, x, y, &br, &bg, &bb);
                r = br + f, g = bg + f, b = bb + f;
            }
            qk_WritePixelDirect(dst, op, x, y, std::min(r, 255), std::min(g, 255), std::min(b, 255));
        });
    return true;
}
