// Draw.h - the canvas vn_Canvas: a drawing surface over one image's locked level 0, with the pen
// and fill state, coordinate wrapping and the per-format pixel readers and writers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "win32/WinTypes.h"

struct vn_Image;

// A clip region of the image maker: a point test over a region it owns.
struct vn_CanvasRegion
{
    const void* region = nullptr;
    bool (*contains)(const void* region, int x, int y) = nullptr;
};

// Plug-ins reach a canvas only through the API's drawing calls on a locked image, never its fields;
// the stroke mask and the dab queue are owned by the canvas.
struct vn_Canvas
{
    // Pen footprint (derived from shape and width).
    int halfWidth = 0;
    int halfHeight = 0;
    int footprintHeight = 0;
    int footprintWidth = 0;
    int squaredRadius = 0;
    int quarterWidth = 1;
    // Pen.
    int penShape = 0;
    int penWidth = 1;
    int spacing = 0;
    int softness = 0;
    int density = 100;
    int writeMode = 0; // 0 replace, 1 XOR
    // Dashes.
    int dashLengths[10] = {};
    int dashCount = 0;
    std::string dashName;
    int dashIndex = 0;
    int dashRemaining = 0;
    bool inGap = false;
    int spacingCounter = 0;
    bool smoothEdge = false;
    bool strokesSuspended = false;
    std::unique_ptr<uint8_t[]> strokeMask; // width x height marks of the stroke drawn so far
    bool maskActive = false;
    bool collectingDabs = false; // a soft stroke queues its dabs, drawn once it ends
    std::vector<int> dabs;       // x, y of each queued dab
    int nesting = 0;
    int currentX = 0;
    int currentY = 0;
    uint16_t penR = 255, penG = 255, penB = 255, penA = 255;
    uint16_t fillR = 255, fillG = 255, fillB = 255, fillA = 255;
    bool wrap = false;
    bool clamp = false;
    bool alphaOnly = false;
    int opacity = 100;
    vn_Canvas* penPattern = nullptr;
    vn_Canvas* fillPattern = nullptr;
    bool penPatternDirect = false;
    bool fillPatternDirect = false;
    vn_Image* image = nullptr;
    int width = 0;
    int height = 0;
    int clipLeft = 0, clipTop = 0, clipRight = -1, clipBottom = -1;
    bool locked = false;
    uint8_t scratch[4] = {};
    uint8_t* bits = nullptr;
    int pitch = 0;
    vn_CanvasRegion* region = nullptr;
    bool regionInside = true;
    // The writer chosen for the image's format and the write mode, and the replacing writer of the
    // format (SetPixelRGBA always replaces).
    void (*writer)(vn_Canvas*, int x, int y, int r, int g, int b, int a) = nullptr;
    void (*plainWriter)(vn_Canvas*, int x, int y, int r, int g, int b, int a) = nullptr;
    // The image's pixel bytes and whether it is one of the 32-bit RGB formats, kept with the writer
    // so the per-pixel accessors need not look at the image.
    int pixelBytes = 0;
    bool rgb32 = false;

    vn_Canvas() = default;
    explicit vn_Canvas(vn_Image* image);
    ~vn_Canvas();
    vn_Canvas(const vn_Canvas&) = delete;
    vn_Canvas& operator=(const vn_Canvas&) = delete;

    void Reset();
    void AttachImage(vn_Image* image);
    void Destroy();
    bool Lock(const RECT* rect = nullptr, int level = 0);
    bool Unlock();
    void SelectPixelWriter();
    void ReadPixelOtherFormats(int x, int y, int* r, int* g, int* b, int* a) const;
    void UpdatePenMetrics();

    void SetPenColor(int r, int g, int b, int a);
    void SetFillColor(int r, int g, int b, int a);
    void SetPenColorRef(uint32_t colorRef);
    void SetFillColorRef(uint32_t colorRef);
    void SetOpacity(int percent);
    void SetPenPattern(vn_Image* patternImage);
    void SetFillPattern(vn_Image* patternImage);
    void LockPenPattern();
    void LockFillPattern();

    bool WrapCoordinates(int* x, int* y) const;
    bool Inside(int x, int y) const { return bits && x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* PixelAddress(int x, int y) const { return bits + size_t(y) * pitch + size_t(x) * pixelBytes; }

    // Writers and readers. Writes outside the image or without pixels do nothing.
    void PutPixel(int x, int y, int r, int g, int b, int a);
    void SetPixelRGBA(int x, int y, int r, int g, int b, int a);
    void SetPixelColorRef(int x, int y, uint32_t colorRef);
    void ReadPixelRGB(int x, int y, int* r, int* g, int* b) const { ReadPixelRGBA(x, y, r, g, b, nullptr); }
    // Reads outside the image or without pixels leave the outputs as they were.
    void ReadPixelRGBA(int x, int y, int* r, int* g, int* b, int* a) const
    {
        if (rgb32 && Inside(x, y))
        {
            const uint8_t* p = PixelAddress(x, y);
            *r = p[2], *g = p[1], *b = p[0];
            if (a) *a = p[3];
            return;
        }
        ReadPixelOtherFormats(x, y, r, g, b, a);
    }
    // Spans of row y from column x, n pixels, as colour refs with alpha (0xAABBGGRR). Each pixel
    // of a span does what the pixel call named does to it; the part of a span outside the image is
    // not read (those entries keep what they held) and not written.
    void ReadSpanRGBA(int x, int y, int n, uint32_t* colours) const;  // ReadPixelRGBA
    void WriteSpanRGBA(int x, int y, int n, const uint32_t* colours); // SetPixelRGBA
    void BlendSpanRGBA(int x, int y, int n, const uint32_t* colours); // BlendPixel
    bool GetPixelRGBA(int x, int y, int* r, int* g, int* b, int* a);
    bool GetPixelRGB(int x, int y, int* r, int* g, int* b);
    uint32_t GetPixelColorRef(int x, int y);
    void BlendPixel(int x, int y, int r, int g, int b, int a);
    void BlendPixelColorRef(int x, int y, uint32_t colorRef);
    void CopyPixelFrom(int x, int y, const vn_Canvas* other);
    void CopyPixelFrom(int x, int y, const vn_Canvas* source, int sx, int sy);
    bool IsPixelNonZero(int x, int y) const;
    bool IsPixelNonZeroChecked(int x, int y) const;

    // Gates of the drawing code.
    bool MarkStrokePixel(int x, int y);
    bool InRegion(int x, int y) const;
    bool MaskAllows(int x, int y) const;
    void PlotFillPixel(int x, int y);
    void PlotPenPixel(int x, int y);

    // Pen and strokes (DrawPen.cpp).
    bool SetPenFromText(const char* text);
    std::string FormatPenText() const;
    void ParseDashes(const char* text);
    void BeginStroke();
    void EndStroke();
    bool DashStep();
    void StepLine(int x1, int y1, int x2, int y2);
    bool ClipLine(int* x1, int* y1, int* x2, int* y2) const;
    void StampPenDab(int x, int y, bool replay = false);
    bool DrawLine(int x1, int y1, int x2, int y2, bool wholeStroke);
    void DrawPoint(int x, int y);
    void DrawPointRGBA(int x, int y, int r, int g, int b, int a);
    void DrawPointColorRef(int x, int y, uint32_t colorRef);
    void DrawRect(int x1, int y1, int x2, int y2);
    bool DrawPolyline(const POINT* points, int count, bool closed);
    bool DrawArc(int cx, int cy, double rx, double ry, double startAngle, double endAngle);
    bool DrawCircle(int x, int y, int r);
    bool DrawEllipse(int x1, int y1, int x2, int y2);
    bool DrawRoundedRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    bool DrawSpline(const POINT* points, int count, bool closed);
    bool DrawCurve(const POINT* points, int count, bool closed, bool fill);

    // Fills and shapes (DrawFill.cpp).
    bool FillRect(int x1, int y1, int x2, int y2);
    void Clear();
    void ClearToColor(int r, int g, int b, int a);
    void ClearToColorRef(uint32_t colorRef);
    void FillRectChecker(int x1, int y1, int x2, int y2);
    bool FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    bool DrawPolygon(const POINT* points, int count);
    bool FillArc(int cx, int cy, double rx, double ry, double startAngle, double endAngle);
    bool FillEllipse(int x1, int y1, int x2, int y2);
    bool FillCircle(int x, int y, int r);
    bool FillSpline(const POINT* points, int count, bool closed);
    bool DoDrawRoundedRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight, bool fill);
    bool FillRoundedRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    bool FloodFill(int x, int y);
    uint32_t SmoothSample(int x, int y);

    // Text (DrawText.cpp).
    bool DrawText(int x, int y, const char* text, const char* fontDescription, int alignment,
                  unsigned copyFlags);

private:
    bool IsBackBuffer() const;
    // The back-buffer image drawn with the device (DrawDevice.cpp).
    bool BackBufferLine(int x1, int y1, int x2, int y2);
    bool BackBufferRect(int x1, int y1, int x2, int y2);
    bool BackBufferTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    bool ArcPoints(int cx, int cy, double rx, double ry, double a0, double a1, std::vector<POINT>* out) const;
};

// Pixel bytes of a canvas format (0 for formats it does not address).
int vn_CanvasPixelBytes(int format);

// Calls f(x, y) for each pixel of the Bresenham walk from (x1, y1) to (x2, y2), both ends included,
// one step along the major axis at a time (strokes and the edges of filled shapes share it).
template <class F> void vn_WalkLine(int x1, int y1, int x2, int y2, F f)
{
    const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t n = xMajor ? dx : dy, m = xMajor ? dy : dx;
    int64_t e = 2 * m - n, x = x1, y = y1;
    for (int64_t i = 0; i <= n; ++i)
    {
        f(x, y);
        if (e < 0)
            e += 2 * m;
        else
        {
            if (xMajor)
                y += sy;
            else
                x += sx;
            e += 2 * m - 2 * n;
        }
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
}
