// ShaderCache.cpp - the fixed-function pipeline behind Pipeline.h: one GL program per distinct
// key (FixedFunction.cpp writes their text), and the uniforms that carry the state's numbers.
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "d3d9/FixedFunction.h"
#include "d3d9/ShaderCache.h"
#include "d3d9/Texture.h"
#include "d3d9/VertexShader.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Shared by all pipelines of the process, hence atomic. g_programs follows only the entries of the
// fixed-function map; programs built for vertex shaders are not counted in it.
std::atomic<uint64_t> g_lookups{0}, g_misses{0}, g_programs{0};

// Direct3D passes float states as the raw bits of a DWORD, so they are copied, not converted:
// 0x3F800000 becomes 1.0f, not 1065353216.0f.
float AsFloat(DWORD bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// Packed ARGB to the RGBA order of a GLSL vec4: 0xFF804020 gives about 0.502, 0.251, 0.125 and
// alpha 1.0.
void ColourOf(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// The uniforms a program may have; a location of -1 means the program does not use it.
struct Locations
{
    GLint worldView, normalMatrix, projection, viewport, halfPixel, textureMatrix, material, globalAmbient;
    GLint lightPosition, lightDirection, lightDiffuse, lightSpecular, lightAmbient, lightAttenuation,
        lightSpot;
    GLint fog, point, pointScale, clipPlane, factor, constant, bumpMatrix, bumpLuminance, fogColor, alphaRef;
    GLint shaderConstants; // c[256] of a vertex shader
};

struct Program
{
    GLuint name = 0;
    // Zeroed here, and 0 is a valid location. That does no harm because Find fills in each member
    // once the link succeeds, and Prepare loads nothing into a program without a name.
    Locations at{};
    // All ones can't equal m_version, which counts up from 0, so a new program gets its uniforms
    // at its first draw.
    uint64_t loadedVersion = ~uint64_t(0);
};
} // namespace

GLuint CompileShaderStage(GLenum stage, const std::string& text, std::string* log)
{
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    // The null length makes GL read up to the terminating zero. GL copies the source, so text need
    // not outlive the call.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        // A longer compiler message is cut to 2047 characters; GL terminates what it writes.
        char text2[2048] = {};
        glGetShaderInfoLog(shader, sizeof text2, nullptr, text2);
        if (log) *log += text2;
        pl_Log("D3D9: shader compile failed: %s", text2);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The fragment stage is compiled only if the vertex stage succeeded, so a bad vertex shader leaves
// just its own message in the log. Needs a current GL context; the caller owns the returned
// program.
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log)
{
    GLuint vs = CompileShaderStage(GL_VERTEX_SHADER, vertex, log);
    GLuint fs = vs ? CompileShaderStage(GL_FRAGMENT_SHADER, fragment, log) : 0;
    GLuint name = 0;
    if (vs && fs)
    {
        name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, fs);
        glLinkProgram(name);
        GLint ok = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            char text[2048] = {};
            glGetProgramInfoLog(name, sizeof text, nullptr, text);
            if (log) *log += text;
            pl_Log("D3D9: program link failed: %s", text);
            glDeleteProgram(name);
            name = 0;
        }
    }
    // Runs on success and failure alike. GL keeps a deleted shader alive while it is attached to a
    // program, so a linked program isn't harmed, and a stage whose partner failed is freed.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return name;
}

// With row vectors the left matrix acts first: MatrixMultiply(world, view) takes a point through
// world, then view. The result is built in a local, so the caller may assign it over either input.
D3DMATRIX MatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

// Each inv entry is a signed 3 x 3 determinant, already in transposed position, and the division
// by det comes last. For a diagonal of 2, 4, 5, 1, inv[0] is 4 * 5 * 1 = 20 and det is 2 * 20 =
// 40, so the first output is 0.5.
bool MatrixInvert(const D3DMATRIX& in, D3DMATRIX& out)
{
    // Cofactors in double, so that nearly singular view matrices keep their precision.
    double m[16], inv[16];
    // The input is copied before anything is written to out, so both parameters may name the same
    // matrix.
    for (int i = 0; i < 16; ++i)
        m[i] = in.m[i / 4][i % 4];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row with the cofactors just computed. The test refuses only an exact
    // zero, infinity or NaN; a tiny determinant still passes and gives large entries.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 16; ++i)
        out.m[i / 4][i % 4] = float(inv[i] / det);
    return true;
}

namespace
{
// The normal matrix of a world-view matrix: the transposed inverse of its upper 3 x 3, stored so
// that the shader's column-vector product gives Direct3D's row-vector one.
D3DMATRIX NormalMatrix(const D3DMATRIX& wv)
{
    // Only the upper 3 x 3 is read, so the translation in the fourth row can't bend a normal.
    const auto& a = wv.m;
    double c00 = double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1];
    double c01 = double(a[1][2]) * a[2][0] - double(a[1][0]) * a[2][2];
    double c02 = double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0];
    double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    D3DMATRIX n{};
    n._44 = 1.0f;
    // A matrix that flattens space, such as a zero scale on one axis, has no inverse. The result
    // then has a zero 3 x 3 part and turns normals into zero vectors instead of infinities.
    if (det == 0.0) return n;
    // inverse(A) = adjugate / det; its transpose is the cofactor matrix / det.
    double cof[3][3] = {{c00, c01, c02},
                        {double(a[0][2]) * a[2][1] - double(a[0][1]) * a[2][2],
                         double(a[0][0]) * a[2][2] - double(a[0][2]) * a[2][0],
                         double(a[0][1]) * a[2][0] - double(a[0][0]) * a[2][1]},
                        {double(a[0][1]) * a[1][2] - double(a[0][2]) * a[1][1],
                         double(a[0][2]) * a[1][0] - double(a[0][0]) * a[1][2],
                         double(a[0][0]) * a[1][1] - double(a[0][1]) * a[1][0]}};
    // Dividing by det makes normals shrink where positions stretch: for a scale of 2 along x, c00
    // is 1 and det is 2, so the x entry becomes 0.5. The sign of det carries mirroring along.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            n.m[r][c] = float(cof[r][c] / det);
    return n;
}

void Vec4Of(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// Programs are chosen by key, numbers travel as uniforms. GL stores uniforms in each program
// separately, so a state change leaves every other cached program stale; m_version numbers the
// current state and each program remembers the version it was loaded with. Members mirror GL state
// (bound program, one-time settings), so code that changes these behind the pipeline's back must
// be followed by Invalidate. Calls that reach GL need the context current.
class FixedFunctionPipeline final : public Pipeline
{
public:
    // Only settles the shared counter; the GL programs themselves are deleted by Destroy. Destroy
    // empties the map, so after it this subtracts 0 and nothing is counted twice.
    ~FixedFunctionPipeline() override { g_programs -= m_programs.size(); }

    // Gets GL ready for one draw: key, program, GL state, then uniforms. Returns false, before
    // touching GL state, when the program for this key could not be built.
    bool Prepare(const DrawInputs& in) override
    {
        const DeviceState& s = in.state;
        // A stage without a texture keeps target 0, which lets the key tell an empty stage from a
        // bound one.
        GLenum targets[kMaxStages] = {};
        for (UINT i = 0; i < kMaxStages; ++i)
            if (TextureBase* t = s.textures[i].Get()) targets[i] = t->Target();
        FFKey key = MakeFFKey(s, in.layout, targets);
        VertexShader* shader = s.vertexShader.Get();
        // Must come before Find, since the key serves both as the map key and as input to the
        // shader text.
        if (shader) FFKeyForVertexShader(key, s);
        ++g_lookups;
        Program* program = Find(key, shader);
        if (!program) return false;
        // These settings belong to the context and not to a program, so they are made once and
        // again only after Invalidate.
        if (!m_glSet)
        {
            glEnable(GL_PROGRAM_POINT_SIZE);
            // Flat shading takes Direct3D's first vertex.
            glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
            // Our rows run top first, so sprite coordinates start at GL's lower edge.
            glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
            m_clipEnabled = 0xFF; // unknown: set every plane below
            m_glSet = true;
        }
        if (m_clipEnabled != key.clipMask)
        {
            for (UINT i = 0; i < kMaxClipPlanes; ++i)
                if (((m_clipEnabled ^ key.clipMask) >> i) & 1u)
                {
                    if ((key.clipMask >> i) & 1u)
                        glEnable(GL_CLIP_DISTANCE0 + i);
                    else
                        glDisable(GL_CLIP_DISTANCE0 + i);
                }
            m_clipEnabled = key.clipMask;
        }
        if (m_bound != program->name)
        {
            glUseProgram(program->name);
            m_bound = program->name;
        }
        // Example: programs A and B are both loaded at version 4. A draw with A and a dirty state
        // raises the version to 5 and reloads A. The next draw with B finds 4 against 5 and
        // reloads B, even if the state is clean by then.
        if (s.dirty) ++m_version;
        if (program->loadedVersion != m_version)
        {
            Load(*program, key, in);
            // Sent here and not in Load, which returns early for some keys and would then skip the
            // constants.
            if (shader)
                glProgramUniform4fv(program->name, program->at.shaderConstants,
                                    GLsizei(kVertexShaderConstants), &s.vertexConstants[0][0]);
            program->loadedVersion = m_version;
        }
        return true;
    }

    // For when other code has used the context. Program name 0 forces the next glUseProgram, the
    // cleared flag repeats the one-time settings, and the new version makes each program reload
    // its uniforms at its next use.
    void Invalidate() override
    {
        m_bound = 0;
        m_glSet = false;
        ++m_version;
    }

    // Names of 0 are entries whose build failed, so there is nothing to delete for them. The
    // counter drops by the size of the fixed-function map only, and must do so before the map is
    // cleared.
    void Destroy() override
    {
        for (auto& entry : m_programs)
            if (entry.second.name) glDeleteProgram(entry.second.name);
        g_programs -= m_programs.size();
        m_programs.clear();
        for (auto& shader : m_shaderPrograms)
            for (auto& entry : shader.second)
                if (entry.second.name) glDeleteProgram(entry.second.name);
        m_shaderPrograms.clear();
        m_bound = 0;
    }

private:
    // The program of a key, with the fixed-function vertex side or the vertex shader's.
    Program* Find(const FFKey& key, const VertexShader* shader)
    {
        // Indexing by the shader's id creates an empty inner map on first use. The same key can
        // therefore exist once per vertex shader and once in the fixed-function map.
        auto& programs = shader ? m_shaderPrograms[shader->Id()] : m_programs;
        auto it = programs.find(key);
        // An entry without a name records a failed build. It is kept, so a key whose shader
        // doesn't compile costs one attempt and one log entry, not one per draw.
        if (it != programs.end()) return it->second.name ? &it->second : nullptr;
        ++g_misses;
        // Counted before the build is known to succeed, because failed entries stay in the map and
        // Destroy subtracts its whole size.
        if (!shader) ++g_programs;
        // The entry goes in before the link, which is what records a failure. Pointers to
        // unordered_map elements survive rehashing, so the address returned stays valid until
        // Destroy clears the map.
        Program& program = programs[key];
        program.name =
            LinkProgram(shader ? shader->Source(key) : FFVertexSource(key), FFFragmentSource(key), nullptr);
        if (!program.name) return nullptr;
        GLuint p = program.name;
        Locations& at = program.at;
        // GL answers -1 for a name the linked program does not use and later ignores writes to -1,
        // so Load can send a uniform without asking whether this program has it.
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
        return &program;
    }

    // Writes the state into the program by name, which works whether or not it is bound. Goes from
    // what is sent for every key to what depends on the key, leaving early where the rest isn't
    // needed. A program's key is fixed, so it takes the same exits at each load.
    void Load(const Program& program, const FFKey& key, const DrawInputs& in)
    {
        const DeviceState& s = in.state;
        const DWORD* rs = s.renderStates;
        GLuint p = program.name;
        const Locations& at = program.at;
        const D3DVIEWPORT9& vp = s.viewport;
        // Clip space is 2 units wide, so 2 / Width is one pixel: in a viewport 640 wide at X = 0,
        // x = 320 maps to 320 * 2 / 640 - 1 = 0. The half-pixel offset below is 1 / Width for the
        // same reason.
        glProgramUniform4f(p, at.viewport, float(vp.X), float(vp.Y), 2.0f / float(vp.Width),
                           2.0f / float(vp.Height));
        // Half a pixel right and down. Down is a hair short: Direct3D fills a pixel whose centre
        // lies on a top edge, and our top edges are GL's bottom ones, which GL leaves out.
        glProgramUniform2f(p, at.halfPixel, 1.0f / float(vp.Width),
                           -(1.0f - 1.0f / 64.0f) / float(vp.Height));
        // The upper limit is capped at 64 and the lower limit is then held to it, so the range
        // can't be inverted: a maximum of 256 with a minimum of 100 gives 64 and 64.
        float maxSize = std::min(AsFloat(rs[D3DRS_POINTSIZE_MAX]), 64.0f);
        glProgramUniform4f(p, at.point, AsFloat(rs[D3DRS_POINTSIZE]),
                           std::min(AsFloat(rs[D3DRS_POINTSIZE_MIN]), maxSize), maxSize, float(vp.Height));
        float v[4];
        ColourOf(rs[D3DRS_TEXTUREFACTOR], v);
        glProgramUniform4fv(p, at.factor, 1, v);
        ColourOf(rs[D3DRS_FOGCOLOR], v);
        glProgramUniform4fv(p, at.fogColor, 1, v);
        // The fourth component has nothing to do with fog; it carries the specular switch as 1 or
        // 0.
        glProgramUniform4f(p, at.fog, AsFloat(rs[D3DRS_FOGSTART]), AsFloat(rs[D3DRS_FOGEND]),
                           AsFloat(rs[D3DRS_FOGDENSITY]), rs[D3DRS_SPECULARENABLE] ? 1.0f : 0.0f);
        // Stays on the 0 to 255 scale, unlike the colours, which are divided by 255.
        glProgramUniform1f(p, at.alphaRef, float(rs[D3DRS_ALPHAREF] & 0xFF));
        float constants[kMaxStages][4], bump[kMaxStages][4], luminance[kMaxStages][4];
        for (UINT i = 0; i < kMaxStages; ++i)
        {
            const DWORD* ts = s.stageStates[i];
            ColourOf(ts[D3DTSS_CONSTANT], constants[i]);
            bump[i][0] = AsFloat(ts[D3DTSS_BUMPENVMAT00]);
            bump[i][1] = AsFloat(ts[D3DTSS_BUMPENVMAT01]);
            bump[i][2] = AsFloat(ts[D3DTSS_BUMPENVMAT10]);
            bump[i][3] = AsFloat(ts[D3DTSS_BUMPENVMAT11]);
            // Scale and offset fill two of four components; the rest are zeroed because the whole
            // array is uploaded.
            luminance[i][0] = AsFloat(ts[D3DTSS_BUMPENVLSCALE]);
            luminance[i][1] = AsFloat(ts[D3DTSS_BUMPENVLOFFSET]);
            luminance[i][2] = luminance[i][3] = 0.0f;
        }
        glProgramUniform4fv(p, at.constant, kMaxStages, &constants[0][0]);
        glProgramUniform4fv(p, at.bumpMatrix, kMaxStages, &bump[0][0]);
        glProgramUniform4fv(p, at.bumpLuminance, kMaxStages, &luminance[0][0]);
        // Transformed vertices are already in screen space, so matrices, clip planes and lights
        // are skipped for them.
        if (key.transformed) return;

        // Direct3D's rows are GL's columns: the row-vector product p x M is M^T p, so matrices go up
        // unchanged.
        D3DMATRIX worldView[4], normal[4];
        // Blending with n weights uses n + 1 matrices, the last weight being implied. key.weights
        // must not exceed 3, as the arrays hold four; only the first matrices entries are filled
        // and sent.
        UINT matrices = key.weights + 1u;
        for (UINT i = 0; i < matrices; ++i)
        {
            // World first, then view: lighting and clipping below work in eye space.
            worldView[i] = MatrixMultiply(s.world[i], s.view);
            normal[i] = NormalMatrix(worldView[i]);
        }
        glProgramUniformMatrix4fv(p, at.worldView, GLsizei(matrices), GL_FALSE, &worldView[0].m[0][0]);
        glProgramUniformMatrix4fv(p, at.normalMatrix, GLsizei(matrices), GL_FALSE, &normal[0].m[0][0]);
        glProgramUniformMatrix4fv(p, at.projection, 1, GL_FALSE, &s.projection.m[0][0]);
        glProgramUniformMatrix4fv(p, at.textureMatrix, kMaxStages, GL_FALSE, &s.textureMatrices[0].m[0][0]);
        glProgramUniform4f(p, at.pointScale, AsFloat(rs[D3DRS_POINTSCALE_A]), AsFloat(rs[D3DRS_POINTSCALE_B]),
                           AsFloat(rs[D3DRS_POINTSCALE_C]), 0.0f);
        if (key.clipMask)
        {
            // World-space planes into eye space: dot(P, p_world) = dot(inverse(V) P, p_eye).
            D3DMATRIX inverse;
            // A view without an inverse gives all-zero planes, whose dot product with any point is
            // 0.
            if (!MatrixInvert(s.view, inverse)) inverse = D3DMATRIX{};
            float planes[kMaxClipPlanes][4];
            // Example: a view that only moves z by 5 has -5 in row 3, column 2 of its inverse. The
            // world plane (0, 0, 1, 0) becomes (0, 0, 1, -5), and the world point z = 0, at eye z
            // = 5, still gives 0.
            for (UINT i = 0; i < kMaxClipPlanes; ++i)
                for (int r = 0; r < 4; ++r)
                    planes[i][r] =
                        inverse.m[r][0] * s.clipPlanes[i][0] + inverse.m[r][1] * s.clipPlanes[i][1] +
                        inverse.m[r][2] * s.clipPlanes[i][2] + inverse.m[r][3] * s.clipPlanes[i][3];
            glProgramUniform4fv(p, at.clipPlane, kMaxClipPlanes, &planes[0][0]);
        }
        if (!key.lighting) return;
        const D3DMATERIAL9& m = s.material;
        float material[5][4] = {};
        Vec4Of(m.Diffuse, material[0]);
        Vec4Of(m.Ambient, material[1]);
        Vec4Of(m.Specular, material[2]);
        Vec4Of(m.Emissive, material[3]);
        // The fifth vector uses only its first component, for the specular power.
        material[4][0] = m.Power;
        glProgramUniform4fv(p, at.material, 5, &material[0][0]);
        ColourOf(rs[D3DRS_AMBIENT], v);
        glProgramUniform4fv(p, at.globalAmbient, 1, v);
        float position[8][4] = {}, direction[8][4] = {}, diffuse[8][4] = {}, specular[8][4] = {},
              ambient[8][4] = {}, attenuation[8][4] = {}, spot[8][4] = {};
        // n is the next free slot, not the light's index: with lights 0 and 3 enabled they land in
        // slots 0 and 1, following the order of lightEnabled. The arrays have eight rows, so
        // kFixedFunctionLights must not exceed 8.
        UINT n = 0;
        const D3DMATRIX& V = s.view;
        for (const auto& [index, enabled] : s.lightEnabled)
        {
            if (!enabled || n >= kFixedFunctionLights) continue;
            auto it = s.lights.find(index);
            // An index can be enabled without having a description in s.lights; it takes no slot.
            if (it == s.lights.end()) continue;
            const D3DLIGHT9& l = it->second;
            const D3DVECTOR& P = l.Position;
            // A position takes the view's translation row, a direction below does not. With a view
            // that moves z by 5, a light at (1, 2, 3) goes to (1, 2, 8), while direction (0, 0, 2)
            // stays and is scaled to (0, 0, 1).
            for (int c = 0; c < 3; ++c)
                position[n][c] = P.x * V.m[0][c] + P.y * V.m[1][c] + P.z * V.m[2][c] + V.m[3][c];
            const D3DVECTOR& D = l.Direction;
            float d[3];
            for (int c = 0; c < 3; ++c)
                d[c] = D.x * V.m[0][c] + D.y * V.m[1][c] + D.z * V.m[2][c];
            // A zero direction stays zero, which avoids a division by 0.
            float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int c = 0; c < 3; ++c)
                direction[n][c] = len > 0.0f ? d[c] / len : 0.0f;
            Vec4Of(l.Diffuse, diffuse[n]);
            Vec4Of(l.Specular, specular[n]);
            Vec4Of(l.Ambient, ambient[n]);
            attenuation[n][0] = l.Attenuation0;
            attenuation[n][1] = l.Attenuation1;
            attenuation[n][2] = l.Attenuation2;
            attenuation[n][3] = l.Range;
            // Theta and Phi are full cone angles, so half of each is the angle from the axis; a
            // Theta of 90 degrees gives cos 45, about 0.707. The wider cone has the smaller
            // cosine.
            spot[n][0] = std::cos(l.Theta * 0.5f);
            spot[n][1] = std::cos(l.Phi * 0.5f);
            spot[n][2] = l.Falloff;
            ++n;
        }
        // All eight rows go up even if fewer are used, so slots left over from an earlier load are
        // overwritten with zeros.
        glProgramUniform4fv(p, at.lightPosition, 8, &position[0][0]);
        glProgramUniform4fv(p, at.lightDirection, 8, &direction[0][0]);
        glProgramUniform4fv(p, at.lightDiffuse, 8, &diffuse[0][0]);
        glProgramUniform4fv(p, at.lightSpecular, 8, &specular[0][0]);
        glProgramUniform4fv(p, at.lightAmbient, 8, &ambient[0][0]);
        glProgramUniform4fv(p, at.lightAttenuation, 8, &attenuation[0][0]);
        glProgramUniform4fv(p, at.lightSpot, 8, &spot[0][0]);
    }

    std::unordered_map<FFKey, Program, FFKeyHash> m_programs;
    // Programs of vertex shaders by shader; kept for the device's life (shaders are few: the
    // player makes one at device set-up).
    std::unordered_map<uint64_t, std::unordered_map<FFKey, Program, FFKeyHash>> m_shaderPrograms;
    // 0 stands for not known or none; no program GL creates has that name.
    GLuint m_bound = 0;
    uint64_t m_version = 0;
    bool m_glSet = false;
    uint8_t m_clipEnabled = 0xFF;
};
} // namespace

FFCacheStats FFGetCacheStats()
{
    // Three separate reads, so the numbers may be from slightly different moments if another
    // thread is drawing.
    return FFCacheStats{g_lookups.load(), g_misses.load(), g_programs.load()};
}

void FFResetCacheStats()
{
    // g_programs is left alone: it tracks entries that still exist, and Destroy will subtract them
    // later.
    g_lookups = 0;
    g_misses = 0;
}

// Makes no GL call; programs and context settings come with the first Prepare.
std::unique_ptr<Pipeline> CreateFixedFunctionPipeline()
{
    return std::make_unique<FixedFunctionPipeline>();
}
} // namespace vn_d3d9
