// ShaderCache.h - GL program helpers shared by the fixed-function pipeline, the built-in vertex
// shader and effects: compiling and linking GLSL (failures logged, 0 returned) and the matrix
// arithmetic their uniforms need.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "d3d9/D3D9.h"

namespace vn_d3d9
{
// Compiles one stage; on failure logs the compiler's text (also appended to *log) and returns 0.
GLuint CompileShaderStage(GLenum stage, const std::string& text, std::string* log);
// Compiles and links a vertex and a fragment stage; 0 on failure (logged).
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log);
// Row-vector products as Direct3D writes them: a x b.
D3DMATRIX MatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b);
// General inverse; false (out unchanged) for a singular matrix.
bool MatrixInvert(const D3DMATRIX& in, D3DMATRIX& out);
} // namespace vn_d3d9
