// Cylinder.cpp - the cylinder family (Cylinder, Pyramid, Gengon, Cone, Tube, Spindle): a swept,
// possibly hollow and truncated solid of revolution about z, made of up to six grid surfaces
// (outer and inner walls, the radial caps of a partial sweep, the lower and upper rings).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/GridSurface.h"

namespace
{
// The values index Shape::on, number the surfaces for the base writer and set the order in which
// they are written, so the three uses must change together.
enum Surface
{
    kOuter = 0,
    kInner = 1,
    kStartCap = 2, // at the start angle ("End")
    kEndCap = 3,   // at the end angle ("Start")
    kLower = 4,
    kUpper = 5,
    kSurfaceCount = 6,
};
// A sweep narrower than this is none; this close to a full turn it closes.
constexpr float kSmallSweep = 0.00006283185f;
// Zero tests compare against this share of the largest size.
constexpr float kRelativeEps = 0.00001f;

// The sizes after BuildCylinderShape has normalised them: radii and thicknesses are not negative,
// no thickness exceeds its radius, and h is above zero. Suffix 1 belongs to the lower end and 2 to
// the upper one, except that S1 moves the upper inner edge and S2 the lower. The flags mark what
// counts as zero at an end: z the radius, w the thickness, e the inner radius.
struct Shape
{
    float r1 = 0, r2 = 0, h = 0, base = 0, start = 0, sweep = 0, t1 = 0, t2 = 0, S1 = 0, S2 = 0;
    int n = 3, m = 1, q = 1;
    bool on[kSurfaceCount] = {};
    bool z1 = false, z2 = false, w1 = false, w2 = false, e1 = false, e2 = false;
    bool centred = false;
    float sigma = 0; // slope of the wall's mid-line
};

// The grid-surface writer with the vertex, coordinate and closed-cell functions of the six
// surfaces.
class CylinderSurfaces : public vn_GridSurfaceWriter
{
public:
    // The shape is kept by reference, so it must outlive the writer.
    CylinderSurfaces(vn_Object* object, bool separate, const vn_LayerMatrices& layers, const Shape& shape)
        : vn_GridSurfaceWriter(object, separate, layers), m_s(shape)
    {
    }

    // Walls are m rows up by n columns around, caps q rows across the thickness by m columns up,
    // rings q rows across by n columns around. With n = 12, m = 4, q = 2 that is 4 x 12, 2 x 4 and
    // 2 x 12 cells. The vertex and face totals in BuildCylinderShape rest on these same sizes.
    void Write(int surface)
    {
        const Shape& s = m_s;
        const bool walls = surface == kOuter || surface == kInner;
        const bool caps = surface == kStartCap || surface == kEndCap;
        const int rows = walls ? s.m : s.q;
        const int columns = caps ? s.m : s.n;
        // Angles from their index, so the last column lands on the end angle and full turns close.
        m_cos.resize(size_t(columns) + 1);
        m_sin.resize(size_t(columns) + 1);
        for (int l = 0; l <= columns; ++l)
        {
            // A cap lies at one angle, repeated for each column so that Vertex can look it up by l
            // on any surface.
            const float theta = caps ? (surface == kStartCap ? s.start : s.start + s.sweep)
                                     : s.start + float(l) * s.sweep / float(s.n);
            m_cos[size_t(l)] = std::cos(theta);
            m_sin[size_t(l)] = std::sin(theta);
        }
        // A wall's slope, the same for all its vertices.
        if (surface == kOuter)
            m_wallSlope = s.r1 - s.r2;
        else if (surface == kInner)
            m_wallSlope = (s.r1 - s.t1) - (s.r2 - s.t2);
        // Makes the wall normal unit length: r1 = 5, r2 = 2, h = 4 give slope 3 and scale 1/5, so
        // the normal is 0.8 outward and 0.6 up.
        m_wallScale = qk_Ratio(1.0f, std::sqrt(m_wallSlope * m_wallSlope + s.h * s.h));
        // Paired surfaces share a grid layout but face opposite ways, so one of each pair runs
        // backward.
        const bool forward = surface == kOuter || surface == kEndCap || surface == kLower;
        Surface(
            surface, rows, columns, forward, [&](int k, int l) { Vertex(surface, k, l, rows, columns); },
            [&](int k, int l) { return Skip(surface, k, l, rows, columns); });
    }

private:
    // Works in radius, angle and height: each case sets rho, z and the normal, and the shared tail
    // turns them into a position.
    void Vertex(int surface, int k, int l, int rows, int columns)
    {
        const Shape& s = m_s;
        const float c = m_cos[size_t(l)], sn = m_sin[size_t(l)];
        float rho = 0, z = 0, frac = 0;
        D3DXVECTOR3 normal(0, 0, 0);
        switch (surface)
        {
        case kOuter:
        case kInner:
        {
            frac = float(k) / float(rows);
            z = frac * s.h;
            if (surface == kOuter)
            {
                rho = s.r1 + (s.r2 - s.r1) * frac;
                normal = D3DXVECTOR3(s.h * c, s.h * sn, m_wallSlope) * m_wallScale;
            }
            else
            {
                // The inner wall runs between the outer radii less the thicknesses, and its normal
                // is negated to face the axis.
                const float a = s.r1 - s.t1, b = s.r2 - s.t2;
                rho = a + (b - a) * frac;
                normal = -D3DXVECTOR3(s.h * c, s.h * sn, m_wallSlope) * m_wallScale;
                // Only the end rows move. The rings shift their inner edge by the same full S2 or
                // S1, so wall and ring still meet.
                if (s.S2 != 0.0f && k == 0) z -= s.S2;
                if (s.S1 != 0.0f && k == rows) z += s.S1;
            }
            break;
        }
        case kStartCap:
        case kEndCap:
        {
            const float p = float(k) / float(rows);
            frac = float(l) / float(columns);
            // The cap follows the wall's mid-line and spreads half the local thickness to each
            // side. With r1 = 10, t1 = 4, r2 = 6, t2 = 2, h = 8, sigma is 0.375; halfway up mid is
            // 6.5 and half is 1.5, so rho runs from 5 to 8.
            const float mid = (s.r1 - s.t1 / 2) - s.sigma * frac * s.h;
            const float half = s.t1 / 2 + (s.t2 / 2 - s.t1 / 2) * frac;
            rho = mid + half * (2 * p - 1);
            z = frac * s.h;
            normal = surface == kStartCap ? D3DXVECTOR3(sn, -c, 0) : D3DXVECTOR3(-sn, c, 0);
            // The shift fades from full at the inner edge to none at the outer, matching the
            // slanted ring that the cap borders.
            if (s.S2 != 0.0f && l == 0) z -= s.S2 * qk_Ratio(s.r1 - rho, s.t1);
            if (s.S1 != 0.0f && l == columns) z += s.S1 * qk_Ratio(s.r2 - rho, s.t2);
            break;
        }
        case kLower:
        {
            const float p = float(k) / float(rows);
            // Row 0 is the inner edge, which is why Skip drops a triangle there when the inner
            // radius is zero.
            rho = s.r1 - s.t1 + s.t1 * p;
            normal = D3DXVECTOR3(0, 0, -1);
            if (s.S2 != 0.0f) z -= s.S2 * qk_Ratio(s.r1 - rho, s.t1);
            break;
        }
        default:
        {
            const float p = float(k) / float(rows);
            rho = s.r2 - s.t2 + s.t2 * p;
            z = s.h;
            normal = D3DXVECTOR3(0, 0, 1);
            if (s.S1 != 0.0f) z += s.S1 * qk_Ratio(s.r2 - rho, s.t2);
            break;
        }
        }
        // base is zero unless the height was given as negative, when it moves the solid below the
        // origin.
        z += s.base;
        if (s.centred) z -= s.h / 2;
        const D3DXVECTOR3 position(rho * c, rho * sn, z);
        if (AnyLayer()) Coordinates(surface, position, l, columns);
        Put(position, normal);
    }

    void Coordinates(int surface, const D3DXVECTOR3& position, int l, int columns)
    {
        const Shape& s = m_s;
        if (surface == kOuter || surface == kInner)
        {
            const float share = float(l) / float(columns);
            LayerCoords(
                surface, position,
                [&](const D3DXVECTOR3& q, const vn_UVWrap& w, float& u, float& v)
                {
                    // rotationW is in degrees and becomes a share of a turn: column 3 of 12 with
                    // 90 degrees gives 0.25 + 0.25 = 0.5.
                    u = share + w.rotationW / 360.0f;
                    v = qk_Ratio(q.z, s.h);
                    // At an apex u is drawn in to 0.5, in proportion to the distance from it: u =
                    // 0.9 halfway up becomes 0.7. This needs v still measured upward, so it comes
                    // before the flips.
                    if (s.r1 == 0.0f)
                        u = 0.5f + (u - 0.5f) * v;
                    else if (s.r2 == 0.0f)
                        u = 0.5f + (u - 0.5f) * (1 - v);
                    if (w.flipX) u = 1 - u;
                    // v is reversed when flipW is not set, so by default it is 0 at the top of the
                    // wall; the caps below do the opposite.
                    if (!w.flipW) v = 1 - v;
                },
                [](const vn_UVWrap& w, float& u, float& v)
                {
                    u *= w.tileX;
                    v *= w.tileW;
                });
        }
        else if (surface == kStartCap || surface == kEndCap)
        {
            const bool startCap = surface == kStartCap;
            LayerCoords(
                surface, position,
                [&](const D3DXVECTOR3& q, const vn_UVWrap& w, float& u, float& v)
                {
                    // R is the outer radius at this height. At half of it the term is 0.125, so u
                    // is 0.625 on the start cap and 0.375 on the end cap: the two mirror each
                    // other about 0.5.
                    const float f = qk_Ratio(q.z, s.h);
                    const float R = s.r1 + (s.r2 - s.r1) * f;
                    // A cone's apex has R = 0: the term is 0 there.
                    const float c = qk_Ratio(position.x * position.x + position.y * position.y, 2 * R * R);
                    u = startCap ? c + 0.5f : 0.5f - c;
                    v = f;
                    if (w.flipU) u = 1 - u;
                    if (w.flipW) v = 1 - v;
                },
                [](const vn_UVWrap& w, float& u, float& v)
                {
                    u = (u + 1) * w.tileU;
                    v *= w.tileW;
                });
        }
        else
        {
            const bool lower = surface == kLower;
            RingCapCoords(surface, position, lower ? s.r1 : s.r2, true, lower);
        }
    }

    // Cells closed by an apex (the walls at a zero radius) or by a zero thickness (the caps and
    // the rings).
    vn_GridCellSkip Skip(int surface, int k, int l, int rows, int columns) const
    {
        // Each triangle skipped here must also be subtracted in the face total of
        // BuildCylinderShape, or the allocated count and the written count part ways.
        const Shape& s = m_s;
        vn_GridCellSkip skip;
        if (surface == kOuter || surface == kInner)
        {
            skip.first = k == 0 && s.z1;
            skip.second = k == rows - 1 && s.z2;
        }
        else if (surface == kStartCap || surface == kEndCap)
        {
            skip.second = l == 0 && s.w1;
            skip.first = l == columns - 1 && s.w2;
        }
        else
            skip.first = k == 0 && (surface == kLower ? s.e1 : s.e2);
        return skip;
    }

    const Shape& m_s;
    std::vector<float> m_cos, m_sin;
    float m_wallSlope = 0, m_wallScale = 0;
};

// Reads the parameters in list order, brings them to the form Shape expects, decides which
// surfaces exist, counts their geometry and writes them. False means that there is nothing to
// build or that the storage was not obtained.
bool BuildCylinderShape(vn_Object* object, bool equalRadii)
{
    vn_ParamList& p = *object->params;
    Shape s;
    float r1 = p.ReadNextFloat();
    float r2 = p.ReadNextFloat();
    float h = p.ReadNextFloat();
    float start = p.ReadNextFloat() * kGenDegrees;
    float sweep = p.ReadNextFloat() * kGenDegrees;
    int n = p.ReadNextInt();
    int m = p.ReadNextInt();
    int q = p.ReadNextInt();
    float t1 = p.ReadNextFloat();
    float t2 = p.ReadNextFloat();
    s.S1 = p.ReadNextFloat();
    s.S2 = p.ReadNextFloat();
    bool top = p.ReadNextBool();
    bool bottom = p.ReadNextBool();
    const bool endAngleCap = p.ReadNextBool();   // "Start"
    const bool startAngleCap = p.ReadNextBool(); // "End"
    const bool inner = p.ReadNextBool();
    const bool outer = p.ReadNextBool();
    bool twoSided = p.ReadNextBool();
    const bool smooth = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    s.centred = p.ReadNextInt() == 1;
    // The second radius is read even when it is replaced, which keeps the later reads in step.
    if (equalRadii) r2 = r1;
    // A NaN would fail the comparisons below and slip through their limits, so non-finite sizes
    // become zero first.
    for (float* v : {&r1, &r2, &h, &start, &sweep, &t1, &t2, &s.S1, &s.S2})
        if (!std::isfinite(*v)) *v = 0.0f;

    if (h < 0) std::swap(top, bottom);
    // Must test the thicknesses as given, before zero is replaced by the radius below.
    if (outer && inner && t1 == 0 && t2 == 0) twoSided = false;
    // At zero sweep the two caps coincide and face opposite ways, so each is already the other's
    // back.
    if (startAngleCap && endAngleCap && sweep == 0) twoSided = false;
    // Zero thickness means solid: r1 = 5, t1 = 0 gives t1 = 5 and an inner radius of 0.
    if (t1 == 0 && r1 != 0) t1 = r1;
    if (t2 == 0 && r2 != 0) t2 = r2;
    vn_ReleaseUnlessKept release(object);
    if (!outer && !inner && !startAngleCap && !endAngleCap && !bottom && !top) return false;

    // The tolerance scales with the object: a largest size of 100 gives 0.001, and all zeros give
    // 0.00001.
    const float largest = std::max({std::fabs(r1), std::fabs(r2), std::fabs(h)});
    const float eps = largest > 0 ? kRelativeEps * largest : kRelativeEps;
    bool* on = s.on;
    on[kOuter] = outer;
    on[kInner] = inner;
    on[kStartCap] = startAngleCap;
    on[kEndCap] = endAngleCap;
    on[kLower] = bottom;
    on[kUpper] = top;
    s.q = std::max(q, 1);
    s.n = std::max(n, 3);
    s.m = std::max(m, 1);
    r1 = std::fabs(r1);
    r2 = std::fabs(r2);
    // Turns a negative height into a positive one that starts lower: h = -5, r1 = 3, r2 = 1 become
    // base = -5, h = 5, r1 = 1, r2 = 3. The cap switches were exchanged above for the same reason.
    if (h < 0)
    {
        s.base = h;
        h = -h;
        std::swap(r1, r2);
        std::swap(t1, t2);
    }
    // A flat shape keeps a tiny height, since sigma below divides by h.
    if (h < eps)
    {
        h = eps;
        if (s.base < 0) s.base = -eps;
    }
    sweep = std::clamp(sweep, -kGenTwoPi, kGenTwoPi);
    qk_NormaliseSweep(start, sweep);
    // A negative thickness grows outward: r1 = 5, t1 = -2 become r1 = 7, t1 = 2, and the inner
    // radius stays 5.
    if (t1 < 0)
    {
        t1 = -t1;
        r1 += t1;
    }
    if (t2 < 0)
    {
        t2 = -t2;
        r2 += t2;
    }
    // Keeps the inner radius from going below zero.
    t1 = std::min(t1, r1);
    t2 = std::min(t2, r2);
    if (r1 < eps && r2 < eps) return false;
    s.z1 = r1 < eps;
    s.z2 = r2 < eps;
    s.w1 = t1 < eps;
    s.w2 = t2 < eps;
    s.e1 = std::fabs(r1 - t1) < eps;
    s.e2 = std::fabs(r2 - t2) < eps;
    // Surfaces that would have no area are dropped before counting: rings and caps without
    // thickness, walls and rings without a sweep, caps of a closed turn, and an inner wall lying
    // on the axis at both ends.
    if (s.w1) on[kLower] = false;
    if (s.w2) on[kUpper] = false;
    if (s.w1 && s.w2) on[kStartCap] = on[kEndCap] = on[kLower] = on[kUpper] = false;
    if (sweep < kSmallSweep) on[kOuter] = on[kInner] = on[kLower] = on[kUpper] = false;
    if (std::fabs(sweep - kGenTwoPi) < kSmallSweep) on[kStartCap] = on[kEndCap] = false;
    if (s.e1 && s.e2) on[kInner] = false;
    s.r1 = r1;
    s.r2 = r2;
    s.h = h;
    s.t1 = t1;
    s.t2 = t2;
    s.start = start;
    s.sweep = sweep;
    s.sigma = ((r1 - t1 / 2) - (r2 - t2 / 2)) / h;

    // Doubles hold products of large segment counts that would overflow an int.
    const double N = s.n, M = s.m, Q = s.q;
    const double O = on[kOuter], I = on[kInner], E = on[kStartCap], S = on[kEndCap], B = on[kLower],
                 T = on[kUpper];
    const double z1 = s.z1, z2 = s.z2, w1 = s.w1, w2 = s.w2, e1 = s.e1, e2 = s.e2;
    // A solid full turn with N = 12, M = Q = 1 has one wall of 24 faces and two rings of 12, their
    // inner triangles being skipped: 48 in all. The vertices are 26 + 52 = 78, as surfaces share
    // none.
    const double faces = N * ((O + I) * (2 * M - z1 - z2) + 2 * Q * (B + T) - T * e2 - B * e1) +
                         Q * (E + S) * (2 * M - w1 - w2);
    const double vertices = (N + 1) * (M + 1) * (O + I) + (Q + 1) * ((E + S) * (M + 1) + (B + T) * (N + 1));
    if (faces < 1 || vertices < 3) return false;
    vn_LayerMatrices layers;
    const D3DXVECTOR3 centre(0, 0, h / 2);
    if (!qk_BeginGridSolid(object, release, vertices, faces, twoSided, "Cylinder", separate, kSurfaceCount,
                           &centre, layers))
        return false;
    {
        CylinderSurfaces surfaces(object, separate, layers, s);
        for (int surface = 0; surface < kSurfaceCount; ++surface)
            if (on[surface]) surfaces.Write(surface);
    }
    // Vertex gives the rings straight up and down normals, so this step is told when S1 or S2
    // slants them.
    qk_FinishSolid(object, layers, twoSided, s.S1 != 0.0f || s.S2 != 0.0f, smooth, flipSides);
    return true;
}
} // namespace

bool qk_BuildCylinder(vn_Object* object, const vn_BuildArgs&)
{
    return BuildCylinderShape(object, false);
}

// Takes the same parameter list as the Cylinder, second radius included, but uses the first radius
// at both ends.
bool qk_BuildGengon(vn_Object* object, const vn_BuildArgs&)
{
    return BuildCylinderShape(object, true);
}
