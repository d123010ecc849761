// test_FixedFunctionVertex.cpp - the vertex side against closed forms: lights of each type at
// known distances and angles, specular, fog modes at known depths, flat shading, world-space clip
// planes, vertex blending with known weights, texture transforms and point sprites.
#include "tests/d3d9/FFFixture.h"

using namespace d3d9test;

namespace
{
// Draws simple geometry through the fixed-function vertex path and compares probed pixels with
// values worked out by hand or by Expected. The transforms a test does not set are taken as
// identity, so positions in -1..1 cover the 640 x 480 target and camera space equals world space.
// Lighting and range fog are evaluated at the vertices and interpolated, so expected values are
// those of the quad's corners even where the centre is probed. Texture tests give each quadrant
// its own colour, and the colour read at a quadrant's centre tells which texel was sampled.
class VertexSide : public FixedFunctionTest
{
protected:
    // Drops the top byte, so expected colours are written or masked as plain 0xRRGGBB.
    D3DCOLOR ProbeRgb(UINT x = kWidth / 2, UINT y = kHeight / 2) { return Probe(x, y) & 0x00FFFFFF; }

    // A quad over the whole target with texture coordinates 0..1 in set 0; the picture read back.
    std::vector<D3DCOLOR> DrawTexturedQuad()
    {
        // The layout must match the FVF below: three position floats, then one two-float
        // coordinate set, with no padding. There is no normal, so callers turn lighting off first,
        // and they also bind the textures and set the stages.
        struct TexVertex
        {
            float x, y, z, u, v;
        };
        TexVertex v[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->BeginScene();
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex));
        device->EndScene();
        return ReadBackBuffer();
    }
};

// The diffuse and light ambient values differ in every channel, so swapped channels or swapped
// terms change the result. kGlobalAmbient has to agree with the D3DRS_AMBIENT value set in the
// light test.
const D3DCOLORVALUE kMatDiffuse{0.8f, 0.6f, 0.4f, 1.0f};
const D3DCOLORVALUE kMatAmbient{0.5f, 0.5f, 0.5f, 1.0f};
const D3DCOLORVALUE kLightAmbient{0.2f, 0.1f, 0.0f, 0.0f};
constexpr float kGlobalAmbient = float(0x20) / 255.0f;

// Theta and phi are full cone angles in radians; Expected halves them before taking cosines. The
// direction is not used for point lights, and h, range and the attenuation factors are not used
// for directional ones.
struct LightCase
{
    const char* name;
    D3DLIGHTTYPE type;
    float h; // light on the axis through the quad's centre, h in front of it
    D3DVECTOR direction;
    float range, theta, phi, falloff;
    float a0, a1, a2;
};

// With h = 1 each corner is sqrt(3) = 1.732 from the light. A range of 1.5 therefore cuts it off,
// and the attenuation row gives 1 / (0.5 + 0.346 + 0.3) = 0.872. The spot rows turn on the
// corner's cosine of 0.577: the inner cone's 0.5 lies below it, the outer cone's 0.643 above it,
// and the last row puts it between 0.342 and 0.766.
const LightCase kLights[] = {
    {"directional head-on", D3DLIGHT_DIRECTIONAL, 0, {0, 0, 1}, 0, 0, 0, 0, 0, 0, 0},
    {"directional at 60 degrees", D3DLIGHT_DIRECTIONAL, 0, {0, 0.8660254f, 0.5f}, 0, 0, 0, 0, 0, 0, 0},
    {"point with attenuation", D3DLIGHT_POINT, 1.0f, {0, 0, 0}, 100, 0, 0, 0, 0.5f, 0.2f, 0.1f},
    {"point beyond its range", D3DLIGHT_POINT, 1.0f, {0, 0, 0}, 1.5f, 0, 0, 0, 1, 0, 0},
    {"spot inside the cone", D3DLIGHT_SPOT, 1.0f, {0, 0, 1}, 100, 2.0944f, 2.2f, 1, 1, 0, 0},
    {"spot outside the cone", D3DLIGHT_SPOT, 1.0f, {0, 0, 1}, 100, 1.2f, 1.7453f, 1, 1, 0, 0},
    {"spot in the falloff", D3DLIGHT_SPOT, 1.0f, {0, 0, 1}, 100, 1.3963f, 2.4435f, 2, 1, 0, 0},
};

// Direct3D's lighting of the quad's corners (all four see the same light).
Rgba Expected(const LightCase& c)
{
    // The defaults of 1 leave a directional light without attenuation or cone. At 60 degrees nl is
    // 0.5, so red is 0.5 x (0.125 + 0.2) + 0.8 x 0.5 = 0.56.
    float nl = 1, atten = 1, spot = 1;
    if (c.type == D3DLIGHT_DIRECTIONAL)
    {
        float len = std::sqrt(c.direction.x * c.direction.x + c.direction.y * c.direction.y +
                              c.direction.z * c.direction.z);
        nl = c.direction.z / len; // n = (0, 0, -1), l = -direction
    }
    else
    {
        // The 2 is 1 + 1, the squared distance of a corner (+-1, +-1) from the axis. The quad's
        // centre is nearer to the light, but it shows the interpolated corner colour.
        float d = std::sqrt(2.0f + c.h * c.h);
        nl = c.h / d;
        atten = d > c.range ? 0.0f : 1.0f / (c.a0 + c.a1 * d + c.a2 * d * d);
        if (c.type == D3DLIGHT_SPOT)
        {
            // The power is reached only for cp < rho <= ct, so the divisor is positive. In the
            // falloff row it is ((0.577 - 0.342) / (0.766 - 0.342)) squared, about 0.31.
            float rho = c.h / d, ct = std::cos(c.theta / 2), cp = std::cos(c.phi / 2);
            spot = rho > ct ? 1.0f : rho <= cp ? 0.0f : std::pow((rho - cp) / (ct - cp), c.falloff);
        }
    }
    // Attenuation and cone scale the light's own ambient and diffuse parts, but not the global
    // ambient. Out of range, red is still 0.5 x 0.125 = 0.06, not black.
    float a = atten * spot;
    auto ch = [&](float md, float ma, float la)
    { return ma * (kGlobalAmbient + la * a) + md * 1.0f * std::max(nl, 0.0f) * a; };
    return Rgba{ch(kMatDiffuse.r, kMatAmbient.r, kLightAmbient.r),
                ch(kMatDiffuse.g, kMatAmbient.g, kLightAmbient.g),
                ch(kMatDiffuse.b, kMatAmbient.b, kLightAmbient.b), 1};
}

// Direct3D multiplies row vectors from the left, so the offset belongs in the fourth row.
D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX m = IdentityMatrix();
    m._41 = x, m._42 = y, m._43 = z;
    return m;
}

// A quarter turn about (0.5, 0.5) for a two-component set: the translation is in the third row.
D3DMATRIX QuarterTurn()
{
    // With the input taken as (u, v, 1) this gives u' = 1 - v and v' = u, which leaves (0.5, 0.5)
    // in place.
    D3DMATRIX m = IdentityMatrix();
    m._11 = 0, m._12 = 1, m._21 = -1, m._22 = 0, m._31 = 1, m._32 = 0;
    return m;
}

} // namespace

TEST_F(VertexSide, LightsOfEachTypeFollowTheLightingFormula)
{
    D3DMATERIAL9 material{};
    material.Diffuse = kMatDiffuse;
    material.Ambient = kMatAmbient;
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Makes the material the source of the colours instead of the vertices, as Expected assumes.
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    for (const LightCase& c : kLights)
    {
        SCOPED_TRACE(c.name);
        D3DLIGHT9 light{};
        light.Type = c.type;
        light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
        light.Ambient = kLightAmbient;
        // The quad lies at z = 0.5 with its normal towards -z, so subtracting h puts the light in
        // front of it. A directional light ignores the position.
        light.Position = D3DVECTOR{0, 0, 0.5f - c.h};
        light.Direction = c.direction;
        light.Range = c.range;
        light.Theta = c.theta;
        light.Phi = c.phi;
        light.Falloff = c.falloff;
        light.Attenuation0 = c.a0;
        light.Attenuation1 = c.a1;
        light.Attenuation2 = c.a2;
        ASSERT_EQ(device->SetLight(0, &light), D3D_OK);
        device->LightEnable(0, TRUE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        DrawLitQuad(0.5f);
        device->EndScene();
        EXPECT_TRUE(Near(ProbeRgb(), ToColour(Expected(c)) & 0xFFFFFF, 2, false));
    }
}

TEST_F(VertexSide, SpecularUsesTheHalfVectorWithALocalViewerAndIsAddedAfterTheStages)
{
    D3DMATERIAL9 material{};
    // Diffuse and ambient stay zero in the material, so the specular term is the only light that
    // can reach the pixel.
    material.Specular = D3DCOLORVALUE{1, 1, 1, 1};
    material.Power = 4;
    device->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Specular = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0};
    light.Direction = D3DVECTOR{0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->BeginScene();
    DrawLitQuad(0.5f);
    device->EndScene();
    // Corners at (+-1, +-1, 0.5): the viewer direction is -p / |p|, h = normalize(viewer + l).
    float vx = 1 / 1.5f, vz = 0.5f / 1.5f;
    // Both vectors are taken with their z towards the viewer as positive. Here hz = 1.333 and nh =
    // 0.816, whose fourth power is 0.444, so s = 0.222.
    float hz = vz + 1, nh = hz / std::sqrt(2 * vx * vx + hz * hz);
    float s = 0.5f * std::pow(nh, 4.0f);
    EXPECT_TRUE(Near(ProbeRgb(), ToColour(Rgba{s, s, s, 1}) & 0xFFFFFF, 2, false));
    // Lighting stays on; only the final addition is switched off. The redrawn quad must turn
    // black, which shows that the highlight did not come in through the stage colours.
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->BeginScene();
    DrawLitQuad(0.5f);
    device->EndScene();
    EXPECT_TRUE(Near(ProbeRgb(), 0, 2, false));
}

TEST_F(VertexSide, FogModesAtKnownDepths)
{
    // Eye depth -5 (a right-handed view) lands at device depth 0.5.
    D3DMATRIX projection = IdentityMatrix();
    // With z = -5 this gives 0.5 and leaves w at 1. Vertex fog in the cases below works from the
    // eye depth of 5, table fog from the device depth of 0.5.
    projection._33 = -0.1f;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0x00FF0000);
    // The fog column is the share of the quad's own colour that remains. Vertex linear is (-10 +
    // 5) / (-10 + 2) = 0.625, table linear is (0.8 - 0.5) / 0.6 = 0.5, and by range the distance
    // is that of a corner, sqrt(25 + 1 + 1).
    struct Case
    {
        const char* name;
        DWORD vertexMode, tableMode, range;
        float start, end, density, fog;
    } cases[] = {
        // The player negates linear start and end for vertex fog without range.
        {"vertex linear", D3DFOG_LINEAR, D3DFOG_NONE, FALSE, -2, -10, 0, 0.625f},
        {"vertex exp", D3DFOG_EXP, D3DFOG_NONE, FALSE, 0, 0, 0.1f, std::exp(-0.5f)},
        {"vertex exp2", D3DFOG_EXP2, D3DFOG_NONE, FALSE, 0, 0, 0.1f, std::exp(-0.25f)},
        {"vertex linear by range", D3DFOG_LINEAR, D3DFOG_NONE, TRUE, 2, 10, 0, (10 - std::sqrt(27.0f)) / 8},
        {"table linear from device z", D3DFOG_NONE, D3DFOG_LINEAR, FALSE, 0.2f, 0.8f, 0, 0.5f},
        {"table exp from device z", D3DFOG_NONE, D3DFOG_EXP, FALSE, 0, 0, 2, std::exp(-1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertexMode);
        device->SetRenderState(D3DRS_FOGTABLEMODE, c.tableMode);
        device->SetRenderState(D3DRS_RANGEFOGENABLE, c.range);
        device->SetRenderState(D3DRS_FOGSTART, FBits(c.start));
        device->SetRenderState(D3DRS_FOGEND, FBits(c.end));
        device->SetRenderState(D3DRS_FOGDENSITY, FBits(c.density));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        DrawLitQuad(-5.0f, 0xFF00FF00);
        device->EndScene();
        // The green quad mixed with red fog: a factor of 0.625 leaves green at 0.625 and brings
        // red to 0.375.
        Rgba expected{1 - c.fog, c.fog, 0, 1};
        EXPECT_TRUE(Near(ProbeRgb(), ToColour(expected) & 0xFFFFFF, 2, false));
    }
    // Transformed vertices are not fogged.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->BeginScene();
    DrawQuad(0, 0, float(kWidth), float(kHeight), 0xFF00FF00);
    device->EndScene();
    EXPECT_TRUE(Near(ProbeRgb(), 0x00FF00, 2, false));
}

TEST_F(VertexSide, FlatShadingTakesTheFirstVertex)
{
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    d3d9test::Vertex v[3] = {{100, 100, 0.5f, 1, 0xFFFF0000, 0, 0},
                             {500, 100, 0.5f, 1, 0xFF00FF00, 0, 0},
                             {100, 400, 0.5f, 1, 0xFF0000FF, 0, 0}};
    device->SetFVF(kVertexFVF);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(d3d9test::Vertex));
    device->EndScene();
    // The probes lie close to the third and the second vertex, where smooth shading would be
    // nearly blue and nearly green. OpenGL by default takes a flat colour from the last vertex,
    // which would give blue at both.
    EXPECT_TRUE(Near(ProbeRgb(120, 380), 0xFF0000, 0, false));
    EXPECT_TRUE(Near(ProbeRgb(480, 110), 0xFF0000, 0, false));
}

TEST_F(VertexSide, ClipPlanesAreInWorldSpace)
{
    // The view moves the world right by half the screen: world x = 0 shows at x = 480.
    D3DMATRIX view = Translation(0.5f, 0, 0);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Keeps the points with x >= 0. Pixel 400 is world x -0.25 and is cut, pixel 560 is 0.25 and
    // stays. A plane applied after the view transform would cut at pixel 320 and leave pixel 400
    // lit.
    const float plane[4] = {1, 0, 0, 0};
    device->SetClipPlane(0, plane);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    device->BeginScene();
    DrawLitQuad(0.5f, 0xFFFFFFFF, 2.0f);
    device->EndScene();
    EXPECT_TRUE(Near(ProbeRgb(400, 240), 0, 1, false));
    EXPECT_TRUE(Near(ProbeRgb(560, 240), 0xFFFFFF, 1, false));
    // Drawing again without the plane shows that the quad does cover pixel 400, so the black above
    // came from clipping.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->BeginScene();
    DrawLitQuad(0.5f, 0xFFFFFFFF, 2.0f);
    device->EndScene();
    EXPECT_TRUE(Near(ProbeRgb(400, 240), 0xFFFFFF, 1, false));
}

TEST_F(VertexSide, VertexBlendingWithKnownWeights)
{
    // XYZB1 places one weight straight after the position, and the diffuse colour follows it. The
    // weight of the second matrix is not stored; it is 1 minus the first.
    struct BlendVertex
    {
        float x, y, z, w0;
        D3DCOLOR diffuse;
    };
    D3DMATRIX right = Translation(0.5f, 0, 0), left = Translation(-0.5f, 0, 0);
    device->SetTransform(D3DTS_WORLDMATRIX(0), &right);
    device->SetTransform(D3DTS_WORLDMATRIX(1), &left);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    // Weight 0.25 on the first matrix, 0.75 (the rest) on the second: x offset -0.25, pixel 240.
    const float h = 0.05f;
    BlendVertex v[4] = {{-h, h, 0.5f, 0.25f, 0xFFFFFFFF},
                        {h, h, 0.5f, 0.25f, 0xFFFFFFFF},
                        {-h, -h, 0.5f, 0.25f, 0xFFFFFFFF},
                        {h, -h, 0.5f, 0.25f, 0xFFFFFFFF}};
    device->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(BlendVertex));
    device->EndScene();
    EXPECT_TRUE(Near(ProbeRgb(240, 240), 0xFFFFFF, 1, false));
    // The quad is only 32 pixels wide. It would appear at 320 if no matrix were applied or both
    // counted equally, and at 400 if the two weights were swapped.
    EXPECT_TRUE(Near(ProbeRgb(320, 240), 0, 1, false));
    EXPECT_TRUE(Near(ProbeRgb(400, 240), 0, 1, false));
}

TEST_F(VertexSide, TextureTransformRotatesAboutACentre)
{
    // The four colours are the top-left, top-right, bottom-left and bottom-right texels, as the
    // probes below rely on.
    IDirect3DTexture9* t = MakeTexture(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
    ASSERT_NE(t, nullptr);
    device->SetTexture(0, t);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    D3DMATRIX m = QuarterTurn();
    device->SetTransform(D3DTS_TEXTURE0, &m);
    // The matrix has no effect until the stage asks for transformed coordinates.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    std::vector<D3DCOLOR> pixels = DrawTexturedQuad();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 160, 120), 0x00FF00, 0, false)); // (0.25, 0.25) -> (0.75, 0.25)
    EXPECT_TRUE(Near(At(pixels, 480, 120), 0xFFFF00, 0, false)); // (0.75, 0.25) -> (0.75, 0.75)
    EXPECT_TRUE(Near(At(pixels, 160, 360), 0xFF0000, 0, false)); // (0.25, 0.75) -> (0.25, 0.25)
    EXPECT_TRUE(Near(At(pixels, 480, 360), 0x0000FF, 0, false)); // (0.75, 0.75) -> (0.25, 0.75)
}

// Three stages read set 0: the first two share one coordinate varying, the third turns its copy
// with its own matrix; each samples its own texture.
TEST_F(VertexSide, StagesSharingACoordinateSetKeepTheirOwnMatrices)
{
    // The textures use the steps 0x10, 0x20 and 0x40, so a sum shows which texel each stage took.
    // At the top left, 0x100000 + 0x200000 + 0x004000 = 0x304000: stages 0 and 1 read their first
    // texel and stage 2 its second.
    IDirect3DTexture9* t[3] = {MakeTexture(0xFF100000, 0xFF001000, 0xFF000010, 0xFF101010),
                               MakeTexture(0xFF200000, 0xFF002000, 0xFF000020, 0xFF202000),
                               MakeTexture(0xFF400000, 0xFF004000, 0xFF000040, 0xFF404040)};
    ASSERT_TRUE(t[0] && t[1] && t[2]);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    for (DWORD stage = 0; stage < 3; ++stage)
    {
        device->SetTexture(stage, t[stage]);
        device->SetTextureStageState(stage, D3DTSS_COLOROP, stage ? D3DTOP_ADD : D3DTOP_SELECTARG1);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        // By default a stage reads the set with its own number, and this vertex carries set 0
        // only.
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
    }
    D3DMATRIX m = QuarterTurn();
    device->SetTransform(D3DTS_TEXTURE2, &m);
    device->SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    std::vector<D3DCOLOR> pixels = DrawTexturedQuad();
    ASSERT_FALSE(pixels.empty());
    // Texels of stages 0 and 1 at the pixel's own quadrant, stage 2's at the turned one.
    EXPECT_TRUE(Near(At(pixels, 160, 120), 0x304000, 1, false));
    EXPECT_TRUE(Near(At(pixels, 480, 120), 0x407040, 1, false));
    EXPECT_TRUE(Near(At(pixels, 160, 360), 0x400030, 1, false));
    EXPECT_TRUE(Near(At(pixels, 480, 360), 0x303050, 1, false));
}

TEST_F(VertexSide, PointSpritesSpanTheTextureFromTheTopLeft)
{
    // The vertex has no texture coordinates, so whatever the sprite shows comes from coordinates
    // generated across the point. At size 32 it covers x 304 to 336 and y 224 to 256, and the
    // probes sit at the quarter points.
    struct PointVertex
    {
        float x, y, z, rhw;
        D3DCOLOR diffuse;
    };
    IDirect3DTexture9* t = MakeTexture(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
    ASSERT_NE(t, nullptr);
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, FBits(32.0f));
    PointVertex p{320, 240, 0.5f, 1, 0xFFFFFFFF};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &p, sizeof p);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 312, 232), 0xFF0000, 0, false));
    EXPECT_TRUE(Near(At(pixels, 328, 232), 0x00FF00, 0, false));
    EXPECT_TRUE(Near(At(pixels, 312, 248), 0x0000FF, 0, false));
    EXPECT_TRUE(Near(At(pixels, 328, 248), 0xFFFF00, 0, false));
    EXPECT_TRUE(Near(At(pixels, 360, 240), 0, 0, false)); // outside the 32-pixel sprite
}

TEST_F(VertexSide, GeneratedCoordinatesTakeTheTranslationFromTheFourthRow)
{
    IDirect3DTexture9* t = MakeTexture(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
    ASSERT_NE(t, nullptr);
    device->SetTexture(0, t);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Camera-space position (x, y, z, 1) to (0.5 x + 0.5, 0.5 - 0.5 y).
    D3DMATRIX m = IdentityMatrix();
    // Pixel (160, 120) is at (-0.5, 0.5) in camera space, which becomes (0.25, 0.25), the top-left
    // texel. The negative _22 turns y, which points up, into v, which runs down.
    m._11 = 0.5f, m._22 = -0.5f, m._41 = 0.5f, m._42 = 0.5f;
    device->SetTransform(D3DTS_TEXTURE0, &m);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    device->BeginScene();
    DrawLitQuad(0.5f);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 160, 120), 0xFF0000, 0, false));
    EXPECT_TRUE(Near(At(pixels, 480, 120), 0x00FF00, 0, false));
    EXPECT_TRUE(Near(At(pixels, 160, 360), 0x0000FF, 0, false));
    EXPECT_TRUE(Near(At(pixels, 480, 360), 0xFFFF00, 0, false));

    // Camera-space normals (0, 0, -1) through the same matrix land on one texel: (0.5, 0.5) is the
    // bottom-right one with point sampling.
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    // The normal has x = y = 0, so the translation alone decides the coordinate, and every pixel
    // gets the same texel. The probe uses the quadrant that was yellow in the previous picture.
    m._41 = 0.25f, m._42 = 0.25f; // (0.25, 0.25): top-left
    device->SetTransform(D3DTS_TEXTURE0, &m);
    device->BeginScene();
    DrawLitQuad(0.5f);
    device->EndScene();
    pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 480, 360), 0xFF0000, 0, false));
}
