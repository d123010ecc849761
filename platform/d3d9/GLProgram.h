// GLProgram.h - compiling and linking GLSL for the device's programs (the fixed-function pipeline,
// vertex shaders and effect passes). Failures are logged and give 0.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace vn_d3d9
{
// Compiles one stage; on failure logs the compiler's text (also appended to *log) and returns 0.
GLuint CompileShaderStage(GLenum stage, const std::string& text, std::string* log);
// Compiles and links a vertex and a fragment stage; 0 on failure (logged).
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log);
} // namespace vn_d3d9
