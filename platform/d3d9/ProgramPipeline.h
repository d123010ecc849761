// ProgramPipeline.h - a programmable program that draws in place of the fixed-function one: the
// vertex and pixel GLSL of an effect pass, its vertex inputs (named "a_<SEMANTIC><n>") put at the
// device's attribute locations, and its uniform block ("_Global", binding 0) filled by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "d3d9/Pipeline.h"

namespace vn_d3d9
{
class ProgramPipeline final : public Pipeline
{
public:
    ProgramPipeline(IDirect3DDevice9* device, std::string vertexGlsl, std::string pixelGlsl);
    ~ProgramPipeline() override;

    // Values of the uniform block's members: rows of four floats, rows x columns used.
    void SetValue(const std::string& name, const float* rows, unsigned rowCount, unsigned columns);

    bool Prepare(const DrawInputs& inputs) override;
    void Invalidate() override {}
    void Destroy() override;

private:
    struct Member
    {
        std::vector<float> rows;
        unsigned rowCount = 0, columns = 0;
        GLint offset = -1, matrixStride = 0, rowMajor = 0;
        bool located = false;
    };
    IDirect3DDevice9* m_device; // outlives the program (the effect holds a reference)
    std::string m_vertex, m_pixel;
    GLuint m_program = 0, m_block = 0;
    GLint m_blockSize = 0;
    bool m_failed = false, m_dirty = true;
    std::map<std::string, Member> m_members;
};

// Makes draws use the program until it is cleared with null (the caller holds no GL).
void SetProgramOverride(IDirect3DDevice9* device, Pipeline* pipeline);
} // namespace vn_d3d9
