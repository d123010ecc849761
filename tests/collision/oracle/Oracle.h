// Oracle.h - the independent reference the collision tests are checked against: shapes in double
// precision, closed-form signed distances, support functions, surface samplers, a GJK distance
// between convex shapes, linear crossings by sign changes and bisection, and the contact
// consistency check. Shares no code with SourceCode/collision.
//
// Shapes are made from the same float arguments the tests take (Make* below), so a test case can
// pass one set of arrays both to the function under test and to the oracle.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace oracle
{

struct V3
{
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, double s);
V3 operator*(double s, V3 a);
double Dot(V3 a, V3 b);
V3 Cross(V3 a, V3 b);
double Length(V3 a);
V3 Unit(V3 a); // a / |a|; (0, 0, 0) for a zero vector
V3 FromFloats(const float* v);
void ToFloats(V3 v, float* out);

enum class Kind
{
    HalfSpace, // n . p + d <= 0 is inside (n unit)
    Sphere,
    Aabb,
    Obb,
    Capsule,
    Cylinder, // capped
    Cone,     // capped, apex included
    Triangle,
    Segment,
    Ray,
    Line,
    Point,
};

struct Shape
{
    Kind kind = Kind::Point;
    V3 centre;         // sphere, aabb, obb centre; point
    V3 axis[3];        // obb unit axes (x, y, z); aabb: the coordinate axes
    V3 half;           // aabb, obb half sizes
    V3 a, b;           // capsule and segment ends; ray origin a, unit direction b; line points a, b
                       // cylinder: base a, top b; cone: base a, apex b
    double radius = 0; // sphere, capsule, cylinder, cone base
    V3 tri[3];         // triangle corners
    V3 n;              // half-space unit normal
    double d = 0;      // half-space offset
};

// Shapes from the system's argument forms (see collision/Collision.h).
Shape MakePlane(const float* plane); // the half-space behind the plane (normalised)
Shape MakeSphere(const float* centre, float radius);
Shape MakeAabb(const float* min, const float* max);
Shape MakeObb(const float* base, const float* xAxis, const float* yAxis, const float* size);
Shape MakeCapsule(const float* a, const float* b, float radius);
Shape MakeCylinder(const float* base, float length, float radius, const float* axis);
Shape MakeCone(const float* base, float height, float radius, const float* axis);
Shape MakeTriangle(const float* c0, const float* c1, const float* c2);
Shape MakeSegment(const float* a, const float* b);
Shape MakeRay(const float* origin, const float* direction);
Shape MakeLine(const float* p1, const float* p2);
Shape MakePoint(const float* p);

bool IsSolid(const Shape& s); // has an interior (half-space, sphere, boxes, capsule, cylinder, cone)
Shape Translated(const Shape& s, V3 by);
double Scale(const Shape& s); // a characteristic size (largest extent; 1 for unbounded shapes)

// Solids: signed distance, negative inside. Others: unsigned distance to the set.
double SignedDistance(const Shape& s, V3 p);
// The farthest point of a bounded shape along dir (any non-zero length).
V3 Support(const Shape& s, V3 dir);
// Distance between two convex shapes, 0 when they overlap (GJK). Half-spaces, rays and lines are
// handled by their closed forms against the other shape's support function. At most one of the
// two may be unbounded.
double Distance(const Shape& a, const Shape& b);
bool Overlap(const Shape& a, const Shape& b, double eps = 1e-9);
// -1 clearly apart, +1 clearly overlapping, 0 within margin of touching (apart by less than margin,
// or overlapping but separated by a shift of A by margin along one of 26 directions).
int Classify(const Shape& a, const Shape& b, double margin);

// Uniform-ish points on the surface of a bounded shape (solids: the boundary; others: the set).
std::vector<V3> SampleSurface(const Shape& s, int count, std::mt19937_64& rng);
// Distance between two bounded shapes estimated from dense surface samples of each measured with
// the other's closed-form distance (for checking GJK: an upper bound that approaches the distance).
double SampledDistance(const Shape& a, const Shape& b, int count, std::mt19937_64& rng);

// Parameters t in [t0, t1] where origin + dir * t crosses the boundary of a solid, found from sign
// changes of the signed distance on `samples` steps and refined by bisection.
std::vector<double> LinearCrossings(const Shape& solid, V3 origin, V3 dir, double t0, double t1,
                                    int samples = 4000);

// The contact check: moving A by (depth + e) along the normal separates the shapes, by (depth - e)
// they still overlap (skipped when depth < e), the point lies within e of B's surface (or of the
// plane for a half-space B), and the normal is unit. Returns "" when all hold, else what failed.
std::string CheckContact(const Shape& a, const Shape& b, const float* point, const float* normal, float depth,
                         double e);
// Only the point and the normal (for contacts whose depth is not the separating distance).
std::string CheckContactPoint(const Shape& b, const float* point, const float* normal, double e);

// Random cases: a fixed-seed generator per test, and helpers to draw shapes at a scale.
std::mt19937_64 MakeRng(uint64_t seed);
double Uniform(std::mt19937_64& rng, double lo, double hi);
V3 RandomPoint(std::mt19937_64& rng, double extent); // each component in [-extent, extent]
V3 RandomUnit(std::mt19937_64& rng);

} // namespace oracle
