// State.h - the device's state record. Setting state only writes here; GL sees it at draw time.
#pragma once

#include <cstdint>
#include <cstring>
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
    kDirtyWorld = 1u << 0, // world matrices
    kDirtyViewport = 1u << 1,
    kDirtyRenderStates = 1u << 2,
    kDirtyStages = 1u << 3,
    kDirtySamplers = 1u << 4,
    kDirtyTextures = 1u << 5,
    kDirtyTargets = 1u << 6,
    kDirtyVertexInput = 1u << 7,
    kDirtyLights = 1u << 8, // lights and the material
    kDirtyShaders = 1u << 9,
    kDirtyView = 1u << 10,
    kDirtyProjection = 1u << 11,
    kDirtyTextureTransforms = 1u << 12,
    kDirtyClipPlanes = 1u << 13,
    kDirtyRenderValues = 1u << 14, // a render state that a program reads as a number (fog colour...)
    kDirtyTransforms = kDirtyWorld | kDirtyView | kDirtyProjection | kDirtyTextureTransforms,
    kDirtyAll = 0xFFFFFFFFu,
};

// The dirty bit of a transform state (world, view, projection, texture matrices).
inline uint32_t TransformDirtyBit(D3DTRANSFORMSTATETYPE type)
{
    if (type == D3DTS_VIEW) return kDirtyView;
    if (type == D3DTS_PROJECTION) return kDirtyProjection;
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7) return kDirtyTextureTransforms;
    return kDirtyWorld;
}

// Whether the fixed-function programs read a render state as a uniform value (it then changes no
// program text, only numbers).
bool IsRenderValueState(D3DRENDERSTATETYPE state);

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

// A state that holds a float in its DWORD (fog start, point size, depth bias).
inline float FloatBits(DWORD bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// A D3DCOLOR (A8R8G8B8) as red, green, blue, alpha in 0..1.
inline void ColourToFloats(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// Direct3D's documented defaults (not GL's), for creation and Reset. autoDepth: whether the device
// has an automatic depth-stencil buffer (it sets the default of D3DRS_ZENABLE).
void SetDefaultStates(DeviceState& state, bool autoDepth);
} // namespace vn_d3d9
