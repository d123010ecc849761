// FixedFunction.h - Direct3D 9's fixed-function pipeline as GLSL generated from a compact key of
// the draw's state. One program is made per distinct key and kept; the draw path asks the
// pipeline (Pipeline.h) for it. The key holds only what changes the program's text; values that
// only change numbers (matrices, colours, fog distances) are uniforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "d3d9/Pipeline.h"

namespace vn_d3d9
{
constexpr UINT kFixedFunctionLights = 8; // lights beyond the first 8 enabled ones are ignored

// Argument of a stage: source (D3DTA_* select) in the low nibble, COMPLEMENT 0x10, ALPHAREPLICATE 0x20.
struct FFStageKey
{
    uint8_t colourOp = 0;      // D3DTOP (0: stage off)
    uint8_t alphaOp = 0;       // D3DTOP (DISABLE: alpha passes through)
    uint8_t colourArg[3] = {}; // arg0, arg1, arg2
    uint8_t alphaArg[3] = {};
    uint8_t resultTemp = 0;     // result goes to TEMP instead of CURRENT
    uint8_t sampler = 0;        // 0 none, 1 2D, 2 cube, 3 volume
    uint8_t coordSet = 0;       // TEXCOORDINDEX set
    uint8_t coordGen = 0;       // 0 pass-through, 1 normal, 2 position, 3 reflection, 4 sphere map
    uint8_t coordSize = 0;      // components of the input set (generated: 3)
    uint8_t transformCount = 0; // D3DTTFF_COUNTn (0: no matrix)
    uint8_t projected = 0;      // divide by the last component counted
};

struct FFKey
{
    uint8_t transformed = 0; // XYZRHW positions
    uint8_t hasNormal = 0, hasDiffuse = 0, hasSpecular = 0, hasPointSize = 0;
    uint8_t weights = 0; // blend weights read from the vertex (matrices = weights + 1)
    uint8_t lighting = 0, localViewer = 0, normalize = 0, specular = 0;
    uint8_t diffuseSource = 0, ambientSource = 0, specularSource = 0, emissiveSource = 0; // D3DMCS_*
    uint8_t lightTypes[kFixedFunctionLights] = {}; // D3DLIGHTTYPE, 0 none
    uint8_t vertexFog = 0;                         // D3DFOGMODE computed per vertex
    uint8_t rangeFog = 0;
    uint8_t tableFog = 0;    // D3DFOGMODE computed per pixel
    uint8_t tableFogEye = 0; // per-pixel fog from eye depth (perspective) rather than device z
    uint8_t pointScale = 0, pointSprite = 0;
    uint8_t points = 0; // the draw rasterises points (a point list or point fill): a size is written
    uint8_t wholeCoordinates = 0; // every stage's coordinates go out whole, as vec4 vTexCoord<stage>
    uint8_t clipMask = 0;
    uint8_t flat = 0;
    uint8_t alphaFunc = 0;   // D3DCMP (0: no alpha test)
    uint8_t specularAdd = 0; // the specular colour is added after the stages
    uint8_t stageCount = 0;
    FFStageKey stages[kMaxStages];

    bool operator==(const FFKey& other) const;
};
static_assert(alignof(FFKey) == 1, "the key is compared and hashed as bytes: no padding");

struct FFKeyHash
{
    size_t operator()(const FFKey& key) const;
};

// The key of a draw: device state, vertex layout and the GL targets of the bound textures. The
// caller sets `points` from the primitive.
FFKey MakeFFKey(const DeviceState& state, const VertexLayout& layout, const GLenum stageTargets[kMaxStages]);
// The stage whose texture coordinate varying a stage reads: an earlier stage computing the same
// coordinates (same set and generation, no matrix), or its own.
UINT FFCoordinateVarying(const FFKey& key, UINT stage);
// The components a stage's coordinate varying carries (2 to 4: what its sampler and projection
// read), and the swizzle that takes them from a vec4 ("" for all four).
UINT FFCoordinateComponents(const FFKey& key, UINT stage);
const char* FFCoordinateSwizzle(const FFKey& key, UINT stage);
// The varyings between the stages of a key ("out" or "in"), and whether the specular one is read.
std::string FFVaryings(const FFKey& key, const char* direction);
bool FFUsesSpecular(const FFKey& key);
// The key of a draw through a vertex shader: the fragment side's state only.
void FFKeyForVertexShader(FFKey& key, const DeviceState& state);
// The key of a draw whose pixel side is a pixel shader: the vertex side writes every stage's
// coordinates and both colours.
void FFKeyForPixelShader(FFKey& key, const DeviceState& state, const VertexLayout& layout);
// The program text of a key.
std::string FFVertexSource(const FFKey& key);
std::string FFFragmentSource(const FFKey& key);

// Loads the uniforms of a draw into a program whose stages came from the key's text (either
// side may be another program's, whose uniforms this leaves alone).
void FFLoadUniforms(GLuint program, const FFKey& key, const DrawInputs& inputs);

// Program cache counters of this process, for the statistics and the benchmark.
struct FFCacheStats
{
    uint64_t lookups = 0;  // program requests (one per draw)
    uint64_t misses = 0;   // requests that made a program
    uint64_t programs = 0; // programs held now
};
FFCacheStats FFGetCacheStats();
void FFResetCacheStats();

// sendAll: every uniform and the program on every draw (pl_D3D9Options::noStateFilter).
std::unique_ptr<Pipeline> CreateFixedFunctionPipeline(bool sendAll);
} // namespace vn_d3d9
