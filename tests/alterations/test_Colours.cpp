// The colour and material alterations: the effects table, gradients and random colours from a
// ramp, opacity bytes, material ids, two-sided copies with their stored coordinates, depth bias.
#include <cmath>

#include "foundation/ColorRamp.h"
#include "tests/alterations/AlterationMesh.h"
#include "win32/CRuntime.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// Both colour elements are in this layout because the colour alterations fail on a mesh without
// them, as the plain grids below show.
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;

class ColoursTest : public AlterationMeshTest
{
protected:
    // Builds one triangle whose vertices share the given diffuse colour. Its z values are 0, 0 and
    // 2, so a gradient along z has a real extent, with two vertices at the bottom and one at the
    // top.
    vn_Object* Coloured(D3DCOLOR diffuse)
    {
        vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 2}}, {0, 1, 2}, kColourFvf);
        o->LockVertices();
        for (uint32_t v = 0; v < 3; ++v)
            o->SetVertexDiffuse(v, diffuse);
        o->UnlockVertices(true);
        return o;
    }
    // Returns the colours in vertex order, which the random colour test relies on when it pairs
    // each one with a draw.
    static std::vector<D3DCOLOR> Diffuse(vn_Object* o)
    {
        std::vector<D3DCOLOR> out;
        o->LockVertices();
        for (uint32_t v = 0; v < o->vertexCount; ++v)
        {
            D3DCOLOR c = 0;
            o->GetVertexDiffuse(v, &c);
            out.push_back(c);
        }
        o->UnlockVertices(true);
        return out;
    }
};
} // namespace

TEST_F(ColoursTest, VertexColorsEffects)
{
    struct Case
    {
        // Red is the low byte here but the third byte of a D3DCOLOR, so the two swap on the way
        // in: 0x1E140A is red 10, green 20, blue 30 and becomes 0x0A141E.
        uint32_t colour; // 0x00BBGGRR
        int effect;
        D3DCOLOR before, after;
    };
    // Channels are worked out separately. Adding 240 to 100 gives 340, held at 255; multiplying
    // 128 by 128 / 255 gives 64.25, stored as 0x40.
    const Case cases[] = {
        {0x1E140A, 0, 0x80646464, 0xFF0A141E}, // Replace: alpha 255
        {0x1E140A, 1, 0xFF646464, 0x006E7882}, // Add (10, 20, 30): alpha 0
        {0xFFFFFF, 2, 0xFF646464, 0x00000000}, // Subtract a brighter colour: clamped at 0
        {0xF0F0F0, 1, 0xFF646464, 0x00FFFFFF}, // Add past 255: clamped
        {0x808080, 3, 0xFFFF8000, 0x00804000}, // Multiply: v x o / 255
        {0x1E140A, 9, 0x80646464, 0xFF0A141E}, // an effect outside the list: Replace
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.effect);
        // A new object for each case keeps one effect from building on the result of another.
        vn_Object* o = Coloured(c.before);
        ASSERT_TRUE(Run(o, VN_ALT_VERTEX_COLORS,
                        [&](vn_ParamList& p)
                        {
                            p.GetItem(1)->value.color = c.colour;
                            p.GetItem(3)->value.i = c.effect;
                        }));
        for (D3DCOLOR d : Diffuse(o))
            EXPECT_EQ(d, c.after);
    }
    vn_Object* plain = MakeGrid(1, 1); // no colour elements
    EXPECT_FALSE(Run(plain, VN_ALT_VERTEX_COLORS, [](vn_ParamList& p) { p.GetItem(2)->value.i = 1; }));
}

TEST_F(ColoursTest, GradientAndRandomColoursComeFromTheRamp)
{
    vn_Object* o = Coloured(0);
    ASSERT_TRUE(Run(o, VN_ALT_COLOR_GRADIENT)); // along z: the bottom two at the ramp's start
    vn_ColorRamp* ramp = o->alterations.back()->params.GetItem(1)->ramp;
    ASSERT_TRUE(ramp);
    // Swaps red and blue of a ramp colour and forces alpha to 255, the form the alterations write:
    // 0x1E140A becomes 0xFF0A141E.
    auto argb = [](uint32_t bgr)
    { return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); };
    const std::vector<D3DCOLOR> g = Diffuse(o);
    EXPECT_EQ(g[0], argb(ramp->Lookup(0.0f)));
    EXPECT_EQ(g[1], argb(ramp->Lookup(0.0f)));
    EXPECT_EQ(g[2], argb(ramp->Lookup(1.0f)));
    // A flat box along the direction: every vertex at the start, no division by 0.
    vn_Object* flat = Coloured(0);
    // Only success is checked here, for a direction outside the list; the colours of a box without
    // height are checked on the next mesh.
    ASSERT_TRUE(
        Run(flat, VN_ALT_COLOR_GRADIENT, [](vn_ParamList& p) { p.GetItem(2)->value.i = 7; })); // z, default
    // All three z values are 0, so the extent that a vertex's position is divided by is 0 as well.
    vn_Object* grid = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, kColourFvf);
    ASSERT_TRUE(Run(grid, VN_ALT_COLOR_GRADIENT));
    for (D3DCOLOR d : Diffuse(grid))
        EXPECT_EQ(d, argb(grid->alterations.back()->params.GetItem(1)->ramp->Lookup(0.0f)));
    // Random: the seed reproduces the colours; the draws are the run-time generator's.
    vn_Object* a = Coloured(0);
    vn_Object* b = Coloured(0);
    ASSERT_TRUE(Run(a, VN_ALT_COLOR_RANDOM));
    ASSERT_TRUE(Run(b, VN_ALT_COLOR_RANDOM));
    EXPECT_EQ(Diffuse(a), Diffuse(b));
    // Must match the alteration's default seed and come right before the loop. Each vertex takes
    // one draw in vertex order, so any other draw in between would shift all the expected colours.
    crt_srand(3);
    vn_ColorRamp* r = a->alterations.back()->params.GetItem(2)->ramp;
    for (D3DCOLOR d : Diffuse(a))
        EXPECT_EQ(d, argb(r->Lookup(float(crt_rand()) / 32767.0f)));
}

TEST_F(ColoursTest, OpacitySetsTheAlphaByte)
{
    struct Case
    {
        float percent;
        D3DCOLOR alpha;
    };
    // The percentage is clamped to 0..100 and the byte truncated: 50 gives 127.5, stored as 127,
    // while 250 gives 255.
    for (Case c : {Case{100, 255}, Case{50, 127}, Case{0, 0}, Case{250, 255}, Case{-20, 0}})
    {
        vn_Object* o = Coloured(0x40123456);
        ASSERT_TRUE(Run(o, VN_ALT_OPACITY, [&](vn_ParamList& p) { p.GetItem(1)->value.f = c.percent; }));
        for (D3DCOLOR d : Diffuse(o))
            EXPECT_EQ(d, (c.alpha << 24) | 0x123456u) << c.percent;
    }
    vn_Object* plain = MakeGrid(1, 1);
    // The call returns false for want of colour elements, yet it still changes the object: its own
    // opacity and the flag for it are set.
    EXPECT_FALSE(Run(plain, VN_ALT_OPACITY));
    EXPECT_EQ(plain->opacity, 50.0f);
    EXPECT_TRUE(plain->flags & VN_OF_OWN_OPACITY);
}

TEST_F(ColoursTest, MultiMaterialIndexGrowsTheSlotsAndSetsTheSelectedFaces)
{
    vn_Object* o = MakeGrid(2, 1);
    o->materials.assign(1, nullptr);
    Select(o, 1, {1, 3});
    // Ids count from 1 while face attributes count from 0, so id 3 is stored as 2 and needs three
    // slots. That is also why id 0 is refused below.
    ASSERT_TRUE(Run(o, VN_ALT_MULTI_MATERIAL_INDEX, [](vn_ParamList& p) { p.GetItem(1)->value.i = 3; }));
    EXPECT_EQ(o->MaterialCount(), 3u);
    EXPECT_EQ(Read(o).attributes, (std::vector<uint32_t>{0, 2, 2, 2}));
    EXPECT_FALSE(Run(o, VN_ALT_MULTI_MATERIAL_INDEX, [](vn_ParamList& p) { p.GetItem(1)->value.i = 0; }));
}

TEST_F(ColoursTest, Force2SidedCopiesFacesAndStoredCoordinatesWithTheVertices)
{
    for (bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        vn_Object* o = MakeGrid(1, 1); // 4 vertices, 2 faces
        o->sourceTexCoordCount = 4;
        // Three entries for four vertices: with separate back vertices the list must grow to the
        // full 8, and with shared vertices it stays at 3.
        o->sourceTexCoords[0] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}; // shorter than the vertices
        ASSERT_TRUE(Run(o, VN_ALT_FORCE_2_SIDED,
                        [&](vn_ParamList& p)
                        {
                            p.GetItem(1)->value.b = keep;
                            p.GetItem(2)->value.i = 2;
                        }));
        EXPECT_EQ(o->faceCount, 4u);
        EXPECT_EQ(o->vertexCount, keep ? 8u : 4u);
        EXPECT_EQ(o->sourceTexCoordCount, keep ? 8u : 4u);
        EXPECT_EQ(o->sourceTexCoords[0].size(), keep ? 8u : 3u);
        const Mesh m = Read(o);
        ExpectSane(m);
        // Back faces are appended after the two front faces, so face 2 is the first of them; id 2
        // is stored as attribute 1.
        EXPECT_EQ(m.attributes[2], 1u) << "the back faces' material id";
        if (keep)
        {
            // The copy of vertex v sits at v + 4. Shared vertices hold a single normal, so this
            // can hold only when the back has its own.
            EXPECT_EQ(m.normals[5], -m.normals[1]);
        }
        // The back faces reverse their front faces.
        for (int f = 0; f < 2; ++f)
        {
            const D3DXVECTOR3 front = gentest::FaceCross(m, size_t(f)),
                              back = gentest::FaceCross(m, size_t(f) + 2);
            // Opposite winding makes the cross products point apart. The strict comparison also
            // catches a collapsed face, whose product would be 0.
            EXPECT_LT(D3DXVec3Dot(&front, &back), 0.0f);
        }
    }
}

TEST_F(ColoursTest, ZBiasIsStored)
{
    vn_Object* o = MakeGrid(1, 1);
    ASSERT_TRUE(Run(o, VN_ALT_Z_BIAS, [](vn_ParamList& p) { p.GetItem(1)->value.i = 7; }));
    EXPECT_EQ(o->DepthBias(), 7);
}
