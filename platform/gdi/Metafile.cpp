// Metafile.cpp - metafiles in memory: EMF records checked by libuemf, WMF records by their sizes,
// and our record player that draws them with this layer's pens, brushes and shapes.
#include "gdi/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <uemf.h>
#include <uemf_safe.h>

#include "gdi/Dib.h"
#include "gdi/GdiObject.h"
#include "gdi/Shapes.h"
#include "gdi/Text.h"
#include "win32/Bytes.h"
#include "win32/Debug.h"

struct HENHMETAFILE__
{
    bool wmf = false;
    std::vector<uint8_t> bytes; // EMF records, or WMF records after the 18-byte header
    ENHMETAHEADER header{};
    // Of a WMF: the box that fills the target. In the window-mapped modes the window (logical
    // units); in the fixed modes (MM_LOMETRIC .. MM_TWIPS, whose window extent GDI ignores) the
    // picture's box in pixels of the reference device, `mapMode` being the mode in force when the
    // drawing starts.
    double winOrgX = 0, winOrgY = 0, winExtX = 0, winExtY = 0;
    int mapMode = 1;
};

namespace
{
// Metafile fields are little-endian whatever the host.
int32_t I32(const uint8_t* p)
{
    return int32_t(pl_Le32(p));
}
int16_t I16(const uint8_t* p)
{
    return int16_t(pl_Le16(p));
}

// Walks the record chain (EMF: type, size in bytes; WMF: size in words, function): true when it
// reaches its end record (EMF type 14, WMF function 0) inside the bytes. `at` is where the walk
// stopped.
bool ChainIsWhole(const uint8_t* b, size_t size, bool wmf, size_t& at)
{
    at = 0;
    while (at + (wmf ? 6 : 8) <= size)
    {
        const uint8_t* r = b + at;
        const uint64_t n = wmf ? uint64_t(pl_Le32(r)) * 2 : pl_Le32(r + 4);
        if (n < (wmf ? 6u : 8u) || (!wmf && n % 4) || n > size - at) return false;
        at += size_t(n);
        if (wmf ? pl_Le16(r + 4) == 0 : pl_Le32(r) == U_EMR_EOF) return true;
    }
    return false;
}

constexpr uint32_t kMwtSet = 4; // MODIFYWORLDTRANSFORM's "set" mode (libUEMF names modes 1 to 3)

constexpr int kMaxPicture = 16384;

// A destination coordinate as a pixel: rounded, kept within +-1e8, 0 when not finite.
LONG DevicePixel(double v)
{
    return std::isfinite(v) ? LONG(std::clamp(std::floor(v + 0.5), -1.0e8, 1.0e8)) : 0;
} // pixels along a side of a played picture's frame

// Logical coordinates to the destination: the world transform (EMF), then page space to the
// reference device by the mapping mode (window -> viewport), then the frame onto the target
// rectangle. A WMF in a window-mapped mode maps its window straight onto the target (direct).
struct Mapper
{
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0; // world -> page
    int mode = 1;                                              // MM_TEXT .. MM_ANISOTROPIC
    bool direct = false;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    double pxPerMmX = 1920.0 / 508, pxPerMmY = 1440.0 / 381; // of the reference device
    double frameX = 0, frameY = 0, sx = 1, sy = 1, destX = 0, destY = 0;

    // Reference-device pixels per page unit (negative where y runs up).
    void Units(double& ux, double& uy) const
    {
        double mm = 0;
        switch (mode)
        {
        case 2: mm = 0.1; break;         // MM_LOMETRIC
        case 3: mm = 0.01; break;        // MM_HIMETRIC
        case 4: mm = 0.254; break;       // MM_LOENGLISH
        case 5: mm = 0.0254; break;      // MM_HIENGLISH
        case 6: mm = 25.4 / 1440; break; // MM_TWIPS
        case 7:
        case 8:
            ux = winExtX != 0 ? vpExtX / winExtX : 1;
            uy = winExtY != 0 ? vpExtY / winExtY : 1;
            return;
        default: ux = uy = 1; return;
        }
        ux = mm * pxPerMmX, uy = -mm * pxPerMmY;
    }
    static bool FixedMode(int mode) { return mode >= 2 && mode <= 6; }
    void Map(double x, double y, double& X, double& Y) const
    {
        double px = x * m11 + y * m21 + dx, py = x * m12 + y * m22 + dy;
        if (!direct)
        {
            double ux, uy;
            Units(ux, uy);
            px = (px - winOrgX) * ux + vpOrgX, py = (py - winOrgY) * uy + vpOrgY;
        }
        X = destX + (px - frameX) * sx, Y = destY + (py - frameY) * sy;
    }
    POINT P(double x, double y) const
    {
        double X, Y;
        Map(x, y, X, Y);
        return {DevicePixel(X), DevicePixel(Y)};
    }
    // Destination pixels per logical unit along x and y (lengths: pen widths, font heights).
    double ScaleX() const
    {
        double x0, y0, x1, y1;
        Map(0, 0, x0, y0), Map(1, 0, x1, y1);
        return std::hypot(x1 - x0, y1 - y0);
    }
    double ScaleY() const
    {
        double x0, y0, x1, y1;
        Map(0, 0, x0, y0), Map(0, 1, x1, y1);
        return std::hypot(x1 - x0, y1 - y0);
    }
    // The world transform turns or shears: boxes are drawn as polygons.
    bool Turned() const { return m12 != 0 || m21 != 0; }
    int Width(double w) const
    {
        const double v = w * ScaleX();
        return std::isfinite(v) ? int(std::clamp(v, 1.0, 64.0)) : 1;
    }
};

struct Player
{
    HDC dc;
    Mapper m;
    std::vector<HGDIOBJ> objects;
    HGDIOBJ oldPen, oldBrush;

    explicit Player(HDC d, size_t handles) : dc(d), objects(std::min<size_t>(handles + 1, 65536), nullptr)
    {
        oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    }
    ~Player()
    {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        for (HGDIOBJ o : objects)
            if (o) DeleteObject(o);
    }
    void Put(size_t slot, HGDIOBJ o)
    {
        if (slot >= objects.size())
        {
            DeleteObject(o);
            return;
        }
        if (HGDIOBJ was = objects[slot])
        {
            // A slot reused while its object is selected.
            Deselect(was);
            DeleteObject(was);
        }
        objects[slot] = o;
    }
    // An object about to go that the context has selected gives way to the stock object of its
    // kind; one not selected leaves the context as it is.
    void Deselect(HGDIOBJ o)
    {
        for (UINT kind : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT})
            if (GetCurrentObject(dc, kind) == o)
                SelectObject(dc, GetStockObject(kind == OBJ_PEN     ? BLACK_PEN
                                                : kind == OBJ_BRUSH ? WHITE_BRUSH
                                                                    : SYSTEM_FONT));
    }
    void Select(uint32_t slot)
    {
        if (slot & 0x80000000u)
        {
            if (HGDIOBJ s = GetStockObject(int(slot & 0x7FFFFFFF))) SelectObject(dc, s);
            return;
        }
        if (slot < objects.size() && objects[slot]) SelectObject(dc, objects[slot]);
    }
    void Delete(uint32_t slot)
    {
        if (slot >= objects.size() || !objects[slot]) return;
        Deselect(objects[slot]);
        DeleteObject(objects[slot]);
        objects[slot] = nullptr;
    }
    HPEN Pen(uint32_t style, double width, COLORREF color)
    {
        return CreatePen((style & 15) == PS_NULL ? PS_NULL : PS_SOLID, m.Width(width), color);
    }
    HBRUSH Brush(uint32_t style, COLORREF color)
    {
        HBRUSH b = CreateSolidBrush(color);
        if (style == BS_NULL) b->style = BS_NULL;
        return b;
    }
    // A font from the record's logical-font fields, its height in destination pixels.
    HFONT Font(int height, int weight, bool italic, bool underline, bool strikeOut, const std::string& face)
    {
        LOGFONTA lf{};
        const double scaled = double(height) * m.ScaleY();
        lf.lfHeight = std::isfinite(scaled) ? LONG(std::clamp(scaled, -2000.0, 2000.0)) : 0;
        lf.lfWeight = std::clamp(weight, 0, 1000);
        lf.lfItalic = italic;
        lf.lfUnderline = underline;
        lf.lfStrikeOut = strikeOut;
        snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
        return CreateFontIndirectA(&lf);
    }
    void Text(double x, double y, const std::string& text)
    {
        if (text.empty()) return;
        const POINT p = m.P(x, y);
        TextOutA(dc, p.x, p.y, text.data(), int(text.size()));
    }
    // A block transfer without a source: PATCOPY paints the brush, BLACKNESS and WHITENESS their
    // colours; other operations are skipped.
    void Fill(double x, double y, double w, double h, uint32_t rop)
    {
        constexpr uint32_t kPatCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;
        if (rop != kPatCopy && rop != kBlackness && rop != kWhiteness) return;
        HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ brush = rop == kPatCopy
                            ? nullptr
                            : SelectObject(dc, GetStockObject(rop == kBlackness ? BLACK_BRUSH : WHITE_BRUSH));
        std::vector<POINT> corners;
        BoxOutline(0, x, y, x + w, y + h, corners);
        Polygon(dc, corners.data(), int(corners.size()));
        if (brush) SelectObject(dc, brush);
        SelectObject(dc, pen);
    }
    // A packed DIB (header, colour table, bits) stretched onto the destination rectangle.
    void Dib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, double dx, double dy,
             double dw, double dh, int sx, int sy, int sw, int sh);
    void Box(int kind, double l, double t, double r, double b, double cw = 0, double ch = 0)
    {
        if (inPath || m.Turned())
        {
            // Turned by the world transform, or part of a path: the outline as points.
            std::vector<POINT> outline;
            BoxOutline(kind, l, t, r, b, outline);
            if (inPath)
                AddFigure(outline, true);
            else
                Polygon(dc, outline.data(), int(outline.size()));
            return;
        }
        const POINT a = m.P(l, t), c = m.P(r, b);
        if (kind == 0)
            Rectangle(dc, a.x, a.y, c.x, c.y);
        else if (kind == 1)
            Ellipse(dc, a.x, a.y, c.x, c.y);
        else
        {
            auto corner = [](double v)
            { return std::isfinite(v) ? int(std::clamp(std::round(v), 0.0, 1.0e6)) : 0; };
            RoundRect(dc, a.x, a.y, c.x, c.y, corner(cw * m.ScaleX()), corner(ch * m.ScaleY()));
        }
    }
    // A rectangle's corners, or an ellipse's outline at 64 points (round rectangles as rectangles).
    void BoxOutline(int kind, double l, double t, double r, double b, std::vector<POINT>& out) const
    {
        out.clear();
        if (kind == 1)
            for (int i = 0; i < 64; ++i)
            {
                const double a = i * (2 * 3.14159265358979323846 / 64);
                out.push_back(
                    m.P((l + r) / 2 + (r - l) / 2 * std::cos(a), (t + b) / 2 + (b - t) / 2 * std::sin(a)));
            }
        else
            out = {m.P(l, t), m.P(r, t), m.P(r, b), m.P(l, b)};
    }

    // The current position in destination pixels, for the "...TO" records and paths.
    POINT current{0, 0};
    void MoveTo(POINT p)
    {
        current = p;
        if (inPath)
            figures.push_back({{p}, false});
        else
            MoveToEx(dc, p.x, p.y, nullptr);
    }
    void LineTo(POINT p)
    {
        if (inPath)
        {
            if (figures.empty()) figures.push_back({{current}, false});
            figures.back().points.push_back(p);
        }
        else
            ::LineTo(dc, p.x, p.y);
        current = p;
    }
    // Cubic Bezier segments from the current position through each three control points
    // (flattened into 16 lines each, in destination pixels).
    void BezierTo(const std::vector<std::pair<double, double>>& controls)
    {
        double x0 = current.x, y0 = current.y;
        std::vector<POINT> line{current};
        for (size_t i = 0; i + 2 < controls.size(); i += 3)
        {
            const auto& [x1, y1] = controls[i];
            const auto& [x2, y2] = controls[i + 1];
            const auto& [x3, y3] = controls[i + 2];
            for (int k = 1; k <= 16; ++k)
            {
                const double u = k / 16.0, v = 1 - u;
                const double x = v * v * v * x0 + 3 * v * v * u * x1 + 3 * v * u * u * x2 + u * u * u * x3;
                const double y = v * v * v * y0 + 3 * v * v * u * y1 + 3 * v * u * u * y2 + u * u * u * y3;
                line.push_back({DevicePixel(x), DevicePixel(y)});
            }
            x0 = x3, y0 = y3;
        }
        if (inPath)
        {
            if (figures.empty()) figures.push_back({{current}, false});
            figures.back().points.insert(figures.back().points.end(), line.begin() + 1, line.end());
        }
        else
            Polyline(dc, line.data(), int(line.size()));
        current = line.back();
        if (!inPath) MoveToEx(dc, current.x, current.y, nullptr);
    }

    // Paths: figures recorded between BEGINPATH and ENDPATH, then filled and/or stroked.
    struct Figure
    {
        std::vector<POINT> points;
        bool closed;
    };
    bool inPath = false;
    std::vector<Figure> figures;
    void AddFigure(const std::vector<POINT>& points, bool closed)
    {
        if (points.empty()) return;
        figures.push_back({points, closed});
        current = points.front();
    }
    void DrawPath(bool fill, bool stroke)
    {
        if (fill)
        {
            std::vector<POINT> all;
            std::vector<INT> counts;
            for (const Figure& f : figures)
                if (f.points.size() >= 2)
                {
                    all.insert(all.end(), f.points.begin(), f.points.end());
                    counts.push_back(INT(f.points.size()));
                }
            if (!counts.empty())
            {
                HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
                PolyPolygon(dc, all.data(), counts.data(), int(counts.size()));
                SelectObject(dc, pen);
            }
        }
        if (stroke)
            for (Figure& f : figures)
            {
                if (f.closed && f.points.size() > 2) f.points.push_back(f.points.front());
                if (f.points.size() >= 2) Polyline(dc, f.points.data(), int(f.points.size()));
            }
        figures.clear();
    }
};

// UTF-16 text of a record as Windows-1252 bytes (what our fonts draw); others become '?'.
std::string Narrow16(const uint8_t* p, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t c = pl_Le16(p + 2 * i);
        if (c == 0) break;
        out.push_back(c < 256 ? char(c) : '?');
    }
    return out;
}

void Player::Dib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, double dx,
                 double dy, double dw, double dh, int sx, int sy, int sw, int sh)
{
    if (infoSize < 40 || pl_Le32(info) < 40 || pl_Le32(info) > infoSize) return;
    const int32_t w = I32(info + 4), hRaw = I32(info + 8);
    const int bpp = pl_Le16(info + 14);
    const uint32_t compression = pl_Le32(info + 16);
    if (w <= 0 || w > kMaxPicture || hRaw == 0 || hRaw < -kMaxPicture || hRaw > kMaxPicture ||
        compression != 0)
        return;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return;
    const int h = std::abs(hRaw);
    const bool bottomUp = hRaw > 0;
    const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
    uint32_t used = pl_Le32(info + 32);
    const uint32_t tableMax = bpp <= 8 ? (1u << bpp) : 0;
    if (bpp <= 8 && (used == 0 || used > tableMax)) used = tableMax;
    const uint32_t headerSize = pl_Le32(info);
    const size_t tableEnd = headerSize + size_t(bpp <= 8 ? used : 0) * 4;
    if (tableEnd > infoSize) return;
    const uint8_t* table = info + headerSize;
    if (bits == info) // a packed DIB: the bits follow the colour table
    {
        bits = info + tableEnd;
        bitsSize = infoSize - tableEnd;
    }
    if (stride * size_t(h) > bitsSize) return;
    if (bottomUp) // the source rectangle is measured from the bottom row
    {
        const int64_t flipped = int64_t(h) - sy - sh;
        if (flipped < -kMaxPicture || flipped > kMaxPicture) return;
        sy = int(flipped);
    }

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!mem || !bmp || !pixels)
    {
        if (bmp) DeleteObject(bmp);
        if (mem) DeleteDC(mem);
        return;
    }
    auto* out = static_cast<uint32_t*>(pixels);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = bits + stride * size_t(bottomUp ? h - 1 - y : y);
        for (int x = 0; x < w; ++x)
        {
            uint32_t c = 0;
            if (bpp == 32)
                c = pl_Le32(row + 4 * size_t(x)) & 0xFFFFFF;
            else if (bpp == 24)
                c = uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
            else
            {
                const int perByte = 8 / bpp;
                const uint32_t index =
                    (row[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & ((1u << bpp) - 1);
                if (index < used) c = pl_Le32(table + 4 * size_t(index)) & 0xFFFFFF;
            }
            out[size_t(y) * w + x] = c; // blue, green, red; GDI leaves the fourth byte 0
        }
    }
    HGDIOBJ old = SelectObject(mem, bmp);
    const POINT a = m.P(dx, dy), b = m.P(dx + dw, dy + dh);
    StretchBlt(dc, a.x, a.y, b.x - a.x, b.y - a.y, mem, sx, sy, sw, sh, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

// Polygons (filled as one shape) or polylines, of the points in pts by counts; recorded as
// figures inside a path.
void PlayPolys(Player& pl, const std::vector<POINT>& pts, const std::vector<INT>& counts, bool polygon)
{
    if (pl.inPath)
    {
        size_t at = 0;
        for (INT c : counts)
        {
            pl.AddFigure(std::vector<POINT>(pts.begin() + long(at), pts.begin() + long(at + size_t(c))),
                         polygon);
            at += size_t(c);
        }
        if (!polygon && !pts.empty()) pl.current = pts.back();
        return;
    }
    if (polygon)
    {
        PolyPolygon(pl.dc, pts.data(), counts.data(), int(counts.size()));
        return;
    }
    size_t at = 0;
    for (INT c : counts)
    {
        Polyline(pl.dc, pts.data() + at, c);
        at += size_t(c);
    }
}

// n points of a record (16-bit or 32-bit pairs, checked by the caller) in destination pixels.
void EmfPoints(const Player& pl, const uint8_t* at, uint64_t n, bool small, std::vector<POINT>& out)
{
    out.clear();
    for (uint64_t i = 0; i < n; ++i)
    {
        const uint8_t* q = at + i * (small ? 4 : 8);
        out.push_back(small ? pl.m.P(I16(q), I16(q + 2)) : pl.m.P(I32(q), I32(q + 4)));
    }
}

// MODIFYWORLDTRANSFORM and SETWORLDTRANSFORM: the record's matrix set, reset or multiplied in.
void EmfWorldTransform(Mapper& m, uint32_t type, const uint8_t* r)
{
    float f[6];
    for (int i = 0; i < 6; ++i)
    {
        f[i] = pl_BitsFloat(pl_Le32(r + 8 + 4 * i));
        if (!std::isfinite(f[i])) f[i] = i == 0 || i == 3 ? 1.0f : 0.0f;
    }
    const uint32_t how = type == U_EMR_SETWORLDTRANSFORM ? kMwtSet : pl_Le32(r + 32);
    if (how == U_MWT_IDENTITY)
        m.m11 = m.m22 = 1, m.m12 = m.m21 = m.dx = m.dy = 0;
    else if (how == kMwtSet)
        m.m11 = f[0], m.m12 = f[1], m.m21 = f[2], m.m22 = f[3], m.dx = f[4], m.dy = f[5];
    else if (how == U_MWT_LEFTMULTIPLY || how == U_MWT_RIGHTMULTIPLY)
    {
        // Row-vector transforms: left multiply applies the record's first.
        const double a[6] = {f[0], f[1], f[2], f[3], f[4], f[5]};
        const double c[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
        const double* first = how == U_MWT_LEFTMULTIPLY ? a : c;
        const double* then = how == U_MWT_LEFTMULTIPLY ? c : a;
        m.m11 = first[0] * then[0] + first[1] * then[2];
        m.m12 = first[0] * then[1] + first[1] * then[3];
        m.m21 = first[2] * then[0] + first[3] * then[2];
        m.m22 = first[2] * then[1] + first[3] * then[3];
        m.dx = first[4] * then[0] + first[5] * then[2] + then[4];
        m.dy = first[4] * then[1] + first[5] * then[3] + then[5];
    }
}

void EmfCloseFigure(Player& pl)
{
    if (pl.inPath && !pl.figures.empty())
    {
        pl.figures.back().closed = true;
        pl.current = pl.figures.back().points.front();
    }
}

// POLYBEZIER, POLYBEZIERTO and POLYLINETO, in 32- or 16-bit points.
void EmfBezierOrLineTo(Player& pl, uint32_t type, const uint8_t* r, uint32_t size)
{
    if (size < 28) return;
    const bool small =
        type == U_EMR_POLYBEZIER16 || type == U_EMR_POLYBEZIERTO16 || type == U_EMR_POLYLINETO16;
    const uint64_t n = pl_Le32(r + 24), each = small ? 4 : 8;
    if (n == 0 || 28 + n * each > size) return;
    std::vector<std::pair<double, double>> device;
    for (uint64_t i = 0; i < n; ++i)
    {
        const uint8_t* q = r + 28 + i * each;
        double X, Y;
        pl.m.Map(small ? I16(q) : I32(q), small ? I16(q + 2) : I32(q + 4), X, Y);
        device.emplace_back(X, Y);
    }
    auto point = [](const std::pair<double, double>& d) {
        return POINT{DevicePixel(d.first), DevicePixel(d.second)};
    };
    if (type == U_EMR_POLYLINETO || type == U_EMR_POLYLINETO16)
    {
        for (const auto& d : device)
            pl.LineTo(point(d));
        return;
    }
    const bool from = type == U_EMR_POLYBEZIERTO || type == U_EMR_POLYBEZIERTO16;
    if (from)
    {
        pl.BezierTo(device);
        return;
    }
    // POLYBEZIER starts at its first point and leaves the current position alone.
    const POINT kept = pl.current;
    const bool figure = pl.inPath;
    if (figure) pl.figures.push_back({{point(device[0])}, false});
    pl.current = point(device[0]);
    device.erase(device.begin());
    pl.BezierTo(device);
    if (!figure) pl.current = kept, MoveToEx(pl.dc, kept.x, kept.y, nullptr);
}

// POLYPOLYGON and POLYPOLYLINE: the counts, then the points of every part.
void EmfPolyPoly(Player& pl, uint32_t type, const uint8_t* r, uint32_t size, std::vector<POINT>& pts)
{
    if (size < 32) return;
    const bool small = type == U_EMR_POLYPOLYGON16 || type == U_EMR_POLYPOLYLINE16;
    const bool polygon = type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16;
    const uint64_t polys = pl_Le32(r + 24), n = pl_Le32(r + 28), each = small ? 4 : 8;
    if (polys == 0 || polys > 65536 || 32 + polys * 4 > size || n > (size - 32 - polys * 4) / each) return;
    std::vector<INT> counts;
    uint64_t total = 0;
    for (uint64_t k = 0; k < polys; ++k)
    {
        const uint32_t c = pl_Le32(r + 32 + 4 * k);
        total += c;
        counts.push_back(INT(std::min<uint32_t>(c, 1u << 20)));
    }
    if (total != n) return;
    EmfPoints(pl, r + 32 + polys * 4, n, small, pts);
    PlayPolys(pl, pts, counts, polygon);
}

// POLYGON and POLYLINE in 32- or 16-bit points.
void EmfPoly(Player& pl, uint32_t type, const uint8_t* r, uint32_t size, std::vector<POINT>& pts)
{
    if (size < 28) return;
    const bool small = type == U_EMR_POLYGON16 || type == U_EMR_POLYLINE16;
    const uint64_t n = pl_Le32(r + 24), each = small ? 4 : 8;
    if (n == 0 || 28 + n * each > size) return;
    EmfPoints(pl, r + 28, n, small, pts);
    const INT count = INT(pts.size());
    PlayPolys(pl, pts, {count}, type == U_EMR_POLYGON || type == U_EMR_POLYGON16);
}

void EmfText(Player& pl, uint32_t type, const uint8_t* r, uint32_t size)
{
    if (size < 76) return;
    const uint32_t count = pl_Le32(r + 44), at = pl_Le32(r + 48);
    const size_t bytes = size_t(count) * (type == U_EMR_EXTTEXTOUTW ? 2 : 1);
    if (count == 0 || count > 8192 || at > size || bytes > size - at) return;
    const std::string text = type == U_EMR_EXTTEXTOUTW
                                 ? Narrow16(r + at, count)
                                 : std::string(reinterpret_cast<const char*>(r + at), count);
    pl.Text(I32(r + 36), I32(r + 40), text);
}

// Whether the bitmap header and bits a record names lie inside it.
bool BitmapInside(uint32_t size, uint32_t offInfo, uint32_t infoSize, uint32_t offBits, uint32_t bitsSize)
{
    return offInfo <= size && infoSize <= size - offInfo && offBits <= size && bitsSize <= size - offBits;
}

void EmfStretchDib(Player& pl, const uint8_t* r, uint32_t size)
{
    if (size < 80) return;
    const uint32_t offInfo = pl_Le32(r + 48), infoSize = pl_Le32(r + 52), offBits = pl_Le32(r + 56),
                   bitsSize = pl_Le32(r + 60);
    if (!BitmapInside(size, offInfo, infoSize, offBits, bitsSize)) return;
    pl.Dib(r + offInfo, infoSize, r + offBits, bitsSize, I32(r + 24), I32(r + 28), I32(r + 72), I32(r + 76),
           I32(r + 32), I32(r + 36), I32(r + 40), I32(r + 44));
}

// BITBLT and STRETCHBLT: a bitmap, or without one the pattern over the rectangle.
void EmfBlt(Player& pl, uint32_t type, const uint8_t* r, uint32_t size)
{
    if (size < (type == U_EMR_BITBLT ? 100u : 108u)) return;
    const int32_t x = I32(r + 24), y = I32(r + 28), w = I32(r + 32), h = I32(r + 36);
    const uint32_t rop = pl_Le32(r + 40);
    const uint32_t offInfo = pl_Le32(r + 84), infoSize = pl_Le32(r + 88), offBits = pl_Le32(r + 92),
                   bitsSize = pl_Le32(r + 96);
    if (infoSize == 0)
    {
        // No source: the pattern (the brush), black or white over the rectangle.
        pl.Fill(x, y, w, h, rop);
        return;
    }
    if (!BitmapInside(size, offInfo, infoSize, offBits, bitsSize)) return;
    const int32_t sw = type == U_EMR_BITBLT ? w : I32(r + 100), sh = type == U_EMR_BITBLT ? h : I32(r + 104);
    pl.Dib(r + offInfo, infoSize, r + offBits, bitsSize, x, y, w, h, I32(r + 44), I32(r + 48), sw, sh);
}

void PlayEmf(Player& pl, const std::vector<uint8_t>& b)
{
    pl_ByteCursor in(b.data(), b.size());
    std::vector<POINT> pts;
    while (in.need(8))
    {
        const uint8_t* r = in.here();
        const uint32_t type = pl_Le32(r), size = pl_Le32(r + 4);
        if (size < 8 || size % 4 || !in.skip(size)) break;
        // Only the record types libuemf knows are checked (and played); the others are skipped.
        if (type < U_EMR_MIN || type > U_EMR_MAX || !U_emf_record_safe(reinterpret_cast<const char*>(r)))
            continue;
        auto need = [&](uint32_t n) { return size >= n; };
        switch (type)
        {
        case U_EMR_EOF: return;
        case U_EMR_SETMAPMODE:
            if (need(12) && pl_Le32(r + 8) >= U_MM_MIN && pl_Le32(r + 8) <= U_MM_MAX)
                pl.m.mode = int(pl_Le32(r + 8));
            break;
        case U_EMR_SETWORLDTRANSFORM:
        case U_EMR_MODIFYWORLDTRANSFORM:
            if (need(type == U_EMR_SETWORLDTRANSFORM ? 32 : 36)) EmfWorldTransform(pl.m, type, r);
            break;
        case U_EMR_BEGINPATH: pl.inPath = true, pl.figures.clear(); break;
        case U_EMR_ENDPATH: pl.inPath = false; break;
        case U_EMR_ABORTPATH: pl.inPath = false, pl.figures.clear(); break;
        case U_EMR_CLOSEFIGURE: EmfCloseFigure(pl); break;
        case U_EMR_FILLPATH:
        case U_EMR_STROKEPATH:
        case U_EMR_STROKEANDFILLPATH:
            if (!pl.inPath) pl.DrawPath(type != U_EMR_STROKEPATH, type != U_EMR_FILLPATH);
            break;
        case U_EMR_POLYBEZIER:
        case U_EMR_POLYBEZIERTO:
        case U_EMR_POLYLINETO:
        case U_EMR_POLYBEZIER16:
        case U_EMR_POLYBEZIERTO16:
        case U_EMR_POLYLINETO16: EmfBezierOrLineTo(pl, type, r, size); break;
        case U_EMR_POLYPOLYGON:
        case U_EMR_POLYPOLYGON16:
        case U_EMR_POLYPOLYLINE:
        case U_EMR_POLYPOLYLINE16: EmfPolyPoly(pl, type, r, size, pts); break;
        case U_EMR_SETWINDOWEXTEX:
            if (need(16)) pl.m.winExtX = I32(r + 8), pl.m.winExtY = I32(r + 12);
            break;
        case U_EMR_SETWINDOWORGEX:
            if (need(16)) pl.m.winOrgX = I32(r + 8), pl.m.winOrgY = I32(r + 12);
            break;
        case U_EMR_SETVIEWPORTEXTEX:
            if (need(16)) pl.m.vpExtX = I32(r + 8), pl.m.vpExtY = I32(r + 12);
            break;
        case U_EMR_SETVIEWPORTORGEX:
            if (need(16)) pl.m.vpOrgX = I32(r + 8), pl.m.vpOrgY = I32(r + 12);
            break;
        case U_EMR_SETPOLYFILLMODE:
            if (need(12)) SetPolyFillMode(pl.dc, int(pl_Le32(r + 8)));
            break;
        case U_EMR_SETBKMODE:
            if (need(12)) SetBkMode(pl.dc, int(pl_Le32(r + 8)));
            break;
        case U_EMR_SETTEXTCOLOR:
            if (need(12)) SetTextColor(pl.dc, pl_Le32(r + 8));
            break;
        case U_EMR_SETBKCOLOR:
            if (need(12)) SetBkColor(pl.dc, pl_Le32(r + 8));
            break;
        case U_EMR_CREATEPEN:
            if (need(28)) pl.Put(pl_Le32(r + 8), pl.Pen(pl_Le32(r + 12), I32(r + 16), pl_Le32(r + 24)));
            break;
        case U_EMR_CREATEBRUSHINDIRECT:
            if (need(24)) pl.Put(pl_Le32(r + 8), pl.Brush(pl_Le32(r + 12), pl_Le32(r + 16)));
            break;
        case U_EMR_SELECTOBJECT:
            if (need(12)) pl.Select(pl_Le32(r + 8));
            break;
        case U_EMR_DELETEOBJECT:
            if (need(12)) pl.Delete(pl_Le32(r + 8));
            break;
        case U_EMR_MOVETOEX:
            if (need(16)) pl.MoveTo(pl.m.P(I32(r + 8), I32(r + 12)));
            break;
        case U_EMR_LINETO:
            if (need(16)) pl.LineTo(pl.m.P(I32(r + 8), I32(r + 12)));
            break;
        case U_EMR_RECTANGLE:
        case U_EMR_ELLIPSE:
            if (need(24))
                pl.Box(type == U_EMR_RECTANGLE ? 0 : 1, I32(r + 8), I32(r + 12), I32(r + 16), I32(r + 20));
            break;
        case U_EMR_ROUNDRECT:
            if (need(32))
                pl.Box(2, I32(r + 8), I32(r + 12), I32(r + 16), I32(r + 20), I32(r + 24), I32(r + 28));
            break;
        case U_EMR_POLYGON:
        case U_EMR_POLYLINE:
        case U_EMR_POLYGON16:
        case U_EMR_POLYLINE16: EmfPoly(pl, type, r, size, pts); break;
        case U_EMR_SETTEXTALIGN:
            if (need(12)) SetTextAlign(pl.dc, pl_Le32(r + 8));
            break;
        case U_EMR_EXTCREATEFONTINDIRECTW:
            if (need(104))
                pl.Put(pl_Le32(r + 8), pl.Font(I32(r + 12), I32(r + 28), r[32] != 0, r[33] != 0, r[34] != 0,
                                               Narrow16(r + 40, 32)));
            break;
        case U_EMR_EXTTEXTOUTA:
        case U_EMR_EXTTEXTOUTW: EmfText(pl, type, r, size); break;
        case U_EMR_STRETCHDIBITS: EmfStretchDib(pl, r, size); break;
        case U_EMR_BITBLT:
        case U_EMR_STRETCHBLT: EmfBlt(pl, type, r, size); break;
        default: break; // unknown or unsupported: skipped
        }
    }
}

void PlayWmf(Player& pl, const std::vector<uint8_t>& b)
{
    pl_ByteCursor in(b.data(), b.size());
    std::vector<POINT> pts;
    auto freeSlot = [&]()
    {
        for (size_t i = 0; i < pl.objects.size(); ++i)
            if (!pl.objects[i]) return i;
        return pl.objects.size();
    };
    while (in.need(6))
    {
        const uint8_t* r = in.here();
        const uint64_t size = uint64_t(pl_Le32(r)) * 2;
        const uint16_t fn = pl_Le16(r + 4);
        if (size < 6 || !in.skip(size)) break;
        const uint8_t* p = r + 6;
        const uint64_t words = (size - 6) / 2;
        auto w = [&](uint64_t i) { return I16(p + 2 * i); };
        switch (fn)
        {
        case 0x0000: return;
        case 0x0106:
            if (words >= 1) SetPolyFillMode(pl.dc, w(0));
            break;
        case 0x0103: // SETMAPMODE (the window-mapped picture keeps its window on the target)
            if (words >= 1 && w(0) >= 1 && w(0) <= 8) pl.m.mode = w(0);
            break;
        case 0x020B:
            if (words >= 2) pl.m.winOrgY = w(0), pl.m.winOrgX = w(1);
            break;
        case 0x020C:
            if (words >= 2) pl.m.winExtY = w(0), pl.m.winExtX = w(1);
            break;
        case 0x020D: // SETVIEWPORTORG, in reference-device pixels
            if (words >= 2) pl.m.vpOrgY = w(0), pl.m.vpOrgX = w(1);
            break;
        case 0x02FA: // CREATEPENINDIRECT: style, width (x, y), colour
            if (words >= 5) pl.Put(freeSlot(), pl.Pen(pl_Le16(p), w(1), pl_Le32(p + 6)));
            break;
        case 0x02FC: // CREATEBRUSHINDIRECT: style, colour, hatch
            if (words >= 3) pl.Put(freeSlot(), pl.Brush(pl_Le16(p), pl_Le32(p + 2)));
            break;
        case 0x012D:
            if (words >= 1) pl.Select(pl_Le16(p));
            break;
        case 0x01F0:
            if (words >= 1) pl.Delete(pl_Le16(p));
            break;
        case 0x0214:
        case 0x0213:
            if (words >= 2)
            {
                const POINT q = pl.m.P(w(1), w(0));
                if (fn == 0x0214)
                    MoveToEx(pl.dc, q.x, q.y, nullptr);
                else
                    LineTo(pl.dc, q.x, q.y);
            }
            break;
        case 0x041B:
        case 0x0418:
            if (words >= 4) pl.Box(fn == 0x041B ? 0 : 1, w(3), w(2), w(1), w(0));
            break;
        case 0x061C:
            if (words >= 6) pl.Box(2, w(5), w(4), w(3), w(2), w(1), w(0));
            break;
        case 0x0324:
        case 0x0325:
        {
            if (words < 1) break;
            const uint64_t n = uint64_t(pl_Le16(p));
            if (n == 0 || 1 + 2 * n > words) break;
            pts.clear();
            for (uint64_t i = 0; i < n; ++i)
                pts.push_back(pl.m.P(w(1 + 2 * i), w(2 + 2 * i)));
            if (fn == 0x0324)
                Polygon(pl.dc, pts.data(), int(pts.size()));
            else
                Polyline(pl.dc, pts.data(), int(pts.size()));
            break;
        }
        case 0x0538: // POLYPOLYGON: count, the polygons' point counts, the points
        {
            if (words < 1) break;
            const uint64_t polys = pl_Le16(p);
            if (polys == 0 || 1 + polys > words) break;
            std::vector<INT> counts;
            uint64_t total = 0;
            for (uint64_t k = 0; k < polys; ++k)
                total += pl_Le16(p + 2 + 2 * k), counts.push_back(INT(pl_Le16(p + 2 + 2 * k)));
            if (1 + polys + 2 * total > words) break;
            pts.clear();
            for (uint64_t i = 0; i < total; ++i)
                pts.push_back(pl.m.P(w(1 + polys + 2 * i), w(2 + polys + 2 * i)));
            PlayPolys(pl, pts, counts, true);
            break;
        }
        case 0x0209: // SETTEXTCOLOR
            if (words >= 2) SetTextColor(pl.dc, pl_Le32(p));
            break;
        case 0x0102: // SETBKMODE
            if (words >= 1) SetBkMode(pl.dc, w(0));
            break;
        case 0x012E: // SETTEXTALIGN
            if (words >= 1) SetTextAlign(pl.dc, pl_Le16(p));
            break;
        case 0x02FB: // CREATEFONTINDIRECT: height, width, escapement, orientation, weight, flags, face
            if (words >= 9)
            {
                const size_t faceBytes = std::min<size_t>(32, size_t(words) * 2 - 18);
                std::string face(reinterpret_cast<const char*>(p + 18), faceBytes);
                face = face.c_str();
                pl.Put(freeSlot(), pl.Font(w(0), w(4), p[10] != 0, p[11] != 0, p[12] != 0, face));
            }
            break;
        case 0x0521: // TEXTOUT: count, text (padded), y, x
            if (words >= 1)
            {
                const uint64_t count = pl_Le16(p), padded = (count + 1) / 2;
                if (count == 0 || 1 + padded + 2 > words) break;
                const uint8_t* text = p + 2;
                pl.Text(w(1 + padded + 1), w(1 + padded),
                        std::string(reinterpret_cast<const char*>(text), count));
            }
            break;
        case 0x0A32: // EXTTEXTOUT: y, x, count, options, [rectangle], text
            if (words >= 4)
            {
                const uint64_t count = pl_Le16(p + 4);
                const uint16_t options = pl_Le16(p + 6);
                const uint64_t start = 4 + ((options & 0x0006) ? 4 : 0);
                if (count == 0 || start + (count + 1) / 2 > words) break;
                pl.Text(w(1), w(0), std::string(reinterpret_cast<const char*>(p + 2 * start), count));
            }
            break;
        case 0x0F43: // STRETCHDIB: rop, usage, source h, w, y, x, destination h, w, y, x, DIB
            if (words >= 11 + 20)
                pl.Dib(p + 22, size_t(words) * 2 - 22, p + 22, size_t(words) * 2 - 22, w(10), w(9), w(8),
                       w(7), w(6), w(5), w(4), w(3));
            break;
        default: break;
        }
    }
}
// The window origin and extent that a WMF's leading window records set: the scan ends at the end
// record, or at the first other record once an extent is known.
void ScanWmfWindow(const std::vector<uint8_t>& b, double& orgX, double& orgY, double& extX, double& extY)
{
    pl_ByteCursor in(b.data(), b.size());
    while (in.need(6))
    {
        const uint8_t* r = in.here();
        const uint64_t n = uint64_t(pl_Le32(r)) * 2;
        const uint16_t fn = pl_Le16(r + 4);
        if (n < 6 || !in.skip(n)) break;
        if (fn == 0 || (extX != 0 && fn != 0x020B && fn != 0x020C)) break;
        if (n >= 10 && fn == 0x020B) orgY = I16(r + 6), orgX = I16(r + 8);
        if (n >= 10 && fn == 0x020C) extY = I16(r + 6), extX = I16(r + 8);
    }
}

// Whether a WMF record draws or places the pen: the state a picture starts from is the one in
// force at the first such record.
bool WmfDraws(uint16_t fn)
{
    switch (fn)
    {
    case 0x0213: // LINETO
    case 0x0214: // MOVETO
    case 0x0418: // ELLIPSE
    case 0x0419: // FLOODFILL
    case 0x041B: // RECTANGLE
    case 0x041F: // SETPIXEL
    case 0x0521: // TEXTOUT
    case 0x0548: // EXTFLOODFILL
    case 0x061C: // ROUNDRECT
    case 0x0817: // ARC
    case 0x081A: // PIE
    case 0x0830: // CHORD
    case 0x0324: // POLYGON
    case 0x0325: // POLYLINE
    case 0x0538: // POLYPOLYGON
    case 0x0922: // BITBLT
    case 0x0940: // DIBBITBLT
    case 0x0A32: // EXTTEXTOUT
    case 0x0B23: // STRETCHBLT
    case 0x0B41: // DIBSTRETCHBLT
    case 0x0F43: // STRETCHDIB
        return true;
    default: return false;
    }
}

// The mapping mode, window origin and viewport origin that a WMF sets before it first draws.
struct WmfStart
{
    int mode = 1;
    double winOrgX = 0, winOrgY = 0, vpOrgX = 0, vpOrgY = 0;
};
WmfStart ScanWmfStart(const std::vector<uint8_t>& b)
{
    WmfStart s;
    pl_ByteCursor in(b.data(), b.size());
    while (in.need(6))
    {
        const uint8_t* r = in.here();
        const uint64_t n = uint64_t(pl_Le32(r)) * 2;
        const uint16_t fn = pl_Le16(r + 4);
        if (n < 6 || !in.skip(n) || fn == 0 || WmfDraws(fn)) break;
        if (n >= 8 && fn == 0x0103 && I16(r + 6) >= 1 && I16(r + 6) <= 8) s.mode = I16(r + 6);
        if (n >= 10 && fn == 0x020B) s.winOrgY = I16(r + 6), s.winOrgX = I16(r + 8);
        if (n >= 10 && fn == 0x020D) s.vpOrgY = I16(r + 6), s.vpOrgX = I16(r + 8);
    }
    return s;
}

// The box around the points that a WMF's drawing records name (lines, shapes, polygons, text
// positions), for a file that sets no window extent.
void ScanWmfBounds(const std::vector<uint8_t>& b, double& orgX, double& orgY, double& extX, double& extY)
{
    double l = 1e9, t = 1e9, r = -1e9, bo = -1e9;
    auto add = [&](double x, double y)
    { l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), bo = std::max(bo, y); };
    pl_ByteCursor in(b.data(), b.size());
    while (in.need(6))
    {
        const uint8_t* rec = in.here();
        const uint64_t n = uint64_t(pl_Le32(rec)) * 2;
        const uint16_t fn = pl_Le16(rec + 4);
        if (n < 6 || !in.skip(n) || fn == 0) break;
        const uint8_t* p = rec + 6;
        const uint64_t words = (n - 6) / 2;
        auto w = [&](uint64_t i) { return double(I16(p + 2 * i)); };
        if ((fn == 0x0213 || fn == 0x0214 || fn == 0x0521 || fn == 0x0A32) && words >= 2)
        {
            if (fn == 0x0521) // TEXTOUT: count, text, y, x
            {
                const uint64_t pad = (uint64_t(pl_Le16(p)) + 1) / 2;
                if (1 + pad + 2 <= words) add(w(2 + pad), w(1 + pad));
            }
            else
                add(w(1), w(0));
        }
        else if ((fn == 0x041B || fn == 0x0418) && words >= 4)
            add(w(3), w(2)), add(w(1), w(0));
        else if (fn == 0x061C && words >= 6)
            add(w(5), w(4)), add(w(3), w(2));
        else if ((fn == 0x0324 || fn == 0x0325 || fn == 0x0538) && words >= 1)
        {
            uint64_t first = 1, count = pl_Le16(p);
            if (fn == 0x0538)
            {
                const uint64_t polys = count;
                count = 0, first = 1 + polys;
                for (uint64_t k = 0; k < polys && 1 + k < words; ++k)
                    count += pl_Le16(p + 2 + 2 * k);
            }
            for (uint64_t i = 0; i < count && first + 2 * i + 1 < words; ++i)
                add(w(first + 2 * i), w(first + 2 * i + 1));
        }
    }
    if (r < l || bo < t) return;
    orgX = l, orgY = t, extX = std::max(1.0, r - l), extY = std::max(1.0, bo - t);
}
} // namespace

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (!data || size < 88 || pl_Le32(data) != U_EMR_HEADER || pl_Le32(data + 40) != U_ENHMETA_SIGNATURE)
    {
        pl_Log("GDI: the bytes are not an enhanced metafile");
        return nullptr;
    }
    const uint32_t headerSize = pl_Le32(data + 4);
    if (headerSize < 88 || headerSize > size || !U_emf_record_safe(reinterpret_cast<const char*>(data)))
    {
        pl_Log("GDI: the enhanced metafile's header is damaged");
        return nullptr;
    }
    size_t at = 0;
    if (!ChainIsWhole(data, size, false, at) || pl_Le32(data + 48) > size)
        pl_Log("GDI: the enhanced metafile is cut short or damaged at byte %zu of %u (it states %u); "
               "the records before are played",
               at, size, pl_Le32(data + 48));
    auto* mf = new HENHMETAFILE__;
    mf->bytes.assign(data, data + size);
    ENHMETAHEADER& h = mf->header;
    h.iType = 1;
    h.nSize = headerSize;
    h.rclBounds = {I32(data + 8), I32(data + 12), I32(data + 16), I32(data + 20)};
    h.rclFrame = {I32(data + 24), I32(data + 28), I32(data + 32), I32(data + 36)};
    h.dSignature = pl_Le32(data + 40);
    h.nVersion = pl_Le32(data + 44);
    h.nBytes = pl_Le32(data + 48);
    h.nRecords = pl_Le32(data + 52);
    h.nHandles = pl_Le16(data + 56);
    h.szlDevice = {I32(data + 72), I32(data + 76)};
    h.szlMillimeters = {I32(data + 80), I32(data + 84)};
    if (h.szlDevice.cx <= 0 || h.szlDevice.cy <= 0 || h.szlMillimeters.cx <= 0 || h.szlMillimeters.cy <= 0)
        h.szlDevice = {1920, 1440}, h.szlMillimeters = {508, 381};
    return mf;
}

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC, const void* metaFilePict)
{
    // A placeable header first: its key, a handle, the picture's box in logical units and the
    // logical units per inch, a reserved word and a checksum.
    bool placeable = false;
    double boxL = 0, boxT = 0, boxR = 0, boxB = 0, perInch = 0;
    if (data && size >= 22 && pl_Le32(data) == 0x9AC6CDD7u)
    {
        boxL = I16(data + 6), boxT = I16(data + 8), boxR = I16(data + 10), boxB = I16(data + 12);
        perInch = pl_Le16(data + 14);
        placeable = perInch > 0 && boxR != boxL && boxB != boxT;
        data += 22, size -= 22;
    }
    // The 18-byte header: type 1 or 2, header size 9 words.
    if (!data || size < 18 || (pl_Le16(data) != 1 && pl_Le16(data) != 2) || pl_Le16(data + 2) != 9)
    {
        pl_Log("GDI: the bytes are not a Windows metafile");
        return nullptr;
    }
    size_t at = 0;
    const uint64_t stated = uint64_t(pl_Le32(data + 6)) * 2; // the file's size in words
    if (!ChainIsWhole(data + 18, size - 18, true, at) || stated > size)
        pl_Log("GDI: the Windows metafile is cut short or damaged at byte %zu of %u (it states %llu); "
               "the records before are played",
               at + 18, size, (unsigned long long)stated);
    auto* mf = new HENHMETAFILE__;
    mf->wmf = true;
    mf->bytes.assign(data + 18, data + size);
    double orgX = 0, orgY = 0, extX = 0, extY = 0;
    const WmfStart start = ScanWmfStart(mf->bytes);
    if (Mapper::FixedMode(start.mode))
    {
        // A fixed mode (y up, fixed units; the window extent means nothing): the placeable box,
        // else the box around what the records draw, mapped to pixels of the reference device.
        ScanWmfBounds(mf->bytes, orgX, orgY, extX, extY);
        if (placeable)
        {
            // Writers give the box in y-up units or as a top-down size (0 .. height): of the two,
            // the one that holds more of the drawing.
            const double l = std::min(boxL, boxR), w = std::fabs(boxR - boxL);
            const double t = std::min(boxT, boxB), h = std::fabs(boxB - boxT);
            auto covered = [&](double top)
            {
                const double cw = std::min(l + w, orgX + extX) - std::max(l, orgX);
                const double ch = std::min(top + h, orgY + extY) - std::max(top, orgY);
                return cw > 0 && ch > 0 ? cw * ch : 0.0;
            };
            orgX = l, orgY = covered(-t - h) > covered(t) ? -t - h : t, extX = w, extY = h;
        }
        if (extX != 0 && extY != 0)
        {
            Mapper m;
            m.mode = start.mode;
            m.winOrgX = start.winOrgX, m.winOrgY = start.winOrgY;
            m.vpOrgX = start.vpOrgX, m.vpOrgY = start.vpOrgY;
            double x0, y0, x1, y1;
            m.Map(orgX, orgY, x0, y0);
            m.Map(orgX + extX, orgY + extY, x1, y1);
            orgX = std::min(x0, x1), orgY = std::min(y0, y1), extX = std::fabs(x1 - x0),
            extY = std::fabs(y1 - y0);
        }
        mf->mapMode = start.mode;
    }
    else
        ScanWmfWindow(mf->bytes, orgX, orgY, extX, extY);
    if ((extX == 0 || extY == 0) && !Mapper::FixedMode(start.mode))
    {
        // No window extent: the placeable box, else the extent of what the records draw.
        if (placeable)
            orgX = std::min(boxL, boxR), orgY = std::min(boxT, boxB), extX = std::fabs(boxR - boxL),
            extY = std::fabs(boxB - boxT);
        else
            ScanWmfBounds(mf->bytes, orgX, orgY, extX, extY);
    }
    mf->winOrgX = orgX, mf->winOrgY = orgY, mf->winExtX = extX, mf->winExtY = extY;
    ENHMETAHEADER& h = mf->header;
    h.iType = 1;
    h.dSignature = U_ENHMETA_SIGNATURE;
    h.nHandles = pl_Le16(data + 10);
    h.szlDevice = {1920, 1440};
    h.szlMillimeters = {508, 381};
    // The picture's size in hundredths of millimetres: the caller's picture description (its
    // extents, in the scaled mapping modes), the placeable box in its units per inch, or the
    // window taken as pixels of the 96-dpi reference screen (in a fixed mode, the box found
    // above, already in those pixels).
    struct Picture
    {
        LONG mm, xExt, yExt;
    };
    double fw = std::fabs(extX) * 50800 / 1920, fh = std::fabs(extY) * 38100 / 1440;
    const auto* pict = static_cast<const Picture*>(metaFilePict);
    if (pict && (pict->mm == 7 || pict->mm == 8) && pict->xExt > 0 && pict->yExt > 0)
        fw = pict->xExt, fh = pict->yExt;
    else if (placeable)
        fw = std::fabs(boxR - boxL) * 2540 / perInch, fh = std::fabs(boxB - boxT) * 2540 / perInch;
    // At most the largest picture side on the reference screen, the aspect kept.
    const double limit = double(kMaxPicture) * 50800 / 1920, over = std::max(fw, fh) / limit;
    if (over > 1) fw /= over, fh /= over;
    h.rclFrame = {0, 0, LONG(std::ceil(fw)), LONG(std::ceil(fh))};
    h.rclBounds = {0, 0, LONG(fw * 1920 / 50800) - 1, LONG(fh * 1440 / 38100) - 1};
    return mf;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE mf, UINT size, ENHMETAHEADER* header)
{
    if (!mf) return 0;
    if (!header) return UINT(sizeof(ENHMETAHEADER));
    if (size < sizeof(ENHMETAHEADER)) return 0;
    *header = mf->header;
    return UINT(sizeof(ENHMETAHEADER));
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE mf, const RECT* rect)
{
    if (!dc || !mf || !rect) return FALSE;
    const ENHMETAHEADER& h = mf->header;
    const double dw = double(rect->right) - rect->left, dh = double(rect->bottom) - rect->top;
    Player pl(dc, mf->wmf ? 256 : h.nHandles);
    pl.m.destX = rect->left, pl.m.destY = rect->top;
    if (mf->wmf)
    {
        // The window found when the file was read fills the rectangle; in a fixed mode the
        // records map through their units to the reference device, whose picture box fills it.
        pl.m.direct = !Mapper::FixedMode(mf->mapMode);
        const double orgX = mf->winOrgX, orgY = mf->winOrgY, extX = mf->winExtX, extY = mf->winExtY;
        if (extX == 0 || extY == 0) return TRUE;
        pl.m.frameX = orgX, pl.m.frameY = orgY, pl.m.sx = dw / extX, pl.m.sy = dh / extY;
        PlayWmf(pl, mf->bytes);
        return TRUE;
    }
    // The frame in reference-device pixels maps onto the rectangle.
    const double fx = double(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0);
    const double fy = double(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0);
    const double l = h.rclFrame.left * fx, t = h.rclFrame.top * fy;
    const double fw = (double(h.rclFrame.right) - h.rclFrame.left) * fx,
                 fh = (double(h.rclFrame.bottom) - h.rclFrame.top) * fy;
    pl.m.frameX = l, pl.m.frameY = t;
    pl.m.sx = fw > 0 ? dw / fw : 1, pl.m.sy = fh > 0 ? dh / fh : 1;
    pl.m.pxPerMmX = fx * 100, pl.m.pxPerMmY = fy * 100;
    PlayEmf(pl, mf->bytes);
    return TRUE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE mf)
{
    if (!mf) return FALSE;
    delete mf;
    return TRUE;
}
