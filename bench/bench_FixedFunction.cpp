// bench_FixedFunction.cpp - the generated fixed-function programs beside a hand-written GLSL
// program doing the same work, in one run: frames per second of a 100,000-triangle mesh lit by a
// directional light, textured by two modulating stages and fogged per vertex, at 640 x 480 on the
// GL driver (llvmpipe headless); and the program cache over a scene-like mix of states (programs
// made by a first, untimed frame, and the hit rate of the warm frames that are timed). Each frame
// ends with a one-pixel read so that the GPU work is counted.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchDevice.h"
#include "d3d9/D3D9.h"
#include "d3d9/D3D9Layer.h"
#include "d3d9/FixedFunction.h"

namespace
{
constexpr int kWidth = 640, kHeight = 480;
// The mesh is drawn without indices, three vertices to a triangle, so a frame reads 300,000
// vertices.
constexpr int kMeshTriangles = 100000;
constexpr int kTextureSize = 64;

using vn_bench::kMeshFVF;
using vn_bench::MakeMesh;
using vn_bench::MeshVertex;

// Squares of 8 texels alternate between the two colours: texel (0, 0) gets b and texel (8, 0) gets
// a. Colours are 0xAARRGGBB, which on a little-endian machine lies in memory as blue, green, red,
// alpha. That is the layout of D3DFMT_A8R8G8B8 and of the GL_BGRA upload in GLSetup, so both sides
// use the same array unchanged.
std::vector<uint32_t> Checker(uint32_t a, uint32_t b)
{
    std::vector<uint32_t> t(kTextureSize * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
            t[size_t(y) * kTextureSize + x] = ((x / 8 + y / 8) & 1) ? a : b;
    return t;
}

using vn_bench::Identity;
using vn_bench::Projection;

// SetRenderState takes a DWORD, and the fog distances are floats passed by their bit pattern. A
// plain cast would convert the value instead of keeping its bits.
DWORD Bits(float f)
{
    DWORD d;
    memcpy(&d, &f, sizeof d);
    return d;
}

// Owns the device and the resources of the Direct3D side. ok becomes true at the end of the
// constructor; the benchmarks test it before they call anything else, since the other methods use
// the device unchecked. After a failed device creation the pointers stay null, and the destructor
// tests each one.
struct D3DSetup
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* textures[2] = {};
    IDirect3DVertexBuffer9* mesh = nullptr;
    bool ok = false;

    D3DSetup()
    {
        device = vn_bench::CreateDevice(d3d, kWidth, kHeight);
        if (!device) return;
        std::vector<uint32_t> texels[2] = {Checker(0xFFFFFFFF, 0xFF808080), Checker(0xFFFFC080, 0xFF80C0FF)};
        for (int i = 0; i < 2; ++i)
        {
            device->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                  &textures[i], nullptr);
            D3DLOCKED_RECT lr;
            textures[i]->LockRect(0, &lr, nullptr, 0);
            // Copied row by row because Pitch, the distance between rows in the locked texture,
            // may be larger than the 256 bytes of a row of texels.
            for (int y = 0; y < kTextureSize; ++y)
                memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, &texels[i][size_t(y) * kTextureSize],
                       kTextureSize * 4);
            textures[i]->UnlockRect(0);
        }
        std::vector<MeshVertex> vertices = MakeMesh(kMeshTriangles);
        device->CreateVertexBuffer(UINT(vertices.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY, kMeshFVF,
                                   D3DPOOL_MANAGED, &mesh, nullptr);
        void* bytes = nullptr;
        mesh->Lock(0, 0, &bytes, 0);
        memcpy(bytes, vertices.data(), vertices.size() * sizeof(MeshVertex));
        mesh->Unlock();
        ok = true;
    }
    ~D3DSetup()
    {
        // Textures and mesh are released before the device that made them, and the device before
        // the IDirect3D9 object.
        for (IDirect3DTexture9* t : textures)
            if (t) t->Release();
        if (mesh) mesh->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    // The lit, textured, fogged state of the mesh.
    void SetMeshState()
    {
        // The common lit state comes first, and the fog, texture stages and mesh are set on top of
        // it. SceneMixCache starts from this state too and then varies parts of it for each draw.
        vn_bench::SetLitState(device);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGCOLOR, 0x00406080);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        // Linear fog runs from no fog at -2 to full fog at -10. The hand-written vertex shader has
        // the same range in its formula: at an eye z of -6 it gives (-10 + 6) / (-10 + 2) = 0.5,
        // half mesh colour and half fog colour.
        device->SetRenderState(D3DRS_FOGSTART, Bits(-2));
        device->SetRenderState(D3DRS_FOGEND, Bits(-10));
        for (DWORD s = 0; s < 2; ++s)
        {
            device->SetTexture(s, textures[s]);
            // Stage 0 multiplies its texture by the lit vertex colour, since D3DTA_CURRENT means
            // the diffuse colour there. Stage 1 multiplies its texture by the result of stage 0.
            // The fragment shader in GLSetup does the same two products in the same order.
            device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
            // Stage 1 would read texture coordinate set 1 by default; both stages are pointed at
            // set 0, just as the shader samples both textures with one uv.
            device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
            device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        }
        device->SetFVF(kMeshFVF);
        device->SetStreamSource(0, mesh, 0, sizeof(MeshVertex));
    }
    void Finish() { vn_bench::FinishFrame(device); }
};

// The same frame written directly: one hand-written program with the light, the two stages and
// the fog inline, one VAO, a framebuffer of the same formats.
struct GLSetup
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Names start at 0, which the glDelete calls ignore.
    GLuint program = 0, vao = 0, fbo = 0, colour = 0, depth = 0, buffer = 0, textures[2] = {}, sampler = 0;
    bool ok = false;

    GLSetup()
    {
        // The last argument of 0 keeps a video driver already chosen in the environment. It must
        // be set before SDL starts its video subsystem.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // Version 4.5 is needed for the glCreate and glNamed calls below, which work on objects
        // without binding them, and for the shaders' #version 450.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The window is hidden and exists to carry the context; drawing goes to the framebuffer
        // object made below.
        window = SDL_CreateWindow("gl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) return;
        // The attribute locations 0, 3 and 8 must agree with the locations array further down.
        // With nl = 1 the light sum is (1.025, 0.925, 0.825), and the clamp brings red back to 1.
        // The normal is not normalised again, which holds as long as worldView does not scale;
        // here it is the identity.
        const char* vs = "#version 450 core\n"
                         "layout(location = 0) in vec3 position;\n"
                         "layout(location = 3) in vec3 normal;\n"
                         "layout(location = 8) in vec2 uv;\n"
                         "uniform mat4 worldView;\n"
                         "uniform mat4 projection;\n"
                         "uniform vec3 lightDirection;\n"
                         "out vec4 vColour;\n"
                         "out vec2 vUv;\n"
                         "out float vFog;\n"
                         "void main() {\n"
                         "  vec4 eye = worldView * vec4(position, 1.0);\n"
                         "  gl_Position = projection * eye;\n"
                         "  vec3 n = mat3(worldView) * normal;\n"
                         "  float nl = max(dot(n, -lightDirection), 0.0);\n"
                         "  vColour = vec4(clamp(vec3(0.125) + vec3(0.9, 0.8, 0.7) * nl, 0.0, 1.0), 1.0);\n"
                         "  vUv = uv;\n"
                         "  vFog = clamp((-10.0 - eye.z) / (-10.0 + 2.0), 0.0, 1.0);\n"
                         "}\n";
        // vFog is the share of the mesh colour that remains: 1 shows it unfogged, 0 shows only the
        // fog colour. That colour is 0x406080 from SetMeshState written as fractions, to within
        // rounding. The bindings 0 and 1 match the texture units bound below.
        const char* fs = "#version 450 core\n"
                         "in vec4 vColour;\n"
                         "in vec2 vUv;\n"
                         "in float vFog;\n"
                         "layout(binding = 0) uniform sampler2D t0;\n"
                         "layout(binding = 1) uniform sampler2D t1;\n"
                         "layout(location = 0) out vec4 outColour;\n"
                         "void main() {\n"
                         "  vec4 c = texture(t0, vUv) * vColour;\n"
                         "  c = texture(t1, vUv) * c;\n"
                         "  outColour = vec4(mix(vec3(0.25, 0.375, 0.5), c.rgb, vFog), c.a);\n"
                         "}\n";
        GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(v, 1, &vs, nullptr);
        glShaderSource(f, 1, &fs, nullptr);
        glCompileShader(v);
        glCompileShader(f);
        program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        // Shaders attached to a program are only marked for deletion here; they go when the
        // program does.
        glDeleteShader(v);
        glDeleteShader(f);
        // glUniform calls write to the program in use, so this must come before them.
        glUseProgram(program);
        D3DMATRIX identity = Identity(), projection = Projection();
        // D3DMATRIX keeps rows together and is meant for row vectors, while GL reads the 16 floats
        // as columns. Passing them with GL_FALSE thus transposes the matrix, which is what the
        // shader's matrix * vector order needs.
        glUniformMatrix4fv(glGetUniformLocation(program, "worldView"), 1, GL_FALSE, &identity.m[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, &projection.m[0][0]);
        float l[3] = {0.2f, 0.3f, -1};
        float len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        // The length is sqrt(1.13), about 1.063, so the shader gets about (0.188, 0.282, -0.941).
        // It must be a unit vector, or the dot product with the normal would scale the light.
        glUniform3f(glGetUniformLocation(program, "lightDirection"), l[0] / len, l[1] / len, l[2] / len);
        glCreateRenderbuffers(1, &colour);
        glNamedRenderbufferStorage(colour, GL_RGB8, kWidth, kHeight);
        glCreateRenderbuffers(1, &depth);
        glNamedRenderbufferStorage(depth, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glCreateFramebuffers(1, &fbo);
        glNamedFramebufferRenderbuffer(fbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glNamedFramebufferRenderbuffer(fbo, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        // The framebuffer stays bound from here on: the clears, the draw and the pixel read in
        // Finish all work on it.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
        std::vector<uint32_t> texels[2] = {Checker(0xFFFFFFFF, 0xFF808080), Checker(0xFFFFC080, 0xFF80C0FF)};
        glCreateSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        for (int i = 0; i < 2; ++i)
        {
            glCreateTextures(GL_TEXTURE_2D, 1, &textures[i]);
            glTextureStorage2D(textures[i], 1, GL_RGBA8, kTextureSize, kTextureSize);
            glTextureSubImage2D(textures[i], 0, 0, 0, kTextureSize, kTextureSize, GL_BGRA, GL_UNSIGNED_BYTE,
                                texels[i].data());
            glBindTextureUnit(GLuint(i), textures[i]);
            // The sampler object sets the filtering for both units. Its wrap mode stays at GL's
            // default, repeat, which is also Direct3D's default.
            glBindSampler(GLuint(i), sampler);
        }
        std::vector<MeshVertex> vertices = MakeMesh(kMeshTriangles);
        glCreateBuffers(1, &buffer);
        glNamedBufferData(buffer, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                          GL_STATIC_DRAW);
        glCreateVertexArrays(1, &vao);
        glBindVertexArray(vao);
        const GLuint locations[3] = {0, 3, 8};
        const GLint sizes[3] = {3, 3, 2};
        // Byte offsets within a MeshVertex: three floats of position, three of normal, then two of
        // uv. They must follow the layout of that struct, whose size is the stride given to
        // glBindVertexBuffer.
        const GLuint offsets[3] = {0, 12, 24};
        for (int i = 0; i < 3; ++i)
        {
            glEnableVertexAttribArray(locations[i]);
            glVertexAttribFormat(locations[i], sizes[i], GL_FLOAT, GL_FALSE, offsets[i]);
            glVertexAttribBinding(locations[i], 0);
        }
        glBindVertexBuffer(0, buffer, 0, sizeof(MeshVertex));
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal is Direct3D's default depth comparison; GL's own default is less.
        glDepthFunc(GL_LEQUAL);
        ok = true;
    }
    ~GLSetup()
    {
        // The deletions need a current context, so they run only if one was made. The context is
        // then released from the thread before it is deleted, and the window goes last.
        if (context)
        {
            glDeleteProgram(program);
            glDeleteVertexArrays(1, &vao);
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &colour);
            glDeleteRenderbuffers(1, &depth);
            glDeleteBuffers(1, &buffer);
            glDeleteTextures(2, textures);
            glDeleteSamplers(1, &sampler);
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
    }
    void Finish()
    {
        uint32_t pixel = 0;
        // Reading a pixel makes GL finish the drawing that the pixel depends on, so the time of a
        // frame includes its rendering and not just the queuing of commands.
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
};

void BM_FixedFunction_LitTexturedFogged100k(benchmark::State& state)
{
    D3DSetup d3d;
    if (!d3d.ok) return state.SkipWithError("no device");
    // The state is set once, outside the timing; the timed frames only clear, draw and read back.
    d3d.SetMeshState();
    auto frame = [&d3d]
    {
        d3d.device->BeginScene();
        d3d.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3d.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kMeshTriangles);
        d3d.device->EndScene();
        d3d.Finish();
    };
    frame(); // untimed: makes the program and uploads the mesh and textures
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HandWritten_LitTexturedFogged100k(benchmark::State& state)
{
    GLSetup gl;
    if (!gl.ok) return state.SkipWithError("no GL context");
    for (auto _ : state)
    {
        const GLfloat black[4] = {0, 0, 0, 1};
        const GLfloat one = 1.0f;
        glClearBufferfv(GL_COLOR, 0, black);
        glClearBufferfv(GL_DEPTH, 0, &one);
        // glDrawArrays counts vertices where DrawPrimitive counts triangles, hence the factor 3.
        glDrawArrays(GL_TRIANGLES, 0, kMeshTriangles * 3);
        gl.Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A scene-like frame: 200 small draws over a mix of materials (one or two stages, lit or not,
// alpha-tested or blended), fog on or off, and a few screen-space overlays.
void BM_FixedFunction_SceneMixCache(benchmark::State& state)
{
    D3DSetup d3d;
    if (!d3d.ok) return state.SkipWithError("no device");
    d3d.SetMeshState();
    IDirect3DDevice9* device = d3d.device;
    auto frame = [&d3d, device]
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < 200; ++i)
        {
            // The draw number alone decides the state, so each frame repeats the same sequence.
            // Draw 55, for example, has material 7: unlit and blended, with stage 1 off because 7
            // % 3 = 1, and fogged because 55 / 50 = 1 is odd.
            int material = i % 12;
            device->SetRenderState(D3DRS_LIGHTING, material % 4 != 3);
            device->SetRenderState(D3DRS_FOGENABLE, (i / 50) % 2);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, material == 5);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, material == 7);
            device->SetRenderState(D3DRS_SPECULARENABLE, material == 2);
            device->SetTexture(1, material % 3 == 0 ? d3d.textures[1] : nullptr);
            device->SetTextureStageState(1, D3DTSS_COLOROP,
                                         material % 3 == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
            device->SetTextureStageState(0, D3DTSS_COLOROP, material == 9 ? D3DTOP_ADD : D3DTOP_MODULATE);
            device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX,
                                         material == 10 ? D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR : 0);
            // Each draw takes its own 30 vertices, which are 10 triangles. The last one, i = 199,
            // starts at vertex 5970 and ends well inside the mesh.
            device->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(i) * 30, 10);
        }
        device->EndScene();
        d3d.Finish();
    };
    // The first frame makes the mix's programs; it is not timed, so that only warm frames count.
    vn_d3d9::FFResetCacheStats();
    frame();
    // Each miss of the first frame counts as a program made, so the number must be read before the
    // statistics are reset. That reset keeps these misses out of the warm hit rate.
    const uint64_t programs = vn_d3d9::FFGetCacheStats().misses;
    vn_d3d9::FFResetCacheStats();
    for (auto _ : state)
        frame();
    vn_d3d9::FFCacheStats stats = vn_d3d9::FFGetCacheStats();
    state.counters["programs"] = double(programs);
    // The test avoids dividing by zero when no lookup was counted. With 200 lookups and 10 misses
    // the rate would be 190 / 200 = 0.95.
    state.counters["warm_hit_rate"] =
        stats.lookups ? double(stats.lookups - stats.misses) / double(stats.lookups) : 0.0;
}
} // namespace

// Real time is used because llvmpipe renders on threads of its own, whose work the CPU time of the
// benchmark's thread would leave out.
BENCHMARK(BM_FixedFunction_LitTexturedFogged100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandWritten_LitTexturedFogged100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FixedFunction_SceneMixCache)->Unit(benchmark::kMillisecond)->UseRealTime();
