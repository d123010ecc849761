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

struct FxShader // "compile <profile> <entry>(<arguments>)" or "asm { <text> }"
{
    std::string profile, entry;
    std::vector<std::string> arguments; // the compile arguments' texts
    bool assembly = false;
    std::string text; // of an asm block
    int line = 0;     // where the asm block's text begins
};

struct FxState : FxShader // Name[index] = value; (a compile statement or asm block fills the rest)
{
    std::string name;
    int index = -1;
    std::string value; // text as written (strings without their quotes)
};

struct FxParameter
{
    std::string type, name, semantic;
    unsigned elements = 0; // array size (0: not an array)
    std::vector<FxAnnotation> annotations;
    std::vector<float> values;     // numbers of the initial value, in order (constructors flattened)
    std::vector<FxState> sampler;  // sampler_state assignments
    std::vector<FxShader> shaders; // compiled shaders of a shader-typed parameter, per element
    std::string text;              // initial value of a string
    bool shared = false;           // one value in every effect of the caller's pool
    bool rowMajor = false;         // a matrix declared row_major
    size_t nameAt = 0;             // where the name stands in the HLSL
    size_t declarationEnd = 0;     // just after the declaration's ';'
};

// A struct's member as declared ("float3 Dir : DIRECTION;", "float4 Row[3];").
struct FxMember
{
    std::string type, name, semantic;
    unsigned elements = 0;
};

struct FxStruct
{
    std::string name;
    std::vector<FxMember> members;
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
    std::vector<FxStruct> structs; // the text's struct types, for struct-typed parameters
    std::vector<FxParameter> parameters;
    std::vector<FxTechnique> techniques;
    std::string hlsl;
};

// False with "(line): error: ..." in error for text that is not an effect.
bool ParseEffect(const char* text, size_t size, FxEffect& effect, std::string& error);
} // namespace vn_d3dx9
