// ProgramPipeline.cpp - the programmable program of an effect pass (see ProgramPipeline.h).
#include "d3d9/ProgramPipeline.h"

#include <cstring>

#include "d3d9/Device.h"
#include "d3d9/GLProgram.h"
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
    size_t digits = semantic.find_last_not_of("0123456789") + 1;
    std::string base = semantic.substr(0, digits);
    unsigned index = unsigned(strtoul(semantic.c_str() + digits, nullptr, 10));
    for (const auto& t : table)
        if (base == t.name)
        {
            if (base == "COLOR" && index < 2) return int(t.location + index);
            if (base == "TEXCOORD" && index < 8) return int(t.location + index);
            return index == 0 ? int(t.location) : -1;
        }
    return -1;
}

// "in vec4 a_X;" lines get the location of their semantic.
std::string PlaceInputs(const std::string& glsl)
{
    std::string out;
    size_t p = 0;
    while (p < glsl.size())
    {
        size_t eol = glsl.find('\n', p);
        eol = eol == std::string::npos ? glsl.size() : eol + 1;
        std::string line = glsl.substr(p, eol - p);
        size_t a = line.find(" a_");
        if (line.compare(0, 3, "in ") == 0 && a != std::string::npos)
        {
            size_t end = line.find(';', a);
            int location = end == std::string::npos ? -1 : InputLocation(line.substr(a + 3, end - a - 3));
            if (location >= 0) out += "layout(location = " + std::to_string(location) + ") ";
        }
        out += line;
        p = eol;
    }
    return out;
}
} // namespace

ProgramPipeline::ProgramPipeline(IDirect3DDevice9* device, std::string vertexGlsl, std::string pixelGlsl)
    : m_device(device), m_vertex(PlaceInputs(vertexGlsl)), m_pixel(std::move(pixelGlsl))
{
}

ProgramPipeline::~ProgramPipeline()
{
    if (m_program) static_cast<Device*>(m_device)->DeferDelete(GL_PROGRAM, m_program);
    if (m_block) static_cast<Device*>(m_device)->DeferDelete(GL_BUFFER, m_block);
}

void ProgramPipeline::SetValue(const std::string& name, const float* rows, unsigned rowCount,
                               unsigned columns)
{
    Member& m = m_members[name];
    m.rows.assign(rows, rows + size_t(rowCount) * 4);
    m.rowCount = rowCount, m.columns = columns;
    m_dirty = true;
}

bool ProgramPipeline::Prepare(const DrawInputs&)
{
    if (m_failed) return false;
    if (!m_program)
    {
        std::string log;
        m_program = LinkProgram(m_vertex, m_pixel, &log);
        if (!m_program)
        {
            m_failed = true;
            return false;
        }
        GLuint block = glGetProgramResourceIndex(m_program, GL_UNIFORM_BLOCK, "_Global");
        if (block != GL_INVALID_INDEX)
        {
            const GLenum prop = GL_BUFFER_DATA_SIZE;
            glGetProgramResourceiv(m_program, GL_UNIFORM_BLOCK, block, 1, &prop, 1, nullptr, &m_blockSize);
            glCreateBuffers(1, &m_block);
            glNamedBufferData(m_block, m_blockSize, nullptr, GL_DYNAMIC_DRAW);
        }
    }
    glUseProgram(m_program);
    // Effect shaders write no clip distances.
    for (GLenum i = 0; i < 8; ++i)
        glDisable(GL_CLIP_DISTANCE0 + i);
    if (m_block && m_dirty)
    {
        std::vector<uint8_t> bytes(size_t(m_blockSize), 0);
        for (auto& [name, m] : m_members)
        {
            if (!m.located)
            {
                m.located = true;
                GLuint index = glGetProgramResourceIndex(m_program, GL_UNIFORM, ("_Global." + name).c_str());
                if (index == GL_INVALID_INDEX) continue;
                const GLenum props[] = {GL_OFFSET, GL_MATRIX_STRIDE, GL_IS_ROW_MAJOR};
                GLint values[3] = {};
                glGetProgramResourceiv(m_program, GL_UNIFORM, index, 3, props, 3, nullptr, values);
                m.offset = values[0], m.matrixStride = values[1], m.rowMajor = values[2];
            }
            if (m.offset < 0) continue;
            for (unsigned r = 0; r < m.rowCount; ++r)
                for (unsigned c = 0; c < m.columns; ++c)
                {
                    // HLSL's mul(v, M) is GL's transpose(M) * v: a row-major GL matrix holds the
                    // effect's columns at the stride, a column-major one its rows.
                    size_t at = m.rowCount == 1 ? size_t(m.offset) + c * 4
                                : m.rowMajor    ? size_t(m.offset) + c * size_t(m.matrixStride) + r * 4
                                                : size_t(m.offset) + r * size_t(m.matrixStride) + c * 4;
                    if (at + 4 <= bytes.size()) memcpy(&bytes[at], &m.rows[r * 4 + c], 4);
                }
        }
        glNamedBufferSubData(m_block, 0, m_blockSize, bytes.data());
        m_dirty = false;
    }
    if (m_block) glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_block);
    return true;
}

void ProgramPipeline::Destroy()
{
    if (m_program) glDeleteProgram(m_program);
    if (m_block) glDeleteBuffers(1, &m_block);
    m_program = m_block = 0;
}

void SetProgramOverride(IDirect3DDevice9* device, Pipeline* pipeline)
{
    if (device) static_cast<Device*>(device)->SetProgramOverride(pipeline);
}
} // namespace vn_d3d9
