// FixedFunction.cpp - the fixed-function key and its GLSL: vertex blending, Direct3D lighting,
// texture-coordinate generation and transforms, vertex and table fog, point size and sprites,
// world-space clip planes, the eight-stage combiner, added specular and the alpha test.
#include "d3d9/FixedFunction.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "win32/Debug.h"

namespace vn_d3d9
{
// Equality is a byte compare of the whole key, so a field that plays no part in a draw must still
// hold the same value in both keys. The key builders therefore leave such fields at their
// defaults; a stray value there would cost a second, identical program.
bool FFKey::operator==(const FFKey& other) const
{
    return memcmp(this, &other, sizeof *this) == 0;
}

size_t FFKeyHash::operator()(const FFKey& key) const
{
    // Eight bytes at a time (every member is a byte, so there is no padding), each word mixed by a
    // multiply and a rotate; the tail bytes form a last, zero-filled word.
    const auto* p = reinterpret_cast<const uint8_t*>(&key);
    // The seed folds in the key's size. It is only a starting value; equal keys hash alike because
    // the same bytes go through the same steps.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ sizeof key;
    size_t i = 0;
    auto mix = [&h](uint64_t word)
    {
        h ^= word * 0xBF58476D1CE4E5B9ull;
        h = ((h << 27) | (h >> 37)) * 0x94D049BB133111EBull;
    };
    for (; i + 8 <= sizeof key; i += 8)
    {
        // memcpy reads the word without asking for eight-byte alignment, which a key made of
        // single bytes does not promise.
        uint64_t word;
        memcpy(&word, p + i, 8);
        mix(word);
    }
    // Runs only when the size is not a multiple of eight. Zeroing the word first matters: bytes
    // past the end of the key would otherwise be indeterminate and equal keys could hash
    // differently.
    if (i < sizeof key)
    {
        uint64_t word = 0;
        memcpy(&word, p + i, sizeof key - i);
        mix(word);
    }
    // Folds the high bits into the low ones, since a hash table may pick its bucket from the low
    // bits alone.
    return size_t(h ^ (h >> 31));
}

namespace
{
// Which of arg0, arg1, arg2 an operation reads (bits 0..2).
unsigned ArgsUsed(DWORD op)
{
    // Bit n stands for argument n, so 2 is arg1 alone, 6 is arg1 and arg2, and 7 adds arg0. The
    // bump operations return 0 because the fragment generator builds them from the texel and the
    // stage's matrix without calling OpText.
    switch (op)
    {
    case D3DTOP_SELECTARG1: return 2;
    case D3DTOP_SELECTARG2: return 4;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP: return 7;
    case D3DTOP_BUMPENVMAP:
    case D3DTOP_BUMPENVMAPLUMINANCE:
    case D3DTOP_DISABLE: return 0;
    default: return 6;
    }
}

bool ReadsTexture(const FFStageKey& s)
{
    // These operations use the texel without naming it as an argument: the blends take its alpha,
    // the bump operations its components.
    if (s.colourOp == D3DTOP_BLENDTEXTUREALPHA || s.colourOp == D3DTOP_BLENDTEXTUREALPHAPM ||
        s.alphaOp == D3DTOP_BLENDTEXTUREALPHA || s.alphaOp == D3DTOP_BLENDTEXTUREALPHAPM ||
        s.colourOp == D3DTOP_BUMPENVMAP || s.colourOp == D3DTOP_BUMPENVMAPLUMINANCE)
        return true;
    // Expects arguments already filtered through ArgsUsed. An unread argument that still named the
    // texture would make the stage declare a sampler and coordinates for nothing.
    for (int i = 0; i < 3; ++i)
        if ((s.colourArg[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE ||
            (s.alphaArg[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
            return true;
    return false;
}

uint8_t Arg(DWORD value)
{
    // Keeps the source selector and the two modifiers that ArgText understands. Any other bit is
    // dropped, so it cannot split the key, and what remains fits a byte.
    return uint8_t(value & (D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE));
}

uint8_t SamplerOf(GLenum target)
{
    // The result indexes the sampler type table in FFFragmentSource and decides how many
    // coordinate components a stage needs. Zero means that there is nothing to sample, either
    // because no texture is bound or because the target is another kind.
    switch (target)
    {
    case GL_TEXTURE_2D: return 1;
    case GL_TEXTURE_CUBE_MAP: return 2;
    case GL_TEXTURE_3D: return 3;
    default: return 0;
    }
}
} // namespace

namespace
{
// The coordinates a stage reads: the set (or generated coordinates), its size and its transform.
void StageCoordinates(FFStageKey& st, const DWORD* ts, const VertexLayout& layout, bool transformed)
{
    // The low half of TEXCOORDINDEX names the vertex's coordinate set and the high half the
    // generator. For example 0x00030001 gives generator 3 (reflection vector), and the set number
    // is then ignored and stored as 0 so that it cannot split the key.
    DWORD tci = ts[D3DTSS_TEXCOORDINDEX];
    DWORD gen = tci >> 16;
    // Pre-transformed vertices have no eye-space position or normal to generate from, so they read
    // their set directly, as do stages with an unknown generator.
    if (transformed || gen > 4) gen = 0;
    st.coordGen = uint8_t(gen);
    st.coordSet = gen ? 0 : uint8_t(tci & 7);
    st.coordSize = gen ? 3 : uint8_t(layout.texCoordSizes[st.coordSet]);
    DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
    // Masks off the projected flag and caps the count at 4. A flags value of 0x102 means two
    // components plus projection, so 2 is stored here. Pre-transformed vertices skip the texture
    // matrix and keep the default.
    if (!transformed) st.transformCount = uint8_t(std::min<DWORD>(flags & 0xFF, 4));
    if (flags & D3DTTFF_PROJECTED)
    {
        // Records which component is the divisor: the last one the transform yields, or without a
        // transform the last one the set holds, with 2 assumed for an absent set. Flags of 0x103
        // store 3, and the fragment program divides by z. A count of 1 leaves no component to
        // divide, so projection is turned off.
        UINT count = st.transformCount ? st.transformCount : (st.coordSize ? st.coordSize : 2);
        st.projected = count >= 2 ? uint8_t(count) : 0;
    }
}
} // namespace

FFKey MakeFFKey(const DeviceState& s, const VertexLayout& layout, const GLenum stageTargets[kMaxStages])
{
    // The key takes in what changes the text of the programs; values such as matrices, colours and
    // fog distances reach them as uniforms. Each state is reduced to its effect, so that settings
    // which draw alike share one program. The points flag is not set here, and with it off no
    // gl_PointSize is written.
    FFKey k;
    const DWORD* rs = s.renderStates;
    k.transformed = layout.transformed;
    k.hasNormal = layout.Has(kLocationNormal);
    k.hasDiffuse = layout.Has(kLocationColor0);
    k.hasSpecular = layout.Has(kLocationColor1);
    k.hasPointSize = layout.Has(kLocationPointSize);
    if (!k.transformed)
    {
        // VERTEXBLEND 4 and 5 are outside Direct3D's range: they blend with three weights and
        // four matrices, the most the device offers.
        DWORD blend = rs[D3DRS_VERTEXBLEND];
        // A blend value of 2 gives two weights and so three matrices. Values outside 1 to 5, the
        // tweening and zero-weight modes among them, give 0 and use the first matrix alone.
        UINT weights = blend >= 1 && blend <= 5 ? std::min<UINT>(UINT(blend), 3) : 0;
        // Without weights in the vertex there is nothing to blend by, so the count falls back to
        // 0.
        k.weights = uint8_t(std::min<UINT>(weights, layout.Has(kLocationBlendWeight) ? 3 : 0));
        if (rs[D3DRS_LIGHTING])
        {
            k.lighting = 1;
            k.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
            k.specular = rs[D3DRS_SPECULARENABLE] != 0;
            // A colour source counts only if COLORVERTEX is on and the vertex carries that colour;
            // otherwise the material is used. This reads hasDiffuse and hasSpecular, so both must
            // be set before it is called.
            auto source = [&](DWORD state) -> uint8_t
            {
                DWORD v = rs[D3DRS_COLORVERTEX] ? rs[state] : D3DMCS_MATERIAL;
                if (v == D3DMCS_COLOR1 && k.hasDiffuse) return D3DMCS_COLOR1;
                if (v == D3DMCS_COLOR2 && k.hasSpecular) return D3DMCS_COLOR2;
                return D3DMCS_MATERIAL;
            };
            k.diffuseSource = source(D3DRS_DIFFUSEMATERIALSOURCE);
            k.ambientSource = source(D3DRS_AMBIENTMATERIALSOURCE);
            k.specularSource = k.specular ? source(D3DRS_SPECULARMATERIALSOURCE) : 0;
            k.emissiveSource = source(D3DRS_EMISSIVEMATERIALSOURCE);
            UINT n = 0;
            // Enabled lights are packed into consecutive slots. With lights 2 and 5 enabled, slots
            // 0 and 1 are filled, and the shader reads uLightPosition[0] and [1] for them.
            // Whatever fills the light uniforms must pack them in the same order. A light that is
            // enabled but not defined takes no slot.
            for (const auto& [index, enabled] : s.lightEnabled)
            {
                if (!enabled) continue;
                if (n >= kFixedFunctionLights)
                {
                    pl_LogOnce("ff:lights",
                               "D3D9: more than 8 lights enabled; the first 8 by index are used");
                    break;
                }
                auto light = s.lights.find(index);
                if (light != s.lights.end()) k.lightTypes[n++] = uint8_t(light->second.Type);
            }
        }
        k.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
        if (rs[D3DRS_FOGENABLE])
        {
            // Table fog wins over vertex fog when both modes are valid, so at most one of tableFog
            // and vertexFog is set here.
            if (rs[D3DRS_FOGTABLEMODE] >= D3DFOG_EXP && rs[D3DRS_FOGTABLEMODE] <= D3DFOG_LINEAR)
            {
                k.tableFog = uint8_t(rs[D3DRS_FOGTABLEMODE]);
                // A non-zero _34 carries eye depth into clip w, as a perspective projection does.
                // Fog is then measured in eye depth; otherwise it uses the depth-buffer value.
                k.tableFogEye = s.projection._34 != 0.0f;
            }
            else if (rs[D3DRS_FOGVERTEXMODE] >= D3DFOG_EXP && rs[D3DRS_FOGVERTEXMODE] <= D3DFOG_LINEAR)
            {
                k.vertexFog = uint8_t(rs[D3DRS_FOGVERTEXMODE]);
                k.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
            }
        }
        k.pointScale = rs[D3DRS_POINTSCALEENABLE] != 0;
        // One bit for each user plane, so a CLIPPLANEENABLE of 5 writes distances 0 and 2. With
        // CLIPPING off no plane is written.
        k.clipMask =
            rs[D3DRS_CLIPPING] ? uint8_t(rs[D3DRS_CLIPPLANEENABLE] & ((1u << kMaxClipPlanes) - 1)) : 0;
    }
    k.pointSprite = rs[D3DRS_POINTSPRITEENABLE] != 0;
    k.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    k.specularAdd = rs[D3DRS_SPECULARENABLE] != 0;
    // ALWAYS passes every pixel, so it is stored as 0, the same as a disabled test, and both share
    // a program without a discard.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
        rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        k.alphaFunc = uint8_t(rs[D3DRS_ALPHAFUNC]);

    // The first stage that is disabled or out of range ends the cascade, whatever the later stages
    // say. Both breaks come before the stage's key is touched, so stages past stageCount keep
    // their defaults and do not disturb comparison or hashing.
    for (UINT i = 0; i < kMaxStages; ++i)
    {
        const DWORD* ts = s.stageStates[i];
        DWORD colourOp = ts[D3DTSS_COLOROP];
        if (colourOp < D3DTOP_SELECTARG1 || colourOp > D3DTOP_LERP) break;
        uint8_t sampler = SamplerOf(stageTargets[i]);
        // A stage whose first colour argument is a texture that is not there is not processed.
        if (!sampler && (ts[D3DTSS_COLORARG1] & D3DTA_SELECTMASK) == D3DTA_TEXTURE &&
            colourOp != D3DTOP_SELECTARG2)
            break;
        FFStageKey& st = k.stages[i];
        st.colourOp = uint8_t(colourOp);
        DWORD alphaOp = ts[D3DTSS_ALPHAOP];
        // An alpha operation that is off or out of range becomes DISABLE, for which the fragment
        // program carries the current alpha through. Unlike the colour operation, it does not end
        // the cascade.
        st.alphaOp = alphaOp >= D3DTOP_SELECTARG1 && alphaOp <= D3DTOP_LERP ? uint8_t(alphaOp)
                                                                            : uint8_t(D3DTOP_DISABLE);
        static const D3DTEXTURESTAGESTATETYPE kColourArgs[3] = {D3DTSS_COLORARG0, D3DTSS_COLORARG1,
                                                                D3DTSS_COLORARG2};
        static const D3DTEXTURESTAGESTATETYPE kAlphaArgs[3] = {D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1,
                                                               D3DTSS_ALPHAARG2};
        unsigned colourUsed = ArgsUsed(colourOp), alphaUsed = ArgsUsed(st.alphaOp);
        for (int a = 0; a < 3; ++a)
        {
            // Records an argument only when the operation reads it. With SELECTARG1, a change to
            // COLORARG2 then leaves the key, and so the program, as it was.
            if ((colourUsed >> a) & 1u) st.colourArg[a] = Arg(ts[kColourArgs[a]]);
            if ((alphaUsed >> a) & 1u) st.alphaArg[a] = Arg(ts[kAlphaArgs[a]]);
        }
        st.resultTemp = (ts[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        // The arguments must be in place before ReadsTexture looks at them. A stage after
        // PREMODULATE samples even if it does not name its texture, because the premodulated value
        // multiplies that texel. A bound texture that nobody reads stays out of the key and costs
        // no fetch.
        if (sampler && (ReadsTexture(st) || (i > 0 && (k.stages[i - 1].colourOp == D3DTOP_PREMODULATE))))
        {
            st.sampler = sampler;
            StageCoordinates(st, ts, layout, k.transformed);
        }
        // Set on each pass, so after a break it still counts the stages that were completed.
        k.stageCount = uint8_t(i + 1);
    }
    return k;
}

void FFKeyForPixelShader(FFKey& k, const DeviceState& state, const VertexLayout& layout)
{
    // Only the vertex side is drawn from the key: every stage's coordinates and both colours go
    // out, as Direct3D hands them to a pixel shader; what only the fragment side reads is cleared
    // so that one program serves every stage setting.
    k.stageCount = kMaxStages;
    // Each stage is rebuilt from its default, dropping its operations and arguments. The sampler
    // value of 1 is there to make the vertex generator treat the stage as used and write its
    // varying; it does not reflect the bound texture.
    for (UINT i = 0; i < kMaxStages; ++i)
    {
        k.stages[i] = FFStageKey{};
        k.stages[i].sampler = 1;
        StageCoordinates(k.stages[i], state.stageStates[i], layout, k.transformed);
    }
    // This makes FFUsesSpecular return true, so vSpecular is declared and written even when
    // specular is disabled. Vertex fog is left as it was, because the vertex program computes it.
    k.specularAdd = 1;
    k.alphaFunc = 0;
    k.tableFog = k.tableFogEye = 0;
    k.wholeCoordinates = 1;
}

// ---- Vertex program --------------------------------------------------------------------------

namespace
{
// Formats one piece of GLSL with up to three numbers and appends it. Surplus numbers are ignored,
// so callers pass only what the format uses. The formatted piece must fit in 511 characters:
// snprintf cuts anything longer without an error, and the shader text would then be broken.
void Append(std::string& s, const char* format, unsigned a = 0, unsigned b = 0, unsigned c = 0)
{
    char line[512];
    snprintf(line, sizeof line, format, a, b, c);
    s += line;
}

const char* MaterialSource(uint8_t source, const char* material)
{
    // Any source other than the two vertex colours, including the 0 stored when specular is off,
    // selects the material uniform.
    return source == D3DMCS_COLOR1 ? "inColor0" : source == D3DMCS_COLOR2 ? "inColor1" : material;
}

} // namespace

// The fragment program reads the specular colour: added after the stages, or as an argument.
bool FFUsesSpecular(const FFKey& k)
{
    // Both generators ask this same question of the key, which keeps the declaration of vSpecular,
    // its write and its reads in step. Dropping it from only one side would break the link between
    // the programs.
    if (k.specularAdd) return true;
    for (UINT i = 0; i < k.stageCount; ++i)
        for (int a = 0; a < 3; ++a)
            if ((k.stages[i].colourArg[a] & D3DTA_SELECTMASK) == D3DTA_SPECULAR ||
                (k.stages[i].alphaArg[a] & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
                return true;
    return false;
}

// Only the varyings a key uses are declared: on the software rasteriser each one costs per pixel.
UINT FFCoordinateVarying(const FFKey& k, UINT stage)
{
    // Returns the lowest earlier stage whose coordinates are identical, or the stage itself. If
    // stages 0 and 1 both read set 0 as 2D without a transform, stage 1 gets 0 and only vTexCoord0
    // exists. A stage owns its varying when the result equals its own number; writers and
    // declarations test for that, readers use the returned number.
    const FFStageKey& st = k.stages[stage];
    // A transformed stage uses the matrix of its own number, so its result cannot be shared even
    // when the input set is the same.
    if (st.transformCount || k.wholeCoordinates) return stage;
    for (UINT j = 0; j < stage; ++j)
    {
        const FFStageKey& other = k.stages[j];
        // Every field that shapes the value or its size must match. Comparing the sampler kind
        // also ensures that sharing stages have the same varying type. Any new key field that
        // alters the coordinates has to be added here.
        if (other.sampler == st.sampler && !other.transformCount && other.coordSet == st.coordSet &&
            other.coordGen == st.coordGen && other.coordSize == st.coordSize &&
            other.projected == st.projected)
            return j;
    }
    return stage;
}

UINT FFCoordinateComponents(const FFKey& k, UINT stage)
{
    const FFStageKey& st = k.stages[stage];
    if (k.wholeCoordinates) return 4;
    // A 2D lookup needs two components, cube and volume lookups three, and a projected stage must
    // also carry its divisor. A 2D stage projected by its fourth component therefore needs a vec4.
    return std::max<UINT>(st.sampler == 1 ? 2 : 3, st.projected);
}

namespace
{
// The GLSL type of a stage's coordinate varying, and the swizzle that fills it from a vec4.
const char* CoordinateType(const FFKey& k, UINT stage)
{
    // Indexed by component count, which is 2 to 4, so the first two entries only fill the places.
    static const char* kTypes[] = {"", "", "vec2", "vec3", "vec4"};
    return kTypes[FFCoordinateComponents(k, stage)];
}
} // namespace

const char* FFCoordinateSwizzle(const FFKey& k, UINT stage)
{
    // Must stay in step with CoordinateType: the swizzle cuts a vec4 down to exactly the declared
    // type, and four components need none.
    static const char* kSwizzles[] = {"", "", ".xy", ".xyz", ""};
    return kSwizzles[FFCoordinateComponents(k, stage)];
}

// Both programs take their varying declarations from here, once with "out" and once with "in", so
// names, types and qualifiers agree as long as the keys agree on the fields read. Texture varyings
// are numbered by stage, not by coordinate set. Flat shading applies to the two colours only;
// coordinates and fog stay interpolated.
std::string FFVaryings(const FFKey& k, const char* direction)
{
    std::string s;
    const char* q = k.flat ? "flat " : "";
    s += std::string(q) + direction + " vec4 vDiffuse;\n";
    if (FFUsesSpecular(k)) s += std::string(q) + direction + " vec4 vSpecular;\n";
    for (UINT i = 0; i < k.stageCount; ++i)
        if (k.stages[i].sampler && FFCoordinateVarying(k, i) == i)
            s += std::string(direction) + " " + CoordinateType(k, i) + " vTexCoord" + std::to_string(i) +
                 ";\n";
    if (k.vertexFog) s += std::string(direction) + " float vFog;\n";
    if (k.tableFog && k.tableFogEye) s += std::string(direction) + " float vEyeDepth;\n";
    return s;
}

// Starts from a default key and copies over only what the fragment side needs. Lighting, blending
// and other vertex settings thus fall away, and draws that differ only in them share one fragment
// program.
void FFKeyForVertexShader(FFKey& k, const DeviceState& state)
{
    // The shader does the vertex side; its fog output is the factor when vertex fog is asked for.
    FFKey fragment;
    memcpy(fragment.stages, k.stages, sizeof k.stages);
    fragment.stageCount = k.stageCount;
    fragment.flat = k.flat;
    fragment.alphaFunc = k.alphaFunc;
    fragment.specularAdd = k.specularAdd;
    fragment.pointSprite = k.pointSprite;
    fragment.wholeCoordinates = 1; // effect passes join the varyings by name
    fragment.transformed = 1;      // no vertex-side uniforms
    const DWORD* rs = state.renderStates;
    // Table fog again takes precedence. LINEAR serves here merely as a non-zero mark: the fragment
    // program mixes by vFog without looking at the mode. The eye-depth flag keeps its default,
    // since it would call for a vEyeDepth varying.
    if (rs[D3DRS_FOGENABLE])
    {
        if (rs[D3DRS_FOGTABLEMODE] >= D3DFOG_EXP && rs[D3DRS_FOGTABLEMODE] <= D3DFOG_LINEAR)
            fragment.tableFog = uint8_t(rs[D3DRS_FOGTABLEMODE]);
        else
            fragment.vertexFog = D3DFOG_LINEAR;
    }
    // The shader's outputs are already final coordinates, so generation and transforms are
    // cleared. The projected field stays, because that division is done per pixel in the fragment
    // program.
    for (UINT i = 0; i < fragment.stageCount; ++i)
    {
        FFStageKey& st = fragment.stages[i];
        st.coordGen = 0;
        st.transformCount = 0;
    }
    k = fragment;
}

namespace
{
bool AnyStageGenerates(const FFKey& k, unsigned gen)
{
    for (UINT i = 0; i < k.stageCount; ++i)
        if (k.stages[i].sampler && k.stages[i].coordGen == gen) return true;
    return false;
}
} // namespace

namespace
{
// The inputs, the uniforms and the varyings of the vertex program.
std::string VertexDeclarations(const FFKey& k)
{
    // The locations are fixed numbers and must match those the vertex attributes are bound to.
    // Texture coordinate sets take 8 to 15.
    std::string s = "#version 450 core\n"
                    "layout(location = 0) in vec4 inPosition;\n"
                    "layout(location = 1) in vec4 inBlendWeight;\n"
                    "layout(location = 3) in vec3 inNormal;\n"
                    "layout(location = 4) in float inPointSize;\n"
                    "layout(location = 5) in vec4 inColor0;\n"
                    "layout(location = 6) in vec4 inColor1;\n";
    for (UINT i = 0; i < 8; ++i)
        Append(s, "layout(location = %u) in vec4 inTexCoord%u;\n", 8 + i, i);
    // All uniforms are declared for every key, but the linker may drop those that main does not
    // use, so a uniform lookup can find no location for them.
    s += "uniform mat4 uWorldView[4];\n"
         "uniform mat4 uNormalMatrix[4];\n"
         "uniform mat4 uProjection;\n"
         "uniform vec4 uViewport;\n"
         "uniform vec2 uHalfPixel;\n"
         "uniform mat4 uTextureMatrix[8];\n"
         "uniform vec4 uMaterial[5];\n" // diffuse, ambient, specular, emissive, (power)
         "uniform vec4 uGlobalAmbient;\n"
         "uniform vec4 uLightPosition[8];\n"
         "uniform vec4 uLightDirection[8];\n"
         "uniform vec4 uLightDiffuse[8];\n"
         "uniform vec4 uLightSpecular[8];\n"
         "uniform vec4 uLightAmbient[8];\n"
         "uniform vec4 uLightAttenuation[8];\n" // a0, a1, a2, range
         "uniform vec4 uLightSpot[8];\n"        // cos(theta / 2), cos(phi / 2), falloff
         "uniform vec4 uFog;\n"                 // start, end, density
         "uniform vec4 uPoint;\n"               // size, min, max, viewport height
         "uniform vec4 uPointScale;\n"          // A, B, C
         "uniform vec4 uClipPlane[6];\n";       // in eye space
    s += FFVaryings(k, "out");
    // Sizes the clip distance array for six planes. A plane enabled in GL but not written by the
    // program has an undefined distance, so the GL enables have to follow clipMask.
    s += "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; float gl_ClipDistance[6]; };\n"
         "void main() {\n";
    return s;
}

// A pre-transformed vertex: screen position to clip space, colours and coordinates as given.
void AppendPreTransformed(std::string& s, const FFKey& k)
{
    // The input w is the reciprocal of clip w, so 0.5 gives w = 2, and 0 is taken as 1 to avoid a
    // division by zero. Multiplying by w is undone by the GL divide, which leaves the position as
    // given but makes interpolation perspective-correct. With the viewport at 0 and uViewport.z at
    // 2/640, x = 320 becomes 0 and x = 640 becomes 1. The y axis is flipped.
    s += "    float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;\n"
         "    vec2 ndc = vec2((inPosition.x - uViewport.x) * uViewport.z - 1.0,\n"
         "                    1.0 - (inPosition.y - uViewport.y) * uViewport.w);\n"
         "    vec4 p = vec4(ndc * w, inPosition.z * w, w);\n"
         "    p.xy += uHalfPixel * p.w;\n"
         "    gl_Position = p;\n"
         "    vDiffuse = inColor0;\n";
    if (FFUsesSpecular(k)) s += "    vSpecular = inColor1;\n";
    if (k.points)
    {
        s += "    gl_PointSize = clamp(";
        s += k.hasPointSize ? "inPointSize" : "uPoint.x";
        s += ", uPoint.y, uPoint.z);\n";
    }
    for (UINT i = 0; i < k.stageCount; ++i)
        if (k.stages[i].sampler && FFCoordinateVarying(k, i) == i)
        {
            // The output is numbered by stage and the input by coordinate set, so stage 2 reading
            // set 0 writes vTexCoord2 from inTexCoord0.
            Append(s, "    vTexCoord%u = inTexCoord%u", i, k.stages[i].coordSet);
            s += std::string(FFCoordinateSwizzle(k, i)) + ";\n";
        }
}

// Position and normal in eye space, blended over the world matrices; clip position, eye depth
// for per-pixel fog, clip distances.
void AppendEyeSpace(std::string& s, const FFKey& k)
{
    // Declares eye and normal, which the lighting, fog, point size and coordinate code that
    // follows reads by name. The input w is ignored and taken as 1.
    s += "    vec4 position = vec4(inPosition.xyz, 1.0);\n";
    if (k.weights == 0)
        s += "    vec4 eye = uWorldView[0] * position;\n"
             "    vec3 normal = mat3(uNormalMatrix[0]) * inNormal;\n";
    else
    {
        // The vertex stores one weight fewer than there are matrices; the last is what remains to
        // 1. Weights of 0.5 and 0.3 leave 0.2 for the third matrix. With at most three stored
        // weights the remainder lands in index 3 at the highest, within the array.
        s += "    float weights[4];\n"
             "    float last = 1.0;\n";
        for (unsigned i = 0; i < k.weights; ++i)
            Append(s, "    weights[%u] = inBlendWeight[%u]; last -= weights[%u];\n", i, i, i);
        Append(s, "    weights[%u] = last;\n", k.weights);
        s += "    vec4 eye = vec4(0.0);\n"
             "    vec3 normal = vec3(0.0);\n";
        // The bound is inclusive because there is one matrix more than there are stored weights.
        Append(s, "    for (int i = 0; i <= %u; ++i) {\n", k.weights);
        s += "        eye += weights[i] * (uWorldView[i] * position);\n"
             "        normal += weights[i] * (mat3(uNormalMatrix[i]) * inNormal);\n"
             "    }\n";
    }
    // A zero normal is left alone, since normalising it is undefined in GLSL.
    if (k.normalize) s += "    if (dot(normal, normal) > 0.0) normal = normalize(normal);\n";
    // The half-pixel shift is multiplied by w so that it is a constant screen offset after the
    // perspective divide, at any depth.
    s += "    vec4 clip = uProjection * eye;\n"
         "    clip.xy += uHalfPixel * clip.w;\n"
         "    gl_Position = clip;\n";
    if (k.tableFog && k.tableFogEye) s += "    vEyeDepth = eye.z;\n";
    for (unsigned i = 0; i < kMaxClipPlanes; ++i)
        if ((k.clipMask >> i) & 1u) Append(s, "    gl_ClipDistance[%u] = dot(uClipPlane[%u], eye);\n", i, i);
}

// One enabled light's ambient, diffuse and specular terms added to the sums.
void AppendLight(std::string& s, const FFKey& k, unsigned i, uint8_t type)
{
    // Each light gets its own GLSL block so that names such as l and atten can be declared again
    // for the next one. The text relies on eye, normal, toViewer and the three running sums being
    // declared already.
    Append(s, "    {\n");
    if (type == D3DLIGHT_DIRECTIONAL)
        Append(s,
               "        vec3 l = -uLightDirection[%u].xyz;\n"
               "        float atten = 1.0;\n",
               i);
    else
    {
        // A vertex exactly at the light has no direction, so a fixed unit vector stands in and the
        // division by zero is avoided.
        Append(s,
               "        vec3 d = uLightPosition[%u].xyz - eye.xyz;\n"
               "        float dist = length(d);\n"
               "        vec3 l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);\n",
               i);
        // Past the range the light contributes nothing. Factors of 1, 0.5 and 0 at distance 2 give
        // a denominator of 2 and an attenuation of 0.5; a denominator that is not positive counts
        // as full strength.
        Append(s,
               "        vec4 a = uLightAttenuation[%u];\n"
               "        float denom = a.x + a.y * dist + a.z * dist * dist;\n"
               "        float atten = dist > a.w ? 0.0 : (denom > 0.0 ? 1.0 / denom : 1.0);\n",
               i);
        // Full strength inside the inner cone, none outside the outer one, and a power curve
        // between. With cosines 0.9 and 0.5, falloff 1 and rho 0.7 the result is 0.5. If the cones
        // coincide, one of the first two tests always decides, so the division by their zero
        // difference is not used. The light direction must have unit length for rho to be a
        // cosine.
        if (type == D3DLIGHT_SPOT)
            Append(s,
                   "        vec4 sp = uLightSpot[%u];\n"
                   "        float rho = dot(-l, uLightDirection[%u].xyz);\n"
                   "        float spot = rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 :\n"
                   "            pow(max((rho - sp.y) / (sp.x - sp.y), 0.0), sp.z));\n"
                   "        atten *= spot;\n",
                   i, i);
    }
    // Ambient is added before the facing test, so a light adds it to surfaces turned away as well.
    // The if block opened here stays open for the specular term, which is likewise skipped for
    // surfaces facing away, and is closed at the end of this function.
    Append(s,
           "        ambient += uLightAmbient[%u].rgb * atten;\n"
           "        float nl = dot(normal, l);\n"
           "        if (nl > 0.0) {\n"
           "            diffuse += uLightDiffuse[%u].rgb * (nl * atten);\n",
           i, i);
    if (k.specular)
        Append(s,
               "            vec3 hv = toViewer + l;\n"
               "            vec3 h = dot(hv, hv) > 0.0 ? normalize(hv) : vec3(0.0);\n"
               "            float nh = max(dot(normal, h), 0.0);\n"
               "            specular += uLightSpecular[%u].rgb * (pow(nh, uMaterial[4].x) * atten);\n",
               i);
    s += "        }\n    }\n";
}

// The vertex colours: as given, or lit from the material and the enabled lights.
void AppendColours(std::string& s, const FFKey& k)
{
    if (!k.lighting)
    {
        s += "    vDiffuse = inColor0;\n";
        if (FFUsesSpecular(k)) s += "    vSpecular = inColor1;\n";
    }
    else
    {
        // Resolves the four material colours once into local names, so the final sum reads the
        // same whether a colour comes from the vertex or from the material.
        s += std::string("    vec4 mDiffuse = ") + MaterialSource(k.diffuseSource, "uMaterial[0]") + ";\n";
        s += std::string("    vec4 mAmbient = ") + MaterialSource(k.ambientSource, "uMaterial[1]") + ";\n";
        s += std::string("    vec4 mSpecular = ") + MaterialSource(k.specularSource, "uMaterial[2]") + ";\n";
        s += std::string("    vec4 mEmissive = ") + MaterialSource(k.emissiveSource, "uMaterial[3]") + ";\n";
        s += "    vec3 ambient = uGlobalAmbient.rgb;\n"
             "    vec3 diffuse = vec3(0.0);\n"
             "    vec3 specular = vec3(0.0);\n";
        s += k.localViewer ? "    vec3 toViewer = normalize(-eye.xyz);\n"
                           : "    vec3 toViewer = vec3(0.0, 0.0, 1.0);\n";
        // A type of 0 marks an empty slot and produces no code.
        for (unsigned i = 0; i < kFixedFunctionLights; ++i)
            if (k.lightTypes[i]) AppendLight(s, k, i, k.lightTypes[i]);
        // Light alpha plays no part: the result's alpha is that of the diffuse source alone. The
        // sums are clamped only here, after all lights are added.
        s += "    vDiffuse = vec4(clamp(mEmissive.rgb + mAmbient.rgb * ambient + mDiffuse.rgb * diffuse, "
             "0.0, 1.0),\n"
             "                    clamp(mDiffuse.a, 0.0, 1.0));\n";
        // The fragment program may read vSpecular as a stage argument even when specular lighting
        // is off, so it must still be written; zero means no highlight.
        if (k.specular && FFUsesSpecular(k))
            s += "    vSpecular = vec4(clamp(mSpecular.rgb * specular, 0.0, 1.0), 0.0);\n";
        else if (FFUsesSpecular(k))
            s += "    vSpecular = vec4(0.0);\n";
    }
}

// Fog per vertex: signed eye depth as Direct3D uses it, or the distance for range fog.
void AppendVertexFog(std::string& s, const FFKey& k)
{
    // The factor is the share of the surface's own colour: 1 is unfogged and 0 is all fog. Linear
    // fog from 10 to 50 at depth 20 gives 30 / 40 = 0.75, and equal start and end give 1 instead
    // of dividing by zero. EXP takes the absolute depth; the remaining mode squares it, so the
    // sign does not matter there.
    if (k.vertexFog)
    {
        s += k.rangeFog ? "    float fogDepth = length(eye.xyz);\n" : "    float fogDepth = eye.z;\n";
        if (k.vertexFog == D3DFOG_LINEAR)
            s += "    vFog = uFog.y != uFog.x ? clamp((uFog.y - fogDepth) / (uFog.y - uFog.x), 0.0, 1.0) : "
                 "1.0;\n";
        else if (k.vertexFog == D3DFOG_EXP)
            s += "    vFog = clamp(exp(-abs(fogDepth) * uFog.z), 0.0, 1.0);\n";
        else
            s += "    vFog = clamp(exp(-(fogDepth * uFog.z) * (fogDepth * uFog.z)), 0.0, 1.0);\n";
    }
}

// Point size: the vertex's own or the state's, scaled by distance when asked; written only for
// draws that rasterise points (an unused size output still costs every vertex).
void AppendPointSize(std::string& s, const FFKey& k)
{
    if (k.points)
    {
        s += std::string("    float size = ") + (k.hasPointSize ? "inPointSize" : "uPoint.x") + ";\n";
        // The size is scaled by viewport height and falls with distance. With A and B at 0, C at
        // 1, size 1, height 480 and distance 10, it is 480 * sqrt(1 / 100) = 48 pixels. A factor
        // that is not positive leaves out the distance scaling. Clamping must come last so that
        // the limits apply to the final size.
        if (k.pointScale)
            s += "    float de = length(eye.xyz);\n"
                 "    float scale = uPointScale.x + uPointScale.y * de + uPointScale.z * de * de;\n"
                 "    size = uPoint.w * size * sqrt(scale > 0.0 ? 1.0 / scale : 1.0);\n";
        s += "    gl_PointSize = clamp(size, uPoint.y, uPoint.z);\n";
    }
}

// One stage's coordinates: generated or read, transformed, out to its varying.
void AppendStageCoordinates(std::string& s, const FFKey& k, UINT i)
{
    const FFStageKey& st = k.stages[i];
    // Direct3D pads the coordinates with a 1 after the last one before the matrix: a 2D set
    // takes its translation from the third row.
    switch (st.coordGen)
    {
    // The generated normal is the blended eye-space one, and it has unit length only if the key
    // asks for normalising or the inputs already yield it.
    case 1: Append(s, "    vec4 t%u = vec4(normal, 1.0);\n", i); break;
    case 2: Append(s, "    vec4 t%u = vec4(eye.xyz, 1.0);\n", i); break;
    case 3: Append(s, "    vec4 t%u = vec4(reflection, 1.0);\n", i); break;
    case 4:
        // Sphere mapping turns the reflection vector into a 2D position. A reflection of (0, 0, 1)
        // gives m = 4 and lands in the middle, at 0.5, 0.5; y is negated because texture v runs
        // downwards.
        Append(s,
               "    float m%u = 2.0 * sqrt(reflection.x * reflection.x + reflection.y * reflection.y +\n"
               "        (reflection.z + 1.0) * (reflection.z + 1.0));\n",
               i);
        Append(s, "    vec4 t%u = vec4(reflection.x / m%u + 0.5, -reflection.y / m%u + 0.5, 1.0, 0.0);\n", i,
               i, i);
        break;
    default:
        switch (st.coordSize)
        {
        case 1: Append(s, "    vec4 t%u = vec4(inTexCoord%u.x, 1.0, 0.0, 0.0);\n", i, st.coordSet); break;
        case 3: Append(s, "    vec4 t%u = vec4(inTexCoord%u.xyz, 1.0);\n", i, st.coordSet); break;
        case 4: Append(s, "    vec4 t%u = inTexCoord%u;\n", i, st.coordSet); break;
        default: Append(s, "    vec4 t%u = vec4(inTexCoord%u.xy, 1.0, 0.0);\n", i, st.coordSet); break;
        }
    }
    if (st.transformCount)
    {
        Append(s, "    t%u = uTextureMatrix[%u] * t%u;\n", i, i, i);
        // Zeroes the components past the transform count, so a count of 2 keeps only x and y.
        // Projected stages are left whole, and a count of 4 has nothing to clear. The entries are
        // formats themselves, which Append fills with the stage number.
        static const char* kMasks[] = {"", "t%u.yzw = vec3(0.0);\n", "t%u.zw = vec2(0.0);\n",
                                       "t%u.w = 0.0;\n", ""};
        if (st.transformCount < 4 && !st.projected)
            Append(s, (std::string("    ") + kMasks[st.transformCount]).c_str(), i);
    }
    Append(s, "    vTexCoord%u = t%u", i, i);
    s += std::string(FFCoordinateSwizzle(k, i)) + ";\n";
}

// The texture coordinates of every sampling stage that owns its varying.
void AppendTextureCoordinates(std::string& s, const FFKey& k)
{
    // The reflection vector is worked out once and shared by all stages with generator 3 or 4. The
    // name must exist before AppendStageCoordinates emits code that uses it.
    bool needReflection = AnyStageGenerates(k, 3) || AnyStageGenerates(k, 4);
    if (needReflection)
    {
        s += k.localViewer ? "    vec3 e = normalize(-eye.xyz);\n" : "    vec3 e = vec3(0.0, 0.0, 1.0);\n";
        // The normal is brought to unit length here even when the key does not ask for it, because
        // the reflection formula holds only for a unit normal. The lighting normal is left
        // unchanged.
        s += "    vec3 n = dot(normal, normal) > 0.0 ? normalize(normal) : normal;\n"
             "    vec3 reflection = 2.0 * dot(e, n) * n - e;\n";
    }
    // A stage that shares another's varying emits nothing, as its fragment code reads the owner's.
    for (UINT i = 0; i < k.stageCount; ++i)
        if (k.stages[i].sampler && FFCoordinateVarying(k, i) == i) AppendStageCoordinates(s, k, i);
}
} // namespace

std::string FFVertexSource(const FFKey& k)
{
    std::string s = VertexDeclarations(k);
    if (k.transformed)
        AppendPreTransformed(s, k);
    else
    {
        // This call must come first, since it declares the eye position and normal that the others
        // use. The rest depend on it but not on one another.
        AppendEyeSpace(s, k);
        AppendColours(s, k);
        AppendVertexFog(s, k);
        AppendPointSize(s, k);
        AppendTextureCoordinates(s, k);
    }
    s += "}\n";
    return s;
}

// ---- Fragment program ------------------------------------------------------------------------

namespace
{
// Turns one argument into a GLSL expression: a scalar for the alpha channel, a vec3 for colour. A
// complemented, alpha-replicated texture reads "(vec3(1.0) - vec3(tex.a))" as colour and "(1.0 -
// tex.a)" as alpha. The brackets keep the complement whole when OpText multiplies it.
std::string ArgText(uint8_t arg, unsigned stage, bool alpha)
{
    std::string base;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE: base = "vDiffuse"; break;
    case D3DTA_CURRENT: base = "current"; break;
    case D3DTA_TEXTURE: base = "tex"; break;
    case D3DTA_TFACTOR: base = "uFactor"; break;
    case D3DTA_SPECULAR: base = "vSpecular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    case D3DTA_CONSTANT: base = "uConstant[" + std::to_string(stage) + "]"; break;
    default: base = "current"; break;
    }
    std::string v;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        v = alpha ? base + ".a" : "vec3(" + base + ".a)";
    else
        v = base + ".rgb";
    if (arg & D3DTA_COMPLEMENT) v = (alpha ? "(1.0 - " : "(vec3(1.0) - ") + v + ")";
    return v;
}

// Returns an unclamped expression without outer brackets, so the caller must wrap it, as
// FFFragmentSource does with clamp. The args array is indexed by argument number, arg0 first. The
// same code serves both channels, with constants of matching type.
std::string OpText(uint8_t op, const uint8_t args[3], unsigned stage, bool alpha)
{
    std::string a0 = ArgText(args[0], stage, alpha), a1 = ArgText(args[1], stage, alpha),
                a2 = ArgText(args[2], stage, alpha);
    const char* one = alpha ? "1.0" : "vec3(1.0)";
    const char* half = alpha ? "0.5" : "vec3(0.5)";
    // The factor weights arg1: at 1 the result is arg1, at 0 it is arg2.
    auto blend = [&](const char* factor) { return "mix(" + a2 + ", " + a1 + ", " + factor + ")"; };
    switch (op)
    {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X: return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD: return a1 + " + " + a2;
    // Arguments of 0.5 are neutral here: 0.7 + 0.5 - 0.5 gives 0.7, so values below one half
    // darken.
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - " + half;
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a1 + " + " + a2 + " - " + half + ")";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA: return blend("vDiffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA: return blend("tex.a");
    case D3DTOP_BLENDFACTORALPHA: return blend("uFactor.a");
    // For texels already multiplied by their alpha, so arg1 is added unscaled and only arg2 is
    // weighted.
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - tex.a)";
    case D3DTOP_BLENDCURRENTALPHA: return blend("current.a");
    case D3DTOP_PREMODULATE: return a1;
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        // The colour form needs arg1's alpha, obtained by setting the replicate flag on the same
        // argument; a complement flag on it still applies.
        return alpha
                   ? a1 + " + " + a1 + " * " + a2
                   : a1 + " + " + ArgText(uint8_t(args[1] | D3DTA_ALPHAREPLICATE), stage, false) + " * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return a1 + " * " + a2 + " + " +
               (alpha ? a1 : ArgText(uint8_t(args[1] | D3DTA_ALPHAREPLICATE), stage, false));
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return alpha ? "(1.0 - " + a1 + ") * " + a2 + " + " + a1
                     : "(" + std::string(one) + " - " +
                           ArgText(uint8_t(args[1] | D3DTA_ALPHAREPLICATE), stage, false) + ") * " + a2 +
                           " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "(" + std::string(one) + " - " + a1 + ") * " + a2 + " + " +
               (alpha ? a1 : ArgText(uint8_t(args[1] | D3DTA_ALPHAREPLICATE), stage, false));
    case D3DTOP_DOTPRODUCT3:
    {
        // The dot product is taken over colours even in the alpha channel. Each component is moved
        // from 0..1 to a signed value around 0.5, and the factor 4 restores the scale: (1, 0.5,
        // 0.5) with itself gives 4 * 0.25 = 1.
        std::string c1 = ArgText(args[1], stage, false), c2 = ArgText(args[2], stage, false);
        std::string dot = "clamp(4.0 * dot(" + c1 + " - vec3(0.5), " + c2 + " - vec3(0.5)), 0.0, 1.0)";
        return alpha ? dot : "vec3(" + dot + ")";
    }
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return alpha ? "current.a" : "current.rgb";
    }
}
} // namespace

std::string FFFragmentSource(const FFKey& k)
{
    std::string s = "#version 450 core\n";
    s += FFVaryings(k, "in");
    s += "layout(location = 0) out vec4 outColor;\n"
         "uniform vec4 uFactor;\n"
         "uniform vec4 uConstant[8];\n"
         "uniform vec4 uBumpMatrix[8];\n"    // 00, 01, 10, 11
         "uniform vec4 uBumpLuminance[8];\n" // scale, offset
         "uniform vec4 uFogColor;\n"
         "uniform vec4 uFog;\n"
         "uniform float uAlphaRef;\n";
    static const char* kSamplers[] = {"", "sampler2D", "samplerCube", "sampler3D"};
    // The binding is the stage number, so a stage's texture must be bound to the unit of the same
    // number.
    for (UINT i = 0; i < k.stageCount; ++i)
        if (k.stages[i].sampler)
            Append(s,
                   (std::string("layout(binding = %u) uniform ") + kSamplers[k.stages[i].sampler] +
                    " uTexture%u;\n")
                       .c_str(),
                   i, i);
    // The current colour starts as the diffuse colour, which is therefore the result when no stage
    // is active.
    s += "void main() {\n"
         "    vec4 current = vDiffuse;\n"
         "    vec4 temp = vec4(0.0);\n"
         "    vec4 tex = vec4(1.0);\n"
         "    vec2 bump = vec2(0.0);\n"
         "    float bumpScale = 1.0;\n"
         "    vec4 premodulate = vec4(1.0);\n";
    for (UINT i = 0; i < k.stageCount; ++i)
    {
        const FFStageKey& st = k.stages[i];
        Append(s, "    {\n");
        // Bump mapping and premodulation reach only the stage after theirs.
        uint8_t before = i > 0 ? k.stages[i - 1].colourOp : 0;
        // These look at the previous stage's operation only, which lets the bump and premodulate
        // variables keep stale values without affecting later stages.
        bool bumped = before == D3DTOP_BUMPENVMAP || before == D3DTOP_BUMPENVMAPLUMINANCE;
        bool premodulated = before == D3DTOP_PREMODULATE;
        if (st.sampler)
        {
            if (k.pointSprite)
                s += "        vec4 c = vec4(gl_PointCoord, 0.0, 1.0);\n";
            else
            {
                // Components the varying does not carry are read as 0: no stage reads them.
                static const char* kPad[] = {"", "", ", 0.0, 0.0", ", 0.0", ""};
                // A sharing stage reads the varying of the stage that owns it. The padding widens
                // any varying type to a vec4, so the code below can treat all stages alike.
                UINT from = FFCoordinateVarying(k, i);
                Append(s, "        vec4 c = vec4(vTexCoord%u", from);
                s += std::string(kPad[FFCoordinateComponents(k, from)]) + ");\n";
            }
            if (st.projected)
            {
                static const char* kLast[] = {"", "x", "y", "z", "w"};
                // Divides by the component that StageCoordinates recorded. With projected at 3,
                // (2, 4, 4) becomes (0.5, 1, 1). This is done per pixel because the quotient does
                // not interpolate linearly.
                Append(s, (std::string("        c.xyz /= c.") + kLast[st.projected] + ";\n").c_str());
            }
            // The bump offset is added after the projection, so it is not divided along with the
            // coordinates.
            if (bumped) s += "        c.xy += bump;\n";
            if (st.sampler == 1)
                Append(s, "        tex = texture(uTexture%u, c.xy);\n", i);
            else
                Append(s, "        tex = texture(uTexture%u, c.xyz);\n", i);
            if (before == D3DTOP_BUMPENVMAPLUMINANCE) s += "        tex.rgb *= bumpScale;\n";
            if (premodulated) s += "        tex *= premodulate;\n";
        }
        else
            s += premodulated ? "        tex = premodulate;\n" : "        tex = vec4(1.0);\n";
        std::string dest = st.resultTemp ? "temp" : "current";
        // A bump stage only prepares the offset, and for the luminance form a scale, for the next
        // stage. It leaves current and temp untouched, so it closes its own block and skips the
        // combiner code.
        if (st.colourOp == D3DTOP_BUMPENVMAP || st.colourOp == D3DTOP_BUMPENVMAPLUMINANCE)
        {
            Append(s, "        bump = vec2(uBumpMatrix[%u].x * tex.x + uBumpMatrix[%u].z * tex.y,\n", i, i);
            Append(s, "                    uBumpMatrix[%u].y * tex.x + uBumpMatrix[%u].w * tex.y);\n", i, i);
            if (st.colourOp == D3DTOP_BUMPENVMAPLUMINANCE)
                Append(s,
                       "        bumpScale = clamp(tex.z * uBumpLuminance[%u].x + uBumpLuminance[%u].y, 0.0, "
                       "1.0);\n",
                       i, i);
            s += "    }\n";
            continue;
        }
        // The result is gathered in r and stored at the end, so the alpha expression still sees
        // the old current value after the colour has been computed.
        s += "        vec4 r;\n";
        s += "        r.rgb = clamp(" + OpText(st.colourOp, st.colourArg, i, false) + ", 0.0, 1.0);\n";
        // A disabled alpha operation passes on the alpha of current, even when the stage writes
        // its result to temp.
        if (st.alphaOp == D3DTOP_DISABLE)
            s += "        r.a = current.a;\n";
        else
            s += "        r.a = clamp(" + OpText(st.alphaOp, st.alphaArg, i, true) + ", 0.0, 1.0);\n";
        if (st.colourOp == D3DTOP_PREMODULATE) s += "        premodulate = r;\n";
        s += "        " + dest + " = r;\n";
        s += "    }\n";
    }
    s += "    vec4 colour = current;\n";
    // Specular is added after the stages and before fog, so fog covers highlights too.
    if (k.specularAdd) s += "    colour.rgb = clamp(colour.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (k.tableFog)
    {
        // Eye depth is in scene units, whereas gl_FragCoord.z is the window depth, so the fog
        // start, end and density must be given on the matching scale.
        s += k.tableFogEye ? "    float depth = vEyeDepth;\n" : "    float depth = gl_FragCoord.z;\n";
        if (k.tableFog == D3DFOG_LINEAR)
            s += "    float fog = uFog.y != uFog.x ? clamp((uFog.y - depth) / (uFog.y - uFog.x), 0.0, 1.0) : "
                 "1.0;\n";
        else if (k.tableFog == D3DFOG_EXP)
            s += "    float fog = clamp(exp(-abs(depth) * uFog.z), 0.0, 1.0);\n";
        else
            s += "    float fog = clamp(exp(-(depth * uFog.z) * (depth * uFog.z)), 0.0, 1.0);\n";
        s += "    colour.rgb = mix(uFogColor.rgb, colour.rgb, fog);\n";
    }
    else if (k.vertexFog)
        s += "    colour.rgb = mix(uFogColor.rgb, colour.rgb, vFog);\n";
    // NEVER needs no comparison, so it has no entry in the table below.
    if (k.alphaFunc == D3DCMP_NEVER)
        s += "    discard;\n";
    else if (k.alphaFunc)
    {
        // Indexed by the compare function, from LESS at 2 to GREATEREQUAL at 7. Alpha is rounded
        // to a whole step of 255 before the test, so 0.5 becomes 128 and equality tests work;
        // uAlphaRef must be on that same scale of 0 to 255.
        static const char* kTests[] = {"", "", "a < r", "a == r", "a <= r", "a > r", "a != r", "a >= r"};
        s += std::string("    { float a = floor(colour.a * 255.0 + 0.5); float r = uAlphaRef; if (!(") +
             kTests[k.alphaFunc] + ")) discard; }\n";
    }
    s += "    outColor = colour;\n"
         "}\n";
    return s;
}
} // namespace vn_d3d9
