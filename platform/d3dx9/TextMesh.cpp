// TextMesh.cpp - D3DXCreateTextA: the glyph outlines of the context's font (FreeType, unhinted,
// in design units) flattened into polygons, their caps triangulated by the GLU tessellator
// (nonzero winding, so overlapping contours and crossings fill as the font means), and the
// sides extruded along -z.
#include "d3dx9/TextMesh.h"

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "d3dx9/D3DX9Tex.h"
#include "gdi/Dib.h"
#include "gdi/Text.h"
#include "win32/Cp1252.h"
#include "win32/Debug.h"

namespace
{
// Curves are halved at most this many times (2^16 pieces per curve).
constexpr int kMaxFlattenDepth = 16;
// Consecutive side quads share their vertices (and an averaged normal) where the outline turns
// less than this.
constexpr double kSmoothTurnCos = 0.86602540378443865; // cos 30 degrees
// Texts longer than this are cut: a script's text would otherwise make a mesh past any device.
constexpr size_t kMaxTextBytes = 1 << 16;
// The shear FreeType's synthetic oblique uses (about 12 degrees).
constexpr FT_Fixed kObliqueShear = 0x0366A;

// An outline point, kept in double so that flattening and scaling lose nothing before AddGlyph
// narrows it to float. The units are design units inside Flattener and em units once
// D3DXCreateTextA has placed the glyph.
struct Point
{
    double x, y;
};
using Contour = std::vector<Point>;

// Collects one glyph's contours in design units, curves flattened to the tolerance.
struct Flattener
{
    // Filled through the FreeType callbacks below. Each MoveTo opens a new entry, and later points
    // go to the last one.
    std::vector<Contour> contours;
    double tolerance = 1.0; // design units
    // The current point, where the next curve starts, because FreeType passes only control and end
    // points to the callbacks.
    Point last{0, 0};

    // Appends a point unless it equals the one before it, so no contour gets a zero-length
    // segment, which would have no normal. The current point moves even when the point is dropped.
    void Line(Point p)
    {
        if (contours.empty()) contours.emplace_back();
        Contour& c = contours.back();
        if (c.empty() || c.back().x != p.x || c.back().y != p.y) c.push_back(p);
        last = p;
    }
    // Halves the parameter range [t0, t1] until the curve's point at its middle lies within the
    // tolerance of the chord's midpoint, then emits only the end p1, as p0 is already in the
    // contour. With a tolerance of 2, a midpoint 3 units off splits the piece (9 > 4) and one 1.5
    // units off ends it (2.25). The left half goes first so that points arrive in outline order.
    template <class Eval> void Curve(Eval eval, double t0, double t1, Point p0, Point p1, int depth)
    {
        const double tm = (t0 + t1) / 2;
        const Point pm = eval(tm);
        const double dx = pm.x - (p0.x + p1.x) / 2, dy = pm.y - (p0.y + p1.y) / 2;
        if (depth < kMaxFlattenDepth && dx * dx + dy * dy > tolerance * tolerance)
        {
            Curve(eval, t0, tm, p0, pm, depth + 1);
            Curve(eval, tm, t1, pm, p1, depth + 1);
        }
        else
            Line(p1);
    }
};

Point ToPoint(const FT_Vector* v)
{
    return {double(v->x), double(v->y)};
}

// The callbacks return 0 because FT_Outline_Decompose stops at any other value.
int MoveTo(const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->Line(ToPoint(to));
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    static_cast<Flattener*>(user)->Line(ToPoint(to));
    return 0;
}
// Quadratic curve. The start is copied out of the flattener first, since Line changes last while
// the pieces of this same curve are still being evaluated.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    const Point p0 = f->last, c = ToPoint(control), p1 = ToPoint(to);
    auto eval = [&](double t)
    {
        const double u = 1 - t;
        return Point{u * u * p0.x + 2 * u * t * c.x + t * t * p1.x,
                     u * u * p0.y + 2 * u * t * c.y + t * t * p1.y};
    };
    f->Curve(eval, 0, 1, p0, p1, 0);
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    const Point p0 = f->last, a = ToPoint(c1), b = ToPoint(c2), p1 = ToPoint(to);
    // The Bernstein weights sum to 1 for every t, so t = 0 gives p0 and t = 1 gives p1.
    auto eval = [&](double t)
    {
        const double u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        return Point{w0 * p0.x + w1 * a.x + w2 * b.x + w3 * p1.x,
                     w0 * p0.y + w1 * a.y + w2 * b.y + w3 * p1.y};
    };
    f->Curve(eval, 0, 1, p0, p1, 0);
    return 0;
}

// The cap triangulation of one glyph: GLU hands back vertex numbers (the contours' points first,
// then the points it made where contours cross).
struct CapTessellation
{
    std::deque<std::array<double, 3>> coords; // stable addresses while the tessellator runs
    // Numbers into coords, three per triangle, in whatever winding GLU gave. AddGlyph settles the
    // winding.
    std::vector<uint32_t> triangles;
    bool failed = false;
};

// Nothing to record here: with independent triangles, the primitive type carries no information.
void TessBegin(GLenum, void*) {}
void TessEdgeFlag(GLboolean, void*) {}
// The pointer is not an address but the vertex number that Tessellate or TessCombine handed to
// GLU, so it is converted back and not dereferenced.
void TessVertex(void* vertex, void* data)
{
    static_cast<CapTessellation*>(data)->triangles.push_back(uint32_t(reinterpret_cast<uintptr_t>(vertex)));
}
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
{
    auto* t = static_cast<CapTessellation*>(data);
    // The crossing point goes to the end of coords, and its number is its index there. With 10
    // contour points, the first crossing becomes number 10. Contour points come first, so the
    // number is not 0, which GLU would read as a null result.
    t->coords.push_back({coords[0], coords[1], 0.0});
    *out = reinterpret_cast<void*>(uintptr_t(t->coords.size() - 1));
}
void TessError(GLenum, void* data)
{
    static_cast<CapTessellation*>(data)->failed = true;
}

using GluCallback = _GLUfuncptr;

// Fills out with the cap of one glyph. It returns false when GLU gives no tessellator or reports
// an error; after an error, the triangles received so far stay in out.
bool Tessellate(const std::vector<Contour>& contours, CapTessellation& out)
{
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // Giving the normal saves GLU from estimating the plane and fixes which winding direction
    // counts as positive.
    gluTessNormal(tess, 0, 0, 1);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<GluCallback>(TessBegin));
    // With an edge-flag callback GLU gives independent triangles only (no fans or strips).
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<GluCallback>(TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<GluCallback>(TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(TessError));
    // All contour points are stored before the polygon begins, because TessCombine appends during
    // tessellation and its numbers must follow theirs.
    for (const Contour& c : contours)
        for (const Point& p : c)
            out.coords.push_back({p.x, p.y, 0.0});
    gluTessBeginPolygon(tess, &out);
    // Runs on across contours in the order used to fill coords, so n is both the index and the
    // number passed to GLU.
    size_t n = 0;
    for (const Contour& c : contours)
    {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < c.size(); ++i, ++n)
            gluTessVertex(tess, out.coords[n].data(), reinterpret_cast<void*>(uintptr_t(n)));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // Drops an incomplete last triangle, which an error might leave: 8 numbers become 6.
    out.triangles.resize(out.triangles.size() / 3 * 3);
    return !out.failed;
}

// Copied as raw bytes into the mesh's vertex buffer, so its six floats must keep the D3DFVF_XYZ |
// D3DFVF_NORMAL layout.
struct Vertex
{
    float x, y, z, nx, ny, nz;
};

// The whole text's geometry. Indices are 32-bit while building, and three of them make a face.
struct MeshBuild
{
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Adds one glyph: front and back caps from the tessellation, then the sides of every contour.
void AddGlyph(MeshBuild& m, const std::vector<Contour>& contours, const CapTessellation& caps, bool fillRight,
              float depth)
{
    // The caps get vertices of their own, separate from those of the sides, because their normals
    // point along z. Glyph-local numbers become mesh indices by adding frontFirst or backFirst.
    const uint32_t frontFirst = uint32_t(m.vertices.size());
    const uint32_t count = uint32_t(caps.coords.size());
    for (const auto& c : caps.coords)
        m.vertices.push_back({float(c[0]), float(c[1]), 0, 0, 0, 1});
    const uint32_t backFirst = uint32_t(m.vertices.size());
    for (const auto& c : caps.coords)
        m.vertices.push_back({float(c[0]), float(c[1]), -depth, 0, 0, -1});
    for (size_t t = 0; t + 2 < caps.triangles.size(); t += 3)
    {
        uint32_t a = caps.triangles[t], b = caps.triangles[t + 1], c = caps.triangles[t + 2];
        if (a >= count || b >= count || c >= count) continue;
        const auto &pa = caps.coords[a], &pb = caps.coords[b], &pc = caps.coords[c];
        // Twice the signed area, positive when a, b, c run counter-clockwise in the xy plane. For
        // (0,0), (1,0), (0,1) it is 1. Swapping the negative ones makes the front face's cross
        // product point to +z, and the back cap uses the reverse order to face -z.
        const double area = (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0]);
        // A zero-area triangle across collinear outline points stays: dropping it would open the
        // cap's edge where the sides meet it.
        if (area < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {frontFirst + a, frontFirst + b, frontFirst + c});
        m.indices.insert(m.indices.end(), {backFirst + a, backFirst + c, backFirst + b});
    }
    for (const Contour& c : contours)
    {
        const size_t n = c.size();
        if (n < 2) continue;
        // Each segment's outward unit normal in the xy plane.
        std::vector<Point> normals(n);
        // Segment i runs from point i to the next one, and the last segment closes the contour
        // back to point 0.
        for (size_t i = 0; i < n; ++i)
        {
            const Point &p = c[i], &q = c[(i + 1) % n];
            double dx = q.x - p.x, dy = q.y - p.y;
            const double len = std::hypot(dx, dy);
            if (len > 0)
            {
                dx /= len;
                dy /= len;
            }
            // The normal is the side away from the fill. With the fill on the right, a segment
            // going up, (0, 1), gets (-1, 0), its left.
            normals[i] = fillRight ? Point{-dy, dx} : Point{dy, -dx};
        }
        // At each point: one vertex pair shared by both segments, or one pair for each.
        std::vector<uint32_t> startOf(n), endOf(n);
        // Adds the front vertex and, right after it, the back one, so callers keep only the first
        // index and reach the back with + 1. The normal may come in as a sum of two and is brought
        // to unit length here.
        auto pair = [&](const Point& p, Point normal)
        {
            const double len = std::hypot(normal.x, normal.y);
            if (len > 0) normal = {normal.x / len, normal.y / len};
            const uint32_t first = uint32_t(m.vertices.size());
            m.vertices.push_back({float(p.x), float(p.y), 0, float(normal.x), float(normal.y), 0});
            m.vertices.push_back({float(p.x), float(p.y), -depth, float(normal.x), float(normal.y), 0});
            return first;
        };
        // Point i ends segment i - 1 and starts segment i, so each pass fills one entry of each
        // array, and after the loop both are complete.
        for (size_t i = 0; i < n; ++i)
        {
            const Point &before = normals[(i + n - 1) % n], &after = normals[i];
            // The dot product of two unit normals is the cosine of the turn. A 20 degree turn
            // gives 0.94 and shares one pair with a blended normal; a square corner gives 0 and
            // gets two pairs, which keeps the edge sharp.
            if (before.x * after.x + before.y * after.y > kSmoothTurnCos)
                startOf[i] = endOf[(i + n - 1) % n] = pair(c[i], {before.x + after.x, before.y + after.y});
            else
            {
                endOf[(i + n - 1) % n] = pair(c[i], before);
                startOf[i] = pair(c[i], after);
            }
        }
        for (size_t i = 0; i < n; ++i)
        {
            // The segment's quad: a0 and b0 are its ends on the front plane, a1 and b1 the same
            // ends at -depth.
            const uint32_t a0 = startOf[i], a1 = a0 + 1, b0 = endOf[i], b1 = b0 + 1;
            // (a0, b0, b1) faces the segment's left; the outward side is the left unless the
            // filled region lies there.
            if (fillRight)
                m.indices.insert(m.indices.end(), {a0, b0, b1, a0, b1, a1});
            else
                m.indices.insert(m.indices.end(), {a0, b1, b0, a0, a1, b1});
        }
    }
}

// Three neighbouring face numbers a face, by edges whose end positions agree.
std::vector<DWORD> Adjacency(const MeshBuild& m)
{
    // Vertices at exactly the same position get one id, whatever their normals. This joins caps to
    // sides and sharp corners to each other; it works because both narrow the same doubles to
    // float.
    std::map<std::array<float, 3>, uint32_t> ids;
    std::vector<uint32_t> id(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i)
        id[i] = ids.emplace(std::array<float, 3>{m.vertices[i].x, m.vertices[i].y, m.vertices[i].z},
                            uint32_t(ids.size()))
                    .first->second;
    // Keyed by directed edge. If several faces run an edge in the same direction, emplace keeps
    // the first.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
    const size_t faces = m.indices.size() / 3;
    for (size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k)
            edges.emplace(
                std::make_pair(id[m.indices[3 * f + size_t(k)]], id[m.indices[3 * f + size_t((k + 1) % 3)]]),
                uint32_t(f));
    std::vector<DWORD> out(faces * 3, 0xFFFFFFFFu);
    for (size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k)
        {
            // Consistently wound neighbours run their common edge in opposite directions, so the
            // neighbour across 3 to 7 is the face that holds 7 to 3.
            auto it =
                edges.find({id[m.indices[3 * f + size_t((k + 1) % 3)]], id[m.indices[3 * f + size_t(k)]]});
            if (it != edges.end()) out[3 * f + size_t(k)] = it->second;
        }
    return out;
}

// Releases the FreeType objects on every return path. The face goes first, since closing the
// library also destroys its faces.
struct FaceHandle
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FaceHandle()
    {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};
} // namespace

HRESULT D3DXCreateTextA(IDirect3DDevice9* device, HDC dc, const char* text, FLOAT deviation, FLOAT extrusion,
                        ID3DXMesh** mesh, ID3DXBuffer** adjacency, GLYPHMETRICSFLOAT* metrics)
{
    // The comparisons are negated so that NaN, which fails every comparison, is rejected too.
    if (!device || !dc || !text || !mesh || !(deviation >= 0) || !(extrusion >= 0) ||
        !std::isfinite(deviation) || !std::isfinite(extrusion))
        return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (adjacency) *adjacency = nullptr;
    HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    int faceIndex = 0;
    const char* file = pl_FontFile(font, &faceIndex);
    if (!file || !*file) return D3DERR_INVALIDCALL;
    bool bold = false, oblique = false;
    pl_FontSynthesis(font, &bold, &oblique);
    FaceHandle h;
    if (FT_Init_FreeType(&h.library) != 0 || FT_New_Face(h.library, file, faceIndex, &h.face) != 0)
    {
        // Without an opened face, the destructor must have nothing to close.
        h.face = nullptr;
        pl_LogOnce("TextMesh", "D3DX: the font file of a text mesh could not be opened");
        return D3DERR_INVALIDCALL;
    }
    // A face without a design grid reports 0 here; the fallback keeps the scale finite.
    const double em = h.face->units_per_EM > 0 ? double(h.face->units_per_EM) : 2048.0;
    const double scale = 1.0 / em;
    const size_t length = std::min(std::strlen(text), kMaxTextBytes);
    MeshBuild m;
    double pen = 0; // design units
    bool anyOutline = false;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    // Synthetic bold thickens by 1/24 em, cut to whole units: 85 for an em of 2048.
    const FT_Pos strength = bold ? FT_Pos(em / 24) : 0;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // Cleared before the checks that skip a byte, so control characters and glyphs that fail
        // to load report zeros. They do not move the pen either.
        if (metrics) metrics[i] = GLYPHMETRICSFLOAT{};
        if (byte < 0x20) continue;
        const FT_UInt glyph = FT_Get_Char_Index(h.face, pl_Cp1252CodePoint(byte));
        // Without scaling, the outline and the advance both come in design units, so no pixel size
        // has to be set on the face.
        if (FT_Load_Glyph(h.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        FT_GlyphSlot slot = h.face->glyph;
        double advance = double(slot->advance.x);
        Flattener f;
        // The deviation is in em units and the flattener works in design units: 0.001 at an em of
        // 2048 becomes 2.048.
        f.tolerance = deviation > 0 ? double(deviation) * em : 1.0;
        FT_Orientation orientation = FT_ORIENTATION_TRUETYPE;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0)
        {
            FT_Outline& outline = slot->outline;
            if (oblique)
            {
                FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
                FT_Outline_Transform(&outline, &shear);
            }
            if (bold)
            {
                FT_Outline_EmboldenXY(&outline, strength, strength);
                advance += double(strength);
            }
            // Read after the shear and the emboldening, from the points that are decomposed next.
            // TrueType outlines have the fill on the right of their direction, PostScript ones on
            // the left, which decides where the sides face.
            orientation = FT_Outline_Get_Orientation(&outline);
            FT_Outline_Decompose(&outline, &funcs, &f);
        }
        // Closed polygons in em units, placed at the pen; a contour's repeated start goes.
        std::vector<Contour> contours;
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (Contour& c : f.contours)
        {
            // Sides and tessellator close the contour themselves, so a repeated start would add a
            // zero-length segment with no normal.
            if (c.size() > 1 && c.front().x == c.back().x && c.front().y == c.back().y) c.pop_back();
            // Fewer than three points enclose no area.
            if (c.size() < 3) continue;
            for (Point& p : c)
            {
                // The box is taken before the pen is added, so the metrics stay relative to the
                // glyph's own origin.
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
                p = {(p.x + pen) * scale, p.y * scale};
            }
            contours.push_back(std::move(c));
        }
        if (metrics)
        {
            GLYPHMETRICSFLOAT& g = metrics[i];
            g.gmfCellIncX = float(advance * scale);
            // A space has an advance but no contour. Its box stays zero, and the infinite-like
            // starting bounds are not used.
            if (!contours.empty())
            {
                g.gmfBlackBoxX = float((maxX - minX) * scale);
                g.gmfBlackBoxY = float((maxY - minY) * scale);
                g.gmfptGlyphOrigin = {float(minX * scale), float(maxY * scale)};
            }
        }
        // Comes after the points were placed and before the empty-glyph skip, so a space still
        // moves the next glyph along.
        pen += advance;
        if (contours.empty()) continue;
        CapTessellation caps;
        // A failure is only logged: the glyph still gets its sides and whatever cap triangles were
        // produced.
        if (!Tessellate(contours, caps))
            pl_LogOnce("TextMeshTess", "D3DX: a glyph outline could not be tessellated");
        AddGlyph(m, contours, caps, orientation == FT_ORIENTATION_TRUETYPE, extrusion);
        anyOutline = true;
    }
    if (!anyOutline || m.indices.empty()) return D3DXERR_INVALIDDATA;
    const DWORD vertices = DWORD(m.vertices.size()), faces = DWORD(m.indices.size() / 3);
    // With 0xFFFF vertices, the highest index is 0xFFFE and still fits 16 bits; one vertex more
    // switches to 32-bit indices.
    const bool wide = vertices > 0xFFFF;
    VN_ComPtr<ID3DXMesh> out;
    HRESULT hr = D3DXCreateMeshFVF(faces, vertices, D3DXMESH_MANAGED | (wide ? D3DXMESH_32BIT : 0),
                                   D3DFVF_XYZ | D3DFVF_NORMAL, device, out.Out());
    if (FAILED(hr)) return hr;
    void* bytes = nullptr;
    if (SUCCEEDED(out->LockVertexBuffer(0, &bytes)))
    {
        std::memcpy(bytes, m.vertices.data(), m.vertices.size() * sizeof(Vertex));
        out->UnlockVertexBuffer();
    }
    if (SUCCEEDED(out->LockIndexBuffer(0, &bytes)))
    {
        if (wide)
            std::memcpy(bytes, m.indices.data(), m.indices.size() * 4);
        else
            for (size_t i = 0; i < m.indices.size(); ++i)
                static_cast<uint16_t*>(bytes)[i] = uint16_t(m.indices[i]);
        out->UnlockIndexBuffer();
    }
    if (adjacency)
    {
        // Built from the same index order as the mesh, so entry 3 * f + k belongs to edge k of
        // face f. *mesh is still null here, so a failed buffer creation returns no mesh.
        const std::vector<DWORD> adjacent = Adjacency(m);
        hr = D3DXCreateBuffer(DWORD(adjacent.size() * sizeof(DWORD)), adjacency);
        if (FAILED(hr)) return hr;
        std::memcpy((*adjacency)->GetBufferPointer(), adjacent.data(), adjacent.size() * sizeof(DWORD));
    }
    *mesh = out.Detach();
    return D3D_OK;
}
