// BoxEdges: the edge table and corner order of an oriented box in its own frame, shared by the
// box-box and box-triangle tests.
#pragma once

#include "collision/CollisionMath.h"

namespace vn_col
{

struct BoxEdge
{
    Vec3 start, dir, edgeNormal;
    double length = 0;
};

// Edges 0-3 run along +X from x = -hx with (y, z) signs (+,+), (-,+), (-,-), (+,-); edges 4-7 along
// +Y with (x, z) signs (+,+), (+,-), (-,-), (-,+); edges 8-11 along +Z with (x, y) signs (+,+),
// (-,+), (-,-), (+,-). The edge normal points out along the diagonal between the two faces.
inline void BuildBoxEdges(const Vec3& h, BoxEdge edges[12])
{
    static const int sign[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    static const int signY[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    constexpr double q = 0.70710677;
    for (int j = 0; j < 4; ++j)
    {
        edges[j] = {{-h.x, sign[j][0] * h.y, sign[j][1] * h.z},
                    {1, 0, 0},
                    {0, sign[j][0] * q, sign[j][1] * q},
                    2 * h.x};
        edges[4 + j] = {{signY[j][0] * h.x, -h.y, signY[j][1] * h.z},
                        {0, 1, 0},
                        {signY[j][0] * q, 0, signY[j][1] * q},
                        2 * h.y};
        edges[8 + j] = {{sign[j][0] * h.x, sign[j][1] * h.y, -h.z},
                        {0, 0, 1},
                        {sign[j][0] * q, sign[j][1] * q, 0},
                        2 * h.z};
    }
}

// Corners with the signs (+,+,+), (-,+,+), (-,-,+), (+,-,+), (+,+,-), (-,+,-), (-,-,-), (+,-,-).
inline Vec3 BoxCornerSigns(int i)
{
    const int m = i % 4;
    return {(m == 0 || m == 3) ? 1.0 : -1.0, m < 2 ? 1.0 : -1.0, i < 4 ? 1.0 : -1.0};
}

} // namespace vn_col
