// Matrix.h - the matrix arithmetic of the device's transforms and uniforms, on Direct3D's row
// vectors.
#pragma once

#include "d3d9/D3D9.h"

namespace vn_d3d9
{
// Row-vector products as Direct3D writes them: a x b.
D3DMATRIX MatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b);
// General inverse; false (out unchanged) for a singular matrix.
bool MatrixInvert(const D3DMATRIX& in, D3DMATRIX& out);
// The normal matrix of a world-view matrix: the transposed inverse of its upper 3 x 3 (zero but
// for _44 when singular).
D3DMATRIX NormalMatrix(const D3DMATRIX& worldView);
} // namespace vn_d3d9
