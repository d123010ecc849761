// RoundedBox.cpp - the Rounded Box: six flat faces, twelve quarter-cylinder edges and eight
// sphere-octant corners of one edge radius, each piece switchable on its own; a box of no
// height is a two-sided plane.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/GridSurface.h"

namespace
{
// Builds the mesh of a rounded box from an object's parameter list. qk_BuildRoundedBox reads the
// parameters in order, settles sizes and signs into a Box, and switches off pieces that have
// shrunk to nothing. It then counts vertices and triangles from the switches that remain,
// allocates and locks the buffers, and lets RoundedBoxWriter emit the faces, edges and corners.
// The count and the emission share the same switches, so a change to one piece's grid must be made
// in both places.
constexpr float kHalfPi = 1.5707964f;
// Multiplied by the largest outer size before use, so the threshold follows the scale of the box:
// a largest side of 200 gives 0.002.
constexpr float kRelativeEps = 0.00001f;

// Each piece belongs to one of these three. The group selects the texture mapping, and with
// separate materials the object gets three slots to match.
enum Group
{
    kTopGroup = 0,
    kSideGroup = 1,
    kBottomGroup = 2,
};

// Axis directions by code: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z.
const D3DXVECTOR3 kDirections[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// These values index kDirections, so both must keep the same order.
enum Dir
{
    PX = 0,
    NX = 1,
    PY = 2,
    NY = 3,
    PZ = 4,
    NZ = 5,
};

// An edge: its axis (0 x, 1 y, 2 z), the signs of the inner box's half extents on the two other
// axes, the arc's first and second directions, its group and the index of its switch among the
// twelve edge switches.
struct EdgeDef
{
    int axis;
    float sign1, sign2; // on the lower and the higher of the two other axes
    int from, to;
    int group;
    // Not the position in kEdges: the first bottom entry, for instance, uses switch 5. Code that
    // turns an edge off or counts it must go through this field.
    int sw;
};
// Entries 0 to 3 run along x, 4 to 7 along y and 8 to 11 along z, and the builder relies on these
// blocks when an axis collapses. In each entry, from cross to gives the positive axis, which lets
// Edge use one cell pattern and winding for all twelve.
constexpr EdgeDef kEdges[12] = {
    {0, +1, +1, PY, PZ, kTopGroup, 0},    {0, -1, +1, PZ, NY, kTopGroup, 1},
    {0, -1, -1, NY, NZ, kBottomGroup, 5}, {0, +1, -1, NZ, PY, kBottomGroup, 4},
    {1, +1, +1, PZ, PX, kTopGroup, 3},    {1, +1, -1, PX, NZ, kBottomGroup, 7},
    {1, -1, -1, NZ, NX, kBottomGroup, 6}, {1, -1, +1, NX, PZ, kTopGroup, 2},
    {2, +1, +1, PX, PY, kSideGroup, 8},   {2, -1, +1, PY, NX, kSideGroup, 9},
    {2, -1, -1, NX, NY, kSideGroup, 10},  {2, +1, -1, NY, PX, kSideGroup, 11},
};
struct CornerDef
{
    float sx, sy, sz;
    // The sweep goes from the first direction to the second around the pole. From cross to equals
    // the pole in each entry, so top and bottom corners wind alike; that is why the bottom ones
    // swap their order.
    int from, to, pole;
    int group;
};
// The order is that of the corner switches, because the builder pairs cornerOn[c] with
// kCorners[c].
constexpr CornerDef kCorners[8] = {
    {+1, +1, +1, PX, PY, PZ, kTopGroup},    {-1, +1, +1, PY, NX, PZ, kTopGroup},
    {-1, -1, +1, NX, NY, PZ, kTopGroup},    {+1, -1, +1, NY, PX, PZ, kTopGroup},
    {+1, +1, -1, PY, PX, NZ, kBottomGroup}, {-1, +1, -1, NX, PY, NZ, kBottomGroup},
    {-1, -1, -1, NY, NX, NZ, kBottomGroup}, {+1, -1, -1, PX, NY, NZ, kBottomGroup},
};

struct Box
{
    // L, W and H are outer sizes, lx, ly and lz what is left between the rounded parts, and hx, hy
    // and hz half of that. zc is the height of the centre, arc the length of one quarter circle,
    // and P the length around the sides, used as divisor for the side texture.
    float L = 0, W = 0, H = 0, r = 0, lx = 0, ly = 0, lz = 0, hx = 0, hy = 0, hz = 0, zc = 0, arc = 0, P = 1;
    int Ls = 1, Ws = 1, Hs = 1, Rs = 1;
};

// The pieces of a Rounded Box as grid surfaces, numbered by their group: the flat faces and the
// edges as grids, the corners as grids that close on their pole.
class RoundedBoxWriter
{
public:
    // The writer keeps a reference to the Box, not a copy, so the Box must outlive it.
    RoundedBoxWriter(vn_Object* object, const Box& box, bool separate, const vn_LayerMatrices& layers)
        : m_grid(object, separate, layers), m_b(box)
    {
        m_grid.BackwardCellsFromD(true);
    }

    // Flat face f (0 Left .. 5 Top).
    void FlatFace(int f)
    {
        const Box& b = m_b;
        static const int groups[6] = {kSideGroup, kSideGroup,   kSideGroup,
                                      kSideGroup, kBottomGroup, kTopGroup};
        static const bool patternA[6] = {false, true, true, false, false, true};
        static const D3DXVECTOR3 normals[6] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                               {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
        int rows = 0, columns = 0;
        if (f <= 1)
        {
            rows = b.Hs;
            columns = b.Ws;
        }
        else if (f <= 3)
        {
            rows = b.Hs;
            columns = b.Ls;
        }
        else
        {
            rows = b.Ws;
            columns = b.Ls;
        }
        m_grid.Surface(
            groups[f], rows, columns, patternA[f],
            [&](int k, int l)
            {
                const float fr = float(k) / float(rows), fc = float(l) / float(columns);
                // In its own plane a face covers only the inner size, while its fixed coordinate
                // lies at the outer half size. With L = W = 10 and r = 1 the Right face is at x =
                // 5 and runs from y = -4 to 4.
                D3DXVECTOR3 p;
                if (f <= 1)
                    p = D3DXVECTOR3(f == 0 ? -b.L / 2 : b.L / 2, -b.hy + fc * b.ly, -b.hz + fr * b.lz);
                else if (f <= 3)
                    p = D3DXVECTOR3(-b.hx + fc * b.lx, f == 2 ? -b.W / 2 : b.W / 2, -b.hz + fr * b.lz);
                else
                    p = D3DXVECTOR3(-b.hx + fc * b.lx, -b.hy + fr * b.ly, f == 4 ? -b.H / 2 : b.H / 2);
                float u = 0, v = 0;
                // The side texture wraps once around the box: Front, Right, Back, Left, with an
                // edge arc after each. Back and Left use 1 - fc because the walk crosses them
                // against their column direction. With L = W = 4 and r = 1, lx = ly = 2 and arc =
                // 1.5708, so P = 14.283 and Right starts at u = 3.5708 / 14.283 = 0.25.
                if (groups[f] == kSideGroup)
                {
                    float s = 0;
                    switch (f)
                    {
                    case 2: s = fc * b.lx; break;
                    case 1: s = b.lx + b.arc + fc * b.ly; break;
                    case 3: s = b.lx + b.ly + 2 * b.arc + (1 - fc) * b.lx; break;
                    default: s = 2 * b.lx + b.ly + 3 * b.arc + (1 - fc) * b.ly; break;
                    }
                    u = s / b.P;
                    v = 1 - fr;
                }
                Vertex(p, normals[f], groups[f], u, v);
            });
    }

    void Edge(const EdgeDef& e)
    {
        const Box& b = m_b;
        const float halves[3] = {b.hx, b.hy, b.hz};
        const float extents[3] = {b.lx, b.ly, b.lz};
        const int segments[3] = {b.Ls, b.Ws, b.Hs};
        // Picks the two axes across the edge in ascending order, matching sign1 and sign2: axis 0
        // gives 1 and 2, axis 1 gives 0 and 2, axis 2 gives 0 and 1.
        const int other1 = e.axis == 0 ? 1 : 0, other2 = e.axis == 2 ? 1 : 2;
        const int columns = segments[e.axis];
        D3DXVECTOR3 n(0, 0, 0);
        m_grid.Surface(e.group, b.Rs, columns, true,
                       [&](int k, int l)
                       {
                           // Each row's angle from its index: the last row lands on the second
                           // direction.
                           if (l == 0)
                           {
                               // The normal is the same along a whole row, so it is worked out at
                               // column 0 and kept in n for the rest. This needs each row to be
                               // visited from its first column.
                               const float angle = float(k) * kHalfPi / float(b.Rs);
                               n = kDirections[e.from] * std::cos(angle) +
                                   kDirections[e.to] * std::sin(angle);
                           }
                           float c[3];
                           // Columns run from the positive end to the negative one, so on an
                           // upright edge l = 0 is the top and v = 0 there, in line with the flat
                           // sides' 1 - fr.
                           c[e.axis] = halves[e.axis] - float(l) * extents[e.axis] / float(columns);
                           c[other1] = e.sign1 * halves[other1];
                           c[other2] = e.sign2 * halves[other2];
                           const D3DXVECTOR3 p = D3DXVECTOR3(c[0], c[1], c[2]) + n * b.r;
                           float u = 0, v = 0;
                           if (e.group == kSideGroup)
                           {
                               // Each arc starts where the flat side before it ended: switch 11
                               // follows Front, 8 Right, 9 Back and 10 Left. The last one ends at
                               // exactly P, so u reaches 1 there.
                               float start = 0;
                               switch (e.sw)
                               {
                               case 11: start = b.lx; break;
                               case 8: start = b.lx + b.ly + b.arc; break;
                               case 9: start = 2 * b.lx + b.ly + 2 * b.arc; break;
                               default: start = 2 * (b.lx + b.ly) + 3 * b.arc; break;
                               }
                               u = (start + float(k) / float(b.Rs) * b.arc) / b.P;
                               v = float(l) / float(columns);
                           }
                           Vertex(p, n, e.group, u, v);
                       });
    }

    // A corner: Rs rows of elevation from the equator, Rs + 1 sweep steps each, then its pole.
    void Corner(const CornerDef& c)
    {
        const Box& b = m_b;
        const D3DXVECTOR3 centre(c.sx * b.hx, c.sy * b.hy, c.sz * b.hz);
        // The sweep's sines and cosines once a corner, the elevation's once a row.
        m_sweepCos.resize(size_t(b.Rs) + 1);
        m_sweepSin.resize(size_t(b.Rs) + 1);
        for (int l = 0; l <= b.Rs; ++l)
        {
            const float sweep = float(l) * kHalfPi / float(b.Rs);
            m_sweepCos[size_t(l)] = std::cos(sweep);
            m_sweepSin[size_t(l)] = std::sin(sweep);
        }
        // Holds the current row's elevation between calls; refreshed at column 0, so the columns
        // of a row must come in order.
        float ce = 1, se = 0;
        m_grid.SurfaceToApex(
            c.group, b.Rs, b.Rs, true,
            [&](int k, int l)
            {
                if (l == 0)
                {
                    const float elevation = float(k) * kHalfPi / float(b.Rs);
                    ce = std::cos(elevation), se = std::sin(elevation);
                }
                // The three directions are perpendicular, so this sum has unit length and serves
                // both as normal and, times r, as offset from the corner's centre.
                const D3DXVECTOR3 n = (kDirections[c.from] * m_sweepCos[size_t(l)] +
                                       kDirections[c.to] * m_sweepSin[size_t(l)]) *
                                          ce +
                                      kDirections[c.pole] * se;
                // The zero coordinates are placeholders: corners are in the top or bottom group,
                // for which Vertex derives u and v from the position.
                Vertex(centre + n * b.r, n, c.group, 0, 0);
            },
            [&] { Vertex(centre + kDirections[c.pole] * b.r, kDirections[c.pole], c.group, 0, 0); });
    }

private:
    // All pieces pass through here with positions relative to the box's centre; the shift by zc is
    // applied in this one place.
    void Vertex(const D3DXVECTOR3& relative, const D3DXVECTOR3& normal, int group, float u, float v)
    {
        const Box& b = m_b;
        const D3DXVECTOR3 p(relative.x, relative.y, relative.z + b.zc);
        if (m_grid.AnyLayer())
        {
            // Top and bottom pieces, rounded parts included, are projected flat along z over the
            // outer size, so the texture runs on without a break from face to edge to corner. The
            // bottom reverses u, so it is not mirrored when seen from below.
            if (group != kSideGroup)
            {
                const float Lr = b.L != 0 ? b.L : 1, Wr = b.W != 0 ? b.W : 1;
                u = group == kTopGroup ? 0.5f + p.x / Lr : 0.5f - p.x / Lr;
                v = 0.5f - p.y / Wr;
            }
            const bool side = group == kSideGroup, bottom = group == kBottomGroup;
            m_grid.LayerCoords(
                group, D3DXVECTOR3(u, v, 0),
                [side](const D3DXVECTOR3& q, const vn_UVWrap& w, float& tu, float& tv)
                {
                    tu = q.x;
                    tv = q.y;
                    if (side ? w.flipW : w.flipU) tu = 1 - tu;
                    if (side ? w.flipX : w.flipV) tv = 1 - tv;
                },
                [side, bottom](const vn_UVWrap& w, float& tu, float& tv)
                {
                    // The shift comes before the tiling and is scaled with it: on the bottom, tu =
                    // 0.25 with tileU = 2 gives 2.5. Sides take the W and X settings, top and
                    // bottom U and V.
                    if (bottom) tu += 1;
                    if (side) tv += 1;
                    tu *= side ? w.tileW : w.tileU;
                    tv *= side ? w.tileX : w.tileV;
                });
        }
        m_grid.Put(p, normal);
    }

    vn_GridSurfaceWriter m_grid;
    const Box& m_b;
    std::vector<float> m_sweepCos, m_sweepSin;
};
} // namespace

bool qk_BuildRoundedBox(vn_Object* object, const vn_BuildArgs&)
{
    // The reads follow the layout of the parameter list, so none may be skipped or reordered; even
    // the two label entries have to be read and dropped to reach the switches behind them.
    vn_ParamList& p = *object->params;
    Box b;
    float L = std::fabs(p.ReadNextFloat());
    float W = std::fabs(p.ReadNextFloat());
    // The height keeps its sign, since a negative one makes the box hang below z = 0.
    float H = p.ReadNextFloat();
    const int Ls = p.ReadNextInt(), Ws = p.ReadNextInt(), Hs = p.ReadNextInt();
    const float r = std::fabs(p.ReadNextFloat());
    const int Rs = p.ReadNextInt();
    bool faceOn[6];
    for (bool& on : faceOn)
        on = p.ReadNextBool();
    p.ReadNextInt(); // the edges' label
    bool edgeOn[12];
    for (bool& on : edgeOn)
        on = p.ReadNextBool();
    p.ReadNextInt(); // the corners' label
    bool cornerOn[8];
    for (bool& on : cornerOn)
        on = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    // Has to come before the size tests: a NaN compares unequal to zero and would pass them.
    if (!std::isfinite(L) || !std::isfinite(W) || !std::isfinite(H) || !std::isfinite(r))
    {
        object->ReleaseGeometry();
        return false;
    }
    // Leaves before the checks on length, width and segments, so those are up to the plane builder
    // here. The piece switches, radius and side options play no part.
    if (H == 0.0f) return qk_MakePlaneMesh(object, L, W, Ls, Ws, true, false, false, false);
    if (L == 0 || W == 0 || Ls < 1 || Ws < 1 || Hs < 1)
    {
        object->ReleaseGeometry();
        return false;
    }
    const bool negative = H < 0;
    H = std::fabs(H);
    // The box grows to hold its radius rather than the radius being cut: L = 4 with r = 3 becomes
    // 6, which leaves lx = 0. The inner sizes below therefore don't go negative.
    L = std::max(L, 2 * r);
    W = std::max(W, 2 * r);
    H = std::max(H, 2 * r);
    b.L = L;
    b.W = W;
    b.H = H;
    b.r = r;
    b.Ls = Ls;
    b.Ws = Ws;
    b.Hs = Hs;
    // An edge segment count below one is raised to one, unlike the other segment counts, which
    // make the build fail.
    b.Rs = std::max(Rs, 1);
    b.lx = L - 2 * r;
    b.ly = W - 2 * r;
    b.lz = H - 2 * r;
    b.hx = b.lx / 2;
    b.hy = b.ly / 2;
    b.hz = b.lz / 2;
    // Puts the base at z = 0 for a positive height and the top at z = 0 for a negative one.
    b.zc = negative ? -H / 2 : H / 2;
    b.arc = r * kHalfPi;
    b.P = 2 * (b.lx + b.ly) + 4 * b.arc;
    if (b.P == 0) b.P = 1;
    const float largest = std::max({L, W, H});
    const float eps = largest > 0 ? kRelativeEps * largest : 1.0f;
    // Faces: 0 Left, 1 Right, 2 Front, 3 Back, 4 Bottom, 5 Top.
    if (b.lx < eps)
    {
        faceOn[2] = faceOn[3] = faceOn[4] = faceOn[5] = false;
        for (int e = 0; e < 4; ++e)
            edgeOn[kEdges[e].sw] = false;
    }
    if (b.ly < eps)
    {
        faceOn[0] = faceOn[1] = faceOn[4] = faceOn[5] = false;
        for (int e = 4; e < 8; ++e)
            edgeOn[kEdges[e].sw] = false;
    }
    if (b.lz < eps)
    {
        faceOn[0] = faceOn[1] = faceOn[2] = faceOn[3] = false;
        for (int e = 8; e < 12; ++e)
            edgeOn[kEdges[e].sw] = false;
    }
    // Without a radius the edges and corners have no area, and the flat faces alone make a sharp
    // box.
    if (r < eps)
    {
        for (bool& on : edgeOn)
            on = false;
        for (bool& on : cornerOn)
            on = false;
    }
    // Counted in double so that large segment counts can't overflow an int while being multiplied.
    const double ls = Ls, ws = Ws, hs = Hs, rs = b.Rs;
    const double Fb = faceOn[4], Ft = faceOn[5], Fl = faceOn[0], Fr = faceOn[1], Ff = faceOn[2],
                 Fk = faceOn[3];
    double nx = 0, ny = 0, nz = 0, nc = 0;
    for (int e = 0; e < 12; ++e)
        if (edgeOn[kEdges[e].sw]) (kEdges[e].axis == 0 ? nx : kEdges[e].axis == 1 ? ny : nz) += 1;
    for (bool on : cornerOn)
        nc += on;
    // A grid has (rows + 1) * (columns + 1) vertices, with none shared between pieces, and a
    // corner has rs rows of rs + 1 plus its pole. With all pieces on and all segments at 1 that is
    // 24 for the faces, 48 for the edges and 24 for the corners, 96 together.
    const double vertices = ((Fb + Ft) * (ws + 1) + nx * (rs + 1) + (Ff + Fk) * (hs + 1)) * (ls + 1) +
                            (ws + 1) * ((hs + 1) * (Fl + Fr) + (rs + 1) * ny) + (hs + 1) * (rs + 1) * nz +
                            nc * (rs * (rs + 1) + 1);
    // Two triangles a cell, except that a corner's last row closes on the pole with one each,
    // hence rs * (2 * rs - 1). The all-ones box has 12 + 24 + 8 = 44.
    const double faces =
        2 * ((Fb + Ft) * ws * ls + nx * rs * ls + (Fl + Fr) * ws * hs + (Ff + Fk) * ls * hs) +
        2 * ny * rs * ws + 2 * nz * rs * hs + nc * rs * (2 * rs - 1);
    // Reached when the switches, or the collapses above, have left no piece to draw.
    if (vertices < 3 || faces < 1)
    {
        object->ReleaseGeometry();
        return false;
    }
    object->ComputeVertexLayout();
    // A two-sided box needs twice the triangles, and the vertex count is scaled by its own factor,
    // so room for the back side is reserved here, before anything is written.
    if (!qk_AllocateCounted(object, qk_Count(vertices) * qk_BackVertexFactor(object, twoSided),
                            qk_Count(faces) * (twoSided ? 2u : 1u), "Rounded Box"))
        return false;
    if (separate) object->SetMaterialSlotCount(3, false);
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(0, 0, H / 2);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    if (!object->LockVertices() || !object->LockIndices())
    {
        // The layer matrices already exist at this point, so this exit has to free them.
        qk_FreeUVWrapMatrices(object, layers);
        return false;
    }
    if (separate) object->LockFaceAttributes();
    {
        RoundedBoxWriter writer(object, b, separate, layers);
        // These tests must match the ones used for counting, or the pieces written would no longer
        // fit the allocated buffers.
        for (int f = 0; f < 6; ++f)
            if (faceOn[f]) writer.FlatFace(f);
        for (const EdgeDef& e : kEdges)
            if (edgeOn[e.sw]) writer.Edge(e);
        for (int c = 0; c < 8; ++c)
            if (cornerOn[c]) writer.Corner(kCorners[c]);
    }
    qk_FinishSolid(object, layers, twoSided, false, true, flipSides);
    return true;
}
