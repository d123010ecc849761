// Oriented box against plane as the routine stood before its feature search was bounded: the
// reference the product routine must match bit for bit (see test_BoundedSearch.cpp).
#include <cmath>

#include "collision/CollisionMath.h"
#include "reference/Reference.h"

using namespace vn_col;

namespace vn_reference
{

int BoxPlane(const float* base, const float* xAxis, const float* yAxis, const float* size, const float* plane,
             float* points, float* depth, float* normal)
{
    if (!base || !xAxis || !yAxis || !size || !plane) return 0;
    UnitPlane pl;
    if (!pl.Build(plane)) return 0;
    const Vec3 b(base), s(size);
    const double above = Dot(b - pl.p0, pl.n);
    if (above > 0 && above * above > (s.x * s.x + s.y * s.y) / 4 + s.z * s.z)
        return 0; // beyond the bounding radius
    // X and Z = X x Y normalised independently (Z's direction does not need a unit X), so the two
    // square roots overlap; |unit(X) x Y| below 0.00001 means |X x Y| below 0.00001 * |X|.
    Vec3 axes[3] = {Vec3(xAxis), {}, {}};
    axes[2] = Cross(axes[0], Vec3(yAxis));
    const double lx = Length(axes[0]), lz = Length(axes[2]);
    if (lx < VN_COLLISION_EPSILON || lz < VN_COLLISION_EPSILON * lx) return 0;
    axes[0] = axes[0] / lx;
    axes[2] = axes[2] / lz;
    axes[1] = Cross(axes[2], axes[0]);
    const Vec3 centre = b + axes[2] * (s.z / 2);
    const double h[3] = {std::fabs(s.x / 2), std::fabs(s.y / 2), std::fabs(s.z / 2)};
    // Corner index bits: 4 = +X, 2 = +Y, 1 = +Z. Heights come from the axes' components along the
    // normal; corner positions are built only for the contact points.
    const double dn[3] = {Dot(axes[0], pl.n), Dot(axes[1], pl.n), Dot(axes[2], pl.n)};
    const double centreHeight = pl.Height(centre);
    auto sign = [](int i, int bit) { return (i & bit) ? 1.0 : -1.0; };
    auto heightOf = [&](int i) {
        return centreHeight + sign(i, 4) * h[0] * dn[0] + sign(i, 2) * h[1] * dn[1] +
               sign(i, 1) * h[2] * dn[2];
    };
    // The lowest corner takes the side of each axis that points down; on a tie (an axis parallel
    // to the plane) the negative side, the first in corner order.
    const int bit[3] = {4, 2, 1};
    int lowest = 0;
    for (int k = 0; k < 3; ++k)
        if (h[k] * dn[k] < 0) lowest |= bit[k];
    const double pen = -heightOf(lowest);
    if (pen < VN_COLLISION_EPSILON) return 0;
    if (!points && !depth && !normal) return 1;
    const double tol = GetIntersectShapeTolerance();
    int chosen[4];
    int count = 0;
    for (int k = 0; k < 3 && !count; ++k)
    {
        // The face across an axis along the normal (its part within the plane, the axes being unit,
        // has the squared length 1 - dn^2): the lower of the two faces.
        if (1 - dn[k] * dn[k] > tol * tol) continue;
        const bool positive = heightOf(bit[k]) < heightOf(0);
        for (int i = 0; i < 8; ++i)
            if (((i & bit[k]) != 0) == positive) chosen[count++] = i;
    }
    for (int k = 0; k < 3 && !count; ++k)
    {
        // The lowest edge along an axis parallel to the plane: its corner on the axis's negative side.
        if (std::fabs(dn[k]) > tol) continue;
        chosen[0] = lowest & ~bit[k];
        chosen[1] = chosen[0] | bit[k];
        count = 2;
    }
    if (!count) chosen[count++] = lowest;
    StoreIf(depth, pen);
    StoreIf(normal, pl.n);
    if (points)
        for (int i = 0; i < count; ++i)
        {
            const int c = chosen[i];
            const Vec3 corner = centre + axes[0] * (sign(c, 4) * h[0]) + axes[1] * (sign(c, 2) * h[1]) +
                                axes[2] * (sign(c, 1) * h[2]);
            Store(points + 3 * i, corner - pl.n * heightOf(c));
        }
    return count;
}

} // namespace vn_reference
