// Metafile.h - enhanced and Windows metafiles held in memory and played onto our GDI. Published
// names and values. A Windows metafile becomes an enhanced one whose frame is the caller's picture
// description (METAFILEPICT extents in the scaled mapping modes), else its placeable header's box
// in its units per inch (the bytes may start with that header), else its window extent (or, with
// no window records, the extent of what it draws) taken as pixels of the 96-dpi screen; one in a
// fixed mapping mode (y up, fixed units) is sized by its units on that screen. Records played:
// objects (pens, brushes, stock objects), mapping (mapping modes, window and viewport origin and extent,
// world transforms), lines, polylines, polygons, polypolygons, Béziers, paths, rectangles, round rectangles,
// ellipses, text, bitmaps and block transfers, and the fill mode; other records are skipped.
#pragma once

#include "gdi/Text.h"

struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;

struct ENHMETAHEADER
{
    DWORD iType;
    DWORD nSize;
    RECT rclBounds; // device pixels
    RECT rclFrame;  // hundredths of millimetres
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;
    SIZE szlMillimeters;
};

// Null (and a log line) for bytes that are not a sound metafile.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC reference, const void* metaFilePict);
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
// Plays the picture with its frame mapped onto the rectangle.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
