// Text meshes: the glyph outlines of the context's font against fontTools and shapely (cap area,
// union without overlaps or gaps, bounds and advances), closure and holes per glyph, volume,
// normals, adjacency, the refused arguments and a text without outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../d3d9/D3D9Fixture.h"
#include "d3dx9/D3DX9Tex.h"
#include "d3dx9/TextMesh.h"
#include "gdi/Dib.h"
#include "gdi/Text.h"

namespace
{
// Makes solid meshes from short texts with D3DXCreateTextA and checks their geometry. The fixture
// keeps a font selected in a memory device context, and Make copies each mesh into plain vectors,
// so the helpers work after the Direct3D objects are released. Closure and holes are judged by the
// Euler characteristic and depth by the volume. For the caps, the front triangles go to a text
// file, a Python script measures them against the font's own outlines, and its figures are read
// back by name.
struct Vertex
{
    float x, y, z, nx, ny, nz;
};

// A copy of a mesh in plain memory, three indices to a triangle. Indices are held as 32 bits
// whichever width the mesh used.
struct TextMesh
{
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Text is made with whatever font is selected in dc at the time, so a test can select another font
// for one call of Make and then put the first one back.
class TextMeshTest : public d3d9test::DeviceTest
{
protected:
    void SetUp() override
    {
        d3d9test::DeviceTest::SetUp();
        dc = CreateCompatibleDC(nullptr);
        // A negative height asks for the character height rather than the cell height.
        font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
        ASSERT_NE(font, nullptr);
        previous = SelectObject(dc, font);
    }
    // A font must not be deleted while it is selected, so the previous object goes back first,
    // then the font and the context are deleted, and the base fixture comes last.
    void TearDown() override
    {
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
        d3d9test::DeviceTest::TearDown();
    }
    // The mesh's vertices and indices read back; false when it was not made.
    bool Make(const char* text, float deviation, float extrusion, TextMesh& out,
              std::vector<GLYPHMETRICSFLOAT>* metrics = nullptr, std::vector<DWORD>* adjacency = nullptr)
    {
        ID3DXMesh* mesh = nullptr;
        ID3DXBuffer* adjacent = nullptr;
        // One entry for each byte of the text, zeroed beforehand.
        if (metrics) metrics->assign(std::strlen(text), GLYPHMETRICSFLOAT{});
        // Adjacency is requested only when the caller wants it; a null adjacency also keeps the
        // block that reads it below from running.
        if (D3DXCreateTextA(device, dc, text, deviation, extrusion, &mesh, adjacency ? &adjacent : nullptr,
                            metrics ? metrics->data() : nullptr) != D3D_OK)
            return false;
        EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
        out.vertices.resize(mesh->GetNumVertices());
        void* bytes = nullptr;
        mesh->LockVertexBuffer(0, &bytes);
        // Copies the buffer as it is, which relies on Vertex having the layout of the FVF checked
        // above: six floats, 24 bytes.
        std::memcpy(out.vertices.data(), bytes, out.vertices.size() * sizeof(Vertex));
        mesh->UnlockVertexBuffer();
        out.indices.resize(size_t(mesh->GetNumFaces()) * 3);
        mesh->LockIndexBuffer(0, &bytes);
        const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
        // The mesh is expected to use 32-bit indices exactly when it has more than 65535 vertices.
        EXPECT_EQ(wide, out.vertices.size() > 0xFFFF);
        for (size_t i = 0; i < out.indices.size(); ++i)
            out.indices[i] = wide ? static_cast<uint32_t*>(bytes)[i] : static_cast<uint16_t*>(bytes)[i];
        mesh->UnlockIndexBuffer();
        if (adjacent)
        {
            // Three entries a face, one for each edge, hence as many as there are indices.
            adjacency->assign(static_cast<DWORD*>(adjacent->GetBufferPointer()),
                              static_cast<DWORD*>(adjacent->GetBufferPointer()) + out.indices.size());
            EXPECT_EQ(adjacent->GetBufferSize(), out.indices.size() * sizeof(DWORD));
            adjacent->Release();
        }
        mesh->Release();
        return true;
    }
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
};

// Twice the signed area of the triangle seen along z, positive when it runs counter-clockwise:
// (0,0), (1,0), (0,1) gives 1. Working in double keeps the differences of nearby floats exact
// enough to sum.
double Cross2(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Adds the signed volumes of the tetrahedra between the origin and each face, a . (b x c) / 6.
// Faces wound outward make the total positive. The parts outside the solid cancel only if the
// surface is closed, so a gap also shifts the result.
double Volume(const TextMesh& m)
{
    double v = 0;
    for (size_t f = 0; f + 2 < m.indices.size(); f += 3)
    {
        const Vertex &a = m.vertices[m.indices[f]], &b = m.vertices[m.indices[f + 1]],
                     &c = m.vertices[m.indices[f + 2]];
        v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
              double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
              double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
             6.0;
    }
    return v;
}

// V - E + F after welding equal positions, every edge used once each way.
int64_t EulerCharacteristic(const TextMesh& m)
{
    std::map<std::tuple<float, float, float>, uint32_t> ids;
    std::vector<uint32_t> id(m.vertices.size());
    // Caps and side walls have vertices of their own because their normals differ, so edges can
    // meet only by position. A position seen before keeps its first id, and a new one takes the
    // current size of the map. Positions must be equal to the bit to be joined.
    for (size_t i = 0; i < m.vertices.size(); ++i)
        id[i] = ids.emplace(std::make_tuple(m.vertices[i].x, m.vertices[i].y, m.vertices[i].z),
                            uint32_t(ids.size()))
                    .first->second;
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    std::set<uint32_t> used;
    int64_t faces = 0;
    for (size_t f = 0; f + 2 < m.indices.size(); f += 3)
    {
        const uint32_t v[3] = {id[m.indices[f]], id[m.indices[f + 1]], id[m.indices[f + 2]]};
        // A triangle with two corners welded together has no area and would add an edge from a
        // point to itself.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        ++faces;
        for (int k = 0; k < 3; ++k)
        {
            ++directed[{v[k], v[(k + 1) % 3]}];
            used.insert(v[k]);
        }
    }
    int64_t edges = 0;
    for (const auto& [edge, count] : directed)
    {
        // On a closed surface with consistent winding, each edge is walked once in each direction
        // by the two faces that share it. A count of 2 means faces that overlap or disagree in
        // winding, and a missing reverse means a hole in the surface.
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(directed.count({edge.second, edge.first})) << "open edge";
        // Both directions are in the map, so the edge is counted only from its smaller id.
        if (edge.first < edge.second) ++edges;
    }
    // A cube of 12 triangles gives 8 - 18 + 12 = 2.
    return int64_t(used.size()) - edges + faces;
}

// Lets any text pass through the shell as plain digits: the bytes 67 and e9 become 67e9. The cast
// to unsigned char stops bytes from 80 up being extended by their sign, which would not fit the
// three characters of pair.
std::string Hex(const char* text)
{
    std::string out;
    char pair[3];
    for (const char* c = text; *c; ++c)
    {
        std::snprintf(pair, sizeof pair, "%02x", unsigned(static_cast<unsigned char>(*c)));
        out += pair;
    }
    return out;
}
} // namespace

TEST_F(TextMeshTest, RefusesNullArgumentsAndTextsWithoutOutlines)
{
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateTextA(nullptr, dc, "A", 0.01f, 1, &mesh, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextA(device, nullptr, "A", 0.01f, 1, &mesh, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextA(device, dc, nullptr, 0.01f, 1, &mesh, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextA(device, dc, "A", 0.01f, 1, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextA(device, dc, "A", -1, 1, &mesh, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextA(device, dc, "   ", 0.01f, 1, &mesh, nullptr, nullptr), D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXCreateTextA(device, dc, "\x01\x02", 0.01f, 1, &mesh, nullptr, nullptr),
              D3DXERR_INVALIDDATA);
    // None of the refused calls above may leave a mesh behind.
    EXPECT_EQ(mesh, nullptr);
}

TEST_F(TextMeshTest, GlyphsAreClosedWithTheirHoles)
{
    // V - E + F = 2 - 2 x holes for one glyph's solid.
    const std::pair<const char*, int> cases[] = {{"I", 2}, {"A", 0}, {"B", -2}, {"O", 0}, {"8", -2}};
    for (const auto& [text, euler] : cases)
    {
        SCOPED_TRACE(text);
        TextMesh m;
        ASSERT_TRUE(Make(text, 0.001f, 0.2f, m));
        EXPECT_EQ(EulerCharacteristic(m), euler);
        for (const Vertex& v : m.vertices)
        {
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-5f);
            // A normal without a z part marks a side wall. Its vertices lie on the front plane at
            // 0 or on the back plane at minus the extrusion, with no rows in between.
            if (v.nz == 0)
            {
                EXPECT_TRUE(v.z == 0.0f || v.z == -0.2f);
            }
        }
        // Face winding agrees with the normals: outward.
        for (size_t f = 0; f + 2 < m.indices.size(); f += 3)
        {
            const Vertex &a = m.vertices[m.indices[f]], &b = m.vertices[m.indices[f + 1]],
                         &c = m.vertices[m.indices[f + 2]];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y,
                         vz = c.z - a.z;
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            // The direction of a sliver's normal is mostly rounding error, so it is not compared.
            if (std::sqrt(nx * nx + ny * ny + nz * nz) < 1e-12) continue;
            EXPECT_GT(nx * a.nx + ny * a.ny + nz * a.nz, 0.0) << f;
        }
    }
}

TEST_F(TextMeshTest, CapsMatchTheFontOutlines)
{
    // Gives the script the same font file and face that the context draws with.
    int index = 0;
    const char* file = pl_FontFile(font, &index);
    ASSERT_NE(file, nullptr);
    // The process id keeps test runs at the same time from writing over each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vn_text_oracle_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const char* texts[] = {"ABO8%", "Vantrel", "g\xe9", "\x80 42"};
    for (const char* text : texts)
        for (float deviation : {0.01f, 0.0025f})
        {
            SCOPED_TRACE(testing::Message() << text << " deviation " << deviation);
            TextMesh m;
            std::vector<GLYPHMETRICSFLOAT> metrics;
            std::vector<DWORD> adjacency;
            const float extrusion = 0.3f;
            ASSERT_TRUE(Make(text, deviation, extrusion, m, &metrics, &adjacency));
            double front = 0;
            {
                // The inner block closes the file, and so writes it out in full, before the script
                // opens it.
                std::ofstream triangles(dir / "triangles.txt");
                for (size_t f = 0; f + 2 < m.indices.size(); f += 3)
                {
                    const Vertex &a = m.vertices[m.indices[f]], &b = m.vertices[m.indices[f + 1]],
                                 &c = m.vertices[m.indices[f + 2]];
                    // Keeps the front cap only: the back and the sides have other normals.
                    if (a.nz != 1 || a.z != 0) continue;
                    front += Cross2(a, b, c) / 2;
                    EXPECT_GE(Cross2(a, b, c), 0.0); // counter-clockwise seen from +z
                    char line[256];
                    // Nine significant digits bring a float back unchanged when it is read again.
                    std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", a.x, a.y, b.x, b.y,
                                  c.x, c.y);
                    triangles << line;
                }
            }
            const std::string command = "/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/text_oracle.py '" +
                                        std::string(file) + "' " + std::to_string(index) + " " + Hex(text) +
                                        " " + (dir / "triangles.txt").string() + " " +
                                        (dir / "out.txt").string();
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            std::map<std::string, std::vector<double>> o;
            std::ifstream in(dir / "out.txt");
            std::string line;
            // Each line of the result is a name followed by one or more numbers.
            while (std::getline(in, line))
            {
                std::istringstream fields(line);
                std::string key;
                fields >> key;
                double v = 0;
                while (fields >> v)
                    o[key].push_back(v);
            }
            const double area = o["area"][0], perimeter = o["perimeter"][0];
            // Curves are replaced by chords that stay within the deviation, so the area can be off
            // by at most about that width along the whole outline: a perimeter of 10 at 0.01
            // allows 0.1.
            EXPECT_NEAR(front, area, perimeter * deviation);
            // The separate triangle areas add up to the area of their union only when none of them
            // overlap.
            EXPECT_NEAR(o["sum"][0], o["union"][0], 1e-6 * area); // no overlap
            EXPECT_LT(o["difference"][0], perimeter * deviation); // no gap
            // A straight extrusion has the volume of its cap times its depth, which ties the sides
            // and the back to the cap measured above.
            EXPECT_NEAR(Volume(m), front * extrusion, 1e-4 * area);
            // Bounds from the outlines and the advances.
            float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
            for (const Vertex& v : m.vertices)
            {
                lo[0] = std::min(lo[0], v.x), lo[1] = std::min(lo[1], v.y);
                hi[0] = std::max(hi[0], v.x), hi[1] = std::max(hi[1], v.y);
            }
            const std::vector<double>& b = o["bounds"];
            EXPECT_NEAR(lo[0], b[0], 1e-4);
            EXPECT_NEAR(lo[1], b[1], deviation);
            EXPECT_NEAR(hi[0], b[2], 1e-4);
            EXPECT_NEAR(hi[1], b[3], deviation);
            double advance = 0;
            for (const GLYPHMETRICSFLOAT& g : metrics)
                advance += g.gmfCellIncX;
            EXPECT_NEAR(advance, o["advance"][0], 1e-5);
            // A closed solid: every edge has its neighbour.
            for (DWORD n : adjacency)
                EXPECT_NE(n, 0xFFFFFFFFu);
        }
    // After a failure the files stay on disk, so the script can be run again by hand on the same
    // triangles.
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

TEST_F(TextMeshTest, SyntheticStylesAndMissingGlyphs)
{
    HFONT oblique = CreateFontA(-20, 0, 0, 0, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans Mono");
    ASSERT_NE(oblique, nullptr);
    bool bold = false, slanted = false;
    pl_FontSynthesis(oblique, &bold, &slanted);
    HGDIOBJ old = SelectObject(dc, oblique);
    TextMesh styled;
    // The result is kept and checked only after the first font is selected again, so that a
    // failure does not leave the context holding this one for TearDown.
    const bool made = Make("H", 0.01f, 0.1f, styled);
    SelectObject(dc, old);
    DeleteObject(oblique);
    ASSERT_TRUE(made);
    EXPECT_EQ(EulerCharacteristic(styled), 2);
    // A byte the face has no glyph for is drawn as glyph 0 and still advances.
    TextMesh plain, missing;
    std::vector<GLYPHMETRICSFLOAT> metrics;
    ASSERT_TRUE(Make("H", 0.01f, 0.1f, plain));
    ASSERT_TRUE(Make("H\x81", 0.01f, 0.1f, missing, &metrics));
    // Entry 1 belongs to the second byte, the one without a glyph.
    EXPECT_GT(metrics[1].gmfCellIncX, 0.0f);
    // Equality is allowed because a face may have an empty glyph 0, which adds no vertices to
    // those of the H.
    EXPECT_GE(missing.vertices.size(), plain.vertices.size());
}
