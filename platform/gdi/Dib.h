// Dib.h - device contexts over 32-bit DIB sections: memory contexts, DIB sections and compatible
// bitmaps, selecting and deleting, the stretch copy with its modes, and reading bitmaps as DIBs.
// Published names and values. What GDI draws into a DIB leaves its fourth byte 0; copies between
// bitmaps (StretchBlt) carry all four bytes.
#pragma once

#include <cstdint>

#include "win32/WinTypes.h"

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
using HGDIOBJ = void*;

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD
{
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;

// A memory context (the argument is ignored: every context is a memory context over DIBs).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// 32-bit DIB sections only (24-bit requests are refused); *bits receives the pixel memory.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// A 32-bit bottom-up bitmap of w x h, all zero.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
constexpr UINT OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 6, OBJ_BITMAP = 7;
// The object of a type selected into the context (a font never chosen: the stock system font);
// null for another type, or a pen or brush left at its stock one.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL GdiFlush();
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
// Copies the source rectangle onto the target rectangle of the bitmaps selected in the two
// contexts, stretching; HALFTONE averages areas when shrinking and interpolates when enlarging,
// the other modes take the nearest pixel. Every pixel of the source rectangle counts. Only
// SRCCOPY is offered.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop);
int GetObjectA(HGDIOBJ object, int size, void* out);
// Rows start..start+lines of the bitmap as 24- or 32-bit DIB rows (bottom-up for a positive
// height), each padded to 4 bytes. With null bits only the header is filled. Returns the rows.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

// The pixels of a bitmap: the top row first when topDown, and the row pitch in pixels.
uint32_t* pl_BitmapPixels(HBITMAP bitmap, int* width, int* height, bool* bottomUp);
