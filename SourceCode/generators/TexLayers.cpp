// TexLayers.cpp - layer matrices and the projections of the texture layers: planar, box, per
// face, spherical, double angle, cylindrical (with caps), with the seam split of the angular
// kinds; stored coordinates of a Mesh are copied instead while they still match.
#include "generators/TexLayers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/LightMaps.h"
#include "scene/SceneMgr.h"
#include "win32/Debug.h"

namespace
{
constexpr float kDegrees = 0.017453292522222223f;
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kInvPi = 0.31830987f;
constexpr float kPi = 3.1415927f;
// A normal within this angle of an axis takes that axis's planar coordinates (box and cap kinds).
constexpr float kQuarterTurnHalf = 0.7853982f;

// These values are compared directly with vn_UVWrap::type, so the numbers must not be reordered. A
// kGenerated layer that its generator left unwritten is projected as kPlanar.
enum MappingKind : uint8_t
{
    kPlanar = 0,
    kPerFace = 1,
    kBox = 2,
    kSpherical = 3,
    kDoubleAngle = 4,
    kCylindrical = 5,
    kCylindricalCaps = 6,
    kPlanarUnscaled = 7,
    kGenerated = 8,
    kPlanarCharts = 9,
    kPerFaceCentred = 10,
};

// A box with no extent along an axis gives coordinate 0 there instead of a division by zero.
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

// Mirrors within the unit range, so callers flip first and tile afterwards: 0.25 flipped with a
// tile of 3 gives 3 * 0.75 = 2.25.
float Flipped(bool flip, float f)
{
    return flip ? 1.0f - f : f;
}

D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// The comparison is exact and relies on the sixteen floats lying in a row from _11; a matrix that
// is off by rounding is simply treated as a real one.
bool IsIdentity(const D3DXMATRIX& m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return std::equal(&m._11, &m._11 + 16, &identity._11);
}

// The fitting box: the object's, or with sub-object bounds that of the filtered faces.
void FittingBox(vn_Object* object, const vn_UVWrap& wrap, D3DXVECTOR3& lo, D3DXVECTOR3& hi)
{
    lo = object->boxMin;
    hi = object->boxMax;
    // The narrower box needs both the option and a material filter. If no face matches, the
    // object's own box set above remains the result.
    if (!wrap.subObjectBounds || wrap.materialIndex == VN_UVWRAP_ALL_FACES || object->faceCount == 0) return;
    bool any = false;
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        uint32_t c[3];
        if (object->GetFaceAttribute(f) != uint32_t(wrap.materialIndex) ||
            !object->GetFaceIndices(f, &c[0], &c[1], &c[2]))
            continue;
        for (uint32_t v : c)
        {
            D3DXVECTOR3 p;
            if (!object->GetVertexPosition(v, &p)) continue;
            // The first readable corner replaces the object's box, which would otherwise keep the
            // result from shrinking to the filtered faces.
            if (!any) lo = hi = p;
            D3DXVec3Minimize(&lo, &lo, &p);
            D3DXVec3Maximize(&hi, &hi, &p);
            any = true;
        }
    }
}

struct Layer
{
    vn_Object* object;
    const vn_UVWrap& wrap;
    D3DXVECTOR3 centre, lo, hi, size;
    D3DXMATRIX U, R;

    // Moves the mapping centre to the origin before applying U and then R, so the angular kinds
    // can measure angles and distances from zero.
    D3DXVECTOR3 Projected(const D3DXVECTOR3& position) const
    {
        return Transform(Transform(position - centre, U), R);
    }
    void Write(uint32_t vertex, float u, float v) const
    {
        object->SetVertexTexCoord(wrap.coordIndex, vertex, &u, &v);
    }
};

// The angular kinds: (u, v) of a projected point, the angle tile and whether the corner is a cap.
struct Angular
{
    float u = 0, v = 0;
    bool cap = false;
};

// Puts the angle around the axis in u for the spherical and cylindrical kinds, whichever axis is
// chosen, so the seam code has to look at u alone. The tile and flip still belong to the axis
// names of the wrap. The normal may be null and matters only for caps.
Angular AngularCoords(const Layer& L, const D3DXVECTOR3& p, const D3DXVECTOR3* normal)
{
    const vn_UVWrap& w = L.wrap;
    // A direction above 2 counts as z, as in the other functions here that read it.
    const int direction = w.direction <= 2 ? w.direction : 2;
    const float r = D3DXVec3Length(&p);
    Angular out;
    switch (w.type)
    {
    case kSpherical:
    {
        // r = 0 takes the ratio 0 (a vertex on the mapping centre).
        auto lat = [r](float c) { return std::sin(r > 0.0f ? c / r : 0.0f) * kInvPi * 1.5f + 0.5f; };
        // The atan2 term runs from 0 to 1 around the axis with 0.5 along the second argument's
        // positive axis. The other coordinate is about 0.902 for a point on the positive axis and
        // 0.098 on the negative one, before flip and tile.
        if (direction == 0)
        {
            out.u = w.tileV * Flipped(w.flipV, std::atan2(p.y, p.z) * kInvTwoPi + 0.5f);
            out.v = w.tileU * Flipped(w.flipU, lat(p.x));
        }
        else if (direction == 1)
        {
            out.u = w.tileW * Flipped(w.flipW, std::atan2(p.x, p.z) * kInvTwoPi + 0.5f);
            out.v = w.tileV * Flipped(w.flipV, lat(p.y));
        }
        else
        {
            out.u = w.tileU * Flipped(w.flipU, std::atan2(p.x, p.y) * kInvTwoPi + 0.5f);
            out.v = w.tileW * Flipped(w.flipW, lat(p.z));
        }
        break;
    }
    case kDoubleAngle:
    {
        // Runs from -0.5 to 1.5 and is halved with the tile below. For direction z with tiles of 1
        // and no flips, (0, 0, 1) gives (0, 0) and (1, 0, 0) gives (0.25, 0.25).
        auto half = [](float a, float b) { return 0.5f - std::atan2(a, b) * kInvPi; };
        if (direction == 0)
        {
            out.u = 0.5f * w.tileV * Flipped(w.flipV, half(p.x, p.y));
            out.v = 0.5f * w.tileU * Flipped(w.flipU, half(p.x, p.z));
        }
        else if (direction == 1)
        {
            out.u = 0.5f * w.tileW * Flipped(w.flipW, half(p.y, p.x));
            out.v = 0.5f * w.tileV * Flipped(w.flipV, half(p.y, p.z));
        }
        else
        {
            out.u = 0.5f * w.tileU * Flipped(w.flipU, half(p.z, p.x));
            out.v = 0.5f * w.tileW * Flipped(w.flipW, half(p.z, p.y));
        }
        break;
    }
    default: // cylindrical, with or without caps
    {
        const bool caps = w.type == kCylindricalCaps;
        // The caps kind takes its angle tile from axis 3, which leaves the U, V and W tiles to the
        // height and the planar caps. AngleTile has to make the same choice.
        const int angleAxis = caps ? 3 : (direction == 0 ? 1 : direction == 1 ? 2 : 0);
        const float s = direction == 0 ? p.y : p.x, t = direction == 2 ? p.y : p.z;
        const float along = direction == 0 ? p.x : direction == 1 ? p.y : p.z;
        const float extent = direction == 0 ? L.size.x : direction == 1 ? L.size.y : L.size.z;
        // Shifts atan2's range of -pi to pi to 0 to 1, so the seam lies where t is negative and s
        // crosses zero. For direction z, +y gives 0.5 and +x gives 0.75.
        const float a = (std::atan2(s, t) + kPi) * kInvTwoPi;
        // The height is measured from the mapping centre, taken as the middle of the box: with an
        // extent of 4, -2 gives 0 and 1 gives 0.75.
        const float h = Ratio(along + extent / 2, extent);
        const int heightAxis = direction; // U, V, W for x, y, z
        out.u = w.Tile(angleAxis) * Flipped(w.Flip(angleAxis), a);
        out.v = w.Tile(heightAxis) * Flipped(w.Flip(heightAxis), h);
        // Without a normal to tell a cap from a wall, the corner keeps its wall coordinates.
        if (caps && normal && L.object->normalOffset >= 0)
        {
            D3DXVECTOR3 axis(direction == 0, direction == 1, direction == 2), n = *normal;
            // A zero normal is left as it is; its dot product of 0 means a right angle to the
            // axis, hence a wall.
            if (D3DXVec3LengthSq(&n) > 0.0f) D3DXVec3Normalize(&n, &n);
            // Rounding can push the dot product of unit vectors just past 1, where acos would
            // return NaN.
            const float angle = std::acos(std::clamp(D3DXVec3Dot(&n, &axis), -1.0f, 1.0f));
            // Both ends are tested, so normals pointing along the axis and against it count as
            // caps.
            if (angle <= kQuarterTurnHalf || angle >= kPi - kQuarterTurnHalf)
            {
                out.cap = true;
                auto planar = [&](int axisIndex, float c, float e)
                { return w.Tile(axisIndex) * Flipped(w.Flip(axisIndex), Ratio(c + e / 2, e)); };
                if (direction == 0)
                {
                    out.u = planar(1, p.y, L.size.y);
                    out.v = planar(2, p.z, L.size.z);
                }
                else if (direction == 1)
                {
                    out.u = planar(2, p.x, L.size.x);
                    out.v = planar(0, p.z, L.size.z);
                }
                else
                {
                    out.u = planar(0, p.x, L.size.x);
                    out.v = planar(1, p.y, L.size.y);
                }
            }
        }
        break;
    }
    }
    return out;
}

// The angle tile of the seam split: the tile the angular coordinate u carries.
float AngleTile(const vn_UVWrap& w)
{
    // Must return the tile that AngularCoords multiplied u by, because one full turn is that much
    // in u: with a tile of 3, the copies at the seam move by 3.
    const int direction = w.direction <= 2 ? w.direction : 2;
    if (w.type == kCylindricalCaps) return w.tileX;
    if (w.type == kSpherical) return direction == 0 ? w.tileV : direction == 1 ? w.tileW : w.tileU;
    return direction == 0 ? w.tileV : direction == 1 ? w.tileW : w.tileU;
}

// True for a projected point on the angular kinds' axis (its angle is undefined there).
bool OnAxis(const D3DXVECTOR3& q, const vn_UVWrap& wrap)
{
    const int direction = wrap.direction <= 2 ? wrap.direction : 2;
    const float along = direction == 0 ? q.x : direction == 1 ? q.y : q.z;
    const float r2 = D3DXVec3LengthSq(&q);
    // The squared distance from the axis, held at zero when rounding makes the difference
    // negative. It is compared relative to r2, so the test does not depend on the object's size;
    // the mapping centre itself passes as 0 <= 0.
    const float radial2 = std::max(r2 - along * along, 0.0f);
    return radial2 <= r2 * 1e-10f;
}

bool FaceSelected(vn_Object* object, const vn_UVWrap& wrap, uint32_t f)
{
    return wrap.materialIndex == VN_UVWRAP_ALL_FACES ||
           object->GetFaceAttribute(f) == uint32_t(wrap.materialIndex);
}

// Faces that straddle the seam get copies of their low-u corners one turn further.
void SplitSeam(vn_Object* object, const vn_UVWrap& wrap, const std::vector<uint8_t>& faceMarked,
               const std::vector<uint8_t>& vertexMarked)
{
    vn_MeshSnapshot snapshot;
    if (!qk_TakeMeshSnapshot(object, snapshot)) return;
    // source names the old vertex behind each new one, originals first and copies after them. With
    // 100 vertices of which 4 and 7 are marked, it grows to 102, copyOf[4] is 100 and copyOf[7] is
    // 101, and the original numbers stay valid.
    std::vector<uint32_t> source(snapshot.vertexCount), copyOf(snapshot.vertexCount, 0);
    for (uint32_t i = 0; i < snapshot.vertexCount; ++i)
        source[i] = i;
    for (uint32_t i = 0; i < snapshot.vertexCount; ++i)
        if (vertexMarked[i])
        {
            copyOf[i] = uint32_t(source.size());
            source.push_back(i);
        }
    std::vector<uint32_t> indices = snapshot.indices;
    for (size_t f = 0; f < faceMarked.size(); ++f)
        if (faceMarked[f])
            for (int k = 0; k < 3; ++k)
            {
                uint32_t& v = indices[3 * f + size_t(k)];
                // Only marked faces move to the copies; their unmarked neighbours go on using the
                // original vertex with its low u. The range test keeps a bad index from reading
                // past the marks.
                if (v < snapshot.vertexCount && vertexMarked[v]) v = copyOf[v];
            }
    // The larger storage is made before the old one goes: on failure the unsplit mesh stays.
    if (!qk_ReplaceGeometry(object, snapshot, source, indices))
    {
        vn_LogMessage("Texture layers: \"%s\" keeps its seam unsplit (no storage for the copies)",
                      object->Name());
        return;
    }
    const float tile = AngleTile(wrap);
    // A tile this small, zero or negative leaves the copies unshifted, which also keeps the
    // division below away from zero.
    if (tile <= 0.5f) return;
    // The copies lie behind the original count, so the originals are not touched.
    for (uint32_t i = snapshot.vertexCount; i < object->vertexCount; ++i)
    {
        float u = 0, v = 0;
        if (!object->GetVertexTexCoord(wrap.coordIndex, i, &u, &v)) continue;
        // Adds one whole turn in tile units: with a tile of 2, u = 0.3 becomes (0.15 + 1) * 2 =
        // 2.3.
        u = (u / tile + 1.0f) * tile;
        object->SetVertexTexCoord(wrap.coordIndex, i, &u, &v);
    }
}

// Works face by face, because both the pole fix and the seam test need the three corners together.
// A vertex shared by several faces is written by each of them and keeps the last value. Seam faces
// are only marked in the loop, and the geometry is replaced once at the end, since the loop
// depends on the current vertex and face numbers.
void ProjectAngular(const Layer& L)
{
    vn_Object* object = L.object;
    // The double angle kind gets neither the pole correction nor the seam split.
    const bool split = L.wrap.type != kDoubleAngle;
    std::vector<uint8_t> faceMarked(object->faceCount, 0), vertexMarked(object->vertexCount, 0);
    bool anyFace = false, anyVertex = false;
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        uint32_t c[3];
        if (!FaceSelected(object, L.wrap, f) || !object->GetFaceIndices(f, &c[0], &c[1], &c[2])) continue;
        Angular corner[3];
        bool allCaps = true, onAxis[3] = {};
        for (int k = 0; k < 3; ++k)
        {
            D3DXVECTOR3 p, n(0, 0, 0);
            object->GetVertexPosition(c[k], &p);
            const bool hasNormal = object->GetVertexNormal(c[k], &n);
            const D3DXVECTOR3 q = L.Projected(p);
            corner[k] = AngularCoords(L, q, hasNormal ? &n : nullptr);
            allCaps = allCaps && corner[k].cap;
            // Cap corners have planar coordinates with no angle in them, so the pole correction
            // leaves them alone.
            onAxis[k] = split && !corner[k].cap && OnAxis(q, L.wrap);
        }
        // A corner on the projection axis (a pole) has no angle of its own: rounding would give it
        // any angle, often half a turn away. It takes the middle of the face's other corners.
        for (int k = 0; k < 3; ++k)
        {
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            // The middle needs two corners with real angles; a face with a second corner on the
            // axis keeps what was computed.
            if (!onAxis[k] || onAxis[a] || onAxis[b]) continue;
            float ua = corner[a].u, ub = corner[b].u;
            const float tile = AngleTile(L.wrap);
            // Two corners more than half a turn apart lie on either side of the seam, so the lower
            // one is raised by a turn first. With a tile of 1, 0.9 and 0.1 become 0.9 and 1.1 and
            // the middle is 1.0, not 0.5 on the far side.
            if (std::fabs(ua - ub) > std::fabs(tile) / 2) (ua < ub ? ua : ub) += tile;
            corner[k].u = (ua + ub) / 2;
        }
        for (int k = 0; k < 3; ++k)
            L.Write(c[k], corner[k].u, corner[k].v);
        // A face made wholly of cap corners is mapped flat and has no seam to cross.
        if (!split || (L.wrap.type == kCylindricalCaps && allCaps)) continue;
        const D3DXVECTOR3 a(corner[0].u, corner[0].v, 0), b(corner[1].u, corner[1].v, 0),
            cc(corner[2].u, corner[2].v, 0);
        D3DXVECTOR3 n;
        // The face is treated as a flat triangle in (u, v). When it crosses the seam, the jump in
        // u turns its winding round, and a positive z of the normal is the sign taken for that. A
        // non-zero result from the helper leaves the face unmarked.
        if (qk_ComputeTriangleNormal(&a, &b, &cc, &n) != 0 || n.z <= 0.0f) continue;
        faceMarked[f] = 1;
        anyFace = true;
        for (int k = 0; k < 3; ++k)
            if (corner[k].u < 0.5f && c[k] < vertexMarked.size())
            {
                // Marks belong to the vertex, so one copy serves all the marked faces that share
                // it.
                vertexMarked[c[k]] = 1;
                anyVertex = true;
            }
    }
    if (anyFace && anyVertex) SplitSeam(object, L.wrap, faceMarked, vertexMarked);
}

// Gives each selected face the same triangle of the texture, whatever its shape or position.
// Corners of neighbouring faces need different coordinates at the same point, so the callers
// un-share the vertices before the layer is generated; on a shared vertex the last face would win.
void ProjectPerFace(const Layer& L)
{
    const vn_UVWrap& w = L.wrap;
    vn_Object* object = L.object;
    // The two per-face kinds differ only in the third corner. With tiles of 1 and no flips the
    // first two corners are (0, 0) and (0, 1), and the third is (1, 1) for kPerFace and (1, 0.5)
    // for kPerFaceCentred.
    const float third = w.type == kPerFace ? (w.flipV ? 0.0f : w.tileV) : (w.flipV ? 0.5f : w.tileV * 0.5f);
    const D3DXVECTOR3 corners[3] = {{w.flipU ? w.tileU : 0.0f, w.flipV ? w.tileV : 0.0f, 0.0f},
                                    {w.flipU ? w.tileU : 0.0f, w.flipV ? 0.0f : w.tileV, 0.0f},
                                    {w.flipU ? 0.0f : w.tileU, third, 0.0f}};
    D3DXMATRIX turn;
    const D3DXVECTOR3 angles(0, 0, w.rotationU * kDegrees), middle(0.5f, 0.5f, 0);
    qk_BuildRotationAboutPoint(&turn, &angles, &middle, nullptr);
    D3DXMATRIX m;
    // D3DX transforms row vectors, so this product turns the corner about (0.5, 0.5) first and
    // applies R second.
    D3DXMatrixMultiply(&m, &turn, &L.R);
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        uint32_t c[3];
        if (!FaceSelected(object, w, f) || !object->GetFaceIndices(f, &c[0], &c[1], &c[2])) continue;
        for (int k = 0; k < 3; ++k)
        {
            const D3DXVECTOR3 q = Transform(corners[k], m);
            // Offsets count in tenths of the texture: an offset of 5 moves the face by 0.5.
            L.Write(c[k], q.x + 0.1f * w.offsetU, q.y + 0.1f * w.offsetV);
        }
    }
}

// Calls fn for every vertex, or with a material filter for the corners of the matching faces.
template <class Fn> void ForEachMappedVertex(vn_Object* object, const vn_UVWrap& wrap, Fn fn)
{
    if (wrap.materialIndex == VN_UVWRAP_ALL_FACES)
    {
        for (uint32_t i = 0; i < object->vertexCount; ++i)
            fn(i);
        return;
    }
    // A vertex shared by several matching faces is visited more than once, so fn must give the
    // same result when repeated.
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        uint32_t c[3];
        if (FaceSelected(object, wrap, f) && object->GetFaceIndices(f, &c[0], &c[1], &c[2]))
            for (uint32_t v : c)
                fn(v);
    }
}

void ProjectBox(const Layer& L)
{
    const int direction = L.wrap.direction <= 2 ? L.wrap.direction : 2;
    // D brings the chosen mapping axis onto the z line, so the box projection can be laid out for
    // z in all three cases.
    D3DXMATRIX D;
    if (direction == 0)
        D3DXMatrixRotationY(&D, kPi / 2);
    else if (direction == 1)
        D3DXMatrixRotationX(&D, kPi / 2);
    else
        D3DXMatrixIdentity(&D);
    D3DXVECTOR3 lo = L.lo, hi = L.hi;
    if (direction != 2)
    {
        // The turn can swap which corner is smaller along an axis, so the minimum and maximum are
        // sorted again afterwards.
        D3DXVECTOR3 a = Transform(lo, D), b = Transform(hi, D);
        D3DXVec3Minimize(&lo, &a, &b);
        D3DXVec3Maximize(&hi, &a, &b);
    }
    static const D3DXVECTOR3 axes[6] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    ForEachMappedVertex(L.object, L.wrap,
                        [&](uint32_t i)
                        {
                            // The +z normal stands in when the vertex has none to read.
                            D3DXVECTOR3 p, n(0, 0, 1);
                            if (!L.object->GetVertexPosition(i, &p)) return;
                            L.object->GetVertexNormal(i, &n);
                            L.object->ApplyBoxUV(int(i), p, n, axes, L.wrap, L.centre, lo, hi, L.U, L.R, D);
                        });
}

// Also serves kGenerated layers. Coordinates depend only on the vertex position and the layer's
// fixed data, so a repeated visit from ForEachMappedVertex does no harm.
void ProjectPlanar(const Layer& L, bool unscaled)
{
    ForEachMappedVertex(L.object, L.wrap,
                        [&](uint32_t i)
                        {
                            D3DXVECTOR3 p;
                            if (!L.object->GetVertexPosition(i, &p)) return;
                            if (unscaled)
                                L.object->ApplyPlanarUVUnscaled(int(i), p, L.wrap, L.centre, L.lo, L.hi, L.U,
                                                                L.R);
                            else
                                L.object->ApplyPlanarUV(int(i), p, L.wrap, L.centre, L.lo, L.hi, L.U, L.R);
                        });
}

// Planar charts: each face of the filter not yet charted starts a chart of the faces sharing its
// material and plane; the chart's vertices are projected along its normal's dominant axis and
// scaled to the box of their raw positions.
void ProjectCharts(const Layer& L)
{
    vn_Object* object = L.object;
    const vn_UVWrap& w = L.wrap;
    vn_ChartFaces table;
    table.Measure(object);
    // Shared by all the chart searches, so a face that already belongs to a chart does not start
    // another one.
    std::vector<uint8_t> taken(object->faceCount, 0);
    std::vector<uint32_t> faces;
    for (uint32_t seed = 0; seed < object->faceCount; ++seed)
    {
        D3DXVECTOR3 n;
        if (taken[seed] || !FaceSelected(object, w, seed) ||
            object->CollectPlanarChart(seed, taken, &n, &faces, &table) == 0)
            continue;
        std::vector<uint32_t> corners;
        D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
        for (uint32_t f : faces)
        {
            uint32_t c[3];
            if (!object->GetFaceIndices(f, &c[0], &c[1], &c[2])) continue;
            for (uint32_t i : c)
            {
                D3DXVECTOR3 p;
                if (!object->GetVertexPosition(i, &p)) continue;
                // The first corner read starts the box; the zeros above are just placeholders and
                // must not stretch it.
                if (corners.empty()) lo = hi = p;
                D3DXVec3Minimize(&lo, &lo, &p);
                D3DXVec3Maximize(&hi, &hi, &p);
                // A vertex shared by faces of the chart is listed repeatedly, and the later writes
                // store the same values again.
                corners.push_back(i);
            }
        }
        int a = 0, b = 1;
        qk_ChartAxes(n, &a, &b);
        const D3DXVECTOR3 size = hi - lo;
        for (uint32_t i : corners)
        {
            D3DXVECTOR3 p;
            object->GetVertexPosition(i, &p);
            // The corner lo is taken off after U and R, while size comes from the untransformed
            // positions. With both matrices identity, a chart from x = 10 to 14 puts x = 11 at (11
            // - 10) / 4 = 0.25; other matrices can move the result outside 0 to 1.
            const D3DXVECTOR3 q = Transform(Transform(p, L.U), L.R) - lo;
            const float u =
                w.tileU * Flipped(w.flipU, Ratio(qk_AxisComponent(q, a), qk_AxisComponent(size, a)));
            const float v =
                w.tileV * Flipped(w.flipV, Ratio(qk_AxisComponent(q, b), qk_AxisComponent(size, b)));
            L.Write(i, u, v);
        }
    }
}

// Tells whether some layer or alteration needs corners of its own for each face. Per-face kinds do
// so by their nature, and a multi-material alteration does when its first parameter is on and its
// keep-shared option is absent or off.
bool NeedsUnsharing(vn_Object* object)
{
    for (const std::unique_ptr<vn_UVWrap>& wrap : object->uvWraps)
        if (wrap && (wrap->type == kPerFace || wrap->type == kPerFaceCentred)) return true;
    for (const std::unique_ptr<vn_Alteration>& a : object->alterations)
    {
        if (a->kind != VN_ALT_MULTI_MATERIAL_INDEX) continue;
        vn_Param* keep = a->params.FindParam("Do not un-share vertices?");
        // ReadNextBool reads at the cursor, so it is put back to the start to get the alteration's
        // first parameter.
        a->params.m_Cursor = 0;
        if (a->params.ReadNextBool() && !(keep && keep->value.b)) return true;
    }
    return false;
}
} // namespace

bool vn_LayerMatrices::Any() const
{
    for (const std::unique_ptr<D3DXMATRIX>& m : matrices)
        if (m) return true;
    return false;
}

bool qk_HasStoredTexCoords(const vn_Object* object, int set)
{
    return object->HasStoredTexCoordSet(set);
}

bool qk_BuildTextureLayerMatrices(vn_Object* object, vn_LayerMatrices& out, const D3DXVECTOR3* centre)
{
    // Emptied before the first return, so on failure the caller holds no matrices from an earlier
    // build and Any() is false.
    out.matrices.clear();
    out.rotations.clear();
    if (!object || object->uvWraps.empty()) return false;
    const size_t n = object->uvWraps.size();
    out.matrices.resize(n);
    out.rotations.resize(n);
    const D3DXVECTOR3 about = centre ? *centre : D3DXVECTOR3(0, 0, 0);
    for (size_t i = 0; i < n; ++i)
    {
        const vn_UVWrap* wrap = object->uvWraps[i].get();
        // Other mapping kinds and sets with stored coordinates get no matrix here;
        // qk_GenerateLayerTexCoords projects or copies them later.
        if (!wrap || wrap->type != kGenerated || qk_HasStoredTexCoords(object, wrap->coordIndex)) continue;
        auto m = std::make_unique<D3DXMATRIX>();
        wrap->ComputeMatrix(m.get(), about, object);
        if (wrap->mapRotation != 0.0f)
        {
            // Kept apart from the layer matrix because qk_WriteLayerCoords applies it after the
            // flips, about the middle of the texture.
            auto r = std::make_unique<D3DXMATRIX>();
            const D3DXVECTOR3 angles(0, 0, wrap->mapRotation * kDegrees), middle(0.5f, 0.5f, 0);
            qk_BuildRotationAboutPoint(r.get(), &angles, &middle, nullptr);
            out.rotations[i] = std::move(r);
        }
        // The wrap's own matrix comes after the computed one. D3DX allows the output to be one of
        // the inputs.
        if (!IsIdentity(wrap->matrix)) D3DXMatrixMultiply(m.get(), m.get(), &wrap->matrix);
        out.matrices[i] = std::move(m);
    }
    return true;
}

void qk_FreeUVWrapMatrices(vn_Object* object, vn_LayerMatrices& layers)
{
    object->FreeUVWrapMatrices(layers.matrices, layers.rotations);
}

// Fills one layer either by copying stored coordinates or by projecting the vertices. Return value
// false means nothing was written, which includes the ordinary case of a layer already done.
bool qk_GenerateLayerTexCoords(vn_Object* object, int layer)
{
    if (!object || layer < 0 || size_t(layer) >= object->uvWraps.size() || !object->uvWraps[size_t(layer)] ||
        object->skin)
        return false;
    vn_UVWrap& wrap = *object->uvWraps[size_t(layer)];
    // Keeps a layer that was already finished in this rebuild from being overwritten by a
    // projection.
    if (wrap.applied) return false;
    if (!object->LockVertices()) return false;
    object->LockIndices();
    object->LockFaceAttributes();
    const int set = wrap.coordIndex;
    bool projected = false;
    // Stored coordinates go by vertex number, so they are usable only while the vertex count is
    // still the one they were stored for. After vertices were added or removed the layer is
    // projected instead.
    if (qk_HasStoredTexCoords(object, set) && object->sourceTexCoordCount == object->vertexCount &&
        object->sourceTexCoords[set].size() >= object->vertexCount)
    {
        for (uint32_t i = 0; i < object->vertexCount; ++i)
            object->SetVertexTexCoord(set, i, &object->sourceTexCoords[set][i].x,
                                      &object->sourceTexCoords[set][i].y);
    }
    else
    {
        D3DXVECTOR3 lo, hi;
        FittingBox(object, wrap, lo, hi);
        D3DXVECTOR3 centre;
        if (object->kind == VN_OBJ_MESH || object->kind == VN_OBJ_LINE)
            centre = object->basePoint;
        else
        {
            D3DXMATRIX axes = object->local, inverse;
            // The translation is cleared so that only the object's axes are inverted; a matrix
            // with no inverse counts as identity.
            axes._41 = axes._42 = axes._43 = 0.0f;
            if (!D3DXMatrixInverse(&inverse, nullptr, &axes)) D3DXMatrixIdentity(&inverse);
            D3DXVECTOR3 v;
            D3DXVec3TransformNormal(&v, &object->pivotOffset, &inverse);
            const D3DXVECTOR3 reference =
                object->kind == VN_OBJ_BONE ? object->basePoint : (object->boxMin + object->boxMax) * 0.5f;
            // Corrects the reference point for the pivot seen in the object's own axes. With
            // identity axes v equals the pivot offset, the two cancel, and a box from 0 to 2 is
            // centred on 1.
            centre = reference + v - object->pivotOffset;
        }
        // These cases replace both the box and the centre found above: the box is measured from
        // the vertices, and the centre is the average of their positions, not the middle of the
        // box.
        if (object->kind == VN_OBJ_REFERENCE || wrap.type == kDoubleAngle)
        {
            D3DXVECTOR3 sum(0, 0, 0);
            bool any = false;
            for (uint32_t i = 0; i < object->vertexCount; ++i)
            {
                D3DXVECTOR3 p;
                if (!object->GetVertexPosition(i, &p)) continue;
                sum += p;
                if (!any) lo = hi = p;
                D3DXVec3Minimize(&lo, &lo, &p);
                D3DXVec3Maximize(&hi, &hi, &p);
                any = true;
            }
            if (object->vertexCount) centre = sum / float(object->vertexCount);
        }
        // U and R start empty and are filled in just below; no projection may run before that.
        Layer L{object, wrap, centre, lo, hi, hi - lo, {}, {}};
        wrap.ComputeMatrix(&L.U, centre, object);
        // Projections use the inverse of the wrap's matrix, whereas qk_BuildTextureLayerMatrices
        // multiplies by the matrix itself. One that cannot be inverted has no effect.
        if (!D3DXMatrixInverse(&L.R, nullptr, &wrap.matrix)) D3DXMatrixIdentity(&L.R);
        switch (wrap.type)
        {
        case kPlanar:
        case kGenerated: ProjectPlanar(L, false); break;
        case kPlanarUnscaled: ProjectPlanar(L, true); break;
        case kBox: ProjectBox(L); break;
        case kPerFace:
        case kPerFaceCentred: ProjectPerFace(L); break;
        case kSpherical:
        case kDoubleAngle:
        case kCylindrical:
        case kCylindricalCaps: ProjectAngular(L); break;
        case kPlanarCharts: ProjectCharts(L); break;
        default: break; // no coordinates defined
        }
        projected = true;
    }
    // Runs after the projection, so it also turns the copies made by the seam split. Copied stored
    // coordinates are not rotated.
    if (projected && wrap.mapRotation != 0.0f)
        object->RotateTexCoords(wrap.materialIndex == VN_UVWRAP_ALL_FACES ? -1 : wrap.materialIndex, set,
                                wrap.mapRotation);
    // Has to follow the copy above, which reads the stored arrays.
    object->DropStaleStoredTexCoords();
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    object->UnlockFaceAttributes();
    // From here on the layer is refused until qk_ClearLayerMarks resets the mark.
    wrap.applied = 1;
    return true;
}

bool qk_RegenerateTextureCoords(vn_Object* object)
{
    if (!object) return false;
    if (object->uvWraps.empty()) return true;
    // Done once before the loop, because it changes the vertices that the layers are written to.
    if (NeedsUnsharing(object)) qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, false, false);
    // The results are ignored on purpose of the contract: false is also the answer for a layer
    // that is missing or already done, and the remaining layers must still be tried.
    for (size_t i = 0; i < object->uvWraps.size(); ++i)
        qk_GenerateLayerTexCoords(object, int(i));
    return true;
}

bool qk_ApplyUVWrapsAlteration(vn_Object* object, int wrapChoice)
{
    if (wrapChoice == 0) return qk_RegenerateTextureCoords(object);
    if (wrapChoice < 1 || wrapChoice > 8) return false;
    // Choices count from 1 and layers from 0, so choice 8 is layer 7. A choice beyond the object's
    // wraps passes the test below without un-sharing and is refused by qk_GenerateLayerTexCoords.
    const size_t layer = size_t(wrapChoice - 1);
    if (layer < object->uvWraps.size() && object->uvWraps[layer] &&
        (object->uvWraps[layer]->type == kPerFace || object->uvWraps[layer]->type == kPerFaceCentred))
        qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, false, false);
    return qk_GenerateLayerTexCoords(object, int(layer));
}

void qk_ClearLayerMarks(vn_Object* object)
{
    // Without this reset at the start of a rebuild, qk_GenerateLayerTexCoords would skip the
    // layers finished last time and leave the new vertices without their coordinates.
    for (const std::unique_ptr<vn_UVWrap>& wrap : object->uvWraps)
        if (wrap) wrap->applied = 0;
}
