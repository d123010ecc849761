// test_Noise.cpp - CNoise against the independent Python transcription (tests/oracle/noise_oracle.py),
// which replays the same generators with its own C runtime generator and shared tables, plus the
// edge cases of the algorithms.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Noise.h"
#include "win32/CRuntime.h"

// Checks CNoise against an outside program and against properties that must hold without one. The
// oracle test writes each generator and sample as a text command while computing the same value in
// process, so the two sides are matched purely by order: the nth number printed answers the nth
// value kept. The other tests call the class directly. They depend on state that belongs to the
// class and outlives one generator, namely the Perlin tables and the noise image, so the order in
// which generators are sampled matters.
extern char** environ;

namespace
{
// Runs the oracle on the command file; its standard output, or "" when it failed.
std::string RunOracle(const std::string& commands)
{
    const std::string output = commands + ".out";
    // posix_spawn takes an array of non-const char pointers, so the arguments live in named
    // strings that outlast the call.
    std::string python = "/usr/bin/python3";
    std::string script = std::string(VN_SOURCE_DIR) + "/tests/oracle/noise_oracle.py";
    std::string arg = commands;
    char* argv[] = {python.data(), script.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptor 1 goes to a file rather than a pipe, so the parent can wait for the
    // exit first and read afterwards without the child blocking on a full pipe.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return "";
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal and a nonzero exit both count as failure, so partial output is not
    // returned.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    std::ifstream in(output);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Nine significant digits bring any finite float back to the same value, so the text commands lose
// no precision.
std::string Float(float f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(f));
    return buf;
}

// Tests fill this by position, so the field order must match their initialiser lists and the order
// of the "gen" command.
struct Settings
{
    int32_t seed, basis, mode;
    float lacunarity, H, octaves, offset, gain;
    uint32_t crtSeed;
};

// Builds the generator both sides agree on.
CNoise Make(const Settings& s)
{
    CNoise n(s.seed, s.basis);
    n.fractalMode = s.mode;
    n.lacunarity = s.lacunarity;
    n.H = s.H;
    n.octaves = s.octaves;
    n.offset = s.offset;
    n.gain = s.gain;
    // Seeding comes last, so sampling starts from s.crtSeed whatever was drawn from the runtime
    // generator before.
    crt_srand(s.crtSeed);
    return n;
}
} // namespace

TEST(NoiseOracle, EveryBasisAndFractalModeMatchesTheTranscription)
{
    // The image is class-wide; the reset keeps one left by an earlier test in this process from
    // being compared.
    CNoise::ResetNoiseImage();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vn_noise_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string commands = (dir / "commands.txt").string();

    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> coord(-60.0f, 60.0f);
    std::ofstream out(commands);
    std::vector<double> ours;
    std::vector<std::string> labels;
    constexpr int kPointsPerMode = 240;
    // 9 bases by 7 modes by 240 points give 15,120 answers, and the power section adds 50. The
    // generator seeds do not repeat: they run from 100 to 100 + 56 + 6 = 162.
    for (int basis = 0; basis <= 8; ++basis)
        for (int mode = 0; mode <= 6; ++mode)
        {
            // Fractional octave counts exercise the remainder terms.
            const Settings s{int32_t(100 + basis * 7 + mode),
                             basis,
                             mode,
                             2.0f,
                             0.9f,
                             mode == 2 ? 4.0f : 3.5f,
                             0.7f,
                             2.0f,
                             uint32_t(77 + basis)};
            out << "gen " << s.seed << ' ' << s.basis << ' ' << s.mode << ' ' << Float(s.lacunarity) << ' '
                << Float(s.H) << ' ' << Float(s.octaves) << ' ' << Float(s.offset) << ' ' << Float(s.gain)
                << ' ' << s.crtSeed << '\n';
            CNoise n = Make(s);
            for (int i = 0; i < kPointsPerMode; ++i)
            {
                // i = 0, 1, 2 gives dimensions 1, 2, 3 and then repeats, so each dimension gets 80
                // of the 240 points.
                const int dim = 1 + i % 3;
                // All three coordinates are drawn and written even for a 1D sample, which keeps
                // the command's shape fixed.
                const float x = coord(rng), y = coord(rng), z = coord(rng);
                out << "sample " << dim << ' ' << Float(x) << ' ' << Float(y) << ' ' << Float(z) << '\n';
                ours.push_back(dim == 1 ? n.Noise1D(x) : dim == 2 ? n.Noise2D(x, y) : n.Noise3D(x, y, z));
                labels.push_back("basis " + std::to_string(basis) + " mode " + std::to_string(mode) +
                                 " dim " + std::to_string(dim) + " at " + Float(x) + "," + Float(y) + "," +
                                 Float(z));
            }
            EXPECT_EQ(n.error, 0);
        }
    // The power curve over the damped sum.
    {
        const Settings s{5, 0, 1, 2.0f, 1.0f, 3.0f, 0.0f, 0.0f, 1};
        // This line spells out the values of s by hand, so a change to one needs the same change
        // to the other.
        out << "gen 5 0 1 2 1 3 0 0 1\n";
        CNoise n = Make(s);
        for (int i = 0; i < 50; ++i)
        {
            const float x = coord(rng), y = coord(rng), z = coord(rng);
            const float scale = i < 25 ? 1.0f : 0.5f, exponent = i < 25 ? 2.0f : 0.5f;
            out << "power " << Float(x) << ' ' << Float(y) << ' ' << Float(z) << ' ' << Float(scale) << ' '
                << Float(exponent) << " 4\n";
            ours.push_back(n.PowerNoise3D(x, y, z, scale, exponent, 4.0f));
            labels.push_back("power " + std::to_string(i));
        }
    }
    // Closing flushes the commands to disk before the oracle process opens them.
    out.close();

    const std::string answer = RunOracle(commands);
    ASSERT_FALSE(answer.empty()) << "the oracle failed";
    std::istringstream in(answer);
    int mismatches = 0;
    for (size_t i = 0; i < ours.size(); ++i)
    {
        double theirs = 0;
        // This assertion returns from the test, so a short answer leaves the directory with its
        // commands and output on disk.
        ASSERT_TRUE(in >> theirs) << "the oracle gave " << i << " answers";
        // Written as a negated comparison so that a NaN on either side counts as a mismatch.
        if (!(std::fabs(ours[i] - theirs) <= 1e-4))
        {
            if (++mismatches <= 10)
                ADD_FAILURE() << labels[i] << ": ours " << ours[i] << ", oracle " << theirs;
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << ours.size();
    std::filesystem::remove_all(dir);
}

TEST(Noise, PerlinTableIsAPermutation)
{
    CNoise n(12345, CNoise::BASIS_PERLIN);
    n.Perlin1D(0.5f);
    const std::array<int32_t, 514> p = CNoise::PerlinPermutation();
    std::set<int32_t> seen(p.begin(), p.begin() + 256);
    // 256 distinct values with least 0 and greatest 255 can only be the numbers 0 to 255, once
    // each.
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 255);
    // The 258 entries from 256 on repeat the table from its start, running past one full copy:
    // p[512] equals p[256], which equals p[0].
    for (int i = 0; i < 258; ++i)
        EXPECT_EQ(p[256 + i], p[i]);
}

// One generator reseeds the shared Perlin tables and lattice while another samples them: the
// sampler may see either filling, mid-stream, but every value stays a noise value (run under
// ThreadSanitizer this reports no race).
TEST(Noise, SharedTablesRebuiltWhileAnotherThreadSamples)
{
    std::atomic<bool> stop{false};
    std::thread rebuilder(
        [&stop]
        {
            CNoise r(1, CNoise::BASIS_PERLIN);
            for (int32_t seed = 2; !stop.load(); ++seed)
            {
                r.SetSeed(seed);
                r.InitPerlin();
                r.InitLattice();
            }
        });
    CNoise perlin(7, CNoise::BASIS_PERLIN), lattice(7, CNoise::BASIS_LATTICE);
    int bad = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const float x = 0.37f * float(i), y = 0.11f * float(i), z = 0.05f * float(i);
        const double p = perlin.Perlin3D(x, y, z), l = lattice.LatticeNoise3D(x, y, z);
        // The negated ranges also count NaN as bad.
        if (!(p >= -0.5 && p <= 1.5) || !(l >= 0.0 && l <= 1.0)) ++bad;
    }
    // The flag must be set before the join, or the loop never ends. Nothing between the thread's
    // start and here may return early, because destroying a joinable thread terminates the
    // program.
    stop = true;
    rebuilder.join();
    EXPECT_EQ(bad, 0);
}

TEST(Noise, EdgeCasesOfTheDispatchers)
{
    CNoise n(1, CNoise::BASIS_PERLIN);
    n.fractalMode = CNoise::FRACTAL_PLAIN;
    // Gradient noise is zero at integer lattice points, so the origin shows the 0.5 around which
    // the plain result is centred.
    EXPECT_DOUBLE_EQ(n.Noise3D(0, 0, 0), 0.5);
    EXPECT_EQ(n.error, 0);

    CNoise badBasis(1, 9);
    badBasis.fractalMode = CNoise::FRACTAL_PLAIN;
    EXPECT_EQ(badBasis.Noise3D(1, 2, 3), 0.0);
    EXPECT_EQ(badBasis.error, 1);
    CNoise badMode(1, CNoise::BASIS_PERLIN);
    badMode.fractalMode = 7;
    EXPECT_EQ(badMode.Noise2D(1, 2), 0.0);
    EXPECT_EQ(badMode.error, 1);
}

TEST(Noise, FractionalOctaves)
{
    CNoise n(3, CNoise::BASIS_GRADIENT);
    n.fractalMode = CNoise::FRACTAL_FBM;
    n.lacunarity = 2.0f;
    n.H = 1.0f;
    const float x = 1.3f, y = -2.1f, z = 0.7f;
    auto basisAt = [&](int octave)
    {
        const float s = float(1 << octave);
        return n.Basis3D(x * s, y * s, z * s);
    };
    n.octaves = 2.0f;
    EXPECT_NEAR(n.Noise3D(x, y, z), basisAt(0) + basisAt(1) * 0.5, 1e-12);
    n.octaves = 2.5f;
    // With lacunarity 2 and H 1 the weights halve per octave. The half octave brings in octave 2
    // at its full 0.25, then octave 3 at 0.5 * 0.125 = 0.0625.
    EXPECT_NEAR(n.Noise3D(x, y, z),
                basisAt(0) + basisAt(1) * 0.5 + basisAt(2) * 0.25 + 0.5 * basisAt(3) * 0.125, 1e-12);

    n.fractalMode = CNoise::FRACTAL_DAMPED_SUM;
    n.octaves = 1.0f;
    EXPECT_EQ(n.Noise3D(x, y, z), n.Basis3D(x, y, z));
}

TEST(Noise, OctaveCountsBeyondTheWeightsStayInside)
{
    for (int mode = 1; mode <= 6; ++mode)
    {
        CNoise n(8, CNoise::BASIS_PERLIN);
        n.fractalMode = mode;
        // A lacunarity this near 1 keeps the frequency finite over 1000 octaves, at about 21,000
        // times the first; 2 would overflow a float.
        n.lacunarity = 1.01f;
        n.H = 0.5f;
        n.octaves = 1000.5f;
        n.offset = 1.0f;
        n.gain = 1.0f;
        const double v = n.Noise3D(0.3f, 0.6f, 0.9f);
        EXPECT_FALSE(std::isnan(v)) << "mode " << mode;
    }
}

TEST(Noise, FilterKernel)
{
    // The results fit an argument that is a squared distance: Catmull-Rom has radius 2, so it ends
    // at 4.0, and 2.0 falls inside the negative lobe.
    EXPECT_DOUBLE_EQ(CNoise::FilterKernel(0.0), 1.0);
    EXPECT_NEAR(CNoise::FilterKernel(1.0), 0.0, 1e-7);
    EXPECT_EQ(CNoise::FilterKernel(4.0), 0.0);
    EXPECT_EQ(CNoise::FilterKernel(100.0), 0.0);
    EXPECT_LT(CNoise::FilterKernel(2.0), 0.0); // the Catmull-Rom lobe
}

TEST(Noise, SharedPerlinTablesFollowTheLastBuilder)
{
    CNoise a(11, CNoise::BASIS_PERLIN), b(22, CNoise::BASIS_PERLIN);
    a.fractalMode = b.fractalMode = CNoise::FRACTAL_PLAIN;
    const double before = a.Noise2D(3.3f, 4.4f);
    const double fromB = b.Noise2D(3.3f, 4.4f); // rebuilds the shared tables from seed 22
    EXPECT_NE(before, fromB);
    // a does not restore its own seed's tables when sampled again, so it now returns b's value.
    EXPECT_EQ(a.Noise2D(3.3f, 4.4f), fromB);
}

TEST(Noise, NewSeedIsFollowedByEverySeededBasis)
{
    for (int basis = 0; basis <= 7; ++basis)
    {
        CNoise n(1, basis), fresh(2, basis);
        n.fractalMode = fresh.fractalMode = CNoise::FRACTAL_PLAIN;
        if (basis == CNoise::BASIS_IMAGE) CNoise::ResetNoiseImage();
        const double first = n.Noise3D(5.5f, -6.25f, 7.75f);
        n.SetSeed(2);
        // n is sampled again before fresh is first used; otherwise it could match merely by
        // reading shared tables that fresh had filled.
        const double reseeded = n.Noise3D(5.5f, -6.25f, 7.75f);
        EXPECT_EQ(reseeded, fresh.Noise3D(5.5f, -6.25f, 7.75f)) << "basis " << basis;
        EXPECT_NE(first, reseeded) << "basis " << basis;
    }
}

TEST(Noise, ExtremeCoordinatesStayInsideTheTables)
{
    // 3e9 lies beyond the int32_t range, and infinity and NaN have no integer value, so these
    // inputs stress the step from coordinate to table index. The samples are discarded; what
    // counts is finishing without an error.
    const float extremes[] = {-1e30f, 1e30f, -3e9f, 3e9f, -123456.7f, INFINITY, -INFINITY, NAN, -0.0f};
    for (int basis = 0; basis <= 8; ++basis)
    {
        CNoise n(9, basis);
        n.fractalMode = CNoise::FRACTAL_PLAIN;
        for (float a : extremes)
            for (float b : extremes)
            {
                n.Noise1D(a);
                n.Noise2D(a, b);
                n.Noise3D(a, b, a);
            }
        EXPECT_EQ(n.error, 0);
    }
    CNoise p(9, CNoise::BASIS_VALUE);
    p.lacunarity = 2.0f;
    EXPECT_TRUE(std::isfinite(p.PowerNoise3D(NAN, 1.0f, 2.0f, 1.0f, 2.0f, 40.0f)));
}
