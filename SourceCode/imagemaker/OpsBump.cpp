// OpsBump.cpp - bump lighting: a height image (a nested bump map or a copy of the output) lit by a
// distant light, the shade added to the output, to a colour image, or written as grey.
#include <algorithm>
#include <cmath>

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
    vn_OpCanvas hc(height);
    hc.wrap = true;
    vn_OpCanvas cc(colour);
    const int op = std::clamp(opacity, 1, 100);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        int s[9];
                        int i = 0;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                            {
                                int px = x + dx, py = y + dy, r = 0, g = 0, b = 0;
                                if (hc.Inside(px, py) || hc.WrapCoordinates(&px, &py))
                                    hc.ReadPixelRGB(px, py, &r, &g, &b);
                                s[i++] = (r + g + b) / 3;
                            }
                        const int nx = (s[0] + s[3] + s[6]) - (s[2] + s[5] + s[8]);
                        const int ny = (s[6] + s[7] + s[8]) - (s[0] + s[1] + s[2]);
                        int f = lz;
                        if (nx != 0 || ny != 0)
                        {
                            const int64_t d = int64_t(lz) * h + int64_t(ny) * ly + int64_t(nx) * lx;
                            f = d < 0 ? 0
                                      : qk_TruncToInt32(double(d) /
                                                        qk_FastRoot(float(int64_t(h) * h + int64_t(ny) * ny +
                                                                          int64_t(nx) * nx)));
                        }
                        int r = f, g = f, b = f;
                        if (mode != BUMP_EMBOSS)
                        {
                            int br = 0, bg = 0, bb = 0;
                            qk_ReadRGB(mode == BUMP_SURFACE ? cc : dst, x, y, &br, &bg, &bb);
                            r = br + f, g = bg + f, b = bb + f;
                        }
                        qk_WritePixel(dst, op, x, y, std::min(r, 255), std::min(g, 255), std::min(b, 255));
                    });
    return true;
}
