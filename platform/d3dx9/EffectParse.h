// EffectParse.h - our reader of effect (.fx) text: parameters with their semantics, annotations,
// initial values and sampler_state blocks; techniques and passes with their state assignments and
// the compile statements of their shaders. The HLSL left once techniques, annotations and
// sampler_state blocks are blanked out (lines kept) is what the shader compiler reads.
#pragma once

#include <string>
#include <vector>

namespace vn_d3dx9
{
struct FxAnnotation
{
    std::string type, name, value; // value: the text of a string, or of a number
};

struct FxState // Name[index] = value;
{
    std::string name;
    int index = -1;
    std::string value;          // text as written (strings without their quotes)
    std::string profile, entry; // for "compile <profile> <entry>()"
};

struct FxParameter
{
    std::string type, name, semantic;
    std::vector<FxAnnotation> annotations;
    std::vector<float> values;    // numbers of the initial value, in order
    std::vector<FxState> sampler; // sampler_state assignments
};

struct FxPass
{
    std::string name;
    std::vector<FxAnnotation> annotations;
    std::vector<FxState> states;
};

struct FxTechnique
{
    std::string name;
    std::vector<FxAnnotation> annotations;
    std::vector<FxPass> passes;
};

struct FxEffect
{
    std::vector<FxParameter> parameters;
    std::vector<FxTechnique> techniques;
    std::string hlsl;
};

// False with "(line): error: ..." in error for text that is not an effect.
bool ParseEffect(const char* text, size_t size, FxEffect& effect, std::string& error);
} // namespace vn_d3dx9
