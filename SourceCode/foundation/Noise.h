// Noise.h - CNoise, the procedural noise generator: nine basis noises under seven fractal modes.
//
// Random numbers come from the C runtime generator (crt_srand / crt_rand); building a seeded table
// reseeds it. The Perlin tables, the lattice, the noise image and the filter kernel are shared by
// every generator in the process: the Perlin tables and the lattice hold the filling of whichever
// generator rebuilt them last, the noise image and the kernel are built once. Callers set the
// fractal mode and parameters directly and then ask for 1D, 2D or 3D noise.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CNoise
{
public:
    // Basis types and fractal modes.
    enum Basis : int32_t
    {
        BASIS_PERLIN = 0,
        BASIS_VALUE = 1,
        BASIS_GRADIENT = 2,
        BASIS_MIXED = 3,
        BASIS_VALUE_CONVOLUTION = 4,
        BASIS_SPARSE_CONVOLUTION = 5,
        BASIS_LATTICE = 6,
        BASIS_IMAGE = 7,
        BASIS_COSINE = 8,
    };
    enum Fractal : int32_t
    {
        FRACTAL_PLAIN = 0,
        FRACTAL_FBM = 1,
        FRACTAL_DAMPED_SUM = 2,
        FRACTAL_MULTIFRACTAL = 3,
        FRACTAL_HETERO_TERRAIN = 4,
        FRACTAL_HYBRID_MULTIFRACTAL = 5,
        FRACTAL_RIDGED_MULTIFRACTAL = 6,
    };
    static constexpr int kWeights = 129;

    CNoise(int32_t seed, int32_t basisType);

    // Stores the seed; every table built from it is rebuilt at its next use.
    void SetSeed(int32_t seed);
    // The octave count, at most 128 (the spectral weights hold 129 entries).
    void SetOctaves(float count) { octaves = count > 128.0f ? 128.0f : count; }

    // Noise by the fractal mode.
    double Noise1D(float x);
    double Noise2D(float x, float y);
    double Noise3D(float x, float y, float z);
    // The damped sum mapped through the power curve (scale x 2v)^exponent, whatever the mode.
    double PowerNoise3D(float x, float y, float z, float scale, float exponent, float octaves);

    // Basis dispatchers.
    double Basis1D(float x);
    double Basis2D(float x, float y);
    double Basis3D(float x, float y, float z);

    // Basis noises.
    double Perlin1D(float x);
    double Perlin2D(float x, float y);
    double Perlin3D(float x, float y, float z);
    double ValueNoise3D(float x, float y, float z);
    double GradientNoise3D(float x, float y, float z);
    double MixedNoise3D(float x, float y, float z);
    double ValueConvolutionNoise3D(float x, float y, float z);
    double SparseConvolutionNoise3D(float x, float y, float z);
    double LatticeNoise3D(float x, float y, float z);
    double ImageNoise1D(float x);
    double ImageNoise2D(float x, float y);
    double ImageNoise3D(float x, float y, float z);
    double CosineNoise3D(float x, float y, float z);

    // Fractal modes.
    double Fbm1D(float x);
    double Fbm2D(float x, float y);
    double Fbm3D(float x, float y, float z);
    double DampedSum1D(float x);
    double DampedSum2D(float x, float y);
    double DampedSum3D(float x, float y, float z);
    double Multifractal3D(float x, float y, float z);
    double HeteroTerrain3D(float x, float y, float z);
    double HybridMultifractal3D(float x, float y, float z);
    double RidgedMultifractal3D(float x, float y, float z);

    // The Catmull-Rom filter of the convolution noises at squared distance d; 0 from d = 4 on.
    static double FilterKernel(double d);

    // Table builders (each runs on first use; public for callers that want a table ready).
    void InitPerlin();
    void InitValueTable();
    void InitGradientTable();
    void InitSignedValueTable();
    void InitImpulseTable();
    void InitLattice();
    void InitNoiseImage();
    void InitCosineTable();
    void UpdateSpectralWeights();

    // Forgets the process-wide noise image, which is otherwise built once per process, so that a
    // test starts from a known state; the next image noise builds it again.
    static void ResetNoiseImage();
    // The shared Perlin permutation (514 entries: 0..255 permuted, then the first 258 repeated).
    static std::array<int32_t, 514> PerlinPermutation();

    struct Impulse
    {
        float x, y, z, value;
    };

    // State, in the record's order.
    int32_t error = 0; // 1 after an invalid basis type or fractal mode
    int32_t seed = 0;
    int32_t basisType = 0;
    int32_t fractalMode = FRACTAL_DAMPED_SUM;
    bool perlinBuilt = false;
    bool latticeBuilt = false;
    bool imageOffsetsBuilt = false;
    int32_t imageOffsets[3] = {0, 0, 0};
    bool cosineBuilt = false;
    float cosineTable[256] = {};
    int32_t cosineMultipliers[4] = {0, 0, 0, 0};
    bool valueBuilt = false;
    float valueTable[256] = {};
    bool gradientBuilt = false;
    float gradientTable[256][3] = {};
    float signedValueTable[256] = {};
    bool signedValueBuilt = false;
    Impulse impulseTable[256] = {};
    bool impulseBuilt = false;
    float weights[kWeights] = {};
    float weightsLacunarity = 0.0f;
    float weightsH = 0.0f;
    float lacunarity = 0.0f;
    float H = 0.0f;
    float octaves = 0.0f; // its fraction counts
    float offset = 0.0f;
    float gain = 0.0f;
    std::vector<float> powerTable; // 10,000 entries once built
    bool powerBuilt = false;
    float powerScale = 0.0f;
    float powerExponent = 0.0f;

private:
    // w[i] with i clamped to the table.
    double Weight(double i) const;
    // The noise image and this generator's offsets into it.
    void PrepareImage();
};
