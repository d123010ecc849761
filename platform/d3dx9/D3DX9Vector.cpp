// D3DX9Vector.cpp - vector, plane and colour routines of the D3DX maths.
#include "d3dx9/D3DX9Math.h"

#include <algorithm>
#include <cmath>

// ---- 2D vectors

float D3DXVec2Length(const D3DXVECTOR2* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y);
}
float D3DXVec2LengthSq(const D3DXVECTOR2* v)
{
    return v->x * v->x + v->y * v->y;
}
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return a->x * b->x + a->y * b->y;
}
// Z component of the 3D cross product of a and b: positive when b lies counterclockwise from a
// with y pointing up. For a = (1,0) and b = (0,1) it gives 1; swapping the two gives -1.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return a->x * b->y - a->y * b->x;
}

// The whole result is built as a temporary before it is assigned, so out may point at a or b. The
// other component-wise routines here work the same way.
D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x + b->x, a->y + b->y);
    return out;
}

D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x - b->x, a->y - b->y);
    return out;
}

D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s)
{
    *out = D3DXVECTOR2(v->x * s, v->y * s);
    return out;
}

// s is not clamped: 0 gives a, 1 gives b up to rounding, and values outside that range extrapolate
// along the same line.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s)
{
    *out = D3DXVECTOR2(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y));
    return out;
}

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    const float len = D3DXVec2Length(v);
    *out = len == 0.0f ? D3DXVECTOR2(0.0f, 0.0f) : D3DXVECTOR2(v->x / len, v->y / len);
    return out;
}

// ---- 3D vectors

float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}
float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3LengthSq(v));
}
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s)
{
    *out = D3DXVECTOR3(v->x * s, v->y * s, v->z * s);
    return out;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s)
{
    *out = D3DXVECTOR3(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float len = D3DXVec3Length(v);
    // A zero vector has no direction, so the result is zero rather than NaN. The finite test also
    // catches NaN components and squares that overflow float: a component of 1e20 squares to
    // infinity and yields the zero vector.
    if (len == 0.0f || !std::isfinite(len))
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    else
        *out = D3DXVECTOR3(v->x / len, v->y / len, v->z / len);
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* v2, const D3DXVECTOR3* t2, float s)
{
    // Cubic weights for the two end points (h1, h3) and their tangents (h2, h4). h1 + h3 is 1 for
    // every s, so s = 0 gives v1 and s = 1 gives v2. At s = 0.5 the weights are 0.5, 0.125, 0.5
    // and -0.125.
    const float s2 = s * s, s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    *out = D3DXVECTOR3(h1 * v1->x + h2 * t1->x + h3 * v2->x + h4 * t2->x,
                       h1 * v1->y + h2 * t1->y + h3 * v2->y + h4 * t2->y,
                       h1 * v1->z + h2 * t1->z + h3 * v2->z + h4 * t2->z);
    return out;
}

D3DXVECTOR3* D3DXVec3CatmullRom(D3DXVECTOR3* out, const D3DXVECTOR3* v0, const D3DXVECTOR3* v1,
                                const D3DXVECTOR3* v2, const D3DXVECTOR3* v3, float s)
{
    const float s2 = s * s, s3 = s2 * s;
    auto one = [&](float p0, float p1, float p2, float p3)
    {
        // The curve runs from p1 at s = 0 to p2 at s = 1; p0 and p3 only shape the tangents, which
        // are (p2 - p0) / 2 and (p3 - p1) / 2. Values 0, 0, 1, 1 at s = 0.5 give 0.5.
        return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
    };
    *out = D3DXVECTOR3(one(v0->x, v1->x, v2->x, v3->x), one(v0->y, v1->y, v2->y, v3->y),
                       one(v0->z, v1->z, v2->z, v3->z));
    return out;
}

// f weights v2, g weights v3 and v1 receives the remaining 1 - f - g. The point is inside the
// triangle while f and g are not negative and f + g is at most 1; neither is checked.
D3DXVECTOR3* D3DXVec3BaryCentric(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                                 const D3DXVECTOR3* v3, float f, float g)
{
    *out = D3DXVECTOR3(v1->x + f * (v2->x - v1->x) + g * (v3->x - v1->x),
                       v1->y + f * (v2->y - v1->y) + g * (v3->y - v1->y),
                       v1->z + f * (v2->z - v1->z) + g * (v3->z - v1->z));
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // Row vector times matrix with an implied w of 1, so the fourth row adds the translation. The
    // resulting w is returned, not divided out.
    const float x = v->x, y = v->y, z = v->z;
    *out = D3DXVECTOR4(
        x * m->_11 + y * m->_21 + z * m->_31 + m->_41, x * m->_12 + y * m->_22 + z * m->_32 + m->_42,
        x * m->_13 + y * m->_23 + z * m->_33 + m->_43, x * m->_14 + y * m->_24 + z * m->_34 + m->_44);
    return out;
}

namespace
{
// world x view x projection, with null matrices left out.
D3DXMATRIX CombinedTransform(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // Vectors multiply from the left, so the matrix applied first must stand leftmost: world, then
    // view, then projection. With all three null the identity remains.
    if (world) m = *world;
    if (view) D3DXMatrixMultiply(&m, &m, view);
    if (projection) D3DXMatrixMultiply(&m, &m, projection);
    return m;
}
} // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    const D3DXMATRIX m = CombinedTransform(projection, view, world);
    D3DXVECTOR3 p;
    // Divides by w, which leaves normalized device coordinates; without a viewport these are the
    // result.
    D3DXVec3TransformCoord(&p, v, &m);
    if (viewport)
    {
        // Maps x from -1..1 across the viewport width and flips y, since screen y grows downwards.
        // With X = 0 and Width = 640, x = 0 lands on 320; y = 1 lands on the top edge.
        p.x = float(viewport->X) + (1.0f + p.x) * float(viewport->Width) * 0.5f;
        p.y = float(viewport->Y) + (1.0f - p.y) * float(viewport->Height) * 0.5f;
        p.z = viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ);
    }
    *out = p;
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m = CombinedTransform(projection, view, world);
    // A combined matrix without an inverse returns null and leaves out unwritten, so callers must
    // check the result.
    if (!D3DXMatrixInverse(&m, nullptr, &m)) return nullptr;
    D3DXVECTOR3 p = *v;
    if (viewport)
    {
        // Inverts the viewport mapping of D3DXVec3Project: with X = 0 and Width = 640, 480 becomes
        // 0.5. Width, Height and MaxZ - MinZ must be nonzero because they are divisors.
        p.x = 2.0f * (p.x - float(viewport->X)) / float(viewport->Width) - 1.0f;
        p.y = 1.0f - 2.0f * (p.y - float(viewport->Y)) / float(viewport->Height);
        p.z = (p.z - viewport->MinZ) / (viewport->MaxZ - viewport->MinZ);
    }
    D3DXVec3TransformCoord(out, &p, &m);
    return out;
}

// ---- 4D vectors

float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXVec4Length(const D3DXVECTOR4* v)
{
    return std::sqrt(D3DXVec4Dot(v, v));
}

D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v)
{
    const float len = D3DXVec4Length(v);
    *out = len == 0.0f ? D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f) : *v / len;
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    // w scales the fourth row: 1 applies the translation to a point, 0 leaves a direction
    // untranslated.
    const float x = v->x, y = v->y, z = v->z, w = v->w;
    *out = D3DXVECTOR4(
        x * m->_11 + y * m->_21 + z * m->_31 + w * m->_41, x * m->_12 + y * m->_22 + z * m->_32 + w * m->_42,
        x * m->_13 + y * m->_23 + z * m->_33 + w * m->_43, x * m->_14 + y * m->_24 + z * m->_34 + w * m->_44);
    return out;
}

// ---- Planes

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}
// Treats v as a point with w = 1. For a unit normal this is the signed distance, positive on the
// side the normal points to.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    // The length comes from the normal alone, but d is divided too, so the plane keeps its points:
    // (0,2,0,-6) becomes (0,1,0,-3), still y = 3.
    const float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (len == 0.0f || !std::isfinite(len))
        *out = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
    else
        *out = D3DXPLANE(p->a / len, p->b / len, p->c / len, p->d / len);
    return out;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                               const D3DXVECTOR3* v3)
{
    // Point order sets the facing: (0,0,0), (1,0,0), (0,1,0) give the normal (0,0,1), and swapping
    // the last two reverses it. Points on one line give a zero cross product and so an all-zero
    // plane.
    const D3DXVECTOR3 e1 = *v2 - *v1, e2 = *v3 - *v1;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    const D3DXVECTOR3 p = *v1; // v1 may alias out's storage
    return D3DXPlaneFromPointNormal(out, &p, &n);
}

// Multiplies the plane as a plain row vector, so m must be the inverse transpose of the matrix
// that moves the points. The result is not normalized again.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 v(p->a, p->b, p->c, p->d);
    D3DXVECTOR4 r;
    D3DXVec4Transform(&r, &v, m);
    *out = D3DXPLANE(r.x, r.y, r.z, r.w);
    return out;
}

// ---- Colours

D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb)
    : r(float((argb >> 16) & 0xFF) / 255.0f), g(float((argb >> 8) & 0xFF) / 255.0f),
      b(float(argb & 0xFF) / 255.0f), a(float(argb >> 24) / 255.0f)
{
}

D3DXCOLOR::operator D3DCOLOR() const
{
    auto byte = [](float f) -> uint32_t
    {
        if (!(f > 0.0f)) // also NaN
            return 0;
        if (f >= 1.0f) return 255;
        // Adding 0.5 rounds to nearest: 0.5 becomes 128, and a channel unpacked from a byte packs
        // back to the same byte.
        return uint32_t(f * 255.0f + 0.5f);
    };
    return D3DCOLOR_ARGB(byte(a), byte(r), byte(g), byte(b));
}

D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float s)
{
    *out = D3DXCOLOR(a->r + s * (b->r - a->r), a->g + s * (b->g - a->g), a->b + s * (b->b - a->b),
                     a->a + s * (b->a - a->a));
    return out;
}

// Products are not clamped; channels above 1 survive until the conversion to D3DCOLOR limits them
// to 255.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b)
{
    *out = D3DXCOLOR(a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a);
    return out;
}
