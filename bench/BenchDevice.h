// BenchDevice.h - what the device benchmarks share: the 640 x 480 device on the GL driver
// (headless), the identity and the projection that puts eye depth -5 at device depth 0.5, and the
// one-pixel read that ends a frame so that the GPU work is counted.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "d3d9/D3D9.h"

namespace vn_bench
{
struct MeshVertex // XYZ | NORMAL | TEX1
{
    float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kMeshFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// A grid of small triangles over -extent..extent of the view at eye depth -5 with tilted normals.
inline std::vector<MeshVertex> MakeMesh(int triangles, float extent = 0.9f)
{
    std::vector<MeshVertex> v;
    v.reserve(size_t(triangles) * 3);
    int side = int(std::ceil(std::sqrt(double(triangles))));
    float s = 2 * extent / float(side);
    for (int i = 0; i < triangles; ++i)
    {
        float x = -extent + 2 * extent * float(i % side) / float(side),
              y = -extent + 2 * extent * float(i / side) / float(side);
        float nx = 0.3f * std::sin(float(i)), ny = 0.3f * std::cos(float(i)), nz = 1.0f;
        float u = (x + 1) * 2, w = (y + 1) * 2;
        v.push_back({x, y, -5, nx, ny, nz, u, w});
        v.push_back({x, y + s, -5, nx, ny, nz, u, w + s});
        v.push_back({x + s, y, -5, nx, ny, nz, u + s, w});
    }
    return v;
}

inline D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Eye depth -5 lands at device depth 0.5; x and y pass through.
inline D3DMATRIX Projection()
{
    D3DMATRIX m = Identity();
    m._33 = -0.1f;
    return m;
}

// A device with an X8R8G8B8 back buffer and a D24S8 depth buffer; null when none can be made.
inline IDirect3DDevice9* CreateDevice(IDirect3D9*& d3d, UINT width, UINT height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return nullptr;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device)))
        return nullptr;
    return device;
}

// The lit state of the benchmarks' meshes: identity view, the projection above, no culling, a
// white directional light on a warm material over a little ambient light.
inline void SetLitState(IDirect3DDevice9* d)
{
    D3DMATRIX identity = Identity(), projection = Projection();
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_VIEW, &identity);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DMATERIAL9 material{};
    material.Diffuse = D3DCOLORVALUE{0.9f, 0.8f, 0.7f, 1};
    material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
    d->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    light.Direction = D3DVECTOR{0.2f, 0.3f, -1};
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
}

// Reads one pixel of the back buffer: the frame's GPU work has to be done first.
inline void FinishFrame(IDirect3DDevice9* device)
{
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    RECT one{0, 0, 1, 1};
    D3DLOCKED_RECT lr;
    if (SUCCEEDED(back->LockRect(&lr, &one, D3DLOCK_READONLY)))
    {
        benchmark::DoNotOptimize(*static_cast<volatile uint32_t*>(lr.pBits));
        back->UnlockRect();
    }
    back->Release();
}
} // namespace vn_bench
