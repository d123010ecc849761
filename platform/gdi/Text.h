// Text.h - GDI fonts and text through FreeType and fontconfig, on a fixed 96-dpi virtual screen.
// Published names and values. LOGFONT heights: negative = em size in pixels, positive = cell
// height (ascent + descent), 0 = a 16-pixel cell. Weights from 600 up are bold. Glyphs are drawn
// 1-bit, or with grey edges for lfQuality ANTIALIASED_QUALITY; text is 8-bit Windows-1252.
#pragma once

#include "gdi/Shapes.h"

struct HFONT__;
using HFONT = HFONT__*;

constexpr int LF_FACESIZE = 32;
constexpr int FW_NORMAL = 400, FW_BOLD = 700;
constexpr int HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14,
              LOGPIXELSX = 88, LOGPIXELSY = 90;
constexpr UINT TA_TOP = 0, TA_BASELINE = 24;
constexpr int SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17;
// lfQuality values: glyph edges as drawn by default, or antialiased (grey coverage).
constexpr BYTE DEFAULT_QUALITY = 0, ANTIALIASED_QUALITY = 4;

struct LOGFONTA
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// Null when no face can be found for the description.
HFONT CreateFontIndirectA(const LOGFONTA* logFont);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName);
// The virtual screen: 1920 x 1440 pixels on 508 x 381 mm (96 dpi), 32 bits.
int GetDeviceCaps(HDC dc, int index);
// Width = the sum of the glyph advances, height = ascent + descent.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
UINT SetTextAlign(HDC dc, UINT align);
// Draws in the text colour; OPAQUE mode fills the text's cell box with the background colour
// first. With TA_TOP the cell's top lies at y (the baseline at y + ascent).
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);

// The FreeType face file of a font (for comparisons and outline readers), or null.
const char* pl_FontFile(HFONT font, int* faceIndex);
// Whether the font's face is drawn emboldened or slanted because the file lacks that style (false
// for a null font).
bool pl_FontSynthesis(HFONT font, bool* bold, bool* oblique);
