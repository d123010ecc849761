// OdeOracle.h - ODE (double precision) as a second reference: its geometries built from the
// system's argument forms, and its contacts from dCollide. ODE's shapes are centred and its contact
// points sit mid-overlap, so compare depth and normal directly and points through the oracle's
// surface check only.
#pragma once

#include <memory>
#include <vector>

#include <ode/ode.h>

namespace oracle
{

struct OdeContact
{
    double pos[3];
    double normal[3]; // from the second geometry towards the first
    double depth;
};

// One ODE geometry, destroyed with the object. ODE is initialised on first use.
class OdeGeom
{
public:
    static OdeGeom Sphere(const float* centre, float radius);
    static OdeGeom Box(const float* base, const float* xAxis, const float* yAxis, const float* size);
    static OdeGeom Aabb(const float* min, const float* max);
    static OdeGeom Capsule(const float* a, const float* b, float radius);
    static OdeGeom Cylinder(const float* base, float length, float radius, const float* axis);
    static OdeGeom Plane(const float* plane);
    // A ray from the origin along the direction (made unit), of the given length.
    static OdeGeom Ray(const float* origin, const float* direction, double length);

    dGeomID id() const { return geom_.get(); }

private:
    struct Deleter
    {
        void operator()(dxGeom* g) const;
    };
    explicit OdeGeom(dGeomID g) : geom_(g) {}
    std::unique_ptr<dxGeom, Deleter> geom_;
};

// dCollide(a, b) with room for `room` contacts.
std::vector<OdeContact> OdeCollide(const OdeGeom& a, const OdeGeom& b, int room = 8);

} // namespace oracle
