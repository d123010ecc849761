// Flat.cpp - the Plane and the Disk, flat shapes in the xy plane with +z as their front, and the
// storage helpers every generator shares.
#include <algorithm>
#include <cmath>
#include <utility>

#include "alterations/MeshHelpers.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"
#include "generators/TexLayers.h"
#include "scene/SceneMgr.h"

namespace
{
// Degrees of angle parameters to radians.
constexpr float kDegrees = 0.017453292522222223f;
constexpr float kTwoPi = 6.2831855f;
// A sweep this close to a full turn closes the disk.
constexpr float kFullTurnTolerance = 0.00001f;
// No generated mesh may need more bytes than this: a count that large comes from a script that
// set a segment count far past its maximum, and would exhaust memory instead of drawing.
constexpr uint64_t kMaxMeshBytes = uint64_t(1) << 30;
// Vertex and index counts end up in 32 bits, so larger ones must be refused before the casts.
constexpr uint64_t kMaxCount = 0xFFFFFFFFull;

// The back half's faces get material index 1 with separate materials; the front half's 0.
void MarkBackMaterials(vn_Object* object)
{
    // Relies on AddBackFaces having run, with the back faces filling the second half: of 200
    // faces, 100 to 199 get index 1.
    object->SetMaterialSlotCount(2, false);
    if (!object->LockFaceAttributes()) return;
    for (uint32_t f = object->faceCount / 2; f < object->faceCount; ++f)
        object->SetFaceAttribute(f, 1);
    object->UnlockFaceAttributes();
}

// Steps shared by the flat builders after their front faces: the layers a generator writes,
// back faces, separate materials, clearing the halves no layer covers, and the flip.
void FinishFlat(vn_Object* object, vn_LayerMatrices& layers, float width, float height, bool twoSided,
                bool separateMaterials, bool flipSides)
{
    // The order matters: the front's coordinates come before the back faces, the back faces before
    // their materials, and the clearing before the matrices it uses are freed. The vertex and
    // index locks taken by the caller are released here.
    if (!object->uvWraps.empty()) object->ApplyFlatUVWraps(layers.matrices, layers.rotations, width, height);
    if (twoSided)
    {
        // The back is given normals of its own only when the layout holds normals at all.
        object->AddBackFaces(object->normalOffset >= 0, -1);
        if (separateMaterials) MarkBackMaterials(object);
    }
    if (separateMaterials && twoSided && !object->uvWraps.empty())
        object->ClearUnwrappedTexCoords(layers.matrices);
    qk_FreeUVWrapMatrices(object, layers);
    // Turning over a two-sided shape with a single material would only exchange two like sides, so
    // it is skipped. With separate materials the flip decides which material faces front.
    if (flipSides && (!twoSided || separateMaterials))
    {
        // Winding and normals are turned together so that lighting and culling agree on the front.
        object->FlipFaceWinding(false);
        qk_FlipNormals(object, false);
    }
    object->UnlockVertices(false);
    object->UnlockIndices(false);
}
} // namespace

// The shared gate for generator allocations: counts arrive in 64 bits and are cast down only after
// passing the limits.
bool qk_AllocateCounted(vn_Object* object, uint64_t vertices, uint64_t faces, const char* generator)
{
    // The stride used in the byte count comes from the layout, so that is computed first.
    object->ComputeVertexLayout();
    // With a stride of 32, 1000000 vertices and 2000000 faces count as 32 + 32 million bytes, well
    // under the limit.
    const uint64_t bytes = vertices * uint64_t(std::max(object->stride, 1)) + faces * 16;
    // Faces are tested times three because each needs three indices.
    if (vertices > kMaxCount || faces * 3 > kMaxCount || bytes > kMaxMeshBytes)
    {
        vn_LogMessage("%s: \"%s\" asks for %llu vertices and %llu faces; refused", generator, object->Name(),
                      static_cast<unsigned long long>(vertices), static_cast<unsigned long long>(faces));
        return false;
    }
    return object->AllocateGeometry(uint32_t(vertices), uint32_t(faces));
}

// The list has flipSides before separate, while qk_MakePlaneMesh takes them the other way round.
bool qk_BuildPlane(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float length = p.ReadNextFloat();
    const float width = p.ReadNextFloat();
    const int segmentsL = p.ReadNextInt();
    const int segmentsW = p.ReadNextInt();
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    const int origin = p.ReadNextInt();
    return qk_MakePlaneMesh(object, length, width, segmentsL, segmentsW, twoSided, separate, flipSides,
                            origin != 0);
}

// Writes a grid of (segmentsL + 1) x (segmentsW + 1) front vertices row by row and leaves the rest
// to FinishFlat. False means refused sizes or no storage.
bool qk_MakePlaneMesh(vn_Object* object, float length, float width, int segmentsL, int segmentsW,
                      bool twoSided, bool separateMaterials, bool flipSides, bool cornerOrigin)
{
    // A zero length is refused like a zero width: its faces would be degenerate and its layers
    // would divide by it.
    if (segmentsL <= 0 || segmentsW <= 0 || width == 0.0f || length == 0.0f) return false;
    // About a centre the signs make no difference, so they are dropped. From a corner, one
    // negative side mirrors the grid and would turn its faces over, as with -2 x 3; two negative
    // sides only rotate it, so -2 x -3 keeps the plain winding.
    bool mirrored = false;
    if (!cornerOrigin)
    {
        length = std::fabs(length);
        width = std::fabs(width);
    }
    else
        mirrored = (length < 0.0f) != (width < 0.0f);
    // qk_AllocateCounted does this too, but qk_BackVertexFactor is evaluated before that call and
    // is given the object as well.
    object->ComputeVertexLayout();
    const uint64_t columns = uint64_t(segmentsL) + 1, rows = uint64_t(segmentsW) + 1;
    const uint64_t front = columns * rows;
    // Widened before multiplying, since two int segment counts can overflow 32 bits. Segments of 4
    // x 2 give 15 vertices and 16 faces, or 32 faces when two-sided.
    const uint64_t faces = (twoSided ? 2u : 1u) * uint64_t(segmentsL) * uint64_t(segmentsW) * 2u;
    if (!qk_AllocateCounted(object, front * qk_BackVertexFactor(object, twoSided), faces, "Plane"))
        return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices()) return false;
    object->LockIndices();
    vn_MeshWriter out(object);
    const D3DXVECTOR3 up(0, 0, 1);
    for (uint64_t i = 0; i < rows; ++i)
        for (uint64_t j = 0; j < columns; ++j)
        {
            // Taken from the index and not summed up, so the last row and column land exactly on
            // 1.
            const float fx = float(j) / float(segmentsL), fy = float(i) / float(segmentsW);
            const D3DXVECTOR3 position = cornerOrigin
                                             ? D3DXVECTOR3(fx * length, fy * width, 0.0f)
                                             : D3DXVECTOR3((fx - 0.5f) * length, (fy - 0.5f) * width, 0.0f);
            const uint32_t v = uint32_t(i * columns + j);
            out.Position(v, position);
            out.Normal(v, up);
        }
    // Corners l, l1 of a cell's row and k, k1 of the next: (l, l1, k), (k1, k, l1), or the
    // mirror's (l1, l, k), (k, k1, l1).
    static constexpr uint8_t kPlain[6] = {0, 1, 2, 3, 2, 1}, kMirrored[6] = {1, 0, 2, 2, 3, 1};
    out.GridFaces(0, 0, uint32_t(segmentsW), uint32_t(segmentsL), mirrored ? kMirrored : kPlain);
    FinishFlat(object, layers, length, width, twoSided, separateMaterials, flipSides);
    return true;
}

bool qk_BuildDisk(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float radius = p.ReadNextFloat();
    const float start = p.ReadNextFloat();
    const float total = p.ReadNextFloat();
    const int sides = p.ReadNextInt();
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    // The builder measures its start from +y, decreasing; the parameter from +x towards +y.
    return qk_MakeDiskMesh(object, radius, 3.1415927f - (start * kDegrees + 1.5707964f), total * kDegrees,
                           sides, twoSided, separate, flipSides);
}

// A fan about vertex 0 at the centre, with the rim from vertex 1 on. Angles are in radians,
// measured from +y and decreasing, so the fan runs from +x towards +y.
bool qk_MakeDiskMesh(vn_Object* object, float radius, float startAngle, float totalAngle, int sides,
                     bool twoSided, bool separateMaterials, bool flipSides)
{
    if (sides < 2 || radius == 0.0f) return false;
    const bool full = std::fabs(totalAngle - kTwoPi) <= kFullTurnTolerance;
    // A closed disk shares its first and last rim vertex: 8 sides need 8 rim vertices, and an open
    // one needs 9.
    const uint64_t rim = full ? uint64_t(sides) : uint64_t(sides) + 1;
    object->ComputeVertexLayout();
    const uint64_t faces = (twoSided ? 2u : 1u) * uint64_t(sides);
    if (!qk_AllocateCounted(object, (rim + 1) * qk_BackVertexFactor(object, twoSided), faces, "Disk"))
        return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices()) return false;
    object->LockIndices();
    vn_MeshWriter out(object);
    const D3DXVECTOR3 up(0, 0, 1), origin(0, 0, 0);
    out.Position(0, origin);
    out.Normal(0, up);
    for (uint64_t i = 0; i < rim; ++i)
    {
        const float angle = startAngle - float(i) * totalAngle / float(sides);
        const D3DXVECTOR3 position(std::sin(angle) * radius, std::cos(angle) * radius, 0.0f);
        out.Position(uint32_t(i + 1), position);
        out.Normal(uint32_t(i + 1), up);
    }
    for (uint32_t i = 0; i < uint32_t(sides); ++i)
    {
        // The last side of a closed disk returns to vertex 1: with 8 sides, i = 7 joins 8 to 1, as
        // there is no vertex 9.
        const uint32_t next = (full && i + 1 == uint32_t(sides)) ? 1u : i + 2;
        out.Face(i, i + 1, next, 0);
    }
    FinishFlat(object, layers, 2 * radius, 2 * radius, twoSided, separateMaterials, flipSides);
    return true;
}

namespace
{
// The flat builders' angle: measured from +y and decreasing, where the parameter runs from +x
// towards +y.
float BuilderAngle(float startDegrees)
{
    // A start of 0 degrees gives pi/2, which FlatPoint places on +x; 90 degrees gives 0, which is
    // +y.
    return 3.1415927f - (startDegrees * kDegrees + 1.5707964f);
}
// Sine goes to x and cosine to y because the angle is measured from +y.
D3DXVECTOR3 FlatPoint(float angle, float radius)
{
    return D3DXVECTOR3(std::sin(angle) * radius, std::cos(angle) * radius, 0.0f);
}
bool FullTurn(float total)
{
    return std::fabs(total - kTwoPi) <= kFullTurnTolerance;
}
} // namespace

// Two rings joined by two triangles per side; the radii may come in either order.
bool qk_BuildDonut(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float r1 = p.ReadNextFloat();
    const float r2 = p.ReadNextFloat();
    const float start = p.ReadNextFloat();
    const float total = p.ReadNextFloat() * kDegrees;
    const int sides = p.ReadNextInt();
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    // Non-finite input is refused here because it would otherwise spread into every position.
    if (sides < 2 || !std::isfinite(r1) || !std::isfinite(r2) || !std::isfinite(start) ||
        !std::isfinite(total))
        return false;
    // The faces are wound by ring and not by size, so exchanging the radii turns them over, and
    // the normal follows: r1 = 2, r2 = 1 gives -1, while r1 = 1, r2 = 2 gives 1.
    const float normalZ = r2 < r1 ? -1.0f : 1.0f;
    const bool full = FullTurn(total);
    const uint64_t spokes = full ? uint64_t(sides) : uint64_t(sides) + 1;
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, 2 * spokes * qk_BackVertexFactor(object, twoSided),
                            2 * uint64_t(sides) * (twoSided ? 2u : 1u), "Donut"))
        return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices()) return false;
    object->LockIndices();
    vn_MeshWriter out(object);
    const float g0 = BuilderAngle(start);
    const D3DXVECTOR3 normal(0, 0, normalZ);
    for (uint32_t k = 0; k < uint32_t(spokes); ++k)
    {
        const float g = g0 - float(k) * total / float(sides);
        // Even vertices lie on the r2 ring and odd ones on the r1 ring; the face indices below
        // depend on this pairing.
        out.Position(2 * k, FlatPoint(g, r2));
        out.Position(2 * k + 1, FlatPoint(g, r1));
        out.Normal(2 * k, normal);
        out.Normal(2 * k + 1, normal);
    }
    for (uint32_t k = 0; k < uint32_t(sides); ++k)
    {
        const uint32_t I = 2 * k, O = I + 1;
        // In a closed ring the last side joins the first spoke: with 6 sides, k = 5 uses vertices
        // 10 and 11, then 0 and 1.
        const bool last = full && k + 1 == uint32_t(sides);
        const uint32_t I1 = last ? 0 : I + 2, O1 = last ? 1 : I + 3;
        out.Face(2 * k, O1, O, I);
        out.Face(2 * k + 1, I, I1, O1);
    }
    // The layers must span the larger ring, whichever radius that is, and regardless of sign.
    const float m = std::max(std::fabs(r1), std::fabs(r2));
    FinishFlat(object, layers, 2 * m, 2 * m, twoSided, separate, flipSides);
    return true;
}

// Each point is made of two triangles: one from the centre to the notches on either side, and one
// from those notches to the tip.
bool qk_BuildStar(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    float r1 = p.ReadNextFloat();
    float r2 = p.ReadNextFloat();
    const float start = p.ReadNextFloat();
    const float total = p.ReadNextFloat() * kDegrees;
    const int points = p.ReadNextInt();
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    if (points <= 1 || !std::isfinite(r1) || !std::isfinite(r2) || !std::isfinite(start) ||
        !std::isfinite(total))
        return false;
    // Sorting the radii keeps the tips outside the notches whichever way they were given.
    if (r2 > r1) std::swap(r1, r2);
    const float outer = r1, inner = r2;
    const bool full = FullTurn(total);
    const uint64_t spokes = full ? uint64_t(points) : uint64_t(points) + 1;
    object->ComputeVertexLayout();
    // One centre vertex plus a notch and a tip per spoke: a closed star of 5 points has 11
    // vertices and 10 faces.
    if (!qk_AllocateCounted(object, (2 * spokes + 1) * qk_BackVertexFactor(object, twoSided),
                            2 * uint64_t(points) * (twoSided ? 2u : 1u), "Star"))
        return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices()) return false;
    object->LockIndices();
    vn_MeshWriter out(object);
    const D3DXVECTOR3 up(0, 0, 1);
    out.Position(0, D3DXVECTOR3(0, 0, 0));
    out.Normal(0, up);
    const float g0 = BuilderAngle(start), step = total / float(points);
    for (uint32_t k = 0; k < uint32_t(spokes); ++k)
    {
        const float g = g0 - float(k) * step;
        // The notch sits half a step before its tip, so a tip lies midway between its own notch
        // and the next spoke's. An open star therefore needs one more spoke to supply the closing
        // notch.
        out.Position(2 * k + 1, FlatPoint(g + step / 2, inner));
        out.Position(2 * k + 2, FlatPoint(g, outer));
        out.Normal(2 * k + 1, up);
        out.Normal(2 * k + 2, up);
    }
    for (uint32_t k = 0; k < uint32_t(points); ++k)
    {
        const uint32_t N = 2 * k + 1, T = N + 1;
        // For k = 0 the notches are 1 and 3 and the tip is 2; the last point of a closed star
        // returns to notch 1.
        const uint32_t N1 = full && k + 1 == uint32_t(points) ? 1u : N + 2;
        out.Face(2 * k, N1, 0, N);
        out.Face(2 * k + 1, N1, N, T);
    }
    FinishFlat(object, layers, 2 * outer, 2 * outer, twoSided, separate, flipSides);
    return true;
}

// One triangle from three given corners. It doesn't use FinishFlat, because its coordinates,
// winding and normals are each produced differently.
bool qk_BuildFace(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    D3DXVECTOR3 corner[3];
    for (D3DXVECTOR3& c : corner)
    {
        c.x = p.ReadNextFloat();
        c.y = p.ReadNextFloat();
        c.z = p.ReadNextFloat();
    }
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    // When the first and last corners coincide, the three positions are still written but no face
    // is made, and the steps that need one are skipped.
    const bool degenerate = corner[0] == corner[2];
    object->ComputeVertexLayout();
    const bool normals = object->normalOffset >= 0;
    // The back needs three vertices of its own only if normals are stored, since these must point
    // the other way.
    const uint32_t vertices = twoSided && normals && !degenerate ? 6 : 3;
    const uint32_t faces = degenerate ? 0 : (twoSided ? 2 : 1);
    if (!object->AllocateGeometry(vertices, faces)) return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices())
    {
        // The matrices already exist at this point, so this way out has to free them as well.
        qk_FreeUVWrapMatrices(object, layers);
        return false;
    }
    {
        vn_MeshWriter out(object);
        // Each corner has a fixed coordinate, so the texture follows the triangle whatever its
        // shape.
        const float cornerUV[3][2] = {{0, 0}, {0, 1}, {1, 1}};
        for (uint32_t i = 0; i < 3; ++i)
        {
            out.Position(i, corner[i]);
            if (layers.Any()) qk_WriteFlatLayerCoords(object, layers, i, cornerUV[i][0], cornerUV[i][1], -1);
        }
    }
    if (!degenerate)
    {
        object->LockIndices();
        {
            vn_MeshWriter out(object);
            // The flip is made by the order of the corners, before AddBackFaces runs, so the back
            // is made from the side finally chosen as front.
            if (flipSides)
                out.Face(0, 2, 0, 1);
            else
                out.Face(0, 2, 1, 0);
        }
        object->LockFaceAttributes();
        object->SetFaceAttribute(0, 0);
        if (twoSided)
        {
            object->SetFaceAttribute(1, 0);
            // Released before the back faces are added, because MarkBackMaterials takes this lock
            // again itself.
            object->UnlockFaceAttributes();
            object->AddBackFaces(normals, -1);
            if (separate) MarkBackMaterials(object);
        }
        else
            object->UnlockFaceAttributes();
        // Uses the layer matrices, so it has to come before they are freed.
        if (separate && twoSided && !object->uvWraps.empty())
            object->ClearUnwrappedTexCoords(layers.matrices);
        object->UnlockIndices(false);
    }
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    // The writer above set no normals. They are computed last, from the finished faces and after
    // both locks are released.
    if (normals && !degenerate) qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    return true;
}
