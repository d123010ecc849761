// ApiGeometry.cpp - plug-in entries of the geometric tests: tolerances, point tests, line against
// line, lines, rays and segments against solids, and the pair tests of subsystem 2. Most entries
// hand their arguments unchanged to the collision test of the same name; the others fix a line
// kind, turn an axis-aligned box into an oriented one, or add the point tolerance.
#include <cmath>
#include <type_traits>

#include "collision/BoxBox.h"
#include "collision/BoxCapsule.h"
#include "collision/BoxTriangle.h"
#include "collision/CapsuleAabb.h"
#include "collision/CapsuleCapsule.h"
#include "collision/CapsuleTriangle.h"
#include "collision/Collision.h"
#include "collision/Cone.h"
#include "collision/CylinderBox.h"
#include "collision/CylinderCapsule.h"
#include "collision/CylinderCylinder.h"
#include "collision/CylinderSphereAabb.h"
#include "collision/LinearSolids.h"
#include "collision/LinearTests.h"
#include "collision/PlaneContacts.h"
#include "collision/Proximity.h"
#include "collision/SphereContacts.h"
#include "collision/TrianglePairs.h"
#include "script/ApiTable.h"

namespace
{
// The interface's vectors and planes are the collision tests' float triples and quadruples.
template <class T> auto Arg(T value)
{
    // if constexpr drops the branches not taken, which lets one auto function return a different
    // type for each T. The match is exact: const vectors and planes become const float*, writable
    // vectors float*, and radii, flags and other pointers go through as they are. A new interface
    // type that the tests read as floats needs a branch of its own.
    if constexpr (std::is_same_v<T, const vn_Vector3*> || std::is_same_v<T, const vn_Plane*>)
        return reinterpret_cast<const float*>(value);
    else if constexpr (std::is_same_v<T, vn_Vector3*>)
        return reinterpret_cast<float*>(value);
    else
        return value;
}
// Reads the caller's vector in place as three consecutive floats. The overload for writable
// vectors keeps outputs writable, and in both a null pointer stays null, so an optional output
// that was left out is still recognisable to the test.
const float* F(const vn_Vector3* v)
{
    return reinterpret_cast<const float*>(v);
}
float* F(vn_Vector3* v)
{
    return reinterpret_cast<float*>(v);
}

// An entry of type Entry whose arguments go unchanged, in order, to Test.
template <auto Test, class Entry> struct Pass;
// Takes the entry's function pointer type apart, so that Call has exactly the signature the
// plug-in calls through. A test with another number of arguments, or with types that don't
// convert, stops the build instead of failing at run time.
template <auto Test, class R, class... A> struct Pass<Test, R (*)(A...)>
{
    // The cast fits the test's result to the entry's type: where a test returns an int and the
    // entry a bool, 0 is false and any other value true.
    static R Call(A... args) { return static_cast<R>(Test(Arg(args)...)); }
};

// ---- Tolerances and point tests

// The tests take a value not above 0 (or NaN) as their default; an infinite one is refused here
// and the tolerance kept.
void SetPointTolerance(float value)
{
    // isinf is true for both signs, so minus infinity is also refused here and doesn't reach the
    // test as a value "not above 0".
    if (!std::isinf(value)) SetIntersectTolerance(value);
}
void SetShapeTolerance(float value)
{
    if (!std::isinf(value)) SetIntersectShapeTolerance(value);
}
float GetPointTolerance()
{
    return GetIntersectTolerance();
}
float GetShapeTolerance()
{
    return GetIntersectShapeTolerance();
}
bool IsPointEqual(const vn_Vector3* p, const vn_Vector3* q)
{
    // A null point answers false before the test is called; the wrappers below that check their
    // pointers do it for the same reason.
    return p && q && PointsEqual(F(p), F(q));
}
bool IsPointOnPlane(const vn_Vector3* point, const vn_Plane* plane)
{
    // The plane is cast here because F has overloads for vectors only; the test reads it as four
    // floats.
    return point && plane && PointOnPlane(F(point), reinterpret_cast<const float*>(plane));
}
bool IsPointOnLine(const vn_Vector3* point, const vn_Vector3* a, const vn_Vector3* b, vn_Vector3* closest,
                   float* distance)
{
    // Only a result of 1 counts as on the line. The tolerance is fetched on each call, so a change
    // through SetPointTolerance applies from the next test on.
    return PointNearLinear(F(point), F(a), F(b), VN_LINEKIND_LINE, GetIntersectTolerance(), F(closest),
                           distance) == 1;
}
bool IsPointInTriangle(const vn_Vector3* point, const vn_Vector3* a, const vn_Vector3* b, const vn_Vector3* c)
{
    return point && a && b && c && PointOnTriangle(F(point), F(a), F(b), F(c));
}
bool IsPointInSphere(const vn_Vector3* point, const vn_Vector3* centre, float radius)
{
    return point && centre && PointInSphere(F(point), F(centre), radius);
}
bool IsPointNearSegment(const vn_Vector3* point, const vn_Vector3* a, const vn_Vector3* b, float radius)
{
    // The point becomes the centre of a sphere with the given radius: the sphere reaches the
    // segment exactly when the point lies within that distance of it.
    return point && a && b && IntersectSphereSegment(F(point), F(a), F(b), radius);
}

// ---- Oriented boxes

// An axis-aligned box as an oriented box standing on its min z.
struct AabbAsBox
{
    // base is the centre of the bottom face and size holds full edge lengths, not halves. Two axes
    // are stored, x and y of the world, since the box isn't turned.
    vn_Vector3 base, xAxis{1, 0, 0}, yAxis{0, 1, 0}, size;
    // For min (0, 0, 0) and max (4, 2, 6) the base is (2, 1, 0) and the size (4, 2, 6). Both
    // pointers are dereferenced at once, so the caller must have tested them, and min must not
    // exceed max or a size turns negative.
    AabbAsBox(const vn_Vector3* min, const vn_Vector3* max)
        : base{(min->x + max->x) / 2, (min->y + max->y) / 2, min->z}, size{max->x - min->x, max->y - min->y,
                                                                           max->z - min->z}
    {
    }
};

bool IntersectSegmentAabbEntry(const vn_Vector3* a, const vn_Vector3* b, const vn_Vector3* min,
                               const vn_Vector3* max)
{
    // Must come before the box is built, because its constructor reads min and max.
    if (!a || !b || !min || !max) return false;
    const AabbAsBox box(min, max);
    // The plug-in gets yes or no here: no output for the points is passed, and a result of 0 or
    // less means no hit. The box is a local, so its addresses are good for this call only.
    return IntersectLinearBox(VN_LINEKIND_SEGMENT, F(a), F(b), true, 0.0f, F(&box.base), F(&box.xAxis),
                              F(&box.yAxis), F(&box.size), false, nullptr) > 0;
}

// ---- Line against line: the fixed-tolerance forms

template <int Kind1, int Kind2>
bool LinearPair(const vn_Vector3* p1, const vn_Vector3* p2, const vn_Vector3* q1, const vn_Vector3* q2,
                vn_Vector3* points, float* distance)
{
    // points is an array with room for two vectors, or null. The second address needs the explicit
    // test because null + 1 would no longer be null and the test would take it for a real output.
    // As in IsPointOnLine, only 1 is success.
    return LinearNearLinear(F(p1), F(p2), Kind1, F(q1), F(q2), Kind2, GetIntersectTolerance(), F(points),
                            points ? F(points + 1) : nullptr, distance) == 1;
}

// ---- Lines, rays and segments against solids ("two points" for lines and segments, a
// direction for rays)

template <int Kind>
int LinearBox(const vn_Vector3* p0, const vn_Vector3* p1, const vn_Vector3* base, const vn_Vector3* xAxis,
              const vn_Vector3* yAxis, const vn_Vector3* size, vn_Vector3* points)
{
    // The flag after the points tells the test how to read p1: as a second point for lines and
    // segments, as a direction for rays. The test's int goes back unchanged, not reduced to a bool
    // as for the axis-aligned box.
    return IntersectLinearBox(Kind, F(p0), F(p1), Kind != VN_LINEKIND_RAY, 0.0f, F(base), F(xAxis), F(yAxis),
                              F(size), false, F(points));
}
template <int Kind>
int LinearCylinder(const vn_Vector3* p0, const vn_Vector3* p1, const vn_Vector3* base, float length,
                   float radius, const vn_Vector3* axis, vn_Vector3* points)
{
    // The interface has length, radius, axis, while the test wants axis, radius, length. Both
    // numbers are floats, so the compiler wouldn't notice if they were swapped.
    return IntersectLinearCylinder(Kind, F(p0), F(p1), Kind != VN_LINEKIND_RAY, 0.0f, true, F(base), F(axis),
                                   radius, length, false, F(points));
}
template <int Kind>
int LinearCapsule(const vn_Vector3* p0, const vn_Vector3* p1, const vn_Vector3* a, const vn_Vector3* b,
                  float radius, vn_Vector3* points)
{
    // Shares the cylinder's test with its shape flag false: the second end point b takes the place
    // of the axis, and the length is 0 because a and b already fix the extent.
    return IntersectLinearCylinder(Kind, F(p0), F(p1), Kind != VN_LINEKIND_RAY, 0.0f, false, F(a), F(b),
                                   radius, 0.0f, false, F(points));
}
template <int Kind>
int LinearCone(const vn_Vector3* p0, const vn_Vector3* p1, const vn_Vector3* base, float height, float radius,
               const vn_Vector3* axis, vn_Vector3* points)
{
    // Here height and radius keep the interface's order and come before the axis, unlike in the
    // cylinder call.
    return IntersectLinearCone(Kind, F(p0), F(p1), Kind != VN_LINEKIND_RAY, 0.0f, F(base), height, radius,
                               F(axis), false, F(points));
}

bool IntersectRayTriangleEntry(const vn_Vector3* origin, const vn_Vector3* direction, const vn_Vector3* c0,
                               const vn_Vector3* c1, const vn_Vector3* c2, vn_Vector3* hit)
{
    // The test has one more output than the interface, filled with null here. Pass can't do that,
    // since it hands on exactly the entry's own arguments.
    return IntersectRayTriangle(F(origin), F(direction), F(c0), F(c1), F(c2), F(hit), nullptr);
}
} // namespace

// Slot and signature both come from name, so they can't drift apart; the test is given separately
// because its name may differ, as with IsPointOnRay and PointOnRay. The macro uses the local put,
// so it works only where that is in scope.
#define VN_PASS(name, test) put(VN_SLOT_##name, &Pass<&test, vn_PFN_##name>::Call)

void vn_FillGeometryEntries(vn_ApiEntry* table)
{
    // Unlike VN_PASS, a direct put doesn't compare the function with the slot's vn_PFN_ type, so
    // the wrappers written by hand above must match it themselves.
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_SetPointTolerance, &SetPointTolerance);
    put(VN_SLOT_SetShapeTolerance, &SetShapeTolerance);
    put(VN_SLOT_GetPointTolerance, &GetPointTolerance);
    put(VN_SLOT_GetShapeTolerance, &GetShapeTolerance);
    put(VN_SLOT_IsPointEqual, &IsPointEqual);
    put(VN_SLOT_IsPointOnPlane, &IsPointOnPlane);
    VN_PASS(IsPointOnRay, PointOnRay);
    VN_PASS(IsPointOnSegment, PointOnSegment);
    put(VN_SLOT_IsPointOnLine, &IsPointOnLine);
    put(VN_SLOT_IsPointInTriangle, &IsPointInTriangle);
    put(VN_SLOT_IsPointInSphere, &IsPointInSphere);
    VN_PASS(IsPointInAabb, PointInAabb);
    put(VN_SLOT_IsPointNearSegment, &IsPointNearSegment);
    VN_PASS(IsPointInCylinder, PointInCylinder);
    VN_PASS(IsPointInCone, PointInCone);
    VN_PASS(IsPointInBox, PointInBox);

    VN_PASS(IntersectRayRay, IntersectRayRay);
    VN_PASS(IntersectRaySegment, IntersectRaySegment);
    VN_PASS(IntersectRayLine, IntersectRayLine);
    // The template arguments follow the parameters: the first kind belongs to p1 and p2, the
    // second to q1 and q2. In IntersectSegmentLine the first pair is therefore the segment and the
    // second the line.
    put(VN_SLOT_IntersectSegmentSegment, &LinearPair<VN_LINEKIND_SEGMENT, VN_LINEKIND_SEGMENT>);
    put(VN_SLOT_IntersectSegmentLine, &LinearPair<VN_LINEKIND_SEGMENT, VN_LINEKIND_LINE>);
    put(VN_SLOT_IntersectLineLine, &LinearPair<VN_LINEKIND_LINE, VN_LINEKIND_LINE>);

    // Each kind makes a separate function from the same template, so the kind is fixed by the slot
    // and never appears among the plug-in's arguments.
    put(VN_SLOT_IntersectLineBox, &LinearBox<VN_LINEKIND_LINE>);
    put(VN_SLOT_IntersectRayBox, &LinearBox<VN_LINEKIND_RAY>);
    put(VN_SLOT_IntersectSegmentBox, &LinearBox<VN_LINEKIND_SEGMENT>);
    put(VN_SLOT_IntersectLineCylinder, &LinearCylinder<VN_LINEKIND_LINE>);
    put(VN_SLOT_IntersectRayCylinder, &LinearCylinder<VN_LINEKIND_RAY>);
    put(VN_SLOT_IntersectSegmentCylinder, &LinearCylinder<VN_LINEKIND_SEGMENT>);
    put(VN_SLOT_IntersectLineCapsule, &LinearCapsule<VN_LINEKIND_LINE>);
    put(VN_SLOT_IntersectRayCapsule, &LinearCapsule<VN_LINEKIND_RAY>);
    put(VN_SLOT_IntersectSegmentCapsule, &LinearCapsule<VN_LINEKIND_SEGMENT>);
    put(VN_SLOT_IntersectLineCone, &LinearCone<VN_LINEKIND_LINE>);
    put(VN_SLOT_IntersectRayCone, &LinearCone<VN_LINEKIND_RAY>);
    put(VN_SLOT_IntersectSegmentCone, &LinearCone<VN_LINEKIND_SEGMENT>);
    // The segment goes through the oriented box test by way of AabbAsBox, whereas the line and ray
    // entries call tests made for axis-aligned boxes.
    put(VN_SLOT_IntersectSegmentAabb, &IntersectSegmentAabbEntry);
    VN_PASS(IntersectBoxAabb, IntersectBoxAabb);

    VN_PASS(IntersectLineTriangle, IntersectLineTriangle);
    VN_PASS(IntersectLinePlane, IntersectLinePlane);
    VN_PASS(IntersectLineAabb, IntersectLineAabb);
    VN_PASS(IntersectSegmentQuad, IntersectSegmentQuad);
    VN_PASS(IntersectSegmentTriangle, IntersectSegmentTriangle);
    VN_PASS(IntersectSegmentPlane, IntersectSegmentPlane);
    VN_PASS(ProjectPointOntoPlane, ProjectPointOntoPlane);
    put(VN_SLOT_IntersectRayTriangle, &IntersectRayTriangleEntry);
    VN_PASS(IntersectRayAabb, IntersectRayAabb);
    VN_PASS(IntersectRaySphere, IntersectRaySphere);
    VN_PASS(IntersectSegmentSphere, IntersectSegmentSphere);
    VN_PASS(IntersectLineSphere, IntersectLineSphere);
    VN_PASS(IntersectSpherePlane, IntersectSpherePlane);
    VN_PASS(IntersectSphereTriangle, IntersectSphereTriangle);
    VN_PASS(IntersectSphereSphere, IntersectSphereSphere);
    VN_PASS(IntersectSphereAabb, IntersectSphereAabb);
    VN_PASS(IntersectAabbAabb, IntersectAabbAabb);
    VN_PASS(IntersectAabbPlane, IntersectAabbPlane);
    VN_PASS(IntersectAabbTriangle, IntersectAabbTriangle);
    VN_PASS(IntersectPlanePlane, IntersectPlanePlane);
    // The test's name has the shapes the other way round, but Pass doesn't reorder: the arguments
    // arrive in the order of vn_PFN_IntersectPlaneTriangle.
    VN_PASS(IntersectPlaneTriangle, IntersectTrianglePlane);
    VN_PASS(IntersectCylinderPlane, IntersectCylinderPlane);
    VN_PASS(IntersectCylinderCylinder, IntersectCylinderCylinder);
    VN_PASS(IntersectCylinderSphere, IntersectCylinderSphere);
    VN_PASS(IntersectCylinderTriangle, IntersectCylinderTriangle);
    VN_PASS(IntersectCylinderAabb, IntersectCylinderAabb);
    VN_PASS(IntersectCylinderBox, IntersectCylinderBox);
    VN_PASS(IntersectCylinderCapsule, IntersectCylinderCapsule);
    VN_PASS(IntersectCapsuleAabb, IntersectCapsuleAabb);
    VN_PASS(IntersectCapsulePlane, IntersectCapsulePlane);
    VN_PASS(IntersectCapsuleSphere, IntersectCapsuleSphere);
    VN_PASS(IntersectCapsuleTriangle, IntersectCapsuleTriangle);
    VN_PASS(IntersectCapsuleCapsule, IntersectCapsuleCapsule);
    VN_PASS(IntersectBoxPlane, IntersectBoxPlane);
    VN_PASS(IntersectBoxTriangle, IntersectBoxTriangle);
    VN_PASS(IntersectBoxSphere, IntersectBoxSphere);
    VN_PASS(IntersectBoxCapsule, IntersectBoxCapsule);
    VN_PASS(IntersectBoxBox, IntersectBoxBox);
    VN_PASS(IntersectConePlane, IntersectConePlane);
    VN_PASS(IntersectConeTriangle, IntersectConeTriangle);
    VN_PASS(IntersectConeBox, IntersectConeBox);
    VN_PASS(IntersectConeAabb, IntersectConeAabb);
    VN_PASS(IntersectConeSphere, IntersectConeSphere);
    VN_PASS(IntersectConeCapsule, IntersectConeCapsule);
    VN_PASS(IntersectConeCylinder, IntersectConeCylinder);
    VN_PASS(IntersectConeCone, IntersectConeCone);
    VN_PASS(IntersectTriangleTriangle, IntersectTriangleTriangle);
}
