// Sphere.cpp - the Sphere and the Capsule: a spherical shell segment of up to six surfaces
// (outer, inner, the two radial caps, the bottom and top rings), each a grid of its own vertices;
// a Capsule pulls the two hemispheres apart along z.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/GridSurface.h"
#include "generators/TexLayers.h"
#include "scene/SceneMgr.h"

namespace
{
// Turns the parameter list into a set of switched-on surfaces, then writes each as a grid of rows
// and columns. qk_BuildSphere reads and normalises the values into a Shell, drops the surfaces
// that the ranges flatten, and counts vertices and triangles before qk_BeginGridSolid is called.
// ShellSurfaces then works from that Shell, and its skipped triangles must agree with the count.
// Switches, snapped angles and the pole flags therefore have to be final before the counting
// starts.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalfPi = 4.71238911151886f;
// Ranges narrower than this are taken as none; a range this close to a full turn or a pole
// reaches it.
constexpr float kSmallAngle = 0.00006283185f;
// Thickness and inner radius below this share of the radius are zero.
constexpr float kRelativeEps = 0.00001f;

// The order carries meaning: Write takes every value from kFirstCap on as a surface whose rows run
// over the radius, and the build loop visits the values from 0 up to kSurfaceCount.
enum Surface
{
    kOuter = 0,
    kInner = 1,
    kFirstCap = 2, // at the first longitude ("End")
    kLastCap = 3,  // at the last longitude ("Start")
    kBottom = 4,
    kTop = 5,
    kSurfaceCount = 6,
};

struct Shell
{
    // Outer radius, inner radius and the capsule's gap. Both radii are non-negative by the time
    // the writer sees them, with Ri no larger than R.
    float R = 0, Ri = 0, H = 0;
    // Longitudes run from a0 to a1 and latitudes from b0 to b1, in radians, with b0 <= b1 between
    // the two poles.
    float a0 = 0, A = 0, a1 = 0, b0 = 0, B = 0, b1 = 0;
    int w = 1, s = 3, t = 2;
    bool on[kSurfaceCount] = {};
    bool flatTop = false, flatBottom = false;
    bool south = false, north = false, zeroInner = false;
};

// The grid-surface writer with the vertex, coordinate and closed-cell functions of the six
// surfaces.
class ShellSurfaces : public vn_GridSurfaceWriter
{
public:
    ShellSurfaces(vn_Object* object, bool separate, const vn_LayerMatrices& layers, const Shell& shape)
        : vn_GridSurfaceWriter(object, separate, layers), m_shell(shape)
    {
    }

    // Shells have latitude rows and longitude columns, the two caps have radius rows and latitude
    // columns, and the rings have radius rows and longitude columns. Vertex relies on the same
    // layout when it reads the tables filled here.
    void Write(int surface)
    {
        const Shell& sh = m_shell;
        const bool radial = surface >= kFirstCap;
        const int rows = radial ? sh.w : sh.t;
        const int columns = (surface == kFirstCap || surface == kLastCap) ? sh.t : sh.s;
        // The angles of the rows and columns, each computed once (the same values the vertices
        // would compute one by one).
        m_rowCos.resize(size_t(rows) + 1);
        m_rowSin.resize(size_t(rows) + 1);
        m_columnCos.resize(size_t(columns) + 1);
        m_columnSin.resize(size_t(columns) + 1);
        const bool latitudeColumns = surface == kFirstCap || surface == kLastCap;
        for (int c = 0; c <= columns; ++c)
        {
            const float fc = float(c) / float(columns);
            const float angle = latitudeColumns ? sh.b0 + fc * (sh.b1 - sh.b0) : sh.a0 + fc * (sh.a1 - sh.a0);
            m_columnCos[size_t(c)] = std::cos(angle);
            m_columnSin[size_t(c)] = std::sin(angle);
        }
        // The row tables hold latitudes for the two shells alone; for caps and rings their
        // contents mean nothing, and Vertex doesn't read them.
        if (!radial)
            for (int r = 0; r <= rows; ++r)
            {
                const float lat = sh.b0 + float(r) / float(rows) * (sh.b1 - sh.b0);
                m_rowCos[size_t(r)] = std::cos(lat);
                m_rowSin[size_t(r)] = std::sin(lat);
            }
        const bool forward = surface == kOuter || surface == kLastCap || surface == kBottom;
        Surface(
            surface, rows, columns, forward, [&](int r, int c) { Vertex(surface, r, c, rows, columns); },
            [&](int r, int) { return Skip(surface, r, rows); });
    }

private:
    // Makes one grid vertex in a fixed order: position and normal, flattening, texture
    // coordinates, then the capsule's gap.
    void Vertex(int surface, int r, int c, int rows, int columns)
    {
        const Shell& sh = m_shell;
        D3DXVECTOR3 p, n;
        const float fr = float(r) / float(rows), fc = float(c) / float(columns);
        const float cc = m_columnCos[size_t(c)], cs = m_columnSin[size_t(c)];
        if (surface == kOuter || surface == kInner)
        {
            const float q = surface == kOuter ? sh.R : sh.Ri;
            const float rc = m_rowCos[size_t(r)], rs = m_rowSin[size_t(r)];
            const D3DXVECTOR3 unit(rc * cc, rc * cs, rs);
            p = unit * q;
            n = surface == kOuter ? unit : -unit;
            // A flat top lifts the inner rim to the outer rim's height and leaves x and y alone.
            // With R 2, Ri 1 and b1 at 30 degrees the rim moves from z 0.5 to 1. The caps and the
            // ring use the same height, so their shared edges still meet.
            if (surface == kInner && sh.flatTop && r == rows) p.z = sh.R * std::sin(sh.b1);
            if (surface == kInner && sh.flatBottom && r == 0) p.z = sh.R * std::sin(sh.b0);
        }
        else if (surface == kFirstCap || surface == kLastCap)
        {
            const float radius = sh.Ri + fr * (sh.R - sh.Ri);
            const float a = surface == kFirstCap ? sh.a0 : sh.a1;
            // The column tables hold latitudes here, so cc and cs give the distance from the axis
            // and the height, while the cap's fixed longitude turns the point.
            p = D3DXVECTOR3(cc * std::cos(a), cc * std::sin(a), cs) * radius;
            // The first cap faces against the sweep and the last cap along it: at a0 = 0 the first
            // normal is (0, -1, 0).
            n = surface == kFirstCap ? D3DXVECTOR3(std::sin(sh.a0), -std::cos(sh.a0), 0)
                                     : D3DXVECTOR3(-std::sin(sh.a1), std::cos(sh.a1), 0);
            if (sh.flatTop && c == columns) p.z = sh.R * std::sin(sh.b1);
            if (sh.flatBottom && c == 0) p.z = sh.R * std::sin(sh.b0);
        }
        else
        {
            const bool top = surface == kTop;
            const float b = top ? sh.b1 : sh.b0;
            const float radius = sh.Ri + fr * (sh.R - sh.Ri);
            const float bc = std::cos(b), bs = std::sin(b);
            p = D3DXVECTOR3(bc * cc, bc * cs, bs) * radius;
            // The ring is part of a cone through the centre, so its normal is the direction of
            // rising latitude, reversed for the bottom.
            n = top ? D3DXVECTOR3(-bs * cc, -bs * cs, bc) : D3DXVECTOR3(bs * cc, bs * cs, -bc);
            if ((top && sh.flatTop) || (!top && sh.flatBottom))
            {
                p.z = sh.R * bs;
                n = D3DXVECTOR3(0, 0, top ? 1.0f : -1.0f);
            }
        }
        if (AnyLayer()) Coordinates(surface, p, fr, fc);
        // Points at z = 0 go down with the lower half, so the gap opens above the equator row.
        // With R 1, H 2 and two stacks, heights -1, 0, 1 become -2, -1, 2.
        if (sh.H != 0.0f) p.z += p.z > 0.0f ? sh.H / 2 : -sh.H / 2;
        Put(p, n);
    }

    // The generator's own layers, from the position before the capsule's gap.
    void Coordinates(int surface, const D3DXVECTOR3& p, float fr, float fc)
    {
        const Shell& sh = m_shell;
        if (surface == kOuter || surface == kInner)
        {
            // Rows run over the latitude, columns over the longitude.
            const float latShare = fr, lonShare = fc;
            LayerCoords(
                surface, p,
                [&](const D3DXVECTOR3&, const vn_UVWrap& w, float& u, float& v)
                {
                    // The shift is added before the flip: a share of 0.5 with rotationV 90 gives
                    // 0.75, and flipX then makes it 0.25.
                    u = latShare + w.rotationV / 360.0f;
                    v = lonShare + w.rotationW / 360.0f + w.offsetW;
                    if (w.flipX) u = 1 - u;
                    if (w.flipW) v = 1 - v;
                },
                vn_GridSurfaceWriter::FinishWallCoords);
        }
        else if (surface == kFirstCap || surface == kLastCap)
            SweepCapCoords(surface, p, 0.0f, sh.R, 0.0f, surface == kLastCap);
        else
            RingCapCoords(surface, p, sh.R, false, surface != kTop);
    }

    // Cells closed by a pole (the shells) or by a zero inner radius (the caps and the rings).
    vn_GridCellSkip Skip(int surface, int r, int rows) const
    {
        const Shell& sh = m_shell;
        const bool shell = surface == kOuter || surface == kInner;
        vn_GridCellSkip skip;
        // Where a whole row falls on one point, one of the two triangles in each cell has no area.
        // The terms z, sp and np in qk_BuildSphere subtract exactly these triangles, so both
        // places must change together.
        skip.first = r == 0 && (shell ? sh.south : sh.zeroInner);
        skip.second = shell && r == rows - 1 && sh.north;
        return skip;
    }

    // Held by reference, so the Shell has to outlive the writer.
    const Shell& m_shell;
    std::vector<float> m_rowCos, m_rowSin, m_columnCos, m_columnSin;
};
} // namespace

bool qk_BuildSphere(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    Shell sh;
    float R = p.ReadNextFloat();
    float a0 = p.ReadNextFloat() * kGenDegrees;
    float A = p.ReadNextFloat() * kGenDegrees;
    const float startHeight = p.ReadNextFloat() * kGenDegrees;
    const float downward = p.ReadNextFloat() * kGenDegrees;
    float T = p.ReadNextFloat();
    sh.H = p.ReadNextFloat();
    int slices = p.ReadNextInt();
    int stacks = p.ReadNextInt();
    int thickSegs = p.ReadNextInt();
    // Each declarator is a full expression of its own, so these reads run left to right in
    // parameter order. Note that the last cap's switch comes before the first cap's below.
    const bool top = p.ReadNextBool(), bottom = p.ReadNextBool();
    const bool lastCap = p.ReadNextBool(), firstCap = p.ReadNextBool();
    const bool inner = p.ReadNextBool(), outer = p.ReadNextBool();
    sh.flatTop = p.ReadNextBool();
    sh.flatBottom = p.ReadNextBool();
    bool twoSided = p.ReadNextBool();
    const bool smooth = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();

    bool* on = sh.on;
    on[kOuter] = outer;
    on[kInner] = inner;
    on[kFirstCap] = firstCap;
    on[kLastCap] = lastCap;
    on[kBottom] = bottom;
    on[kTop] = top;
    // A thickness of exactly zero means solid to the centre, whereas a tiny non-zero one becomes a
    // bare shell at the T < eps test further down.
    if (T == 0.0f) T = R;
    if (bottom && downward == 0.0f) twoSided = false;
    // With no sweep the two caps lie back to back and already show both sides.
    if (firstCap && lastCap && A == 0.0f) twoSided = false;

    vn_ReleaseUnlessKept release(object);
    bool any = false;
    for (bool b : sh.on)
        any = any || b;
    if (R == 0.0f || !any) return false;
    sh.w = std::max(thickSegs, 1);
    sh.s = std::max(slices, 3);
    sh.t = std::max(stacks, 2);
    R = std::fabs(R);
    // Limiting the thickness to the radius keeps Ri from going negative: R 2 with T 5 gives Ri 0.
    T = std::min(std::fabs(T), R);
    sh.R = R;
    sh.Ri = R - T;
    const float eps = R * kRelativeEps;

    A = std::clamp(A, -kGenTwoPi, kGenTwoPi);
    // The tests below compare A with small angles without taking its absolute value, so they count
    // on a non-negative sweep from here on.
    qk_NormaliseSweep(a0, A);
    float b1 = qk_WrapTurn(startHeight);
    // Folds a start height past a pole back into -90 to 90 degrees: 120 becomes 60, 200 becomes
    // -20 and 300 becomes -60.
    if (b1 > kHalfPi && b1 < kThreeHalfPi)
        b1 = kPi - b1;
    else if (b1 >= kThreeHalfPi)
        b1 -= kGenTwoPi;
    float b0 = std::clamp(b1 - downward, -kHalfPi, kHalfPi);
    // A negative downward angle runs upwards and reverses the ends: a start of 30 with -40 gives
    // b0 = 70, swapped to the range 30 to 70.
    if (b0 > b1) std::swap(b0, b1);
    float B = b1 - b0;
    // An empty latitude range at a pole is a single point, with no ring to draw.
    if (B < kSmallAngle && (std::fabs(b1 - kHalfPi) < kSmallAngle || std::fabs(b1 + kHalfPi) < kSmallAngle))
        return false;
    if (T < eps)
    {
        T = 0.0f;
        sh.Ri = R;
        on[kFirstCap] = on[kLastCap] = on[kBottom] = on[kTop] = false;
    }
    // Without a sweep just the two caps can have area; likewise an empty latitude range below
    // leaves just the rings. If both are empty nothing stays on and the face count ends the build.
    if (A < kSmallAngle)
    {
        A = 0.0f;
        on[kTop] = on[kBottom] = on[kInner] = on[kOuter] = false;
    }
    if (B < kSmallAngle)
    {
        B = 0.0f;
        b1 = b0;
        on[kOuter] = on[kInner] = on[kFirstCap] = on[kLastCap] = false;
    }
    if (std::fabs(A - kGenTwoPi) < kSmallAngle)
    {
        A = kGenTwoPi;
        on[kFirstCap] = on[kLastCap] = false;
    }
    // Snapping to the exact pole goes with the closed first row, and the bottom ring goes because
    // its radius there would be zero.
    if (std::fabs(b0 + kHalfPi) < kSmallAngle)
    {
        b0 = -kHalfPi;
        on[kBottom] = false;
        sh.south = true;
    }
    if (std::fabs(b1 - kHalfPi) < kSmallAngle)
    {
        b1 = kHalfPi;
        on[kTop] = false;
        sh.north = true;
    }
    // A flat top or bottom lifts the end of the inner edge off the centre, so the first radial row
    // is no longer one point and its cells must be kept.
    if (sh.Ri < eps && !sh.flatTop && !sh.flatBottom)
    {
        on[kInner] = false;
        sh.Ri = 0.0f;
        sh.zeroInner = true;
    }
    sh.a0 = a0;
    sh.A = A;
    sh.a1 = a0 + A;
    sh.b0 = b0;
    sh.b1 = b1;
    sh.B = B;

    const int64_t w = sh.w, s = sh.s, t = sh.t, z = sh.zeroInner ? 1 : 0;
    const int64_t sp = sh.south ? 1 : 0, np = sh.north ? 1 : 0;
    const int64_t rings = int64_t(on[kTop]) + int64_t(on[kBottom]);
    const int64_t shells = int64_t(on[kOuter]) + int64_t(on[kInner]);
    const int64_t caps = int64_t(on[kFirstCap]) + int64_t(on[kLastCap]);
    // A full solid ball with 12 slices and 6 stacks has only its outer shell left: (2 * 6 - 1 - 1)
    // * 12 = 120 faces and 13 * 7 = 91 vertices. The 64-bit terms keep large segment counts from
    // wrapping.
    const int64_t faces = (rings * (2 * w - z) + (2 * t - sp - np) * shells) * s + caps * (2 * w - z) * t;
    const int64_t vertices = (w + 1) * (caps * (t + 1) + rings * (s + 1)) + (s + 1) * (t + 1) * shells;
    if (faces < 1 || vertices < 3) return false;
    vn_LayerMatrices layers;
    if (!qk_BeginGridSolid(object, release, double(vertices), double(faces), twoSided, "Sphere", separate,
                           kSurfaceCount, nullptr, layers))
        return false;
    {
        // The block ends the writer's life before qk_FinishSolid takes over the object and the
        // layers.
        ShellSurfaces surfaces(object, separate, layers, sh);
        for (int surface = 0; surface < kSurfaceCount; ++surface)
            if (on[surface]) surfaces.Write(surface);
    }
    qk_FinishSolid(object, layers, twoSided, false, smooth, flipSides);
    return true;
}
