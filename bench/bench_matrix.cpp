// bench_matrix.cpp - D3DX matrix multiply and vector transforms beside GLM's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "d3dx9/D3DX9Math.h"

namespace
{
constexpr size_t kCount = 1024; // 64 KiB of matrices: stays in the cache, measures the arithmetic

// The seed is fixed, so each call gives the same 1024 matrices, and the D3DX and GLM cases work on
// equal numbers.
std::vector<D3DXMATRIX> Matrices()
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<D3DXMATRIX> m(kCount);
    for (D3DXMATRIX& x : m)
        for (int i = 0; i < 16; ++i)
            (&x._11)[i] = d(rng);
    return m;
}

// Copies the floats unchanged. D3DX stores rows and GLM columns, so row r of the source becomes
// column r here: the GLM matrix is the transpose, which suits its column vectors.
std::vector<glm::mat4> GlmMatrices()
{
    const std::vector<D3DXMATRIX> m = Matrices();
    std::vector<glm::mat4> g(kCount);
    for (size_t i = 0; i < kCount; ++i)
        std::memcpy(&g[i][0][0], &m[i]._11, sizeof(float) * 16);
    return g;
}
} // namespace

static void BM_D3DXMatrixMultiply(benchmark::State& state)
{
    const std::vector<D3DXMATRIX> a = Matrices();
    std::vector<D3DXMATRIX> out(kCount);
    for (auto _ : state)
    {
        // Multiplies neighbours, so it stops one short: 1024 matrices give 1023 products, the
        // number reported as items.
        for (size_t i = 0; i + 1 < kCount; ++i)
            D3DXMatrixMultiply(&out[i], &a[i], &a[i + 1]);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the results as read, so that the loop's writes can't be
        // removed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}
BENCHMARK(BM_D3DXMatrixMultiply);

static void BM_GlmMat4Multiply(benchmark::State& state)
{
    const std::vector<glm::mat4> a = GlmMatrices();
    std::vector<glm::mat4> out(kCount);
    for (auto _ : state)
    {
        // The factors are swapped because the matrices are transposed: the transpose of A * B is
        // the transpose of B times that of A. Each result has the same memory layout as the D3DX
        // product.
        for (size_t i = 0; i + 1 < kCount; ++i)
            out[i] = a[i + 1] * a[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}
BENCHMARK(BM_GlmMat4Multiply);

static void BM_D3DXVec3TransformCoord(benchmark::State& state)
{
    const std::vector<D3DXMATRIX> m = Matrices();
    std::vector<D3DXVECTOR3> v(kCount), out(kCount);
    // Simple varied points; i = 4 gives (4, 1, -2). The GLM cases build the same list.
    for (size_t i = 0; i < kCount; ++i)
        v[i] = D3DXVECTOR3(float(i), 1.0f, -float(i) * 0.5f);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
            D3DXVec3TransformCoord(&out[i], &v[i], &m[0]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_D3DXVec3TransformCoord);

static void BM_GlmTransformCoord(benchmark::State& state)
{
    const std::vector<glm::mat4> m = GlmMatrices();
    std::vector<glm::vec3> v(kCount), out(kCount);
    for (size_t i = 0; i < kCount; ++i)
        v[i] = glm::vec3(float(i), 1.0f, -float(i) * 0.5f);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
        {
            // Extends the point with w = 1, so the translation counts, and divides by the
            // resulting w, the work D3DXVec3TransformCoord does. The matrix is the first one
            // throughout, so only the vectors change.
            const glm::vec4 p = m[0] * glm::vec4(v[i], 1.0f);
            out[i] = glm::vec3(p) / p.w;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GlmTransformCoord);

static void BM_D3DXVec3TransformNormal(benchmark::State& state)
{
    const std::vector<D3DXMATRIX> m = Matrices();
    std::vector<D3DXVECTOR3> v(kCount), out(kCount);
    for (size_t i = 0; i < kCount; ++i)
        v[i] = D3DXVECTOR3(float(i), 1.0f, -float(i) * 0.5f);
    for (auto _ : state)
    {
        // Directions take no translation and no division by w, so this does less work than the
        // coordinate case.
        for (size_t i = 0; i < kCount; ++i)
            D3DXVec3TransformNormal(&out[i], &v[i], &m[0]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_D3DXVec3TransformNormal);

static void BM_GlmTransformNormal(benchmark::State& state)
{
    const std::vector<glm::mat4> m = GlmMatrices();
    std::vector<glm::vec3> v(kCount), out(kCount);
    for (size_t i = 0; i < kCount; ++i)
        v[i] = glm::vec3(float(i), 1.0f, -float(i) * 0.5f);
    for (auto _ : state)
    {
        // Cutting the matrix to 3 x 3 drops the translation, which matches the D3DX normal
        // transform.
        for (size_t i = 0; i < kCount; ++i)
            out[i] = glm::mat3(m[0]) * v[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GlmTransformNormal);
