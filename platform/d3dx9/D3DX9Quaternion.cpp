// D3DX9Quaternion.cpp - quaternion routines of the D3DX maths.
#include "d3dx9/D3DX9Math.h"

#include <cmath>

// Safe with this as both input and output, because D3DXQuaternionMultiply copies its operands
// before it writes. The result turns by the old value first, then by q.
D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q)
{
    return *D3DXQuaternionMultiply(this, this, &q);
}

D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const
{
    D3DXQUATERNION r;
    D3DXQuaternionMultiply(&r, this, &q);
    return r;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// Exact comparison without tolerance: a product that lands on w = 0.9999999 is not identity, nor
// is (0, 0, 0, -1), although that stands for the same rotation.
bool D3DXQuaternionIsIdentity(const D3DXQUATERNION* q)
{
    return q->x == 0.0f && q->y == 0.0f && q->z == 0.0f && q->w == 1.0f;
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXQuaternionLengthSq(const D3DXQUATERNION* q)
{
    return D3DXQuaternionDot(q, q);
}
float D3DXQuaternionLength(const D3DXQUATERNION* q)
{
    return std::sqrt(D3DXQuaternionDot(q, q));
}

// For a unit quaternion this equals the inverse and needs no division; for other lengths use
// D3DXQuaternionInverse.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

// A zero length, or one that is infinite or NaN (squares of huge components overflow), gives the
// zero quaternion instead of a division that would spread NaN.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float len = D3DXQuaternionLength(q);
    *out = len == 0.0f || !std::isfinite(len) ? D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f) : *q / len;
    return out;
}

// The conjugate divided by the squared length, so q times its inverse is identity at any length:
// (0, 0, 0, 2) has lenSq 4 and gives w = 2 / 4 = 0.5.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float lenSq = D3DXQuaternionLengthSq(q);
    if (lenSq == 0.0f || !std::isfinite(lenSq))
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
    else
        *out = D3DXQUATERNION(-q->x / lenSq, -q->y / lenSq, -q->z / lenSq, q->w / lenSq);
    return out;
}

// Rotates by a first, then by b, which is the Hamilton product b * a. With s = sqrt(0.5), a = (s,
// 0, 0, s) and b = (0, s, 0, s) give (0.5, 0.5, -0.5, 0.5); swapping the operands flips the sign
// of z.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    const D3DXQUATERNION p = *a, q = *b;
    *out = D3DXQUATERNION(
        q.w * p.x + q.x * p.w + q.y * p.z - q.z * p.y, q.w * p.y - q.x * p.z + q.y * p.w + q.z * p.x,
        q.w * p.z + q.x * p.y - q.y * p.x + q.z * p.w, q.w * p.w - q.x * p.x - q.y * p.y - q.z * p.z);
    return out;
}

// The axis can have any non-zero length, since it is normalised first; the quaternion holds half
// the angle. Axis (0, 0, 2) with angle pi gives (0, 0, 1, 0), up to rounding.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, std::cos(angle * 0.5f));
    return out;
}

// Expects a pure rotation in the upper 3x3, as scale would distort the diagonal sums. In each
// branch s is four times the component chosen as divisor, and the others follow from sums or
// differences of mirrored elements.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    // Pick the largest of w, x, y, z to divide by, for accuracy.
    const float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    if (trace > 0.0f)
    {
        // trace + 1 equals 4w², so s = 4w. Identity: trace 3, s = 4, w = 1.
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        q = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    }
    else if (m->_11 >= m->_22 && m->_11 >= m->_33)
    {
        // A half turn about x has the diagonal (1, -1, -1): the trace is -1, so w cannot be the
        // divisor; s = 2 * sqrt(4) = 4 and x = 1.
        const float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);
        q = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    }
    else if (m->_22 >= m->_33)
    {
        const float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);
        q = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);
        q = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    *out = q;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
{
    // The product roll (Z), then pitch (X), then yaw (Y), as D3DXMatrixRotationYawPitchRoll.
    const float sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
    const float sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
    const float sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
                          cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr);
    return out;
}

// Either output may be null. q must be a unit quaternion, since acos needs w in [-1, 1]. The axis
// is not normalised: its length is the sine of half the angle, so identity gives a zero axis and
// angle 0.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle)
{
    if (axis) *axis = D3DXVECTOR3(q->x, q->y, q->z);
    if (angle) *angle = 2.0f * std::acos(q->w);
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t)
{
    float dot = D3DXQuaternionDot(a, b);
    // The shorter arc: q and -q are the same rotation.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    dot *= sign;
    float wa = 1.0f - t, wb = t;
    // Below this gap (about 2.6 degrees between the quaternions) sinTheta nears zero and the
    // division loses accuracy, so the linear weights stay. Otherwise, with dot 0 and t 0.5, both
    // weights are sin(45°) / 1 = 0.7071.
    if (1.0f - dot > 0.001f)
    {
        const float theta = std::acos(dot);
        const float sinTheta = std::sin(theta);
        wa = std::sin(theta * (1.0f - t)) / sinTheta;
        wb = std::sin(theta * t) / sinTheta;
    }
    // Moves the sign chosen above onto b, so the blend runs towards -b when a and b lie more than
    // 90 degrees apart.
    wb *= sign;
    const D3DXQUATERNION p = *a, q = *b;
    *out = D3DXQUATERNION(wa * p.x + wb * q.x, wa * p.y + wb * q.y, wa * p.z + wb * q.z, wa * p.w + wb * q.w);
    return out;
}
