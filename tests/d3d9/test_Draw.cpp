// Clears, draws and read-back on a 640 x 480 back buffer, compared at probe points.
#include <cstring>
#include <memory>

#include "tests/d3d9/D3D9Fixture.h"

using namespace d3d9test;

// Drives a Direct3D 9 device through clears and draws, then reads the back buffer and compares
// single pixels. The tests follow one path: set state, draw, copy the target with ReadBackBuffer,
// then pick probes with At and compare them with Near. Where exact coverage matters the probes sit
// on both sides of an edge; where only the colour matters they sit well inside a shape. The device
// and the helpers come from DeviceTest, so the fixture adds nothing of its own.
class Draw : public DeviceTest
{
};

// Three nested clears use three colours, so each probe tells which clear reached it last.
TEST_F(Draw, ClearFillsTheViewportOnly)
{
    // This clear runs before SetViewport, so it reaches the whole target and gives the pixels
    // outside the later viewport a known colour.
    ASSERT_EQ(
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0),
        D3D_OK);
    // X 100, Y 50, width 200 and height 100 cover pixels 100..299 x 50..149; the right and bottom
    // limits are exclusive.
    D3DVIEWPORT9 vp{100, 50, 200, 100, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC08040, 1.0f, 0), D3D_OK);
    // A rectangle is cut by the viewport too.
    D3DRECT rect{250, 120, 400, 300};
    // D3DRECT holds two corners, not a size. 250..399 x 120..299 cut by the viewport leaves
    // 250..299 x 120..149, so (299, 149) is the last green pixel.
    ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(Near(At(pixels, 0, 0), 0xFF102030));
    // One pixel left of the viewport; together with (100, 50) it fixes the left edge.
    EXPECT_TRUE(Near(At(pixels, 99, 60), 0xFF102030));
    EXPECT_TRUE(Near(At(pixels, 100, 50), 0xFFC08040));
    EXPECT_TRUE(Near(At(pixels, 299, 149), 0xFF00FF00));
    // Inside the viewport but one pixel left of the rectangle, so the second clear's colour must
    // survive.
    EXPECT_TRUE(Near(At(pixels, 249, 149), 0xFFC08040));
    EXPECT_TRUE(Near(At(pixels, 300, 149), 0xFF102030));
    // Inside the uncut rectangle but one row below the viewport; green here would mean the
    // rectangle was not clipped.
    EXPECT_TRUE(Near(At(pixels, 280, 150), 0xFF102030));
    EXPECT_TRUE(Near(At(pixels, 639, 479), 0xFF102030));
}

// Checks the Direct3D 9 rule that pixel centres lie on whole coordinates. An edge at 9.5 falls
// midway between the centres of pixels 9 and 10, so coverage does not hang on how ties are broken.
TEST_F(Draw, TransformedQuadCoversExactPixels)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The callers subtract 0.5: this quad covers pixels 10..19 x 20..29 exactly.
    DrawQuad(9.5f, 19.5f, 19.5f, 29.5f, 0xFFFF8000);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 10, 20), 0xFFFF8000));
    EXPECT_TRUE(Near(At(pixels, 19, 29), 0xFFFF8000));
    // The next four probes each lie one pixel outside a different edge: left, right, top and
    // bottom. A half-pixel shift of the quad would upset at least one of them or a corner probe
    // above.
    EXPECT_TRUE(Near(At(pixels, 9, 20), 0xFF000000));
    EXPECT_TRUE(Near(At(pixels, 20, 20), 0xFF000000));
    EXPECT_TRUE(Near(At(pixels, 10, 19), 0xFF000000));
    EXPECT_TRUE(Near(At(pixels, 10, 30), 0xFF000000));
}

// Draws one triangle of each winding under each cull mode. The mode names the winding that is
// removed, so D3DCULL_CCW leaves the clockwise triangle on screen.
TEST_F(Draw, CullModesFollowDirect3DWinding)
{
    struct
    {
        DWORD cull;
        bool clockwiseShown, counterClockwiseShown;
    } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cull);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        device->SetFVF(kVertexFVF);
        // With y growing downwards, going right along the top and then to the lower left is
        // clockwise on screen. The other triangle goes down first and is therefore
        // counter-clockwise.
        Vertex clockwise[3] = {{10, 10, 0.5f, 1, 0xFFFF0000, 0, 0},
                               {60, 10, 0.5f, 1, 0xFFFF0000, 0, 0},
                               {10, 60, 0.5f, 1, 0xFFFF0000, 0, 0}};
        Vertex counter[3] = {{110, 10, 0.5f, 1, 0xFF00FF00, 0, 0},
                             {110, 60, 0.5f, 1, 0xFF00FF00, 0, 0},
                             {160, 10, 0.5f, 1, 0xFF00FF00, 0, 0}};
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(Vertex)), D3D_OK);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(Vertex)), D3D_OK);
        device->EndScene();
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        // Both probes lie inside their triangles, away from the slanted edge: that edge runs along
        // x + y = 70 here, and (20, 20) sums to 40.
        EXPECT_TRUE(Near(At(pixels, 20, 20), c.clockwiseShown ? 0xFFFF0000 : 0xFF000000));
        EXPECT_TRUE(Near(At(pixels, 120, 20), c.counterClockwiseShown ? 0xFF00FF00 : 0xFF000000));
    }
}

// Covers the default comparison, in which nearer wins whatever the draw order, and then a changed
// ZFUNC.
TEST_F(Draw, DepthTestKeepsTheNearerQuad)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    // The near quad is drawn first, so at (75, 75) the later one at 0.6 has to be rejected against
    // the stored 0.3. Drawn the other way round, the picture would be right even without a depth
    // test.
    DrawQuad(0, 0, 100, 100, 0xFF0000FF, 0.3f);
    DrawQuad(50, 50, 150, 150, 0xFFFF0000, 0.6f); // behind where they overlap
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    // This area touches neither earlier quad, so the stored depth is the cleared 1.0 and 0.2 > 1.0
    // fails.
    DrawQuad(0, 120, 40, 160, 0xFF00FF00, 0.2f); // in front of the cleared depth: fails GREATER
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(At(pixels, 75, 75), 0xFF0000FF));
    EXPECT_TRUE(Near(At(pixels, 125, 125), 0xFFFF0000));
    EXPECT_TRUE(Near(At(pixels, 20, 140), 0xFF000000));
}

// Draws the two halves of the target through different paths: a strip from a vertex buffer, an
// indexed list with a base vertex, and then indexed data straight from user memory.
TEST_F(Draw, UntransformedBuffersIndexedAndNot)
{
    struct Coloured
    {
        float x, y, z;
        D3DCOLOR colour;
    };
    // An orthographic projection of x, y in -1..1 onto the whole target.
    D3DMATRIX identity{};
    // With all three matrices set to identity, the vertex positions are already clip coordinates.
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    // The vertices carry no normals; with lighting off the diffuse colour is used as it stands.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(Coloured), D3DUSAGE_WRITEONLY,
                                         D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    Coloured* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
    // Left half of the target, red; right half, green (y up in clip space).
    const Coloured quads[8] = {{-1, 1, 0.5f, 0xFFFF0000},  {0, 1, 0.5f, 0xFFFF0000},
                               {-1, -1, 0.5f, 0xFFFF0000}, {0, -1, 0.5f, 0xFFFF0000},
                               {0, 1, 0.5f, 0xFF00FF00},   {1, 1, 0.5f, 0xFF00FF00},
                               {0, -1, 0.5f, 0xFF00FF00},  {1, -1, 0.5f, 0xFF00FF00}};
    memcpy(v, quads, sizeof quads);
    vb->Unlock();
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    uint16_t* index = nullptr;
    ib->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
    // Two triangles that share the edge 1-2, with both wound the same way. They are relative to
    // the base vertex, so 0..3 become vertices 4..7 in the indexed draw.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    memcpy(index, indices, sizeof indices);
    ib->Unlock();

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vb, 0, sizeof(Coloured));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->SetIndices(ib);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK); // base vertex 4
    // Reading past the buffer is refused.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 6, 2), D3DERR_INVALIDCALL);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(At(pixels, 0, 0), 0xFFFF0000));
    // Clip x = 0 maps to screen x 320, exactly on the centre of pixel column 320. The top-left
    // fill rule gives that column to the quad whose left edge it is, so red ends at 319 and green
    // starts at 320.
    EXPECT_TRUE(Near(At(pixels, 319, 479), 0xFFFF0000));
    EXPECT_TRUE(Near(At(pixels, 320, 0), 0xFF00FF00));
    EXPECT_TRUE(Near(At(pixels, 639, 479), 0xFF00FF00));

    // The same right half from user memory with 32-bit indices.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Only colour was cleared, so depth 0.5 from the first scene is still stored. The new quad has
    // the same depth and must pass on equality, as the default D3DCMP_LESSEQUAL allows.
    device->BeginScene();
    // This call has no base vertex argument, so the indices name vertices 4..7 of the array
    // directly.
    const uint32_t wide[6] = {4, 5, 6, 6, 5, 7};
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 4, 4, 2, wide, D3DFMT_INDEX32, quads,
                                             sizeof(Coloured)),
              D3D_OK);
    device->EndScene();
    pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(At(pixels, 100, 100), 0xFF000000));
    EXPECT_TRUE(Near(At(pixels, 500, 100), 0xFF00FF00));
    IDirect3DVertexBuffer9* stream = nullptr;
    // Starting values that are not zero, so the call has something to overwrite.
    UINT offset = 1, stride = 1;
    device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, nullptr); // user-memory draws leave stream 0 unset
    vb->Release();
    ib->Release();
}

// Gives each mip level and each cube face its own flat colour, so a probe's colour identifies the
// image that was sampled.
TEST_F(Draw, MipLevelsAndCubeFacesAreSampled)
{
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full chain: 16, 8, 4, 2 and 1 texels wide, which is the five
    // levels filled below.
    ASSERT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    const D3DCOLOR levels[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
    for (UINT level = 0; level < 5; ++level)
    {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(texture->LockRect(level, &lr, nullptr, 0), D3D_OK);
        UINT size = 16 >> level;
        // Rows are stepped by Pitch in bytes, since a locked row may be longer than its texels.
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                    levels[level];
        texture->UnlockRect(level);
    }
    device->SetTexture(0, texture);
    // Point filtering between levels picks a single level; a linear blend could mix two of the
    // colours.
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    for (UINT level = 0; level < 5; ++level)
    {
        // MAXMIPLEVEL is the most detailed level the sampler may use. At 2, levels 0 and 1 are
        // barred and the third quad must show the blue 4 x 4 level.
        device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, level);
        device->BeginScene();
        // Quads are 16 pixels wide at a step of 20, so level 2 covers columns 40..55 and its probe
        // at x = 48 is well inside.
        DrawQuad(-0.5f + level * 20, -0.5f, 15.5f + level * 20, 15.5f, 0xFFFFFFFF);
        device->EndScene();
    }
    device->SetTexture(0, nullptr);
    texture->Release();

    // A cube map: each face its own colour, looked up along the face's axis.
    IDirect3DCubeTexture9* cube = nullptr;
    // The cube has one level, while sampler 0 still holds MAXMIPLEVEL 4 from the loop above; the
    // face lookups must fall back to the level that exists.
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF};
    for (int face = 0; face < 6; ++face)
    {
        D3DLOCKED_RECT lr;
        cube->LockRect(D3DCUBEMAP_FACES(face), 0, &lr, nullptr, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = faces[face];
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    struct CubeVertex
    {
        float x, y, z, rhw;
        float u, v, w;
    };
    // Same order as D3DCUBEMAP_FACES: +X, -X, +Y, -Y, +Z, -Z. Changing it would break the match
    // with the faces array.
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    device->SetTexture(0, cube);
    // TEXCOORDSIZE3 declares three floats for set 0. The default is two, which would lose w and
    // with it the Z faces.
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    device->BeginScene();
    for (int face = 0; face < 6; ++face)
    {
        float left = -0.5f + face * 20, top = 39.5f;
        const float* a = axes[face];
        // All four corners carry the same direction, so the whole quad samples the centre of one
        // face and stays clear of face edges.
        CubeVertex quad[4] = {{left, top, 0.5f, 1, a[0], a[1], a[2]},
                              {left + 16, top, 0.5f, 1, a[0], a[1], a[2]},
                              {left, top + 16, 0.5f, 1, a[0], a[1], a[2]},
                              {left + 16, top + 16, 0.5f, 1, a[0], a[1], a[2]}};
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(CubeVertex)), D3D_OK);
    }
    device->EndScene();
    device->SetTexture(0, nullptr);
    cube->Release();

    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    for (UINT level = 0; level < 5; ++level)
        EXPECT_TRUE(Near(At(pixels, level * 20 + 8, 8), levels[level])) << "level " << level;
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(Near(At(pixels, face * 20 + 8, 48), faces[face], 2, false)) << "face " << face;
}

// Blends one quad, then draws two quads whose alpha lies just below and exactly on the alpha
// reference.
TEST_F(Draw, AlphaBlendAndAlphaTest)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->BeginScene();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawQuad(-0.5f, -0.5f, 31.5f, 31.5f, 0x80FF0000);
    // Blending goes off before the alpha test, so a quad that passes is written as pure red and
    // cannot be mistaken for a blended one.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    DrawQuad(39.5f, -0.5f, 71.5f, 31.5f, 0x7FFF0000); // below the reference: discarded
    DrawQuad(79.5f, -0.5f, 111.5f, 31.5f, 0x80FF0000);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    // Alpha 0x80 is 128/255: red becomes 255 * 128/255 = 128 (0x80), and the blue behind keeps 255
    // * 127/255 = 127 (0x7F).
    EXPECT_TRUE(Near(At(pixels, 16, 16), 0xFF80007F, 2, false));
    EXPECT_TRUE(Near(At(pixels, 56, 16), 0xFF0000FF, 2, false));
    EXPECT_TRUE(Near(At(pixels, 96, 16), 0xFFFF0000, 2, false));
}

// A vertex program whose texture coordinate has two components, drawn with the generated
// fixed-function pixel side (which reads four through its own names): the coordinate arrives
// filled out and the texture is sampled across the quad.
TEST_F(Draw, VertexProgramWithFixedFunctionPixels)
{
    // The position goes out with w = 1 and no matrix, so the corners are given in clip space. The
    // white colour leaves the texel unchanged when the pixel side multiplies the two.
    static const char kVertex[] = R"(#version 450
in vec4 a_POSITION0;
in vec4 a_TEXCOORD0;
out vec2 v_TEXCOORD0;
out vec4 v_COLOR0;
void main()
{
    gl_Position = vec4(a_POSITION0.xyz, 1.0);
    v_TEXCOORD0 = a_TEXCOORD0.xy;
    v_COLOR0 = vec4(1.0);
}
)";
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // The texture is a single row, so both texels can be written without using Pitch.
    static_cast<uint32_t*>(lr.pBits)[0] = 0xFFFF0000;
    static_cast<uint32_t*>(lr.pBits)[1] = 0xFF0000FF;
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    // Point filtering keeps a hard border at u = 0.5; linear filtering would mix red and blue
    // across the middle.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    struct Corner
    {
        float x, y, z, u, v;
    };
    const Corner quad[4] = {
        {-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    std::unique_ptr<pl_D3D9Program> program = pl_D3D9CreateProgram(device, kVertex, "");
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    // The device gets a raw pointer while the unique_ptr keeps ownership, so the program must be
    // unset before it goes out of scope.
    pl_D3D9SetProgram(device, program.get());
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    device->EndScene();
    pl_D3D9SetProgram(device, nullptr);
    device->SetTexture(0, nullptr);
    texture->Release();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // Across 640 pixels u is about 0.16 at x = 100 and 0.84 at x = 540, on either side of 0.5. A
    // lost coordinate would give both probes the same colour.
    EXPECT_TRUE(Near(At(pixels, 100, 240), 0xFFFF0000));
    EXPECT_TRUE(Near(At(pixels, 540, 240), 0xFF0000FF));
}
