// D3DX9Matrix.cpp - matrix routines of the D3DX maths (row vectors, right-handed cameras).
#include "d3dx9/D3DX9Math.h"

#include <cmath>
#include <cstring>

// ---- The record's constructors and operators

D3DXMATRIX::D3DXMATRIX(const float* f)
{
    // Copies 16 floats straight over the fields from _11 on, so f must point to 16 readable floats
    // in row order: f[0] to f[3] become the first row, and f[12] to f[14] the translation.
    std::memcpy(&_11, f, sizeof(float) * 16);
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& b)
{
    // The same object is both the output and the left operand, so this line depends on
    // D3DXMatrixMultiply accepting an output that is one of its inputs.
    return *D3DXMatrixMultiply(this, this, &b);
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& b)
{
    // Treats the sixteen fields as one array starting at _11, which holds as long as the record
    // keeps them adjacent and in order. The other element-wise operators do the same.
    for (int i = 0; i < 16; ++i)
        (&_11)[i] += (&b._11)[i];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& b)
{
    for (int i = 0; i < 16; ++i)
        (&_11)[i] -= (&b._11)[i];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float f)
{
    for (int i = 0; i < 16; ++i)
        (&_11)[i] *= f;
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator-() const
{
    // Zero elements become -0.0 here, which operator== still counts as equal to 0.0.
    return *this * -1.0f;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& b) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &b);
    return r;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& b) const
{
    D3DXMATRIX r = *this;
    return r += b;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& b) const
{
    D3DXMATRIX r = *this;
    return r -= b;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const
{
    D3DXMATRIX r = *this;
    return r *= f;
}

// Compares element by element with no tolerance. As float comparison goes, 0.0 equals -0.0, and a
// matrix holding a NaN is not even equal to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& b) const
{
    for (int i = 0; i < 16; ++i)
        if ((&_11)[i] != (&b._11)[i]) return false;
    return true;
}

// ---- Basic matrices

bool D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    // The test is exact: a product that should give the identity but carries a rounding error of
    // one bit returns false.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m->m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // The result is built in a local and copied at the end, so out may be the same matrix as m.
    // Writing in place would overwrite elements before they were read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, a, b);
    // The product is finished in r before out is written, so out may be a or b.
    return D3DXMatrixTranspose(out, &r);
}

namespace
{
// The cofactor expansion of a 4 x 4 matrix in double precision: the adjugate (transposed
// cofactors) and the determinant.
double Adjugate(const D3DXMATRIX& m, double adj[4][4])
{
    // The zero-based names shift the field names by one, so a12 is _23. Every element is read
    // here, before the caller can write a result, which is what lets D3DXMatrixInverse work in
    // place.
    const double a00 = m._11, a01 = m._12, a02 = m._13, a03 = m._14;
    const double a10 = m._21, a11 = m._22, a12 = m._23, a13 = m._24;
    const double a20 = m._31, a21 = m._32, a22 = m._33, a23 = m._34;
    const double a30 = m._41, a31 = m._42, a32 = m._43, a33 = m._44;

    // s0 to s5 are the 2 x 2 minors of the top two rows and c0 to c5 those of the bottom two, both
    // numbered by column pair: 01, 02, 03, 12, 13, 23. Sharing them spares working out every 3 x 3
    // cofactor from scratch.
    const double s0 = a00 * a11 - a10 * a01, s1 = a00 * a12 - a10 * a02, s2 = a00 * a13 - a10 * a03;
    const double s3 = a01 * a12 - a11 * a02, s4 = a01 * a13 - a11 * a03, s5 = a02 * a13 - a12 * a03;
    const double c5 = a22 * a33 - a32 * a23, c4 = a21 * a33 - a31 * a23, c3 = a21 * a32 - a31 * a22;
    const double c2 = a20 * a33 - a30 * a23, c1 = a20 * a32 - a30 * a22, c0 = a20 * a31 - a30 * a21;

    // The first two columns of the adjugate use the bottom minors and the last two use the top
    // ones. The entries are already transposed, so adj times m is the determinant times the
    // identity.
    adj[0][0] = a11 * c5 - a12 * c4 + a13 * c3;
    adj[0][1] = -a01 * c5 + a02 * c4 - a03 * c3;
    adj[0][2] = a31 * s5 - a32 * s4 + a33 * s3;
    adj[0][3] = -a21 * s5 + a22 * s4 - a23 * s3;
    adj[1][0] = -a10 * c5 + a12 * c2 - a13 * c1;
    adj[1][1] = a00 * c5 - a02 * c2 + a03 * c1;
    adj[1][2] = -a30 * s5 + a32 * s2 - a33 * s1;
    adj[1][3] = a20 * s5 - a22 * s2 + a23 * s1;
    adj[2][0] = a10 * c4 - a11 * c2 + a13 * c0;
    adj[2][1] = -a00 * c4 + a01 * c2 - a03 * c0;
    adj[2][2] = a30 * s4 - a31 * s2 + a33 * s0;
    adj[2][3] = -a20 * s4 + a21 * s2 - a23 * s0;
    adj[3][0] = -a10 * c3 + a11 * c1 - a12 * c0;
    adj[3][1] = a00 * c3 - a01 * c1 + a02 * c0;
    adj[3][2] = -a30 * s3 + a31 * s1 - a32 * s0;
    adj[3][3] = a20 * s3 - a21 * s1 + a22 * s0;

    // Each top minor is multiplied by the bottom minor of the other two columns. For a diagonal of
    // 2, 3, 4, 1, s0 is 6 and c5 is 4, giving 24; adj[0][0] is 12, and 12 / 24 is the expected
    // 0.5.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}
} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    double adj[4][4];
    return float(Adjugate(*m, adj));
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    double adj[4][4];
    const double det = Adjugate(*m, adj);
    // The determinant is reported before the singular test, so a caller that gets a null return
    // can still read it.
    if (determinant) *determinant = float(det);
    // Tested in double, before any narrowing. A uniform 4 x 4 diagonal of 1e-20 has determinant
    // 1e-60, which is reported as 0 in float but still inverts to 1e20. On a null return, out is
    // left as it was.
    if (det == 0.0 || !std::isfinite(det)) return nullptr;
    const double inv = 1.0 / det;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = float(adj[i][j] * inv);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

// ---- Rotations

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    // Angles are in radians. With row vectors a quarter turn takes +Y to +Z, because the second
    // row becomes (0, 0, 1).
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    // The minus sign sits in the first row here, unlike in the X and Z rotations: a quarter turn
    // takes +Z to +X.
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    // A quarter turn takes +X to +Y.
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    // The formula below holds for a unit axis, so the caller's axis may have another length but
    // needs a direction.
    D3DXVec3Normalize(&v, axis);
    // For axis (0, 0, 2) and a quarter turn, v is (0, 0, 1), c is about 0, s and t about 1, and
    // the first row comes out as (0, 1, 0), the same as D3DXMatrixRotationZ.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
                      t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
                      t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    // The quaternion is not normalised here, so it must have unit length or the result is no pure
    // rotation. Every term is a product of two components, so q and -q give the same matrix.
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0,
                      2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0,
                      2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0, 0, 0,
                      0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    // Row vectors meet the leftmost factor first, so the order applied is roll about Z, pitch
    // about X, then yaw about Y. Changing the order of the products gives a different orientation.
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    D3DXMatrixMultiply(out, &rz, &rx);
    return D3DXMatrixMultiply(out, out, &ry);
}

// ---- Composite transforms

// The rotation about a centre and the translation that end both affine builders, after m.
static D3DXMATRIX* RotateAndTranslate(D3DXMATRIX* out, D3DXMATRIX m, const D3DXVECTOR3* rotationCenter,
                                      const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation)
{
    D3DXMATRIX t;
    // Without a rotation the centre has no effect, since moving there and back would cancel out.
    if (rotation)
    {
        // Moving the centre to the origin, turning and moving back keeps the centre fixed. With
        // centre (1, 0, 0) and a quarter turn about Z, (2, 0, 0) goes to (1, 0, 0), then (0, 1,
        // 0), then (1, 1, 0).
        if (rotationCenter)
            D3DXMatrixMultiply(
                &m, &m,
                D3DXMatrixTranslation(&t, -rotationCenter->x, -rotationCenter->y, -rotationCenter->z));
        D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationQuaternion(&t, rotation));
        if (rotationCenter)
            D3DXMatrixMultiply(
                &m, &m, D3DXMatrixTranslation(&t, rotationCenter->x, rotationCenter->y, rotationCenter->z));
    }
    if (translation)
    {
        // Adding to the fourth row equals multiplying by a translation matrix, because the fourth
        // column of m is still (0, 0, 0, 1).
        m._41 += translation->x;
        m._42 += translation->y;
        m._43 += translation->z;
    }
    *out = m;
    return out;
}

D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling, const D3DXVECTOR3* rotationCenter,
                                           const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, scaling, scaling, scaling);
    // With no rotation the helper just adds the translation to the scaling.
    if (!rotation) return RotateAndTranslate(out, m, rotationCenter, rotation, translation);
    // scale x (-centre) x rotation x (+centre) written out: the products the matrix chain forms
    // that are not multiplications by 0 or 1, in its order, so the result is the chain's.
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, rotation);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = scaling * r.m[i][j];
    if (rotationCenter)
    {
        // The fourth row is the centre minus the rotated centre. The scale is absent because
        // scaling comes before the shift. For centre (1, 0, 0) and a quarter turn about Z it is
        // (1, -1, 0).
        const float cx = rotationCenter->x, cy = rotationCenter->y, cz = rotationCenter->z;
        for (int j = 0; j < 3; ++j)
            m.m[3][j] = (-cx * r.m[0][j] + -cy * r.m[1][j]) + -cz * r.m[2][j] + (&rotationCenter->x)[j];
    }
    if (translation)
    {
        m._41 += translation->x;
        m._42 += translation->y;
        m._43 += translation->z;
    }
    *out = m;
    return out;
}

D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scalingCenter,
                                     const D3DXQUATERNION* scalingRotation, const D3DXVECTOR3* scaling,
                                     const D3DXVECTOR3* rotationCenter, const D3DXQUATERNION* rotation,
                                     const D3DXVECTOR3* translation)
{
    D3DXMATRIX m, t;
    // Starting from the identity lets each absent argument simply drop out of the chain.
    D3DXMatrixIdentity(&m);
    if (scaling)
    {
        // m is still the identity, so the first translation can be written over it instead of
        // multiplied in. The scaling centre and scaling rotation count for nothing when scaling is
        // null.
        if (scalingCenter) D3DXMatrixTranslation(&m, -scalingCenter->x, -scalingCenter->y, -scalingCenter->z);
        D3DXMATRIX sr, srInverse;
        // Turning by the inverse, scaling along the coordinate axes and turning back stretches
        // along the axes given by scalingRotation. sr needs its own variable, since t is
        // overwritten by the scaling matrix in between.
        if (scalingRotation)
        {
            D3DXMatrixRotationQuaternion(&sr, scalingRotation);
            D3DXMatrixTranspose(&srInverse, &sr); // a pure rotation's inverse
            D3DXMatrixMultiply(&m, &m, &srInverse);
        }
        D3DXMatrixMultiply(&m, &m, D3DXMatrixScaling(&t, scaling->x, scaling->y, scaling->z));
        if (scalingRotation) D3DXMatrixMultiply(&m, &m, &sr);
        if (scalingCenter)
            D3DXMatrixMultiply(
                &m, &m, D3DXMatrixTranslation(&t, scalingCenter->x, scalingCenter->y, scalingCenter->z));
    }
    return RotateAndTranslate(out, m, rotationCenter, rotation, translation);
}

// ---- Cameras (right-handed; depth 0..1)

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // The Z axis points from the target back to the eye, so the camera looks down -Z. For an eye
    // at (0, 0, 5) looking at the origin it is (0, 0, 1), and the origin lands at depth -5.
    D3DXVECTOR3 zaxis = *eye - *at, xaxis, yaxis;
    D3DXVec3Normalize(&zaxis, &zaxis);
    // The up vector need not be unit or perpendicular to the view, but it must not be parallel to
    // it, and eye must differ from at; otherwise the cross product has no direction.
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    // Needs no normalising, being the cross product of two perpendicular unit vectors.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z,
                      0, -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

// The width and height are those of the view window at the near plane. The fourth output component
// is -z, and dividing by it maps depth to 0..1: with zn 1 and zf 3, z = -1 gives 0 / 1 and z = -3
// gives 3 / 3. The near and far distances must differ.
D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f * zn / width, 0, 0, 0, 0, 2.0f * zn / height, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0,
                      zn * zf / (zn - zf), 0);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    // The vertical angle is in radians and sets both scales: 90 degrees gives a yScale of 1, and
    // an aspect (width over height) of 2 then gives an xScale of 0.5.
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    *out =
        D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// The third row shifts the window's middle onto the view axis. With left 0 and right 2 its first
// term is 1, so x = 1 on the near plane projects to 0. Symmetric bounds make these terms zero and
// give D3DXMatrixPerspectiveRH.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom,
                                             float top, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f * zn / (right - left), 0, 0, 0, 0, 2.0f * zn / (top - bottom), 0, 0,
                      (left + right) / (right - left), (top + bottom) / (top - bottom), zf / (zn - zf), -1, 0,
                      0, zn * zf / (zn - zf), 0);
    return out;
}

// The fourth component stays 1, so there is no foreshortening and depth is linear: z = -zn gives 0
// and z = -zf gives 1.
D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1.0f / (zn - zf), 0, 0, 0,
                      zn / (zn - zf), 1);
    return out;
}

// The fourth row centres the box. With left 0 and right 4 the scale is 0.5 and the offset -1, so x
// = 0 goes to -1 and x = 4 to 1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / (right - left), 0, 0, 0, 0, 2.0f / (top - bottom), 0, 0, 0, 0, 1.0f / (zn - zf),
                      0, (left + right) / (left - right), (top + bottom) / (bottom - top), zn / (zn - zf), 1);
    return out;
}

// ---- Planar projections

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane)
{
    D3DXPLANE p;
    // The reflection formula needs a unit normal. For the plane y = 1, stored as (0, 1, 0, -1),
    // the y offset is 2, so a point at height 3 lands at -3 + 2 = -1.
    D3DXPlaneNormalize(&p, plane);
    *out = D3DXMATRIX(1.0f - 2.0f * p.a * p.a, -2.0f * p.a * p.b, -2.0f * p.a * p.c, 0, -2.0f * p.b * p.a,
                      1.0f - 2.0f * p.b * p.b, -2.0f * p.b * p.c, 0, -2.0f * p.c * p.a, -2.0f * p.c * p.b,
                      1.0f - 2.0f * p.c * p.c, 0, -2.0f * p.d * p.a, -2.0f * p.d * p.b, -2.0f * p.d * p.c, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane)
{
    // M = (P . L) I - P^T L: a point X goes to (P . L) X - (X . P) L, which lies on the plane.
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    // With plane y = 0 and light (0, 4, 0, 1), d is 4. The point (1, 2, 0, 1) becomes (4, 0, 0,
    // 2), which is (2, 0, 0) after the divide by w that the result needs.
    const float d = D3DXPlaneDot(&p, light);
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {light->x, light->y, light->z, light->w};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = (i == j ? d : 0.0f) - pv[i] * lv[j];
    return out;
}
