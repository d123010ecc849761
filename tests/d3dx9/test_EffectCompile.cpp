// test_EffectCompile.cpp - HLSL functions of an effect compiled into GLSL: the POSITION output is
// the clip position, the stages' varyings meet by semantic and link in a real GL context, a
// function that does not compile gives false with the compiler's messages, and text on which the
// compiler itself crashes is a compile error of that shader alone.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "d3dx9/EffectCompile.h"

using vn_d3dx9::CompileHLSL;
using vn_d3dx9::ShaderStage;

namespace
{
const char kEffect[] = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Tint = {1, 0.5, 0, 1};
sampler2D Base;
struct VS_OUTPUT { float4 Pos : POSITION; float2 Tex : TEXCOORD0; float4 Col : COLOR0; };
VS_OUTPUT MainVS(float4 pos : POSITION, float2 tex : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Pos = mul(pos, WorldViewProj);
    o.Tex = tex;
    o.Col = Tint;
    return o;
}
float4 MainPS(float2 tex : TEXCOORD0, float4 col : COLOR0) : COLOR
{
    return tex2D(Base, tex) * col;
}
)";

GLuint Stage(GLenum kind, const std::string& text, std::string& log)
{
    GLuint s = glCreateShader(kind);
    const char* p = text.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    char buffer[2048] = {};
    glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
    log += buffer;
    return s;
}
} // namespace

TEST(EffectCompile, VertexAndPixelFunctionsLinkBySemantic)
{
    std::string vs, ps, log;
    ASSERT_TRUE(CompileHLSL(kEffect, "MainVS", ShaderStage::Vertex, vs, log)) << log;
    ASSERT_TRUE(CompileHLSL(kEffect, "MainPS", ShaderStage::Pixel, ps, log)) << log;
    EXPECT_NE(vs.find("gl_Position"), std::string::npos) << vs;
    EXPECT_NE(vs.find("out vec2 v_TEXCOORD0"), std::string::npos) << vs;
    EXPECT_NE(ps.find("in vec2 v_TEXCOORD0"), std::string::npos) << ps;
    EXPECT_NE(vs.find("a_POSITION0"), std::string::npos) << vs;

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("fx", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr);
    std::string glLog;
    GLuint v = Stage(GL_VERTEX_SHADER, vs, glLog), f = Stage(GL_FRAGMENT_SHADER, ps, glLog);
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    char buffer[2048] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    EXPECT_EQ(linked, GL_TRUE) << glLog << buffer << "\n" << vs << "\n" << ps;
    glDeleteProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    // The window stays for the process: destroying the last GL window unloads the driver, and
    // LeakSanitizer can then no longer tell the driver's own allocations apart.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
}

TEST(EffectCompile, AFunctionThatDoesNotCompileGivesItsMessages)
{
    std::string glsl, log;
    EXPECT_FALSE(CompileHLSL("float4 Broken(float4 p : POSITION) : POSITION { return q; }", "Broken",
                             ShaderStage::Vertex, glsl, log));
    EXPECT_NE(log.find("q"), std::string::npos) << log;
    log.clear();
    EXPECT_FALSE(CompileHLSL(kEffect, "Missing", ShaderStage::Pixel, glsl, log));
    EXPECT_FALSE(log.empty());
}

// glslang's HLSL front end dereferences null on a dangling operator in a call's arguments; the
// compiler process ends, the compile fails with a message, and the next compile gets a new one.
TEST(EffectCompile, TextThatCrashesTheCompilerIsACompileError)
{
    const char crasher[] = "sampler S;\n"
                           "float4 PS(float2 tex : TEXCOORD0) : COLOR { return tex2D(S, tex-------); }\n";
    for (int round = 0; round < 2; ++round)
    {
        std::string glsl, log;
        EXPECT_FALSE(CompileHLSL(crasher, "PS", ShaderStage::Pixel, glsl, log));
        EXPECT_NE(log.find("error: "), std::string::npos) << log;
        log.clear();
        EXPECT_TRUE(CompileHLSL(kEffect, "MainPS", ShaderStage::Pixel, glsl, log)) << log;
        EXPECT_NE(glsl.find("o_COLOR0"), std::string::npos) << glsl;
    }
}

// A child forked after the parent's first compile starts its own compiler process: the two never
// read each other's answers.
TEST(EffectCompile, AForkedChildCompilesApartFromItsParent)
{
    std::string glsl, log;
    ASSERT_TRUE(CompileHLSL(kEffect, "MainVS", ShaderStage::Vertex, glsl, log)) << log;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::string childGlsl, childLog;
        bool ok = CompileHLSL(kEffect, "MainPS", ShaderStage::Pixel, childGlsl, childLog) &&
                  childGlsl.find("o_COLOR0") != std::string::npos;
        _exit(ok ? 0 : 1);
    }
    std::string again;
    EXPECT_TRUE(CompileHLSL(kEffect, "MainVS", ShaderStage::Vertex, again, log)) << log;
    EXPECT_EQ(again, glsl);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
