// bench_Effect.cpp - effects beside the fixed-function pipeline, in one run: the creation of an
// effect per pass (read, compile, link), and frames of one mesh drawn 64 times with a new world
// matrix each time (2000 triangles a draw, and 20 where the work per draw is what counts), through
// an effect pass (a vertex shader lighting the mesh by a directional
// light, a pixel shader modulating a texture) and through the fixed-function states that draw
// the same picture. 640 x 480 on the GL driver (llvmpipe headless); each frame ends with a
// one-pixel read so that the GPU work is counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchDevice.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Effect.h"

namespace
{
constexpr int kWidth = 640, kHeight = 480;
constexpr int kDraws = 64;
constexpr int kTrianglesPerDraw = 2000;

using vn_bench::kMeshFVF;
using vn_bench::MakeMesh;
using vn_bench::MeshVertex;

const char kEffect[] = R"(
float4x4 WorldViewProj : WorldViewProjection;
float4x4 WorldView : WorldView;
float3 LightDirection = {0.196, 0.294, -0.981};
texture Picture;
sampler Image = sampler_state { Texture = <Picture>; MinFilter = Linear; MagFilter = Linear; };
struct VS_OUT { float4 Pos : POSITION; float4 Colour : COLOR0; float2 Tex : TEXCOORD0; };
VS_OUT LitVS(float3 p : POSITION, float3 n : NORMAL, float2 t : TEXCOORD0)
{
    VS_OUT o;
    o.Pos = mul(float4(p, 1), WorldViewProj);
    float nl = max(dot(normalize(mul(n, (float3x3)WorldView)), -LightDirection), 0);
    o.Colour = float4(saturate(0.125 + float3(0.9, 0.8, 0.7) * nl), 1);
    o.Tex = t;
    return o;
}
float4 TexturePS(VS_OUT i) : COLOR { return tex2D(Image, i.Tex) * i.Colour; }
technique Lit { pass P { CullMode = None; ZEnable = true;
    VertexShader = compile vs_2_0 LitVS(); PixelShader = compile ps_2_0 TexturePS(); } }
)";

using vn_bench::Identity;
using vn_bench::Projection;

// Draw n's world matrix: the mesh moved to its place in an 8 x 8 grid.
D3DMATRIX World(int n)
{
    D3DMATRIX m = Identity();
    m._41 = -0.875f + 0.25f * float(n % 8);
    m._42 = -0.875f + 0.25f * float(n / 8);
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out.m[r][c] += a.m[r][k] * b.m[k][c];
    return out;
}

struct Setup
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* mesh = nullptr;
    bool ok = false;

    Setup()
    {
        device = vn_bench::CreateDevice(d3d, kWidth, kHeight);
        if (!device) return;
        device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        D3DLOCKED_RECT lr;
        texture->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                    ((x / 8 + y / 8) & 1) ? 0xFFFFFFFF : 0xFF808080;
        texture->UnlockRect(0);
        std::vector<MeshVertex> vertices = MakeMesh(kTrianglesPerDraw, 0.25f);
        device->CreateVertexBuffer(UINT(vertices.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY, kMeshFVF,
                                   D3DPOOL_MANAGED, &mesh, nullptr);
        void* bytes = nullptr;
        mesh->Lock(0, 0, &bytes, 0);
        memcpy(bytes, vertices.data(), vertices.size() * sizeof(MeshVertex));
        mesh->Unlock();
        ok = true;
    }
    ~Setup()
    {
        if (texture) texture->Release();
        if (mesh) mesh->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    void Finish() { vn_bench::FinishFrame(device); }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

ID3DXEffect* CreateEffect(IDirect3DDevice9* device, const std::string& text)
{
    ID3DXEffect* effect = nullptr;
    D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect, nullptr);
    return effect;
}

// Creation of an effect of four passes (each its own vertex and pixel shader); time per pass.
void BM_EffectCreationPerPass(benchmark::State& state)
{
    Setup& s = Shared();
    if (!s.ok) return state.SkipWithError("no device");
    std::string text = kEffect;
    text.erase(text.find("technique Lit"));
    text += "technique Four {\n";
    for (int p = 0; p < 4; ++p)
    {
        // Each pass its own functions, so that nothing is shared between passes.
        std::string n = std::to_string(p);
        text += "pass P" + n + " { VertexShader = compile vs_2_0 LitVS" + n +
                "(); PixelShader = compile ps_2_0 "
                "TexturePS" +
                n + "(); }\n";
        std::string vs = kEffect;
        size_t a = vs.find("VS_OUT LitVS("), b = vs.find("technique Lit");
        std::string functions = vs.substr(a, b - a);
        for (const char* name : {"LitVS", "TexturePS"})
            for (size_t at = functions.find(name); at != std::string::npos; at = functions.find(name, at + 1))
                functions.insert(at + strlen(name), n), at += n.size();
        text.insert(text.find("technique Four"), functions);
    }
    text += "}\n";
    for (auto _ : state)
    {
        ID3DXEffect* effect = CreateEffect(s.device, text);
        if (!effect) return state.SkipWithError("the effect was not created");
        effect->Release();
    }
    state.SetItemsProcessed(state.iterations() * 4);
    state.counters["ms_per_pass"] = benchmark::Counter(
        double(state.iterations()) * 4, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Real time: the HLSL compiler runs in a process of its own, which the caller's CPU time leaves out.
BENCHMARK(BM_EffectCreationPerPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame through the effect pass: per draw, the matrices set and committed.
void BM_EffectPassDraws(benchmark::State& state)
{
    Setup& s = Shared();
    if (!s.ok) return state.SkipWithError("no device");
    ID3DXEffect* effect = CreateEffect(s.device, kEffect);
    if (!effect) return state.SkipWithError("the effect was not created");
    effect->SetTexture("Picture", s.texture);
    D3DMATRIX projection = Projection();
    IDirect3DDevice9* d = s.device;
    d->SetFVF(kMeshFVF);
    d->SetStreamSource(0, s.mesh, 0, sizeof(MeshVertex));
    for (auto _ : state)
    {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        UINT passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        for (int n = 0; n < kDraws; ++n)
        {
            D3DXMATRIX world(World(n));
            D3DXMATRIX wvp(Multiply(world, projection));
            effect->SetMatrix("WorldView", &world);
            effect->SetMatrix("WorldViewProj", &wvp);
            effect->CommitChanges();
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(state.range(0)));
        }
        effect->EndPass();
        effect->End();
        d->EndScene();
        s.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    effect->Release();
}
BENCHMARK(BM_EffectPassDraws)->Unit(benchmark::kMillisecond)->Arg(kTrianglesPerDraw)->Arg(20);

// The same frame through the fixed-function states: per draw, the world transform set.
void BM_FixedFunctionDraws(benchmark::State& state)
{
    Setup& s = Shared();
    if (!s.ok) return state.SkipWithError("no device");
    IDirect3DDevice9* d = s.device;
    vn_bench::SetLitState(d);
    d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    d->SetTexture(0, s.texture);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetFVF(kMeshFVF);
    d->SetStreamSource(0, s.mesh, 0, sizeof(MeshVertex));
    for (auto _ : state)
    {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        for (int n = 0; n < kDraws; ++n)
        {
            D3DMATRIX world = World(n);
            d->SetTransform(D3DTS_WORLD, &world);
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(state.range(0)));
        }
        d->EndScene();
        s.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, nullptr);
}
BENCHMARK(BM_FixedFunctionDraws)->Unit(benchmark::kMillisecond)->Arg(kTrianglesPerDraw)->Arg(20);
} // namespace
