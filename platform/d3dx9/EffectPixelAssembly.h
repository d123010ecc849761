// EffectPixelAssembly.h - pixel shader assembly of an effect's asm blocks (ps_1_1 .. ps_1_4,
// ps_2_0, ps_2_x) rewritten as one HLSL pixel function, which then compiles like the effect's own
// functions: registers become locals, v0/v1 the COLOR inputs, t0..t7 the TEXCOORD inputs, sN the
// sampler on unit N, and constants not given by def read the device's pixel shader constants
// through the global kPixelConstants.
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

// The global the translated functions read the device's pixel shader constants from: declared
// once in the effect's HLSL ("float4 vn_psc[32];") and filled from the device when a pass draws.
constexpr const char kPixelConstants[] = "vn_psc";
constexpr unsigned kPixelConstantCount = 32;

// The HLSL of text (after its version line, up to the end) as the function named entry, with the
// sampler declarations it needs ahead of it. False with "(line): error: ..." messages in log
// (line counted from firstLine) for text that is no pixel shader assembly or uses what is not
// translated (the ps_1_x texture address operations such as texbem and texm3x3).
bool TranslatePixelAssembly(const std::string& text, const std::string& entry,
                            const AsmSampler (&kinds)[kAsmSamplers], int firstLine, std::string& hlsl,
                            std::string& log);
} // namespace vn_d3dx9
