// GeometryDraw.cpp - debug drawing of world-space line strips with the player's device. Nothing
// in the system calls these; they are for the developer looking at a shape.
#include "foundation/Geometry.h"

#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "d3d9/D3D9.h"

namespace
{
struct DebugVertex // position and diffuse colour (FVF 0x42)
{
    float x, y, z;
    D3DCOLOR colour;
};
static_assert(sizeof(DebugVertex) == 16);
constexpr DWORD kDebugFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

#define VN_GEOMETRY_FAILED(hr) qk_ReportDXError((hr), "Geometry", __LINE__)

// Draws the points as one line strip; shape selects the scene's buffer (0 line, 1 quad, 2 triangle).
bool DrawStrip(int shape, const D3DXVECTOR3* const* points, int count, D3DCOLOR colour)
{
    const vn_AppContext& app = qk_App();
    IDirect3DDevice9* device = app.deviceFacts.device;
    vn_SceneSeam& scene = qk_SceneSeam();
    if (!device) return false;
    for (int i = 0; i < count; ++i)
        if (!points[i]) return false;
    // The scene keeps the buffer; without one (no scene) nothing is drawn and no state changes.
    IDirect3DVertexBuffer9** slot = scene.DebugVertexBuffer(shape);
    if (!slot) return false;

    const D3DXMATRIX kept = scene.GetWorldMatrix();
    D3DXMATRIX identity;
    scene.SetWorldTransform(*D3DXMatrixIdentity(&identity));
    scene.ResetRenderStates(nullptr);
    HRESULT hr = device->SetRenderState(D3DRS_LIGHTING, FALSE);
    if (VN_GEOMETRY_FAILED(hr)) return false;

    // Closed outlines come back to their first point.
    const int vertices = count == 2 ? 2 : count + 1;
    const UINT length = UINT(vertices * sizeof(DebugVertex));
    if (!*slot)
    {
        hr =
            device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, kDebugFVF, D3DPOOL_MANAGED, slot, nullptr);
        if (VN_GEOMETRY_FAILED(hr)) return false;
    }
    void* data = nullptr;
    hr = (*slot)->Lock(0, length, &data, 0);
    if (VN_GEOMETRY_FAILED(hr)) return false;
    DebugVertex v[5];
    for (int i = 0; i < vertices; ++i)
    {
        const D3DXVECTOR3& p = *points[i % count];
        v[i] = {p.x, p.y, p.z, colour};
    }
    std::memcpy(data, v, length);
    hr = (*slot)->Unlock();
    if (VN_GEOMETRY_FAILED(hr)) return false;

    hr = device->SetFVF(kDebugFVF);
    if (VN_GEOMETRY_FAILED(hr)) return false;
    hr = device->SetStreamSource(0, *slot, 0, sizeof(DebugVertex));
    if (VN_GEOMETRY_FAILED(hr)) return false;
    hr = device->DrawPrimitive(D3DPT_LINESTRIP, 0, UINT(vertices - 1));
    if (VN_GEOMETRY_FAILED(hr)) return false;

    hr = device->SetRenderState(D3DRS_LIGHTING, scene.ViewLighting() ? TRUE : FALSE);
    if (VN_GEOMETRY_FAILED(hr)) return false;
    scene.SetWorldTransform(kept);
    return true;
}
} // namespace

bool qk_DebugDrawLine(const D3DXVECTOR3* a, const D3DXVECTOR3* b, D3DCOLOR colour)
{
    const D3DXVECTOR3* points[] = {a, b};
    return DrawStrip(0, points, 2, colour);
}

bool qk_DebugDrawQuad(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c, const D3DXVECTOR3* d,
                      D3DCOLOR colour)
{
    const D3DXVECTOR3* points[] = {a, b, c, d};
    return DrawStrip(1, points, 4, colour);
}

bool qk_DebugDrawTriangle(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c, D3DCOLOR colour)
{
    const D3DXVECTOR3* points[] = {a, b, c};
    return DrawStrip(2, points, 3, colour);
}
