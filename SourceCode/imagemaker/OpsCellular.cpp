// OpsCellular.cpp - cellular (Voronoi) patterns: feature points scattered or on a grid, the four
// nearest distances of every pixel, painted as distance shading, cell colours, stones, stained
// glass or cell outlines.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/ColorRamp.h"
#include "imagemaker/Cellular.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
enum CellMode
{
    CELL_PATTERN = 0,
    CELL_GRID = 1,
    CELL_STONES = 2,
    CELL_GLASS = 3,
    CELL_OUTLINES = 4,
};

// Metric 0 between coordinates within +-2^29: the squares' sum needs no saturation.
constexpr int kSmallSquared = 5;
constexpr int kSmallCoordinate = 1 << 29;

// The distance of a metric between a point and a pixel, as the distance routines give it;
// metrics beyond the table measure as metric 0 (squared Euclidean). Inline, so the search over
// every point of every pixel costs no call per point.
template <int Metric> inline float MetricDistance(int x1, int y1, int x2, int y2)
{
    if constexpr (Metric == 1)
    {
        const double dx = double(x2) - x1, dy = double(y2) - y1;
        return float(std::sqrt(dx * dx + dy * dy));
    }
    else if constexpr (Metric == 2)
        return float(std::llabs(int64_t(x1) - x2) + std::llabs(int64_t(y1) - y2));
    else if constexpr (Metric == 3)
        return float(std::max(std::llabs(int64_t(x1) - x2), std::llabs(int64_t(y1) - y2)));
    else if constexpr (Metric == 4)
        return float(qk_CanberraDistance2D(x1, y1, x2, y2));
    else if constexpr (Metric == kSmallSquared)
    {
        const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
        return float(dx * dx + dy * dy);
    }
    else
    {
        const uint64_t dx = uint64_t(std::llabs(int64_t(x2) - x1)),
                       dy = uint64_t(std::llabs(int64_t(y2) - y1));
        // Squares of 33-bit differences fit 64 bits; their sum saturates as the routine's does.
        const unsigned __int128 sum = (unsigned __int128)(dx * dx) + (unsigned __int128)(dy * dy);
        return float(sum > (unsigned __int128)INT64_MAX ? INT64_MAX : int64_t(sum));
    }
}

// F1..FK over the points in list order: a distance below Fk takes its place and moves the
// later ones down, so equal distances keep the earlier point first. Only the K nearest are kept
// (the later places stay the largest float): they are what the pixel's value needs, and equal
// the first K of the four.
template <int Metric, int K>
void Nearest(const vn_CellPoint* points, size_t count, int x, int y, float f[4], int cell[4])
{
    for (int k = 0; k < 4; ++k)
        f[k] = FLT_MAX, cell[k] = -1;
    for (size_t i = 0; i < count; ++i)
    {
        const float d = MetricDistance<Metric>(points[i].x, points[i].y, x, y);
        if (!(d < f[K - 1])) continue;
        int at = K - 1;
        while (at > 0 && d < f[at - 1])
            --at;
        for (int k = K - 1; k > at; --k)
            f[k] = f[k - 1], cell[k] = cell[k - 1];
        f[at] = d, cell[at] = int(i);
    }
}

using NearestFunction = void (*)(const vn_CellPoint*, size_t, int, int, float*, int*);

template <int Metric> NearestFunction NearestOfCount(int k)
{
    switch (k)
    {
    case 1: return Nearest<Metric, 1>;
    case 2: return Nearest<Metric, 2>;
    case 3: return Nearest<Metric, 3>;
    default: return Nearest<Metric, 4>;
    }
}

// The search for the k nearest (1..4) by metric; small marks coordinates within +-2^29.
NearestFunction NearestFor(int metric, int k, bool small)
{
    switch (metric)
    {
    case 1: return NearestOfCount<1>(k);
    case 2: return NearestOfCount<2>(k);
    case 3: return NearestOfCount<3>(k);
    case 4: return NearestOfCount<4>(k);
    default: return small ? NearestOfCount<kSmallSquared>(k) : NearestOfCount<0>(k);
    }
}

} // namespace

void qk_ScatterCellPoints(std::vector<vn_CellPoint>& points, int count, int spacing, bool tiling,
                          bool coloured, vn_ColorRamp* ramp, int W, int H)
{
    const int hw = W / 2, hh = H / 2;
    std::vector<vn_CellPoint> central;
    for (int i = 0; i < count; ++i)
    {
        uint32_t colour = 0;
        if (coloured) colour = qk_RampColor(ramp, qk_RandUnit());
        int x = 0, y = 0;
        for (int attempt = 0;; ++attempt)
        {
            if (tiling)
                x = qk_RandMod(hw) + W / 4, y = qk_RandMod(hh) + H / 4;
            else
                x = qk_RandMod(W), y = qk_RandMod(H);
            if (attempt >= count) break;
            double nearest = -1.0; // no point yet: counts as 0
            for (const vn_CellPoint& p : central)
            {
                const double d = qk_Distance2D(p.x, p.y, x, y);
                if (nearest < 0.0 || d < nearest) nearest = d;
            }
            const int64_t whole = nearest < 0.0 ? 0 : int64_t(nearest);
            if (whole >= spacing) break;
        }
        central.push_back(vn_CellPoint{x, y, colour});
        points.push_back(vn_CellPoint{x, y, colour});
        if (!tiling) continue;
        const int offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const auto& o : offsets)
            points.push_back(vn_CellPoint{x + o[0] * hw, y + o[1] * hh, colour});
    }
}

void qk_GridCellPoints(std::vector<vn_CellPoint>& points, int columns, int rows, int W, int H)
{
    columns = std::max(columns, 1), rows = std::max(rows, 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            points.push_back(vn_CellPoint{W / columns * c + W / columns / 2, H / rows * r + H / rows / 2, 0});
}

void qk_NearestCellDistances(const std::vector<vn_CellPoint>& points, int metric, int x, int y, float f[4],
                             int cell[4])
{
    NearestFor(metric, 4, false)(points.data(), points.size(), x, y, f, cell);
}

namespace
{
// A cellular operation's values, as its mode registers them.
struct CellSettings
{
    int seed = 0, count = 10, spacing = 0, kind = 4, metric = 0, opacity = 100, columns = 1, rows = 1;
    int widthPercent = 10;
    bool coloured = false, tiling = false;
    vn_ColorRamp* ramp = nullptr;
    vn_ProcImage* nestedA = nullptr;
    vn_ProcImage* nestedB = nullptr;
    vn_ProcImage* lineColour = nullptr;
    const char* pen = nullptr;
};

bool ReadCellSettings(int mode, vn_ImageLayerItem* item, CellSettings* s)
{
    switch (mode)
    {
    case CELL_PATTERN:
        s->seed = item->NextInt();
        s->ramp = item->NextRamp();
        s->coloured = item->NextBool();
        s->count = item->NextInt();
        s->spacing = item->NextInt();
        s->kind = item->NextInt();
        s->metric = item->NextInt();
        s->tiling = item->NextBool();
        s->opacity = item->NextInt();
        break;
    case CELL_GRID:
        s->ramp = item->NextRamp();
        s->columns = item->NextInt();
        s->rows = item->NextInt();
        s->kind = item->NextInt();
        s->metric = item->NextInt();
        item->NextBool(); // tiling: the grid needs no copies
        s->opacity = item->NextInt();
        break;
    case CELL_STONES:
        s->seed = item->NextInt();
        s->count = item->NextInt();
        s->nestedA = item->NextImage();
        s->nestedB = item->NextImage();
        s->widthPercent = item->NextInt();
        s->tiling = item->NextBool();
        s->opacity = item->NextInt();
        break;
    case CELL_GLASS:
        s->seed = item->NextInt();
        s->count = item->NextInt();
        s->ramp = item->NextRamp();
        s->nestedA = item->NextImage();
        s->nestedB = item->NextImage();
        s->widthPercent = item->NextInt();
        s->tiling = item->NextBool();
        s->opacity = item->NextInt();
        s->coloured = true;
        break;
    case CELL_OUTLINES:
        s->seed = item->NextInt();
        s->lineColour = item->NextImage();
        s->pen = item->NextText();
        s->count = item->NextInt();
        s->spacing = item->NextInt();
        s->kind = item->NextInt();
        s->metric = item->NextInt();
        s->tiling = item->NextBool();
        s->opacity = item->NextInt();
        break;
    default: return false;
    }
    return true;
}

// The value of every pixel in the region (Fk of the kind, or F2 - F1), column by column, with its
// smallest and largest; coloured modes blend each pixel's cell colour (stained glass adds image A).
struct CellField
{
    std::vector<float> values;
    float minimum = 0.0f, maximum = 0.0f;
};

CellField ComputeCellField(int mode, const CellSettings& st, vn_ProcImage* image,
                           const std::vector<vn_CellPoint>& points, vn_OpCanvas& canvas, vn_OpCanvas& canvasA)
{
    const int W = image->width, H = image->height;
    const int kind = st.kind;
    CellField out;
    out.values = image->MakeBrightnessField(nullptr, nullptr, false);
    std::vector<float>& field = out.values;
    float &minimum = out.minimum, &maximum = out.maximum;
    size_t place = 0;
    bool first = true;
    // The value needs Fk of its kind (F1 and F2 for kind 4); coordinates of the usual sizes need
    // no saturating squares.
    const int needed = kind >= 0 && kind <= 3 ? kind + 1 : 2;
    const bool small = W < kSmallCoordinate && H < kSmallCoordinate &&
                       std::all_of(points.begin(), points.end(),
                                   [](const vn_CellPoint& p)
                                   {
                                       return p.x > -kSmallCoordinate && p.x < kSmallCoordinate &&
                                              p.y > -kSmallCoordinate && p.y < kSmallCoordinate;
                                   });
    const NearestFunction nearest = NearestFor(st.metric, needed, small);
    for (int x = 0; x < W; ++x)
    {
        if (!qk_ImageProgress(W, x)) break;
        for (int y = 0; y < H; ++y)
        {
            if (!image->InRegion(x, y)) continue;
            float f[4];
            int cell[4];
            nearest(points.data(), points.size(), x, y, f, cell);
            const float v = kind >= 0 && kind <= 3 ? f[kind] : f[1] - f[0];
            if (place < field.size()) field[place++] = v;
            if (first || v < minimum) minimum = v;
            if (first || v > maximum) maximum = v;
            first = false;
            if (!st.coloured) continue;
            const int owner = kind >= 0 && kind <= 3 ? cell[kind] : cell[0];
            const uint32_t c = owner >= 0 ? points[size_t(owner)].colour : 0;
            int r = int(c & 0xFF), g = int(c >> 8 & 0xFF), b = int(c >> 16 & 0xFF);
            if (mode == CELL_GLASS)
            {
                int ar = 0, ag = 0, ab = 0;
                qk_ReadRGB(canvasA, x, y, &ar, &ag, &ab);
                r = std::min(r + ar, 255), g = std::min(g + ag, 255), b = std::min(b + ab, 255);
            }
            canvas.BlendPixel(x, y, r, g, b, 255);
        }
    }
    return out;
}

// Outlines, mortar and leading: near the cell edges (the field's low end) the pen dots or image B
// goes down; stones fill the rest with image A.
void PaintCellEdges(int mode, const CellSettings& st, int W, int H, const CellField& cells,
                    vn_OpCanvas& canvas, vn_OpCanvas& canvasA, vn_OpCanvas& canvasB)
{
    const float span = cells.maximum - cells.minimum;
    const float width = float(st.widthPercent) * 0.01f;
    size_t index = 0;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y, ++index)
        {
            // An even field (span 0) counts as t = 0 everywhere.
            const float t = span != 0.0f ? (cells.values[index] - cells.minimum) / span : 0.0f;
            int r = 0, g = 0, b = 0;
            if (mode == CELL_OUTLINES)
            {
                if (double(t) <= 0.03) canvas.DrawPoint(x, y);
            }
            else if (t <= width)
            {
                qk_ReadRGB(canvasB, x, y, &r, &g, &b);
                canvas.BlendPixel(x, y, r, g, b, 255);
            }
            else if (mode == CELL_STONES)
            {
                qk_ReadRGB(canvasA, x, y, &r, &g, &b);
                canvas.BlendPixel(x, y, r, g, b, 255);
            }
        }
}
} // namespace

bool qk_CellularOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    CellSettings st;
    if (!ReadCellSettings(mode, item, &st)) return false;
    if (mode != CELL_GRID) crt_srand(uint32_t(st.seed));
    if (st.metric < 0 || st.metric > 4) st.metric = 0;
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    const int W = image->width, H = image->height;
    vn_OpCanvas canvas(out, st.opacity);
    vn_Image* lineImage = nullptr;
    if (mode == CELL_OUTLINES)
    {
        canvas.SetPenFromText(st.pen ? st.pen : "");
        lineImage = qk_NestedOutput(st.lineColour);
        canvas.SetPenPattern(lineImage);
    }
    vn_Image* imageA = st.nestedA ? qk_NestedOutput(st.nestedA) : nullptr;
    vn_Image* imageB = st.nestedB ? qk_NestedOutput(st.nestedB) : nullptr;
    vn_OpCanvas canvasA(imageA), canvasB(imageB);

    std::vector<vn_CellPoint> points;
    if (mode == CELL_GRID)
        qk_GridCellPoints(points, st.columns, st.rows, W, H);
    else
        qk_ScatterCellPoints(points, std::max(st.count, 0), st.spacing, st.tiling, st.coloured, st.ramp, W,
                             H);
    const CellField cells = ComputeCellField(mode, st, image, points, canvas, canvasA);
    if (mode == CELL_PATTERN || mode == CELL_GRID)
    {
        canvas.Unlock(); // the painting locks the output itself
        if (!st.coloured)
            image->PaintFieldThroughRamp(st.ramp, cells.values.data(), cells.minimum, cells.maximum,
                                         st.opacity);
        return true;
    }
    PaintCellEdges(mode, st, W, H, cells, canvas, canvasA, canvasB);
    return true;
}
