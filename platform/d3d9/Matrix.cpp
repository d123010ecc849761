// Matrix.cpp - matrix products and inverses for transforms and uniforms (see Matrix.h).
#include "d3d9/Matrix.h"

#include <cmath>

namespace vn_d3d9
{
// Multiplies and inverts 4 x 4 matrices and derives normal matrices for row vectors, where v x (a
// x b) applies a first and b second. MatrixInvert and NormalMatrix both divide cofactors by the
// determinant, working in double and narrowing to float at the end. They treat a singular input
// differently: the first reports false, the second returns a matrix that flattens normals to zero.
// Nothing is shared between calls.
D3DMATRIX MatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

bool MatrixInvert(const D3DMATRIX& in, D3DMATRIX& out)
{
    // Cofactors in double, so that nearly singular view matrices keep their precision.
    double m[16], inv[16];
    // Flattens row by row, so m[6] is row 1, column 2. As the whole input is copied before out is
    // written, in and out may be the same matrix.
    for (int i = 0; i < 16; ++i)
        m[i] = in.m[i / 4][i % 4];
    // inv receives the cofactors already transposed: inv[4], at row 1, column 0, is the cofactor
    // of m[1], at row 0, column 1. Each group of four assignments therefore fills one column of
    // the inverse, and no transpose follows.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row, whose cofactors are inv[0], inv[4], inv[8] and inv[12]. For a
    // diagonal of 2, 2, 2, 1, inv[0] is 4 and det is 8, so the first output element is 4 / 8 =
    // 0.5.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero, an infinity or a NaN is refused. A nearly singular matrix still passes
    // and gives very large elements.
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 16; ++i)
        out.m[i / 4][i % 4] = float(inv[i] / det);
    return true;
}

// The normal matrix of a world-view matrix: the transposed inverse of its upper 3 x 3, stored so
// that the shader's column-vector product gives Direct3D's row-vector one.
D3DMATRIX NormalMatrix(const D3DMATRIX& wv)
{
    const auto& a = wv.m;
    // Widening one factor first makes the multiplication run in double, which holds the product of
    // two floats exactly.
    double c00 = double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1];
    double c01 = double(a[1][2]) * a[2][0] - double(a[1][0]) * a[2][2];
    double c02 = double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0];
    double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    D3DMATRIX n{};
    // The fourth row and column stay zero apart from this element, so a translation in the input
    // never reaches the normals.
    n._44 = 1.0f;
    // A scale of zero along an axis ends here, which avoids dividing by zero and filling the
    // matrix with infinities.
    if (det == 0.0) return n;
    // inverse(A) = adjugate / det; its transpose is the cofactor matrix / det.
    double cof[3][3] = {{c00, c01, c02},
                        {double(a[0][2]) * a[2][1] - double(a[0][1]) * a[2][2],
                         double(a[0][0]) * a[2][2] - double(a[0][2]) * a[2][0],
                         double(a[0][1]) * a[2][0] - double(a[0][0]) * a[2][1]},
                        {double(a[0][1]) * a[1][2] - double(a[0][2]) * a[1][1],
                         double(a[0][2]) * a[1][0] - double(a[0][0]) * a[1][2],
                         double(a[0][0]) * a[1][1] - double(a[0][1]) * a[1][0]}};
    // For a scale of 2 along x alone, det is 2, cof[0][0] is 1 and cof[1][1] is 2. The result is
    // 0.5 for x and 1 for y, which keeps normals perpendicular to the stretched surface. The
    // length changes, so unit normals need normalising afterwards.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            n.m[r][c] = float(cof[r][c] / det);
    return n;
}
} // namespace vn_d3d9
