// The D3DX ray helpers and the polygon regions the intersection tests stand on.
#include <gtest/gtest.h>

#include "d3dx9/D3DX9Intersect.h"
#include "gdi/Region.h"

TEST(PlatformHelpers, IntersectTriBothSidesAndBarycentrics)
{
    const D3DXVECTOR3 p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0);
    // The ray from above meets the triangle at (0.5, 1, 0), a quarter of the way to p1 and half of
    // the way to p2. It starts 4 high with a direction of length 2, so t is 2 and not 4.
    const D3DXVECTOR3 above(0.5f, 1, 4), down(0, 0, -2), up(0, 0, 2), below(0.5f, 1, -4);
    float u = 0, v = 0, t = 0;
    ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &above, &down, &u, &v, &t));
    EXPECT_FLOAT_EQ(u, 0.25f);                                              // weight of p1
    EXPECT_FLOAT_EQ(v, 0.5f);                                               // weight of p2
    EXPECT_FLOAT_EQ(t, 2);                                                  // in direction lengths
    EXPECT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &below, &up, &u, &v, &t));  // from the back
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &above, &up, &u, &v, &t)); // pointing away
    const D3DXVECTOR3 flat(1, 0, 0);
    // This ray lies in the plane of the triangle and runs right across it, yet it still counts as
    // a miss.
    const D3DXVECTOR3 inPlane(-1, 0.5f, 0);
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &inPlane, &flat, &u, &v, &t)); // parallel
}

TEST(PlatformHelpers, BoxBoundProbe)
{
    const D3DXVECTOR3 lo(0, 0, 0), hi(1, 1, 1);
    const D3DXVECTOR3 out(-1, 0.5f, 0.5f), along(1, 0, 0), back(-1, 0, 0), inside(0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(D3DXBoxBoundProbe(&lo, &hi, &out, &along));
    EXPECT_FALSE(D3DXBoxBoundProbe(&lo, &hi, &out, &back));
    // A ray that starts inside the box hits whatever its direction; the same direction from
    // outside misses above.
    EXPECT_TRUE(D3DXBoxBoundProbe(&lo, &hi, &inside, &back));
    const D3DXVECTOR3 edge(-1, 1, 1); // grazes the top edge
    EXPECT_TRUE(D3DXBoxBoundProbe(&lo, &hi, &edge, &along));
}

TEST(PlatformHelpers, PlaneIntersectLine)
{
    const D3DXPLANE plane(0, 0, 2, -2); // z = 1
    // The last two arguments are points on the line, not a point and a direction. c and flat both
    // have z = 5, so their line runs parallel to the plane.
    const D3DXVECTOR3 a(1, 2, 0), b(1, 2, 4), c(5, 5, 5), flat(1, 0, 5);
    D3DXVECTOR3 out(9, 9, 9);
    // On success the call returns its own output pointer. The line rises from z = 0 to 4 and
    // crosses z = 1 a quarter of the way up.
    ASSERT_EQ(D3DXPlaneIntersectLine(&out, &plane, &a, &b), &out);
    EXPECT_FLOAT_EQ(out.z, 1);
    EXPECT_FLOAT_EQ(out.x, 1);
    EXPECT_EQ(D3DXPlaneIntersectLine(&out, &plane, &c, &flat), nullptr);
    // Two equal points define no line, so the result is null here as well.
    EXPECT_EQ(D3DXPlaneIntersectLine(&out, &plane, &a, &a), nullptr);
}

TEST(PlatformHelpers, PolygonRegionFillRules)
{
    // A square traced twice in the same sense: winding 2 inside.
    const POINT twice[8] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HRGN winding = CreatePolygonRgn(twice, 8, WINDING);
    HRGN alternate = CreatePolygonRgn(twice, 8, ALTERNATE);
    ASSERT_NE(winding, nullptr);
    ASSERT_NE(alternate, nullptr);
    EXPECT_TRUE(PtInRegion(winding, 5, 5));
    // A line from the point to the outside crosses two coincident edges, an even number, so
    // ALTERNATE leaves the inside empty.
    EXPECT_FALSE(PtInRegion(alternate, 5, 5));
    DeleteObject(winding);
    DeleteObject(alternate);
    // Pixel centres decide: the right and bottom boundaries fall outside.
    const POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HRGN r = CreatePolygonRgn(square, 4, WINDING);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    // The centre of pixel 9 is at 9.5, inside the square, while that of pixel 10 is at 10.5,
    // outside it.
    EXPECT_TRUE(PtInRegion(r, 9, 9));
    EXPECT_FALSE(PtInRegion(r, 10, 5));
    EXPECT_FALSE(PtInRegion(r, 5, 10));
    EXPECT_FALSE(PtInRegion(r, -1, 5));
    DeleteObject(r);
    // A triangle: its slanted edge.
    const POINT tri[3] = {{0, 0}, {100, 0}, {0, 100}};
    // The handle is reused only after the earlier region was deleted, since each region has to be
    // released by its creator.
    r = CreatePolygonRgn(tri, 3, WINDING);
    // The slanted edge is x + y = 100: 10 + 80 = 90 falls inside, 60 + 60 = 120 outside.
    EXPECT_TRUE(PtInRegion(r, 10, 80));
    EXPECT_FALSE(PtInRegion(r, 60, 60));
    DeleteObject(r);
    // One point forms no polygon, and 7 is neither of the two fill modes; both calls must return
    // null instead of a region.
    EXPECT_EQ(CreatePolygonRgn(square, 1, WINDING), nullptr);
    EXPECT_EQ(CreatePolygonRgn(square, 4, 7), nullptr);
    EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
    EXPECT_FALSE(DeleteObject(static_cast<HRGN>(nullptr)));
}
