// OpHelpers.cpp - the content rectangle of a nested image's output and the grey levels of an
// image.
#include "imagemaker/OpHelpers.h"

#include <algorithm>
#include <vector>

// Both functions here scan every pixel of an image through a canvas that they lock and unlock
// themselves, one folding the non-black pixels into bounds, the other filling a flat array of grey
// levels.
RECT qk_ContentRect(vn_Image* image)
{
    RECT r{0, 0, 0, 0};
    if (!image) return r;
    vn_Canvas c(image);
    if (!c.Lock()) return r;
    // The bounds start inverted, so the first non-black pixel sets all four: a lone one at (5, 3)
    // ends as {5, 3, 6, 4}.
    int left = c.width, top = c.height, right = -1, bottom = -1;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
        {
            int cr = 0, cg = 0, cb = 0;
            c.ReadPixelRGB(x, y, &cr, &cg, &cb);
            if ((cr | cg | cb) == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    c.Unlock();
    if (right < 0) return r;
    return RECT{left, top, right + 1, bottom + 1};
}

std::vector<int> qk_GreyLevels(vn_Image* image)
{
    if (!image || image->width <= 0 || image->height <= 0) return {};
    // Zeroed before the lock, so a failed lock still returns one entry per pixel.
    std::vector<int> grey(size_t(image->width) * size_t(image->height), 0);
    vn_Canvas c(image);
    if (!c.Lock()) return grey;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            int r = 0, g = 0, b = 0;
            c.ReadPixelRGB(x, y, &r, &g, &b);
            grey[size_t(y) * size_t(image->width) + size_t(x)] = (r + g + b) / 3;
        }
    c.Unlock();
    return grey;
}
