// EffectStates.h - the state assignments an effect pass may hold, as reviewed tables: render
// states, sampler states (in a sampler_state block or indexed in a pass), texture stage states,
// lights, the material, transforms and shader constants, each with its device number and the
// kind of value it takes, and the keywords of those values.
#pragma once

#include <string>

#include "d3d9/D3D9.h"

namespace vn_d3dx9
{
enum class FxValueKind
{
    Number,
    Float,
    Blend,
    Compare,
    Cull,
    Fill,
    Shade,
    StencilOp,
    BlendOp,
    Fog,
    Filter,
    Address,
    TextureOp,
    TextureArg,
    TexCoordIndex,
    TransformFlags,
    LightType,
    Vector, // four floats (colours, positions, directions)
    Matrix, // a 4 x 4 matrix
};

enum class FxStateGroup
{
    Render,         // id: D3DRENDERSTATETYPE
    Sampler,        // id: D3DSAMPLERSTATETYPE; the index is the sampler
    Stage,          // id: D3DTEXTURESTAGESTATETYPE; the index is the stage
    Light,          // id: FxLightField; the index is the light
    LightEnable,    // the index is the light
    Material,       // id: FxMaterialField
    Transform,      // id: D3DTRANSFORMSTATETYPE (World: the index is the world matrix; Texture: the stage)
    VertexConstant, // id: registers per assignment (0: as many as the value holds)
    PixelConstant,
    ClipPlane, // the index is the plane
};

enum FxLightField : DWORD
{
    kLightType,
    kLightDiffuse,
    kLightSpecular,
    kLightAmbient,
    kLightPosition,
    kLightDirection,
    kLightRange,
    kLightFalloff,
    kLightAttenuation0,
    kLightAttenuation1,
    kLightAttenuation2,
    kLightTheta,
    kLightPhi,
};

enum FxMaterialField : DWORD
{
    kMaterialDiffuse,
    kMaterialAmbient,
    kMaterialSpecular,
    kMaterialEmissive,
    kMaterialPower,
};

struct FxStateInfo
{
    const char* name;
    FxStateGroup group;
    DWORD id;
    FxValueKind kind;
};

// The state of a pass assignment or (samplers only) of a sampler_state block; null when unknown.
// Names compare without regard to case.
const FxStateInfo* FindPassState(const std::string& name);
const FxStateInfo* FindSamplerState(const std::string& name);

// A scalar state's value as the device takes it (keywords, TRUE/FALSE, numbers, '|' unions of
// texture arguments); false when the text is not one.
bool StateValue(const FxStateInfo& state, const std::string& text, DWORD& value);
} // namespace vn_d3dx9
