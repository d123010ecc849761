// MeshNormals.cpp - D3DXComputeNormals: each vertex's normal from the faces that use it.
#include <cmath>
#include <cstring>

#include "d3dx9/D3DX9Math.h"
#include "d3dx9/MeshInternal.h"

namespace
{
float Load(const uint8_t* at, int k)
{
    float value;
    std::memcpy(&value, at + 4 * k, 4);
    return value;
}

// The faces' unit normals summed at their corners; used marks every corner of a valid face.
// Coordinates are read one float at a time into registers (a copy of the 12 bytes into a stack
// vector would be read back at other offsets than it was written, which stalls each face).
template <class Index>
void SumFaceNormals(const vn_d3dx9::MeshArrays& arrays, const Index* indices, float* sum, uint8_t* used)
{
    const uint32_t vertices = arrays.vertexCount, faces = arrays.faceCount;
    const uint8_t* positions = arrays.vertices + size_t(arrays.positionOffset);
    const size_t stride = arrays.stride;
    for (uint32_t f = 0; f < faces; ++f)
    {
        const uint32_t i0 = indices[3 * size_t(f)], i1 = indices[3 * size_t(f) + 1],
                       i2 = indices[3 * size_t(f) + 2];
        if (i0 >= vertices || i1 >= vertices || i2 >= vertices) continue;
        const uint8_t *a = positions + size_t(i0) * stride, *b = positions + size_t(i1) * stride,
                      *c = positions + size_t(i2) * stride;
        const float ax = Load(a, 0), ay = Load(a, 1), az = Load(a, 2);
        const float e1x = Load(b, 0) - ax, e1y = Load(b, 1) - ay, e1z = Load(b, 2) - az;
        const float e2x = Load(c, 0) - ax, e2y = Load(c, 1) - ay, e2z = Load(c, 2) - az;
        // D3DXVec3Cross's order of operations.
        float nx = e1y * e2z - e1z * e2y, ny = e1z * e2x - e1x * e2z, nz = e1x * e2y - e1y * e2x;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        used[i0] = used[i1] = used[i2] = 1;
        if (!(length > 0.0f) || !std::isfinite(length)) continue;
        const float inverse = 1.0f / length; // as D3DXVECTOR3's division does
        nx *= inverse;
        ny *= inverse;
        nz *= inverse;
        for (const uint32_t v : {i0, i1, i2})
        {
            sum[3 * size_t(v)] += nx;
            sum[3 * size_t(v) + 1] += ny;
            sum[3 * size_t(v) + 2] += nz;
        }
    }
}
} // namespace

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*)
{
    vn_d3dx9::MeshArrays arrays;
    if (!vn_d3dx9::OpenMesh(mesh, arrays) || arrays.normalOffset < 0) return D3DERR_INVALIDCALL;
    const uint32_t vertices = arrays.vertexCount;
    std::vector<float> sum(3 * size_t(vertices), 0.0f);
    std::vector<uint8_t> used(vertices, 0);
    if (arrays.wide)
        SumFaceNormals(arrays, static_cast<const uint32_t*>(arrays.indices), sum.data(), used.data());
    else
        SumFaceNormals(arrays, static_cast<const uint16_t*>(arrays.indices), sum.data(), used.data());
    uint8_t* normals = arrays.vertices + size_t(arrays.normalOffset);
    for (uint32_t v = 0; v < vertices; ++v)
    {
        if (!used[v]) continue;
        float n[3] = {sum[3 * size_t(v)], sum[3 * size_t(v) + 1], sum[3 * size_t(v) + 2]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
        uint8_t* at = normals + size_t(v) * arrays.stride;
        for (int k = 0; k < 3; ++k)
        {
            const float value = length > 0.0f ? n[k] * inverse : 0.0f;
            std::memcpy(at + 4 * k, &value, 4);
        }
    }
    return D3D_OK;
}
