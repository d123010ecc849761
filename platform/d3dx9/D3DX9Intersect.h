// D3DX9Intersect.h - the D3DX ray and line helpers of the intersection tests: ray against
// triangle, ray against box, line against plane.
#pragma once

#include "d3dx9/D3DX9Math.h"

// True when the ray from pos along dir hits the triangle p0, p1, p2 from either side at a distance
// >= 0 (in units of dir's length). u and v are the barycentric weights of p1 and p2. Any output may
// be null. A ray parallel to the triangle's plane misses.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, FLOAT* u, FLOAT* v, FLOAT* dist);

// True when the ray from pos along dir meets the box min..max (bounds included); an origin inside
// the box counts.
BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* min, const D3DXVECTOR3* max, const D3DXVECTOR3* pos,
                       const D3DXVECTOR3* dir);

// The point where the infinite line through v1 and v2 meets the plane (not normalised); null when
// the line is parallel to the plane (also when v1 equals v2), out then unchanged.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* plane, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2);
