// EffectAssemblyHLSL.h - shader assembly of an effect's asm blocks rewritten as one HLSL function,
// which then compiles like the effect's own functions. Pixel shaders (ps_1_1 .. ps_1_4, ps_2_0,
// ps_2_x): registers become locals, v0/v1 the COLOR inputs, t0..t7 the TEXCOORD inputs, sN the
// sampler on unit N. Vertex shaders (vs_1_1, vs_2_0, vs_2_x): the declared inputs by their usage,
// oPos, oDn, oTn, oFog and oPts the outputs by semantic, relative addressing of the constants.
// Constants not given by def read the device's shader constants through kPixelConstants and
// kVertexConstants.
#pragma once

#include <string>

namespace vn_d3dx9
{
// The texture kind each sampler unit reads (ps_2_0 declares it; ps_1_x takes it from the pass).
enum class AsmSampler
{
    Texture2D,
    Cube,
    Volume,
};
constexpr int kAsmSamplers = 16;

// The globals the translated functions read the device's shader constants from: declared in the
// effect's HLSL ("float4 vn_psc[32];") and filled from the device when a pass draws.
constexpr const char kPixelConstants[] = "vn_psc";
constexpr unsigned kPixelConstantCount = 32;
constexpr const char kVertexConstants[] = "vn_vsc";
constexpr unsigned kVertexConstantCount = 256;

// The HLSL of text (its version line first) as the function named entry, with the sampler
// declarations it needs ahead of it. False with "(line): error: ..." messages in log (lines
// counted from firstLine) for text that is no shader assembly of the kind or uses what is not
// translated (the ps_1_x texture address operations such as texbem and texm3x3).
bool TranslatePixelAssembly(const std::string& text, const std::string& entry,
                            const AsmSampler (&kinds)[kAsmSamplers], int firstLine, std::string& hlsl,
                            std::string& log);
bool TranslateVertexAssembly(const std::string& text, const std::string& entry, int firstLine,
                             std::string& hlsl, std::string& log);
} // namespace vn_d3dx9
