// RegionShapes.h - regions of rectangles, round rectangles and ellipses, and region bounding
// boxes. Published names and values. Like the polygon regions, a pixel belongs when its centre
// lies inside the shape, so right and bottom edges fall outside.
#pragma once

#include "gdi/Region.h"

constexpr int NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// The smallest rectangle holding the region; the region's kind, or 0 for null.
int GetRgnBox(HRGN region, RECT* box);
