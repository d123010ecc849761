// Shapes.h - GDI pens, brushes and drawing into the DIB selected in a memory context: lines,
// polylines, polygons (ALTERNATE and WINDING), rectangles, round rectangles, ellipses, pixels and
// the flood fill. Published names and values. Coordinates are logical = device pixels (MM_TEXT).
// Like GDI, what is drawn leaves the fourth byte of each pixel 0, filled shapes exclude their right
// and bottom edges, and a line leaves out its last pixel.
#pragma once

#include "gdi/Dib.h"
#include "gdi/Region.h" // ALTERNATE, WINDING

struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;

constexpr int PS_SOLID = 0, PS_NULL = 5;
constexpr int BS_SOLID = 0, BS_NULL = 1;
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8;
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr UINT FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Pens of any style other than PS_NULL draw solid; widths below 1 are 1.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ GetStockObject(int which);

int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);

COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
// Polygons filled as one shape (a point inside two of them is outside under ALTERNATE).
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Fills with the selected brush: FLOODFILLSURFACE the 4-connected area of exactly the colour's
// RGB, FLOODFILLBORDER the area bounded by the colour (the fourth byte is ignored).
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
BOOL FloodFill(HDC dc, int x, int y, COLORREF color);
