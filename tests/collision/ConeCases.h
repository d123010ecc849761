// ConeCases.h - random cone pairs for the cone tests: shapes drawn at random scales and in all
// orientations, with near-parallel axes and apex-touching placements mixed in.
#pragma once

#include <cmath>

#include "oracle/Oracle.h"

namespace conecases
{

struct Cone
{
    float base[3], axis[3];
    float height, radius;
};

inline void Put(oracle::V3 v, float* out)
{
    oracle::ToFloats(v, out);
}

// A cone of the given scale somewhere within extent of the origin; sometimes with a negative height
// or a non-unit axis.
inline Cone RandomCone(std::mt19937_64& rng, double scale, double extent)
{
    Cone c{};
    Put(oracle::RandomPoint(rng, extent), c.base);
    oracle::V3 a = oracle::RandomUnit(rng) * oracle::Uniform(rng, 0.3, 2.0);
    Put(a, c.axis);
    c.height = float(oracle::Uniform(rng, 0.3, 1.5) * scale * (oracle::Uniform(rng, 0, 1) < 0.2 ? -1 : 1));
    c.radius = float(oracle::Uniform(rng, 0.2, 1.0) * scale);
    return c;
}

inline oracle::V3 Apex(const Cone& c)
{
    return oracle::FromFloats(c.base) + oracle::Unit(oracle::FromFloats(c.axis)) * c.height;
}

inline oracle::Shape Shape(const Cone& c)
{
    return oracle::MakeCone(c.base, c.height, c.radius, c.axis);
}

// Tilts a unit direction by a small random angle (near-parallel cases).
inline oracle::V3 Tilt(std::mt19937_64& rng, oracle::V3 d, double angle)
{
    return oracle::Unit(d + oracle::RandomUnit(rng) * std::tan(angle));
}

} // namespace conecases
