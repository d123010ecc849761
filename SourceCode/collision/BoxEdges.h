// BoxEdges: the edge table, corner order and face coordinates of an oriented box in its own
// frame, shared by the box pair tests (box, capsule, cylinder, cone and triangle against a box).
#pragma once

#include "collision/CollisionMath.h"

namespace vn_col
{

// 1/sqrt(2) as the single-precision constant: the length of each part of an edge's diagonal
// normal, and the least alignment of a contact normal with an edge's normal.
constexpr double kSqrtHalf = 0.70710677;

struct BoxEdge
{
    Vec3 start, dir, edgeNormal;
    double length = 0;
};

// Edge index of a box of half extents h (and the table of all twelve):
// edges 0-3 run along +X from x = -hx with (y, z) signs (+,+), (-,+), (-,-), (+,-); edges 4-7 along
// +Y with (x, z) signs (+,+), (+,-), (-,-), (-,+); edges 8-11 along +Z with (x, y) signs (+,+),
// (-,+), (-,-), (+,-). The edge normal points out along the diagonal between the two faces.
inline BoxEdge BoxEdgeAt(const Vec3& h, int index)
{
    static const int sign[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    static const int signY[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    constexpr double q = kSqrtHalf;
    const int j = index % 4;
    if (index < 4)
        return {{-h.x, sign[j][0] * h.y, sign[j][1] * h.z},
                {1, 0, 0},
                {0, sign[j][0] * q, sign[j][1] * q},
                2 * h.x};
    if (index < 8)
        return {{signY[j][0] * h.x, -h.y, signY[j][1] * h.z},
                {0, 1, 0},
                {signY[j][0] * q, 0, signY[j][1] * q},
                2 * h.y};
    return {
        {sign[j][0] * h.x, sign[j][1] * h.y, -h.z}, {0, 0, 1}, {sign[j][0] * q, sign[j][1] * q, 0}, 2 * h.z};
}
inline void BuildBoxEdges(const Vec3& h, BoxEdge edges[12])
{
    for (int i = 0; i < 12; ++i)
        edges[i] = BoxEdgeAt(h, i);
}

// Corners with the signs (+,+,+), (-,+,+), (-,-,+), (+,-,+), (+,+,-), (-,+,-), (-,-,-), (+,-,-).
inline Vec3 BoxCornerSigns(int i)
{
    const int m = i % 4;
    return {(m == 0 || m == 3) ? 1.0 : -1.0, m < 2 ? 1.0 : -1.0, i < 4 ? 1.0 : -1.0};
}

// In-face coordinates (u, v) of a point or direction on the face across axis k whose outward
// normal has the sign ns along k, and back (height: the coordinate along k).
inline void ToFace(int k, double ns, const Vec3& p, double& u, double& v)
{
    if (k == 0)
        u = ns * p.z, v = p.y;
    else if (k == 1)
        u = p.x, v = ns * p.z;
    else
        u = p.x, v = -ns * p.y;
}
inline Vec3 FromFace(int k, double ns, double u, double v, double height)
{
    if (k == 0) return {height, v, ns * u};
    if (k == 1) return {u, height, ns * v};
    return {u, -ns * v, height};
}

} // namespace vn_col

// Where the segment (u, v) + t (du, dv), t in 0..len, crosses the edges of the face rectangle
// |u| <= hu, |v| <= hv: add(u, v) at each crossing, the two u edges first, then the two v edges.
// A direction component within eps of 0 crosses no edge across it.
template <typename Add>
void ForSegmentFaceEdgeCrossings(double u, double v, double du, double dv, double len, double hu, double hv,
                                 double eps, Add&& add)
{
    if (std::fabs(du) > eps)
        for (double edge : {-hu, hu})
        {
            const double t = (edge - u) / du;
            if (t >= 0 && t <= len && std::fabs(v + dv * t) <= hv) add(edge, v + dv * t);
        }
    if (std::fabs(dv) > eps)
        for (double edge : {-hv, hv})
        {
            const double t = (edge - v) / dv;
            if (t >= 0 && t <= len && std::fabs(u + du * t) <= hu) add(u + du * t, edge);
        }
}
