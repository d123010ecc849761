// EffectCompile.h - one HLSL function of an effect or texture shader compiled into GLSL 4.50:
// glslang reads the HLSL (pixel shaders in its DX9-compatible mode) and writes SPIR-V, SPIRV-Cross
// writes GLSL. A vertex shader's POSITION output becomes the clip position, and the varyings of the
// two stages are named by their semantics ("v_TEXCOORD0", "v_COLOR0") so that the stages link.
#pragma once

#include <string>

namespace vn_d3dx9
{
enum class ShaderStage
{
    Vertex,
    Pixel,
};

// False with the compiler's messages in log when the function cannot be compiled. A pixel
// shader's colour outputs are "o_COLORn" at location n; its VPOS input (and from shader model 3
// its POSITION input) is the pixel position, with Direct3D's pixel centres.
bool CompileHLSL(const std::string& source, const std::string& entry, ShaderStage stage, std::string& glsl,
                 std::string& log, int shaderModel = 2);
} // namespace vn_d3dx9
