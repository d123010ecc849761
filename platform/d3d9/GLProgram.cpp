// GLProgram.cpp - compiling and linking GLSL (see GLProgram.h).
#include "d3d9/GLProgram.h"

#include "win32/Debug.h"

namespace vn_d3d9
{
// Turns GLSL text into GL objects, with 0 standing for failure. LinkProgram sends both texts
// through CompileShaderStage, links the results and then drops the stages, so the caller is left
// owning just the program. A GL context must be current on the calling thread.
GLuint CompileShaderStage(GLenum stage, const std::string& text, std::string* log)
{
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        // Holds up to 2047 characters and the terminator; GL cuts a longer message.
        char text2[2048] = {};
        glGetShaderInfoLog(shader, sizeof text2, nullptr, text2);
        if (log) *log += text2;
        pl_Log("D3D9: shader compile failed: %s", text2);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log)
{
    GLuint vs = CompileShaderStage(GL_VERTEX_SHADER, vertex, log);
    // A failed vertex stage skips the fragment stage, so the log holds the first error alone.
    GLuint fs = vs ? CompileShaderStage(GL_FRAGMENT_SHADER, fragment, log) : 0;
    GLuint name = 0;
    if (vs && fs)
    {
        name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, fs);
        glLinkProgram(name);
        GLint ok = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            char text[2048] = {};
            glGetProgramInfoLog(name, sizeof text, nullptr, text);
            if (log) *log += text;
            pl_Log("D3D9: program link failed: %s", text);
            glDeleteProgram(name);
            name = 0;
        }
    }
    // GL keeps a deleted shader alive while it is attached, so a linked program is unaffected.
    // These lines also free the stage that compiled when the other one failed.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return name;
}

} // namespace vn_d3d9
