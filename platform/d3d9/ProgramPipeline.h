// ProgramPipeline.h - a programmable program that draws in place of the fixed-function one: the
// vertex and pixel GLSL of an effect pass, its vertex inputs (named "a_<SEMANTIC><n>") put at the
// device's attribute locations, and its uniform block ("_Global", binding 0) filled by name. A
// pass with one programmable stage gets the other from the fixed-function generator, for the
// device state of each draw, as Direct3D joins them. Varyings are matched by name ("v_COLOR0");
// an input the vertex side does not write reads zero, one of another size is converted.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "d3d9/FixedFunction.h"
#include "d3d9/Pipeline.h"

namespace vn_d3d9
{
class ProgramPipeline final : public Pipeline, public pl_D3D9Program
{
public:
    // Either text may be empty: that stage is the fixed-function one. With halfPixel the vertex
    // shader's clip position gets the device's half-pixel offset, as fixed-function draws have
    // it (Direct3D's pixel centres); without, positions are GL's.
    ProgramPipeline(IDirect3DDevice9* device, std::string vertexGlsl, std::string pixelGlsl,
                    bool halfPixel = true);
    ~ProgramPipeline() override;

    // Values of the uniform block's members: per element, rows of four floats, rows x columns
    // used. Integer and bool members take the values converted.
    void SetValue(const std::string& name, const float* rows, unsigned rowCount, unsigned columns,
                  unsigned elements = 1) override;

    // Links the program now (holding the device's GL context), for the device's current state
    // where one stage is fixed-function. False with the compiler's and linker's messages in log.
    bool Link(std::string& log) override;

    bool Prepare(const DrawInputs& inputs) override;
    void Invalidate() override {}
    void Destroy() override;

private:
    struct Member
    {
        std::vector<float> rows;
        unsigned rowCount = 0, columns = 0, elements = 1;
        uint64_t version = 0; // m_version when the values last changed
    };
    struct Location
    {
        GLint offset = -1, matrixStride = 0, arrayStride = 0, rowMajor = 0, type = 0;
    };
    struct Linked
    {
        GLuint program = 0, block = 0;
        GLint blockSize = 0, halfPixel = -1;
        bool failed = false;
        uint64_t loaded = 0;        // the values' version the block holds
        std::vector<uint8_t> image; // the block's bytes
        float halfPixel2[2] = {};   // the offset last sent
        std::map<std::string, Location> locations;
    };

    bool Build(Linked& linked, const std::string& vertex, const std::string& pixel, std::string* log);
    Linked* Variant(const DeviceState& state, const VertexLayout& layout, const GLenum* targets, FFKey& key,
                    std::string* log);
    void Upload(Linked& linked);
    void Delete(Linked& linked, bool deferred);

    IDirect3DDevice9* m_device; // outlives the program (the effect holds a reference)
    std::string m_vertex, m_pixel;
    Linked m_whole; // both stages programmable
    std::unordered_map<FFKey, Linked, FFKeyHash> m_variants;
    uint64_t m_version = 1; // of the values
    std::map<std::string, Member> m_members;
};

// Makes draws use the program until it is cleared with null (the caller holds no GL).
void SetProgramOverride(IDirect3DDevice9* device, Pipeline* pipeline);

// The GLSL texts that join a programmable stage with a fixed-function one, and stages with each
// other (exposed for the tests): the generator's vertex side with the varyings a pixel shader
// reads, the generator's fragment side reading a vertex shader's, and a pixel stage whose inputs
// are matched against what the vertex stage writes.
std::string FixedVertexForPixelShader(const std::string& ffVertex, const FFKey& key);
std::string FixedPixelForVertexShader(const std::string& ffFragment, const FFKey& key);
std::string MatchPixelInputs(const std::string& vertex, const std::string& pixel);
} // namespace vn_d3d9
