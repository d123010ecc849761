// Loft.cpp - the Loft: a shape child swept along a path child (or a straight path of its own),
// one ring of the shape at every path point, turned by a frame carried along the path, scaled
// and twisted by curves, with fan or best-fit caps at the open ends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/CapOutline.h"
#include "alterations/MeshHelpers.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"
#include "scene/SceneMgr.h"

namespace
{
// Tolerance for both closure tests: the path's last point against its first, and the shape's last
// offset against its first.
constexpr float kSame = 0.00001f;
constexpr float kQuarterTurn = 1.5707964f;

// These values change after they are read: CountSources and PathPoints rewrite closePath, and
// ShapePoints clears closeShape when the shape already has a seam. Code that depends on either
// flag has to run after those three steps. The curves are plain pointers that this code does not
// free.
struct LoftParams
{
    float autoLength = 0, startAngle = 0, twistAngle = 0;
    vn_Curve* scale = nullptr;
    vn_Curve* twist = nullptr;
    bool closeShape = false, closePath = false, smoothCap = false, top = true, bottom = true;
    bool twoSided = false, flipSides = false, align = true, normalize = true, flat = false;
    bool separate = false, bestFit = true;
};

// The reads are positional, so their order is the parameter list's order; moving one line would
// give the later fields the wrong values. Both angles are converted here, and the rest of the loft
// works in radians.
LoftParams ReadLoftParams(vn_ParamList& p)
{
    LoftParams r;
    r.autoLength = p.ReadNextFloat();
    r.scale = p.ReadNextCurve();
    r.startAngle = p.ReadNextFloat() * kGenDegrees;
    r.twistAngle = p.ReadNextFloat() * kGenDegrees;
    r.twist = p.ReadNextCurve();
    r.closeShape = p.ReadNextBool();
    r.closePath = p.ReadNextBool();
    r.smoothCap = p.ReadNextBool();
    r.top = p.ReadNextBool();
    r.bottom = p.ReadNextBool();
    r.twoSided = p.ReadNextBool();
    r.flipSides = p.ReadNextBool();
    r.align = p.ReadNextBool();
    r.normalize = p.ReadNextBool();
    r.flat = p.ReadNextBool();
    r.separate = p.ReadNextBool();
    r.bestFit = p.ReadNextBool();
    return r;
}

bool Finite(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// D3DXMatrixInverse returns null for a singular matrix, such as one with a zero scale on an axis.
// The identity then leaves the points in their stored frame, so the build goes on instead of
// failing.
D3DXMATRIX InverseOrIdentity(const D3DXMATRIX& m)
{
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
    {
        vn_LogMessage("Loft: a shape matrix cannot be inverted; identity used");
        D3DXMatrixIdentity(&inverse);
    }
    return inverse;
}

// The frame carried along the path: the same walk in the counting and in the writing pass.
class LoftFrame
{
public:
    // The parameters and arrays are held by reference, so they must outlive the frame and be in
    // their final state before the first Ring call. The length is copied, so it must already
    // include any closing segment.
    LoftFrame(const LoftParams& p, const std::vector<D3DXVECTOR3>& path,
              const std::vector<D3DXVECTOR3>& offsets, const std::vector<D3DXVECTOR3>& unturned,
              double length)
        : m_p(p), m_path(path), m_offsets(offsets), m_unturned(unturned), m_length(length)
    {
        Reset();
    }
    // Rotation, tangent, twist angle and distance all accumulate from ring to ring, so a second
    // walk has to start here or it would continue from the end of the first. m_t needs no reset
    // because Ring sets it before T() is read.
    void Reset()
    {
        D3DXMatrixIdentity(&m_r);
        m_previousTangent = D3DXVECTOR3(0, 0, 1);
        m_previousAngle = 0;
        m_distance = 0;
    }
    // Advances to path point i (called for i = 0, 1, ... in order) and writes its ring.
    void Ring(size_t i, std::vector<D3DXVECTOR3>& ring)
    {
        const size_t S = m_path.size();
        // The distance is summed in double so that long paths do not drift. Divided by the total
        // length it gives the curve parameter: 2.5 along a path of length 10 evaluates the curves
        // at 0.25.
        if (i > 0) m_distance += double(qk_Distance3D(&m_path[i - 1], &m_path[i]));
        m_t = m_length > 0 ? float(m_distance / m_length) : 0.0f;
        const float scale = m_p.scale ? m_p.scale->Evaluate(m_t, 1.0f) : 1.0f;
        if (m_p.twistAngle != 0)
        {
            const float w = m_p.twist ? m_p.twist->Evaluate(m_t, 1.0f) : 0.0f;
            // The curve value 0..1 maps to -twistAngle..+twistAngle, with 0.5 as no twist. For a
            // twist angle of 90 degrees, a value of 0.75 gives -90 + 180 * 0.75 = 45 degrees.
            // Without a twist curve the angle is constant, so no ring is turned.
            const float angle = -m_p.twistAngle + 2 * m_p.twistAngle * w;
            // Just the change since the previous ring is applied, because m_r already holds the
            // earlier twist. The first ring merely records its angle, which makes the twist
            // relative to that ring.
            if (i > 0)
            {
                D3DXMATRIX turn;
                D3DXMatrixRotationAxis(&turn, &m_previousTangent, angle - m_previousAngle);
                D3DXMatrixMultiply(&m_r, &m_r, &turn);
            }
            m_previousAngle = angle;
        }
        if (m_p.align)
        {
            D3DXVECTOR3 tangent = Tangent(i, S);
            const float len = D3DXVec3Length(&tangent);
            // A repeated point has no direction of its own: the previous tangent holds.
            if (!(len > 0) || !std::isfinite(len))
                tangent = m_previousTangent;
            else
                tangent /= len;
            if (i == 0)
            {
                // Rounding can push a unit vector's z slightly past 1, where acos gives NaN; the
                // clamp prevents that.
                const float c = std::clamp(tangent.z, -1.0f, 1.0f);
                D3DXMATRIX rx, rz;
                D3DXMatrixRotationX(&rx, std::acos(c));
                // Tilting about x by acos(z) and then turning about z takes the shape's +z onto
                // the tangent. For tangent (1, 0, 0) the 90 degree tilt sends +z to (0, -1, 0),
                // and the quarter turn brings it to (1, 0, 0). For tangent (0, 0, 1) the tilt is 0
                // but the quarter turn remains, so an offset (1, 0, 0) lands at (0, 1, 0).
                D3DXMatrixRotationZ(&rz, std::atan2(tangent.y, tangent.x) + kQuarterTurn);
                D3DXMatrixMultiply(&m_r, &rx, &rz);
            }
            else
            {
                // Later rings add just the rotation from the previous tangent to this one, instead
                // of being oriented from scratch, so the frame does not spin about the path where
                // the heading changes abruptly. When no usable axis and angle come back, the frame
                // is kept as it was.
                D3DXVECTOR3 axis(0, 0, 1);
                float angle = 0;
                if (qk_RotationBetweenVectors(&m_previousTangent, &tangent, &axis, &angle) >= 0 &&
                    angle != 0 && std::isfinite(angle))
                {
                    D3DXMATRIX turn;
                    D3DXMatrixRotationAxis(&turn, &axis, angle);
                    D3DXMatrixMultiply(&m_r, &m_r, &turn);
                }
            }
            m_previousTangent = tangent;
        }
        const size_t U = m_offsets.size();
        ring.resize(U);
        for (size_t j = 0; j < U; ++j)
        {
            // With alignment off the ring takes the unturned offsets, so neither the start angle
            // nor the accumulated twist in m_r affects it; the scale curve still does.
            D3DXVECTOR3 oriented = m_unturned[j];
            if (m_p.align) D3DXVec3TransformNormal(&oriented, &m_offsets[j], &m_r);
            // A zero offset stays at the path point.
            const float len = D3DXVec3Length(&oriented);
            ring[j] = m_path[i];
            if (len > 0 && std::isfinite(len)) ring[j] += oriented * scale;
        }
    }
    float T() const { return m_t; }

private:
    D3DXVECTOR3 Tangent(size_t i, size_t S) const
    {
        const auto& pt = m_path;
        if (S < 2) return D3DXVECTOR3(0, 0, 1);
        // On a closed path the first and last rings share a position, so both use the mean of the
        // first and last segments and face the same way. For a unit square starting along +x and
        // returning along -y, that mean is (0.5, -0.5, 0).
        const D3DXVECTOR3 endMean = ((pt[1] - pt[0]) + (pt[S - 1] - pt[S - 2])) * 0.5f;
        if (i == 0) return m_p.closePath ? endMean : pt[1] - pt[0];
        if (i == S - 1) return m_p.closePath ? endMean : pt[i] - pt[i - 1];
        // The segments are averaged without normalising, so the longer one weighs more: (3, 0, 0)
        // and (0, 1, 0) give (1.5, 0.5, 0). A path that doubles straight back on itself gives a
        // zero vector, which Ring replaces with the previous tangent.
        return ((pt[i + 1] - pt[i]) + (pt[i] - pt[i - 1])) * 0.5f;
    }

    const LoftParams& m_p;
    const std::vector<D3DXVECTOR3>& m_path;
    const std::vector<D3DXVECTOR3>& m_offsets;
    const std::vector<D3DXVECTOR3>& m_unturned;
    double m_length;
    // The accumulated rotation. D3DX treats vectors as rows, so multiplying a turn on the right
    // applies it after the rotations already held.
    D3DXMATRIX m_r;
    D3DXVECTOR3 m_previousTangent{0, 0, 1};
    float m_previousAngle = 0;
    double m_distance = 0;
    float m_t = 0;
};

// The shape's reference point in its stored frame (the pivot, mode 3, no world transform).
D3DXVECTOR3 ShapeReference(vn_Object* shape)
{
    D3DXVECTOR3 reference(0, 0, 0);
    shape->GetPivotPoint(&reference, 3, false);
    return reference;
}

// The side layer coordinates of a ring vertex.
void WriteSideCoords(vn_Object* object, const vn_LayerMatrices& layers, uint32_t vertex, float u, float v,
                     bool separate)
{
    // The position argument is a placeholder, since the callback works from the captured u and v.
    // The factor 0.0027777778 is 1/360, so a wrap rotation of 90 shifts a coordinate by 0.25.
    qk_WriteLayerCoords(
        object, layers, vertex, D3DXVECTOR3(0, 0, 0), separate ? 0 : -1,
        [u, v, &layers, object](const D3DXVECTOR3&, const vn_UVWrap& w, float& tu, float& tv)
        {
            // The wrap's Y and Z turns shift the side coordinates before the layer matrix.
            const D3DXVECTOR3 uv(u + w.rotationV * 0.0027777778f, v + w.rotationW * 0.0027777778f, 0);
            // The callback receives the wrap but not its index, so the matching layer matrix is
            // found by comparing pointers. A layer without a matrix keeps the shifted coordinates
            // unchanged.
            D3DXVECTOR3 q = uv;
            for (size_t i = 0; i < object->uvWraps.size(); ++i)
                if (object->uvWraps[i].get() == &w && layers.Matrix(i))
                    D3DXVec3TransformCoord(&q, &uv, layers.Matrix(i));
            tu = q.x;
            tv = q.y;
            if (w.flipX) tu = 1 - tu;
            if (w.flipW) tv = 1 - tv;
        },
        [](const vn_UVWrap& w, float& tu, float& tv)
        {
            tu *= w.tileX;
            tv *= w.tileW;
        });
}

// A fan cap vertex's coordinates: (u, v) through the layer matrix, the cap's shift, tiles U, V.
void WriteCapCoords(vn_Object* object, const vn_LayerMatrices& layers, uint32_t vertex, float u, float v,
                    bool endCap, int surface)
{
    qk_WriteLayerCoords(
        object, layers, vertex, D3DXVECTOR3(u, v, 0), surface,
        [endCap](const D3DXVECTOR3& q, const vn_UVWrap& w, float& tu, float& tv)
        {
            tu = q.x;
            tv = q.y;
            if (w.flipU) tu = 1 - tu;
            if (w.flipV) tv = 1 - tv;
            // The shift comes after the flips, so a flip mirrors within the unit square before the
            // cap moves to its own tile. With no flips, a centre at (0.5, 0.5) becomes (0.5, 1.5)
            // on the start cap and (1.5, 1.5) on the end cap.
            tv += 1;
            if (endCap) tu += 1;
        },
        [](const vn_UVWrap& w, float& tu, float& tv)
        {
            tu *= w.tileU;
            tv *= w.tileV;
        });
}

// The sources: the path's points and length, the shape's offsets from its reference point (turned
// by "Start Angle", and as they are for the frame's unaligned rings), and whether the shape closes
// on itself.
struct LoftSources
{
    vn_Object* pathChild = nullptr;
    vn_Object* shape = nullptr;
    // S counts path points and U shape vertices. S may grow by one when PathPoints closes the
    // path, so sizes derived from it must be computed afterwards.
    uint64_t S = 0, U = 0;
    std::vector<D3DXVECTOR3> path;
    double length = 0;
    std::vector<D3DXVECTOR3> offsets, unturned;
    bool shapeSeam = false;
};

// The end caps: best-fit outlines, or fans about the path's ends.
struct LoftCaps
{
    // The outlines are meaningful when the matching On flag is set. Best-fit caps and fans exclude
    // each other, which lets both use the vertices straight after the side rings.
    vn_CapOutline startCap, endCap;
    bool startCapOn = false, endCapOn = false, fanTop = false, fanBottom = false;
};

// The ring and path point counts; false (the geometry released where the old one must go) for
// sources that make no loft.
bool CountSources(vn_Object* object, LoftParams& p, LoftSources& src)
{
    vn_Object* pathChild = src.pathChild;
    vn_Object* shape = src.shape;
    uint64_t& S = src.S;

    if (pathChild)
        S = pathChild->vertexCount;
    else
    {
        // Without a path child, the scale curve's points also decide where the rings lie, so at
        // least two are needed to form a span.
        if (!p.scale || p.scale->points.size() < 2)
        {
            object->ReleaseGeometry();
            return false;
        }
        S = p.scale->points.size();
    }
    src.U = shape->vertexCount;
    const uint64_t U = src.U;
    if (S < 2 || U < 2)
    {
        object->ReleaseGeometry();
        return false;
    }
    // A closed path of two points would run out and back over the same segment, so the close
    // request is dropped.
    if (S == 2) p.closePath = false;
    if (!shape->HasStore() || (pathChild && !pathChild->HasStore())) return false;
    // The work arrays are as large as the mesh: refuse what the storage could not hold first.
    if (qk_Count(double(S + 1) * double(U)) > (uint64_t(1) << 32))
    {
        // The test counts S + 1 rings because PathPoints may add a closing point, and it
        // multiplies in double so that the product cannot wrap. For example, 100000 x 100000 is
        // 10^10, above the limit of 2^32. The object's existing geometry is kept on this exit.
        vn_LogMessage("Loft: \"%s\" asks for %llu x %llu ring vertices; refused", object->Name(),
                      static_cast<unsigned long long>(S), static_cast<unsigned long long>(U));
        return false;
    }
    return true;
}

// The path's points: the path child's vertices (closed when asked or when it ends where it
// starts), or the straight path along the shape's z at the scale curve's points.
bool PathPoints(LoftParams& p, const D3DXVECTOR3& reference0, LoftSources& src)
{
    vn_Object* pathChild = src.pathChild;
    vn_Object* shape = src.shape;
    std::vector<D3DXVECTOR3>& path = src.path;
    double& length = src.length;
    uint64_t& S = src.S;
    if (pathChild)
    {
        // The path must be a plain vertex buffer; a child that holds a mesh is refused.
        if (!pathChild->vertexBuffer || pathChild->mesh) return false;
        length = double(qk_GetPolylineLength(pathChild));
        // Written as a negated comparison so that NaN fails too; Ring divides by this length.
        if (!(length > 0) || !std::isfinite(length)) return false;
        path.resize(size_t(S));
        if (!pathChild->LockVertices()) return false;
        for (size_t i = 0; i < path.size(); ++i)
            pathChild->GetVertexPosition(uint32_t(i), &path[i]);
        pathChild->UnlockVertices(false);
        // A path that already ends where it starts counts as closed even if closing was not
        // requested, which also turns its caps off.
        if (qk_Vec3NearlyEqual(&path.front(), &path.back(), kSame))
            p.closePath = true;
        else if (p.closePath)
        {
            // The closing segment must enter the total length, or the curve parameter would run
            // past 1. Four corners of a unit square have length 3; closing makes it 4 with five
            // points, at parameters 0, 0.25, 0.5, 0.75 and 1.
            length += double(qk_Distance3D(&path.back(), &path.front()));
            path.push_back(path.front());
        }
    }
    else
    {
        D3DXVECTOR3 start = reference0;
        if (p.normalize)
        {
            const D3DXMATRIX inverse = InverseOrIdentity(shape->local);
            D3DXVec3TransformCoord(&start, &start, &inverse);
        }
        // Transforming both the axis and the origin and subtracting them removes the translation,
        // leaving just the direction. A negative length reverses the axis, and its absolute value
        // is used for the distances below.
        D3DXVECTOR3 axis(0, 0, p.autoLength < 0 ? -1.0f : 1.0f), origin(0, 0, 0), a, o;
        D3DXVec3TransformCoord(&a, &axis, &shape->local);
        D3DXVec3TransformCoord(&o, &origin, &shape->local);
        D3DXVECTOR3 d = a - o;
        // A local matrix that flattens z leaves no direction, so the untransformed axis is used.
        if (!(D3DXVec3Length(&d) > 0)) d = axis;
        D3DXVec3Normalize(&d, &d);
        length = std::fabs(p.autoLength);
        path.resize(size_t(S));
        // The first ring sits at the reference point whatever the first curve point's x is. The
        // others lie at x times the length: x = 0.25 with length 10 puts a ring 2.5 from the
        // start.
        path[0] = start;
        for (size_t j = 1; j < path.size(); ++j)
            path[j] = start + d * float(length * p.scale->points[j].x);
        if (!(length > 0)) return false;
    }
    // Brings S back in line with the array after a possible closing point; the counts and the
    // vertex layout rely on the two being equal.
    S = path.size();
    return true;
}

// The shape's offsets from its reference point, in the shape's own frame when normalising.
bool ShapePoints(LoftParams& p, const D3DXVECTOR3& reference0, LoftSources& src)
{
    vn_Object* shape = src.shape;
    std::vector<D3DXVECTOR3>& offsets = src.offsets;
    std::vector<D3DXVECTOR3>& unturned = src.unturned;
    const uint64_t U = src.U;
    src.offsets.resize(size_t(src.U));
    src.unturned.resize(size_t(src.U));
    if (!shape->LockVertices()) return false;
    {
        std::vector<D3DXVECTOR3> points(static_cast<size_t>(U));
        for (size_t j = 0; j < points.size(); ++j)
            shape->GetVertexPosition(uint32_t(j), &points[j]);
        if (!shape->UnlockVertices(false)) VN_DXERR(E_FAIL);
        // The reference has to pass through the same inverse as the points, or the offsets would
        // mix two frames.
        D3DXVECTOR3 reference = reference0;
        if (p.normalize)
        {
            const D3DXMATRIX inverse = InverseOrIdentity(shape->local);
            D3DXVec3TransformCoord(&reference, &reference, &inverse);
            for (D3DXVECTOR3& q : points)
                D3DXVec3TransformCoord(&q, &q, &inverse);
        }
        for (size_t j = 0; j < points.size(); ++j)
        {
            // An offset that is not finite becomes zero, which places that vertex on the path
            // point and keeps bad values out of the mesh.
            offsets[j] = unturned[j] = points[j] - reference;
            if (!Finite(offsets[j])) offsets[j] = unturned[j] = D3DXVECTOR3(0, 0, 0);
        }
    }
    src.shapeSeam = qk_Vec3NearlyEqual(&offsets.front(), &offsets.back(), kSame);
    // The repeated vertex already closes the outline, so joining last to first again would add a
    // strip of zero-width faces.
    if (src.shapeSeam) p.closeShape = false;
    if (p.startAngle != 0)
    {
        // The start angle turns the offsets about the shape's z before the path frame applies. The
        // unturned copy is left alone for rings without alignment.
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, p.startAngle);
        for (D3DXVECTOR3& q : offsets)
            D3DXVec3TransformNormal(&q, &q, &turn);
    }
    return true;
}

// The caps: with best fit, the end rings of a first walk of the frame as cap outlines (an
// outline of fewer than 3 distinct points adds no cap); otherwise fans.
LoftCaps PlanCaps(const LoftParams& p, LoftFrame& frame, size_t S)
{
    LoftCaps c;
    vn_CapOutline& startCap = c.startCap;
    vn_CapOutline& endCap = c.endCap;
    bool& startCapOn = c.startCapOn;
    bool& endCapOn = c.endCapOn;
    // A closed path has no open ends, so it gets no caps of either kind.
    const bool caps = !p.closePath && (p.top || p.bottom);
    std::vector<D3DXVECTOR3> ring, startOutline, endOutline;
    if (caps && p.bestFit)
    {
        // The whole path is walked even though two rings are kept, because the last ring's
        // orientation depends on every turn before it. The frame is left at the end, so WriteLoft
        // resets it.
        for (size_t i = 0; i < S; ++i)
        {
            frame.Ring(i, ring);
            // The start ring is reversed so that its cap winds the opposite way to the end cap, as
            // the two face away from each other.
            if (i == 0 && p.top) startOutline.assign(ring.rbegin(), ring.rend());
            if (i == S - 1 && p.bottom) endOutline = ring;
        }
        // An outline of fewer than 3 distinct points adds no cap.
        if (p.top) startCapOn = qk_BuildCapOutline(startOutline, startCap);
        if (p.bottom) endCapOn = qk_BuildCapOutline(endOutline, endCap);
    }
    c.fanTop = caps && !p.bestFit && p.top;
    c.fanBottom = caps && !p.bestFit && p.bottom;
    return c;
}

// The vertex and face counts of the sides and the caps.
void CountLoft(const LoftParams& p, const LoftSources& src, const LoftCaps& c, uint64_t& vertices,
               uint64_t& faces)
{
    const uint64_t S = src.S, U = src.U;
    const uint64_t spans = p.closeShape ? U : U - 1;
    const bool fanTop = c.fanTop, fanBottom = c.fanBottom, startCapOn = c.startCapOn, endCapOn = c.endCapOn;
    const vn_CapOutline &startCap = c.startCap, &endCap = c.endCap;
    // These totals must match what WriteLoft writes. With S = 3, U = 4, a closed shape and two
    // fans without smooth caps, the sides take 12 vertices and 16 faces, and each fan adds 1 + 4
    // vertices and 4 faces: 22 and 24 in total.
    vertices = S * U;
    faces = 2 * spans * (S - 1);
    for (bool on : {fanTop, fanBottom})
        if (on)
        {
            vertices += 1 + (p.smoothCap ? 0 : U);
            faces += spans;
        }
    if (startCapOn)
    {
        // Best-fit caps share no vertices between triangles, hence three per triangle.
        vertices += 3 * uint64_t(startCap.triangleCount);
        faces += startCap.triangleCount;
    }
    if (endCapOn)
    {
        vertices += 3 * uint64_t(endCap.triangleCount);
        faces += endCap.triangleCount;
    }
}

// The writing pass: the rings with their side faces and own cap copies, then the caps.
void WriteLoft(vn_Object* object, const LoftParams& p, const LoftSources& src, LoftCaps& c, LoftFrame& frame,
               const vn_LayerMatrices& layers)
{
    const uint64_t S = src.S, U = src.U;
    const uint64_t spans = p.closeShape ? U : U - 1;
    const std::vector<D3DXVECTOR3>& path = src.path;
    const std::vector<D3DXVECTOR3>& offsets = src.offsets;
    const bool fanTop = c.fanTop, fanBottom = c.fanBottom, startCapOn = c.startCapOn, endCapOn = c.endCapOn;
    vn_CapOutline &startCap = c.startCap, &endCap = c.endCap;
    std::vector<D3DXVECTOR3> ring;
    const bool anyLayer = layers.Any();
    const uint32_t u32 = uint32_t(U);
    // The buffer holds the side rings, the fan centres, then the cap ring copies. With S = 3, U =
    // 4 and two fans without smooth caps, the centres are 12 and 13, and the copies start at 14
    // and 18. An absent part takes no space, so these offsets must follow CountLoft.
    const uint32_t side = uint32_t(S * U);
    const uint32_t startCentre = side;
    const uint32_t endCentre = startCentre + (fanTop ? 1 : 0);
    const uint32_t startCopy = endCentre + (fanBottom ? 1 : 0);
    const uint32_t endCopy = startCopy + (fanTop && !p.smoothCap ? u32 : 0);
    // The longest offset scales the fan coordinates into 0..1. If it is 2, the factor is 0.25, and
    // an offset (2, 0) maps to (1, 0.5).
    float largest = 0;
    for (const D3DXVECTOR3& q : offsets)
        largest = std::max(largest, D3DXVec3Length(&q));
    uint32_t f = 0;
    {
        vn_MeshWriter out(object);
        auto face = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t attribute)
        {
            out.Face(f, a, b, c);
            object->SetFaceAttribute(f, attribute);
            ++f;
        };
        auto capCopyCoords = [&](uint32_t vertex, size_t j, bool endRing)
        {
            // Own ring copies: the shape's offset in the ring's frame, centred on the cap middle.
            const float k = largest > 0 ? 0.5f / largest : 0.0f;
            WriteCapCoords(object, layers, vertex, 0.5f + offsets[j].x * k, 0.5f + offsets[j].y * k, endRing,
                           p.separate ? (endRing ? 2 : 1) : -1);
        };
        // PlanCaps may have already walked this frame to the end, so it has to restart before the
        // rings are written.
        frame.Reset();
        for (size_t i = 0; i < S; ++i)
        {
            frame.Ring(i, ring);
            const uint32_t base = uint32_t(i) * u32;
            for (uint32_t j = 0; j < u32; ++j)
            {
                out.Position(base + j, ring[j]);
                if (anyLayer)
                    WriteSideCoords(object, layers, base + j, float(j) / float(U), frame.T(), p.separate);
                if (i == 0 && fanTop && !p.smoothCap)
                {
                    out.Position(startCopy + j, ring[j]);
                    if (anyLayer) capCopyCoords(startCopy + j, j, false);
                }
                if (i == S - 1 && fanBottom && !p.smoothCap)
                {
                    out.Position(endCopy + j, ring[j]);
                    if (anyLayer) capCopyCoords(endCopy + j, j, true);
                }
                // The last ring has no next ring to join, and an open shape has no span from its
                // last vertex back to its first.
                if (i + 1 == S || (j + 1 == u32 && !p.closeShape)) continue;
                const uint32_t jn = (j + 1) % u32;
                // The two triangles share the diagonal from base + jn to base + u32 + j and run
                // along it in opposite directions, so both face the same way.
                face(base + j, base + jn, base + u32 + j, 0);
                face(base + jn, base + u32 + jn, base + u32 + j, 0);
            }
        }
        if (startCapOn)
            qk_TriangulateCap(object, f, side, startCap, &layers.matrices, &layers.rotations, p.separate,
                              p.separate ? 1 : 0);
        // These faces did not go through the face helper, so f is advanced here to start the
        // following cap after them. The vertices move on likewise: with 12 side vertices and a
        // start cap of 2 triangles, the end cap begins at 18.
        f += startCapOn ? startCap.triangleCount : 0;
        if (endCapOn)
            qk_TriangulateCap(object, f, side + 3 * (startCapOn ? startCap.triangleCount : 0), endCap,
                              &layers.matrices, &layers.rotations, p.separate, p.separate ? 1 : 0);
        f += endCapOn ? endCap.triangleCount : 0;
        if (fanTop)
        {
            out.Position(startCentre, path.front());
            if (anyLayer) WriteCapCoords(object, layers, startCentre, 0.5f, 0.5f, false, p.separate ? 1 : -1);
            // A smooth cap reuses the side ring's own vertices, while a separate one uses the
            // copies. The centre is the second corner here and the first in the bottom fan, which
            // gives the two caps opposite windings.
            const uint32_t ringFirst = p.smoothCap ? 0 : startCopy;
            for (uint32_t j = 0; j < spans; ++j)
                face(ringFirst + j, startCentre, ringFirst + (j + 1) % u32, p.separate ? 1 : 0);
        }
        if (fanBottom)
        {
            out.Position(endCentre, path.back());
            if (anyLayer) WriteCapCoords(object, layers, endCentre, 0.5f, 0.5f, true, p.separate ? 2 : -1);
            // side - u32 is the first vertex of the last ring: 12 - 4 = 8 for three rings of four.
            const uint32_t ringFirst = p.smoothCap ? side - u32 : endCopy;
            for (uint32_t j = 0; j < spans; ++j)
                face(endCentre, ringFirst + j, ringFirst + (j + 1) % u32, p.separate ? 2 : 0);
        }
    }
}

// The closing steps: the flip, the colours, and face normals or smooth ones (both copies of a
// shape's seam taking their mean).
void FinishLoft(vn_Object* object, const LoftParams& p, const LoftSources& src)
{
    const uint64_t S = src.S;
    const uint32_t u32 = uint32_t(src.U);
    const bool shapeSeam = src.shapeSeam;
    if (p.flipSides) object->FlipFaceWinding(false);
    if (object->diffuseOffset >= 0) qk_ApplyDiffuseColor(object);
    if (object->specularOffset >= 0) qk_ApplySpecularColor(object);
    if (p.flat)
    {
        qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, true, false);
        if (object->normalOffset >= 0) qk_ComputeNormals(object, 0, nullptr, true, 0.0f);
    }
    else if (object->normalOffset >= 0)
    {
        qk_ComputeNormals(object, 2, nullptr, true, 0.0f);
        // A shape that closes on itself has its seam twice: both copies take the mean normal.
        if (shapeSeam && object->LockVertices())
        {
            // Relies on the side rings still being first in the buffer, U vertices apiece. For U =
            // 5, ring 2 pairs vertices 10 and 14.
            for (uint32_t i = 0; i < uint32_t(S); ++i)
            {
                D3DXVECTOR3 a(0, 0, 0), b(0, 0, 0);
                object->GetVertexNormal(i * u32, &a);
                object->GetVertexNormal(i * u32 + u32 - 1, &b);
                const D3DXVECTOR3 mean = (a + b) * 0.5f;
                object->SetVertexNormal(i * u32, &mean);
                object->SetVertexNormal(i * u32 + u32 - 1, &mean);
            }
            object->UnlockVertices(false);
        }
    }
}

} // namespace

// Child 0 is the path and child 1 the shape. The sources are read and checked first, the caps
// planned, and the totals counted before storage is allocated and written. It returns false when
// no loft is made; some of those exits keep the old geometry and others release it.
bool qk_BuildLoft(vn_Object* object, const vn_BuildArgs&)
{
    LoftParams p = ReadLoftParams(*object->params);
    LoftSources src;
    src.pathChild = object->GetChild(0);
    src.shape = object->GetChild(1);
    if (!src.shape || (!src.pathChild && p.autoLength == 0) || !std::isfinite(p.autoLength))
    {
        object->ReleaseGeometry();
        return false;
    }
    CSceneMgr* scene = object->scene;
    // During loading the children may not have been built yet, so they are built here on demand.
    // The IsBeingRebuilt tests avoid re-entering a child whose rebuild is already under way.
    if (scene && scene->loading)
    {
        if (src.pathChild && !src.pathChild->HasStore() && !src.pathChild->IsBeingRebuilt())
            src.pathChild->RebuildGeometry();
        if (!src.shape->HasGeometry() && !src.shape->IsBeingRebuilt()) src.shape->RebuildTree();
    }
    const D3DXVECTOR3 reference0 = ShapeReference(src.shape);
    // The order matters: CountSources sets S and U, PathPoints may change S and closePath, and
    // ShapePoints uses U. The short circuit stops at the first failure.
    if (!CountSources(object, p, src) || !PathPoints(p, reference0, src) || !ShapePoints(p, reference0, src))
        return false;
    LoftFrame frame(p, src.path, src.offsets, src.unturned, src.length);
    // Has to precede CountLoft, which needs the triangle counts of the best-fit caps.
    LoftCaps caps = PlanCaps(p, frame, size_t(src.S));
    uint64_t vertices = 0, faces = 0;
    CountLoft(p, src, caps, vertices, faces);

    // The old geometry is dropped once the sources have proved usable, so a failure in the
    // allocation below leaves the object without its former mesh.
    object->ReleaseGeometry();
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, vertices * qk_BackVertexFactor(object, p.twoSided),
                            faces * (p.twoSided ? 2 : 1), "Loft"))
        return false;

    // Writing pass.
    for (auto& wrap : object->uvWraps)
        if (wrap && wrap->type == VN_UVWRAP_GENERATED) wrap->applied = 0;
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(0.5f, 0.5f, 0.5f);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    // With separate materials the sides use slot 0, and fan caps use slot 1 at the start and slot
    // 2 at the end, so three slots must exist before the attributes are written.
    if (p.separate && object->MaterialCount() < 3) object->SetMaterialSlotCount(3, false);
    object->LockFaceAttributes();
    if (!object->LockVertices() || !object->LockIndices())
    {
        qk_FreeUVWrapMatrices(object, layers);
        object->UnlockFaceAttributes();
        return false;
    }
    WriteLoft(object, p, src, caps, frame, layers);
    object->UnlockFaceAttributes();
    // WriteLoft fills the front faces; the storage was sized above for the back ones as well. This
    // runs while the vertices and indices are still locked.
    if (p.twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    // Comes after the unlocks because the seam step in FinishLoft takes its own vertex lock.
    FinishLoft(object, p, src);
    return true;
}
