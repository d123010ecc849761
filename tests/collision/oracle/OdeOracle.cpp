// OdeOracle.cpp - ODE geometries from the system's argument forms, and dCollide.
#include "oracle/OdeOracle.h"

#include <cmath>

#include "oracle/Oracle.h"

namespace oracle
{

namespace
{

void EnsureOde()
{
    // The initialiser of a function-local static runs once, on the first call, so every factory
    // below can call this before it creates its geometry.
    static const bool ready = []
    {
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
        return true;
    }();
    (void)ready;
}

// Places a geometry whose shape runs along its local Z at the centre, with local Z = z.
void Place(dGeomID g, V3 centre, V3 x, V3 y, V3 z)
{
    dGeomSetPosition(g, centre.x, centre.y, centre.z);
    dMatrix3 r;
    const V3 cols[3] = {x, y, z};
    // dMatrix3 holds three rows of four numbers, the fourth being padding. The local axes go in as
    // columns: z = (1, 0, 0) sets r[2] = 1 and r[6] = r[10] = 0.
    for (int j = 0; j < 3; ++j)
    {
        r[0 * 4 + j] = cols[j].x;
        r[1 * 4 + j] = cols[j].y;
        r[2 * 4 + j] = cols[j].z;
    }
    r[3] = r[7] = r[11] = 0;
    dGeomSetRotation(g, r);
}

void PlaceAlong(dGeomID g, V3 centre, V3 axis)
{
    const V3 z = Unit(axis);
    // The helper must not be parallel to z, or the cross product vanishes. For z = (1, 0, 0) it is
    // Y, giving x = (0, 0, -1). Which x comes out is irrelevant to a shape that is round about z.
    const V3 t = std::fabs(z.x) < 0.6 ? V3{1, 0, 0} : V3{0, 1, 0};
    const V3 x = Unit(Cross(t, z));
    // Cross(z, x) as the second axis makes the frame right-handed, a rotation and not a mirror
    // image.
    Place(g, centre, x, Cross(z, x), z);
}

} // namespace

// The geometries are created with a null space, so no space destroys them and this deleter has to.
void OdeGeom::Deleter::operator()(dxGeom* g) const
{
    if (g) dGeomDestroy(g);
}

OdeGeom OdeGeom::Sphere(const float* centre, float radius)
{
    EnsureOde();
    dGeomID g = dCreateSphere(nullptr, std::fabs(radius));
    dGeomSetPosition(g, centre[0], centre[1], centre[2]);
    return OdeGeom(g);
}

OdeGeom OdeGeom::Box(const float* base, const float* xAxis, const float* yAxis, const float* size)
{
    EnsureOde();
    const Shape s = MakeObb(base, xAxis, yAxis, size);
    // dCreateBox takes full side lengths, the shape holds half of each.
    dGeomID g = dCreateBox(nullptr, 2 * s.half.x, 2 * s.half.y, 2 * s.half.z);
    Place(g, s.centre, s.axis[0], s.axis[1], s.axis[2]);
    return OdeGeom(g);
}

OdeGeom OdeGeom::Aabb(const float* min, const float* max)
{
    EnsureOde();
    dGeomID g = dCreateBox(nullptr, max[0] - min[0], max[1] - min[1], max[2] - min[2]);
    // Widening to double before the sum keeps the midpoint free of float rounding.
    dGeomSetPosition(g, (double(min[0]) + max[0]) / 2, (double(min[1]) + max[1]) / 2,
                     (double(min[2]) + max[2]) / 2);
    return OdeGeom(g);
}

OdeGeom OdeGeom::Capsule(const float* a, const float* b, float radius)
{
    EnsureOde();
    const V3 pa = FromFloats(a), pb = FromFloats(b);
    // ODE's capsule length leaves out the caps: ends 2 apart with radius 0.5 give length 2, 3
    // overall.
    dGeomID g = dCreateCapsule(nullptr, std::fabs(radius), Length(pb - pa));
    PlaceAlong(g, (pa + pb) * 0.5, pb - pa);
    return OdeGeom(g);
}

OdeGeom OdeGeom::Cylinder(const float* base, float length, float radius, const float* axis)
{
    EnsureOde();
    const Shape s = MakeCylinder(base, length, radius, axis);
    dGeomID g = dCreateCylinder(nullptr, s.radius, Length(s.b - s.a));
    PlaceAlong(g, (s.a + s.b) * 0.5, s.b - s.a);
    return OdeGeom(g);
}

OdeGeom OdeGeom::Plane(const float* plane)
{
    EnsureOde();
    const double l = Length(FromFloats(plane));
    // ODE writes a plane as ax + by + cz = d with a unit normal, so all four numbers are divided
    // by l and the last changes sign: (0, 0, 2, -6) becomes (0, 0, 1, 3). The normal must not be
    // zero.
    return OdeGeom(dCreatePlane(nullptr, plane[0] / l, plane[1] / l, plane[2] / l, -plane[3] / l));
}

OdeGeom OdeGeom::Ray(const float* origin, const float* direction, double length)
{
    EnsureOde();
    dGeomID g = dCreateRay(nullptr, length);
    const V3 d = Unit(FromFloats(direction));
    dGeomRaySet(g, origin[0], origin[1], origin[2], d.x, d.y, d.z);
    return OdeGeom(g);
}

std::vector<OdeContact> OdeCollide(const OdeGeom& a, const OdeGeom& b, int room)
{
    std::vector<dContactGeom> raw(room);
    // The third argument caps the contacts written, so it must be at least 1 and no more than raw
    // holds; the last is the stride between records.
    const int n = dCollide(a.id(), b.id(), room, raw.data(), sizeof(dContactGeom));
    std::vector<OdeContact> out;
    for (int i = 0; i < n; ++i)
    {
        OdeContact c{};
        for (int k = 0; k < 3; ++k)
            c.pos[k] = raw[i].pos[k], c.normal[k] = raw[i].normal[k];
        c.depth = raw[i].depth;
        out.push_back(c);
    }
    return out;
}

} // namespace oracle
