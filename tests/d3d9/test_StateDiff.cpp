// test_StateDiff.cpp - the draw path sends GL only what changed (raster groups, uniform groups, the
// program key): one state changed between two draws must give the picture a fresh device gives,
// and a change of one render state must not send the raster groups it does not belong to.
#include <functional>

#include "tests/d3d9/FFFixture.h"
#include "d3d9/Device.h"

using namespace d3d9test;

namespace
{
struct Change
{
    const char* name;
    std::function<void(IDirect3DDevice9*)> apply;
};

D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX m = IdentityMatrix();
    m._41 = x, m._42 = y, m._43 = z;
    return m;
}

// A lit, fogged, blended and stencilled state with depth on.
void BaseState(IDirect3DDevice9* d)
{
    D3DMATRIX id = IdentityMatrix();
    d->SetTransform(D3DTS_WORLD, &id);
    d->SetTransform(D3DTS_VIEW, &id);
    d->SetTransform(D3DTS_PROJECTION, &id);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    D3DMATERIAL9 material{};
    material.Diffuse = D3DCOLORVALUE{0.8f, 0.6f, 0.4f, 0.75f};
    material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
    d->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    light.Direction = D3DVECTOR{0.3f, -0.2f, 1.0f};
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF4080C0);
    d->SetRenderState(D3DRS_FOGSTART, FBits(0.0f));
    d->SetRenderState(D3DRS_FOGEND, FBits(1.0f));
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

// The whole target cleared: Clear itself keeps to the viewport and scissor.
void ClearAll(IDirect3DDevice9* d)
{
    DWORD scissor = 0;
    D3DVIEWPORT9 viewport{};
    d->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
    d->GetViewport(&viewport);
    D3DVIEWPORT9 whole{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    d->SetViewport(&whole);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0);
    d->SetViewport(&viewport);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, scissor);
}

// Two overlapping lit quads, the second nearer and smaller, moved right by `shift`.
void DrawQuads(IDirect3DDevice9* d, float shift)
{
    const float quads[2][2] = {{0.6f, 0.9f}, {0.3f, 0.5f}}; // depth, half size
    for (const auto& q : quads)
    {
        float z = q[0], h = q[1], x = shift;
        const D3DCOLOR c = 0x80A08060; // half transparent, far from saturation when lit
        LitVertex v[4] = {{x - h, h, z, 0, 0, -1, c},
                          {x + h, h, z, 0, 0, -1, c},
                          {x - h, -h, z, 0, 0, -1, c},
                          {x + h, -h, z, 0, 0, -1, c}};
        d->SetFVF(kLitFVF);
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    }
}

void DrawScene(IDirect3DDevice9* d)
{
    ClearAll(d);
    d->BeginScene();
    DrawQuads(d, 0.0f);
    d->EndScene();
}

const Change kChanges[] = {
    {"world",
     [](IDirect3DDevice9* d)
     {
         D3DMATRIX m = Translation(0.2f, -0.1f, 0.0f);
         d->SetTransform(D3DTS_WORLD, &m);
     }},
    {"view",
     [](IDirect3DDevice9* d)
     {
         D3DMATRIX m = Translation(-0.15f, 0.1f, 0.1f);
         d->SetTransform(D3DTS_VIEW, &m);
     }},
    {"projection",
     [](IDirect3DDevice9* d)
     {
         D3DMATRIX m = IdentityMatrix();
         m._11 = 0.7f;
         d->SetTransform(D3DTS_PROJECTION, &m);
     }},
    {"fog colour", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_FOGCOLOR, 0xFFC04010); }},
    {"fog end", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_FOGEND, FBits(2.0f)); }},
    {"ambient", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_AMBIENT, 0xFF604020); }},
    {"material",
     [](IDirect3DDevice9* d)
     {
         D3DMATERIAL9 material{};
         material.Diffuse = D3DCOLORVALUE{0.2f, 0.9f, 0.5f, 0.5f};
         d->SetMaterial(&material);
     }},
    {"light",
     [](IDirect3DDevice9* d)
     {
         D3DLIGHT9 light{};
         light.Type = D3DLIGHT_DIRECTIONAL;
         light.Diffuse = D3DCOLORVALUE{0.5f, 1, 0.5f, 1};
         light.Direction = D3DVECTOR{-0.5f, 0.4f, 1.0f};
         d->SetLight(0, &light);
     }},
    {"lighting off", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_LIGHTING, FALSE); }},
    {"blend off", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }},
    {"blend factors", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE); }},
    {"stencil test",
     [](IDirect3DDevice9* d)
     {
         d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
         d->SetRenderState(D3DRS_STENCILREF, 0);
     }},
    {"depth function", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER); }},
    {"depth bias",
     [](IDirect3DDevice9* d)
     {
         d->SetRenderState(D3DRS_DEPTHBIAS, FBits(-0.5f));
         d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
     }},
    {"cull", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); }},
    {"wireframe", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME); }},
    {"colour mask", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_COLORWRITEENABLE, 0x5); }},
    {"scissor",
     [](IDirect3DDevice9* d)
     {
         RECT r{100, 80, 400, 300};
         d->SetScissorRect(&r);
         d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
     }},
    {"viewport",
     [](IDirect3DDevice9* d)
     {
         D3DVIEWPORT9 vp{40, 30, 320, 240, 0.0f, 1.0f};
         d->SetViewport(&vp);
     }},
    {"clip plane",
     [](IDirect3DDevice9* d)
     {
         const float plane[4] = {1.0f, 0.5f, 0.0f, 0.1f};
         d->SetClipPlane(0, plane);
         d->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
     }},
    {"specular",
     [](IDirect3DDevice9* d)
     {
         D3DMATERIAL9 material{};
         material.Diffuse = D3DCOLORVALUE{0.8f, 0.6f, 0.4f, 0.75f};
         material.Specular = D3DCOLORVALUE{1, 1, 1, 1};
         material.Power = 8.0f;
         d->SetMaterial(&material);
         d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
     }},
};

size_t CountDifferent(const std::vector<D3DCOLOR>& a, const std::vector<D3DCOLOR>& b)
{
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i];
    return n;
}
class StateDiffTest : public FixedFunctionTest
{
protected:
    IDirect3DDevice9* MakeDevice()
    {
        D3DPRESENT_PARAMETERS pp = Presentation();
        IDirect3DDevice9* d = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &d),
                  D3D_OK);
        return d;
    }

    // A device that sends every state, uniform and binding with every draw.
    IDirect3DDevice9* MakeReference()
    {
        pl_D3D9Options options = pl_D3D9GetOptions(), sendAll = options;
        sendAll.noStateFilter = true;
        pl_D3D9SetOptions(sendAll);
        IDirect3DDevice9* d = MakeDevice();
        pl_D3D9SetOptions(options);
        return d;
    }

    // Runs the same calls on the device under test and a reference device; their pictures.
    void Compare(IDirect3DDevice9* tested, const std::function<void(IDirect3DDevice9*)>& calls)
    {
        IDirect3DDevice9* reference = MakeReference();
        ASSERT_NE(reference, nullptr);
        std::vector<D3DCOLOR> pictures[2];
        IDirect3DDevice9* devices[2] = {tested, reference};
        for (int i = 0; i < 2; ++i)
        {
            calls(devices[i]);
            pictures[i] = Read(devices[i]);
        }
        EXPECT_EQ(CountDifferent(pictures[0], pictures[1]), 0u);
        EXPECT_EQ(reference->Release(), 0u);
    }

    std::vector<D3DCOLOR> Read(IDirect3DDevice9* d)
    {
        std::swap(d, device);
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        std::swap(d, device);
        return pixels;
    }
};

} // namespace

// One state changed between two draws of a scene gives, pixel for pixel, what a device that sends
// every state with every draw gives for the same calls.
TEST_F(StateDiffTest, OneChangeBetweenDrawsMatchesTheFullSend)
{
    if (!device) GTEST_SKIP();
    for (const Change& change : kChanges)
    {
        SCOPED_TRACE(change.name);
        IDirect3DDevice9* filtered = MakeDevice();
        ASSERT_NE(filtered, nullptr);
        Compare(filtered,
                [&change](IDirect3DDevice9* d)
                {
                    BaseState(d);
                    ClearAll(d);
                    d->BeginScene();
                    DrawQuads(d, 0.0f);
                    change.apply(d);
                    DrawQuads(d, 0.1f);
                    d->EndScene();
                });
        EXPECT_EQ(filtered->Release(), 0u);
    }
}

// The device that drew the base state and then saw one change draws what a device that saw only
// the changed state draws.
TEST_F(StateDiffTest, OneChangeAfterADrawMatchesAFreshDevice)
{
    if (!device) GTEST_SKIP();
    for (const Change& change : kChanges)
    {
        SCOPED_TRACE(change.name);
        IDirect3DDevice9* fresh = MakeDevice();
        ASSERT_NE(fresh, nullptr);
        IDirect3DDevice9* used = MakeDevice();
        ASSERT_NE(used, nullptr);
        BaseState(used);
        DrawScene(used);
        std::vector<D3DCOLOR> before = Read(used);
        change.apply(used);
        DrawScene(used);
        BaseState(fresh);
        change.apply(fresh);
        DrawScene(fresh);
        std::vector<D3DCOLOR> expected = Read(fresh);
        EXPECT_EQ(CountDifferent(Read(used), expected), 0u);
        EXPECT_GT(CountDifferent(before, expected), 0u) << "the change shows in the picture";
        EXPECT_EQ(fresh->Release(), 0u);
        EXPECT_EQ(used->Release(), 0u);
    }
}

// Uniforms are kept per program: a program that sat out draws of another program while a matrix
// and the fog colour changed gets them when it is used again.
TEST_F(StateDiffTest, AProgramUsedAgainGetsWhatChangedMeanwhile)
{
    if (!device) GTEST_SKIP();
    Compare(device,
            [](IDirect3DDevice9* d)
            {
                BaseState(d);
                ClearAll(d);
                d->BeginScene();
                DrawQuads(d, -0.2f); // lit program
                d->SetRenderState(D3DRS_LIGHTING, FALSE);
                DrawQuads(d, 0.0f); // unlit program
                D3DMATRIX world = Translation(-0.25f, 0.2f, 0.0f);
                d->SetTransform(D3DTS_WORLD, &world);
                d->SetRenderState(D3DRS_FOGCOLOR, 0xFF20C020);
                DrawQuads(d, 0.1f); // the unlit program sees the changes
                d->SetRenderState(D3DRS_LIGHTING, TRUE);
                DrawQuads(d, 0.2f); // and so does the lit one
                d->EndScene();
            });
}

// A change of fog colour reaches the picture without sending the viewport, scissor, depth,
// stencil, blend, colour mask, face or multisample groups again; with the filter off every group
// goes with every draw.
TEST_F(StateDiffTest, FogColourSendsNoOtherRasterGroup)
{
    if (!device) GTEST_SKIP();
    auto* impl = dynamic_cast<vn_d3d9::Device*>(device);
    ASSERT_NE(impl, nullptr);
    BaseState(device);
    DrawScene(device);
    DrawScene(device); // the Clear of each frame makes GL's state unknown once
    uint64_t sent[vn_d3d9::kRasterGroupCount];
    for (unsigned g = 0; g < vn_d3d9::kRasterGroupCount; ++g)
        sent[g] = impl->RasterGroupsSent(vn_d3d9::RasterGroup(g));
    D3DCOLOR fogBefore = Probe(5, 5);

    device->BeginScene();
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
    LitVertex v[4] = {{-1, 1, 0.6f, 0, 0, -1, 0xFFFFFFFF},
                      {1, 1, 0.6f, 0, 0, -1, 0xFFFFFFFF},
                      {-1, -1, 0.6f, 0, 0, -1, 0xFFFFFFFF},
                      {1, -1, 0.6f, 0, 0, -1, 0xFFFFFFFF}};
    uint64_t sentBefore[vn_d3d9::kRasterGroupCount];
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    for (unsigned g = 0; g < vn_d3d9::kRasterGroupCount; ++g)
        sentBefore[g] = impl->RasterGroupsSent(vn_d3d9::RasterGroup(g));
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    device->EndScene();
    bool filterOff = pl_D3D9GetOptions().noStateFilter;
    for (unsigned g = 0; g < vn_d3d9::kRasterGroupCount; ++g)
    {
        SCOPED_TRACE(g);
        uint64_t now = impl->RasterGroupsSent(vn_d3d9::RasterGroup(g));
        EXPECT_EQ(now - sentBefore[g], filterOff ? 1u : 0u);
        EXPECT_GE(sentBefore[g], sent[g]);
    }
    // The second quad, fogged green over the first one, shows the new fog colour.
    D3DCOLOR fogAfter = Probe(5, 5);
    EXPECT_NE(fogAfter, fogBefore);
    EXPECT_GT((fogAfter >> 8) & 0xFF, (fogBefore >> 8) & 0xFF);
}
