// Scene file reading: a generated scene of 10,000 objects and 64 MB of binary mesh blocks read by
// CSceneMgr::ReadSceneFile, beside a bare loop over the same bytes that splits the same lines
// with std::from_chars and dequantises the same blocks into float arrays.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "scene/SceneMgr.h"
#include "scene/SceneReader.h"
#include "win32/Bytes.h"

namespace
{
constexpr int kObjects = 10000;
constexpr int kMeshes = 32;            // of the objects, these carry stored meshes
constexpr uint32_t kVertices = 100000; // per mesh: 16 bytes of blocks per vertex and 4 per index
constexpr uint32_t kFaces = 33333;

void AppendBlock(std::string& text, const std::string& head, const std::vector<uint8_t>& bytes)
{
    text += head;
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The scene's bytes: each object a record line, a variable and a matrix; the meshes with their
// positions, faces, normals and texture coordinates as blocks.
const std::string& SceneText()
{
    static const std::string text = []
    {
        std::string t = "VER,138\n";
        uint32_t seed = 1;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        std::vector<uint8_t> positions, faces, coords;
        for (uint32_t i = 0; i < kVertices * 3; ++i)
            pl_AppendLe16(positions, next() >> 16);
        for (uint32_t i = 0; i < kFaces * 3; ++i)
            pl_AppendLe32(faces, next() % kVertices);
        for (uint32_t i = 0; i < kVertices * 2; ++i)
            pl_AppendLe16(coords, next() >> 16);
        for (int n = 0; n < kObjects; ++n)
        {
            t += "H,12,Object" + std::to_string(n) + ",1,0,0,0,0\n";
            t += "s,Score,1250,best of " + std::to_string(n) + "\n";
            t += "x,1,0,0,0,0,1,0,0,0,0,1,0,12.5,-3.25," + std::to_string(n) + ",1\n";
            if (n % (kObjects / kMeshes) != 0 || n / (kObjects / kMeshes) >= kMeshes) continue;
            const std::string v = std::to_string(kVertices);
            AppendBlock(t,
                        "CkA," + std::to_string(positions.size()) + "," + std::to_string(kFaces) + "," + v +
                            ",-10,-10,-10,20,20,20\n",
                        positions);
            AppendBlock(t,
                        "CkD," + std::to_string(faces.size()) + ",0," + std::to_string(kVertices - 1) + "\n",
                        faces);
            AppendBlock(t, "CkC," + std::to_string(positions.size()) + ",0,0,-1,-1,-1,2,2,2\n", positions);
            AppendBlock(t, "CkB," + std::to_string(coords.size()) + ",0," + v + ",0,0,1,1\n", coords);
        }
        return t;
    }();
    return text;
}

void BM_ReadSceneFile(benchmark::State& state)
{
    const std::string& text = SceneText();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* scene = new CSceneMgr(true);
        vn_FileBuffer* file = vn_NewFileBuffer(uint32_t(text.size()));
        std::memcpy(file->data, text.data(), text.size());
        state.ResumeTiming();
        scene->ReadSceneFile(file, nullptr);
        benchmark::DoNotOptimize(scene->Objects().size());
        state.PauseTiming();
        qk_FreeFileBuffer(&file);
        delete scene;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The floor: the same lines split at ',' and their numbers converted; the same blocks decoded.
void BM_BareLoop(benchmark::State& state)
{
    const std::string& text = SceneText();
    for (auto _ : state)
    {
        std::vector<std::vector<float>> decoded;
        double sum = 0;
        size_t at = 0;
        while (at < text.size())
        {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const char* p = text.data() + at;
            const char* lineEnd = text.data() + end;
            uint32_t block = 0;
            int field = 0;
            bool quantised = p[0] == 'C' && p[1] == 'k';
            float frame[6] = {};
            while (p < lineEnd)
            {
                const char* comma = static_cast<const char*>(std::memchr(p, ',', size_t(lineEnd - p)));
                if (!comma) comma = lineEnd;
                float value = 0;
                std::from_chars(p, comma, value);
                if (field == 1) block = uint32_t(value);
                if (quantised && field >= 3 && field < 9) frame[field - 3] = value;
                sum += value;
                ++field;
                p = comma + 1;
            }
            at = end + 1;
            if (block && at + block <= text.size())
            {
                const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + at);
                std::vector<float>& out = decoded.emplace_back(block / 2);
                for (uint32_t i = 0; i + 1 < block; i += 2)
                    out[i / 2] =
                        qk_Dequantise16(pl_Le16(bytes + i), frame[(i / 2) % 3], frame[3 + (i / 2) % 3]);
                at += block;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(decoded.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
} // namespace

BENCHMARK(BM_ReadSceneFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
