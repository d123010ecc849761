// Stick.cpp - the Stick: a random twig-like polyline of equal segments that starts up the z
// axis, deviates from its second segment on, and can twist and droop ("weep").
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "foundation/Curve.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"
#include "win32/CRuntime.h"

namespace
{
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
// A draw (0..32767) to an angle: 2 pi / 32768 and pi / 32768.
constexpr float kAzimuthPerDraw = 0.00019175345f;
constexpr float kElevationPerDraw = 0.00009587673f;
// A stick of more points than a 16-bit index can name comes only from a script's scale.
constexpr double kMaxSegments = 65535.0;

// A parameter without a curve counts as a constant 1, leaving the amount unscaled.
float CurveAt(vn_Curve* curve, float t)
{
    return curve ? curve->Evaluate(t, 1.0f) : 1.0f;
}

// Rescales v to the given length; a zero vector has no direction to keep, so the fallback is
// returned.
D3DXVECTOR3 WithLength(const D3DXVECTOR3& v, float length, const D3DXVECTOR3& fallback)
{
    const float l = D3DXVec3Length(&v);
    return l > 0 ? v * (length / l) : fallback;
}

bool IsIdentity(const D3DXMATRIX& m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return m == identity;
}
} // namespace

// Lays out a straight stick, then applies deviation, twist and weep in turn to the same points.
// Each stage starts at point 2, which keeps the first segment as laid out, and rebuilds every
// later point from its predecessor at segment length s. The result is vertices without faces.
bool qk_BuildStick(vn_Object* object, const vn_BuildArgs& args)
{
    vn_ParamList& p = *object->params;
    const float length = p.ReadNextFloat() * args.scale;
    const double segmentsScaled = double(p.ReadNextInt()) * double(args.scale);
    const int seed = p.ReadNextInt();
    // Seeding on each build makes the same seed and offset repeat the same stick. The sum is
    // 64-bit so two large ints cannot overflow.
    crt_srand(uint32_t(int64_t(args.seedOffset) + seed));
    const bool aboutPrevious = p.ReadNextBool();
    // Given in thousandths and capped, so 1500 acts as 1000.
    const float D = std::min(std::fabs(float(p.ReadNextInt())) * 0.001f, 1.0f);
    vn_Curve* deviationCurve = p.ReadNextCurve();
    const float T = float(p.ReadNextInt()) * 0.001f;
    vn_Curve* twistCurve = p.ReadNextCurve();
    const float P = float(p.ReadNextInt()) * 0.001f;
    vn_Curve* weepCurve = p.ReadNextCurve();
    // Released before the checks, so a refused build does not keep the previous shape.
    object->ReleaseGeometry();
    if (!std::isfinite(segmentsScaled) || segmentsScaled > kMaxSegments || !std::isfinite(length))
    {
        vn_LogMessage("Stick: \"%s\" asks for %g segments; refused", object->Name(), segmentsScaled);
        return false;
    }
    // Truncated, then rounded up from a half.
    const double whole = std::trunc(segmentsScaled);
    // 7.4 segments become 7 and 7.5 become 8.
    const int N = int(whole) + (segmentsScaled - whole >= 0.5 ? 1 : 0);
    if (length == 0.0f || N < 1) return false;
    const float L = std::fabs(length), s = L / float(N);
    std::vector<D3DXVECTOR3> points(size_t(N) + 1), scratch(size_t(N) + 1);
    for (int i = 0; i <= N; ++i)
        points[size_t(i)] = D3DXVECTOR3(0, 0, float(i) * s);
    auto t = [N](int i) { return float(i) / float(N); };

    if (D != 0.0f)
    {
        D3DXVECTOR3 q(0, 0, 1);
        for (int i = 2; i <= N; ++i)
        {
            // Azimuth is drawn first and elevation second, for each segment even if the curve
            // gives 0. Changing the order or skipping a draw would alter the shape that a seed
            // yields.
            const float a = float(crt_rand()) * kAzimuthPerDraw;
            const float amount = CurveAt(deviationCurve, t(i)) * D;
            // Elevation is measured from the horizontal: no deviation leaves it at straight up.
            // With amount 1, a draw of 16384 subtracts a quarter turn and lays the segment flat.
            const float e = std::max(kHalfPi - float(crt_rand()) * amount * kElevationPerDraw, -kPi);
            D3DXVECTOR3 d =
                D3DXVECTOR3(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)) * s;
            // Turns d from a frame whose z axis is the previous direction q into the object's
            // axes. Segment 2 needs no turn since q is still +z, and a vertical q has no azimuth
            // to turn by.
            if (aboutPrevious && i >= 3)
            {
                const float h = std::sqrt(q.x * q.x + q.y * q.y);
                if (h != 0.0f)
                {
                    // Rounding can put |c| a hair above 1.
                    const float c = std::clamp(q.z, -1.0f, 1.0f), k = std::sqrt(1 - c * c);
                    const float x1 = d.z * k + d.x * c, z1 = d.z * c - d.x * k;
                    const float cs = q.x / h, sn = q.y / h;
                    d = D3DXVECTOR3(x1 * cs - d.y * sn, x1 * sn + d.y * cs, z1);
                }
            }
            points[size_t(i)] = points[size_t(i) - 1] + d;
            if (aboutPrevious) q = d / s;
        }
    }
    if (T != 0.0f)
        for (int i = 2; i <= N; ++i)
        {
            // T 1 is one full turn at the tip: with 4 segments and no curve, point 2 turns by half
            // a turn.
            const float angle = CurveAt(twistCurve, t(i)) * T * t(i) * kGenTwoPi;
            const float c = std::cos(angle), sn = std::sin(angle);
            const D3DXVECTOR3& pi = points[size_t(i)];
            const D3DXVECTOR3 turned(pi.x * c - pi.y * sn, pi.x * sn + pi.y * c, pi.z);
            // Heads from the already moved predecessor toward the turned position, so segment
            // lengths survive the twist.
            points[size_t(i)] =
                points[size_t(i) - 1] + WithLength(turned - points[size_t(i) - 1], s, D3DXVECTOR3(s, 0, 0));
        }
    if (P != 0.0f)
    {
        // The pull acts along the parent's -z: the points go into the parent's frame and back.
        D3DXMATRIX inverse;
        bool frame = !IsIdentity(object->local);
        if (frame && !D3DXMatrixInverse(&inverse, nullptr, &object->local))
        {
            vn_LogMessage("Stick: \"%s\" has a singular local matrix; its weep acts along its own -z",
                          object->Name());
            frame = false;
        }
        if (frame)
            for (D3DXVECTOR3& point : points)
                D3DXVec3TransformCoord(&point, &point, &object->local);
        for (int i = 2; i <= N; ++i)
        {
            const D3DXVECTOR3 d = points[size_t(i)] - points[size_t(i) - 1];
            if (d.x == 0.0f && d.y == 0.0f)
                scratch[size_t(i)] = D3DXVECTOR3(0, 0, d.z > 0 ? s : -s);
            else
            {
                // The pull grows toward the tip. With L 10, s 1, P 0.1 and t 0.5 it is 0.5, so a
                // level segment (1,0,0) becomes about (0.894, 0, -0.447).
                const float dz = d.z - CurveAt(weepCurve, t(i)) * P * t(i) * L;
                scratch[size_t(i)] = WithLength(D3DXVECTOR3(d.x, d.y, dz), s, D3DXVECTOR3(0, 0, s));
            }
        }
        // A separate pass, because the directions above must be measured between points the weep
        // has not yet moved.
        for (int i = 2; i <= N; ++i)
            points[size_t(i)] = points[size_t(i) - 1] + scratch[size_t(i)];
        if (frame)
            for (D3DXVECTOR3& point : points)
                D3DXVec3TransformCoord(&point, &point, &inverse);
    }
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, uint64_t(N) + 1, 0, "Stick") || !object->LockVertices()) return false;
    vn_MeshWriter out(object);
    for (int i = 0; i <= N; ++i)
        out.Position(uint32_t(i), points[size_t(i)]);
    object->UnlockVertices(false);
    return true;
}
