// Torus.cpp - the Torus and the Spring: a tube swept about z, with ring radius, tube radius,
// thickness and height able to change along the sweep and around the tube; up to six grid
// surfaces (outer and inner walls, the caps at the sweep ends and at the tube-angle ends).
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/GridSurface.h"

namespace
{
enum Surface
{
    kOuter = 0,
    kInner = 1,
    kSweepStart = 2,
    kSweepEnd = 3,
    kTubeStart = 4,
    kTubeEnd = 5,
    kSurfaceCount = 6,
};
// Totals this close to a full turn close the shape.
constexpr float kFullTurnTolerance = 0.00001f;
// Segments per radian that keep every segment within 135 degrees.
constexpr double kSegmentsPerRadian = 0.42441317;

struct TorusShape
{
    float R = 0, r = 0, th = 0, a0 = 0, A = 0, t0 = 0, T = 0;
    float rawR = 0, rawr = 0;
    float k10 = 0, k11 = 0, k12 = 0, k13 = 0, k23 = 0, k24 = 0, k25 = 0, k26 = 0, k27 = 0;
    bool sweepReversed = false, tubeReversed = false;
    int ns = 3, nt = 3, nw = 1;
};

D3DXVECTOR3 TurnZ(const D3DXVECTOR3& v, float c, float s)
{
    return D3DXVECTOR3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

// The grid-surface writer with the vertex and coordinate functions of the six surfaces.
class TorusSurfaces : public vn_GridSurfaceWriter
{
public:
    TorusSurfaces(vn_Object* object, bool separate, const vn_LayerMatrices& layers, const TorusShape& shape)
        : vn_GridSurfaceWriter(object, separate, layers), m_s(shape)
    {
    }

    void Write(int surface)
    {
        const TorusShape& s = m_s;
        int rows = 0, columns = 0;
        if (surface <= kInner)
        {
            rows = s.nt;
            columns = s.ns;
        }
        else if (surface <= kSweepEnd)
        {
            rows = s.nw;
            columns = s.nt;
        }
        else
        {
            rows = s.nw;
            columns = s.ns;
        }
        TrigTables(surface, rows, columns);
        const bool forward = surface == kOuter || surface == kSweepEnd || surface == kTubeStart;
        Surface(surface, rows, columns, forward,
                [&](int k, int l) { GridVertex(surface, k, l, rows, columns); });
    }

private:
    // The sweep angle depends on the column alone (a constant on the sweep caps), and the tube
    // angle without its sweep term (k27 = 0) on the row or the column alone, or on neither (the
    // tube caps): their sines and cosines are computed once each, with the expressions a vertex
    // would use.
    void TrigTables(int surface, int rows, int columns)
    {
        const TorusShape& s = m_s;
        const bool walls = surface <= kInner, sweepCap = !walls && surface <= kSweepEnd;
        m_tubeByRow = s.k27 == 0 && walls;
        m_tubeByColumn = s.k27 == 0 && sweepCap;
        m_tubeFixed = s.k27 == 0 && surface >= kTubeStart;
        m_sweepCos.resize(size_t(columns) + 1);
        m_sweepSin.resize(size_t(columns) + 1);
        m_tubeCos.resize(m_tubeByColumn ? size_t(columns) + 1 : m_tubeByRow ? size_t(rows) + 1 : 0);
        m_tubeSin.resize(m_tubeCos.size());
        for (int l = 0; l <= columns; ++l)
        {
            const float fc = float(l) / float(columns);
            const float u = sweepCap ? (surface == kSweepStart ? 0.0f : 1.0f) : fc;
            const float phi = u * s.A + s.a0;
            m_sweepCos[size_t(l)] = std::cos(phi);
            m_sweepSin[size_t(l)] = std::sin(phi);
            if (m_tubeByColumn)
            {
                const float theta = Theta(surface, u, fc);
                m_tubeCos[size_t(l)] = std::cos(theta);
                m_tubeSin[size_t(l)] = std::sin(theta);
            }
        }
        if (m_tubeByRow)
            for (int k = 0; k <= rows; ++k)
            {
                const float theta = Theta(surface, 0.0f, float(k) / float(rows));
                m_tubeCos[size_t(k)] = std::cos(theta);
                m_tubeSin[size_t(k)] = std::sin(theta);
            }
        if (m_tubeFixed)
        {
            const float theta = Theta(surface, 0.0f, surface == kTubeStart ? 0.0f : 1.0f);
            m_fixedCos = std::cos(theta);
            m_fixedSin = std::sin(theta);
        }
    }

    // The vertex at row k, column l: its shares of the sweep (u), the tube (sf) and the
    // thickness (w), and its tube angle from the tables or, with a sweep term, its own.
    void GridVertex(int surface, int k, int l, int rows, int columns)
    {
        const float fr = float(k) / float(rows), fc = float(l) / float(columns);
        float u = 0, sf = 0, w = 0;
        if (surface <= kInner)
        {
            sf = fr;
            u = fc;
        }
        else if (surface <= kSweepEnd)
        {
            u = surface == kSweepStart ? 0.0f : 1.0f;
            w = fr;
            sf = fc;
        }
        else
        {
            sf = surface == kTubeStart ? 0.0f : 1.0f;
            w = fr;
            u = fc;
        }
        float ct = 0, st = 0;
        if (m_tubeByColumn || m_tubeByRow)
        {
            const size_t i = m_tubeByColumn ? size_t(l) : size_t(k);
            ct = m_tubeCos[i];
            st = m_tubeSin[i];
        }
        else if (m_tubeFixed)
        {
            ct = m_fixedCos;
            st = m_fixedSin;
        }
        else
        {
            const float theta = Theta(surface, u, sf);
            ct = std::cos(theta);
            st = std::sin(theta);
        }
        Vertex(surface, u, sf, w, ct, st, m_sweepCos[size_t(l)], m_sweepSin[size_t(l)]);
    }

    // The tube angle of a vertex (the tube caps at its ends).
    float Theta(int surface, float u, float sf) const
    {
        const TorusShape& s = m_s;
        const float uR = s.sweepReversed ? 1 - u : u;
        if (surface == kTubeStart) return s.t0;
        if (surface == kTubeEnd) return s.T + uR * s.k27 + s.t0;
        return (s.T + uR * s.k27) * sf + s.t0;
    }

    // One vertex from its shares and the sines and cosines of its tube and sweep angles.
    void Vertex(int surface, float u, float sf, float w, float ct, float st, float cp, float sp)
    {
        const TorusShape& s = m_s;
        const float uR = s.sweepReversed ? 1 - u : u;
        const float sR = s.tubeReversed ? 1 - sf : sf;
        const float rhoOuter = sR * s.k13 + uR * s.k12 + s.r;
        const float thickness = sR * s.k25 + uR * s.k24 + s.th;
        float rho = 0;
        if (surface == kOuter)
            rho = std::max(0.0f, rhoOuter);
        else if (surface == kInner)
            rho = std::max(0.0f, rhoOuter - thickness);
        else
            rho = std::max(0.0f, rhoOuter - thickness * (1 - w));
        const float D = std::max(0.0f, sR * s.k23 + uR * s.k11 + s.R) + rho * ct;
        const D3DXVECTOR3 position(D * cp, D * sp, sR * s.k26 + uR * s.k10 + rho * st);
        D3DXVECTOR3 normal;
        switch (surface)
        {
        case kOuter: normal = D3DXVECTOR3(ct, 0, st); break;
        case kInner: normal = D3DXVECTOR3(-ct, 0, -st); break;
        case kSweepStart: normal = D3DXVECTOR3(0, -1, 0); break;
        case kSweepEnd: normal = D3DXVECTOR3(0, 1, 0); break;
        case kTubeStart: normal = D3DXVECTOR3(st, 0, -ct); break;
        default: normal = D3DXVECTOR3(-st, 0, ct); break;
        }
        if (AnyLayer()) Coordinates(surface, position, u, sf);
        Put(position, TurnZ(normal, cp, sp));
    }

    void Coordinates(int surface, const D3DXVECTOR3& position, float u, float sf)
    {
        const TorusShape& s = m_s;
        if (surface <= kInner)
            LayerCoords(
                surface, position,
                [&](const D3DXVECTOR3&, const vn_UVWrap& w, float& tu, float& tv)
                {
                    tu = w.rotationV / 360.0f + sf;
                    tv = w.rotationW / 360.0f + u;
                    if (w.flipX) tu = 1 - tu;
                    if (w.flipW) tv = 1 - tv;
                },
                vn_GridSurfaceWriter::FinishWallCoords);
        else if (surface <= kSweepEnd)
        {
            const bool end = surface == kSweepEnd;
            SweepCapCoords(surface, position, s.rawR, s.rawr, end ? s.k10 : 0.0f, end);
        }
        else
            RingCapCoords(surface, position, s.rawr + s.rawR, false, surface == kTubeStart);
    }

    const TorusShape& m_s;
    std::vector<float> m_sweepCos, m_sweepSin, m_tubeCos, m_tubeSin;
    float m_fixedCos = 0, m_fixedSin = 0;
    bool m_tubeByRow = false, m_tubeByColumn = false, m_tubeFixed = false;
};

// Segments along a total angle: at least the parameter, and enough that none spans more than
// 135 degrees (in 64 bits: a script may set the total far past its maximum).
int64_t SegmentsFor(int segments, float total)
{
    const double needed = std::floor(double(total) * kSegmentsPerRadian) + 1.0;
    const double limit = double(int64_t(1) << 24);
    return std::max<int64_t>(segments, int64_t(std::min(needed, limit)));
}
} // namespace

bool qk_BuildTorus(vn_Object* object, const vn_BuildArgs&)
{
    vn_ReleaseUnlessKept release(object);
    vn_ParamList& p = *object->params;
    TorusShape s;
    float R = p.ReadNextFloat();
    float r = p.ReadNextFloat();
    float a0 = p.ReadNextFloat() * kGenDegrees;
    float A = p.ReadNextFloat() * kGenDegrees;
    float t0 = p.ReadNextFloat() * kGenDegrees;
    float T = p.ReadNextFloat() * kGenDegrees;
    const int ns = p.ReadNextInt();
    const int nt = p.ReadNextInt();
    const int nw = p.ReadNextInt();
    float th = p.ReadNextFloat();
    s.k10 = p.ReadNextFloat();
    s.k11 = p.ReadNextFloat();
    s.k12 = p.ReadNextFloat();
    s.k13 = p.ReadNextFloat();
    bool on[kSurfaceCount];
    for (bool& b : on)
        b = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    const bool smooth = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    s.k23 = p.ReadNextFloat();
    s.k24 = p.ReadNextFloat();
    s.k25 = p.ReadNextFloat();
    s.k26 = p.ReadNextFloat();
    s.k27 = p.ReadNextFloat();
    for (float* v : {&R, &r, &a0, &A, &t0, &T, &th, &s.k10, &s.k11, &s.k12, &s.k13, &s.k23, &s.k24, &s.k25,
                     &s.k26, &s.k27})
        if (!std::isfinite(*v)) *v = 0.0f;
    s.rawR = R;
    s.rawr = r;

    if (s.k10 == 0 && s.k23 == 0 && s.k24 == 0 && s.k25 == 0 && s.k26 == 0 && s.k27 == 0)
    {
        if (std::fabs(A - kGenTwoPi) <= kFullTurnTolerance) on[kSweepStart] = on[kSweepEnd] = false;
        if (std::fabs(T - kGenTwoPi) <= kFullTurnTolerance) on[kTubeStart] = on[kTubeEnd] = false;
    }
    if (th == 0) th = r;
    bool any = false;
    for (bool b : on)
        any = any || b;
    if (!any) return false;
    R = std::fabs(R);
    r = std::fabs(r);
    if (th < 0)
    {
        th = -th;
        r += th;
    }
    s.sweepReversed = qk_NormaliseSweep(a0, A);
    s.tubeReversed = qk_NormaliseSweep(t0, T);
    s.R = R;
    s.r = r;
    s.th = th;
    s.a0 = a0;
    s.A = A;
    s.t0 = t0;
    s.T = T;
    const double NW = std::max(nw, 1);
    const double NS = double(SegmentsFor(ns, A)), NT = double(SegmentsFor(nt, T));

    const double walls = double(on[kOuter]) + on[kInner];
    const double sweepCaps = double(on[kSweepStart]) + on[kSweepEnd];
    const double tubeCaps = double(on[kTubeStart]) + on[kTubeEnd];
    const double faces = 2 * (walls * NT * NS + (tubeCaps * NS + sweepCaps * NT) * NW);
    const double vertices =
        (walls * (NT + 1) + tubeCaps * (NW + 1)) * (NS + 1) + (NW + 1) * (NT + 1) * sweepCaps;
    if (faces <= 0 || vertices <= 2) return false;
    vn_LayerMatrices layers;
    if (!qk_BeginGridSolid(object, release, vertices, faces, twoSided, "Torus", separate, kSurfaceCount,
                           nullptr, layers))
        return false;
    s.ns = int(NS);
    s.nt = int(NT);
    s.nw = int(NW);
    {
        TorusSurfaces surfaces(object, separate, layers, s);
        for (int surface = 0; surface < kSurfaceCount; ++surface)
            if (on[surface]) surfaces.Write(surface);
    }
    qk_FinishSolid(object, layers, twoSided, false, smooth, false);
    return true;
}
