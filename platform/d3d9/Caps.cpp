// Caps.cpp - the capabilities this device reports: one deliberate table, the same for the hardware
// (GL driver) and the reference (software GL) device types. Sizes come from the GL driver, capped
// to what the system's Direct3D 9 code expects; the rest is what our pipeline implements.
//
//   textures         2D, cube and volume maps, mip maps of each; any size (POW2 only with the
//                    VANTREL_D3D9_POW2ONLY option); largest edge min(GL, 8192), volumes min(GL, 2048)
//   shaders          vertex shader 2.0, pixel shader 2.0
//   raster           z test, dither, mip LOD bias, anisotropy, scissor, depth bias; fog: vertex,
//                    table, range, w and z fog. No w-buffer (GL has none): callers fall back to z.
//   stencil          every operation, two-sided
//   stages           8 texture stages, 8 simultaneous textures, every texture operation 1..26
//   vertex blending  4 blend matrices, no indexed blending; 8 lights; 6 user clip planes
//   limits           0xFFFFF primitives and 0xFFFFFF as largest index per draw; 16 streams,
//                    stride 255; one render target at a time
//   adapter group    every display in one group mastered by adapter 0
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "d3d9/D3D9Layer.h"
#include "d3d9/Direct3D9.h"
#include "d3d9/GLContext.h"

namespace vn_d3d9
{
void FillCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps)
{
    const GLProbe& probe = ProbeGL();
    const pl_D3D9Options options = pl_D3D9GetOptions();
    memset(&caps, 0, sizeof caps);

    caps.DeviceType = type;
    caps.AdapterOrdinal = adapter;
    caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
    caps.Caps3 =
        D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD | D3DCAPS3_COPY_TO_VIDMEM | D3DCAPS3_COPY_TO_SYSTEMMEM;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY |
                   D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                   D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                   D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                             D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CLIPTLVERTS |
                             D3DPMISCCAPS_TSSARGTEMP | D3DPMISCCAPS_BLENDOP |
                             D3DPMISCCAPS_SEPARATEALPHABLEND | D3DPMISCCAPS_FOGANDSPECULARALPHA;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                      D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE |
                      D3DPRASTERCAPS_ANISOTROPY | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG |
                      D3DPRASTERCAPS_COLORPERSPECTIVE | D3DPRASTERCAPS_SCISSORTEST |
                      D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS |
                      D3DPRASTERCAPS_MULTISAMPLE_TOGGLE;
    caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;        // NEVER .. ALWAYS
    caps.SrcBlendCaps = caps.DestBlendCaps = 0x3FFF; // ZERO .. BLENDFACTOR
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                     D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                       D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE | D3DPTEXTURECAPS_PROJECTED |
                       D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP |
                       D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    if (options.pow2Only)
        caps.TextureCaps |=
            D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2 | D3DPTEXTURECAPS_VOLUMEMAP_POW2;
    DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                    D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    if (probe.maxAnisotropy > 1) filters |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.TextureFilterCaps = caps.CubeTextureFilterCaps = caps.VolumeTextureFilterCaps = filters;
    caps.TextureAddressCaps = caps.VolumeTextureAddressCaps =
        D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
        D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    caps.LineCaps =
        D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;

    DWORD largest = DWORD(std::min(std::max(probe.maxTextureSize, 1), 8192));
    if (options.maxTextureSize) largest = std::min<DWORD>(largest, options.maxTextureSize);
    caps.MaxTextureWidth = caps.MaxTextureHeight = largest;
    caps.MaxVolumeExtent =
        std::min<DWORD>(largest, DWORD(std::min(std::max(probe.max3DTextureSize, 1), 2048)));
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = largest;
    caps.MaxAnisotropy = DWORD(std::clamp(probe.maxAnisotropy, 1, 16));
    caps.MaxVertexW = 1e10f;
    caps.GuardBandLeft = caps.GuardBandTop = -32768.0f;
    caps.GuardBandRight = caps.GuardBandBottom = 32767.0f;
    caps.ExtentsAdjust = 0.0f;
    caps.StencilCaps = 0x1FF; // every operation, two-sided
    caps.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    caps.TextureOpCaps = 0x03FFFFFF; // DISABLE .. LERP
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                                D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                                D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_TEXGEN_SPHEREMAP;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 6;
    caps.MaxVertexBlendMatrices = 4;
    caps.MaxVertexBlendMatrixIndex = 0;
    caps.MaxPointSize = 64.0f;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 255;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps.PixelShader1xMaxValue = 8.0f;
    caps.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
    // Every display is served by the one GL driver: adapter 0 masters a group of them all.
    const int adapters = SDL_GetNumVideoDisplays();
    caps.MasterAdapterOrdinal = 0;
    caps.AdapterOrdinalInGroup = adapter;
    caps.NumberOfAdaptersInGroup = adapter == 0 ? UINT(std::max(adapters, 1)) : 0;
    caps.DeclTypes = 0x3FF;
    caps.NumSimultaneousRTs = 1;
    caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                 D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.VS20Caps = D3DVSHADERCAPS2_0{0, 0, 12, 1};
    caps.PS20Caps = D3DPSHADERCAPS2_0{0, 0, 12, 0, 96};
    caps.MaxVShaderInstructionsExecuted = 65535;
    caps.MaxPShaderInstructionsExecuted = 96;
}
} // namespace vn_d3d9
