// GeometryMatrix.cpp - matrix helpers of Geometry: transforms about a pivot, direction frames,
// bounding boxes, precise affine inverses and the Euler angles of object rotations.
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Divides the first three components of each of the first three rows by their length.
void NormalizeRotationRows(D3DXMATRIX* m)
{
    for (int r = 0; r < 3; ++r)
    {
        const double x = m->m[r][0], y = m->m[r][1], z = m->m[r][2];
        const double len = std::sqrt(x * x + y * y + z * z);
        // A row shorter than 0.00001 keeps its values, so a collapsed axis stays near zero instead
        // of dividing by zero. The fourth column is never touched here.
        if (len < 0.00001) continue;
        m->m[r][0] = float(x / len);
        m->m[r][1] = float(y / len);
        m->m[r][2] = float(z / len);
    }
}

// The affine inverse (upper 3 x 3 and translation row) in double precision; false when
// |det| < 1e-10. The determinant is written in any case.
bool AffineInverse(const D3DXMATRIX& m, D3DXMATRIX* out, double* determinant)
{
    const double a = m._11, b = m._12, c = m._13;
    const double d = m._21, e = m._22, f = m._23;
    const double g = m._31, h = m._32, i = m._33;
    // Cofactors of the first row; they give the determinant and, divided by it, the first column
    // of the inverse. For a scaling of (2, 4, 5), A is 20 and det is 40, so the first element
    // becomes 0.5.
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    *determinant = det;
    // Written as a negated >= so that a NaN determinant fails as well.
    if (!(std::fabs(det) >= 1e-10)) return false;
    if (!out) return true;
    const double inv = 1.0 / det;
    const double r[3][3] = {
        {A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv},
        {B * inv, (a * i - c * g) * inv, -(a * f - c * d) * inv},
        {C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv},
    };
    // Read before the first write to out, so out may be the same matrix as m.
    const double t[3] = {m._41, m._42, m._43};
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            out->m[row][col] = float(r[row][col]);
        out->m[row][3] = 0.0f;
    }
    // With row vectors p' = p * R + t, so the inverse translation is -t * R^-1. A uniform scale of
    // 2 with translation (6, 0, 0) gives (-3, 0, 0). It uses the double values in r, not the
    // floats already rounded into out.
    for (int col = 0; col < 3; ++col)
        out->m[3][col] = float(-(t[0] * r[0][col] + t[1] * r[1][col] + t[2] * r[2][col]));
    out->m[3][3] = 1.0f;
    return true;
}

} // namespace

// Rows are scaled to unit length but not made perpendicular, so shear survives. The translation is
// cleared and the fourth column is copied as it is. out and in may be the same matrix.
D3DXMATRIX* qk_OrthonormalizeMatrix(D3DXMATRIX* out, const D3DXMATRIX* in)
{
    if (!out || !in) return nullptr;
    *out = *in;
    NormalizeRotationRows(out);
    out->_41 = out->_42 = out->_43 = 0.0f;
    return out;
}

// The caller's direction is normalised in place, so it is an output as well. The result is
// assembled in a local, which lets extra be the same matrix as out.
D3DXMATRIX* qk_BuildDirectionMatrix(D3DXMATRIX* out, D3DXVECTOR3* direction, const D3DXVECTOR3* position,
                                    float roll, const D3DXMATRIX* extra)
{
    if (!out || !direction || !position) return nullptr;
    D3DXVec3Normalize(direction, direction);
    const D3DXVECTOR3 d = *direction;
    const double len = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    // A zero direction normalises to zero; it then points along +z (theta 0), not NaN.
    const double theta = len > 0.0 ? std::acos(std::clamp(d.z / len, -1.0, 1.0)) : 0.0;
    const double phi = d.x == 0.0f ? double(-D3DX_PI / 2) : std::atan2(double(d.y), double(d.x));
    D3DXMATRIX rx, rz;
    D3DXMatrixRotationX(&rx, float(theta));
    D3DXMatrixRotationZ(&rz, float(phi));
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &rx, &rz);
    if (roll != 0.0f)
    {
        D3DXMATRIX r;
        // The roll turns about the direction itself, and extra is applied after it.
        D3DXMatrixRotationAxis(&r, &d, roll);
        D3DXMatrixMultiply(&m, &m, &r);
    }
    if (extra) D3DXMatrixMultiply(&m, &m, extra);
    // Set last, so the position replaces whatever translation extra brought in.
    m._41 = position->x;
    m._42 = position->y;
    m._43 = position->z;
    *out = m;
    return out;
}

// Moves the pivot to the origin, rotates, then moves it back; the leftmost factor acts first. With
// pivot (2, 0, 0) and a quarter turn about z, the point (3, 0, 0) goes to (1, 0, 0), (0, 1, 0) and
// finally (2, 1, 0).
bool qk_BuildRotationAboutPoint(D3DXMATRIX* out, const D3DXVECTOR3* angles, const D3DXVECTOR3* pivot,
                                const D3DXMATRIX* frame)
{
    if (!out || !angles || !pivot) return false;
    D3DXMATRIX m, t;
    D3DXMatrixTranslation(&m, -pivot->x, -pivot->y, -pivot->z);
    if (frame)
    {
        D3DXMATRIX f = *frame;
        f._41 = f._42 = f._43 = 0.0f;
        const float a[3] = {angles->x, angles->y, angles->z};
        const D3DXVECTOR3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i)
        {
            if (a[i] == 0.0f) continue;
            D3DXVECTOR3 axis;
            // The axis is row i of the frame. The turns are applied in the order x, y, z, while
            // the branch without a frame turns about z, then x, then y. An identity frame
            // therefore does not equal a null one once several angles are nonzero.
            D3DXVec3TransformNormal(&axis, &unit[i], &f);
            D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationAxis(&t, &axis, a[i]));
        }
    }
    else
        D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationYawPitchRoll(&t, angles->y, angles->x, angles->z));
    D3DXMatrixMultiply(out, &m, D3DXMatrixTranslation(&t, pivot->x, pivot->y, pivot->z));
    return true;
}

bool qk_BuildScaleAboutPoint(D3DXMATRIX* out, const D3DXVECTOR3* scale, const D3DXVECTOR3* pivot,
                             const D3DXMATRIX* frame)
{
    if (!out || !scale || !pivot) return false;
    D3DXMATRIX m, t;
    D3DXMatrixTranslation(&m, -pivot->x, -pivot->y, -pivot->z);
    // With a frame the scaling runs along its normalised axes: into the frame, scale, back out.
    D3DXMATRIX axes, toFrame;
    bool alongFrame = false;
    if (frame)
    {
        // Only the directions of the frame's axes count; its position and the lengths of its axes
        // do not. With a frame turned a quarter about z, a scale of (2, 1, 1) stretches along
        // world y.
        qk_OrthonormalizeMatrix(&axes, frame);
        axes._14 = axes._24 = axes._34 = 0.0f;
        axes._44 = 1.0f;
        // A full inverse, not a transpose, because the normalised axes may still be skewed against
        // each other.
        alongFrame = D3DXMatrixInverse(&toFrame, nullptr, &axes) != nullptr; // a flat frame is ignored
    }
    if (alongFrame) D3DXMatrixMultiply(&m, &m, &toFrame);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixScaling(&t, scale->x, scale->y, scale->z));
    if (alongFrame) D3DXMatrixMultiply(&m, &m, &axes);
    D3DXMatrixMultiply(out, &m, D3DXMatrixTranslation(&t, pivot->x, pivot->y, pivot->z));
    return true;
}

void qk_TransformBoundingBox(D3DXVECTOR3* minCorner, D3DXVECTOR3* maxCorner, const D3DXMATRIX* m)
{
    if (!minCorner || !maxCorner || !m) return;
    const D3DXVECTOR3 lo = *minCorner, hi = *maxCorner;
    D3DXVECTOR3 newLo, newHi;
    // Infinite corners must not take the short way: infinity times a zero element is NaN, which
    // the comparisons below cannot order.
    if (m->_14 == 0.0f && m->_24 == 0.0f && m->_34 == 0.0f && m->_44 == 1.0f && std::isfinite(lo.x) &&
        std::isfinite(lo.y) && std::isfinite(lo.z) && std::isfinite(hi.x) && std::isfinite(hi.y) &&
        std::isfinite(hi.z))
    {
        // An affine matrix leaves w at 1: per output axis the smallest and largest product of each
        // input axis, summed in the corner formula's order. Rounded addition never decreases when
        // an operand grows, so these sums are exactly the extreme corners' coordinates.
        for (int j = 0; j < 3; ++j)
        {
            float low[3], high[3];
            for (int i = 0; i < 3; ++i)
            {
                // A negative element swaps the ends: with lo.x 1, hi.x 3 and an element of -2 the
                // products are -2 and -6, so low is -6 and high is -2.
                const float a = (&lo.x)[i] * m->m[i][j], b = (&hi.x)[i] * m->m[i][j];
                low[i] = b < a ? b : a;
                high[i] = a < b ? b : a;
            }
            (&newLo.x)[j] = low[0] + low[1] + low[2] + m->m[3][j];
            (&newHi.x)[j] = high[0] + high[1] + high[2] + m->m[3][j];
        }
        *minCorner = newLo;
        *maxCorner = newHi;
        return;
    }
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i choose the corner: 5 is binary 101 and takes hi.x, lo.y, hi.z. The
        // transform below divides by w, so projective matrices work too.
        const D3DXVECTOR3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corner, m);
        if (i == 0)
            newLo = newHi = p;
        else
        {
            D3DXVec3Minimize(&newLo, &newLo, &p);
            D3DXVec3Maximize(&newHi, &newHi, &p);
        }
    }
    *minCorner = newLo;
    *maxCorner = newHi;
}

void qk_RotateMatrixBetweenVectors(const D3DXVECTOR3* a, const D3DXVECTOR3* b, D3DXMATRIX* m)
{
    if (!m) return;
    D3DXVECTOR3 axis;
    float angle = 0.0f;
    // Any result other than 0 leaves the matrix unchanged.
    if (qk_RotationBetweenVectors(a, b, &axis, &angle) != 0) return;
    D3DXMATRIX r;
    // Multiplied on the right, so the rotation follows what m already does and also swings its
    // translation about the origin.
    D3DXMatrixMultiply(m, m, D3DXMatrixRotationAxis(&r, &axis, angle));
}

// A null result need not mean a singular matrix: it is also returned when out is null and just the
// determinant is wanted. On failure out keeps its contents. The limit depends on scale: a uniform
// scale of 0.001 (determinant 1e-9) is inverted, one of 0.0001 (1e-12) is refused.
D3DXMATRIX* qk_InvertMatrixPrecise(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* in)
{
    if (!in || (!out && !determinant)) return nullptr;
    double det = 0.0;
    D3DXMATRIX r;
    const bool ok = AffineInverse(*in, &r, &det);
    if (determinant) *determinant = float(det);
    if (!ok || !out) return nullptr;
    *out = r;
    return out;
}

// Computes p^-1 * r * q^-1, the X that solves p * X * q = r for affine p and q. out is written
// last, so it may be one of the inputs, and it stays unchanged on failure.
bool qk_MultiplyByInverses(const D3DXMATRIX* p, const D3DXMATRIX* q, const D3DXMATRIX* r, D3DXMATRIX* out)
{
    if (!p || !q || !r || !out) return false;
    D3DXMATRIX pInv, qInv;
    double det = 0.0;
    if (!AffineInverse(*p, &pInv, &det) || !AffineInverse(*q, &qInv, &det)) return false;
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &pInv, r);
    D3DXMatrixMultiply(out, &m, &qInv);
    return true;
}

// Inverts the x, then y, then z order of qk_RotationFromEulerAngles; row scale is removed first.
D3DXVECTOR3 qk_EulerAnglesOf(const D3DXMATRIX& m)
{
    D3DXMATRIX r;
    qk_OrthonormalizeMatrix(&r, &m);
    const float z = std::atan2(r._12, r._11), sz = std::sin(z), cz = std::cos(z);
    // The second argument is the length of (r._11, r._12), never negative apart from rounding, so
    // y stays within a quarter turn either way. A pure y turn of 120 degrees comes back as y 60
    // with x and z at half turns: other angles, same rotation.
    const float y = -std::atan2(r._13, sz * r._12 + cz * r._11);
    // Undoing z first leaves the sine and cosine of x without dividing by the cosine of y, so x
    // stays defined when y is a quarter turn.
    const float x = std::atan2(sz * r._31 - cz * r._32, cz * r._22 - sz * r._21);
    return D3DXVECTOR3(x, y, z);
}

D3DXMATRIX qk_RotationFromEulerAngles(const D3DXVECTOR3& angles)
{
    D3DXMATRIX x, y, z, m;
    D3DXMatrixRotationX(&x, angles.x);
    D3DXMatrixRotationY(&y, angles.y);
    D3DXMatrixRotationZ(&z, angles.z);
    // This order must match qk_EulerAnglesOf, or angles read from a matrix would not rebuild it.
    D3DXMatrixMultiply(&m, &x, &y);
    return *D3DXMatrixMultiply(&m, &m, &z);
}
