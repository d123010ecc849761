// EffectCompile.cpp - HLSL to GLSL through glslang and SPIRV-Cross (see EffectCompile.h).
#include "d3dx9/EffectCompile.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_glsl.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace vn_d3dx9
{
namespace
{
std::once_flag g_init;

std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(toupper(static_cast<unsigned char>(c)));
    return s;
}

// A semantic without its index gets index 0 ("TEXCOORD" is "TEXCOORD0"), so both stages agree.
std::string SemanticName(std::string semantic)
{
    semantic = Upper(semantic);
    if (semantic.empty() || !isdigit(static_cast<unsigned char>(semantic.back()))) semantic += "0";
    return semantic;
}
} // namespace

bool CompileHLSL(const std::string& source, const std::string& entry, ShaderStage stage, std::string& glsl,
                 std::string& log)
{
    // glslang takes a missing entry point for an empty shader: look for the function first.
    bool found = false;
    for (size_t p = source.find(entry); p != std::string::npos && !found; p = source.find(entry, p + 1))
    {
        bool startsWord =
            p == 0 || !(isalnum(static_cast<unsigned char>(source[p - 1])) || source[p - 1] == '_');
        size_t after = source.find_first_not_of(" \t\r\n", p + entry.size());
        found = startsWord && after != std::string::npos && source[after] == '(';
    }
    if (entry.empty() || !found)
    {
        log += "error: entry point \"" + entry + "\" not found\n";
        return false;
    }
    std::call_once(g_init, [] { glslang::InitializeProcess(); });
    EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    const char* text = source.c_str();
    int length = int(source.size());
    shader.setStringsWithLengths(&text, &length, 1);
    shader.setEntryPoint(entry.c_str());
    shader.setSourceEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1(); // keeps the semantics on the interface variables
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    shader.setHlslIoMapping(true);
    EShMessages messages = EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslLegalization |
                                       (stage == ShaderStage::Pixel ? int(EShMsgHlslDX9Compatible) : 0));
    if (!shader.parse(GetDefaultResources(), 100, false, messages))
    {
        log += shader.getInfoLog();
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages))
    {
        log += program.getInfoLog();
        return false;
    }
    std::vector<uint32_t> spirv;
    glslang::SpvOptions options;
    options.validate = false;
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv, &options);
    try
    {
        spirv_cross::CompilerGLSL compiler(std::move(spirv));
        spirv_cross::ShaderResources resources = compiler.get_shader_resources();
        std::string position;
        // Interface variables by semantic; a vertex shader's POSITION output is the clip position.
        auto name = [&](const spirv_cross::SmallVector<spirv_cross::Resource>& list, bool output)
        {
            for (const spirv_cross::Resource& r : list)
            {
                std::string semantic =
                    compiler.get_decoration_string(r.id, spv::DecorationHlslSemanticGOOGLE);
                if (semantic.empty()) continue;
                std::string upper = SemanticName(semantic);
                bool vertexIn = stage == ShaderStage::Vertex && !output;
                if (stage == ShaderStage::Vertex && output &&
                    (upper == "POSITION0" || upper == "SV_POSITION0"))
                {
                    compiler.set_name(r.id, "vn_position");
                    position = "vn_position";
                    continue;
                }
                compiler.set_name(r.id, (vertexIn ? "a_" : "v_") + upper);
                compiler.unset_decoration(r.id, spv::DecorationLocation);
            }
        };
        name(resources.stage_inputs, false);
        name(resources.stage_outputs, true);
        spirv_cross::CompilerGLSL::Options glslOptions;
        glslOptions.version = 450;
        glslOptions.es = false;
        glslOptions.vertex.fixup_clipspace = false;
        compiler.set_common_options(glslOptions);
        glsl = compiler.compile();
        if (!position.empty())
        {
            // The POSITION output becomes gl_Position: drop its declaration and write through.
            size_t at = glsl.find("out vec4 vn_position;");
            if (at != std::string::npos)
            {
                size_t lineStart = glsl.rfind('\n', at);
                lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
                glsl.erase(lineStart, glsl.find('\n', at) + 1 - lineStart);
            }
            for (size_t p = glsl.find("vn_position"); p != std::string::npos; p = glsl.find("vn_position", p))
                glsl.replace(p, 11, "gl_Position");
        }
        return true;
    }
    catch (const std::exception& e)
    {
        log += e.what();
        return false;
    }
}
} // namespace vn_d3dx9
