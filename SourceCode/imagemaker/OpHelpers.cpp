// OpHelpers.cpp - the content rectangle of a nested image's output.
#include "imagemaker/OpHelpers.h"

#include <algorithm>

RECT qk_ContentRect(vn_Image* image)
{
    RECT r{0, 0, 0, 0};
    if (!image) return r;
    vn_Canvas c(image);
    if (!c.Lock()) return r;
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
