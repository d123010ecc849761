// SimplePipeline.cpp - the first pipeline: unlit vertex colour combined with stage 0's texture by
// stage 0's colour and alpha operations (disable, select, modulate), alpha test, transformed
// (XYZRHW) and untransformed positions. Programs are generated per state key and cached.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "d3d9/Pipeline.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Row-vector order, as in MatrixMultiply: the left matrix is applied first.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

// Argument sources the first pipeline knows.
enum Source : uint32_t
{
    // The key stores a source in two bits, so values must stay within 0 to 3.
    kDiffuse = 0,
    kTexture = 1,
    kFactor = 2,
};

// Reads only the source part of the argument; modifier bits are masked off. Any source not named
// here is treated as the vertex colour.
uint32_t SourceOf(DWORD arg)
{
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_TEXTURE: return kTexture;
    case D3DTA_TFACTOR: return kFactor;
    default: return kDiffuse; // DIFFUSE, and CURRENT at stage 0
    }
}

// 0 disable, 1 arg1, 2 arg2, 3 modulate (every other operation draws as modulate for now).
uint32_t OpOf(DWORD op)
{
    // The result must fit the key's two bits, and Combine switches on the same numbers.
    switch (op)
    {
    case D3DTOP_DISABLE: return 0;
    case D3DTOP_SELECTARG1: return 1;
    case D3DTOP_SELECTARG2: return 2;
    default: return 3;
    }
}

// Packs what shapes the shader text into one integer, so equal bits mean equal programs. Values
// such as the texture factor stay out and go up as uniforms. Example: transformed (1), 2D texture
// (2), modulate (24), first colour argument texture (32), alpha from its first argument (512),
// texture (2048), coordinate set 0 of size 2 (8388608) add up to 8391227. The getters must use the
// same shifts as Make.
struct Key
{
    uint32_t bits = 0;
    // transformed 1 | sampler kind 2 | colour op 2, args 2+2 | alpha op 2, args 2+2 | alpha func 4 | coord set 3 | coord size 3
    static Key Make(const DrawInputs& in)
    {
        const DeviceState& s = in.state;
        uint32_t sampler = in.stage0Target == GL_TEXTURE_2D         ? 1
                           : in.stage0Target == GL_TEXTURE_CUBE_MAP ? 2
                           : in.stage0Target == GL_TEXTURE_3D       ? 3
                                                                    : 0;
        const DWORD* ts = s.stageStates[0];
        uint32_t colourOp = OpOf(ts[D3DTSS_COLOROP]);
        // A stage whose first colour argument is a texture that is not there is not processed.
        if (!sampler && SourceOf(ts[D3DTSS_COLORARG1]) == kTexture && colourOp != 2)
            colourOp = 0;
        // A disabled colour operation disables alpha too, and both then pass the vertex colour
        // through. The test above spares only operation 2, which never reads the missing first
        // argument.
        uint32_t alphaOp = colourOp == 0 ? 0 : OpOf(ts[D3DTSS_ALPHAOP]);
        // 0 means no test and is free for that use, since Direct3D's comparison values start at 1.
        uint32_t alphaFunc = s.renderStates[D3DRS_ALPHATESTENABLE] ? (s.renderStates[D3DRS_ALPHAFUNC] & 15) : 0;
        // Three bits select one of eight sets, which also keeps the index for texCoordSizes within
        // 0 to 7.
        uint32_t set = ts[D3DTSS_TEXCOORDINDEX] & 7;
        uint32_t size = in.layout.texCoordSizes[set];
        Key k;
        k.bits = (in.layout.transformed ? 1u : 0u) | (sampler << 1) | (colourOp << 3) |
                 (SourceOf(ts[D3DTSS_COLORARG1]) << 5) | (SourceOf(ts[D3DTSS_COLORARG2]) << 7) | (alphaOp << 9) |
                 (SourceOf(ts[D3DTSS_ALPHAARG1]) << 11) | (SourceOf(ts[D3DTSS_ALPHAARG2]) << 13) | (alphaFunc << 15) |
                 (set << 19) | (size << 22);
        return k;
    }
    bool Transformed() const { return bits & 1; }
    uint32_t Sampler() const { return (bits >> 1) & 3; }
    uint32_t ColourOp() const { return (bits >> 3) & 3; }
    uint32_t ColourArg1() const { return (bits >> 5) & 3; }
    uint32_t ColourArg2() const { return (bits >> 7) & 3; }
    uint32_t AlphaOp() const { return (bits >> 9) & 3; }
    uint32_t AlphaArg1() const { return (bits >> 11) & 3; }
    uint32_t AlphaArg2() const { return (bits >> 13) & 3; }
    uint32_t AlphaFunc() const { return (bits >> 15) & 15; }
    uint32_t CoordSet() const { return (bits >> 19) & 7; }
    uint32_t CoordSize() const { return (bits >> 22) & 7; }
};

struct Program
{
    GLuint name = 0;
    // Locations start at -1, which GL ignores on upload. A transformed program never mentions
    // uWorldViewProj, so its location remains -1 and the matrix sent to it goes nowhere.
    GLint worldViewProj = -1, viewport = -1, halfPixel = -1, factor = -1, alphaRef = -1;
    uint64_t loadedVersion = ~uint64_t(0);
};

const char* SourceText(uint32_t source, bool alpha)
{
    switch (source)
    {
    case kTexture: return alpha ? "tex.a" : "tex.rgb";
    case kFactor: return alpha ? "uFactor.a" : "uFactor.rgb";
    default: return alpha ? "vColor.a" : "vColor.rgb";
    }
}

// Builds the right-hand side of one GLSL assignment. The alpha flag picks .a or .rgb for both
// arguments, so the types match: modulating texture by diffuse gives "tex.rgb * vColor.rgb" or
// "tex.a * vColor.a".
std::string Combine(uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha)
{
    switch (op)
    {
    case 1: return SourceText(arg1, alpha);
    case 2: return SourceText(arg2, alpha);
    case 3: return std::string(SourceText(arg1, alpha)) + " * " + SourceText(arg2, alpha);
    default: return alpha ? "vColor.a" : "vColor.rgb";
    }
}

// Writes the vertex stage for a key. The attribute locations (0 position, 5 colour, 8 plus the set
// for coordinates) are a contract with the code that sets up vertex arrays. vTexCoord must be
// declared exactly when FragmentSource declares it, so both ask Sampler().
std::string VertexSource(const Key& k)
{
    std::string s = "#version 450 core\n"
                    "layout(location = 0) in vec4 inPosition;\n"
                    "layout(location = 5) in vec4 inColor0;\n";
    char line[160];
    if (k.Sampler())
    {
        snprintf(line, sizeof line, "layout(location = %u) in vec4 inTexCoord;\n", 8 + k.CoordSet());
        s += line;
        s += "out vec4 vTexCoord;\n";
    }
    s += "uniform mat4 uWorldViewProj;\n"
         "uniform vec4 uViewport;\n"  // x, y, 2 / width, 2 / height
         "uniform vec2 uHalfPixel;\n" // Direct3D's pixel centres, in clip units per w
         "out vec4 vColor;\n"
         "void main() {\n";
    // Screen positions are turned back into clip space. inPosition.w holds 1 / w, so w is its
    // reciprocal, or 1 if it is 0, and multiplying by w cancels GL's later division. In a 640 x
    // 480 viewport at the origin, (320, 120) with 0.5 in w gives ndc (0, 0.5), w = 2 and p.xy =
    // (0, 1). Keeping the real w also keeps texture interpolation perspective-correct.
    if (k.Transformed())
        s += "    float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;\n"
             "    vec2 ndc = vec2((inPosition.x - uViewport.x) * uViewport.z - 1.0,\n"
             "                    1.0 - (inPosition.y - uViewport.y) * uViewport.w);\n"
             "    vec4 p = vec4(ndc * w, inPosition.z * w, w);\n";
    else
        s += "    vec4 p = uWorldViewProj * vec4(inPosition.xyz, 1.0);\n";
    // Scaled by w so that after GL's division the shift is the same at any depth.
    s += "    p.xy += uHalfPixel * p.w;\n"
         "    gl_Position = p;\n"
         "    vColor = inColor0;\n";
    if (k.Sampler())
        s += "    vTexCoord = inTexCoord;\n";
    s += "}\n";
    return s;
}

std::string FragmentSource(const Key& k)
{
    // Indexed by Sampler(): 0 none, 1 2D, 2 cube, 3 volume, the numbers Make assigns.
    static const char* kSamplers[] = {"", "sampler2D", "samplerCube", "sampler3D"};
    std::string s = "#version 450 core\n"
                    "in vec4 vColor;\n"
                    "layout(location = 0) out vec4 outColor;\n"
                    "uniform vec4 uFactor;\n"
                    "uniform float uAlphaRef;\n";
    if (k.Sampler())
        s += std::string("in vec4 vTexCoord;\nlayout(binding = 0) uniform ") + kSamplers[k.Sampler()] +
             " uTexture0;\n";
    s += "void main() {\n";
    // tex is declared in each branch because Combine may name it even with no texture bound; a
    // white texel then leaves a modulated colour as it is.
    if (k.Sampler() == 1)
        s += "    vec4 tex = texture(uTexture0, vTexCoord.xy);\n";
    else if (k.Sampler() >= 2)
        s += "    vec4 tex = texture(uTexture0, vTexCoord.xyz);\n";
    else
        s += "    vec4 tex = vec4(1.0);\n"; // no texture: the stage passes its other argument through
    s += "    vec4 c;\n";
    s += "    c.rgb = " + Combine(k.ColourOp(), k.ColourArg1(), k.ColourArg2(), false) + ";\n";
    s += "    c.a = " + Combine(k.AlphaOp(), k.AlphaArg1(), k.AlphaArg2(), true) + ";\n";
    static const char* kTests[] = {"false", "false", "a < r", "a == r", "a <= r", "a > r", "a != r", "a >= r", "true"};
    // Alpha is rounded to 0 to 255 before the comparison, so equality works in whole steps: 0.5
    // becomes floor(128.0) = 128 and equals a reference of 128. The pixel is dropped when the
    // comparison fails. Functions 0 (test off) and 8 (always pass) add no code.
    uint32_t f = k.AlphaFunc();
    if (f >= 1 && f <= 7)
        s += std::string("    { float a = floor(c.a * 255.0 + 0.5); float r = uAlphaRef; if (!(") + kTests[f] +
             ")) discard; }\n";
    else if (f == D3DCMP_NEVER)
        s += "    discard;\n";
    s += "    outColor = c;\n"
         "}\n";
    return s;
}

// Returns 0 after logging the compiler's message; otherwise the caller must delete the shader.
GLuint Compile(GLenum stage, const std::string& text)
{
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        pl_Log("D3D9: shader compile failed: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Same scheme as FixedFunctionPipeline, with a smaller key: each program remembers the state
// version its uniforms were loaded from, and m_bound mirrors GL's current program. Stage 0 and the
// first world matrix are all it reads.
class SimplePipeline final : public Pipeline
{
public:
    bool Prepare(const DrawInputs& in) override
    {
        Key key = Key::Make(in);
        Program* program = Find(key);
        if (!program)
            return false;
        // Skips the redundant bind when consecutive draws share a program.
        if (m_bound != program->name)
        {
            glUseProgram(program->name);
            m_bound = program->name;
        }
        const DeviceState& s = in.state;
        // Only groups that feed the uniforms below raise the version. A changed stage state alters
        // the key instead and so selects another program.
        if (s.dirty & (kDirtyTransforms | kDirtyViewport | kDirtyRenderStates | kDirtyTargets))
            ++m_version;
        if (program->loadedVersion != m_version)
        {
            // World, view and projection are joined here, so the shader needs one product per
            // vertex.
            D3DMATRIX wvp = Multiply(Multiply(s.world[0], s.view), s.projection);
            // Direct3D's rows are GL's columns: the row-vector product p x M is M^T p.
            glProgramUniformMatrix4fv(program->name, program->worldViewProj, 1, GL_FALSE, &wvp.m[0][0]);
            const D3DVIEWPORT9& vp = s.viewport;
            glProgramUniform4f(program->name, program->viewport, float(vp.X), float(vp.Y), 2.0f / float(vp.Width),
                               2.0f / float(vp.Height));
            // Half a pixel right and down. Down is a hair short: Direct3D fills a pixel whose centre
            // lies on a top edge, and our top edges are GL's bottom ones, which GL leaves out.
            glProgramUniform2f(program->name, program->halfPixel, 1.0f / float(vp.Width),
                               -(1.0f - 1.0f / 64.0f) / float(vp.Height));
            D3DCOLOR f = s.renderStates[D3DRS_TEXTUREFACTOR];
            glProgramUniform4f(program->name, program->factor, float((f >> 16) & 0xFF) / 255.0f,
                               float((f >> 8) & 0xFF) / 255.0f, float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
            // Left at 0 to 255 to match the rounded alpha in the fragment shader.
            glProgramUniform1f(program->name, program->alphaRef, float(s.renderStates[D3DRS_ALPHAREF] & 0xFF));
            program->loadedVersion = m_version;
        }
        return true;
    }

    // For when the context was used by others: the next Prepare binds its program again, and each
    // program reloads its uniforms when next drawn with.
    void Invalidate() override
    {
        m_bound = 0;
        ++m_version;
    }

    void Destroy() override
    {
        for (auto& entry : m_programs)
            if (entry.second.name)
                glDeleteProgram(entry.second.name);
        // Cleared together with the deletion, so no later Find can return a deleted name; keys
        // used again are rebuilt.
        m_programs.clear();
        m_bound = 0;
    }

private:
    // Builds a program at the first use of its key. The entry is inserted before compiling, so a
    // failure stays behind as name 0 and later draws return null at once without compiling or
    // logging again.
    Program* Find(const Key& key)
    {
        auto it = m_programs.find(key.bits);
        if (it != m_programs.end())
            return it->second.name ? &it->second : nullptr;
        Program& program = m_programs[key.bits];
        // Both stages are compiled even if the first fails, so one attempt logs the errors of
        // both.
        GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource(key));
        GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentSource(key));
        if (vs && fs)
        {
            GLuint name = glCreateProgram();
            glAttachShader(name, vs);
            glAttachShader(name, fs);
            glLinkProgram(name);
            GLint ok = 0;
            glGetProgramiv(name, GL_LINK_STATUS, &ok);
            if (ok)
                program.name = name;
            else
            {
                char log[1024] = {};
                glGetProgramInfoLog(name, sizeof log, nullptr, log);
                pl_Log("D3D9: program link failed: %s", log);
                glDeleteProgram(name);
            }
        }
        // Deleted whether or not the link worked; a linked program keeps what it needs.
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        if (!program.name)
            return nullptr;
        program.worldViewProj = glGetUniformLocation(program.name, "uWorldViewProj");
        program.viewport = glGetUniformLocation(program.name, "uViewport");
        program.halfPixel = glGetUniformLocation(program.name, "uHalfPixel");
        program.factor = glGetUniformLocation(program.name, "uFactor");
        program.alphaRef = glGetUniformLocation(program.name, "uAlphaRef");
        return &program;
    }

    // Keyed by the packed bits alone. Prepare uses the element pointer Find returns, which stays
    // valid as the map grows.
    std::unordered_map<uint32_t, Program> m_programs;
    GLuint m_bound = 0;
    uint64_t m_version = 0;
};
} // namespace

std::unique_ptr<Pipeline> CreateSimplePipeline() { return std::make_unique<SimplePipeline>(); }
} // namespace vn_d3d9
