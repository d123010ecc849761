// FixedFunctionPipeline.cpp - the fixed-function pipeline behind Pipeline.h: one GL program per
// distinct key (FixedFunction.cpp writes their text), and the uniforms that carry the state's
// numbers.
#include <algorithm>
#include <atomic>
#include <iterator>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "d3d9/FixedFunction.h"
#include "d3d9/GLProgram.h"
#include "d3d9/Matrix.h"
#include "d3d9/Texture.h"
#include "d3d9/VertexShader.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Shared by each pipeline in the process, hence atomic. g_programs follows the size of m_programs
// alone: programs made for a vertex shader count as misses but are not added to it.
std::atomic<uint64_t> g_lookups{0}, g_misses{0}, g_programs{0};

// The uniforms a program may have; a location of -1 means the program does not use it.
struct Locations
{
    // Locations are looked up once, when a program is linked, because asking GL by name on each
    // draw would be slow. For an array uniform the location is that of its first element.
    GLint worldView, normalMatrix, projection, viewport, halfPixel, textureMatrix, material, globalAmbient;
    GLint lightPosition, lightDirection, lightDiffuse, lightSpecular, lightAmbient, lightAttenuation,
        lightSpot;
    GLint fog, point, pointScale, clipPlane, factor, constant, bumpMatrix, bumpLuminance, fogColor, alphaRef;
    GLint shaderConstants; // c[256] of a vertex shader
};

// The uniforms in groups that change together, each with the state it is computed from.
enum UniformGroup : unsigned
{
    kUniformsViewport,        // viewport, half-pixel offset, point sizes
    kUniformsValues,          // texture factor, fog, alpha reference, point scale
    kUniformsStages,          // stage constants, bump matrices
    kUniformsWorld,           // world-view and normal matrices
    kUniformsProjection,      //
    kUniformsTextureMatrices, //
    kUniformsClipPlanes,      // planes in eye space
    kUniformsLighting,        // material, ambient, lights in eye space
    // Keep this group last before the count: FFLoadUniforms loops up to it and so leaves the
    // shader registers out.
    kUniformsShaderConstants, // a vertex shader's registers
    kUniformGroupCount
};

// One row per UniformGroup, in the enum's order, because Prepare indexes it by group number. A
// state that Load starts to read for a group needs its dirty bit in that row, or programs keep the
// old number. The view matrix feeds three rows: world, clip planes and lighting.
constexpr uint32_t kUniformGroupReads[kUniformGroupCount] = {
    kDirtyViewport | kDirtyRenderValues,
    kDirtyRenderValues,
    kDirtyStages,
    kDirtyWorld | kDirtyView,
    kDirtyProjection,
    kDirtyTextureTransforms,
    kDirtyClipPlanes | kDirtyView,
    kDirtyLights | kDirtyView | kDirtyRenderValues,
    kDirtyShaders,
};

// What the program's key reads: a draw that changed none of it keeps the last draw's program.
constexpr uint32_t kKeyReads = kDirtyRenderStates | kDirtyStages | kDirtyTextures | kDirtyLights |
                               kDirtyVertexInput | kDirtyShaders | kDirtyProjection;

// A linked program with the few key fields Load needs, so that uniforms can be sent without the
// key at hand.
struct Program
{
    // 0 marks a key whose link failed. The entry stays in the map, so the link is not tried again
    // on each draw.
    GLuint name = 0;
    Locations at{};
    bool hasVertexShader = false;
    uint8_t transformed = 0, matrices = 1, clipMask = 0, lighting = 0;
    // Starts at the largest value while the pipeline's versions start at 0, so each group differs
    // on a new program's first draw and is sent. Starting at 0 would make a fresh program look up
    // to date.
    uint64_t loaded[kUniformGroupCount]; // the group versions this program holds
    Program() { std::fill(std::begin(loaded), std::end(loaded), ~uint64_t(0)); }
};

void Vec4Of(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// Prepare makes a draw ready: it rebuilds the key if a state behind it changed, takes the program
// from Find, sets the GL state the programs rely on, and sends through Load the uniform groups
// this program has not seen. Invalidate forgets what GL is assumed to hold but keeps the programs;
// Destroy deletes them.
class FixedFunctionPipeline final : public Pipeline
{
public:
    explicit FixedFunctionPipeline(bool sendAll) : m_sendAll(sendAll) {}
    // Makes no GL calls; the GL programs are deleted in Destroy. After Destroy the map is empty,
    // so nothing is subtracted a second time.
    ~FixedFunctionPipeline() override { g_programs -= m_programs.size(); }

    // Returns false if the key has no usable program. On true the program is in use and its
    // uniforms match the state. The dirty bits are read here but not cleared, as the state is
    // const.
    bool Prepare(const DrawInputs& in) override
    {
        const DeviceState& s = in.state;
        // Counted on each call, including those that reuse the last key without searching the map.
        ++g_lookups;
        if (m_sendAll) Invalidate(); // pl_D3D9Options::noStateFilter: everything, every draw
        // Building and hashing a key is the costly path, so it is taken only when an input may
        // differ. Layout and point drawing are compared directly, besides the dirty bits; the
        // layout is compared by address, not by content.
        if (!m_keyValid || (s.dirty & kKeyReads) || m_keyLayout != &in.layout || m_key.points != in.points)
        {
            // A stage without a texture keeps target 0.
            GLenum targets[kMaxStages] = {};
            for (UINT i = 0; i < kMaxStages; ++i)
                if (TextureBase* t = s.textures[i].Get()) targets[i] = t->Target();
            m_key = MakeFFKey(s, in.layout, targets);
            VertexShader* shader = s.vertexShader.Get();
            if (shader) FFKeyForVertexShader(m_key, s);
            // MakeFFKey leaves this field to its caller. It has to be set before Find, since it is
            // part of what is hashed and compared.
            m_key.points = in.points;
            m_program = Find(m_key, shader);
            m_keyValid = true;
            m_keyLayout = &in.layout;
        }
        Program* program = m_program;
        if (!program) return false;
        if (!m_glSet)
        {
            // Without this GL ignores the size a vertex shader writes and uses the fixed
            // glPointSize.
            glEnable(GL_PROGRAM_POINT_SIZE);
            // Flat shading takes Direct3D's first vertex.
            glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
            // Our rows run top first, so sprite coordinates start at GL's lower edge.
            glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
            m_clipEnabled = 0xFF; // unknown: set every plane below
            m_glSet = true;
        }
        if (m_clipEnabled != m_key.clipMask)
        {
            for (UINT i = 0; i < kMaxClipPlanes; ++i)
                if (((m_clipEnabled ^ m_key.clipMask) >> i) & 1u)
                {
                    if ((m_key.clipMask >> i) & 1u)
                        glEnable(GL_CLIP_DISTANCE0 + i);
                    else
                        glDisable(GL_CLIP_DISTANCE0 + i);
                }
            m_clipEnabled = m_key.clipMask;
        }
        // Skips a redundant glUseProgram. After Invalidate m_bound is 0, which no linked program
        // has, so the next draw binds again.
        if (m_bound != program->name)
        {
            glUseProgram(program->name);
            m_bound = program->name;
        }
        // Uniform values live in each GL program, so one "changed" flag would not do. Say the view
        // changes and the world group goes from version 4 to 5: the program drawn now loads it and
        // records 5, while another still at 4 loads it when it is next drawn, even if nothing is
        // dirty by then.
        if (s.dirty)
            for (unsigned g = 0; g < kUniformGroupCount; ++g)
                if (s.dirty & kUniformGroupReads[g]) ++m_groupVersion[g];
        for (unsigned g = 0; g < kUniformGroupCount; ++g)
            if (program->loaded[g] != m_groupVersion[g])
            {
                Load(*program, UniformGroup(g), in);
                program->loaded[g] = m_groupVersion[g];
            }
        return true;
    }

    // For when GL's state may have been changed elsewhere. Raising every version makes all
    // programs stale, not just the current one, so each resends its uniforms at its next draw.
    void Invalidate() override
    {
        m_bound = 0;
        m_glSet = false;
        m_keyValid = false;
        for (uint64_t& version : m_groupVersion)
            ++version;
    }

    void Destroy() override
    {
        for (auto& entry : m_programs)
            if (entry.second.name) glDeleteProgram(entry.second.name);
        // Must come before the clear, which would make the size 0.
        g_programs -= m_programs.size();
        m_programs.clear();
        for (auto& shader : m_shaderPrograms)
            for (auto& entry : shader.second)
                if (entry.second.name) glDeleteProgram(entry.second.name);
        m_shaderPrograms.clear();
        m_bound = 0;
        m_keyValid = false;
        // Pointed into a map that has just been cleared.
        m_program = nullptr;
    }

private:
    // The program of a key, with the fixed-function vertex side or the vertex shader's.
    Program* Find(const FFKey& key, const VertexShader* shader)
    {
        // The same key gives different program text under different vertex shaders, so those
        // programs are looked up by shader id first and key second.
        auto& programs = shader ? m_shaderPrograms[shader->Id()] : m_programs;
        auto it = programs.find(key);
        if (it != programs.end()) return it->second.name ? &it->second : nullptr;
        ++g_misses;
        if (!shader) ++g_programs;
        // The entry is made before linking so that a failure is remembered too. unordered_map does
        // not move its elements when it grows, so the pointer returned, which Prepare keeps in
        // m_program, survives later insertions.
        Program& program = programs[key];
        program.name =
            LinkProgram(shader ? shader->Source(key) : FFVertexSource(key), FFFragmentSource(key), nullptr);
        if (!program.name) return nullptr;
        program.hasVertexShader = shader != nullptr;
        program.transformed = key.transformed;
        // The last blend weight is implied by the others, so 2 weights in the vertex mean 3
        // matrices. Load has room for 4, so weights must not exceed 3.
        program.matrices = uint8_t(key.weights + 1u);
        program.clipMask = key.clipMask;
        program.lighting = key.lighting;
        program.at = Locate(program.name);
        return &program;
    }

public:
    // The uniform locations of a program the generator wrote.
    static Locations Locate(GLuint p)
    {
        Locations at;
        auto loc = [p](const char* name) { return glGetUniformLocation(p, name); };
        at.worldView = loc("uWorldView");
        at.normalMatrix = loc("uNormalMatrix");
        at.projection = loc("uProjection");
        at.viewport = loc("uViewport");
        at.halfPixel = loc("uHalfPixel");
        at.textureMatrix = loc("uTextureMatrix");
        at.material = loc("uMaterial");
        at.globalAmbient = loc("uGlobalAmbient");
        at.lightPosition = loc("uLightPosition");
        at.lightDirection = loc("uLightDirection");
        at.lightDiffuse = loc("uLightDiffuse");
        at.lightSpecular = loc("uLightSpecular");
        at.lightAmbient = loc("uLightAmbient");
        at.lightAttenuation = loc("uLightAttenuation");
        at.lightSpot = loc("uLightSpot");
        at.fog = loc("uFog");
        at.point = loc("uPoint");
        at.pointScale = loc("uPointScale");
        at.clipPlane = loc("uClipPlane");
        at.factor = loc("uFactor");
        at.constant = loc("uConstant");
        at.bumpMatrix = loc("uBumpMatrix");
        at.bumpLuminance = loc("uBumpLuminance");
        at.fogColor = loc("uFogColor");
        at.alphaRef = loc("uAlphaRef");
        at.shaderConstants = loc("c");
        return at;
    }

    // Sends one group of uniforms; locations the program does not use are skipped.
    static void Load(const Program& program, UniformGroup group, const DrawInputs& in)
    {
        const DeviceState& s = in.state;
        const DWORD* rs = s.renderStates;
        GLuint p = program.name;
        const Locations& at = program.at;
        // False for XYZRHW vertices, which arrive already transformed and lit: matrices, lights,
        // clip planes and point scaling are then not sent. The viewport group is still sent, since
        // such positions are in pixels.
        bool vertexSide = !program.transformed;
        switch (group)
        {
        case kUniformsViewport:
        {
            const D3DVIEWPORT9& vp = s.viewport;
            // The last two numbers are clip units per pixel: clip space is 2 wide, so a 640-pixel
            // viewport gives 2/640 = 0.003125.
            if (at.viewport >= 0)
                glProgramUniform4f(p, at.viewport, float(vp.X), float(vp.Y), 2.0f / float(vp.Width),
                                   2.0f / float(vp.Height));
            // Half a pixel right and down. Down is a hair short: Direct3D fills a pixel whose centre
            // lies on a top edge, and our top edges are GL's bottom ones, which GL leaves out.
            if (at.halfPixel >= 0)
                glProgramUniform2f(p, at.halfPixel, 1.0f / float(vp.Width),
                                   -(1.0f - 1.0f / 64.0f) / float(vp.Height));
            // The upper limit is capped at 64, and the lower limit is then capped by it, so the
            // pair is never reversed: a minimum of 100 with a maximum of 200 is sent as 64 and 64.
            float maxSize = std::min(FloatBits(rs[D3DRS_POINTSIZE_MAX]), 64.0f);
            if (at.point >= 0)
                glProgramUniform4f(p, at.point, FloatBits(rs[D3DRS_POINTSIZE]),
                                   std::min(FloatBits(rs[D3DRS_POINTSIZE_MIN]), maxSize), maxSize,
                                   float(vp.Height));
            break;
        }
        case kUniformsValues:
        {
            float v[4];
            if (at.factor >= 0)
            {
                ColourToFloats(rs[D3DRS_TEXTUREFACTOR], v);
                glProgramUniform4fv(p, at.factor, 1, v);
            }
            if (at.fogColor >= 0)
            {
                ColourToFloats(rs[D3DRS_FOGCOLOR], v);
                glProgramUniform4fv(p, at.fogColor, 1, v);
            }
            // Direct3D keeps float render states as raw bits in a DWORD, hence FloatBits: a plain
            // cast would turn 0x3F800000 into 1065353216 instead of 1.0.
            if (at.fog >= 0)
                glProgramUniform4f(p, at.fog, FloatBits(rs[D3DRS_FOGSTART]), FloatBits(rs[D3DRS_FOGEND]),
                                   FloatBits(rs[D3DRS_FOGDENSITY]), rs[D3DRS_SPECULARENABLE] ? 1.0f : 0.0f);
            // Only the low byte counts, and it is sent on a 0 to 255 scale, not 0 to 1: 0x80 goes
            // out as 128.0.
            if (at.alphaRef >= 0) glProgramUniform1f(p, at.alphaRef, float(rs[D3DRS_ALPHAREF] & 0xFF));
            if (vertexSide && at.pointScale >= 0)
                glProgramUniform4f(p, at.pointScale, FloatBits(rs[D3DRS_POINTSCALE_A]),
                                   FloatBits(rs[D3DRS_POINTSCALE_B]), FloatBits(rs[D3DRS_POINTSCALE_C]),
                                   0.0f);
            break;
        }
        case kUniformsStages:
        {
            // Avoids packing the arrays for a program that uses none of them.
            if (at.constant < 0 && at.bumpMatrix < 0 && at.bumpLuminance < 0) break;
            float constants[kMaxStages][4], bump[kMaxStages][4], luminance[kMaxStages][4];
            for (UINT i = 0; i < kMaxStages; ++i)
            {
                const DWORD* ts = s.stageStates[i];
                ColourToFloats(ts[D3DTSS_CONSTANT], constants[i]);
                bump[i][0] = FloatBits(ts[D3DTSS_BUMPENVMAT00]);
                bump[i][1] = FloatBits(ts[D3DTSS_BUMPENVMAT01]);
                bump[i][2] = FloatBits(ts[D3DTSS_BUMPENVMAT10]);
                bump[i][3] = FloatBits(ts[D3DTSS_BUMPENVMAT11]);
                luminance[i][0] = FloatBits(ts[D3DTSS_BUMPENVLSCALE]);
                luminance[i][1] = FloatBits(ts[D3DTSS_BUMPENVLOFFSET]);
                luminance[i][2] = luminance[i][3] = 0.0f;
            }
            // All stages are sent whatever the key's stage count; GL ignores values past the last
            // active element of a uniform array.
            if (at.constant >= 0) glProgramUniform4fv(p, at.constant, kMaxStages, &constants[0][0]);
            if (at.bumpMatrix >= 0) glProgramUniform4fv(p, at.bumpMatrix, kMaxStages, &bump[0][0]);
            if (at.bumpLuminance >= 0) glProgramUniform4fv(p, at.bumpLuminance, kMaxStages, &luminance[0][0]);
            break;
        }
        case kUniformsWorld:
        {
            if (!vertexSide || (at.worldView < 0 && at.normalMatrix < 0)) break;
            // Direct3D's rows are GL's columns: the row-vector product p x M is M^T p, so matrices go
            // up unchanged.
            D3DMATRIX worldView[4], normal[4];
            UINT matrices = program.matrices;
            // Row vectors multiply from the left, so world comes first and view second. Each blend
            // matrix is combined with the view separately: with 3 matrices, world[0] to world[2]
            // are used.
            for (UINT i = 0; i < matrices; ++i)
                worldView[i] = MatrixMultiply(s.world[i], s.view);
            if (at.worldView >= 0)
                glProgramUniformMatrix4fv(p, at.worldView, GLsizei(matrices), GL_FALSE,
                                          &worldView[0].m[0][0]);
            if (at.normalMatrix >= 0)
            {
                // Computed only when the program reads normals, as it takes extra work for each
                // matrix.
                for (UINT i = 0; i < matrices; ++i)
                    normal[i] = NormalMatrix(worldView[i]);
                glProgramUniformMatrix4fv(p, at.normalMatrix, GLsizei(matrices), GL_FALSE,
                                          &normal[0].m[0][0]);
            }
            break;
        }
        case kUniformsProjection:
            if (vertexSide && at.projection >= 0)
                glProgramUniformMatrix4fv(p, at.projection, 1, GL_FALSE, &s.projection.m[0][0]);
            break;
        case kUniformsTextureMatrices:
            if (vertexSide && at.textureMatrix >= 0)
                glProgramUniformMatrix4fv(p, at.textureMatrix, kMaxStages, GL_FALSE,
                                          &s.textureMatrices[0].m[0][0]);
            break;
        case kUniformsClipPlanes:
        {
            if (!vertexSide || !program.clipMask || at.clipPlane < 0) break;
            // World-space planes into eye space: dot(P, p_world) = dot(inverse(V) P, p_eye).
            D3DMATRIX inverse;
            // A view that cannot be inverted gives planes of all zeros. Their dot product with any
            // position is 0, and GL cuts away only negative clip distances.
            if (!MatrixInvert(s.view, inverse)) inverse = D3DMATRIX{};
            float planes[kMaxClipPlanes][4];
            // Each output component is a row of the inverse times the plane. If the view adds 5 to
            // z, the world plane (0, 0, 1, -2), which keeps z >= 2, becomes (0, 0, 1, -5 - 2) =
            // (0, 0, 1, -7), which keeps eye z >= 7: the same points.
            for (UINT i = 0; i < kMaxClipPlanes; ++i)
                for (int r = 0; r < 4; ++r)
                    planes[i][r] =
                        inverse.m[r][0] * s.clipPlanes[i][0] + inverse.m[r][1] * s.clipPlanes[i][1] +
                        inverse.m[r][2] * s.clipPlanes[i][2] + inverse.m[r][3] * s.clipPlanes[i][3];
            glProgramUniform4fv(p, at.clipPlane, kMaxClipPlanes, &planes[0][0]);
            break;
        }
        case kUniformsLighting:
            if (vertexSide && program.lighting) LoadLighting(program, s);
            break;
        case kUniformsShaderConstants:
            if (program.hasVertexShader && at.shaderConstants >= 0)
                glProgramUniform4fv(p, at.shaderConstants, GLsizei(kVertexShaderConstants),
                                    &s.vertexConstants[0][0]);
            break;
        default: break;
        }
    }

    static void LoadLighting(const Program& program, const DeviceState& s)
    {
        GLuint p = program.name;
        const Locations& at = program.at;
        const D3DMATERIAL9& m = s.material;
        // Five vec4 rows: diffuse, ambient, specular, emissive, then the power in the first
        // component of the last row. The order is a contract with the generated text.
        float material[5][4] = {};
        Vec4Of(m.Diffuse, material[0]);
        Vec4Of(m.Ambient, material[1]);
        Vec4Of(m.Specular, material[2]);
        Vec4Of(m.Emissive, material[3]);
        material[4][0] = m.Power;
        // Locations are not tested in this method: GL silently ignores an upload to location -1.
        glProgramUniform4fv(p, at.material, 5, &material[0][0]);
        float v[4];
        ColourToFloats(s.renderStates[D3DRS_AMBIENT], v);
        glProgramUniform4fv(p, at.globalAmbient, 1, v);
        // Zeroed so that slots without a light hold no leftovers. The 8 here and in the uploads
        // below has to match kFixedFunctionLights, which bounds n.
        float position[8][4] = {}, direction[8][4] = {}, diffuse[8][4] = {}, specular[8][4] = {},
              ambient[8][4] = {}, attenuation[8][4] = {}, spot[8][4] = {};
        UINT n = 0;
        const D3DMATRIX& V = s.view;
        // Enabled lights are packed into slots with no gaps: if 0, 3 and 9 are enabled and visited
        // in that order, they fill slots 0, 1 and 2. An enabled index with no light data takes no
        // slot. Slots have to agree with the order of the key's lightTypes, since the type is in
        // the program text and the numbers are here.
        for (const auto& [index, enabled] : s.lightEnabled)
        {
            if (!enabled || n >= kFixedFunctionLights) continue;
            auto it = s.lights.find(index);
            if (it == s.lights.end()) continue;
            const D3DLIGHT9& l = it->second;
            const D3DVECTOR& P = l.Position;
            // A point takes the view's translation row (V.m[3]); the direction below leaves it
            // out, since moving the eye does not turn a light.
            for (int c = 0; c < 3; ++c)
                position[n][c] = P.x * V.m[0][c] + P.y * V.m[1][c] + P.z * V.m[2][c] + V.m[3][c];
            const D3DVECTOR& D = l.Direction;
            float d[3];
            for (int c = 0; c < 3; ++c)
                d[c] = D.x * V.m[0][c] + D.y * V.m[1][c] + D.z * V.m[2][c];
            float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // Normalised after the transform, so a scale in the view does not matter: (0, 0, 2)
            // becomes (0, 0, 1). A zero direction stays zero instead of becoming NaN.
            for (int c = 0; c < 3; ++c)
                direction[n][c] = len > 0.0f ? d[c] / len : 0.0f;
            Vec4Of(l.Diffuse, diffuse[n]);
            Vec4Of(l.Specular, specular[n]);
            Vec4Of(l.Ambient, ambient[n]);
            attenuation[n][0] = l.Attenuation0;
            attenuation[n][1] = l.Attenuation1;
            attenuation[n][2] = l.Attenuation2;
            attenuation[n][3] = l.Range;
            // Theta and Phi are full cone angles, while a spot test compares the cosine of the
            // angle from the axis, hence the halves: a Phi of 90 degrees gives cos(45°), about
            // 0.707. The narrower inner cone has the larger cosine.
            spot[n][0] = std::cos(l.Theta * 0.5f);
            spot[n][1] = std::cos(l.Phi * 0.5f);
            spot[n][2] = l.Falloff;
            ++n;
        }
        glProgramUniform4fv(p, at.lightPosition, 8, &position[0][0]);
        glProgramUniform4fv(p, at.lightDirection, 8, &direction[0][0]);
        glProgramUniform4fv(p, at.lightDiffuse, 8, &diffuse[0][0]);
        glProgramUniform4fv(p, at.lightSpecular, 8, &specular[0][0]);
        glProgramUniform4fv(p, at.lightAmbient, 8, &ambient[0][0]);
        glProgramUniform4fv(p, at.lightAttenuation, 8, &attenuation[0][0]);
        glProgramUniform4fv(p, at.lightSpot, 8, &spot[0][0]);
    }

private:
    std::unordered_map<FFKey, Program, FFKeyHash> m_programs;
    // Programs of vertex shaders by shader; kept for the device's life (shaders are few: the
    // player makes one at device set-up).
    std::unordered_map<uint64_t, std::unordered_map<FFKey, Program, FFKeyHash>> m_shaderPrograms;
    // The program last passed to glUseProgram here; 0 means unknown.
    GLuint m_bound = 0;
    // Rises when a state the group reads is dirty, and on Invalidate. Compared with
    // Program::loaded.
    uint64_t m_groupVersion[kUniformGroupCount] = {};
    bool m_glSet = false;
    uint8_t m_clipEnabled = 0xFF;
    // The key of the last draw and its program, kept until a state the key reads changes.
    FFKey m_key{};
    const VertexLayout* m_keyLayout = nullptr;
    // Points into one of the maps above; null when the last key's link failed, so draws with that
    // key go on returning false.
    Program* m_program = nullptr;
    bool m_keyValid = false;
    const bool m_sendAll;
};
} // namespace

// Keeps no record between calls: it looks up the locations and sends every group but the shader
// registers each time. The temporary Program only carries the key fields Load reads; its version
// numbers are not used.
void FFLoadUniforms(GLuint program, const FFKey& key, const DrawInputs& inputs)
{
    Program p;
    p.name = program;
    p.at = FixedFunctionPipeline::Locate(program);
    p.transformed = key.transformed;
    p.matrices = uint8_t(key.weights + 1u);
    p.clipMask = key.clipMask;
    p.lighting = key.lighting;
    for (unsigned g = 0; g < kUniformsShaderConstants; ++g)
        FixedFunctionPipeline::Load(p, UniformGroup(g), inputs);
}

FFCacheStats FFGetCacheStats()
{
    // Three separate loads, so the numbers may be slightly out of step if another thread is
    // drawing.
    return FFCacheStats{g_lookups.load(), g_misses.load(), g_programs.load()};
}

// Leaves g_programs alone because it is a live count: zeroing it with 3 programs held would make
// the later subtraction of 3 wrap round to a huge number.
void FFResetCacheStats()
{
    g_lookups = 0;
    g_misses = 0;
}

std::unique_ptr<Pipeline> CreateFixedFunctionPipeline(bool sendAll)
{
    return std::make_unique<FixedFunctionPipeline>(sendAll);
}
} // namespace vn_d3d9
