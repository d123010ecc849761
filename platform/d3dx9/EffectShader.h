// EffectShader.h - D3DX's shader helpers that effects and the player use: the buffer object that
// carries shader tokens and compiler messages, and the assembler of vertex shader text (vs_1_1
// and vs_2_0 instruction forms) into the token stream that CreateVertexShader takes.
#pragma once

#include <cstddef>
#include <vector>

#include "d3d9/D3D9.h"

struct ID3DXBuffer : IUnknown
{
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};
using LPD3DXBUFFER = ID3DXBuffer*;

struct D3DXMACRO
{
    const char* Name;
    const char* Definition;
};
struct ID3DXInclude;

constexpr DWORD D3DXSHADER_DEBUG = 0x1;

// A buffer of the given size (zeroed); E_OUTOFMEMORY or D3DERR_INVALIDCALL on failure.
HRESULT D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* buffer);
// Assembles shader text of the given length. On success *shader holds the tokens (ending with the
// end token); on failure D3DERR_INVALIDCALL is returned and *errors, when asked for, holds
// "(line): error: ..." lines. Macros and includes are not supported (a non-null list fails).
HRESULT D3DXAssembleShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                           DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors);

namespace vn_d3dx9
{
// The input a vertex shader without declarations (DirectX 8 style) reads in register v0..v15:
// the fixed register layout of that version (v0 position, v1 blend weights, v2 blend indices,
// v3 normal, v4 point size, v5 diffuse, v6 specular, v7..v14 texture coordinates 0..7, v15 the
// second position). The semantic is written as HLSL names it ("TEXCOORD3").
struct FixedInput
{
    DWORD usage, index;
    const char* semantic;
};
const FixedInput& FixedInputRegister(DWORD v);
} // namespace vn_d3dx9
