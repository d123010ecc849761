// Vertex effects: one step of a 300 x 300 ripple grid (vn_WaterRipples::Simulate) beside a plain
// C++ stencil doing the same arithmetic on two bare float arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "behaviours/VertexEffects.h"
#include "win32/CRuntime.h"

namespace
{
// Both benchmarks step 300 * 300 = 90,000 cells and report cells per second.
constexpr int kSide = 300;

void BM_RippleStep(benchmark::State& state)
{
    vn_WaterRipples ripples;
    ripples.Init(kSide, kSide);
    // Seeded before the drops, so whatever they draw from this generator repeats between runs.
    crt_srand(3);
    for (int i = 0; i < 50; ++i)
        ripples.AddDrop(0, 0);
    for (auto _ : state)
    {
        ripples.Simulate();
        benchmark::DoNotOptimize(ripples.mean);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RippleStep);

void BM_PlainStencil(benchmark::State& state)
{
    const int n = kSide * kSide;
    std::vector<float> h(size_t(n), 0.0f), v(size_t(n), 0.0f);
    // 7919 shares no factor with 90,000, so the 50 cells are distinct; i = 12 gives 95,028 %
    // 90,000 = 5,028.
    for (int i = 0; i < 50; ++i)
        v[size_t((i * 7919) % n)] -= 0.25f;
    const float spring = 0.25f;
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int c = 0; c < kSide; ++c)
        {
            // Neighbours wrap round the edges: column 0 has column 299 on its left.
            const int l = c > 0 ? c - 1 : kSide - 1, r = c + 1 < kSide ? c + 1 : 0;
            for (int row = 0; row < kSide; ++row)
            {
                const int u = row > 0 ? row - 1 : kSide - 1, d = row + 1 < kSide ? row + 1 : 0;
                const int i = c + kSide * row;
                float& vel = v[size_t(i)];
                if (std::fabs(vel) > 0.01f) vel *= 0.99f;
                const float corners = h[size_t(l + kSide * u)] + h[size_t(r + kSide * u)] +
                                      h[size_t(l + kSide * d)] + h[size_t(r + kSide * d)];
                const float edges = h[size_t(l + kSide * row)] + h[size_t(r + kSide * row)] +
                                    h[size_t(c + kSide * u)] + h[size_t(c + kSide * d)];
                // The weights add up to 4/12 + 4/6 = 1, so a flat grid gets no push. Heights stay
                // untouched in this pass, so each cell sees its neighbours' old values.
                vel += (corners / 12.0f + edges / 6.0f - h[size_t(i)]) * spring;
                sum += double(vel + h[size_t(i)]);
            }
        }
        const float mean = float(sum / double(n));
        // Taking off the mean of the new heights keeps the surface centred on zero.
        for (int i = 0; i < n; ++i)
            h[size_t(i)] = h[size_t(i)] + v[size_t(i)] - mean;
        benchmark::DoNotOptimize(h.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PlainStencil);
} // namespace
