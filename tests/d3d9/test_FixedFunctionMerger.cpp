// test_FixedFunctionMerger.cpp - the output merger with the generated programs: blend factors,
// z-pass stencil volumes drawn in two culled passes and in one two-sided pass, stencil wrap, the
// colour write mask, Direct3D's defaults after Reset, and the same picture with the state filter off.
#include "tests/d3d9/FFFixture.h"

using namespace d3d9test;

namespace
{
// Checks what happens to a pixel after shading: blending, stencil, write masks, and the states
// that control them. Quad submits a rectangle with a chosen winding, and DrawShadowScene builds a
// complete stencil shadow picture from several of them. The tests set device state, draw, and
// compare colours with alpha masked off where the target does not store it. State carries over
// from one draw to the next, so the order of SetRenderState calls is part of each scene. The last
// test draws outside this fixture, because its options must be in place before the device is set
// up.
class Merger : public FixedFunctionTest
{
protected:
    // A transformed quad wound clockwise on screen (front) or counter-clockwise (back).
    void Quad(float left, float top, float right, float bottom, D3DCOLOR colour, float z, bool back = false)
    {
        d3d9test::Vertex tl{left, top, z, 1, colour, 0, 0}, tr{right, top, z, 1, colour, 1, 0},
            bl{left, bottom, z, 1, colour, 0, 1}, br{right, bottom, z, 1, colour, 1, 1};
        // Swapping left and right in each pair reverses the winding: tl, tr, bl runs clockwise,
        // and tr, tl, br runs counter-clockwise over the same area.
        d3d9test::Vertex front[4] = {tl, tr, bl, br}, reverse[4] = {tr, tl, br, bl};
        device->SetFVF(kVertexFVF);
        EXPECT_EQ(
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, back ? reverse : front, sizeof(d3d9test::Vertex)),
            D3D_OK);
    }
    D3DCOLOR Rgb(UINT x, UINT y) { return Probe(x, y) & 0xFFFFFF; }

    // Receiver on the left half at depth 0.5; a shadow volume over the middle band; then the
    // shadow quad where stencil >= 1.
    void DrawShadowScene(bool twoSided)
    {
        // A previous run ends with depth testing and depth writes off. Both must be on again here,
        // or the receiver would not store its 0.5.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
        // Argument 2 of stage 0 defaults to the vertex colour, so quads come out in exactly the
        // colour passed to Quad.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->BeginScene();
        Quad(0, 0, 320, 480, 0xFFFFFFFF, 0.5f);
        // If the volume wrote depth, its front at 0.3 would make the back at 0.7 fail even over
        // nothing, and a shadow would appear with no receiver.
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        // The volume must change the stencil only, so no colour channel is written.
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        if (twoSided)
        {
            device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
            // Both windings have to reach the stencil in one pass, so nothing may be culled.
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
            device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
            // In two-sided mode the CCW states apply to counter-clockwise faces and the ordinary
            // states to clockwise ones.
            device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
            Quad(100, 100, 540, 380, 0, 0.3f);
            Quad(100, 100, 540, 380, 0, 0.7f, true);
            device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
        }
        else
        {
            // Both passes submit both quads and leave the sorting to the cull mode, which removes
            // the winding it names: CCW here keeps the front face.
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW); // front faces
            device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
            Quad(100, 100, 540, 380, 0, 0.3f);
            Quad(100, 100, 540, 380, 0, 0.7f, true);
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); // back faces
            device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
            Quad(100, 100, 540, 380, 0, 0.3f);
            Quad(100, 100, 540, 380, 0, 0.7f, true);
        }
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
        // The final quad covers the screen, and the stencil alone decides where it lands.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // The reference is the left operand: 1 <= stencil. A count of 1 passes and a count of 0
        // fails.
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
        device->SetRenderState(D3DRS_STENCILREF, 1);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        Quad(0, 0, 640, 480, 0xFF400000, 0.0f);
        device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        device->EndScene();
    }
};
} // namespace

// Each case blends the same quad over a fresh blue clear, so results do not build up from one case
// to the next.
TEST_F(Merger, BlendFactors)
{
    struct Case
    {
        const char* name;
        DWORD src, dst;
        D3DCOLOR expected; // source 0x80FF0000 over destination 0x000000FF
    } cases[] = {
        {"SRCALPHA / INVSRCALPHA", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80007F},
        {"ONE / ONE", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF00FF},
        {"ZERO / SRCCOLOR", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0x000000},
        {"BLENDFACTOR / INVBLENDFACTOR", D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR,
         0x400040 + 0xBF - 0x40},
        {"BOTHSRCALPHA", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, 0x80007F},
        {"INVDESTALPHA / ONE", D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, 0x0000FF}, // X8 destination: alpha 1
    };
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // Alpha has its own stage operation; this lets the vertex alpha 0x80 reach the blender.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // 0x40 in each channel is 64/255. Red gives 255 * 64/255 = 0x40, and blue keeps 255 * 191/255
    // = 0xBF, so the expected sum in the table comes to 0x4000BF.
    device->SetRenderState(D3DRS_BLENDFACTOR, 0x40404040);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000FF, 1.0f, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // D3DBLEND_BOTHSRCALPHA sets both factors by itself, so the D3DBLEND_ZERO paired with it
        // must be ignored and the result equals the first case.
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dst);
        device->BeginScene();
        Quad(0, 0, 640, 480, 0x80FF0000, 0.5f);
        device->EndScene();
        EXPECT_TRUE(Near(Rgb(320, 240), c.expected, 2, false));
    }
}

// Both ways of drawing the volume must give the same three probe colours.
TEST_F(Merger, StencilVolumesShadowOnlyWhereAReceiverIsInside)
{
    for (bool twoSided : {false, true})
    {
        SCOPED_TRACE(twoSided ? "two-sided" : "two passes");
        DrawShadowScene(twoSided);
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(Near(At(pixels, 200, 240) & 0xFFFFFF, 0x400000, 1, false)); // receiver inside the volume
        EXPECT_TRUE(Near(At(pixels, 50, 240) & 0xFFFFFF, 0xFFFFFF, 1, false));  // receiver outside it
        EXPECT_TRUE(Near(At(pixels, 450, 240) & 0xFFFFFF, 0x000000, 1, false)); // volume over nothing
    }
}

TEST_F(Merger, StencilDecrementWrapsAndTheWriteMaskHolds)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->BeginScene();
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED);
    // D3DSTENCILOP_DECR wraps, while DECRSAT would stop at 0 and make the EQUAL 255 quad below
    // miss.
    Quad(0, 0, 320, 480, 0xFFFFFFFF, 0.5f); // stencil 0 - 1 wraps to 255; only red written
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILREF, 255);
    // Covers the top half of both sides, but only the left side holds 255. The lower left stays
    // red and the upper right stays black.
    Quad(0, 0, 640, 240, 0xFF00FF00, 0.5f);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 100, 100) & 0xFFFFFF, 0x00FF00, 0, false));
    EXPECT_TRUE(Near(At(pixels, 100, 400) & 0xFFFFFF, 0xFF0000, 0, false));
    EXPECT_TRUE(Near(At(pixels, 500, 100) & 0xFFFFFF, 0x000000, 0, false));
}

TEST_F(Merger, ResetRestoresDirect3DDefaults)
{
    // Values away from the defaults go in first, so a Reset that left them alone would be caught.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(3, D3DTSS_TEXCOORDINDEX, 0);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    D3DPRESENT_PARAMETERS pp = Presentation();
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    struct Case
    {
        D3DRENDERSTATETYPE state;
        // States are plain DWORDs; the float ones are compared by their bit pattern.
        DWORD value;
    } states[] = {{D3DRS_LIGHTING, TRUE},
                  {D3DRS_CULLMODE, D3DCULL_CCW},
                  {D3DRS_ZENABLE, D3DZB_TRUE},
                  {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
                  {D3DRS_FOGEND, FBits(1.0f)},
                  {D3DRS_COLORVERTEX, TRUE},
                  {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
                  {D3DRS_POINTSIZE_MAX, FBits(64.0f)},
                  {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL}};
    for (const Case& c : states)
    {
        DWORD value = 0;
        device->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.value) << "state " << c.state;
    }
    DWORD value = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_DISABLE));
    // The default coordinate set equals the stage number, so stage 3 returns to 3 after being set
    // to 0.
    device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 3u);
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_POINT));
}

// Draws one scene with the filter on and once with it off, and requires identical pixels with no
// tolerance.
TEST(MergerFilter, TheSamePictureWithTheStateFilterOff)
{
    std::vector<D3DCOLOR> pictures[2];
    pl_D3D9Options saved = pl_D3D9GetOptions();
    for (int filterOff = 0; filterOff < 2; ++filterOff)
    {
        // Starting from the saved options means only noStateFilter differs between the two runs.
        pl_D3D9Options options = saved;
        options.noStateFilter = filterOff != 0;
        pl_D3D9SetOptions(options);
        struct Run : FixedFunctionTest
        {
            // A gtest fixture is abstract until TestBody is defined; the empty body lets the test
            // create one by hand and call SetUp and TearDown itself.
            void TestBody() override {}
            std::vector<D3DCOLOR> Draw()
            {
                SetUp();
                device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
                device->BeginScene();
                for (int i = 0; i < 6; ++i)
                {
                    // Blending and shade mode change between quads while the two blend factors
                    // repeat the same values, which gives the filter both real changes and
                    // redundant calls.
                    device->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 2);
                    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                    device->SetRenderState(D3DRS_SHADEMODE, i % 3 ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
                    // Quads are 150 wide at a step of 100, so neighbours overlap by 50 pixels and
                    // a blend state applied to the wrong quad can show. The shift moves 0x3F
                    // through blue, green and red.
                    DrawQuad(float(i * 100), 0, float(i * 100 + 150), 480,
                             0x80000000u | (0x3F << (i % 3 * 8)));
                }
                device->EndScene();
                std::vector<D3DCOLOR> pixels = ReadBackBuffer();
                TearDown();
                return pixels;
            }
        } run;
        pictures[filterOff] = run.Draw();
    }
    // The saved options go back before the checks, because a failing ASSERT returns at once and
    // would leave the setting changed for later tests.
    pl_D3D9SetOptions(saved);
    // Two empty pictures would compare equal, so emptiness is ruled out first.
    ASSERT_FALSE(pictures[0].empty());
    EXPECT_TRUE(pictures[0] == pictures[1]);
}
