// EffectTextureFill.cpp - texture functions run over a texture's texels: the function's pixel
// shader draws a quad into a render target of the level's size on the texture's device, whose
// pixels are read back and written into the texture (A8R8G8B8 and X8R8G8B8 levels).
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "d3d9/Unknown.h"
#include "d3dx9/D3DX9Effect.h"
#include "win32/Debug.h"

namespace vn_d3dx9
{
// Runs a compiled texture function over level 0 of a 2D, cube or volume texture. The three
// D3DXFill functions turn the function into GLSL, refuse what cannot be filled, and have
// RunFunction draw one quad per image: one for a 2D texture, six for a cube, one per slice for a
// volume. RunFunction reads its target back into a packed pixel array, which WriteRows copies into
// the locked texture. The device belongs to the texture's user, so the states saved before the
// draw are put back before RunFunction returns.
std::string TextureFunctionGlsl(const DWORD* function); // EffectShaderCalls.cpp
}

namespace
{
// Clip position passes through; the two texture coordinates carry the texel position and size.
const char kFillVertex[] = R"(#version 450
in vec4 a_POSITION0;
in vec4 a_TEXCOORD0;
in vec4 a_TEXCOORD1;
out vec4 v_TEXCOORD0;
out vec4 v_TEXCOORD1;
void main()
{
    gl_Position = a_POSITION0;
    v_TEXCOORD0 = a_TEXCOORD0;
    v_TEXCOORD1 = a_TEXCOORD1;
}
)";

// One corner of the quad, in the memory order kFillFVF describes: the position, then two sets of
// three floats, 36 bytes in all. Members and format must change together, since the draw takes the
// struct's size as its stride.
struct FillVertex
{
    float x, y, z;
    // Where the function is evaluated: 0 to 1 across a 2D or volume level, or a direction with
    // components from -1 to 1 for a cube face.
    float at[3];
    // The same at all four corners, so interpolation leaves it constant over the target.
    float size[3];
};
// The size flags are needed because a coordinate set has two floats by default, which would put
// the second set at the wrong offset.
constexpr DWORD kFillFVF = D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE3(1);

// The device states the fill changes, put back afterwards.
const D3DRENDERSTATETYPE kSavedStates[] = {
    D3DRS_ZENABLE,         D3DRS_ZWRITEENABLE,  D3DRS_CULLMODE,         D3DRS_ALPHABLENDENABLE,
    D3DRS_ALPHATESTENABLE, D3DRS_STENCILENABLE, D3DRS_COLORWRITEENABLE, D3DRS_SCISSORTESTENABLE,
    D3DRS_FILLMODE,        D3DRS_FOGENABLE,
};

// The "// vn_value" lines of a texture function: its effect parameters' initial values.
void LoadValues(pl_D3D9Program& program, const std::string& glsl)
{
    const std::string key = "// vn_value ";
    for (size_t p = glsl.find(key); p != std::string::npos; p = glsl.find(key, p + 1))
    {
        size_t eol = glsl.find('\n', p);
        std::istringstream line(
            glsl.substr(p + key.size(), eol == std::string::npos ? std::string::npos : eol - p - key.size()));
        std::string name;
        unsigned rows = 0, columns = 0;
        // A line must hold sixteen numbers whatever its rows and columns: a missing one puts the
        // stream into its failed state, and the test after the loop then skips the line.
        float values[16] = {};
        line >> name >> rows >> columns;
        for (float& v : values)
        {
            std::string number;
            line >> number;
            v = strtof(number.c_str(), nullptr);
        }
        if (line && rows >= 1 && rows <= 4 && columns >= 1 && columns <= 4)
            program.SetValue(name, values, rows, columns);
    }
}

// Runs the function over a width x height target whose texel (0, 0), (w-1, 0), (0, h-1) corners
// take the positions the corner vertices carry (c: top-left, right, down steps per target) and
// gives the pixels as 0xAARRGGBB rows, top first.
bool RunFunction(IDirect3DDevice9* device, const std::string& glsl, UINT width, UINT height,
                 const float origin[3], const float across[3], const float down[3], const float size[3],
                 std::vector<D3DCOLOR>& pixels)
{
    VN_ComPtr<IDirect3DSurface9> target, copy;
    // The target is not lockable, so its pixels go through a system memory surface of the same
    // size and format, as GetRenderTargetData demands. A failure here returns before the device's
    // states have been touched.
    if (FAILED(device->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                          target.Out(), nullptr)) ||
        FAILED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                   copy.Out(), nullptr)))
        return false;
    VN_ComPtr<IDirect3DSurface9> oldTarget, oldDepth;
    D3DVIEWPORT9 oldViewport{};
    DWORD oldFVF = 0;
    DWORD oldStates[std::size(kSavedStates)];
    device->GetRenderTarget(0, oldTarget.Out());
    device->GetDepthStencilSurface(oldDepth.Out());
    device->GetViewport(&oldViewport);
    device->GetFVF(&oldFVF);
    for (size_t i = 0; i < std::size(kSavedStates); ++i)
        device->GetRenderState(kSavedStates[i], &oldStates[i]);

    device->SetRenderTarget(0, target.Get());
    // The old depth surface may be smaller than the new target, which Direct3D 9 does not allow
    // for a draw, and the fill needs no depth.
    device->SetDepthStencilSurface(nullptr);
    D3DVIEWPORT9 viewport{0, 0, width, height, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    // Runs parallel to kSavedStates: 0xF is seventh, for D3DRS_COLORWRITEENABLE, and D3DFILL_SOLID
    // ninth, for D3DRS_FILLMODE. A state added to one list needs its value at the same place in
    // the other.
    const DWORD states[] = {FALSE, FALSE, D3DCULL_NONE, FALSE,         FALSE,
                            FALSE, 0xF,   FALSE,        D3DFILL_SOLID, FALSE};
    for (size_t i = 0; i < std::size(kSavedStates); ++i)
        device->SetRenderState(kSavedStates[i], states[i]);
    device->SetFVF(kFillFVF);

    // Corners of the target: the texel centres lie half a texel inside, where the interpolated
    // position is origin + across * (x + 0.5) / width + down * (y + 0.5) / height.
    FillVertex quad[4];
    const float corner[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // Maps 0..1 to clip space -1..1 with y turned over, so corner (0, 0) lands at (-1, 1), the
        // top-left.
        quad[i].x = corner[i][0] * 2 - 1, quad[i].y = 1 - corner[i][1] * 2, quad[i].z = 0.5f;
        for (int k = 0; k < 3; ++k)
        {
            quad[i].at[k] = origin[k] + across[k] * corner[i][0] + down[k] * corner[i][1];
            quad[i].size[k] = size[k];
        }
    }
    const std::unique_ptr<pl_D3D9Program> program = pl_D3D9CreateProgram(device, kFillVertex, glsl, false);
    LoadValues(*program, glsl);
    pl_D3D9SetProgram(device, program.get());
    // The result is kept and tested after the restore, so a failed draw does not leave the device
    // with the fill's states.
    HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    // Detached while the program still exists; its owner destroys it when this function returns.
    pl_D3D9SetProgram(device, nullptr);

    // The target goes back before the viewport because SetRenderTarget resets the viewport to the
    // full size of the new target, which would undo an earlier SetViewport.
    device->SetRenderTarget(0, oldTarget.Get());
    device->SetDepthStencilSurface(oldDepth.Get());
    device->SetViewport(&oldViewport);
    device->SetFVF(oldFVF);
    for (size_t i = 0; i < std::size(kSavedStates); ++i)
        device->SetRenderState(kSavedStates[i], oldStates[i]);
    oldTarget.Reset();
    oldDepth.Reset();

    bool ok = SUCCEEDED(hr) && SUCCEEDED(device->GetRenderTargetData(target.Get(), copy.Get()));
    D3DLOCKED_RECT lr{};
    if (ok && SUCCEEDED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY)))
    {
        // The array is packed, with pixel (x, y) at y * width + x, while the surface's Pitch may
        // exceed width * 4. That is why rows are copied one at a time.
        pixels.resize(size_t(width) * height);
        for (UINT y = 0; y < height; ++y)
            memcpy(&pixels[size_t(y) * width], static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                   width * 4);
        copy->UnlockRect();
    }
    else
        ok = false;
    return ok;
}

// Both formats store four bytes per texel in the order of the A8R8G8B8 target, which lets
// WriteRows copy without conversion.
bool Writable(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// bits must point at a locked level or slice, and pixels must hold width * height entries. Padding
// at the end of a texture row is left alone.
void WriteRows(void* bits, INT pitch, const std::vector<D3DCOLOR>& pixels, UINT width, UINT height)
{
    for (UINT y = 0; y < height; ++y)
        memcpy(static_cast<uint8_t*>(bits) + size_t(y) * pitch, &pixels[size_t(y) * width], width * 4);
}

HRESULT Refuse(const char* what)
{
    pl_Log("D3DX: %s: %s", what, "not a compiled texture function or a level that is not 8-bit RGB");
    return D3DERR_INVALIDCALL;
}

// The returned pointer owns the reference that GetDevice adds. Callers test it for null before
// they draw.
VN_ComPtr<IDirect3DDevice9> DeviceOf(IDirect3DBaseTexture9* texture)
{
    VN_ComPtr<IDirect3DDevice9> device;
    texture->GetDevice(device.Out());
    return device;
}
} // namespace

// Draws first and locks the level afterwards, so a failed run leaves the texture as it was. The
// tests stand in a needed order: the null check before GetLevelDesc, and that before the format is
// looked at.
HRESULT D3DXFillTextureTX(IDirect3DTexture9* texture, const DWORD* function, const D3DXVECTOR4*, UINT)
{
    std::string glsl = vn_d3dx9::TextureFunctionGlsl(function);
    D3DSURFACE_DESC desc{};
    if (!texture || glsl.empty() || FAILED(texture->GetLevelDesc(0, &desc)) || !Writable(desc.Format))
        return Refuse("D3DXFillTextureTX");
    std::vector<D3DCOLOR> pixels;
    const float origin[3] = {0, 0, 0}, across[3] = {1, 0, 0}, down[3] = {0, 1, 0};
    // A texel's extent in coordinate units: a 256 x 128 level gives 1/256 and 1/128.
    const float size[3] = {1.0f / float(desc.Width), 1.0f / float(desc.Height), 0};
    const VN_ComPtr<IDirect3DDevice9> device = DeviceOf(texture);
    const bool ok = device && RunFunction(device.Get(), glsl, desc.Width, desc.Height, origin, across, down,
                                          size, pixels);
    D3DLOCKED_RECT lr{};
    if (!ok || FAILED(texture->LockRect(0, &lr, nullptr, 0))) return D3DERR_INVALIDCALL;
    WriteRows(lr.pBits, lr.Pitch, pixels, desc.Width, desc.Height);
    texture->UnlockRect(0);
    return D3D_OK;
}

HRESULT D3DXFillCubeTextureTX(IDirect3DCubeTexture9* texture, const DWORD* function, const D3DXVECTOR4*, UINT)
{
    std::string glsl = vn_d3dx9::TextureFunctionGlsl(function);
    D3DSURFACE_DESC desc{};
    if (!texture || glsl.empty() || FAILED(texture->GetLevelDesc(0, &desc)) || !Writable(desc.Format))
        return Refuse("D3DXFillCubeTextureTX");
    const VN_ComPtr<IDirect3DDevice9> device = DeviceOf(texture);
    // Each face's top-left corner and its steps across and down, in Direct3D's cube orientation.
    static const float faces[6][3][3] = {
        {{1, 1, 1}, {0, 0, -2}, {0, -2, 0}},  // +x
        {{-1, 1, -1}, {0, 0, 2}, {0, -2, 0}}, // -x
        {{-1, 1, -1}, {2, 0, 0}, {0, 0, 2}},  // +y
        {{-1, -1, 1}, {2, 0, 0}, {0, 0, -2}}, // -y
        {{-1, 1, 1}, {2, 0, 0}, {0, -2, 0}},  // +z
        {{1, 1, -1}, {-2, 0, 0}, {0, -2, 0}}, // -z
    };
    // Face coordinates run from -1 to 1, two units, so a face 64 texels wide has texels of 2/64 =
    // 0.03125.
    const float size[3] = {2.0f / float(desc.Width), 2.0f / float(desc.Height), 0};
    HRESULT hr = device ? D3D_OK : D3DERR_INVALIDCALL;
    // Stops at the first failure; faces filled before it keep their new texels.
    for (int f = 0; f < 6 && SUCCEEDED(hr); ++f)
    {
        std::vector<D3DCOLOR> pixels;
        D3DLOCKED_RECT lr{};
        // The corner plus half of both steps is the face's centre: for +x, (1, 1, 1) + (0, 0, -1)
        // + (0, -1, 0) = (1, 0, 0). The rows must follow the order of D3DCUBEMAP_FACES, as f
        // selects both.
        if (!RunFunction(device.Get(), glsl, desc.Width, desc.Height, faces[f][0], faces[f][1], faces[f][2],
                         size, pixels) ||
            FAILED(texture->LockRect(D3DCUBEMAP_FACES(f), 0, &lr, nullptr, 0)))
            hr = D3DERR_INVALIDCALL;
        else
        {
            WriteRows(lr.pBits, lr.Pitch, pixels, desc.Width, desc.Height);
            texture->UnlockRect(D3DCUBEMAP_FACES(f), 0);
        }
    }
    return hr;
}

HRESULT D3DXFillVolumeTextureTX(IDirect3DVolumeTexture9* texture, const DWORD* function, const D3DXVECTOR4*,
                                UINT)
{
    std::string glsl = vn_d3dx9::TextureFunctionGlsl(function);
    D3DVOLUME_DESC desc{};
    if (!texture || glsl.empty() || FAILED(texture->GetLevelDesc(0, &desc)) || !Writable(desc.Format))
        return Refuse("D3DXFillVolumeTextureTX");
    const VN_ComPtr<IDirect3DDevice9> device = DeviceOf(texture);
    D3DLOCKED_BOX box{};
    // The box stays locked while the slices are drawn, so the loop ends through hr instead of
    // returning, and UnlockBox is reached after a failure too.
    if (!device || FAILED(texture->LockBox(0, &box, nullptr, 0))) return D3DERR_INVALIDCALL;
    HRESULT hr = D3D_OK;
    const float across[3] = {1, 0, 0}, down[3] = {0, 1, 0};
    const float size[3] = {1.0f / float(desc.Width), 1.0f / float(desc.Height), 1.0f / float(desc.Depth)};
    for (UINT z = 0; z < desc.Depth && SUCCEEDED(hr); ++z)
    {
        // The slice's centre in depth: with four slices the second has z = 1.5 / 4 = 0.375.
        const float origin[3] = {0, 0, (float(z) + 0.5f) / float(desc.Depth)};
        std::vector<D3DCOLOR> pixels;
        if (!RunFunction(device.Get(), glsl, desc.Width, desc.Height, origin, across, down, size, pixels))
            hr = D3DERR_INVALIDCALL;
        else
            WriteRows(static_cast<uint8_t*>(box.pBits) + size_t(z) * box.SlicePitch, box.RowPitch, pixels,
                      desc.Width, desc.Height);
    }
    texture->UnlockBox(0);
    return hr;
}
