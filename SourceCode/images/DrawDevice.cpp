// DrawDevice.cpp - canvas lines, rectangles and triangles on the back-buffer image, drawn with the
// device as pre-transformed coloured vertices around the scene manager's state hooks.
#include <cstring>

#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageDevice.h"

namespace
{
struct ScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
static_assert(sizeof(ScreenVertex) == 20, "position with reciprocal w and colour");
constexpr DWORD kScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

#define VN_DRAW_FAILED(hr) qk_ReportDXError((hr), "Draw", __LINE__)

// Draws the vertices (at most 4) as one primitive with depth testing off; blends by the colours'
// alpha when asked. The scene's render states are reset before and its depth mode restored after.
bool DrawScreen(D3DPRIMITIVETYPE type, UINT primitives, const ScreenVertex* v, int count, bool blend)
{
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    if (!device) return false;
    vn_ResetSceneRenderStates();
    // The scene keeps one buffer per shape family (made here on first use); without a scene the
    // draw makes its own.
    IDirect3DVertexBuffer9** kept = qk_SceneSeam().CanvasVertexBuffer(type == D3DPT_LINELIST ? 1 : 0);
    IDirect3DVertexBuffer9* vb = kept ? *kept : nullptr;
    VN_ComPtr<IDirect3DVertexBuffer9> made;
    HRESULT hr = D3D_OK;
    if (!vb)
    {
        hr = device->CreateVertexBuffer(4 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY, kScreenFVF,
                                        D3DPOOL_MANAGED, made.Out(), nullptr);
        vb = made.Get();
    }
    if (kept && !*kept && hr == D3D_OK) *kept = made.Detach();
    bool ok = !VN_DRAW_FAILED(hr);
    void* data = nullptr;
    if (ok && !VN_DRAW_FAILED(hr = vb->Lock(0, 0, &data, 0)))
    {
        memcpy(data, v, size_t(count) * sizeof(ScreenVertex));
        vb->Unlock();
    }
    else
        ok = false;
    ok = ok && !VN_DRAW_FAILED(device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    ok = ok && !VN_DRAW_FAILED(device->SetRenderState(D3DRS_LIGHTING, FALSE));
    // Screen shapes face either way (the rectangle's strip winds against the default culling).
    DWORD cull = D3DCULL_CCW;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    ok = ok && !VN_DRAW_FAILED(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    if (ok && blend)
    {
        ok = !VN_DRAW_FAILED(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)) &&
             !VN_DRAW_FAILED(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)) &&
             !VN_DRAW_FAILED(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    }
    ok = ok && !VN_DRAW_FAILED(device->SetFVF(kScreenFVF));
    ok = ok && !VN_DRAW_FAILED(device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex)));
    ok = ok && !VN_DRAW_FAILED(device->DrawPrimitive(type, 0, primitives));
    if (blend) device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, cull);
    device->SetStreamSource(0, nullptr, 0, 0);
    vn_RestoreSceneState();
    return ok;
}

D3DCOLOR Colour(int r, int g, int b, int a)
{
    return D3DCOLOR_ARGB(a & 255, r & 255, g & 255, b & 255);
}
} // namespace

bool vn_Canvas::BackBufferLine(int x1, int y1, int x2, int y2)
{
    const D3DCOLOR c = Colour(penR, penG, penB, penA);
    const ScreenVertex v[2] = {{float(x1), float(y1), 0, 1, c}, {float(x2), float(y2), 0, 1, c}};
    return DrawScreen(D3DPT_LINELIST, 1, v, 2, false);
}

bool vn_Canvas::BackBufferRect(int x1, int y1, int x2, int y2)
{
    const D3DCOLOR c = Colour(fillR, fillG, fillB, fillA);
    const float l = float(x1) - 0.5f, t = float(y1) - 0.5f, r = float(x2) + 0.5f, b = float(y2) + 0.5f;
    const ScreenVertex v[4] = {{r, t, 0, 1, c}, {l, t, 0, 1, c}, {r, b, 0, 1, c}, {l, b, 0, 1, c}};
    return DrawScreen(D3DPT_TRIANGLESTRIP, 2, v, 4, opacity != 100);
}

bool vn_Canvas::BackBufferTriangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    const D3DCOLOR c = Colour(fillR, fillG, fillB, fillA);
    const ScreenVertex v[3] = {
        {float(x1), float(y1), 0, 1, c}, {float(x2), float(y2), 0, 1, c}, {float(x3), float(y3), 0, 1, c}};
    return DrawScreen(D3DPT_TRIANGLELIST, 1, v, 3, opacity != 100);
}
