// DeviceShaders.cpp - the device's shader entry points: vertex shaders made, set and read back,
// their constant registers, and the pixel shader calls this device refuses.
#include <cstring>

#include "d3d9/Device.h"
#include "d3d9/VertexShader.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Copies `count` four-float registers from `start` into a register file (marking the shaders
// dirty) or out of it; D3DERR_INVALIDCALL when the range leaves the file or there is no array.
template <UINT Size>
HRESULT WriteRegisters(float (&file)[Size][4], UINT start, UINT count, const float* data, uint32_t& dirty)
{
    // Subtracting instead of adding start and count avoids wrapping. With 256 registers, start 250
    // and count 10 fail because 10 exceeds 6, while a count of 0 at start 256 passes and copies
    // nothing.
    if (!data || start > Size || count > Size - start) return D3DERR_INVALIDCALL;
    memcpy(&file[0][0] + size_t(start) * 4, data, size_t(count) * 16);
    dirty |= kDirtyShaders;
    return D3D_OK;
}

// The reading counterpart of WriteRegisters, with the same range rule; it leaves the dirty bits
// alone.
template <UINT Size> HRESULT ReadRegisters(const float (&file)[Size][4], UINT start, UINT count, float* data)
{
    if (!data || start > Size || count > Size - start) return D3DERR_INVALIDCALL;
    memcpy(data, &file[0][0] + size_t(start) * 4, size_t(count) * 16);
    return D3D_OK;
}
} // namespace

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
    if (!shader || !function) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::vector<DWORD> tokens;
    std::string body, error;
    // The output pointer has been cleared by now, so a failed translation leaves the caller with
    // null. On success the tokens and the translated body move into the new shader.
    if (!VertexShader::Translate(function, tokens, body, error))
    {
        pl_Log("D3D9: CreateVertexShader: %s", error.c_str());
        return D3DERR_INVALIDCALL;
    }
    *shader = new VertexShader(this, std::move(tokens), std::move(body));
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    // The cast refuses a shader object of another class, which the device could not use. Null is
    // accepted and unsets the shader.
    VertexShader* s = shader ? dynamic_cast<VertexShader*>(shader) : nullptr;
    if (shader && !s) return D3DERR_INVALIDCALL;
    m_state.vertexShader.Reset(s);
    m_state.dirty |= kDirtyShaders;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = m_state.vertexShader.Get();
    // The caller receives its own reference and must release it; with no shader set the result is
    // null and still D3D_OK.
    if (*shader) (*shader)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    return WriteRegisters(m_state.vertexConstants, start, count, data, m_state.dirty);
}

HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count)
{
    return ReadRegisters(m_state.vertexConstants, start, count, data);
}

HRESULT Device::CreatePixelShader(const DWORD*, IDirect3DPixelShader9** shader)
{
    if (shader) *shader = nullptr;
    pl_LogOnce("CreatePixelShader", "D3D9: CreatePixelShader is not supported by this device");
    return D3DERR_INVALIDCALL;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    // Unsetting the pixel shader succeeds because none can be set; anything else is refused.
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
    // Constants are stored and can be read back although pixel shaders are refused. Writing them
    // also marks the shaders dirty.
    return WriteRegisters(m_state.pixelConstants, start, count, data, m_state.dirty);
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count)
{
    return ReadRegisters(m_state.pixelConstants, start, count, data);
}
} // namespace vn_d3d9
