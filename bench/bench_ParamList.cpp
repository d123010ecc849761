// Parameter lists read per second: a 10,000-object scene's worth of record lines read with the
// version rules, beside a plain loop that only splits the same lines and converts each field
// with strtol/strtod.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/Kinds.h"
#include "foundation/ReadContext.h"
#include "foundation/FieldReader.h"
#include "foundation/ParamList.h"
#include "win32/CRuntime.h"

namespace
{
// A kind of 32 parameters in a typical mix: integers, floats, a run of bools, a colour, names.
const char kLayout[] = "iiffffffbbbbiicffffnffbbiiffffnn";

// Holds the parameter definitions and 10,000 record lines that match them. Both benchmarks read
// these same lines.
struct Scene
{
    Scene()
    {
        for (const char* t = kLayout; *t; ++t)
        {
            vn_ParamDef d;
            // Maps a layout letter to its parameter type number; i, the one letter not tested for,
            // gives 0.
            const int type = *t == 'f' ? 1 : *t == 'b' ? 2 : *t == 'c' ? 4 : *t == 'n' ? 29 : 0;
            d.Init(type, "Param", type == 4 ? "255,255,255" : "0", "", -1e9f, 1e9f, 0);
            defs.push_back(d);
        }
        // A fixed seed, so each run of the program reads the same text.
        crt_srand(5);
        for (int object = 0; object < 10000; ++object)
        {
            std::string line;
            char field[64];
            for (const char* t = kLayout; *t; ++t)
            {
                if (*t == 'b')
                {
                    // Neighbouring bools share one field: the first b of a run writes a number
                    // from 0 to 15 and the others write nothing. The 32 parameters thus become 30
                    // fields, since bbbb and bb shrink to one field each and the colour takes
                    // three.
                    if (t == kLayout || t[-1] != 'b') line += std::to_string(crt_rand() & 15) + ",";
                    continue;
                }
                if (*t == 'f')
                    snprintf(field, sizeof field, "%.4f,", crt_rand() / 97.0);
                else if (*t == 'c')
                    snprintf(field, sizeof field, "%i,%i,%i,", crt_rand() & 255, crt_rand() & 255,
                             crt_rand() & 255);
                else if (*t == 'n')
                    snprintf(field, sizeof field, "Object%i,", crt_rand());
                else
                    snprintf(field, sizeof field, "%i,", crt_rand() % 1000);
                line += field;
            }
            // Drops the comma after the last field, so the line does not end in an empty one.
            line.pop_back();
            lines.push_back(line);
        }
    }
    std::vector<vn_ParamDef> defs;
    std::vector<std::string> lines;
};

// Built on the first call, which both benchmarks make before their timed loop.
const Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_ReadParamLists(benchmark::State& state)
{
    const Scene& scene = TheScene();
    static char object;
    vn_ReadContext context;
    context.fileVersion = 138;
    // Just the address of a static byte; no vn_Object is constructed here.
    context.object = reinterpret_cast<vn_Object*>(&object);
    context.kind = VN_OBJ_PLANE;
    vn_ParamList list;
    // One list is set up from the definitions and refilled for each line, so its setup is not
    // timed.
    list.InitFromDefs(int(scene.defs.size()), const_cast<vn_ParamDef*>(scene.defs.data()));
    vn_FieldReader reader;
    for (auto _ : state)
    {
        for (const std::string& line : scene.lines)
        {
            reader.SetText(line.c_str());
            list.ReadValues(reader, context);
        }
        // Item 5 is one of the floats in the layout, so value.f is the member that was read.
        benchmark::DoNotOptimize(list.GetItem(5)->value.f);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.lines.size()));
}

void BM_SplitAndConvert(benchmark::State& state)
{
    const Scene& scene = TheScene();
    for (auto _ : state)
    {
        double sum = 0;
        for (const std::string& line : scene.lines)
        {
            // The split writes zero bytes over the commas, so it works on a copy; making the copy
            // is part of the measured time.
            std::string copy = line;
            // Ends after the last field, where strchr finds no comma and field becomes null.
            for (char* field = copy.data(); field;)
            {
                char* comma = strchr(field, ',');
                if (comma) *comma = '\0';
                // Floats were written with four decimals, so a point tells them from integers.
                // Names have none and go through strtol, which gives 0 for a text such as
                // Object12.
                sum += strchr(field, '.') ? strtod(field, nullptr) : double(strtol(field, nullptr, 10));
                field = comma ? comma + 1 : nullptr;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are lines, that is scene objects, in both benchmarks.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.lines.size()));
}
} // namespace

BENCHMARK(BM_ReadParamLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAndConvert)->Unit(benchmark::kMillisecond);
