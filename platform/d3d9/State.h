// State.h - the device's state record. Setting state only writes here; GL sees it at draw time.
#pragma once

#include <cstdint>
#include <map>

#include "d3d9/D3D9.h"
#include "d3d9/Resource.h"

namespace vn_d3d9
{
class Surface;
class TextureBase;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class VertexShader;

constexpr UINT kMaxStages = 8;    // fixed-function texture stages
constexpr UINT kMaxSamplers = 16; // pixel samplers
constexpr UINT kMaxStreams = 16;
constexpr UINT kMaxRenderTargets = 4;
constexpr UINT kMaxClipPlanes = 6;
constexpr UINT kMaxWorldMatrices = 256;
constexpr UINT kVertexShaderConstants = 256;
constexpr UINT kPixelShaderConstants = 32;

// What changed since the last draw, so that the draw path refreshes only that.
enum DirtyBits : uint32_t
{
    kDirtyTransforms = 1u << 0,
    kDirtyViewport = 1u << 1,
    kDirtyRenderStates = 1u << 2,
    kDirtyStages = 1u << 3,
    kDirtySamplers = 1u << 4,
    kDirtyTextures = 1u << 5,
    kDirtyTargets = 1u << 6,
    kDirtyVertexInput = 1u << 7,
    kDirtyLights = 1u << 8,
    kDirtyShaders = 1u << 9,
    kDirtyAll = 0xFFFFFFFFu,
};

struct StreamSource
{
    Binding<VertexBuffer> buffer;
    UINT offset = 0;
    UINT stride = 0;
};

struct DeviceState
{
    DWORD renderStates[VN_D3DRS_COUNT] = {};
    DWORD stageStates[kMaxStages][VN_D3DTSS_COUNT] = {};
    DWORD samplerStates[kMaxSamplers][VN_D3DSAMP_COUNT] = {};

    D3DMATRIX view{};
    D3DMATRIX projection{};
    D3DMATRIX textureMatrices[kMaxStages]{};
    D3DMATRIX world[kMaxWorldMatrices]{};

    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    D3DMATERIAL9 material{};
    std::map<DWORD, D3DLIGHT9> lights;
    std::map<DWORD, bool> lightEnabled;
    float clipPlanes[kMaxClipPlanes][4] = {};

    Binding<TextureBase> textures[kMaxSamplers];
    Binding<Surface> renderTargets[kMaxRenderTargets];
    Binding<Surface> depthStencil;

    Binding<VertexDeclaration> declaration;
    DWORD fvf = 0;
    StreamSource streams[kMaxStreams];
    Binding<IndexBuffer> indices;
    Binding<VertexShader> vertexShader; // null: the fixed-function vertex side

    float vertexConstants[kVertexShaderConstants][4] = {};
    float pixelConstants[kPixelShaderConstants][4] = {};
    BOOL softwareVertexProcessing = FALSE;

    uint32_t dirty = kDirtyAll;
};

// Direct3D's documented defaults (not GL's), for creation and Reset. autoDepth: whether the device
// has an automatic depth-stencil buffer (it sets the default of D3DRS_ZENABLE).
void SetDefaultStates(DeviceState& state, bool autoDepth);
} // namespace vn_d3d9
