// bench_noise.cpp - ns per sample of CNoise beside libnoise's Perlin module, same octave counts,
// like for like: libnoise has only 3D noise, so its peers are CNoise's 3D samples. CNoise's 2D
// figures ("_OursAlone") have no peer.
//
// Samples walk a fixed pseudo-random list of points, so neither side gains from cached cells.
#include <benchmark/benchmark.h>

#include <libnoise/noise.h>

#include <random>
#include <vector>

#include "foundation/Noise.h"

namespace
{
struct Points
{
    std::vector<float> x, y, z;
    explicit Points(size_t n) : x(n), y(n), z(n)
    {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-100.0f, 100.0f);
        for (size_t i = 0; i < n; ++i)
            x[i] = d(rng), y[i] = d(rng), z[i] = d(rng);
    }
};

const Points& Samples()
{
    static const Points points(4096);
    return points;
}

CNoise Generator(int mode, float octaves)
{
    CNoise n(7, CNoise::BASIS_PERLIN);
    n.fractalMode = mode;
    n.lacunarity = 2.0f;
    n.H = 1.0f;
    n.octaves = octaves;
    return n;
}

noise::module::Perlin LibNoise(int octaves)
{
    noise::module::Perlin p;
    p.SetOctaveCount(octaves);
    p.SetNoiseQuality(noise::QUALITY_STD);
    return p;
}

template <class F> void Run(benchmark::State& state, F&& sample)
{
    const Points& p = Samples();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sample(p.x[i], p.y[i], p.z[i]));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

static void BM_CNoise_Basis0_2D_OursAlone(benchmark::State& state)
{
    CNoise n = Generator(CNoise::FRACTAL_PLAIN, 1.0f);
    Run(state, [&](float x, float y, float) { return n.Noise2D(x, y); });
}
BENCHMARK(BM_CNoise_Basis0_2D_OursAlone);

static void BM_CNoise_Basis0_3D(benchmark::State& state)
{
    CNoise n = Generator(CNoise::FRACTAL_PLAIN, 1.0f);
    Run(state, [&](float x, float y, float z) { return n.Noise3D(x, y, z); });
}
BENCHMARK(BM_CNoise_Basis0_3D);

static void BM_libnoise_Perlin1_3D(benchmark::State& state)
{
    noise::module::Perlin p = LibNoise(1);
    Run(state, [&](float x, float y, float z) { return p.GetValue(x, y, z); });
}
BENCHMARK(BM_libnoise_Perlin1_3D);

static void BM_CNoise_Fbm4_3D(benchmark::State& state)
{
    CNoise n = Generator(CNoise::FRACTAL_FBM, 4.0f);
    Run(state, [&](float x, float y, float z) { return n.Noise3D(x, y, z); });
}
BENCHMARK(BM_CNoise_Fbm4_3D);

static void BM_libnoise_Perlin4_3D(benchmark::State& state)
{
    noise::module::Perlin p = LibNoise(4);
    Run(state, [&](float x, float y, float z) { return p.GetValue(x, y, z); });
}
BENCHMARK(BM_libnoise_Perlin4_3D);

// A 1024 x 1024 layer of 4-octave noise, as the image maker fills one (reported per pixel): in 3D
// on the plane z = 0 beside libnoise, and the image maker's own 2D form alone.
template <class F> void Layer(benchmark::State& state, F&& sample)
{
    std::vector<float> layer(1024 * 1024);
    for (auto _ : state)
    {
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                layer[y * 1024 + x] = float(sample(x * 0.05f, y * 0.05f));
        benchmark::DoNotOptimize(layer.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}

static void BM_CNoise_Layer1024_Fbm4_3D(benchmark::State& state)
{
    CNoise n = Generator(CNoise::FRACTAL_FBM, 4.0f);
    Layer(state, [&](float x, float y) { return n.Noise3D(x, y, 0.0f); });
}
BENCHMARK(BM_CNoise_Layer1024_Fbm4_3D)->Unit(benchmark::kMillisecond);

static void BM_libnoise_Layer1024_Perlin4_3D(benchmark::State& state)
{
    noise::module::Perlin p = LibNoise(4);
    Layer(state, [&](float x, float y) { return p.GetValue(x, y, 0.0); });
}
BENCHMARK(BM_libnoise_Layer1024_Perlin4_3D)->Unit(benchmark::kMillisecond);

static void BM_CNoise_Layer1024_Fbm4_2D_OursAlone(benchmark::State& state)
{
    CNoise n = Generator(CNoise::FRACTAL_FBM, 4.0f);
    Layer(state, [&](float x, float y) { return n.Noise2D(x, y); });
}
BENCHMARK(BM_CNoise_Layer1024_Fbm4_2D_OursAlone)->Unit(benchmark::kMillisecond);
