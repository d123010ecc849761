// Package coding throughput in MB/s of unpacked bytes, beside zlib (inflate, and deflate at levels
// 1 and 6) on the same 64 MiB in the same run. Every row reports what it stores as a share of the
// input ("stored%") beside what zlib's levels 1 and 6 store of the same data ("zlib1%", "zlib6%"):
// speed alone would flatter a coder that stores more. The data are 1 MiB entries in turn of mesh-like
// floats, scene text and image-like pixels, the mix a scene package carries.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "foundation/Package.h"

namespace
{
// The unit of everything below: each entry is 1 MiB, so the total makes 64 entries, and the three
// generators must each append exactly this many bytes.
constexpr size_t kChunk = 1 << 20;
constexpr size_t kTotal = 64 << 20;

// Shared by the text and pixel generators, so the data depend on the order in which they are
// called.
uint32_t g_seed = 12345;
// A linear congruential generator that wraps modulo 2^32. The lowest 8 bits are dropped because
// they repeat after very short periods, which leaves values from 0 to 2^24 - 1.
uint32_t Next()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

// Vertices of a gently curved grid: position, normal, texture coordinate as floats.
void MeshFloats(std::vector<uint8_t>& out, int which)
{
    std::vector<float> v;
    // A vertex is 8 floats, or 32 bytes, so the loop ends at 32,768 vertices, exactly 1 MiB.
    for (int i = 0; v.size() * 4 < kChunk; ++i)
    {
        // Rows of 256 vertices, 128 rows per entry. Adding which moves the grid in z, so that the
        // mesh entries don't repeat each other.
        const float x = float(i % 256) * 0.1f, z = float(i / 256) * 0.1f + float(which);
        const float y = 0.5f * std::sin(x * 0.7f) * std::cos(z * 0.3f);
        v.insert(v.end(), {x, y, z, 0.0f, 1.0f, 0.0f, x / 25.6f, z / 25.6f});
    }
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    out.insert(out.end(), p, p + kChunk);
}

// Scene records, scripts and comments.
void SceneText(std::vector<uint8_t>& out)
{
    static const char* const kinds[] = {"OBJECT", "MATERIAL", "ANIMATION", "ALTERATION", "STAGE"};
    std::string s;
    while (s.size() < kChunk)
    {
        const uint32_t r = Next();
        s += kinds[r % 5];
        s += ",Item" + std::to_string(r % 997) + "," + std::to_string((r >> 4) % 255) + "," +
             std::to_string(float(r % 10000) / 100.0f) + ",,,0,1;" +
             (r % 7 == 0 ? " the long comment\r\n" : "\r\n");
        // Now and then a script block is mixed in with the records, with an item number from 0 to
        // 30.
        if (r % 41 == 0)
            s += "LISPSTART\r\n(setq vObject \"Item" + std::to_string(r % 31) + "\")\r\nLISPEND\r\n";
    }
    // The text usually runs past the limit, so the last record is cut wherever 1 MiB ends.
    out.insert(out.end(), s.begin(), s.begin() + kChunk);
}

// RGBA pixels: gradients with flat areas and a little noise.
void ImagePixels(std::vector<uint8_t>& out)
{
    // 262,144 pixels of 4 bytes, an image of 512 x 512.
    for (size_t i = 0; i < kChunk / 4; ++i)
    {
        const size_t x = i % 512, y = i / 512;
        // Tiles of 64 x 64 pixels; those whose tile coordinates add up to a multiple of 3 get a
        // constant green and no noise.
        const bool flat = ((x / 64) + (y / 64)) % 3 == 0;
        const uint8_t noise = flat ? 0 : uint8_t(Next() % 6);
        out.push_back(uint8_t(x / 2 + noise));
        // The cast keeps the low 8 bits, so the gradient starts again half way down: y = 300 gives
        // 44 before the noise.
        out.push_back(flat ? 200 : uint8_t(y + noise));
        out.push_back(uint8_t((x + y) / 4));
        out.push_back(255);
    }
}

// The input and its stored forms, built once and then only read by the benchmarks.
struct Data
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> package;                 // the chunks as package entries
    std::vector<std::vector<uint8_t>> zlibChunks; // level 1
    size_t zlib1 = 0, zlib6 = 0;                  // bytes stored at levels 1 and 6
    Data()
    {
        // The kinds take turns, so the 64 entries are 22 of mesh floats, 21 of text and 21 of
        // pixels.
        for (int i = 0; bytes.size() < kTotal; ++i)
        {
            if (i % 3 == 0)
                MeshFloats(bytes, i);
            else if (i % 3 == 1)
                SceneText(bytes);
            else
                ImagePixels(bytes);
        }
        // The process number in the name keeps two runs at the same time from writing to one file.
        const std::string path = "/tmp/vn_bench_package_" + std::to_string(getpid()) + ".tvx";
        CPackage p;
        p.Open(path.c_str(), true);
        for (size_t i = 0; i < kTotal / kChunk; ++i)
            p.AddEntry(Name(i).c_str(), bytes.data() + i * kChunk, int32_t(kChunk), 0);
        // The package has to be closed before it is read back as a whole file for the in-memory
        // copy.
        p.Close();
        vn_FileBuffer* file = qk_ReadWholeFile(path.c_str());
        package.assign(file->data, file->data + file->size);
        qk_FreeFileBuffer(&file);
        unlink(path.c_str());
        for (size_t i = 0; i < kTotal / kChunk; ++i)
        {
            // zlib takes the buffer's capacity in size and returns the compressed length there, so
            // the bound goes in first and the vector is shortened afterwards.
            uLongf size = compressBound(kChunk);
            std::vector<uint8_t> z(size);
            compress2(z.data(), &size, bytes.data() + i * kChunk, kChunk, 1);
            z.resize(size);
            zlib1 += size;
            zlibChunks.push_back(std::move(z));
            // Only the length at level 6 is kept; the inflate case uses the level 1 streams.
            std::vector<uint8_t> z6(compressBound(kChunk));
            uLongf size6 = z6.size();
            compress2(z6.data(), &size6, bytes.data() + i * kChunk, kChunk, 6);
            zlib6 += size6;
        }
    }
    static std::string Name(size_t i) { return "chunk" + std::to_string(i) + ".bin"; }
};

const Data& TheData()
{
    // Built on the first call. Each benchmark calls this before its timing loop, so the set-up is
    // not measured.
    static Data data;
    return data;
}

void SetRate(benchmark::State& state, double ratio)
{
    // Megabytes of 10^6 unpacked bytes: one iteration counts 67.1 MB for its 64 MiB. The ratio is
    // stored size over input size, so 0.25 shows as 25 percent.
    state.counters["MB/s"] =
        benchmark::Counter(double(kTotal) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["stored%"] = 100.0 * ratio;
    state.counters["zlib1%"] = 100.0 * double(TheData().zlib1) / double(kTotal);
    state.counters["zlib6%"] = 100.0 * double(TheData().zlib6) / double(kTotal);
}

void BM_PackageDecode(benchmark::State& state)
{
    const Data& d = TheData();
    CPackage p;
    p.readFromPackage = true;
    // The package is opened on its own copy, so the shared bytes stay as they are.
    vn_FileBuffer* copy = vn_NewFileBuffer(uint32_t(d.package.size()));
    memcpy(copy->data, d.package.data(), d.package.size());
    p.OpenMemory(copy);
    // Prepared ahead so that making the strings isn't timed.
    std::vector<std::string> names;
    for (size_t i = 0; i < kTotal / kChunk; ++i)
        names.push_back(Data::Name(i));
    for (auto _ : state)
        for (const std::string& name : names)
        {
            vn_FileBuffer* entry = p.ReadEntry(name.c_str());
            if (!entry || entry->size != kChunk) state.SkipWithError("entry not read");
            benchmark::DoNotOptimize(entry->data);
            qk_FreeFileBuffer(&entry);
        }
    SetRate(state, double(d.package.size()) / double(kTotal));
}

void BM_PackageEncode(benchmark::State& state)
{
    const Data& d = TheData();
    const std::string path = "/tmp/vn_bench_package_enc_" + std::to_string(getpid()) + ".tvx";
    size_t size = 0;
    for (auto _ : state)
    {
        // Removes the file of the previous iteration, so that each one writes a new package; this
        // and the file writing are part of the measured time.
        unlink(path.c_str());
        CPackage p;
        p.Open(path.c_str(), true);
        for (size_t i = 0; i < kTotal / kChunk; ++i)
            p.AddEntry(Data::Name(i).c_str(), d.bytes.data() + i * kChunk, int32_t(kChunk), 0);
        // Read while the package is still open; the value of the last iteration is the one
        // reported.
        size = p.directoryOffset;
        p.Close();
    }
    unlink(path.c_str());
    SetRate(state, double(size) / double(kTotal));
}

void BM_ZlibInflate(benchmark::State& state)
{
    const Data& d = TheData();
    std::vector<uint8_t> out(kChunk);
    size_t stored = 0;
    for (const auto& z : d.zlibChunks)
        stored += z.size();
    for (auto _ : state)
        for (const auto& z : d.zlibChunks)
        {
            // Reset for each stream, since uncompress reads the capacity from it and writes the
            // length back.
            uLongf size = kChunk;
            if (uncompress(out.data(), &size, z.data(), z.size()) != Z_OK || size != kChunk)
                state.SkipWithError("inflate failed");
            benchmark::DoNotOptimize(out.data());
        }
    SetRate(state, double(stored) / double(kTotal));
}

void ZlibDeflate(benchmark::State& state, int level)
{
    const Data& d = TheData();
    std::vector<uint8_t> out(compressBound(kChunk));
    size_t stored = 0;
    for (auto _ : state)
    {
        // Starts again with each iteration, so the ratio describes one pass over the data and not
        // the sum of all passes.
        stored = 0;
        for (size_t i = 0; i < kTotal / kChunk; ++i)
        {
            uLongf size = out.size();
            compress2(out.data(), &size, d.bytes.data() + i * kChunk, kChunk, level);
            stored += size;
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetRate(state, double(stored) / double(kTotal));
}
void BM_ZlibDeflate1(benchmark::State& state)
{
    ZlibDeflate(state, 1);
}
void BM_ZlibDeflate6(benchmark::State& state)
{
    ZlibDeflate(state, 6);
}
} // namespace

// All the cases use wall-clock time, so waiting for files or for other threads counts against the
// rates.
BENCHMARK(BM_PackageDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackageEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate6)->Unit(benchmark::kMillisecond)->UseRealTime();
