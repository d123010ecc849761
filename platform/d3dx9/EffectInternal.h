// EffectInternal.h - what the effect object and the shader calls of D3DX share: the shapes of
// parameter types, the tagged function buffers handed out for compiled shaders, the error
// buffer, and the entry that binds a compile statement's arguments.
#pragma once

#include <string>
#include <vector>

#include "d3dx9/D3DX9Effect.h"

namespace vn_d3dx9
{
// A pass function as D3DXPASS_DESC hands it out: this tag, the input count, then usage and index
// pairs of the vertex inputs.
constexpr DWORD kFunctionTag = 0x58464E56; // "VNFX"
// A texture function: this tag, the length of its pixel shader GLSL, then the text.
constexpr DWORD kTextureTag = 0x58544E56; // "VNTX"

struct TypeShapeOf
{
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    UINT rows = 1, columns = 1;
};

// The class, base type and shape of a type name; false for types an effect parameter cannot have.
bool TypeShape(const std::string& type, TypeShapeOf& shape);

// The vertex inputs of compiled GLSL ("a_TEXCOORD0") as the tagged function of a pass.
std::vector<DWORD> InputFunction(const std::string& glsl, bool vertex);

// A vertex shader's varyings as the fixed-function pixel side reads them: outputs of one to three
// components handed on as four, filled with (0, 0, 0, 1), as Direct3D widens its output registers.
// False with a message in log for an output it cannot read (integers, arrays).
bool WidenForFixedPixels(std::string& glsl, std::string& log);

// The messages into a new buffer for the caller (errors may be null).
void GiveErrors(const std::string& log, LPD3DXBUFFER* errors);

// "compile vs_2_0 VS(1, true)": an entry that calls VS with its varying parameters and the
// arguments in place of its uniform ones, appended to hlsl. The new entry's name in entry; false
// with a message in log when the function is not found or the arguments do not fit.
bool BindArguments(std::string& hlsl, std::string& entry, const std::vector<std::string>& arguments,
                   std::string& log);
} // namespace vn_d3dx9
