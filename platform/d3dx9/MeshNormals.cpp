// MeshNormals.cpp - D3DXComputeNormals: each vertex's normal from the faces that use it.
#include <cmath>

#include "d3dx9/D3DX9Math.h"
#include "d3dx9/MeshInternal.h"

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*)
{
    vn_d3dx9::MeshArrays arrays;
    if (!vn_d3dx9::OpenMesh(mesh, arrays) || arrays.normalOffset < 0) return D3DERR_INVALIDCALL;
    const uint32_t vertices = arrays.vertexCount;
    std::vector<D3DXVECTOR3> sum(vertices, D3DXVECTOR3(0, 0, 0));
    std::vector<uint8_t> used(vertices, 0);
    for (uint32_t f = 0; f < arrays.faceCount; ++f)
    {
        uint32_t corner[3];
        D3DXVECTOR3 p[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k)
        {
            corner[k] = arrays.Index(3 * size_t(f) + k);
            if (corner[k] >= vertices)
            {
                valid = false;
                break;
            }
            arrays.Position(corner[k], &p[k].x);
        }
        if (!valid) continue;
        D3DXVECTOR3 e1 = p[1] - p[0], e2 = p[2] - p[0], n;
        D3DXVec3Cross(&n, &e1, &e2);
        const float length = D3DXVec3Length(&n);
        for (uint32_t v : corner)
            used[v] = 1;
        if (!(length > 0.0f) || !std::isfinite(length)) continue;
        n /= length;
        for (uint32_t v : corner)
            sum[v] += n;
    }
    for (uint32_t v = 0; v < vertices; ++v)
    {
        if (!used[v]) continue;
        D3DXVECTOR3 n = sum[v];
        const float length = D3DXVec3Length(&n);
        n = length > 0.0f ? n / length : D3DXVECTOR3(0, 0, 0);
        std::memcpy(arrays.vertices + size_t(v) * arrays.stride + size_t(arrays.normalOffset), &n, 12);
    }
    return D3D_OK;
}
