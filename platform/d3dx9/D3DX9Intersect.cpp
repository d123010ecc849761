// D3DX9Intersect.cpp - ray against triangle and box, line against plane. Worked in double so that
// picks far from the origin keep their hits; results are single precision.
#include "d3dx9/D3DX9Intersect.h"

#include <cmath>
#include <limits>

namespace
{

struct V
{
    double x, y, z;
};
V Of(const D3DXVECTOR3* p)
{
    return {p->x, p->y, p->z};
}
V Sub(V a, V b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(V a, V b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V Cross(V a, V b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, FLOAT* u, FLOAT* v, FLOAT* dist)
{
    if (!p0 || !p1 || !p2 || !pos || !dir) return FALSE;
    // Moller-Trumbore: solve pos + t*dir = p0 + a*(p1 - p0) + b*(p2 - p0).
    const V e1 = Sub(Of(p1), Of(p0)), e2 = Sub(Of(p2), Of(p0)), d = Of(dir);
    const V pv = Cross(d, e2);
    // Zero when the ray is parallel to the plane, the triangle has no area or dir is zero. Its
    // sign depends on the side facing the ray, and only zero is rejected, so both sides hit.
    const double det = Dot(e1, pv);
    if (det == 0 || !std::isfinite(det)) return FALSE;
    const double inv = 1.0 / det;
    const V tv = Sub(Of(pos), Of(p0));
    const double a = Dot(tv, pv) * inv;
    if (a < 0 || a > 1) return FALSE;
    const V qv = Cross(tv, e1);
    const double b = Dot(d, qv) * inv;
    // Checking the sum covers the edge from p1 to p2: a = 0.7, b = 0.5 fit singly, but 1.2 lies
    // outside.
    if (b < 0 || a + b > 1) return FALSE;
    const double t = Dot(e2, qv) * inv;
    if (t < 0) return FALSE;
    // Outputs are written only after every test has passed, so a miss leaves them unchanged.
    if (u) *u = static_cast<float>(a);
    if (v) *v = static_cast<float>(b);
    if (dist) *dist = static_cast<float>(t);
    return TRUE;
}

BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* min, const D3DXVECTOR3* max, const D3DXVECTOR3* pos,
                       const D3DXVECTOR3* dir)
{
    if (!min || !max || !pos || !dir) return FALSE;
    const float lo[3] = {min->x, min->y, min->z}, hi[3] = {max->x, max->y, max->z};
    const float o[3] = {pos->x, pos->y, pos->z}, d[3] = {dir->x, dir->y, dir->z};
    // Starting at 0 rejects boxes wholly behind the origin.
    double t0 = 0, t1 = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k)
    {
        // Dividing by zero would give NaN for an origin on a face, so a ray parallel to this slab
        // is judged by position alone.
        if (d[k] == 0)
        {
            if (o[k] < lo[k] || o[k] > hi[k]) return FALSE;
            continue;
        }
        double a = (double(lo[k]) - o[k]) / d[k], b = (double(hi[k]) - o[k]) / d[k];
        // A negative direction meets hi first: lo 1, hi 3, origin 5, d -2 gives 2 and 1, swapped
        // to 1 and 2.
        if (a > b) std::swap(a, b);
        if (a > t0) t0 = a;
        if (b < t1) t1 = b;
        if (t0 > t1) return FALSE;
    }
    return TRUE;
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* plane, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2)
{
    if (!out || !plane || !v1 || !v2) return nullptr;
    const V n{plane->a, plane->b, plane->c};
    const V p = Of(v1), d = Sub(Of(v2), p);
    const double dn = Dot(n, d);
    if (dn == 0 || !std::isfinite(dn)) return nullptr;
    // Not clamped to 0..1: plane (0, 0, 1, -2) with z going from 0 to 1 gives t = 2.
    const double t = -(Dot(n, p) + plane->d) / dn;
    *out = D3DXVECTOR3(static_cast<float>(p.x + d.x * t), static_cast<float>(p.y + d.y * t),
                       static_cast<float>(p.z + d.z * t));
    return out;
}
