// ProgramPipeline.cpp - the programmable program of an effect pass (see ProgramPipeline.h).
#include "d3d9/ProgramPipeline.h"

#include <cmath>
#include <cstring>

#include "d3d9/Device.h"
#include "d3d9/GLProgram.h"
#include "d3d9/Texture.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// The device's attribute location of an input named by its semantic ("a_TEXCOORD1"); -1: unknown.
int InputLocation(const std::string& semantic)
{
    static const struct
    {
        const char* name;
        GLuint location;
    } table[] = {
        {"POSITION", kLocationPosition},       {"POSITIONT", kLocationPosition},
        {"BLENDWEIGHT", kLocationBlendWeight}, {"BLENDINDICES", kLocationBlendIndices},
        {"NORMAL", kLocationNormal},           {"PSIZE", kLocationPointSize},
        {"TANGENT", kLocationTangent},         {"COLOR", kLocationColor0},
        {"TEXCOORD", kLocationTexCoord0},
    };
    // The trailing digits split off as the index: "TEXCOORD1" gives "TEXCOORD" and 1. A name
    // without digits gives index 0, since strtoul reads an empty text as 0.
    size_t digits = semantic.find_last_not_of("0123456789") + 1;
    std::string base = semantic.substr(0, digits);
    unsigned index = unsigned(strtoul(semantic.c_str() + digits, nullptr, 10));
    for (const auto& t : table)
        if (base == t.name)
        {
            // COLOR and TEXCOORD take consecutive locations, so COLOR1 lies one above
            // kLocationColor0. Indices beyond the range fall through to the last return, which
            // accepts index 0 alone: COLOR2 and NORMAL1 both give -1.
            if (base == "COLOR" && index < 2) return int(t.location + index);
            if (base == "TEXCOORD" && index < 8) return int(t.location + index);
            return index == 0 ? int(t.location) : -1;
        }
    return -1;
}

// Lines of a text, each with its line break.
template <class F> void EachLine(const std::string& text, F&& f)
{
    size_t p = 0;
    while (p < text.size())
    {
        size_t eol = text.find('\n', p);
        // The break stays with its line, so joining the pieces gives back the text exactly. A last
        // line without a break is passed as it is, and an empty text calls nothing.
        eol = eol == std::string::npos ? text.size() : eol + 1;
        f(text.substr(p, eol - p));
        p = eol;
    }
}

// "in vec4 a_X;" lines get the location of their semantic.
std::string PlaceInputs(const std::string& glsl)
{
    std::string out;
    EachLine(glsl,
             [&](const std::string& line)
             {
                 size_t a = line.find(" a_");
                 if (line.compare(0, 3, "in ") == 0 && a != std::string::npos)
                 {
                     size_t end = line.find(';', a);
                     // For "in vec4 a_TEXCOORD1;" the find stops at the space before "a_", so
                     // skipping three characters leaves "TEXCOORD1". A semantic without a known
                     // location keeps its line unchanged, and the linker then chooses the
                     // location.
                     int location =
                         end == std::string::npos ? -1 : InputLocation(line.substr(a + 3, end - a - 3));
                     if (location >= 0) out += "layout(location = " + std::to_string(location) + ") ";
                 }
                 out += line;
             });
    return out;
}

// An interface declaration "[qualifiers] in|out <type> <name>;": its type and name.
bool Declaration(const std::string& line, const char* direction, std::string& type, std::string& name)
{
    std::string word = std::string(direction) + " ";
    size_t at = line.compare(0, word.size(), word) == 0 ? 0 : line.find(" " + word);
    // A parenthesis ahead of the keyword marks a parameter list or a layout qualifier, and such a
    // line is not taken as a declaration.
    if (at == std::string::npos || line.find('(') < at) return false;
    // The keyword may open the line or follow a qualifier; in the second case the space before it
    // is skipped too. In "flat in vec4 v_X;" the match is at 4 and the type starts at 8.
    at += line.compare(0, word.size(), word) == 0 ? word.size() : word.size() + 1;
    size_t space = line.find(' ', at);
    size_t semi = line.find(';', at);
    if (space == std::string::npos || semi == std::string::npos || space > semi) return false;
    type = line.substr(at, space - at);
    name = line.substr(space + 1, semi - space - 1);
    // Arrays, initialisers and lists with spaces are refused. The type and name are already
    // written by then, so callers may use them only when the result is true.
    return name.find_first_of(" [") == std::string::npos;
}

// The component count is read from the type's last digit: "vec3" gives 3 and "ivec2" gives 2. A
// name that ends in no digit from 2 to 4, other than the three scalars named here, counts as 4.
unsigned Components(const std::string& type)
{
    if (type == "float" || type == "int" || type == "uint") return 1;
    char last = type.empty() ? '4' : type.back();
    return last >= '2' && last <= '4' ? unsigned(last - '0') : 4;
}

// "void main()" renamed, so that a new main can run it and then write what follows.
std::string WrapMain(const std::string& glsl, const std::string& declarations, const std::string& after,
                     const char* renamed)
{
    std::string out = glsl;
    // The text must be exactly "void main()"; with any other spelling the shader comes back
    // unwrapped, without the declarations or the added statements.
    size_t at = out.find("void main()");
    if (at == std::string::npos) return out;
    out.replace(at, 11, std::string("void ") + renamed + "()");
    // Inserted at the same position after the renaming, the declarations stand at global scope
    // just before the renamed function. The new main goes at the end of the text, where both are
    // already declared.
    out.insert(at, declarations);
    out += "\nvoid main()\n{\n    " + std::string(renamed) + "();\n" + after + "}\n";
    return out;
}

// Half a pixel right and down, as the fixed-function draws have it; sent when it changed.
void HalfPixel(const DeviceState& s, GLuint program, GLint location, float sent[2])
{
    // The location is -1 for a program without the vn_HalfPixel uniform, such as one whose vertex
    // side is generated.
    if (location < 0) return;
    const D3DVIEWPORT9& vp = s.viewport;
    // Clip space is two units wide, so 1 / Width is half a pixel: a viewport of 800 x 600 gives x
    // = 0.00125 and y = -0.984375 / 600, about -0.00164. An empty side gives 0 instead of a
    // division by zero.
    float x = vp.Width ? 1.0f / float(vp.Width) : 0.0f,
          y = vp.Height ? -(1.0f - 1.0f / 64.0f) / float(vp.Height) : 0.0f;
    // The sent pair starts at zero, which is also what GL gives the uniforms of a newly linked
    // program, so the first comparison is valid before anything was sent.
    if (x == sent[0] && y == sent[1]) return;
    glProgramUniform2f(program, location, x, y);
    sent[0] = x, sent[1] = y;
}

// Tells Upload which members need their floats converted. Booleans belong here because a uniform
// block stores them as 32-bit integers, not as floats.
bool IsIntegerType(GLint type)
{
    switch (type)
    {
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
    case GL_UNSIGNED_INT:
    case GL_UNSIGNED_INT_VEC2:
    case GL_UNSIGNED_INT_VEC3:
    case GL_UNSIGNED_INT_VEC4:
    case GL_BOOL:
    case GL_BOOL_VEC2:
    case GL_BOOL_VEC3:
    case GL_BOOL_VEC4: return true;
    default: return false;
    }
}
} // namespace

// The generated vertex shader keeps its own outputs, and the new main copies them to the names a
// pixel shader reads. With stageCount 2 it adds v_TEXCOORD0 and v_TEXCOORD1; a pixel shader that
// reads v_TEXCOORD2 gets zero for it later from MatchPixelInputs.
std::string FixedVertexForPixelShader(const std::string& ffVertex, const FFKey& key)
{
    std::string declarations = "out vec4 v_COLOR0;\nout vec4 v_COLOR1;\n";
    std::string after = "    v_COLOR0 = vDiffuse;\n    v_COLOR1 = vSpecular;\n";
    for (UINT i = 0; i < key.stageCount; ++i)
    {
        std::string n = std::to_string(i);
        declarations += "out vec4 v_TEXCOORD" + n + ";\n";
        after += "    v_TEXCOORD" + n + " = vTexCoord" + n + ";\n";
    }
    // The fog value is spread over all four components, and the output exists only when the key
    // has vertex fog.
    if (key.vertexFog)
    {
        declarations += "out vec4 v_FOG0;\n";
        after += "    v_FOG0 = vec4(vFog);\n";
    }
    return WrapMain(ffVertex, declarations, after, "vn_fixed_main");
}

// Each known input of the generated fragment shader becomes a v_ declaration plus a macro with the
// old name, so the shader's body needs no edit. Other lines pass through unchanged.
std::string FixedPixelForVertexShader(const std::string& ffFragment, const FFKey& key)
{
    std::string out;
    EachLine(ffFragment,
             [&](const std::string& line)
             {
                 std::string type, name;
                 if (!Declaration(line, "in", type, name))
                 {
                     out += line;
                     return;
                 }
                 // The text before "in " holds any qualifier, such as "flat ", and is put back in
                 // front of the new declaration.
                 std::string prefix = line.substr(0, line.find("in "));
                 std::string varying, value;
                 if (name == "vDiffuse")
                     varying = "v_COLOR0", value = "v_COLOR0";
                 else if (name == "vSpecular")
                     varying = "v_COLOR1", value = "v_COLOR1";
                 else if (name == "vFog")
                     varying = "v_FOG0", value = "v_FOG0.x";
                 else if (name.compare(0, 9, "vTexCoord") == 0)
                 {
                     unsigned stage = unsigned(atoi(name.c_str() + 9));
                     // The coordinate set comes from the stage, not from its number: when stage 1
                     // uses set 0, vTexCoord1 reads v_TEXCOORD0. A number outside the key's stages
                     // stands for its own set.
                     unsigned set = stage < kMaxStages ? key.stages[stage].coordSet : stage;
                     varying = value = "v_TEXCOORD" + std::to_string(set);
                 }
                 else
                 {
                     out += line;
                     return;
                 }
                 // Two stages may read one set: declare it once.
                 if (out.find(" vec4 " + varying + ";") == std::string::npos)
                     out += prefix + "in vec4 " + varying + ";\n";
                 out += "#define " + name + " " + value + "\n";
             });
    return out;
}

std::string MatchPixelInputs(const std::string& vertex, const std::string& pixel)
{
    // The vertex side's outputs, name to type. They are all gathered before the pixel text is
    // walked, because each input is decided by looking its name up here.
    std::map<std::string, std::string> written;
    EachLine(vertex,
             [&](const std::string& line)
             {
                 std::string type, name;
                 if (Declaration(line, "out", type, name)) written[name] = type;
             });
    std::map<std::string, std::string> converted; // inputs read through a converting name
    std::string out;
    EachLine(pixel,
             [&](const std::string& line)
             {
                 std::string type, name;
                 if (!Declaration(line, "in", type, name) || name.compare(0, 2, "v_") != 0)
                 {
                     out += line;
                     return;
                 }
                 auto it = written.find(name);
                 // The input turns into an ordinary global, as in "vec4 v_TEXCOORD3 = vec4(0);".
                 // Left as an input that the shader reads, it would have no matching output and
                 // the link would fail.
                 if (it == written.end())
                 {
                     // Not written by the vertex side: reads zero.
                     out += type + " " + name + " = " + type + "(0);\n";
                     return;
                 }
                 if (it->second == type)
                 {
                     out += line;
                     return;
                 }
                 // Another size: the vertex side's value, cut or filled with (0, 0, 0, 1), read
                 // through another name.
                 unsigned have = Components(it->second), want = Components(type);
                 // The conversion is a constructor call. A vec2 read as vec4 gives
                 // "vec4(v_TEXCOORD0, 0.0, 1.0)", as c runs over 2 and 3. A vec4 read as vec2 adds
                 // nothing, and the constructor drops the rest.
                 std::string value = type + "(" + name;
                 for (unsigned c = have; c < want; ++c)
                     value += c == 3 ? ", 1.0" : ", 0.0";
                 value += ")";
                 // The declaration takes the vertex side's type, because both sides of a varying
                 // must agree on it. Qualifiers before "in " are kept.
                 out += line.substr(0, line.find("in ")) + "in " + it->second + " " + name + ";\n";
                 out += "#define vn_in_" + name + " " + value + "\n";
                 converted[name] = "vn_in_" + name;
             });
    if (converted.empty()) return out;
    // The shader's reads of a converted input take the converting name, in its macros too (the
    // generated fixed-function side reads its inputs through them); the declarations and the
    // converting macros keep the input's own name.
    std::string text;
    size_t i = 0;
    while (i < out.size())
    {
        bool lineStart = i == 0 || out[i - 1] == '\n';
        // These lines are copied whole. Renaming inside them would change the declared input
        // itself, or make a converting macro refer to its own name.
        if (lineStart && (out.compare(i, 14, "#define vn_in_") == 0 || out.compare(i, 3, "in ") == 0 ||
                          out.compare(i, 8, "flat in ") == 0))
        {
            size_t eol = out.find('\n', i);
            eol = eol == std::string::npos ? out.size() : eol + 1;
            text.append(out, i, eol - i);
            i = eol;
            continue;
        }
        // Whole identifiers are compared, so a converted v_TEXCOORD1 does not touch v_TEXCOORD10.
        // The cast keeps bytes above 127 from reaching isalpha as negative values, for which it is
        // undefined.
        if (isalpha(static_cast<unsigned char>(out[i])) || out[i] == '_')
        {
            size_t k = i;
            while (k < out.size() && (isalnum(static_cast<unsigned char>(out[k])) || out[k] == '_'))
                ++k;
            std::string word = out.substr(i, k - i);
            auto c = converted.find(word);
            text += c == converted.end() ? word : c->second;
            i = k;
            continue;
        }
        text += out[i++];
    }
    return text;
}

// The vertex text is prepared once here and reused by every link. An empty text stays empty, and
// that emptiness is what Link, Variant and Prepare test to find the fixed-function stage.
ProgramPipeline::ProgramPipeline(IDirect3DDevice9* device, std::string vertexGlsl, std::string pixelGlsl,
                                 bool halfPixel)
    : m_device(device), m_pixel(std::move(pixelGlsl))
{
    if (!vertexGlsl.empty() && !halfPixel)
        m_vertex = PlaceInputs(vertexGlsl);
    else if (!vertexGlsl.empty())
    {
        // The clip position gets the half-pixel offset of the fixed-function draws.
        m_vertex = WrapMain(PlaceInputs(vertexGlsl), "uniform vec2 vn_HalfPixel;\n",
                            "    gl_Position.xy += vn_HalfPixel * gl_Position.w;\n", "vn_shader_main");
    }
}

// The names go to the device for later deletion, and no GL call is made here, unlike in Destroy.
// After Destroy there is nothing left to hand over.
ProgramPipeline::~ProgramPipeline()
{
    Delete(m_whole, true);
    for (auto& [key, linked] : m_variants)
        Delete(linked, true);
}

void ProgramPipeline::Delete(Linked& linked, bool deferred)
{
    if (deferred)
    {
        if (linked.program) static_cast<Device*>(m_device)->DeferDelete(GL_PROGRAM, linked.program);
        if (linked.block) static_cast<Device*>(m_device)->DeferDelete(GL_BUFFER, linked.block);
    }
    else
    {
        if (linked.program) glDeleteProgram(linked.program);
        if (linked.block) glDeleteBuffers(1, &linked.block);
    }
    // Zeroed names make a second call do nothing, so Destroy followed by the destructor deletes
    // nothing twice.
    linked.program = linked.block = 0;
}

// Reads rowCount * 4 * elements floats from rows: each row takes four floats even when fewer
// columns are used, so a three-component vector still needs four. The values are copied, and GL is
// not touched until a draw uploads them.
void ProgramPipeline::SetValue(const std::string& name, const float* rows, unsigned rowCount,
                               unsigned columns, unsigned elements)
{
    Member& m = m_members[name];
    size_t count = size_t(rowCount) * 4 * elements;
    // Values set again unchanged leave the block as it is.
    if (m.version && m.rows.size() == count && m.rowCount == rowCount && m.columns == columns &&
        memcmp(m.rows.data(), rows, count * sizeof(float)) == 0)
        return;
    m.rows.assign(rows, rows + count);
    m.rowCount = rowCount, m.columns = columns, m.elements = elements;
    // The shared counter rises with each change, so a linked program can tell from one number
    // whether it is behind, and from the member's version which values it lacks.
    m.version = ++m_version;
}

bool ProgramPipeline::Build(Linked& linked, const std::string& vertex, const std::string& pixel,
                            std::string* log)
{
    // A failure is remembered, so a pair of shaders that does not link is not compiled again on
    // every draw. It is forgotten in Destroy.
    if (linked.failed) return false;
    if (linked.program) return true;
    linked.program = LinkProgram(vertex, MatchPixelInputs(vertex, pixel), log);
    if (!linked.program)
    {
        linked.failed = true;
        return false;
    }
    linked.halfPixel = glGetUniformLocation(linked.program, "vn_HalfPixel");
    GLuint block = glGetProgramResourceIndex(linked.program, GL_UNIFORM_BLOCK, "_Global");
    if (block != GL_INVALID_INDEX)
    {
        const GLenum prop = GL_BUFFER_DATA_SIZE;
        glGetProgramResourceiv(linked.program, GL_UNIFORM_BLOCK, block, 1, &prop, 1, nullptr,
                               &linked.blockSize);
        glUniformBlockBinding(linked.program, block, 0);
        glCreateBuffers(1, &linked.block);
        // The store has no defined contents yet. Since loaded starts at 0 and m_version at 1, the
        // first Upload fills it even if no value was ever set; unset members are then zero.
        glNamedBufferData(linked.block, linked.blockSize, nullptr, GL_DYNAMIC_DRAW);
    }
    return true;
}

ProgramPipeline::Linked* ProgramPipeline::Variant(const DeviceState& state, const VertexLayout& layout,
                                                  const GLenum* targets, FFKey& key, std::string* log)
{
    // The key must be adjusted for the programmable stage before the lookup, because it selects
    // the variant and also drives the generated source. The caller gets it back for the clip
    // planes and uniforms.
    key = MakeFFKey(state, layout, targets);
    if (m_vertex.empty())
        FFKeyForPixelShader(key, state, layout);
    else
        FFKeyForVertexShader(key, state);
    // A new key inserts an empty entry. Elements of an unordered_map do not move when it grows, so
    // the returned pointer holds until Destroy clears the map.
    Linked& linked = m_variants[key];
    if (!linked.program && !linked.failed)
    {
        std::string vertex =
            m_vertex.empty() ? FixedVertexForPixelShader(FFVertexSource(key), key) : m_vertex;
        std::string pixel = m_pixel.empty() ? FixedPixelForVertexShader(FFFragmentSource(key), key) : m_pixel;
        Build(linked, vertex, pixel, log);
    }
    return linked.program ? &linked : nullptr;
}

bool ProgramPipeline::Link(std::string& log)
{
    Device::GLScope scope(*static_cast<Device*>(m_device));
    // True here means that nothing was tried, not that the shaders are good; an error then shows
    // as a false result from Prepare, without a log.
    if (!scope.Ok()) return true; // no context now: the first draw links
    if (!m_vertex.empty() && !m_pixel.empty()) return Build(m_whole, m_vertex, m_pixel, &log);
    // One fixed-function stage: the program of the device's present state.
    const DeviceState& state = static_cast<Device*>(m_device)->State();
    // The layout and texture targets are left at their defaults, so this variant may differ from
    // the one a draw needs. A draw with another key links its own.
    VertexLayout layout;
    GLenum targets[kMaxStages] = {};
    FFKey key;
    return Variant(state, layout, targets, key, &log) != nullptr;
}

void ProgramPipeline::Upload(Linked& linked)
{
    if (!linked.block || linked.loaded == m_version) return;
    std::vector<uint8_t>& bytes = linked.image;
    // The image persists between uploads, so members that did not change keep their bytes and only
    // newer ones are written again.
    bytes.resize(size_t(linked.blockSize), 0);
    for (auto& [name, m] : m_members)
    {
        if (m.version <= linked.loaded) continue; // already in the image
        auto found = linked.locations.find(name);
        if (found == linked.locations.end())
        {
            Location at;
            // Names the program lacks are cached too, with the default offset of -1, so each name
            // is queried once per linked program.
            GLuint index = glGetProgramResourceIndex(linked.program, GL_UNIFORM, ("_Global." + name).c_str());
            if (index != GL_INVALID_INDEX)
            {
                const GLenum props[] = {GL_OFFSET, GL_MATRIX_STRIDE, GL_IS_ROW_MAJOR, GL_ARRAY_STRIDE,
                                        GL_TYPE};
                GLint values[5] = {};
                glGetProgramResourceiv(linked.program, GL_UNIFORM, index, 5, props, 5, nullptr, values);
                // The queried order differs from the struct's: row-major is values[2] and array
                // stride values[3], so the two change places here.
                at = {values[0], values[1], values[3], values[2], values[4]};
            }
            found = linked.locations.emplace(name, at).first;
        }
        const Location& at = found->second;
        if (at.offset < 0) continue;
        bool integer = IsIntegerType(at.type);
        for (unsigned e = 0; e < m.elements; ++e)
        {
            size_t base = size_t(at.offset) + size_t(e) * size_t(at.arrayStride);
            // Without an array stride the member is a single value, and further elements have no
            // place to go.
            if (e > 0 && at.arrayStride <= 0) break;
            // For base 64, matrix stride 16, row 1 and column 2, a column-major matrix puts the
            // value at 64 + 16 + 8 = 88, a row-major one at 64 + 32 + 4 = 100.
            for (unsigned r = 0; r < m.rowCount; ++r)
                for (unsigned c = 0; c < m.columns; ++c)
                {
                    // HLSL's mul(v, M) is GL's transpose(M) * v: a row-major GL matrix holds the
                    // effect's columns at the stride, a column-major one its rows.
                    size_t at4 = m.rowCount == 1 ? base + c * 4
                                 : at.rowMajor   ? base + c * size_t(at.matrixStride) + r * 4
                                                 : base + r * size_t(at.matrixStride) + c * 4;
                    // A component that would end past the block is skipped, so a value larger than
                    // the block has room for cannot write beyond the image.
                    if (at4 + 4 > bytes.size()) continue;
                    float f = m.rows[(size_t(e) * m.rowCount + r) * 4 + c];
                    if (integer)
                    {
                        // Rounds to the nearest integer, so 2.9999 becomes 3, where a plain cast
                        // would give 2.
                        int32_t i = int32_t(std::lround(f));
                        memcpy(&bytes[at4], &i, 4);
                    }
                    else
                        memcpy(&bytes[at4], &f, 4);
                }
        }
    }
    // A new store each time: the draws still reading the old one need not be waited for.
    glNamedBufferData(linked.block, linked.blockSize, bytes.data(), GL_STREAM_DRAW);
    linked.loaded = m_version;
}

bool ProgramPipeline::Prepare(const DrawInputs& inputs)
{
    const DeviceState& s = inputs.state;
    Linked* linked = nullptr;
    if (!m_vertex.empty() && !m_pixel.empty())
    {
        // Links on the first draw if Link did not, and later returns at once. A false result
        // leaves the program in use as it was.
        if (!Build(m_whole, m_vertex, m_pixel, nullptr)) return false;
        linked = &m_whole;
        glUseProgram(linked->program);
        // Effect shaders write no clip distances.
        for (GLenum i = 0; i < kMaxClipPlanes; ++i)
            glDisable(GL_CLIP_DISTANCE0 + i);
    }
    else
    {
        GLenum targets[kMaxStages] = {};
        // A stage without a texture keeps target 0. The targets are part of what the key is made
        // from, so binding another kind of texture can select another variant.
        for (UINT i = 0; i < kMaxStages; ++i)
            if (TextureBase* t = s.textures[i].Get()) targets[i] = t->Target();
        FFKey key;
        linked = Variant(s, inputs.layout, targets, key, nullptr);
        if (!linked) return false;
        glUseProgram(linked->program);
        for (GLenum i = 0; i < kMaxClipPlanes; ++i)
        {
            // Clip distances come from the generated vertex shader, so they are enabled only when
            // that stage is fixed-function. A clipMask of 5 enables planes 0 and 2, and the others
            // are switched off in case an earlier draw left them on.
            if (m_vertex.empty() && ((key.clipMask >> i) & 1u))
                glEnable(GL_CLIP_DISTANCE0 + i);
            else
                glDisable(GL_CLIP_DISTANCE0 + i);
        }
        FFLoadUniforms(linked->program, key, inputs);
    }
    HalfPixel(s, linked->program, linked->halfPixel, linked->halfPixel2);
    Upload(*linked);
    // The buffer at binding 0 belongs to the context, not to the program, so it is bound again for
    // each draw.
    if (linked->block) glBindBufferBase(GL_UNIFORM_BUFFER, 0, linked->block);
    return true;
}

// Calls GL directly, so the context must be current. The set values and m_version survive: the
// next draw links afresh with loaded at 0 and uploads all of them again.
void ProgramPipeline::Destroy()
{
    Delete(m_whole, false);
    for (auto& [key, linked] : m_variants)
        Delete(linked, false);
    m_variants.clear();
    m_whole = Linked{};
}

void SetProgramOverride(IDirect3DDevice9* device, Pipeline* pipeline)
{
    // The cast needs a device of this layer; a null device is ignored.
    if (device) static_cast<Device*>(device)->SetProgramOverride(pipeline);
}
} // namespace vn_d3d9

std::unique_ptr<pl_D3D9Program> pl_D3D9CreateProgram(IDirect3DDevice9* device, std::string vertexGlsl,
                                                     std::string pixelGlsl, bool halfPixel)
{
    return std::make_unique<vn_d3d9::ProgramPipeline>(device, std::move(vertexGlsl), std::move(pixelGlsl),
                                                      halfPixel);
}

void pl_D3D9SetProgram(IDirect3DDevice9* device, pl_D3D9Program* program)
{
    // The program must come from pl_D3D9CreateProgram, as the downcast is unchecked. Null stays
    // null through it and clears the override.
    vn_d3d9::SetProgramOverride(device, static_cast<vn_d3d9::ProgramPipeline*>(program));
}
