// RenderStates.cpp - the device states every drawing relies on: the world transform, the reset
// after a draw, the per-view render and fog states and the depth-buffer switch.
//
// Failures are reported with the manager's source name and the line of the state they concern,
// so a log line points at the one state the device refused.
#include <cstring>

#include "d3d9/D3D9Caps.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Bytes.h"

namespace
{
// Sends Direct3D 9 fixed-function state to the device held by the scene player, which is fetched
// again on each use. The four CSceneMgr methods return early without a device, so they can be
// called before one exists. ApplyViewRenderStates copies a view's settings to the device and hands
// the depth mode to SetDeviceZEnable. ResetRenderStates relies on stagesInUse to know which
// texture stages to clear, then sets it to zero.
IDirect3DDevice9* Device()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

bool PlayerFlag(const char* name)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.DeviceFlag(name);
}

// Sets one render state; a failure is reported under the given line. True when it took.
bool SetState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value, int line)
{
    return !qk_ReportDXError(device->SetRenderState(state, value), "SceneMgr", line);
}
} // namespace

// Returns false only when there is no device. A transform the device refuses is reported, yet the
// matrix is still recorded in the manager and in the view.
bool CSceneMgr::SetWorldTransform(const D3DXMATRIX& world)
{
    IDirect3DDevice9* device = Device();
    if (!device) return false;
    m_worldMatrix = world;
    qk_ReportDXError(device->SetTransform(D3DTS_WORLD, &world), "SceneMgr", 3913);
    View(-1).lastWorld = world;
    return true;
}

void CSceneMgr::ResetRenderStates()
{
    IDirect3DDevice9* device = Device();
    if (!device) return;
    qk_ReportDXError(device->SetVertexShader(nullptr), "SceneMgr", 74);
    SetState(device, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, 76);
    // m_currentMaterial changes together with the device's material, so the manager's record
    // follows what was sent. Without a default material both stay as they were.
    if (defaultMaterial)
    {
        qk_ReportDXError(device->SetMaterial(&defaultMaterial->deviceMaterial), "SceneMgr", 78);
        m_currentMaterial = defaultMaterial;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Only the stages the last material set are reset; the others are still as the fixed states
    // left them.
    for (int i = 0; i < stagesInUse && i < 8; ++i)
    {
        const DWORD stage = DWORD(i);
        qk_ReportDXError(device->SetTexture(stage, nullptr), "SceneMgr", 87);
        qk_ReportDXError(device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE), "SceneMgr", 88);
        qk_ReportDXError(device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE), "SceneMgr", 89);
        qk_ReportDXError(device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE), "SceneMgr",
                         90);
        qk_ReportDXError(device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE), "SceneMgr",
                         91);
        qk_ReportDXError(device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT), "SceneMgr", 94);
        qk_ReportDXError(device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT), "SceneMgr", 95);
        qk_ReportDXError(device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE), "SceneMgr", 96);
        qk_ReportDXError(device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0), "SceneMgr", 103);
        device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &identity);
        qk_ReportDXError(device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE),
                         "SceneMgr", 115);
    }
    // With the count at zero, another reset before stages are used again skips the loop and sets
    // only the states outside it.
    stagesInUse = 0;
    SetState(device, D3DRS_ALPHATESTENABLE, FALSE, 120);
    SetState(device, D3DRS_ALPHABLENDENABLE, FALSE, 123);
}

// Stops at the first state SetState reports as refused and returns false; the states sent before
// it stay in force.
bool CSceneMgr::ApplyViewRenderStates(int view)
{
    IDirect3DDevice9* device = Device();
    if (!device) return false;
    const vn_View& v = View(view);
    vn_ScenePlayer& player = qk_ScenePlayer();
    const bool antialias = player.AntialiasMode() != 0;
    if (!SetState(device, D3DRS_MULTISAMPLEANTIALIAS, antialias, 2253)) return false;
    if (!SetState(device, D3DRS_FILLMODE, DWORD(v.FillMode), 2255)) return false;
    if (!SetState(device, D3DRS_SHADEMODE, DWORD(v.ShadeMode), 2256)) return false;
    const bool solid = v.FillMode == D3DFILL_SOLID;
    // Lighting applies to solid fill only: a wireframe view with Lighting 1 still gets FALSE,
    // reported under 2260 instead of 2258.
    if (!SetState(device, D3DRS_LIGHTING, solid ? DWORD(v.Lighting != 0) : FALSE, solid ? 2258 : 2260))
        return false;
    if (!SetState(device, D3DRS_AMBIENT, v.AmbientColor, 2262)) return false;
    if (!SetState(device, D3DRS_SPECULARENABLE, v.SpecHighlights != 0, 2263)) return false;
    if (!SetState(device, D3DRS_LOCALVIEWER, v.CamSpecHighlights != 0, 2264)) return false;
    if (!SetState(device, D3DRS_DITHERENABLE, v.Dithering != 0, 2265)) return false;
    // This call returns nothing, so a refused depth mode is reported but does not stop the fog
    // setup below.
    SetDeviceZEnable(v.ZBufferMode);

    const bool pixelFog = PlayerFlag("PixelFog");
    if (!pixelFog && !PlayerFlag("VertexFog")) return SetState(device, D3DRS_FOGENABLE, FALSE, 2271);
    if (!SetState(device, D3DRS_FOGENABLE, v.FogEnabled != 0, 2274)) return false;
    // With fog disabled the remaining fog states have no effect, so they keep their earlier
    // values.
    if (!v.FogEnabled) return true;
    if (!SetState(device, D3DRS_FOGCOLOR, v.FogColor, 2279)) return false;
    // Table fog needs both FogType 1 and the PixelFog flag; any other mix uses vertex fog. Each
    // branch sets the other's mode to D3DFOG_NONE, so a formula left by an earlier view cannot
    // stay active.
    const bool tableFog = v.FogType == 1 && pixelFog;
    if (tableFog)
    {
        if (!SetState(device, D3DRS_FOGTABLEMODE, DWORD(v.FogFormula), 2283)) return false;
        if (!SetState(device, D3DRS_FOGVERTEXMODE, D3DFOG_NONE, 2284)) return false;
        if (!SetState(device, D3DRS_RANGEFOGENABLE, FALSE, 2285)) return false;
    }
    else
    {
        if (!SetState(device, D3DRS_FOGTABLEMODE, D3DFOG_NONE, 2287)) return false;
        if (!SetState(device, D3DRS_FOGVERTEXMODE, DWORD(v.FogFormula), 2288)) return false;
        const bool range = PlayerFlag("RangeFog");
        if (!SetState(device, D3DRS_RANGEFOGENABLE, range ? DWORD(v.FogRangeBased != 0) : FALSE,
                      range ? 2290 : 2292))
            return false;
    }
    // Only linear fog uses start and end distances; the exponential formulas use density.
    // SetRenderState takes a DWORD, so the float travels as its bit pattern: 0.5 is sent as
    // 0x3F000000.
    if (v.FogFormula != D3DFOG_LINEAR)
        return SetState(device, D3DRS_FOGDENSITY, pl_FloatBits(v.FogDens), 2322);

    // Zeroed first, so if the query fails the W fog bit reads as absent.
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    const bool wFog = (caps.RasterCaps & D3DPRASTERCAPS_WFOG) != 0;
    float start = v.FogStart, end = v.FogEnd;
    if (wFog && ((v.FogType == 0 && !v.FogRangeBased) || v.FogType == 1))
    {
        start = -start;
        end = -end;
    }
    if (!wFog && v.FogType == 1 && pixelFog)
    {
        // Table fog without W works on depth 0..1: the distances become fractions of the range.
        const float range = v.MaxZPlane - v.MinZPlane;
        // Equal planes would divide by zero, so the distances are then sent unscaled.
        if (range != 0.0f)
        {
            // With planes at 10 and 110, a start of 35 becomes 0.25 and an end of 85 becomes 0.75.
            start = (start - v.MinZPlane) / range;
            end = (end - v.MinZPlane) / range;
        }
        if (!SetState(device, D3DRS_FOGSTART, pl_FloatBits(start), 2313)) return false;
        return SetState(device, D3DRS_FOGEND, pl_FloatBits(end), 2313);
    }
    if (!SetState(device, D3DRS_FOGSTART, pl_FloatBits(start), 2317)) return false;
    return SetState(device, D3DRS_FOGEND, pl_FloatBits(end), 2318);
}

// W buffering is kept only if the player has both the WBuffer and StencilBuffer flags and View(-1)
// is in perspective; otherwise D3DZB_USEW becomes D3DZB_TRUE. Other modes pass through unchanged.
void CSceneMgr::SetDeviceZEnable(int mode)
{
    IDirect3DDevice9* device = Device();
    if (!device) return;
    DWORD value = DWORD(mode);
    if (mode == D3DZB_USEW && !(PlayerFlag("WBuffer") && PlayerFlag("StencilBuffer") && View(-1).Perspective))
        value = D3DZB_TRUE;
    qk_ReportDXError(device->SetRenderState(D3DRS_ZENABLE, value), "SceneMgr", 3446);
}
