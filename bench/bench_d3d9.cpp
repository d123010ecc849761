// bench_d3d9.cpp - the render device beside the same work written directly in OpenGL, in one run:
// draw calls per second of small batches (two triangles and a new world matrix each), and
// triangles per second of a 100,000-triangle vertex-coloured mesh, at 640 x 480 on the GL driver
// (llvmpipe headless). Each iteration ends with a one-pixel read so that the GPU work is counted.
// The geometry stays inside the view: clipping sends llvmpipe down a slower path, and Direct3D's
// half-pixel offset would clip an edge-to-edge mesh that GL draws unclipped.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/BenchDevice.h"
#include "d3d9/D3D9.h"
#include "d3d9/D3D9Layer.h"

namespace
{
// Both halves of the comparison take their size from here: the Direct3D device, the GL
// renderbuffers and the GL viewport. Changing it in one place keeps the two sides filling the same
// number of pixels.
constexpr int kWidth = 640, kHeight = 480;
// The mesh behind this case has 2 x 500 = 1000 triangles, or 3000 vertices. Batch i draws vertices
// 6i to 6i + 5, so the last batch starts at vertex 2994 and ends exactly at the end of the buffer.
constexpr int kBatches = 500; // draws per iteration of the small-batch case
constexpr int kMeshTriangles = 100000;

// 16 bytes without padding: the position at offset 0 and the colour at offset 12. The Direct3D
// vertex format, both stream strides and the GL attribute offsets rely on this layout, so a new
// field has to be matched in all of them.
struct ColouredVertex
{
    float x, y, z;
    // 0xAARRGGBB, which lies in memory as blue, green, red, alpha on a little-endian machine; the
    // GL side therefore reads it as GL_BGRA.
    D3DCOLOR colour;
};

// A grid of small triangles spread over the view, each vertex coloured.
std::vector<ColouredVertex> MakeMesh(int triangles)
{
    std::vector<ColouredVertex> v;
    v.reserve(size_t(triangles) * 3);
    // The smallest square grid with room for all the triangles: 1000 give a side of 32, and
    // 100,000 give 317 (316 x 316 is only 99,856). The last row may stay partly empty.
    int side = int(std::ceil(std::sqrt(double(triangles))));
    for (int i = 0; i < triangles; ++i)
    {
        // Column i % side and row i / side, mapped onto -0.9 to 0.9. The farthest corner, x + s,
        // reaches 0.9, which leaves room for the batch offsets of up to 0.06.
        float x = -0.9f + 1.8f * float(i % side) / float(side),
              y = -0.9f + 1.8f * float(i / side) / float(side);
        float s = 1.8f / float(side);
        // The multiplication is unsigned and wraps modulo 2^32, which scatters neighbouring
        // indices over different colours. The mask keeps 24 bits for red, green and blue, and the
        // alpha byte is fixed at 255.
        D3DCOLOR c = 0xFF000000u | (uint32_t(i * 2654435761u) & 0xFFFFFF);
        v.push_back({x, y, 0.5f, c});
        v.push_back({x, y + s, 0.5f, c});
        v.push_back({x + s, y, 0.5f, c});
    }
    return v;
}

// Row-vector layout: the offset sits in the fourth row, so (0, 0) gives the identity, which the
// set-up and the mesh cases use.
D3DMATRIX Translation(float x, float y)
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    m._41 = x, m._42 = y;
    return m;
}

// Owns the Direct3D interface and device for one benchmark. Test ok before using device, since a
// failed creation leaves it null; anything made from the device must be released before this
// object goes out of scope.
struct D3DSetup
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    bool ok = false;

    D3DSetup()
    {
        device = vn_bench::CreateDevice(d3d, kWidth, kHeight);
        if (!device) return;
        ok = true;
        D3DMATRIX identity = Translation(0, 0);
        // With identity view and projection the mesh coordinates are already clip coordinates, as
        // they are in the GL shader.
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        // The vertices carry no normals, so lighting has to be off for their own colours to reach
        // the pixels. Culling is off too, which makes the winding of the triangles irrelevant.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    }
    ~D3DSetup()
    {
        // The device goes before the interface that made it, and each pointer is tested on its own
        // because creation may have stopped half way.
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    void Finish() { vn_bench::FinishFrame(device); }
};

// The same pipeline written directly: one program, one VAO, a framebuffer of the same formats.
struct GLSetup
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Zero is the name that the GL delete calls ignore, so the destructor can pass buffer even
    // when Upload was not called.
    GLuint program = 0, vao = 0, fbo = 0, colour = 0, depth = 0, buffer = 0;
    GLint matrix = -1;
    bool ok = false;

    GLSetup()
    {
        // The last argument 0 keeps a driver already chosen in the environment. SDL reads the
        // variable while it starts video, so it must be set before the next line.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // The attributes count only for windows and contexts made after them. Version 4.5 is
        // needed for the glCreate and glNamed calls below, which work on objects without binding
        // them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("gl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        // ok stays false here, and the destructor then skips the GL calls and removes only the
        // window, if there is one.
        if (!context) return;
        const char* vs = "#version 450 core\n"
                         "layout(location = 0) in vec4 position;\n"
                         "layout(location = 5) in vec4 colour;\n"
                         "uniform mat4 world;\n"
                         "out vec4 vColour;\n"
                         "void main() { gl_Position = world * vec4(position.xyz, 1.0); vColour = colour; }\n";
        const char* fs = "#version 450 core\n"
                         "in vec4 vColour;\n"
                         "layout(location = 0) out vec4 outColour;\n"
                         "void main() { outColour = vColour; }\n";
        GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(v, 1, &vs, nullptr);
        glShaderSource(f, 1, &fs, nullptr);
        glCompileShader(v);
        glCompileShader(f);
        program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        // The shaders are attached, so GL only marks them here and frees them together with the
        // program.
        glDeleteShader(v);
        glDeleteShader(f);
        matrix = glGetUniformLocation(program, "world");
        glCreateRenderbuffers(1, &colour);
        glNamedRenderbufferStorage(colour, GL_RGB8, kWidth, kHeight);
        glCreateRenderbuffers(1, &depth);
        glNamedRenderbufferStorage(depth, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glCreateFramebuffers(1, &fbo);
        glNamedFramebufferRenderbuffer(fbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glNamedFramebufferRenderbuffer(fbo, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        // This binding lasts for the life of the object: clears, draws and the pixel read all go
        // to this framebuffer and not to the hidden window.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
        glCreateVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glEnableVertexAttribArray(0);
        glVertexAttribFormat(0, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexAttribBinding(0, 0);
        glEnableVertexAttribArray(5);
        // Size GL_BGRA is allowed only with normalized data, hence GL_TRUE; it swaps the stored
        // blue-first bytes into the shader's red-first order. Offset 12 skips the three position
        // floats.
        glVertexAttribFormat(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12);
        glVertexAttribBinding(5, 0);
        glUseProgram(program);
        glEnable(GL_DEPTH_TEST);
        // Direct3D's default depth test as well. All vertices share one depth, so with a strict
        // less-than test the later of two overlapping triangles would be dropped.
        glDepthFunc(GL_LEQUAL);
        ok = true;
    }
    ~GLSetup()
    {
        // GL objects can be deleted only while their context is current, so they go first, then
        // the context, then the window.
        if (context)
        {
            glDeleteProgram(program);
            glDeleteVertexArrays(1, &vao);
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &colour);
            glDeleteRenderbuffers(1, &depth);
            glDeleteBuffers(1, &buffer);
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
    }
    // Fills the one vertex buffer and attaches it to binding 0, which both attributes read. The
    // vertex array must still be bound, as the constructor leaves it; a second call reuses the
    // buffer name and replaces its contents.
    void Upload(const std::vector<ColouredVertex>& vertices)
    {
        if (!buffer) glCreateBuffers(1, &buffer);
        glNamedBufferData(buffer, GLsizeiptr(vertices.size() * sizeof(ColouredVertex)), vertices.data(),
                          GL_STATIC_DRAW);
        glBindVertexBuffer(0, buffer, 0, sizeof(ColouredVertex));
    }
    void Finish()
    {
        uint32_t pixel = 0;
        // Reading into ordinary memory makes GL complete the draws before it returns, which puts
        // the rendering inside the measured time.
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
};

void BM_D3D9_SmallBatches(benchmark::State& state)
{
    D3DSetup d3d;
    if (!d3d.ok) return state.SkipWithError("no device");
    std::vector<ColouredVertex> mesh = MakeMesh(2 * kBatches);
    IDirect3DVertexBuffer9* vb = nullptr;
    d3d.device->CreateVertexBuffer(UINT(mesh.size() * sizeof(ColouredVertex)), D3DUSAGE_WRITEONLY,
                                   D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vb, nullptr);
    void* bytes = nullptr;
    vb->Lock(0, 0, &bytes, 0);
    memcpy(bytes, mesh.data(), mesh.size() * sizeof(ColouredVertex));
    vb->Unlock();
    d3d.device->SetStreamSource(0, vb, 0, sizeof(ColouredVertex));
    auto frame = [&d3d]
    {
        d3d.device->BeginScene();
        d3d.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < kBatches; ++i)
        {
            // The offsets cycle through 7 steps in x and 5 in y, so two consecutive draws have
            // different matrices and the pair repeats only after 35 batches.
            D3DMATRIX world = Translation(float(i % 7) * 0.01f, float(i % 5) * 0.01f);
            d3d.device->SetTransform(D3DTS_WORLD, &world);
            // The second argument is a first vertex and the third a number of triangles, whereas
            // glDrawArrays in the GL peer counts vertices: 2 here is 6 there.
            d3d.device->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(i) * 6, 2);
        }
        d3d.device->EndScene();
        d3d.Finish();
    };
    frame(); // untimed, as the peer's set-up: makes the program and uploads the buffer
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * kBatches);
    // Released here because the device itself goes when d3d is destroyed at the end of the
    // function.
    vb->Release();
}

void BM_GL_SmallBatches(benchmark::State& state)
{
    GLSetup gl;
    if (!gl.ok) return state.SkipWithError("no GL context");
    gl.Upload(MakeMesh(2 * kBatches));
    for (auto _ : state)
    {
        const GLfloat black[4] = {0, 0, 0, 1};
        const GLfloat one = 1.0f;
        glClearBufferfv(GL_COLOR, 0, black);
        glClearBufferfv(GL_DEPTH, 0, &one);
        for (int i = 0; i < kBatches; ++i)
        {
            D3DMATRIX world = Translation(float(i % 7) * 0.01f, float(i % 5) * 0.01f);
            // No transpose is asked for: a row-vector matrix stored by rows has the same 16 floats
            // in memory as GL's column-vector matrix stored by columns, with the translation in
            // elements 12 to 14.
            glUniformMatrix4fv(gl.matrix, 1, GL_FALSE, &world.m[0][0]);
            glDrawArrays(GL_TRIANGLES, i * 6, 6);
        }
        gl.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kBatches);
}

void BM_D3D9_Mesh100k(benchmark::State& state)
{
    D3DSetup d3d;
    if (!d3d.ok) return state.SkipWithError("no device");
    std::vector<ColouredVertex> mesh = MakeMesh(kMeshTriangles);
    IDirect3DVertexBuffer9* vb = nullptr;
    d3d.device->CreateVertexBuffer(UINT(mesh.size() * sizeof(ColouredVertex)), D3DUSAGE_WRITEONLY,
                                   D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vb, nullptr);
    void* bytes = nullptr;
    vb->Lock(0, 0, &bytes, 0);
    memcpy(bytes, mesh.data(), mesh.size() * sizeof(ColouredVertex));
    vb->Unlock();
    d3d.device->SetStreamSource(0, vb, 0, sizeof(ColouredVertex));
    D3DMATRIX identity = Translation(0, 0);
    // Set once outside the frame, since this case measures triangles and not state changes; the GL
    // peer likewise sets its uniform once before the loop.
    d3d.device->SetTransform(D3DTS_WORLD, &identity);
    auto frame = [&d3d]
    {
        d3d.device->BeginScene();
        d3d.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3d.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kMeshTriangles);
        d3d.device->EndScene();
        d3d.Finish();
    };
    frame(); // untimed, as the peer's set-up: makes the program and uploads the buffer
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * kMeshTriangles);
    vb->Release();
}

void BM_GL_Mesh100k(benchmark::State& state)
{
    GLSetup gl;
    if (!gl.ok) return state.SkipWithError("no GL context");
    gl.Upload(MakeMesh(kMeshTriangles));
    D3DMATRIX identity = Translation(0, 0);
    glUniformMatrix4fv(gl.matrix, 1, GL_FALSE, &identity.m[0][0]);
    for (auto _ : state)
    {
        const GLfloat black[4] = {0, 0, 0, 1};
        const GLfloat one = 1.0f;
        glClearBufferfv(GL_COLOR, 0, black);
        glClearBufferfv(GL_DEPTH, 0, &one);
        // 300,000 vertices, three for each of the triangles that are counted as items below.
        glDrawArrays(GL_TRIANGLES, 0, kMeshTriangles * 3);
        gl.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kMeshTriangles);
}
} // namespace

BENCHMARK(BM_D3D9_SmallBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GL_SmallBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3D9_Mesh100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GL_Mesh100k)->Unit(benchmark::kMillisecond);
