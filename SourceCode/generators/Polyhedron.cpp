// Polyhedron.cpp - the five regular solids (Polyhedron) from built-in vertex and face lists,
// shared-vertex and smooth or one vertex per corner and flat, refined by edge-centre
// tessellation; the Geosphere inflates the result onto its circumscribed sphere and welds it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"

namespace
{
// Turns a parameter list into the mesh of one of five solids: MakeLayout supplies unit directions
// and triangles, and BuildPolyhedronShape scales them, writes them into locked storage and passes
// the mesh on to the refinement steps. Smooth meshes hold one vertex per direction, apart from
// seam copies, while flat ones hold three per triangle. Texture coordinates gather in a list whose
// index is the vertex index, so they must be pushed in vertex order. Storage is counted and
// allocated first, back faces are added before unlocking, and tessellation, inflation, welding and
// the flat layout's final normals come after it.
enum Solid
{
    kTetrahedron = 0,
    kCube = 1,
    kOctahedron = 2,
    kDodecahedron = 3,
    kIcosahedron = 4,
};
// Circumradius per edge length of each solid ("Size" Side).
constexpr float kSideFactor[5] = {0.61237246f, 0.8660254f, 0.70710677f, 1.4012586f, 0.95105654f};
// The dodecahedron's face centres lie at this share of the circumradius.
constexpr float kDodecaCentre = 0.7946545f;
// Directions 0 to 19 of the dodecahedron are corners and 20 to 31 are face centres; PositionScale,
// the pentagon table and the seam patches rely on this split.
constexpr int kDodecaCorners = 20;
constexpr float kSeamTopU = 0.50391f;

// Three indices into SolidLayout::unit, ordered so that the cross product of b - a and c - a
// points out of the solid. Reversing a triple would turn the face, and a normal computed from it,
// inward.
struct Tri
{
    int a, b, c;
};

// Both lists describe the same faces but may start a triangle at a different corner. The starting
// corner matters in flat: fixed texture coordinates are handed out by corner position, and the
// dodecahedron's normal is read from corner a.
struct SolidLayout
{
    std::vector<D3DXVECTOR3> unit; // unit-sphere vertex directions
    std::vector<Tri> smooth;       // the shared-vertex triangles
    std::vector<Tri> flat;         // the flat layout's triangles by corner
};

// Takes the angle about z from a to 180 - a and negates z, so an upper ring yields the matching
// lower one: dodecahedron corner 0 at (0.607, 0, 0.795) becomes corner 15 at (-0.607, 0, -0.795).
D3DXVECTOR3 HalfTurnY(const D3DXVECTOR3& v)
{
    return D3DXVECTOR3(-v.x, v.y, -v.z);
}

// Appends five points 72 degrees apart, so a start of 36 gives 36, 108, 180, 252 and 324. The
// caller must pass a radius and z whose squares add up to 1, or the points leave the unit sphere.
void Ring(std::vector<D3DXVECTOR3>& out, float radius, float z, float firstDegrees)
{
    for (int k = 0; k < 5; ++k)
    {
        const float a = (firstDegrees + 72.0f * float(k)) * kGenDegrees;
        out.push_back(D3DXVECTOR3(radius * std::cos(a), radius * std::sin(a), z));
    }
}

SolidLayout MakeLayout(int solid)
{
    SolidLayout s;
    switch (solid)
    {
    case kTetrahedron:
        s.unit = {{0, 0, 1},
                  {0.94280905f, 0, -1.0f / 3},
                  {-0.47140452f, 0.8164966f, -1.0f / 3},
                  {-0.47140452f, -0.8164966f, -1.0f / 3}};
        s.smooth = {{0, 3, 1}, {0, 1, 2}, {0, 2, 3}, {1, 3, 2}};
        s.flat = {{0, 3, 1}, {0, 1, 2}, {0, 2, 3}, {3, 2, 1}};
        break;
    case kCube:
    {
        const float c = 0.57735026f;
        s.unit = {{c, -c, c},  {c, c, c},  {-c, c, c},  {-c, -c, c},
                  {c, -c, -c}, {c, c, -c}, {-c, c, -c}, {-c, -c, -c}};
        s.smooth = {{0, 1, 3}, {1, 2, 3}, {4, 7, 6}, {4, 6, 5}, {0, 3, 7}, {0, 7, 4},
                    {1, 5, 2}, {5, 6, 2}, {2, 6, 7}, {2, 7, 3}, {0, 4, 5}, {0, 5, 1}};
        // Each triangle starts at its right-angled corner and the pair of a face meets along the
        // diagonal, which is what the cubeA to cubeD coordinate tables expect.
        s.flat = {{0, 1, 3}, {2, 3, 1}, {7, 6, 4}, {5, 4, 6}, {4, 0, 7}, {3, 7, 0},
                  {1, 5, 2}, {6, 2, 5}, {3, 2, 7}, {6, 7, 2}, {4, 5, 0}, {1, 0, 5}};
        break;
    }
    case kOctahedron:
        s.unit = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        s.smooth = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {1, 0, 5}, {2, 1, 5}, {3, 2, 5}, {0, 3, 5}};
        s.flat = s.smooth;
        break;
    case kIcosahedron:
        Ring(s.unit, 0.8944272f, 0.4472136f, 0);
        // The lower ring lands at 180, 108, 36, -36 and -108 degrees, midway between the upper
        // ring's points; the side triangles below count on that descending order.
        for (int k = 0; k < 5; ++k)
            s.unit.push_back(HalfTurnY(s.unit[size_t(k)]));
        s.unit.push_back({0, 0, 1});
        s.unit.push_back({0, 0, -1});
        s.smooth = {{0, 1, 10}, {1, 2, 10}, {2, 3, 10}, {3, 4, 10}, {4, 0, 10}, {0, 7, 1},  {1, 6, 2},
                    {2, 5, 3},  {3, 9, 4},  {4, 8, 0},  {5, 6, 11}, {6, 7, 11}, {7, 8, 11}, {8, 9, 11},
                    {9, 5, 11}, {5, 2, 6},  {6, 1, 7},  {7, 0, 8},  {8, 4, 9},  {9, 3, 5}};
        s.flat = s.smooth;
        break;
    // The dodecahedron has no case of its own and is built here; the caller's clamp keeps other
    // numbers out.
    default:
    {
        Ring(s.unit, 0.607062f, 0.7946545f, 0);
        Ring(s.unit, 0.98224694f, 0.18759248f, 0);
        for (int k = 5; k < 10; ++k)
            s.unit.push_back(HalfTurnY(s.unit[size_t(k)]));
        for (int k = 0; k < 5; ++k)
            s.unit.push_back(HalfTurnY(s.unit[size_t(k)]));
        s.unit.push_back({0, 0, 1});
        // Starting at 36 degrees puts centre 21 in the middle of the pentagon that hangs below
        // corners 0 and 1, and so on round the ring.
        Ring(s.unit, 0.8944272f, 0.4472136f, 36);
        for (int k = 20; k < 26; ++k)
            s.unit.push_back(HalfTurnY(s.unit[size_t(k)]));
        // Row f must stay paired with centre 20 + f, and triangle k of row f gets index 5 * f + k,
        // which the seam patches address directly.
        static const int pentagons[12][5] = {{0, 1, 2, 3, 4},      {0, 5, 12, 6, 1},    {1, 6, 11, 7, 2},
                                             {2, 7, 10, 8, 3},     {3, 8, 14, 9, 4},    {4, 9, 13, 5, 0},
                                             {15, 16, 17, 18, 19}, {15, 10, 7, 11, 16}, {16, 11, 6, 12, 17},
                                             {17, 12, 5, 13, 18},  {18, 13, 9, 14, 19}, {19, 14, 8, 10, 15}};
        for (int f = 0; f < 12; ++f)
            for (int k = 0; k < 5; ++k)
            {
                // The centre goes last in the smooth triangle but first in the flat one, where the
                // normal is taken from it.
                const int a = pentagons[f][k], b = pentagons[f][(k + 1) % 5], c = 20 + f;
                s.smooth.push_back({a, b, c});
                s.flat.push_back({c, a, b});
            }
        break;
    }
    }
    return s;
}

// Where a unit direction lies in the layout (the dodecahedron's centres sit inside the sphere).
float PositionScale(int solid, size_t vertex)
{
    // Corners 0 to 4 have z = 0.7946545, so scaling centre 20 from (0, 0, 1) by the same number
    // lays it in their plane and keeps the pentagon flat.
    return solid == kDodecahedron && vertex >= size_t(kDodecaCorners) ? kDodecaCentre : 1.0f;
}

// The spherical unwrap of the smooth dodecahedron: u from the angle about z, v by vertex group.
void SphericalCoords(const std::vector<D3DXVECTOR3>& unit, std::vector<std::pair<float, float>>& uv)
{
    static const float groupV[8] = {0.84073f, 0.58904f, 0.41096f, 0.15927f,
                                    0.90177f, 0.70648f, 0.09823f, 0.29352f};
    for (size_t i = 0; i < 32; ++i)
    {
        // Corner 4 stands at -72 degrees and gets u = 0.75 + 0.2 = 0.95; corner 3 at -144 gets
        // 1.15, which the floor wraps to 0.15. The seam therefore runs between them.
        const float a = std::atan2(unit[i].y, unit[i].x) / kGenDegrees;
        float u = 0.75f - a / 360.0f;
        u -= std::floor(u);
        int group = 0;
        if (i < 20)
            group = int(i / 5);
        else if (i == 20)
            group = 4;
        else if (i < 26)
            group = 5;
        else if (i == 26)
            group = 6;
        else
            group = 7;
        // The two centres on the z axis have no usable angle, so they take the middle of the
        // range.
        if (i == 20 || i == 26) u = 0.5f;
        uv.push_back({u, groupV[group]});
    }
    // These entries become 32 to 34, matching the vertex copies the builder writes. Raising u by 1
    // lets the triangle of corners 3 and 4 run from 0.95 to 1.15 instead of back across the whole
    // texture.
    for (int copy : {3, 14, 19})
        uv.push_back({uv[size_t(copy)].first + 1, uv[size_t(copy)].second});
    uv.push_back({1.04688f, 0.70313f});
}

// Hand-laid strip unwrap of a flat icosahedron or dodecahedron: u by angle about z kept beside
// its face's centre (so the seam's faces run past 1), v from the top down.
std::pair<float, float> StripCoord(const D3DXVECTOR3& p, const D3DXVECTOR3& faceCentre)
{
    auto around = [](const D3DXVECTOR3& d)
    {
        const float u = 0.75f - std::atan2(d.y, d.x) / kGenDegrees / 360.0f;
        return u - std::floor(u);
    };
    const float centreU = around(faceCentre);
    // A point on the axis has no angle of its own and takes its triangle's u, which keeps the
    // triangle from being sheared sideways.
    float u = std::hypot(p.x, p.y) < 1e-4f ? centreU : around(p);
    // Moves the point to the turn nearest the triangle's centre: with the centre at 0.95, a point
    // at 0.05 is 0.9 away and becomes 1.05.
    if (u - centreU > 0.5f) u -= 1;
    if (centreU - u > 0.5f) u += 1;
    if (centreU < 0.1f && u < 0.1f) u += 1;
    return {u, 0.5f - p.z * 0.5f};
}
} // namespace

namespace
{
// Serves both object kinds. The geosphere flag adds inflation and welding, and postpones the back
// faces until those are done. False is returned for an unusable size or when storage cannot be
// had.
bool BuildPolyhedronShape(vn_Object* object, bool geosphere)
{
    vn_ParamList& p = *object->params;
    // The reads advance a shared cursor, so their order is the parameter order and must not
    // change.
    const float R = p.ReadNextFloat();
    const int solid = std::clamp(p.ReadNextInt(), 0, 4);
    const int sizeMode = p.ReadNextInt();
    const int segments = p.ReadNextInt();
    const bool smooth = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
    // before storage is touched.
    if (!(R > 0) || !std::isfinite(R)) return false;
    // In side mode the size is an edge length: a cube of edge 2 gets G = 1.732, which puts its
    // corners at 1 on each axis.
    const float G = sizeMode == 1 ? R * kSideFactor[solid] : R;
    const SolidLayout layout = MakeLayout(solid);
    const bool withSeam = geosphere && smooth && !object->uvWraps.empty();
    uint64_t vertices = smooth ? layout.unit.size() : 3 * layout.flat.size();
    uint64_t faces = smooth ? layout.smooth.size() : layout.flat.size();
    if (withSeam) vertices += 4;
    const bool backFaces = twoSided && !geosphere;
    object->ComputeVertexLayout();
    if (backFaces)
    {
        // Reserves room for what AddBackFaces appends later; the counts here have to cover it.
        vertices *= qk_BackVertexFactor(object, true);
        faces *= 2;
    }
    vn_LayerMatrices layers;
    const D3DXVECTOR3 origin(0, 0, 0);
    qk_BuildTextureLayerMatrices(object, layers, &origin);
    if (!qk_AllocateCounted(object, vertices, faces, geosphere ? "Geosphere" : "Polyhedron") ||
        !object->LockVertices() || !object->LockIndices())
    {
        qk_FreeUVWrapMatrices(object, layers);
        return false;
    }
    std::vector<std::pair<float, float>> uv;
    {
        vn_MeshWriter out(object);
        if (smooth)
        {
            // A copy, because the seam patches below replace some triangles while the layout stays
            // constant.
            std::vector<Tri> tris = layout.smooth;
            for (size_t i = 0; i < layout.unit.size(); ++i)
            {
                // The normal is the unscaled direction, so it has unit length even where
                // PositionScale pulls the position inward.
                out.Normal(uint32_t(i), layout.unit[i]);
                out.Position(uint32_t(i), layout.unit[i] * (G * PositionScale(solid, i)));
            }
            if (withSeam && solid == kDodecahedron)
            {
                // Copies become vertices 32 to 35 in this order, and SphericalCoords appends its
                // four extra coordinates in the same order.
                const int copies[4] = {3, 14, 19, 24};
                for (int k = 0; k < 4; ++k)
                {
                    const size_t from = size_t(copies[k]);
                    out.Normal(uint32_t(32 + k), layout.unit[from]);
                    out.Position(uint32_t(32 + k), layout.unit[from] * (G * PositionScale(solid, from)));
                }
                // Triangles on the seam swap their low-u vertices for the copies, with the winding
                // unchanged: triangle 3 was 3, 4, 20 and now uses 32 for corner 3.
                tris[3] = {32, 4, 20};
                tris[22] = {33, 9, 35};
                tris[23] = {9, 4, 35};
                tris[24] = {4, 32, 35};
                tris[33] = {18, 34, 26};
                tris[52] = {9, 33, 30};
                tris[53] = {33, 34, 30};
                tris[54] = {34, 18, 30};
                SphericalCoords(layout.unit, uv);
            }
            else
            {
                D3DXVECTOR3 lo = layout.unit[0], hi = layout.unit[0];
                for (const D3DXVECTOR3& u : layout.unit)
                {
                    D3DXVec3Minimize(&lo, &lo, &u);
                    D3DXVec3Maximize(&hi, &hi, &u);
                }
                for (size_t i = 0; i < layout.unit.size(); ++i)
                {
                    const D3DXVECTOR3 q = layout.unit[i] * PositionScale(solid, i);
                    // A flat projection along z, so vertices that differ in z alone share
                    // coordinates, as cube corners 0 and 4 do.
                    uv.push_back({qk_Ratio(q.x - lo.x, hi.x - lo.x), qk_Ratio(q.y - lo.y, hi.y - lo.y)});
                }
                if (solid == kDodecahedron) uv[20].first = kSeamTopU;
            }
            for (size_t f = 0; f < tris.size(); ++f)
                out.Face(uint32_t(f), uint32_t(tris[f].a), uint32_t(tris[f].b), uint32_t(tris[f].c));
        }
        else
        {
            static const float tetraUV[3][2] = {{0.5f, 0}, {0, 1}, {1, 1}};
            static const float octaUV[3][2] = {{1, 1}, {0, 1}, {0.5f, 0}};
            static const float cubeA[3][2] = {{1, 0}, {1, 1}, {0, 0}}, cubeB[3][2] = {{0, 1}, {0, 0}, {1, 1}};
            static const float cubeC[3][2] = {{1, 1}, {0, 1}, {1, 0}}, cubeD[3][2] = {{0, 0}, {1, 0}, {0, 1}};
            static const float(*cubeUV[12])[2] = {cubeA, cubeB, cubeA, cubeB, cubeA, cubeB,
                                                  cubeB, cubeA, cubeC, cubeD, cubeD, cubeC};
            for (size_t f = 0; f < layout.flat.size(); ++f)
            {
                const Tri& t = layout.flat[f];
                const int corner[3] = {t.a, t.b, t.c};
                D3DXVECTOR3 pos[3];
                for (int k = 0; k < 3; ++k)
                    pos[k] = layout.unit[size_t(corner[k])] * (G * PositionScale(solid, size_t(corner[k])));
                D3DXVECTOR3 normal;
                // Taking the centre's direction gives the five triangles of a pentagon exactly the
                // same normal, with no rounding differences between them.
                if (solid == kDodecahedron)
                    normal = layout.unit[size_t(t.a)];
                else
                {
                    const D3DXVECTOR3 ab = pos[1] - pos[0], ac = pos[2] - pos[0];
                    D3DXVec3Cross(&normal, &ab, &ac);
                    D3DXVec3Normalize(&normal, &normal);
                }
                const D3DXVECTOR3 centre =
                    (layout.unit[size_t(t.a)] + layout.unit[size_t(t.b)] + layout.unit[size_t(t.c)]) / 3;
                for (int k = 0; k < 3; ++k)
                {
                    // Triangle f owns vertices 3f to 3f + 2, which is why the count was three
                    // times the number of flat triangles.
                    const uint32_t v = uint32_t(3 * f + size_t(k));
                    out.Position(v, pos[k]);
                    out.Normal(v, normal);
                    switch (solid)
                    {
                    case kTetrahedron: uv.push_back({tetraUV[k][0], tetraUV[k][1]}); break;
                    case kOctahedron: uv.push_back({octaUV[k][0], octaUV[k][1]}); break;
                    case kCube: uv.push_back({cubeUV[f][k][0], cubeUV[f][k][1]}); break;
                    default: uv.push_back(StripCoord(layout.unit[size_t(corner[k])], centre)); break;
                    }
                }
                out.Face(uint32_t(f), uint32_t(3 * f), uint32_t(3 * f + 1), uint32_t(3 * f + 2));
            }
        }
        if (layers.Any())
            for (size_t i = 0; i < uv.size(); ++i)
                qk_WriteFlatLayerCoords(object, layers, uint32_t(i), uv[i].first, uv[i].second, -1);
    }
    qk_FreeUVWrapMatrices(object, layers);
    if (backFaces) object->AddBackFaces(object->normalOffset >= 0, -1);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    // The refinements work on the whole mesh, whatever a selection alteration left.
    vn_Alteration* selection = object->selectionAlteration;
    object->SetSelectionAlteration(nullptr);
    // Segments count from 1, meaning no refinement: 3 asks for two steps, and 6 or more for five.
    if (segments > 1) qk_StepTessellate(object, std::min(segments, 6) - 1);
    if (geosphere)
    {
        // Inflation follows tessellation so that the points added on the flat faces are moved
        // outward too. Welding is left out for the flat layout, which needs its corners separate.
        qk_StepInflate(object);
        if (smooth) qk_StepWeld(object, 0.001f);
        if (twoSided) qk_StepForce2Sided(object);
    }
    if (!smooth)
    {
        // The normals written earlier belong to the unrefined faces, so the flat layout is split
        // again and gets fresh face normals last.
        qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, true, false);
        qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    }
    object->SetSelectionAlteration(selection);
    return true;
}
} // namespace

bool qk_BuildPolyhedron(vn_Object* object, const vn_BuildArgs&)
{
    return BuildPolyhedronShape(object, false);
}

bool qk_BuildGeosphere(vn_Object* object, const vn_BuildArgs&)
{
    return BuildPolyhedronShape(object, true);
}
