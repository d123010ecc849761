// MatrixExpect.h - GoogleTest expectations on vectors and matrices of the D3DX layer, and the
// point a matrix carries a point to.
#pragma once

#include <gtest/gtest.h>

#include "d3dx9/D3DX9Math.h"

namespace testmath
{
inline void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

inline void ExpectMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b, float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&a._11)[i], (&b._11)[i], tol) << "element " << i;
}

inline D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}
} // namespace testmath
