// Region.h - GDI regions: sets of whole pixels, held as pixman regions.
#pragma once

#include "win32/WinTypes.h"

struct HRGN__;
using HRGN = HRGN__*;

// Polygon fill modes (published values).
constexpr int ALTERNATE = 1; // even-odd rule
constexpr int WINDING = 2;   // non-zero winding rule

// The region of the pixels whose centres lie inside the polygon (count points, closed
// automatically) under the fill mode; right and bottom boundaries therefore fall outside, as with
// GDI. Null for a null list, fewer than 2 points, or an unknown mode. Free with DeleteObject.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// True when the pixel (x, y) belongs to the region.
BOOL PtInRegion(HRGN region, int x, int y);
// Frees a region; false for null.
BOOL DeleteObject(HRGN region);
