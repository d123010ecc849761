// MeshNormals.cpp - D3DXComputeNormals: each vertex's normal from the faces that use it.
#include <cmath>
#include <cstring>

#include "d3dx9/D3DX9Math.h"
#include "d3dx9/MeshInternal.h"

namespace
{
float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The faces' unit normals summed at their corners; used marks every corner of a valid face.
template <class Index>
void SumFaceNormals(const vn_d3dx9::MeshArrays& arrays, const Index* indices, D3DXVECTOR3* sum, uint8_t* used)
{
    const uint32_t vertices = arrays.vertexCount;
    const uint8_t* positions = arrays.vertices + size_t(arrays.positionOffset);
    const size_t stride = arrays.stride;
    for (uint32_t f = 0; f < arrays.faceCount; ++f)
    {
        const uint32_t corner[3] = {indices[3 * size_t(f)], indices[3 * size_t(f) + 1],
                                    indices[3 * size_t(f) + 2]};
        if (corner[0] >= vertices || corner[1] >= vertices || corner[2] >= vertices) continue;
        D3DXVECTOR3 p[3];
        for (int k = 0; k < 3; ++k)
            std::memcpy(&p[k], positions + size_t(corner[k]) * stride, 12);
        D3DXVECTOR3 e1 = p[1] - p[0], e2 = p[2] - p[0], n;
        D3DXVec3Cross(&n, &e1, &e2);
        const float length = Length(n);
        for (uint32_t v : corner)
            used[v] = 1;
        if (!(length > 0.0f) || !std::isfinite(length)) continue;
        n /= length;
        for (uint32_t v : corner)
            sum[v] += n;
    }
}
} // namespace

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*)
{
    vn_d3dx9::MeshArrays arrays;
    if (!vn_d3dx9::OpenMesh(mesh, arrays) || arrays.normalOffset < 0) return D3DERR_INVALIDCALL;
    const uint32_t vertices = arrays.vertexCount;
    std::vector<D3DXVECTOR3> sum(vertices, D3DXVECTOR3(0, 0, 0));
    std::vector<uint8_t> used(vertices, 0);
    if (arrays.wide)
        SumFaceNormals(arrays, static_cast<const uint32_t*>(arrays.indices), sum.data(), used.data());
    else
        SumFaceNormals(arrays, static_cast<const uint16_t*>(arrays.indices), sum.data(), used.data());
    uint8_t* normals = arrays.vertices + size_t(arrays.normalOffset);
    for (uint32_t v = 0; v < vertices; ++v)
    {
        if (!used[v]) continue;
        D3DXVECTOR3 n = sum[v];
        const float length = Length(n);
        n = length > 0.0f ? n / length : D3DXVECTOR3(0, 0, 0);
        std::memcpy(normals + size_t(v) * arrays.stride, &n, 12);
    }
    return D3D_OK;
}
