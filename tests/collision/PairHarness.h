// PairHarness.h - random shapes in the argument forms of the capsule, box and cylinder pair tests,
// and the checks every pair test gets: the boolean answer against the oracle on pairs clear of
// touching, the contact against the oracle's consistency check, and depth and normal against ODE.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "oracle/OdeOracle.h"
#include "oracle/Oracle.h"

namespace pairs
{

struct Box
{
    float base[3], x[3], y[3], size[3];
    oracle::Shape Shape() const { return oracle::MakeObb(base, x, y, size); }
    oracle::OdeGeom Ode() const { return oracle::OdeGeom::Box(base, x, y, size); }
};
struct Capsule
{
    float a[3], b[3], r;
    oracle::Shape Shape() const { return oracle::MakeCapsule(a, b, r); }
    oracle::OdeGeom Ode() const { return oracle::OdeGeom::Capsule(a, b, r); }
};
struct Cylinder
{
    float base[3], length, r, axis[3];
    oracle::Shape Shape() const { return oracle::MakeCylinder(base, length, r, axis); }
    oracle::OdeGeom Ode() const { return oracle::OdeGeom::Cylinder(base, length, r, axis); }
};
struct Triangle
{
    float c0[3], c1[3], c2[3];
    oracle::Shape Shape() const { return oracle::MakeTriangle(c0, c1, c2); }
};

inline void Put(float* out, oracle::V3 v)
{
    oracle::ToFloats(v, out);
}

// Component-wise comparison of a float[3] output with an expected vector.
inline ::testing::AssertionResult Near(const float* v, oracle::V3 expected, double tol = 1e-4)
{
    if (std::fabs(v[0] - expected.x) <= tol && std::fabs(v[1] - expected.y) <= tol &&
        std::fabs(v[2] - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v[0] << ", " << v[1] << ", " << v[2] << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Shapes of about unit size placed within `spread` of the origin, so that roughly half the pairs
// overlap. Every few draws snaps the orientation to a coordinate frame, where the parallel-feature
// paths of the tests run.
class Draw
{
public:
    explicit Draw(uint64_t seed) : rng_(oracle::MakeRng(seed)) {}
    double U(double lo, double hi) { return oracle::Uniform(rng_, lo, hi); }
    oracle::V3 Dir()
    {
        if (U(0, 1) < 0.25)
        {
            const int k = int(U(0, 3)) % 3;
            oracle::V3 v;
            (k == 0 ? v.x : k == 1 ? v.y : v.z) = U(0, 1) < 0.5 ? -1 : 1;
            return v;
        }
        return oracle::RandomUnit(rng_);
    }
    oracle::V3 Point(double spread) { return oracle::RandomPoint(rng_, spread); }

    Box MakeBox(double spread)
    {
        Box b;
        Put(b.base, Point(spread));
        const oracle::V3 x = Dir();
        oracle::V3 y = oracle::Cross(Dir(), x);
        if (oracle::Length(y) < 0.1)
            y = oracle::Cross(x, std::fabs(x.x) < 0.6 ? oracle::V3{1, 0, 0} : oracle::V3{0, 1, 0});
        Put(b.x, x);
        Put(b.y, oracle::Unit(y));
        for (float& s : b.size)
            s = float(U(0.3, 1.5));
        return b;
    }
    Capsule MakeCapsule(double spread)
    {
        Capsule c;
        const oracle::V3 m = Point(spread), d = Dir() * U(0, 1.2);
        Put(c.a, m - d * 0.5);
        Put(c.b, m + d * 0.5);
        c.r = float(U(0.1, 0.6));
        return c;
    }
    Cylinder MakeCylinder(double spread)
    {
        Cylinder c;
        Put(c.base, Point(spread));
        Put(c.axis, Dir());
        c.length = float(U(0.2, 1.5));
        c.r = float(U(0.15, 0.8));
        return c;
    }
    Triangle MakeTriangle(double spread)
    {
        Triangle t;
        const oracle::V3 m = Point(spread);
        Put(t.c0, m + Point(1.2));
        Put(t.c1, m + Point(1.2));
        Put(t.c2, m + Point(1.2));
        return t;
    }

private:
    std::mt19937_64 rng_;
};

// A pair test called with all outputs null (false) or with room for `room` points.
using Call = std::function<int(float* points, float* depth, float* normal)>;

struct Tally
{
    int apart = 0, overlapping = 0, contacts = 0, noContact = 0;
    int badBool = 0, badPoint = 0, overstated = 0, understated = 0;
    std::string first;
    void Fail(int& counter, const std::string& text)
    {
        ++counter;
        if (first.empty()) first = text;
    }
    std::string Summary() const
    {
        return "apart " + std::to_string(apart) + ", overlapping " + std::to_string(overlapping) +
               ", contacts " + std::to_string(contacts) + ", none " + std::to_string(noContact) +
               ", bad answers " + std::to_string(badBool) + ", bad points " + std::to_string(badPoint) +
               ", overstated " + std::to_string(overstated) + ", understated " + std::to_string(understated) +
               "; first: " + first;
    }
};

// One random pair: the boolean answer on pairs clear of touching must match the oracle, and a pair
// that is apart must give no contact with outputs either. A contact must have a unit normal and
// points within e of the surface they belong to (surface: B, or A for a test that reverses the
// roles), and its depth is checked both ways along the normal: moving A by depth - e must leave the
// shapes overlapping (not overstated), by depth + e must separate them (not understated; a
// feature-based contact of a deep pair may fall short, so the tests bound how often).
inline void CheckPair(const oracle::Shape& A, const oracle::Shape& B, const Call& call, int room,
                      Tally& tally, const std::string& what, const oracle::Shape* pointSurface = nullptr,
                      double normalSign = 1)
{
    using namespace oracle;
    const int truth = Classify(A, B, 1e-3);
    if (truth == 0) return;
    const int answer = call(nullptr, nullptr, nullptr);
    if ((answer != 0) != (truth > 0))
        return tally.Fail(tally.badBool, what + (truth > 0 ? ": missed" : ": false hit"));
    float pts[24] = {}, depth = -1, n[3] = {};
    const int count = call(pts, &depth, n);
    if (truth < 0)
    {
        ++tally.apart;
        if (count != 0) tally.Fail(tally.badBool, what + ": contact when apart");
        return;
    }
    ++tally.overlapping;
    if (count < 0 || count > room)
        return tally.Fail(tally.badPoint, what + ": count " + std::to_string(count));
    if (count == 0)
    {
        ++tally.noContact;
        return;
    }
    ++tally.contacts;
    const double e = 0.02;
    for (int i = 0; i < count; ++i)
    {
        const std::string r = CheckContactPoint(pointSurface ? *pointSurface : B, pts + 3 * i, n, e);
        if (!r.empty())
            return tally.Fail(tally.badPoint, what + ": " + r + " (point " + std::to_string(i) + ")");
    }
    if (depth < 0) return tally.Fail(tally.badPoint, what + ": negative depth");
    const V3 dir = Unit(FromFloats(n)) * normalSign;
    const double tiny = 1e-9 * std::max(Scale(A), Scale(B));
    if (depth >= e && Distance(Translated(A, dir * (depth - e)), B) > tiny)
        tally.Fail(tally.overstated, what + ": depth " + std::to_string(depth) + " overstated");
    if (Distance(Translated(A, dir * (depth + e)), B) <= tiny)
        tally.Fail(tally.understated, what + ": depth " + std::to_string(depth) + " understated");
}

// Agreement with ODE on pairs that are clearly apart or clearly overlapping: clearance or
// penetration above 0.02 (the shapes are about unit size). ODE's depth is the largest of its
// contacts; its normal points from the second geometry towards the first, as ours does.
struct OdeTally
{
    int clearApart = 0, clearOverlap = 0, boolMismatch = 0, depthOff = 0, normalOff = 0;
    // Depths that differ from ODE's where ours is not the separating distance along our normal
    // either (by the oracle, within 0.02).
    int depthOffWrong = 0;
    // Depths more than 5 % beyond ODE's.
    int deeper = 0;
    std::string first;
    void Fail(int& counter, const std::string& text)
    {
        ++counter;
        if (first.empty()) first = text;
    }
    std::string Summary() const
    {
        return "clear apart " + std::to_string(clearApart) + ", clear overlap " +
               std::to_string(clearOverlap) + ", answers differ " + std::to_string(boolMismatch) +
               ", depths differ " + std::to_string(depthOff) + " (ours inconsistent " +
               std::to_string(depthOffWrong) + ", deeper " + std::to_string(deeper) + "), normals differ " +
               std::to_string(normalOff) + "; first: " + first;
    }
};

// normalSign -1 for a test whose normal points the other way (cylinder against box).
inline void CompareOde(const oracle::Shape& A, const oracle::Shape& B, const oracle::OdeGeom& odeA,
                       const oracle::OdeGeom& odeB, const Call& call, OdeTally& tally,
                       const std::string& what, bool checkNormal, double normalSign = 1)
{
    const double clear = 0.02;
    const auto ode = oracle::OdeCollide(odeA, odeB, 8);
    double odeDepth = 0;
    const double* odeNormal = nullptr;
    for (const auto& c : ode)
        if (!odeNormal || c.depth > odeDepth) odeDepth = c.depth, odeNormal = c.normal;
    float pts[24], depth = 0, n[3];
    const int count = call(pts, &depth, n);
    const double dist = oracle::Distance(A, B);
    if (dist > clear)
    {
        ++tally.clearApart;
        if (count != 0 || !ode.empty()) tally.Fail(tally.boolMismatch, what + ": apart, yet a contact");
        return;
    }
    if (dist > 0 || odeDepth <= clear) return;
    ++tally.clearOverlap;
    if (count == 0) return tally.Fail(tally.boolMismatch, what + ": ODE finds a contact, we do not");
    if (std::fabs(depth - odeDepth) > 0.05 * odeDepth)
    {
        tally.Fail(tally.depthOff,
                   what + ": depth " + std::to_string(depth) + ", ODE " + std::to_string(odeDepth));
        const oracle::V3 dir = oracle::Unit(oracle::FromFloats(n)) * normalSign;
        const double tiny = 1e-9 * std::max(oracle::Scale(A), oracle::Scale(B));
        const bool clears = oracle::Distance(oracle::Translated(A, dir * (depth + clear)), B) > tiny;
        const bool notBefore =
            depth < clear || oracle::Distance(oracle::Translated(A, dir * (depth - clear)), B) <= tiny;
        if (!clears || !notBefore) ++tally.depthOffWrong;
        if (depth > odeDepth) ++tally.deeper;
    }
    if (checkNormal && normalSign * (n[0] * odeNormal[0] + n[1] * odeNormal[1] + n[2] * odeNormal[2]) < 0.99)
        tally.Fail(tally.normalOff, what + ": normals differ");
}

} // namespace pairs
