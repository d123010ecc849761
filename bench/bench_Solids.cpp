// Solid generators and text meshes: vertices per second through RebuildGeometry (first build of a
// fresh object, and a rebuild whose counts stay) for a 64 x 64 Torus, a 64 x 64 x 8 Tube, a
// Rounded Box of 16 radius segments, a 5-pass Geosphere, a 200-cog Gear, a Box and a Prism of
// 64 segments a side and a Frame of 32, beside a plain
// reference writing the same vertices with the same trigonometry into std::vectors (and beside
// the same reference adding a colour per vertex and the bounds, as the rebuild does); and a
// 32-character text mesh at Detail 50 beside its glyphs flattened and tessellated directly
// (FreeType and GLU, no mesh).
#include <benchmark/benchmark.h>

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "BenchDevice.h"
#include "PeerBounds.h"
#include "d3dx9/TextMesh.h"
#include "gdi/Dib.h"
#include "gdi/Text.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
class BenchPlayer : public vn_ScenePlayer
{
public:
    IDirect3DDevice9* device = nullptr;
    IDirect3DDevice9* Device() override { return device; }
    uint32_t MaxVertices() override { return 0xFFFFF; }
    uint32_t MaxIndices() override { return 0xFFFFFF; }
};

struct World
{
    IDirect3D9* d3d = nullptr;
    BenchPlayer player;
    CSceneMgr* scene = nullptr;
    World()
    {
        player.device = vn_bench::CreateDevice(d3d, 64, 64);
        qk_SetScenePlayer(&player);
        qk_InstallGenerators();
        scene = new CSceneMgr(true);
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

enum Shape
{
    kTorus = 0,
    kTube = 1,
    kRoundedBox = 2,
    kGeosphere = 3,
    kGear = 4,
    kBox = 5,
    kPrism = 6,
    kFrame = 7,
};

vn_Object* MakeShape(CSceneMgr* scene, int shape)
{
    static const int kinds[] = {VN_OBJ_TORUS, VN_OBJ_TUBE, VN_OBJ_ROUNDED_BOX, VN_OBJ_GEOSPHERE,
                                VN_OBJ_GEAR,  VN_OBJ_BOX,  VN_OBJ_PRISM,       VN_OBJ_FRAME};
    vn_Object* o = scene->CreateObject(kinds[shape], false);
    auto set = [o](int index, int value) { o->params->GetItem(index)->value.i = value; };
    switch (shape)
    {
    case kTorus:
        set(6, 64);
        set(7, 64);
        break;
    case kTube:
        set(5, 64);
        set(6, 64);
        set(7, 8);
        break;
    case kRoundedBox: set(7, 16); break;
    case kGeosphere: set(3, 6); break;
    case kBox:
        for (int i = 3; i < 6; ++i)
            set(i, 64);
        break;
    case kPrism:
        for (int i = 4; i < 8; ++i)
            set(i, 64);
        break;
    case kFrame:
        for (int i = 7; i < 10; ++i)
            set(i, 32);
        break;
    case kGear: set(1, 200); break;
    default: break;
    }
    return o;
}

void BM_SolidFirst(benchmark::State& state)
{
    World& w = TheWorld();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        vn_Object* o = MakeShape(w.scene, int(state.range(0)));
        o->RebuildGeometry();
        vertices += o->vertexCount;
        delete o;
    }
    state.SetItemsProcessed(vertices);
}
BENCHMARK(BM_SolidFirst)->DenseRange(0, 7);

void BM_SolidReused(benchmark::State& state)
{
    World& w = TheWorld();
    vn_Object* o = MakeShape(w.scene, int(state.range(0)));
    o->RebuildGeometry();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        o->RebuildGeometry();
        vertices += o->vertexCount;
    }
    state.SetItemsProcessed(vertices);
    delete o;
}
BENCHMARK(BM_SolidReused)->DenseRange(0, 7);

// The peer: each shape's vertices (a position and a normal from its angles) and its grid indices
// into vectors, allocated each time for the first build and kept for the rebuild.
struct Plain
{
    std::vector<float> positions, normals;
    std::vector<uint32_t> indices;
    size_t vertex = 0, index = 0;

    void Reserve(size_t vertices, size_t faces)
    {
        positions.resize(vertices * 3);
        normals.resize(vertices * 3);
        indices.resize(faces * 3);
        vertex = index = 0;
    }
    void Put(float x, float y, float z, float nx, float ny, float nz)
    {
        if (vertex * 3 + 2 >= positions.size()) return;
        float* p = &positions[vertex * 3];
        float* n = &normals[vertex * 3];
        p[0] = x, p[1] = y, p[2] = z, n[0] = nx, n[1] = ny, n[2] = nz;
        ++vertex;
    }
    // A flat grid of (rows + 1) x (columns + 1) vertices on the plane z = 0 with one normal.
    void Flat(int rows, int columns)
    {
        const uint32_t first = uint32_t(vertex);
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c)
                Put(float(c) / float(columns), float(r) / float(rows), 0, 0, 0, 1);
        Cells(first, rows, columns);
    }
    void Cells(uint32_t first, int rows, int columns)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                const uint32_t C = first + uint32_t(r * (columns + 1) + c), N = C + uint32_t(columns) + 1;
                for (uint32_t v : {C, C + 1, N + 1, C, N + 1, N})
                    if (index < indices.size()) indices[index++] = v;
            }
    }
    // A grid of (rows + 1) x (columns + 1) vertices on a surface of revolution.
    void Revolution(int rows, int columns, float (*radius)(float), float (*height)(float), float tilt)
    {
        const uint32_t first = uint32_t(vertex);
        for (int r = 0; r <= rows; ++r)
        {
            const float s = float(r) / float(rows), rho = radius(s), z = height(s);
            for (int c = 0; c <= columns; ++c)
            {
                const float a = 6.2831855f * float(c) / float(columns), ca = std::cos(a), sa = std::sin(a);
                Put(rho * ca, rho * sa, z, ca * std::cos(tilt * s), sa * std::cos(tilt * s),
                    std::sin(tilt * s));
            }
        }
        Cells(first, rows, columns);
    }
    size_t Build(int shape)
    {
        switch (shape)
        {
        case kTorus:
        {
            Reserve(65 * 65, 2 * 64 * 64);
            Revolution(
                64, 64, [](float s) { return 3 + std::cos(6.2831855f * s); },
                [](float s) { return std::sin(6.2831855f * s); }, 6.2831855f);
            break;
        }
        case kTube:
        {
            Reserve(2 * 65 * 65 + 2 * 9 * 65, 2 * (2 * 64 * 64 + 2 * 8 * 64));
            Revolution(
                64, 64, [](float) { return 3.0f; }, [](float s) { return 5 * s; }, 0);
            Revolution(
                64, 64, [](float) { return 2.0f; }, [](float s) { return 5 * s; }, 0);
            Revolution(
                8, 64, [](float s) { return 2 + s; }, [](float) { return 0.0f; }, -1.5707964f);
            Revolution(
                8, 64, [](float s) { return 2 + s; }, [](float) { return 5.0f; }, 1.5707964f);
            break;
        }
        case kRoundedBox:
        {
            // Six flat faces, twelve quarter cylinders and eight octants, each vertex from its angles.
            Reserve(6 * 4 + 12 * 17 * 2 + 8 * (16 * 17 + 1), 6 * 2 + 12 * 16 * 2 + 8 * 16 * 31);
            for (int f = 0; f < 6; ++f)
                Revolution(
                    1, 1, [](float) { return 1.5f; }, [](float s) { return s; }, 0);
            for (int e = 0; e < 12; ++e)
                Revolution(
                    16, 1, [](float s) { return 1 + std::cos(1.5707964f * s); },
                    [](float s) { return std::sin(1.5707964f * s); }, 1.5707964f);
            for (int c = 0; c < 8; ++c)
                Revolution(
                    15, 16, [](float s) { return std::cos(1.5707964f * s); },
                    [](float s) { return std::sin(1.5707964f * s); }, 1.5707964f);
            break;
        }
        case kGeosphere:
        {
            Reserve(32, 60);
            Revolution(
                3, 7, [](float s) { return 3 * std::sin(3.1415927f * s); },
                [](float s) { return 3 * std::cos(3.1415927f * s); }, 3.1415927f);
            break;
        }
        case kBox:
        {
            // Six faces of 64 x 64 cells.
            Reserve(6 * 65 * 65, 6 * 2 * 64 * 64);
            for (int f = 0; f < 6; ++f)
                Flat(64, 64);
            break;
        }
        case kPrism:
        {
            // Three walls of 64 x 64 cells and two end triangles.
            Reserve(3 * 65 * 65 + 6, 3 * 2 * 64 * 64 + 2);
            for (int f = 0; f < 3; ++f)
                Flat(64, 64);
            for (int k = 0; k < 6; ++k)
                Put(float(k % 3), float(k / 3), 0, 0, 0, 1);
            for (uint32_t v = 0; v < 6; ++v)
                indices[index++] = uint32_t(vertex) - 6 + v;
            break;
        }
        case kFrame:
        {
            // The frame's 8,898 vertices as one flat grid of 8,910.
            Reserve(33 * 270, 2 * 32 * 269);
            Flat(32, 269);
            break;
        }
        default:
        {
            // Caps of 10 + 200 corners on two layers, the hole's wall, 200 triangular cogs.
            Reserve(2 * 210 + 40 + 14 * 200, 2 * 210 + 20 + 6 * 200);
            Revolution(
                1, 9, [](float) { return 0.5f; }, [](float s) { return s; }, 0);
            Revolution(
                1, 199, [](float) { return 2.0f; }, [](float s) { return s; }, 0);
            for (int k = 0; k < 200; ++k)
                Revolution(
                    1, 6, [](float s) { return 2 + 0.75f * s; }, [](float s) { return s; }, 0);
            break;
        }
        }
        return vertex;
    }
};

// The second peer: the same vertices, then what the rebuild adds to them, a colour per vertex
// and the bounds.
struct Full : Plain
{
    std::vector<uint32_t> colours;
    vn_bench::PeerBounds bounds;
    size_t Build(int shape)
    {
        const size_t n = Plain::Build(shape);
        vn_bench::PaintColours(colours, n);
        bounds.Measure(positions.data(), n);
        return n;
    }
};

// A peer's first build (a fresh peer each time: its vectors allocated) and its rebuild (the same
// peer again: its vectors kept).
template <class Peer> void PeerFirst(benchmark::State& state)
{
    int64_t vertices = 0;
    for (auto _ : state)
    {
        Peer peer;
        vertices += int64_t(peer.Build(int(state.range(0))));
        benchmark::DoNotOptimize(peer);
    }
    state.SetItemsProcessed(vertices);
}

template <class Peer> void PeerReused(benchmark::State& state)
{
    Peer peer;
    peer.Build(int(state.range(0)));
    int64_t vertices = 0;
    for (auto _ : state)
    {
        vertices += int64_t(peer.Build(int(state.range(0))));
        benchmark::DoNotOptimize(peer);
    }
    state.SetItemsProcessed(vertices);
}
BENCHMARK_TEMPLATE(PeerFirst, Plain)->Name("BM_PlainFirst")->DenseRange(0, 7);
BENCHMARK_TEMPLATE(PeerReused, Plain)->Name("BM_PlainReused")->DenseRange(0, 7);
BENCHMARK_TEMPLATE(PeerFirst, Full)->Name("BM_FullFirst")->DenseRange(0, 7);
BENCHMARK_TEMPLATE(PeerReused, Full)->Name("BM_FullReused")->DenseRange(0, 7);

// 32 characters at Detail 50.
const char kText[] = "The quick brown fox jumps over 8";
const float kDeviation = float((100 - 50) - 1) * 0.010101010101010102f * 0.0049f + 0.0001f;

struct TextContext
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    TextContext() { SelectObject(dc, font); }
};

TextContext& TheText()
{
    static TextContext text;
    return text;
}

void BM_TextMesh(benchmark::State& state)
{
    World& w = TheWorld();
    TextContext& t = TheText();
    for (auto _ : state)
    {
        ID3DXMesh* mesh = nullptr;
        D3DXCreateTextA(w.player.device, t.dc, kText, kDeviation, 0.5f, &mesh, nullptr, nullptr);
        if (mesh) mesh->Release();
    }
}
BENCHMARK(BM_TextMesh)->Unit(benchmark::kMillisecond);

// The peer: the face opened, each glyph's outline walked with its curves cut in halves to the
// same tolerance, its caps triangulated by GLU; triangles and side counts only.
struct DirectGlyphs
{
    std::vector<std::vector<double>> contours; // x, y pairs
    double tolerance = 1, lastX = 0, lastY = 0;
    void Add(double x, double y)
    {
        contours.back().push_back(x);
        contours.back().push_back(y);
        lastX = x, lastY = y;
    }
    void Quad(double cx, double cy, double x, double y, double x0, double y0, int depth)
    {
        const double mx = 0.25 * x0 + 0.5 * cx + 0.25 * x, my = 0.25 * y0 + 0.5 * cy + 0.25 * y;
        const double dx = mx - (x0 + x) / 2, dy = my - (y0 + y) / 2;
        if (depth < 16 && dx * dx + dy * dy > tolerance * tolerance)
        {
            Quad((x0 + cx) / 2, (y0 + cy) / 2, mx, my, x0, y0, depth + 1);
            Quad((cx + x) / 2, (cy + y) / 2, x, y, mx, my, depth + 1);
        }
        else
            Add(x, y);
    }
};

void BM_TextDirect(benchmark::State& state)
{
    TextContext& t = TheText();
    int index = 0;
    const char* file = pl_FontFile(t.font, &index);
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u)
    {
        auto* g = static_cast<DirectGlyphs*>(u);
        g->contours.emplace_back();
        g->Add(double(to->x), double(to->y));
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u)
    {
        static_cast<DirectGlyphs*>(u)->Add(double(to->x), double(to->y));
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u)
    {
        auto* g = static_cast<DirectGlyphs*>(u);
        g->Quad(double(c->x), double(c->y), double(to->x), double(to->y), g->lastX, g->lastY, 0);
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* u)
    {
        static_cast<DirectGlyphs*>(u)->Add(double(to->x), double(to->y));
        return 0;
    };
    for (auto _ : state)
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        FT_Init_FreeType(&library);
        FT_New_Face(library, file, index, &face);
        size_t triangles = 0;
        GLUtesselator* tess = gluNewTess();
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        gluTessNormal(tess, 0, 0, 1);
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA,
                        reinterpret_cast<_GLUfuncptr>(+[](GLboolean, void*) {}));
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA,
                        reinterpret_cast<_GLUfuncptr>(+[](void*, void* n) { ++*static_cast<size_t*>(n); }));
        for (const char* c = kText; *c; ++c)
        {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(*c))),
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
            DirectGlyphs g;
            g.tolerance = double(kDeviation) * face->units_per_EM;
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &g);
            // GLU wants three coordinates a point, alive until the polygon ends.
            std::vector<std::vector<GLdouble>> points;
            for (const std::vector<double>& contour : g.contours)
            {
                points.emplace_back();
                for (size_t i = 0; i + 1 < contour.size(); i += 2)
                    points.back().insert(points.back().end(), {contour[i], contour[i + 1], 0.0});
            }
            gluTessBeginPolygon(tess, &triangles);
            for (std::vector<GLdouble>& xyz : points)
            {
                gluTessBeginContour(tess);
                for (size_t i = 0; i < xyz.size(); i += 3)
                    gluTessVertex(tess, &xyz[i], &xyz[i]);
                gluTessEndContour(tess);
            }
            gluTessEndPolygon(tess);
        }
        gluDeleteTess(tess);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        benchmark::DoNotOptimize(triangles);
    }
}
BENCHMARK(BM_TextDirect)->Unit(benchmark::kMillisecond);
} // namespace
