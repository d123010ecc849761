// Outlines.cpp - the line kinds: vertex lists without faces (Circle, Polygon, Point, ID, Line,
// Arc, Helix, Rectangle), drawn as strips of points.
#include <algorithm>
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "foundation/Curve.h"
#include "generators/Generators.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// Turns an object's parameters into points joined in the order they are written. The builders read
// their parameters in sequence, so moving or skipping a read shifts every later value. They then
// check the values, allocate the exact number of vertices, write them and unlock. Kinds with
// texture layers build the layer matrices after allocating and hand them to EndOutline, which
// applies and frees them. With no faces to join the ends, a closed shape has to finish on its
// starting position.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// A Line keeps at most this many of its points.
constexpr size_t kMaxLinePoints = 1000;

// Allocates a vertex list of count points (no faces) and locks it; the layer matrices are built
// when asked. False with the storage released when it cannot be made.
bool BeginOutline(vn_Object* object, uint64_t count, const char* generator)
{
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, count, 0, generator)) return false;
    return object->LockVertices();
}

// Flat layers over width x height, then the matrices freed; the vertices unlocked.
void EndOutline(vn_Object* object, vn_LayerMatrices& layers, float width, float height)
{
    // The layers are applied while the vertices are still locked, and the matrices are freed
    // whether or not they were used.
    if (!object->uvWraps.empty() && layers.Any())
        object->ApplyFlatUVWraps(layers.matrices, layers.rotations, width, height);
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
}

// Arc and Helix share this walk. Only the helix reads the last four parameters; an arc keeps h at
// 0 and both curves null, so it stays flat with a constant radius.
bool BuildArcKind(vn_Object* object, bool helix)
{
    vn_ParamList& p = *object->params;
    const float r = p.ReadNextFloat();
    const int n = p.ReadNextInt();
    const float a1 = p.ReadNextFloat() * kGenDegrees;
    const float a2 = p.ReadNextFloat() * kGenDegrees;
    float h = 0;
    vn_Curve* radiusCurve = nullptr;
    vn_Curve* riseCurve = nullptr;
    bool reverse = false;
    if (helix)
    {
        h = p.ReadNextFloat();
        radiusCurve = p.ReadNextCurve();
        riseCurve = p.ReadNextCurve();
        reverse = p.ReadNextBool();
    }
    // At least two points are needed, because the steps below divide by n - 1.
    if (n < 2 || r == 0.0f || !std::isfinite(r) || !std::isfinite(a1) || !std::isfinite(a2) ||
        !std::isfinite(h))
    {
        object->ReleaseGeometry();
        return false;
    }
    if (!BeginOutline(object, uint64_t(n), helix ? "Helix" : "Arc")) return false;
    // Sorting makes the order of the two angles irrelevant. With 30 and 90 degrees the walk runs
    // from 30 up to 90, or from 30 down to -30 when reversed.
    const float low = std::min(a1, a2), high = std::max(a1, a2);
    const float span = reverse ? -(high - low) : high - low;
    const float rise = h / float(n - 1);
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    vn_MeshWriter out(object);
    double z = 0;
    for (int i = 0; i < n; ++i)
    {
        // The curves are sampled at i / n, so t stops short of 1: with n = 4 it takes 0, 0.25, 0.5
        // and 0.75.
        const float t = float(i) / float(n);
        const float radius = radiusCurve ? radiusCurve->Evaluate(t, 1.0f) * r : r;
        // Each angle from its index: the last point lands on the end angle.
        const float angle = low + span * float(i) / float(n - 1);
        out.Position(uint32_t(i), D3DXVECTOR3(radius * std::cos(angle), radius * std::sin(angle), float(z)));
        // Added after the point is written, so the first point sits at z = 0. With h = 8, n = 5
        // and a rise curve that stays at 1, the points stand at 0, 2, 4, 6 and 8. Without a rise
        // curve z stays 0.
        if (h != 0.0f && riseCurve) z += double(riseCurve->Evaluate(t, 1.0f)) * rise;
    }
    EndOutline(object, layers, 2 * r, 2 * r);
    return true;
}
} // namespace

// Writes n points around the centre and one more to close the strip, so n = 4 allocates 5. A zero
// or negative radius is accepted; a non-finite one is not.
bool qk_BuildCircle(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float r = p.ReadNextFloat();
    const int n = p.ReadNextInt();
    if (n < 3 || !std::isfinite(r))
    {
        object->ReleaseGeometry();
        return false;
    }
    if (!BeginOutline(object, uint64_t(n) + 1, "Circle")) return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    vn_MeshWriter out(object);
    for (int i = 0; i < n; ++i)
    {
        const float angle = kGenTwoPi * float(i) / float(n);
        out.Position(uint32_t(i), D3DXVECTOR3(r * std::cos(angle), r * std::sin(angle), 0));
    }
    // Taken from r directly rather than from the angle at i = n, so it matches point 0 without a
    // rounding gap.
    out.Position(uint32_t(n), D3DXVECTOR3(r, 0, 0));
    EndOutline(object, layers, 2 * r, 2 * r);
    return true;
}

bool qk_BuildPoint(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    D3DXVECTOR3 point;
    point.x = p.ReadNextFloat();
    point.y = p.ReadNextFloat();
    point.z = p.ReadNextFloat();
    object->ComputeVertexLayout();
    vn_ScenePlayer& player = qk_ScenePlayer();
    // A one-vertex buffer already in the current format counts as reusable, so a MaxVertices of 0
    // only stops a Point that lacks one.
    const bool reusable = object->vertexBuffer && object->allocatedFvf == object->fvf &&
                          object->faceCount == 0 && object->vertexCount == 1;
    if (!reusable && player.MaxVertices() == 0)
    {
        object->ReleaseGeometry();
        return false;
    }
    // A buffer that could not be made leaves counts of 0: nothing is written into it.
    if (!object->AllocateGeometry(1, 0) || !object->vertexBuffer) return false;
    if (!object->LockVertices()) return false;
    object->SetVertexPosition(0, &point);
    object->UnlockVertices(false);
    return true;
}

// Copies the object's own linePoints, dropping any past the cap from the end. It builds no texture
// layers, so it unlocks the vertices itself instead of calling EndOutline.
bool qk_BuildLine(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    p.ReadNextInt(); // the point list's value; the points themselves are the object's
    const bool closed = p.ReadNextBool();
    const size_t count = std::min(object->linePoints.size(), kMaxLinePoints);
    if (count < 2)
    {
        object->ReleaseGeometry();
        return false;
    }
    // The closing point comes on top of the cap, so a closed line can hold 1001 points.
    if (!BeginOutline(object, count + (closed ? 1 : 0), "Line")) return false;
    vn_MeshWriter out(object);
    for (size_t i = 0; i < count; ++i)
        out.Position(uint32_t(i), object->linePoints[i]);
    if (closed) out.Position(uint32_t(count), object->linePoints[0]);
    object->UnlockVertices(false);
    return true;
}

bool qk_BuildArc(vn_Object* object, const vn_BuildArgs&)
{
    return BuildArcKind(object, false);
}

bool qk_BuildHelix(vn_Object* object, const vn_BuildArgs&)
{
    return BuildArcKind(object, true);
}

// Walks anticlockwise (y up) from the upper end of the left side back to that same point. Sizes
// and radii lose their sign, and segment counts below 1 become 1.
bool qk_BuildRectangle(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    float L = std::fabs(p.ReadNextFloat());
    float W = std::fabs(p.ReadNextFloat());
    float R[4];
    for (float& r : R)
        r = std::fabs(p.ReadNextFloat());
    const int cornerSegs = std::max(p.ReadNextInt(), 1);
    const int sideSegs = std::max(p.ReadNextInt(), 1);
    if (!std::isfinite(L) || !std::isfinite(W)) L = W = 0;
    for (float& r : R)
        if (!std::isfinite(r)) r = 0;
    // Sides in walking order: left (R4, R1) along the width, bottom (R1, R2) along the length,
    // right (R2, R3), top (R3, R4).
    const float lengths[4] = {W, L, W, L};
    // Indices into R for the corners at the start and end of each side: side 0 runs from R[3] to
    // R[0].
    const int before[4] = {3, 0, 1, 2}, after[4] = {0, 1, 2, 3};
    // One shared factor shrinks all the radii until the tightest side fits. With L = 10, W = 4 and
    // radii of 3, the width would need 6, so fit is 4 / 6 and each radius becomes 2.
    float fit = 1.0f;
    for (int k = 0; k < 4; ++k)
    {
        const float sum = R[before[k]] + R[after[k]];
        if (sum > lengths[k]) fit = std::min(fit, lengths[k] / sum);
    }
    if (fit < 1.0f)
        for (float& r : R)
            r *= fit;
    float straight[4];
    // Counts the start point, then one point per segment. The two tests must match those in the
    // writing loop, since this sizes the buffer. Square corners with one segment per side give 5
    // points; zero sizes leave 1.
    uint64_t count = 1;
    for (int k = 0; k < 4; ++k)
    {
        straight[k] = lengths[k] - R[before[k]] - R[after[k]];
        if (straight[k] > 0) count += uint64_t(sideSegs);
        if (R[after[k]] > 0) count += uint64_t(cornerSegs);
    }
    if (count < 2) return false;
    if (!BeginOutline(object, count, "Rectangle")) return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    vn_MeshWriter out(object);
    const float hx = L / 2, hy = W / 2;
    // Each side's start point and direction, and the centre of the corner after it.
    const D3DXVECTOR3 starts[4] = {
        {-hx, hy - R[3], 0}, {-hx + R[0], -hy, 0}, {hx, -hy + R[1], 0}, {hx - R[2], hy, 0}};
    const D3DXVECTOR3 directions[4] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const D3DXVECTOR3 centres[4] = {{-hx + R[0], -hy + R[0], 0},
                                    {hx - R[1], -hy + R[1], 0},
                                    {hx - R[2], hy - R[2], 0},
                                    {-hx + R[3], hy - R[3], 0}};
    uint32_t v = 0;
    out.Position(v++, starts[0]);
    for (int k = 0; k < 4; ++k)
    {
        if (straight[k] > 0)
            for (int j = 1; j <= sideSegs; ++j)
                out.Position(v++, starts[k] + directions[k] * (straight[k] * float(j) / float(sideSegs)));
        const float r = R[after[k]];
        if (r > 0)
        {
            // Corner k sweeps a quarter turn: corner 0 goes from 180 degrees (left) to 270 (down).
            // Its first point is already written, so j starts at 1.
            const float first = kPi + float(k) * kHalfPi;
            for (int j = 1; j <= cornerSegs; ++j)
            {
                const float angle = first + kHalfPi * float(j) / float(cornerSegs);
                out.Position(v++, centres[k] + D3DXVECTOR3(std::cos(angle), std::sin(angle), 0) * r);
            }
        }
    }
    EndOutline(object, layers, L, W);
    return true;
}
