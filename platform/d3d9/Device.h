// Device.h - the render device: Direct3D 9 semantics over an OpenGL 4.5 core context.
//
// State calls write the CPU record of State.h. GL is reached only by Clear, the draws, Present and
// read-backs, by the thread that holds the device's GL context: the scene owner between
// BeginScene and EndScene, or, outside a scene, the calling thread for the length of one call
// (other threads wait). The context is unbound when released, so any thread may take it next.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "d3d9/Buffer.h"
#include "d3d9/GLContext.h"
#include "d3d9/Pipeline.h"
#include "d3d9/RasterState.h"
#include "d3d9/State.h"

namespace vn_d3d9
{
class Direct3D9;
class SwapChain;
class Surface;
class TextureBase;

// One draw as an entry point describes it to the draw path.
struct DrawRequest
{
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    bool indexed = false;
    // Vertices (and indices) from the caller's memory; null: the bound streams (and index buffer).
    const void* userVertices = nullptr;
    UINT userStride = 0;
    UINT userVertexCount = 0; // vertices copied from userVertices
    const void* userIndices = nullptr;
    D3DFORMAT userIndexFormat = D3DFMT_UNKNOWN;
    INT baseVertex = 0;   // added to every index
    UINT startVertex = 0; // first vertex of a draw without indices
    UINT startIndex = 0;  // first index of a draw from the bound index buffer
    // The vertices of the bound streams the draw reads, checked against the buffers' lengths.
    UINT firstVertex = 0, vertexCount = 0;
};

class Device final : public VN_Counted<IDirect3DDevice9>
{
public:
    static HRESULT Create(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                          DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice9** out);

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** direct3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* presentation,
                                      IDirect3DSwapChain9** swapChain) override;
    HRESULT GetSwapChain(UINT swapChain, IDirect3DSwapChain9** out) override;
    UINT GetNumberOfSwapChains() override { return UINT(m_swapChains.size()); }
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentation) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const VN_RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                HANDLE* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                          const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* dest) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT ValidateDevice(DWORD* passes) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override { return m_state.softwareVertexProcessing; }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** decl) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** decl) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT vector4fCount) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT vector4fCount) override;

    // ---- Layer side ------------------------------------------------------------------------
    const D3DCAPS9& Caps() const { return m_caps; }
    const DeviceState& State() const { return m_state; }
    void SimulateLoss(unsigned lostCalls);
    // Draw calls that reached GL since the device was made (a test hook).
    uint64_t DrawCalls() const { return m_drawCalls; }

    // Holds the GL context on this thread for a scope (waits while another thread holds it).
    class GLScope
    {
    public:
        explicit GLScope(Device& device);
        ~GLScope();
        GLScope(const GLScope&) = delete;
        GLScope& operator=(const GLScope&) = delete;
        bool Ok() const { return m_ok; }

    private:
        Device& m_device;
        bool m_ok;
    };

    // GL names whose owner died; deleted by the next holder of the context.
    void DeferDelete(GLenum kind, GLuint name);
    // Forget framebuffers that use a GL name (it is being deleted or replaced).
    void ForgetFramebuffers(GLuint name);
    // Texture memory bookkeeping for GetAvailableTextureMem.
    void CountTextureBytes(int64_t delta) { m_textureBytes += delta; }

    // Binds a framebuffer drawing into colour and depth (either may be null); the caller holds GL.
    GLuint BindFramebuffer(GLenum target, Surface* colour, Surface* depth);
    // Reads a GL surface into CPU bytes of its own format (rows top first).
    bool ReadSurface(Surface& surface, const RECT& rect, uint8_t* dest, UINT destPitch);
    // Writes CPU bytes of the surface's format into a GL surface.
    bool WriteSurface(Surface& surface, const RECT& rect, const uint8_t* source, UINT sourcePitch);
    // Makes the device's context current again on the holding thread (SDL may have replaced it).
    void MakeContextCurrent() { m_gl->MakeCurrent(); }
    // Marks the GL state the device caches as unknown.
    void InvalidateGLState();
    // How many times each raster group (RasterState.h) went to GL, for tests and statistics.
    uint64_t RasterGroupsSent(RasterGroup group) const { return m_rasterGroupsSent[group]; }
    // Draws use this program (an effect pass) in place of the fixed-function one; null restores it.
    void SetProgramOverride(Pipeline* pipeline)
    {
        if (!pipeline && m_programOverride) m_overrideEnded = true;
        m_programOverride = pipeline;
    }

private:
    Device(Direct3D9* d3d, const D3DDEVICE_CREATION_PARAMETERS& creation);
    ~Device() override;
    // One presentation record per head (one unless the device is an adapter group's).
    HRESULT Initialise(D3DPRESENT_PARAMETERS* presentation, UINT heads);
    HRESULT ValidateHeads(D3DPRESENT_PARAMETERS* presentation, UINT heads, std::vector<SDL_Window*>& windows);
    // A further head's window, full screen on its own display unless windowed.
    void PlaceHead(SDL_Window* window, UINT head, bool windowed);
    static D3DPRESENT_PARAMETERS DepthPresentation(const D3DPRESENT_PARAMETERS* presentation, UINT heads);
    HRESULT ValidatePresentation(D3DPRESENT_PARAMETERS& presentation, SDL_Window*& window);
    void MakeAutoDepth(const D3DPRESENT_PARAMETERS& presentation);
    void ResetTargetsAndViewport();
    bool AcquireGL();
    void ReleaseGL();
    void InitGLObjects();
    void DestroyGLObjects();
    void FlushGarbage();

    // Draw path (DeviceDraw.cpp).
    HRESULT DrawCommon(const DrawRequest& draw);
    bool ApplyTargets(UINT& width, UINT& height);
    void ApplyRasterState();
    bool ApplyVertexInput(const VertexLayout& layout, const DrawRequest& draw);
    void ApplyTextures();
    void ApplyTexture(UINT unit);
    void ForgetUserStreams(bool indices);

    VN_ComPtr<Direct3D9> m_d3d;
    D3DDEVICE_CREATION_PARAMETERS m_creation;
    D3DCAPS9 m_caps{};
    DeviceState m_state;
    std::vector<SwapChain*> m_swapChains; // private references
    Surface* m_autoDepth = nullptr;       // private reference
    bool m_hasAutoDepth = false;
    D3DFORMAT m_autoDepthFormat = D3DFMT_UNKNOWN;
    std::atomic<int64_t> m_textureBytes{0};

    // Simulated loss: 0 working, 1 lost, 2 lost and ready to be reset.
    std::atomic<int> m_lossState{0};
    std::atomic<unsigned> m_lostCalls{0};
    uint64_t m_drawCalls = 0;

    // GL context ownership.
    std::unique_ptr<GLContext> m_gl;
    std::mutex m_glMutex;
    std::condition_variable m_glReleased;
    std::thread::id m_glOwner;
    int m_glDepth = 0;
    bool m_inScene = false;
    std::mutex m_garbageLock;
    std::vector<std::pair<GLenum, GLuint>> m_garbage;

    // GL objects of the device (made at the first use of the context).
    bool m_glReady = false;
    GLuint m_vao = 0;
    StreamBuffer m_vertexStream{size_t(4) << 20, 64};
    StreamBuffer m_indexStream{size_t(1) << 20, 4};
    GLuint m_samplers[kMaxSamplers] = {};
    std::mutex m_framebufferLock; // resources die on any thread
    std::map<std::tuple<GLuint, GLuint, GLuint, GLuint, GLuint, GLuint>, GLuint> m_framebuffers;
    std::unique_ptr<Pipeline> m_pipeline;
    Pipeline* m_programOverride = nullptr; // not owned
    bool m_overrideEnded = false;          // the fixed-function program must be bound again

    // GL state as last applied, to skip redundant calls (see pl_D3D9Options::noStateFilter).
    struct Applied
    {
        bool valid = false;
        GLuint framebuffer = 0;
        uint32_t layoutHash = 0;
        const void* layoutKey = nullptr;
        GLuint boundBuffers[kMaxStreams] = {};
        GLintptr boundOffsets[kMaxStreams] = {};
        GLsizei boundStrides[kMaxStreams] = {};
        uint32_t enabledLocations = 0;
        GLuint elementBuffer = 0;
        RasterState raster{};
        uint32_t rasterKnown = 0; // groups of `raster` that GL holds (bit per RasterGroup)
    } m_applied;
    uint64_t m_rasterGroupsSent[kRasterGroupCount] = {};
    bool m_noStateFilter = false; // pl_D3D9Options::noStateFilter
    uint32_t m_boundUnits = 0;    // stages holding a texture, as of the last draw
    VertexLayout m_fvfLayout;
    DWORD m_fvfLayoutFvf = 0xFFFFFFFF;
};

// The implementation behind an interface pointer handed out by this layer (null when foreign).
Surface* ToSurface(IDirect3DSurface9* surface);
TextureBase* ToTexture(IDirect3DBaseTexture9* texture);
} // namespace vn_d3d9
