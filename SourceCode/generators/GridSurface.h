// GridSurface.h - the one writer of the solids made of grid surfaces (the Cylinder family, the
// Sphere and Capsule, the Torus and Spring, the Frame and the Rounded Box). A surface is (rows + 1) x
// (columns + 1) vertices, written row by row from a vertex function, and two triangles a cell with the
// surface's winding, less the triangles a pole, an apex or a zero-width edge closes; with separate materials
// each face carries its surface's number.
#pragma once

#include <cmath>
#include <cstdint>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/TexLayers.h"

// The triangles of one cell a surface leaves out.
struct vn_GridCellSkip
{
    bool first = false, second = false;
};

class vn_GridSurfaceWriter
{
public:
    vn_GridSurfaceWriter(vn_Object* object, bool separate, const vn_LayerMatrices& layers)
        : m_object(object), m_out(object), m_separate(separate), m_layers(layers), m_anyLayer(layers.Any())
    {
    }

    // True when some layer is generator-mapped: vertex functions write coordinates only then.
    bool AnyLayer() const { return m_anyLayer; }

    // From inside a vertex function, once a grid point: the position and normal of the vertex
    // being made, which moves on to the next.
    void Put(const D3DXVECTOR3& position, const D3DXVECTOR3& normal)
    {
        m_out.Position(m_vertex, position);
        m_out.Normal(m_vertex, normal);
        ++m_vertex;
    }

    // From inside a vertex function, before Put: the layer coordinates of the vertex being made
    // (see qk_WriteLayerCoords), for the layers of this surface when the surfaces are separate.
    template <class First, class Last>
    void LayerCoords(int surface, const D3DXVECTOR3& point, First first, Last last)
    {
        qk_WriteLayerCoords(m_object, m_layers, m_vertex, point, m_separate ? surface : -1, first, last);
    }

    // The coordinates of a flat ring or tube cap seen from above: x and y over the square of
    // half-size `half` about the axis; U mirrored when the wrap's flip differs from `mirrorU`, V
    // by its flip; U moved on by one tile on `shiftU` caps, V on every one.
    void RingCapCoords(int surface, const D3DXVECTOR3& point, float half, bool mirrorU, bool shiftU)
    {
        LayerCoords(
            surface, point,
            [half, mirrorU](const D3DXVECTOR3& q, const vn_UVWrap& w, float& u, float& v)
            {
                u = qk_Ratio(q.x + half, 2 * half);
                v = qk_Ratio(q.y + half, 2 * half);
                if ((w.flipU != 0) != mirrorU) u = 1 - u;
                if (w.flipV) v = 1 - v;
            },
            [shiftU](const vn_UVWrap& w, float& u, float& v)
            {
                u = (shiftU ? u + 1 : u) * w.tileU;
                v = (v + 1) * w.tileV;
            });
    }

    // The coordinates of a cap across a sweep's end: U the distance from the axis (from `inner`
    // over the section's diameter 2 x `radius`, reversed on the last cap, turned by the wrap's W
    // rotation), V the height (less `lift`) over that diameter.
    void SweepCapCoords(int surface, const D3DXVECTOR3& point, float inner, float radius, float lift,
                        bool last)
    {
        const float radial = std::sqrt(point.x * point.x + point.y * point.y);
        LayerCoords(
            surface, point,
            [=](const D3DXVECTOR3& q, const vn_UVWrap& w, float& u, float& v)
            {
                const float share = qk_Ratio(radial - inner, 2 * radius) - 0.5f;
                const float z = q.z - lift;
                u = (last ? 1 - share : share) + w.rotationW * 0.0027777778f + (last ? -1.0f : 1.0f);
                v = qk_Ratio(radius + z, 2 * radius);
                if (w.flipU) u = 1 - u;
                if (w.flipW) v = 1 - v;
            },
            [](const vn_UVWrap& w, float& u, float& v)
            {
                u = (u + 1) * w.tileU;
                v *= w.tileW;
            });
    }

    // The last step of a shell's or a tube's wall coordinates: offsets, then tiles X and W.
    static void FinishWallCoords(const vn_UVWrap& w, float& u, float& v)
    {
        u = (u + w.offsetU) * w.tileX;
        v = (v + w.offsetV) * w.tileW;
    }

    // One surface: vertex(k, l) for row k = 0 .. rows and column l = 0 .. columns, in that order,
    // each writing its vertex through Put (straight from the vertex function's registers: a
    // returned record would go through memory at every vertex); then the cells. Of the corners a = (k, l), b
    // = (k, l + 1), c = (k + 1, l + 1), d = (k + 1, l), a forward cell is (a, b, c), (a, c, d) and a backward
    // one (a, c, b), (a, d, c); skip(k, l) names the triangles cell (k, l) leaves out.
    template <class Vertex, class Skip>
    void Surface(int surface, int rows, int columns, bool forward, Vertex&& vertex, Skip&& skip)
    {
        const uint32_t first = m_vertex;
        for (int k = 0; k <= rows; ++k)
            for (int l = 0; l <= columns; ++l)
                vertex(k, l);
        for (int k = 0; k < rows; ++k)
            for (int l = 0; l < columns; ++l)
            {
                const uint32_t a = first + uint32_t(k * (columns + 1) + l), b = a + 1;
                const uint32_t d = a + uint32_t(columns) + 1, c = d + 1;
                const vn_GridCellSkip s = skip(k, l);
                if (forward || !m_backwardFromD)
                {
                    if (!s.first) Face(surface, a, forward ? b : c, forward ? c : b);
                    if (!s.second) Face(surface, a, forward ? c : d, forward ? d : c);
                }
                else
                {
                    if (!s.second) Face(surface, a, d, c);
                    if (!s.first) Face(surface, a, c, b);
                }
            }
    }

    // Backward cells written (a, d, c) first, then (a, c, b): the two triangles of a backward
    // cell in the other order (the Rounded Box's). Off by default.
    void BackwardCellsFromD(bool on) { m_backwardFromD = on; }

    // A surface that closes on one apex vertex: rows k = 0 .. rows - 1 of columns + 1 vertices
    // from vertex(k, l), then the apex from apex(), each through Put; the cells of the rows
    // before the last as in Surface, those of the last row one triangle each, (a, b, apex)
    // forward and (a, apex, b) backward.
    template <class Vertex, class Apex>
    void SurfaceToApex(int surface, int rows, int columns, bool forward, Vertex&& vertex, Apex&& apex)
    {
        const uint32_t first = m_vertex;
        for (int k = 0; k < rows; ++k)
            for (int l = 0; l <= columns; ++l)
                vertex(k, l);
        apex();
        const uint32_t top = first + uint32_t(rows * (columns + 1));
        for (int k = 0; k < rows; ++k)
            for (int l = 0; l < columns; ++l)
            {
                const uint32_t a = first + uint32_t(k * (columns + 1) + l), b = a + 1;
                const uint32_t d = a + uint32_t(columns) + 1, c = d + 1;
                if (k == rows - 1)
                    Face(surface, a, forward ? b : top, forward ? top : b);
                else if (forward)
                {
                    Face(surface, a, b, c);
                    Face(surface, a, c, d);
                }
                else
                {
                    Face(surface, a, c, b);
                    Face(surface, a, d, c);
                }
            }
    }

    // A surface whose every cell has both triangles.
    template <class Vertex> void Surface(int surface, int rows, int columns, bool forward, Vertex&& vertex)
    {
        Surface(surface, rows, columns, forward, vertex, [](int, int) { return vn_GridCellSkip{}; });
    }

private:
    void Face(int surface, uint32_t a, uint32_t b, uint32_t c)
    {
        m_out.Face(m_face, a, b, c);
        // New or reused storage starts with every attribute 0.
        if (m_separate) m_object->SetFaceAttribute(m_face, uint32_t(surface));
        ++m_face;
    }

    vn_Object* m_object;
    vn_MeshWriter m_out;
    bool m_separate;
    const vn_LayerMatrices& m_layers;
    bool m_anyLayer;
    bool m_backwardFromD = false;
    uint32_t m_vertex = 0, m_face = 0;
};

// The storage of a grid solid: `vertices` and `faces` allocated (doubled for two sides; refused
// past the storage, in the generator's name), the old geometry kept, the layer matrices built
// about `centre` (the origin when null), the attributes locked with `surfaces` material slots
// when the surfaces are separate, and the vertices and indices locked. False, with the layers
// freed and the attributes unlocked, when any step fails; qk_FinishSolid closes a true one.
bool qk_BeginGridSolid(vn_Object* object, vn_ReleaseUnlessKept& release, double vertices, double faces,
                       bool twoSided, const char* generator, bool separate, int surfaces,
                       const D3DXVECTOR3* centre, vn_LayerMatrices& layers);
