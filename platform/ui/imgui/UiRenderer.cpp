// UiRenderer.cpp - Dear ImGui's draw lists drawn through our render device: screen-space
// XYZRHW | DIFFUSE | TEX1 triangles with 16-bit indices, one scissor rectangle per command, the
// font atlas in an A8R8G8B8 texture. Every state it changes is put back afterwards, so the scene's
// state filter and the frame's later drawing see the device as they left it.
#include "ui/imgui/UiBackend.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "d3d9/D3D9.h"
#include "win32/Debug.h"

namespace
{
using UiVertex = pl_UiVertex;
// Must describe pl_UiVertex field by field: four floats of position, the colour, then one texture
// coordinate pair, 28 bytes in all. XYZRHW marks the positions as already transformed, so no
// matrices apply.
constexpr DWORD kUiFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// ImGui packs colours as 0xAABBGGRR; the device wants 0xAARRGGBB.
D3DCOLOR SwapRedBlue(ImU32 c)
{
    // Alpha and green stay in place while the outer two colour bytes trade places: 0xFF112233
    // gives 0xFF002200 | 0x00330000 | 0x11 = 0xFF332211.
    return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

// Each entry pairs with the one at the same index in kRenderValues. SavedState sizes its array
// from this table, so a state added here is also saved and restored.
const D3DRENDERSTATETYPE kRenderStates[] = {
    D3DRS_ZENABLE,
    D3DRS_ZWRITEENABLE,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_BLENDOP,
    D3DRS_CULLMODE,
    D3DRS_LIGHTING,
    D3DRS_FOGENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_SCISSORTESTENABLE,
    D3DRS_FILLMODE,
    D3DRS_SHADEMODE,
    D3DRS_COLORWRITEENABLE,
    D3DRS_SRGBWRITEENABLE,
    D3DRS_SEPARATEALPHABLENDENABLE,
};
const DWORD kRenderValues[] = {
    FALSE,
    FALSE,
    TRUE,
    D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA,
    D3DBLENDOP_ADD,
    D3DCULL_NONE,
    FALSE,
    FALSE,
    FALSE,
    FALSE,
    TRUE,
    D3DFILL_SOLID,
    D3DSHADE_GOURAUD,
    0xF,
    FALSE,
    FALSE,
};
// Catches a missing entry, but not two entries in a different order: both tables have to be edited
// at the same position.
static_assert(std::size(kRenderStates) == std::size(kRenderValues));

struct StageState
{
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};
// Stage 0 multiplies the texture by the vertex colour, for colour and alpha alike, which is how
// one atlas serves text of every tint. Disabling stage 1 ends the chain there, whatever the scene
// had set up in it.
const StageState kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},         {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};
struct SamplerState
{
    D3DSAMPLERSTATETYPE type;
    DWORD value;
};
// No mip filter, as the atlas is created with a single level; clamping keeps filtering at the
// texture's border from wrapping to the opposite side.
const SamplerState kSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},     {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};

// The device state the UI changes, kept to be put back.
struct SavedState
{
    DWORD render[std::size(kRenderStates)] = {};
    DWORD stage[std::size(kStageStates)] = {};
    DWORD sampler[std::size(kSamplerStates)] = {};
    DWORD fvf = 0;
    VN_ComPtr<IDirect3DVertexDeclaration9> declaration;
    VN_ComPtr<IDirect3DBaseTexture9> texture;
    VN_ComPtr<IDirect3DVertexShader9> vertexShader;
    VN_ComPtr<IDirect3DPixelShader9> pixelShader;
    RECT scissor{};
    D3DVIEWPORT9 viewport{};

    // Has to run before Draw's first Set call. Direct3D adds a reference to the objects these
    // getters hand out, and the smart pointers hold them until Restore resets them.
    void Save(IDirect3DDevice9* d)
    {
        for (size_t i = 0; i < std::size(kRenderStates); ++i)
            d->GetRenderState(kRenderStates[i], &render[i]);
        for (size_t i = 0; i < std::size(kStageStates); ++i)
            d->GetTextureStageState(kStageStates[i].stage, kStageStates[i].type, &stage[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i)
            d->GetSamplerState(0, kSamplerStates[i].type, &sampler[i]);
        d->GetFVF(&fvf);
        d->GetVertexDeclaration(declaration.Out());
        d->GetTexture(0, texture.Out());
        d->GetVertexShader(vertexShader.Out());
        d->GetPixelShader(pixelShader.Out());
        d->GetScissorRect(&scissor);
        d->GetViewport(&viewport);
    }
    void Restore(IDirect3DDevice9* d)
    {
        for (size_t i = 0; i < std::size(kRenderStates); ++i)
            d->SetRenderState(kRenderStates[i], render[i]);
        for (size_t i = 0; i < std::size(kStageStates); ++i)
            d->SetTextureStageState(kStageStates[i].stage, kStageStates[i].type, stage[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i)
            d->SetSamplerState(0, kSamplerStates[i].type, sampler[i]);
        // A device has one current vertex format, set either way, so just one of the two calls is
        // made. The declaration comes first because it can describe layouts that no FVF code can.
        if (declaration)
            d->SetVertexDeclaration(declaration.Get());
        else
            d->SetFVF(fvf);
        // A null pointer here is a saved value too: it puts back an empty texture stage or the
        // fixed-function pipeline.
        d->SetTexture(0, texture.Get());
        d->SetVertexShader(vertexShader.Get());
        d->SetPixelShader(pixelShader.Get());
        d->SetScissorRect(&scissor);
        d->SetViewport(&viewport);
        declaration.Reset(), texture.Reset(), vertexShader.Reset(), pixelShader.Reset();
    }
};
} // namespace

pl_UiRenderer::~pl_UiRenderer()
{
    ReleaseAtlas();
}

// With m_atlas null, the next Draw builds the texture again through MakeAtlas.
void pl_UiRenderer::ReleaseAtlas()
{
    m_atlas.Reset();
}

// The atlas belongs to the device that created it, so it is dropped before the pointer changes;
// the same device again keeps it. The pointer is held without adding a reference, so the device
// must outlive its use here.
void pl_UiRenderer::SetDevice(IDirect3DDevice9* device)
{
    if (device == m_device) return;
    ReleaseAtlas();
    m_device = device;
}

// m_atlas is set only after the pixels are copied. A failure on the way leaves it null, and the
// next Draw tries again.
bool pl_UiRenderer::MakeAtlas()
{
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // ImGui builds the atlas on demand and keeps ownership of the pixels, so they are not freed
    // here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return false;
    VN_ComPtr<IDirect3DTexture9> texture;
    // A managed texture has a system memory copy kept by the runtime, so it survives a device
    // reset without being filled again.
    if (FAILED(m_device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       texture.Out(), nullptr)))
    {
        pl_LogOnce("ui:atlas", "UI: the font atlas texture (%i x %i) cannot be made", width, height);
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
    // RGBA bytes to the B, G, R, A bytes of A8R8G8B8.
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* from = pixels + size_t(y) * size_t(width) * 4;
        // The source rows are packed at width * 4 bytes, but the driver may pad its own: each row
        // start comes from Pitch. With a width of 100 and a pitch of 512, row 1 is read at byte
        // 400 and written at byte 512.
        auto* to = static_cast<unsigned char*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
        for (int x = 0; x < width; ++x, from += 4, to += 4)
        {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    texture->UnlockRect(0);
    m_atlas = std::move(texture);
    // The identifier is stored as a pointer to the base texture, the type Draw casts it back to;
    // the two casts have to stay in step.
    io.Fonts->SetTexID(static_cast<ImTextureID>(static_cast<IDirect3DBaseTexture9*>(m_atlas.Get())));
    return true;
}

// Runs in the order atlas, save, set, draw, restore. Returns false when nothing could be set up or
// when at least one command failed.
bool pl_UiRenderer::Draw(ImDrawData* data)
{
    m_drawCalls = 0;
    if (!m_device || !data || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) return false;
    // Made before the state is saved and changed, so a failure here leaves the device's states as
    // they were.
    if (!m_atlas && !MakeAtlas()) return false;
    SavedState saved;
    saved.Save(m_device);
    for (size_t i = 0; i < std::size(kRenderStates); ++i)
        m_device->SetRenderState(kRenderStates[i], kRenderValues[i]);
    for (const StageState& s : kStageStates)
        m_device->SetTextureStageState(s.stage, s.type, s.value);
    for (const SamplerState& s : kSamplerStates)
        m_device->SetSamplerState(0, s.type, s.value);
    // Without shaders the fixed-function pipeline runs, and it is what reads the texture stage
    // states set above.
    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);
    m_device->SetFVF(kUiFVF);
    D3DVIEWPORT9 viewport{0, 0, DWORD(data->DisplaySize.x), DWORD(data->DisplaySize.y), 0.0f, 1.0f};
    m_device->SetViewport(&viewport);

    const ImVec2 origin = data->DisplayPos;
    bool ok = true;
    for (int n = 0; n < data->CmdListsCount; ++n)
    {
        const ImDrawList* list = data->CmdLists[n];
        // The vector keeps its capacity between lists and frames, so memory is allocated only when
        // a list is larger than those before it.
        m_vertices.resize(size_t(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i)
        {
            const ImDrawVert& v = list->VtxBuffer[i];
            // Direct3D samples pixel centres at whole coordinates: half a pixel back lines the
            // triangles up with ImGui's pixel grid.
            m_vertices[size_t(i)] = {v.pos.x - origin.x - 0.5f,
                                     v.pos.y - origin.y - 0.5f,
                                     0.0f,
                                     1.0f,
                                     SwapRedBlue(v.col),
                                     v.uv.x,
                                     v.uv.y};
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer)
        {
            // ImDrawCallback_ResetRenderState is a marker value and not a function that can be
            // called. Nothing needs resetting for it, as this loop changes only the scissor and
            // the texture, both set per command. Another callback must leave the remaining states
            // as it found them.
            if (cmd.UserCallback)
            {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // ClipRect holds left, top, right and bottom in ImGui's coordinates. With the origin
            // at (100, 50), a clip of (110, 60, 210, 160) becomes (10, 10, 110, 110) on the
            // device.
            const RECT clip{LONG(cmd.ClipRect.x - origin.x), LONG(cmd.ClipRect.y - origin.y),
                            LONG(cmd.ClipRect.z - origin.x), LONG(cmd.ClipRect.w - origin.y)};
            if (clip.right <= clip.left || clip.bottom <= clip.top || cmd.ElemCount == 0) continue;
            m_device->SetScissorRect(&clip);
            m_device->SetTexture(0, static_cast<IDirect3DBaseTexture9*>(cmd.GetTexID()));
            const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
            // The commands share the list's vertices: the device uploads only the range this
            // command's indices reach (from VtxOffset on).
            const UiVertex* vertices = m_vertices.data() + cmd.VtxOffset;
            // Indices count from VtxOffset: with 100 vertices and an offset of 40, 60 remain and
            // the highest valid index is 59.
            const UINT available = UINT(list->VtxBuffer.Size) - cmd.VtxOffset;
            ImDrawIdx low = 0xFFFF, high = 0;
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                low = std::min(low, indices[i]), high = std::max(high, indices[i]);
            if (high >= available) continue; // indices past the list: nothing sane to draw
            // Indices from 8 to 19 give a first vertex of 8 and a count of 12. ElemCount counts
            // indices, three to a triangle.
            if (FAILED(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, low, UINT(high - low) + 1,
                                                        cmd.ElemCount / 3, indices, D3DFMT_INDEX16, vertices,
                                                        sizeof(UiVertex))))
                ok = false;
            // Counts the draws submitted, failed ones included; skipped commands are left out.
            ++m_drawCalls;
        }
    }
    // A failed draw only clears ok and the loop goes on, so the device gets its state back in that
    // case too.
    saved.Restore(m_device);
    if (!ok) pl_LogOnce("ui:draw", "UI: a draw of the dialogs failed");
    return ok;
}
