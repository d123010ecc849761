// GdiObject.h - the records behind the GDI handles of this layer (private to platform/gdi).
// Every object starts with a type tag, so SelectObject and DeleteObject can tell them apart.
#pragma once

#include <cstdint>
#include <vector>

#include <pixman.h>

#include "gdi/Dib.h"
#include "gdi/Shapes.h"
#include "gdi/Region.h"

constexpr int kBitmapTag = 0x424D;
constexpr int kPenTag = 0x504E;
constexpr int kBrushTag = 0x4252;
constexpr int kFontTag = 0x464E; // fonts (Text.cpp) start with this tag
constexpr int kRegionTag = 0x5247;

struct HBITMAP__
{
    int tag = kBitmapTag;
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    std::vector<uint32_t> pixels; // in memory order (bottom row first when bottomUp)
};

struct HPEN__
{
    int tag = kPenTag;
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool stock = false; // stock objects are never freed
};

struct HBRUSH__
{
    int tag = kBrushTag;
    int style = BS_SOLID;
    COLORREF color = 0;
    bool stock = false;
};

struct HRGN__
{
    int tag = kRegionTag;
    pixman_region32_t region;
};
// A new region of the given boxes (y-x banded, as pixman wants them); null when pixman refuses.
HRGN pl_RegionFromBoxes(const std::vector<pixman_box32_t>& boxes);

struct HDC__
{
    HBITMAP selected = nullptr;
    HBITMAP initial = nullptr; // the 1 x 1 bitmap a new context holds
    int stretchMode = BLACKONWHITE;
    HPEN pen = nullptr;     // null: the stock black pen
    HBRUSH brush = nullptr; // null: the stock white brush
    HGDIOBJ font = nullptr; // null: the stock system font
    int polyFillMode = ALTERNATE;
    int bkMode = OPAQUE;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    UINT textAlign = 0;
    POINT current{0, 0};
};

inline int pl_GdiTag(HGDIOBJ o)
{
    return o ? *static_cast<const int*>(o) : 0;
}

// SelectObject and DeleteObject for the objects other than bitmaps (Shapes.cpp).
HGDIOBJ pl_SelectDrawingObject(HDC dc, HGDIOBJ object);
BOOL pl_DeleteDrawingObject(HGDIOBJ object);
// Frees a font (Text.cpp).
BOOL pl_DeleteFont(HGDIOBJ font);
// The stock system font (Text.cpp); null when no face can be had.
HGDIOBJ pl_SystemFont();
